// Instruction operands as the parser finds them: registers, immediates,
// expressions, shifts, memory addresses and register lists.
#pragma once

#include "expression.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

enum class RegClass {
  core,         // r0-r15, pc (also sp, lr)
  coprocessor,  // p0-p15
  cp_register,  // c0-c15
  single,       // s0-s31 (Kyn single precision)
  double_,      // d0-d15 (Kyn double precision)
  ostra,        // f0-f7
  accumulator,  // acc0-acc7
  kyn_system,   // FPSID, FPSCR, FPEXC, FPINST, FPINST2 (number = system register number)
  status,       // CPSR (0) or SPSR (1), with an optional field mask
};

struct Register {
  RegClass cls = RegClass::core;
  int number = 0;
  bool has_fields = false;  // "CPSR_..." written with '_'
  uint32_t fields = 0;      // field mask bits: c 1, x 2, s 4, f 8
};

enum class ShiftType { lsl = 0, lsr = 1, asr = 2, ror = 3, rrx = 4 };

struct Shift {
  ShiftType type = ShiftType::lsl;
  bool by_register = false;
  int rs = 0;
  Expr amount;
};

enum class MemForm { plain, pre, post };  // [Rn]  [Rn,off]  [Rn],off
enum class OffsetKind { none, immediate, reg, option };

struct MemOperand {
  int base = 0;
  MemForm form = MemForm::plain;
  bool writeback = false;
  OffsetKind offset = OffsetKind::none;
  Expr value;     // immediate offset or option number
  int index = 0;  // register offset
  bool index_negative = false;
  bool has_shift = false;
  Shift shift;
};

enum class OperandKind { reg, immediate, expression, shift, memory, list };

struct Operand {
  OperandKind kind = OperandKind::expression;
  Register reg;
  bool writeback = false;  // '!' after a register or an immediate
  Expr expr;               // immediate ('#' written) or expression
  Shift shift;
  MemOperand mem;
  std::vector<Register> list;
  bool list_user = false;  // '^' after a register list
};

// Parses a comma-separated operand list; throws AsmError on a syntax error.
std::vector<Operand> parse_operands(const std::string &text);

// Recognises a register name (any letter case); false for every other name.
bool register_from_name(const std::string &name, Register &reg);

// True for names that are register, shift or status names and so cannot be labels.
bool is_reserved_name(const std::string &name);

}  // namespace testkit::asm_
