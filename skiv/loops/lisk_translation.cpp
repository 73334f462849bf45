// The Lisk-to-Qor translation: every 16-bit Lisk encoding becomes the 32-bit
// instruction with the same effect, so that the execute loops decode only one
// instruction set.  The halves of a long branch prepare R14 on the way.
#include "fetch.h"

#include "isa/conditions.h"
#include "isa/lisk_fields.h"

namespace lisk = isa::lisk;

namespace {

using lisk::high_register;
using lisk::imm5;
using lisk::imm8;
using lisk::low_register;
using lisk::second_register;
using lisk::third_field;

typedef uint32_t Translator(SkivState *state, uint32_t h);

// ---- the 32-bit forms, one translator per group of bits 15-11 ----

const uint32_t kShiftForms[3] = {0xE1B00000u, 0xE1B00020u, 0xE1B00040u};  // MOVS Rd, Rs, LSL/LSR/ASR #imm5

uint32_t shift_immediate(SkivState *, uint32_t h) {
  return kShiftForms[lisk::shift_type(h)] | low_register(h) << 12 | imm5(h) << 7 | second_register(h);
}

const uint32_t kAddSubtractForms[4] = {0xE0900000u, 0xE0500000u, 0xE2900000u, 0xE2500000u};

uint32_t add_subtract(SkivState *, uint32_t h) {
  return kAddSubtractForms[(h >> 9) & 3u] | second_register(h) << 16 | low_register(h) << 12 | third_field(h);
}

uint32_t move_immediate(SkivState *, uint32_t h) { return 0xE3B00000u | high_register(h) << 12 | imm8(h); }
uint32_t compare_immediate(SkivState *, uint32_t h) { return 0xE3500000u | high_register(h) << 16 | imm8(h); }
uint32_t add_immediate(SkivState *, uint32_t h) {
  return 0xE2900000u | high_register(h) << 16 | high_register(h) << 12 | imm8(h);
}
uint32_t subtract_immediate(SkivState *, uint32_t h) {
  return 0xE2500000u | high_register(h) << 16 | high_register(h) << 12 | imm8(h);
}

// Register operations (bits 15-10 = 010000), by bits 9-6.
enum RegisterForm { TwoOperands, ShiftByRegister, Compare, Negate, Multiply, MoveNot };
struct RegisterOperation {
  uint32_t base;
  RegisterForm form;
};
const RegisterOperation kRegisterOperations[16] = {
    {0xE0100000u, TwoOperands},      // AND
    {0xE0300000u, TwoOperands},      // EOR
    {0xE1B00010u, ShiftByRegister},  // LSL
    {0xE1B00030u, ShiftByRegister},  // LSR
    {0xE1B00050u, ShiftByRegister},  // ASR
    {0xE0B00000u, TwoOperands},      // ADC
    {0xE0D00000u, TwoOperands},      // SBC
    {0xE1B00070u, ShiftByRegister},  // ROR
    {0xE1100000u, Compare},          // TST
    {0xE2700000u, Negate},           // NEG: RSBS Rd, Rs, #0
    {0xE1500000u, Compare},          // CMP
    {0xE1700000u, Compare},          // CMN
    {0xE1900000u, TwoOperands},      // ORR
    {0xE0100090u, Multiply},         // MUL
    {0xE1D00000u, TwoOperands},      // BIC
    {0xE1F00000u, MoveNot},          // MVN
};

uint32_t register_operation(uint32_t h) {
  const RegisterOperation &operation = kRegisterOperations[lisk::register_operation(h)];
  const uint32_t rd = low_register(h), rs = second_register(h);
  switch (operation.form) {
    case TwoOperands: return operation.base | rd << 16 | rd << 12 | rs;
    case ShiftByRegister: return operation.base | rd << 12 | rs << 8 | rd;
    case Compare: return operation.base | rd << 16 | rs;
    case Negate: return operation.base | rs << 16 | rd << 12;
    case Multiply: return operation.base | rd << 16 | rd << 8 | rs;
    case MoveNot: return operation.base | rd << 12 | rs;
  }
  return Skiv_LiskUndefined;
}

// High-register operations and branch-exchange (bits 15-10 = 010001).
uint32_t high_register_operation(uint32_t h) {
  const uint32_t h1 = lisk::h1(h), h2 = lisk::h2(h);
  const uint32_t rd = lisk::high_rd(h), rs = lisk::high_rm(h);
  switch (lisk::high_operation(h)) {
    case 0: return h1 | h2 ? 0xE0800000u | rd << 16 | rd << 12 | rs : Skiv_LiskUndefined;  // ADD
    case 1: return h1 | h2 ? 0xE1500000u | rd << 16 | rs : Skiv_LiskUndefined;             // CMP
    case 2: return h1 | h2 ? 0xE1A00000u | rd << 12 | rs : Skiv_LiskUndefined;             // MOV
    default: return (h1 ? 0xE12FFF30u : 0xE12FFF10u) | rs;                                 // BLX / BX Rm
  }
}

uint32_t register_group(SkivState *, uint32_t h) {
  return (h & 0x0400u) ? high_register_operation(h) : register_operation(h);
}

uint32_t pc_relative_load(SkivState *, uint32_t h) { return 0xE59F0000u | high_register(h) << 12 | imm8(h) << 2; }

// Register-offset transfers, by bits 11-9.
const uint32_t kRegisterOffsetForms[8] = {
    0xE7800000u,  // STR
    0xE18000B0u,  // STRH
    0xE7C00000u,  // STRB
    0xE19000D0u,  // LDRSB
    0xE7900000u,  // LDR
    0xE19000B0u,  // LDRH
    0xE7D00000u,  // LDRB
    0xE19000F0u,  // LDRSH
};

uint32_t register_offset(SkivState *, uint32_t h) {
  return kRegisterOffsetForms[lisk::transfer_operation(h)] | low_register(h) << 12 | second_register(h) << 16 |
         third_field(h);
}

uint32_t word_immediate(SkivState *, uint32_t h) {
  const uint32_t base = lisk::loads(h) ? 0xE5900000u : 0xE5800000u;
  return base | low_register(h) << 12 | second_register(h) << 16 | imm5(h) << 2;
}

uint32_t byte_immediate(SkivState *, uint32_t h) {
  const uint32_t base = lisk::loads(h) ? 0xE5D00000u : 0xE5C00000u;
  return base | low_register(h) << 12 | second_register(h) << 16 | imm5(h);
}

uint32_t halfword_immediate(SkivState *, uint32_t h) {
  const uint32_t base = lisk::loads(h) ? 0xE1D000B0u : 0xE1C000B0u;
  const uint32_t offset = imm5(h) * 2;
  return base | low_register(h) << 12 | second_register(h) << 16 | (offset & 0xFu) | (offset >> 4) << 8;
}

uint32_t stack_relative(SkivState *, uint32_t h) {
  const uint32_t base = lisk::loads(h) ? 0xE59D0000u : 0xE58D0000u;
  return base | high_register(h) << 12 | imm8(h) << 2;
}

uint32_t address_of(SkivState *, uint32_t h) {
  const uint32_t base = (h & 0x0800u) ? 0xE28D0F00u : 0xE28F0F00u;  // bit 11: from SP, else from PC
  return base | high_register(h) << 12 | imm8(h);
}

uint32_t stack_adjust_or_push(SkivState *, uint32_t h) {
  const uint32_t list = lisk::register_list(h), imm7 = lisk::imm7(h);
  switch ((h >> 7) & 15u) {
    case 0: return 0xE28DDF00u | imm7;  // ADD SP, #imm7 x 4
    case 1: return 0xE24DDF00u | imm7;  // SUB SP, #imm7 x 4
    case 8:
    case 9: return 0xE92D0000u | list;  // PUSH {list}
    case 10:
    case 11: return 0xE92D4000u | list;  // PUSH {list, LR}
    default: return Skiv_LiskUndefined;
  }
}

uint32_t pop_or_breakpoint(SkivState *, uint32_t h) {
  switch ((h >> 8) & 7u) {
    case 4: return 0xE8BD0000u | lisk::register_list(h);  // POP {list}
    case 5: return 0xE8BD8000u | lisk::register_list(h);  // POP {list, PC}
    case 6: return 0xE1200070u;                           // BKPT (the immediate is dropped)
    default: return Skiv_LiskUndefined;
  }
}

uint32_t multiple_transfer(SkivState *, uint32_t h) {
  const uint32_t base = lisk::loads(h) ? 0xE8B00000u : 0xE8A00000u;
  return base | high_register(h) << 16 | lisk::register_list(h);
}

uint32_t conditional_branch(SkivState *, uint32_t h) {
  const uint32_t condition = lisk::condition(h);
  if (condition == isa::ConditionAL) return Skiv_LiskUndefined;
  if (condition == isa::ConditionNV) return 0xEF000000u | imm8(h);  // SWI #imm8
  // The branch's count of halfwords in the word count's place (the loops
  // double it in the Lisk state).
  return condition << 28 | 0x0A000000u | (uint32_t(isa::sign_extend(h, 8)) & 0x00FFFFFFu);
}

uint32_t lisk_branch(SkivState *, uint32_t h) {
  return 0xEA000000u | (uint32_t(isa::sign_extend(h, 11)) & 0x00FFFFFFu);
}

// The long branches: the first half puts the high part of the offset into
// R14, the second adds the low part; the loops branch to R14.
uint32_t long_branch_exchange_suffix(SkivState *state, uint32_t h) {
  state->R[14] += lisk::long_branch_low(h);
  return 0xFB000000u;
}

uint32_t long_branch_prefix(SkivState *state, uint32_t h) {
  state->R[14] = state->R[15] + lisk::long_branch_high(h);
  return 0xE1A00000u;
}

uint32_t long_branch_link_suffix(SkivState *state, uint32_t h) {
  state->R[14] += lisk::long_branch_low(h);
  return 0xEB000000u;
}

// By bits 15-11.
Translator *const kTranslators[32] = {
    shift_immediate,
    shift_immediate,
    shift_immediate,
    add_subtract,  // 00000-00011
    move_immediate,
    compare_immediate,
    add_immediate,
    subtract_immediate,  // 00100-00111
    register_group,
    pc_relative_load,
    register_offset,
    register_offset,  // 01000-01011
    word_immediate,
    word_immediate,
    byte_immediate,
    byte_immediate,  // 01100-01111
    halfword_immediate,
    halfword_immediate,
    stack_relative,
    stack_relative,  // 10000-10011
    address_of,
    address_of,
    stack_adjust_or_push,
    pop_or_breakpoint,  // 10100-10111
    multiple_transfer,
    multiple_transfer,
    conditional_branch,
    conditional_branch,  // 11000-11011
    lisk_branch,
    long_branch_exchange_suffix,
    long_branch_prefix,
    long_branch_link_suffix,  // 11100-11111
};

}  // namespace

uint32_t Skiv_LiskToQor(SkivState *state, uint32_t halfword) {
  if (halfword == Skiv_AbortedFetch) return Skiv_AbortedFetch;
  const uint32_t h = halfword & 0xFFFFu;
  return kTranslators[lisk::format(h)](state, h);
}
