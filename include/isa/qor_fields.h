// The fields of a Qor (32-bit) instruction word by name.  Which fields an
// encoding has depends on its group (bits 27-24); the extractors only cut
// bits out and never check that the word has the field.
#ifndef QOR_ISA_QOR_FIELDS_H
#define QOR_ISA_QOR_FIELDS_H

#include <stdint.h>

#include "isa/bits.h"

namespace isa {
namespace qor {

// Single bits, as masks for tests of several bits at once.  One bit has a
// different meaning in different groups.
enum : uint32_t {
  ImmediateBit = 1u << 25,        // data processing: rotated immediate; single transfer: register offset
  PreIndexBit = 1u << 24,         // transfers: offset applied before the access
  LinkBit = 1u << 24,             // branches: write the return address to R14
  UpBit = 1u << 23,               // transfers: offset added (clear: subtracted)
  ByteBit = 1u << 22,             // single transfers and swaps: one byte
  ImmediateOffsetBit = 1u << 22,  // halfword and double-word transfers: split immediate offset
  StatusBit = 1u << 22,           // block transfers: User bank or status restore; status transfers: SPSR
  WriteBackBit = 1u << 21,        // transfers: the base register takes the moved address
  SetFlagsBit = 1u << 20,         // data processing and multiplies: the flags are set
  LoadBit = 1u << 20,             // transfers: load (clear: store)
  PcListBit = 1u << 15,           // block transfers: R15 in the list
  RegisterShiftBit = 1u << 4      // register operands: shift amount from Rs (clear: immediate)
};

// ---- The fields every group shares ----
constexpr uint32_t condition(uint32_t word) { return word >> 28; }
// Bits 27-24, the group the decoders dispatch on.
constexpr uint32_t group(uint32_t word) { return bits_of(word, 27, 24); }

// ---- Registers ----
constexpr uint32_t rn(uint32_t word) { return bits_of(word, 19, 16); }
constexpr uint32_t rd(uint32_t word) { return bits_of(word, 15, 12); }
constexpr uint32_t rs(uint32_t word) { return bits_of(word, 11, 8); }
constexpr uint32_t rm(uint32_t word) { return bits_of(word, 3, 0); }
// Multiplies name their registers by other positions: the destination in
// bits 19-16, the accumulated register in bits 15-12; the long forms put the
// high word in bits 19-16 and the low word in bits 15-12.
constexpr uint32_t multiply_rd(uint32_t word) { return bits_of(word, 19, 16); }
constexpr uint32_t multiply_rn(uint32_t word) { return bits_of(word, 15, 12); }
constexpr uint32_t rd_hi(uint32_t word) { return bits_of(word, 19, 16); }
constexpr uint32_t rd_lo(uint32_t word) { return bits_of(word, 15, 12); }

// ---- Single bits as truth values ----
constexpr bool immediate_form(uint32_t word) { return (word & ImmediateBit) != 0; }
constexpr bool pre_indexed(uint32_t word) { return (word & PreIndexBit) != 0; }
constexpr bool links(uint32_t word) { return (word & LinkBit) != 0; }
constexpr bool up(uint32_t word) { return (word & UpBit) != 0; }
constexpr bool byte_transfer(uint32_t word) { return (word & ByteBit) != 0; }
constexpr bool writes_back(uint32_t word) { return (word & WriteBackBit) != 0; }
constexpr bool sets_flags(uint32_t word) { return (word & SetFlagsBit) != 0; }
constexpr bool loads(uint32_t word) { return (word & LoadBit) != 0; }
constexpr bool shifts_by_register(uint32_t word) { return (word & RegisterShiftBit) != 0; }

// ---- Data processing ----
constexpr uint32_t opcode(uint32_t word) { return bits_of(word, 24, 21); }
// The register operand's shift: type (LSL, LSR, ASR, ROR) and immediate amount.
constexpr uint32_t shift_type(uint32_t word) { return bits_of(word, 6, 5); }
constexpr uint32_t shift_amount(uint32_t word) { return bits_of(word, 11, 7); }
// The immediate operand: eight bits rotated right by twice bits 11-8.
constexpr uint32_t immediate8(uint32_t word) { return bits_of(word, 7, 0); }
constexpr uint32_t rotation(uint32_t word) { return 2 * bits_of(word, 11, 8); }

// The miscellaneous space (status transfers, branches with exchange,
// saturating arithmetic, 16-bit multiplies): the operation in bits 22-21.
constexpr uint32_t miscellaneous_op(uint32_t word) { return bits_of(word, 22, 21); }
// Status writes: which bytes of the status register bits 19-16 select.
constexpr uint32_t status_fields(uint32_t word) { return bits_of(word, 19, 16); }

// ---- Transfers ----
constexpr uint32_t offset12(uint32_t word) { return bits_of(word, 11, 0); }
// Halfword and double-word transfers: bits 11-8 and 3-0 make one byte.
constexpr uint32_t split_offset(uint32_t word) { return bits_of(word, 11, 8) << 4 | bits_of(word, 3, 0); }
// Bits 6-5 of the halfword space: 1 halfword, 2 signed byte, 3 signed halfword.
constexpr uint32_t halfword_form(uint32_t word) { return bits_of(word, 6, 5); }
// Block transfers: P and U as one number, 0 decrement after, 1 increment
// after, 2 decrement before, 3 increment before.
constexpr uint32_t block_mode(uint32_t word) { return bits_of(word, 24, 23); }
constexpr uint32_t register_list(uint32_t word) { return bits_of(word, 15, 0); }
// Coprocessor instructions: the coprocessor number and the word count of LDC and STC.
constexpr uint32_t coprocessor(uint32_t word) { return bits_of(word, 11, 8); }
constexpr uint32_t offset8(uint32_t word) { return bits_of(word, 7, 0); }

// ---- Branches and software interrupts ----
// The signed 24-bit offset of a branch, in words.
constexpr int32_t branch_offset(uint32_t word) { return sign_extend(word, 24); }
// Bytes from the PC as read (the instruction's address + 8) to the target.
constexpr uint32_t branch_displacement(uint32_t word) { return static_cast<uint32_t>(branch_offset(word)) << 2; }
// BLX to Lisk code: bit 24 adds a halfword.
constexpr uint32_t exchange_displacement(uint32_t word) { return branch_displacement(word) + 2 * bit_of(word, 24); }
constexpr uint32_t swi_number(uint32_t word) { return bits_of(word, 23, 0); }

}  // namespace qor
}  // namespace isa

#endif
