// The tables the Brisa translation runs: for every bytecode the sequence of
// Qor instructions it becomes, one step per core cycle, each step with its
// instruction form, the stack-cache registers and operands placed in it, its
// extension word and its stack-cache action; which sequence a bytecode takes
// is its row of the one opcode table (include/isa/brisa_opcodes.h).
#ifndef SKIV_BRISA_BRISA_TRANSLATE_TABLES_H
#define SKIV_BRISA_BRISA_TRANSLATE_TABLES_H

#include <stddef.h>
#include <stdint.h>

#include <array>

#include "isa/brisa_opcodes.h"

// A stack-cache register a step places in a field: the entries T0-T3 from the
// top down, or the free registers N0-N3 in the order pushes use them.
enum BrisaReg : uint8_t {
  BrisaReg_None,
  BrisaReg_T0,
  BrisaReg_T1,
  BrisaReg_T2,
  BrisaReg_T3,
  BrisaReg_N0,
  BrisaReg_N1,
  BrisaReg_N2,
  BrisaReg_N3
};

// What a step adds to its instruction word.
enum BrisaOperand : uint8_t {
  BrisaOperand_None,
  BrisaOperand_Param,         // the opcode's parameter (iconst_n: n)
  BrisaOperand_Param4,        // 4 * parameter (the local of load_n / store_n)
  BrisaOperand_Param4Next,    // 4 * (parameter + 1) (the second word of a long local)
  BrisaOperand_B1,            // the first operand byte
  BrisaOperand_B2,            // the second operand byte
  BrisaOperand_B1x4,          // 4 * first operand byte
  BrisaOperand_B1x4Next,      // 4 * (first operand byte + 1)
  BrisaOperand_B2Cond,        // the second operand byte, the parameter as condition (bits 28-31)
  BrisaOperand_Opcode4,       // 4 * opcode: the opcode's software handler in the table at R5
  BrisaOperand_Entry4,        // 4 * (entry - 256), added to the form's offset 0x400
  BrisaOperand_ArrayData,     // 4 * layout c; the LDR form becomes ADD with configuration bit 29
  BrisaOperand_LayoutD4,      // 4 * layout d (the array length word)
  BrisaOperand_LayoutB4,      // 4 * layout b (the static-value pointer)
  BrisaOperand_LayoutEShift,  // LSR #e on the form MOV Rd, R12 (none when e = 0)
  BrisaOperand_Field,         // field offset f, wide: low 8 bits here, bits 8-17 in the extension
  BrisaOperand_FieldNext,     // f + 4, wide
  BrisaOperand_Const,         // 4 * k, wide
  BrisaOperand_ConstNext      // 4 * k + 4, wide
};

// How a step's extension word depends on the operand bytes (beyond its fixed bits).
enum BrisaExtRule : uint8_t {
  BrisaExtRule_Fixed,
  BrisaExtRule_SignedB1,  // 0xC000FF00 when the first operand byte is 0x80 or more, else nothing
  BrisaExtRule_SignedB2,  // 0xC000FF00 when the second operand byte is 0x80 or more, else 0xC0000000
  BrisaExtRule_HighB1     // 0xC0000000 + (first operand byte << 8): a signed 16-bit immediate
};

struct BrisaStep {
  uint32_t word = 0;                       // the instruction with its stack-cache register fields 0
  uint8_t rn = 0, rd = 0, rs = 0, rm = 0;  // BrisaReg of bits 16-19, 12-15, 8-11, 0-3
  uint8_t operand = BrisaOperand_None;
  uint8_t ext_rule = BrisaExtRule_Fixed;
  uint32_t extension = 0;
  int8_t needed = 0, free_regs = 0, effect = 0;  // the action (all 0: none)

  constexpr BrisaStep n(uint8_t r) const { return with(&BrisaStep::rn, r); }
  constexpr BrisaStep d(uint8_t r) const { return with(&BrisaStep::rd, r); }
  constexpr BrisaStep s(uint8_t r) const { return with(&BrisaStep::rs, r); }
  constexpr BrisaStep m(uint8_t r) const { return with(&BrisaStep::rm, r); }
  constexpr BrisaStep op(uint8_t o) const { return with(&BrisaStep::operand, o); }
  constexpr BrisaStep ext(uint32_t bits, uint8_t rule = BrisaExtRule_Fixed) const {
    BrisaStep copy = *this;
    copy.extension = bits;
    copy.ext_rule = rule;
    return copy;
  }
  constexpr BrisaStep act(int needed_entries, int free_registers, int stack_effect) const {
    BrisaStep copy = *this;
    copy.needed = static_cast<int8_t>(needed_entries);
    copy.free_regs = static_cast<int8_t>(free_registers);
    copy.effect = static_cast<int8_t>(stack_effect);
    return copy;
  }

 private:
  constexpr BrisaStep with(uint8_t BrisaStep::*field, uint8_t value) const {
    BrisaStep copy = *this;
    copy.*field = value;
    return copy;
  }
};

// The cycles of one bytecode (or group of bytecodes that share them).
struct BrisaSequence {
  const char *name;  // for the diagnostic of a cycle past the last
  const BrisaStep *steps;
  uint32_t count;
  int32_t length;  // IP advance when complete; -1: the default operand count + 1
};

// How an opcode is translated: its row of the opcode table
// (include/isa/brisa_opcodes.h) with the sequences its row names.
struct BrisaOpcodeEntry {
  isa::brisa::Action action;
  const BrisaSequence *little;  // the sequence (for a little-endian core where they differ)
  const BrisaSequence *big;     // the big-endian sequence, or null when it is the same
  uint8_t param;                // the opcode's parameter (a number or a condition)
};

// Built from the opcode table's rows when the program is compiled.
extern const std::array<BrisaOpcodeEntry, 256> Brisa_OpcodeTable;

// The configurable operations 0-8: reference to a handle (configuration bit 28
// clear) and direct reference.
struct BrisaOperation {
  const BrisaSequence *handle;
  const BrisaSequence *direct;
};
extern const BrisaOperation Brisa_Operations[9];

extern const BrisaSequence Brisa_SoftwareEntry;    // LDR R12, [R5, #4*opcode]; BLX R12
extern const BrisaSequence Brisa_StageEntry;       // LDR R12, [R5, #4*entry]; BLX R12
extern const BrisaSequence Brisa_ValidatingEntry;  // the same, the BLX making the configuration valid (260)

#endif  // SKIV_BRISA_BRISA_TRANSLATE_TABLES_H
