// Operand encodings shared by the Qor instruction forms: rotated immediates,
// shifts, and the address operands of single, halfword and coprocessor transfers.
#pragma once

#include "operand_checks.h"

#include <cstdint>

namespace testkit::asm_ {

// Bits 11-0 (rotation and 8-bit value) for a value, with the lowest rotation that works.
bool rotated_immediate(uint32_t value, uint32_t &field);

// The second operand from operand `first` to the last one: "#v", "#v, rotation",
// "Rm", "Rm, shift #n", "Rm, shift Rs", "Rm, RRX". Includes bit 25 for immediates.
uint32_t encode_operand2(const OperandReader &ops, size_t first);

// The immediate of MSR: "#v" or "#v, rotation" from operand `first` on (bits 11-0).
uint32_t encode_rotated_operand(const OperandReader &ops, size_t first);

// Shift bits 11-4 of a register operand.
uint32_t encode_shift(const Shift &shift, const OperandReader &ops, bool allow_register);

// Address operand of word and byte transfers: P, U, W, I, Rn and the offset.
// A bare expression is a pc-relative target (the pc reads as address + 8).
uint32_t single_transfer_address(const OperandReader &ops, size_t index, uint32_t address, bool user_access,
                                 bool preload);

// Address operand of halfword, signed and doubleword transfers: P, U, bit 22, W, Rn, offset.
uint32_t extra_transfer_address(const OperandReader &ops, size_t index, uint32_t address);

struct CpAddressRules {
  bool allow_post = true;       // "[Rn],#off" (written back)
  bool allow_writeback = true;  // "[Rn,#off]!"
  bool allow_option = true;     // "[Rn],{n}" (no write-back)
};

// Address operand of coprocessor transfers: P, U, W, Rn and the word offset in bits 7-0.
uint32_t cp_address(const OperandReader &ops, size_t index, uint32_t address, const CpAddressRules &rules);

constexpr uint32_t kBitP = 1u << 24;
constexpr uint32_t kBitU = 1u << 23;
constexpr uint32_t kBitW = 1u << 21;
constexpr uint32_t kBitI = 1u << 25;

}  // namespace testkit::asm_
