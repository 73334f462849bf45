// The fields of a Lisk (16-bit) instruction halfword by name.  Lisk
// registers are three bits wide at four positions; the high-register forms
// widen two of them with bits 7 and 6.  As for Qor words, the extractors
// only cut bits out.
#ifndef QOR_ISA_LISK_FIELDS_H
#define QOR_ISA_LISK_FIELDS_H

#include <stdint.h>

#include "isa/bits.h"

namespace isa {
namespace lisk {

// Bits 15-11, the format the decoders dispatch on.
constexpr uint32_t format(uint32_t h) { return bits_of(h, 15, 11); }
enum : uint32_t {
  FormatConditionalBranch = 26,  // and 27: bits 11-8 the condition
  FormatBranch = 28,
  FormatLongBranchExchange = 29,  // second half of a branch with link and exchange
  FormatLongBranchPrefix = 30,    // first half of either long branch
  FormatLongBranchLink = 31       // second half of a branch with link
};

// ---- Registers and register-sized fields ----
constexpr uint32_t low_register(uint32_t h) { return bits_of(h, 2, 0); }     // Rd
constexpr uint32_t second_register(uint32_t h) { return bits_of(h, 5, 3); }  // Rs, Rm or Rb
constexpr uint32_t third_field(uint32_t h) { return bits_of(h, 8, 6); }      // Rn, Ro or a 3-bit immediate
constexpr uint32_t high_register(uint32_t h) { return bits_of(h, 10, 8); }   // Rd or Rb of the 8-bit immediate forms
// The high-register operations and branches with exchange: H1 (bit 7) and H2
// (bit 6) add 8 to Rd and Rm.
constexpr uint32_t h1(uint32_t h) { return bit_of(h, 7); }
constexpr uint32_t h2(uint32_t h) { return bit_of(h, 6); }
constexpr uint32_t high_rd(uint32_t h) { return low_register(h) + 8 * h1(h); }
constexpr uint32_t high_rm(uint32_t h) { return bits_of(h, 6, 3); }

// ---- Operation fields ----
constexpr uint32_t shift_type(uint32_t h) { return bits_of(h, 12, 11); }        // formats 0-2: LSL, LSR, ASR
constexpr uint32_t register_operation(uint32_t h) { return bits_of(h, 9, 6); }  // format 8, bit 10 clear
constexpr uint32_t high_operation(uint32_t h) { return bits_of(h, 9, 8); }  // format 8, bit 10 set: ADD CMP MOV BX
constexpr uint32_t transfer_operation(uint32_t h) { return bits_of(h, 11, 9); }  // formats 10-11
// Transfers by immediate offset, from the stack, of blocks and PUSH/POP: load
// (clear: store).
constexpr bool loads(uint32_t h) { return bit_of(h, 11) != 0; }

// ---- Immediates ----
constexpr uint32_t imm5(uint32_t h) { return bits_of(h, 10, 6); }
constexpr uint32_t imm7(uint32_t h) { return bits_of(h, 6, 0); }
constexpr uint32_t imm8(uint32_t h) { return bits_of(h, 7, 0); }
constexpr uint32_t imm11(uint32_t h) { return bits_of(h, 10, 0); }
constexpr uint32_t register_list(uint32_t h) { return bits_of(h, 7, 0); }
// PUSH and POP: bit 8 adds R14 to a PUSH, R15 to a POP.
constexpr bool list_extra(uint32_t h) { return bit_of(h, 8) != 0; }

// ---- Branches ----
constexpr uint32_t condition(uint32_t h) { return bits_of(h, 11, 8); }
// Bytes from the PC as read (the instruction's address + 4) to the target.
constexpr uint32_t conditional_displacement(uint32_t h) { return static_cast<uint32_t>(sign_extend(h, 8)) << 1; }
constexpr uint32_t branch_displacement(uint32_t h) { return static_cast<uint32_t>(sign_extend(h, 11)) << 1; }
// The halves of a long branch: the first gives the high part of the
// displacement, the second adds the low part.
constexpr uint32_t long_branch_high(uint32_t h) { return static_cast<uint32_t>(sign_extend(h, 11)) << 12; }
constexpr uint32_t long_branch_low(uint32_t h) { return imm11(h) << 1; }
constexpr bool is_long_branch_prefix(uint32_t h) { return format(h) == FormatLongBranchPrefix; }
constexpr bool is_long_branch_link(uint32_t h) { return format(h) == FormatLongBranchLink; }
constexpr bool is_long_branch_exchange(uint32_t h) { return format(h) == FormatLongBranchExchange; }

}  // namespace lisk
}  // namespace isa

#endif
