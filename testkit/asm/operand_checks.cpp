// Checked access to the operands of one instruction.
#include "operand_checks.h"

#include "asm_error.h"
#include "text_case.h"

namespace testkit::asm_ {

const char *class_name(RegClass cls) {
  switch (cls) {
    case RegClass::core: return "a core register";
    case RegClass::coprocessor: return "a coprocessor number (p0-p15)";
    case RegClass::cp_register: return "a coprocessor register (c0-c15)";
    case RegClass::single: return "a single-precision register (s0-s31)";
    case RegClass::double_: return "a double-precision register (d0-d15)";
    case RegClass::ostra: return "a floating-point register (f0-f7)";
    case RegClass::accumulator: return "an accumulator (acc0)";
    case RegClass::kyn_system: return "a floating-point system register";
    case RegClass::status: return "CPSR or SPSR";
  }
  return "a register";
}

// Both limits are accepted values. The text in what opens the message, so it should read as a
// noun.
void check_range(int64_t value, int64_t min, int64_t max, const char *what) {
  if (value < min || value > max)
    fail(std::string(what) + " " + number_text(value) + " is out of range " + number_text(min) + " to " +
         number_text(max));
}

// Indexes count from 0 but messages from 1, so a missing index 0 is reported as operand 1.
const Operand &OperandReader::at(size_t i) const {
  if (i >= ops_.size()) fail("missing operand " + std::to_string(i + 1));
  return ops_[i];
}

// Too few operands names the first absent one: one given where two are needed reports operand 2.
void OperandReader::expect_count(size_t min, size_t max) const {
  if (ops_.size() < min) fail("missing operand " + std::to_string(ops_.size() + 1));
  if (ops_.size() > max) fail("too many operands (at most " + std::to_string(max) + ")");
}

// Answers false past the end instead of failing, so encode_branch_exchange can pick a form before
// it demands an operand. A '!' is not looked at here; core() refuses it later.
bool OperandReader::is_core(size_t i) const {
  return has(i) && ops_[i].kind == OperandKind::reg && ops_[i].reg.cls == RegClass::core;
}

int OperandReader::reg(size_t i, RegClass cls) const {
  const Operand &op = at(i);
  if (op.kind != OperandKind::reg || op.reg.cls != cls)
    fail(std::string("operand ") + std::to_string(i + 1) + ": expected " + class_name(cls));
  if (op.writeback) fail(std::string("operand ") + std::to_string(i + 1) + ": '!' is not allowed here");
  return op.reg.number;
}

int OperandReader::core(size_t i) const { return reg(i, RegClass::core); }

// Passes the '!' back to the caller where reg() would refuse it, for forms such as RFE in which it
// sets a bit.
int OperandReader::core_writeback(size_t i, bool &writeback) const {
  const Operand &op = at(i);
  if (op.kind != OperandKind::reg || op.reg.cls != RegClass::core)
    fail(std::string("operand ") + std::to_string(i + 1) + ": expected a core register");
  writeback = op.writeback;
  return op.reg.number;
}

int64_t OperandReader::value(size_t i, int64_t min, int64_t max, const char *what) const {
  const Operand &op = at(i);
  if (op.kind != OperandKind::immediate && op.kind != OperandKind::expression)
    fail(std::string("operand ") + std::to_string(i + 1) + ": expected " + what);
  // The parser accepts '!' after an immediate for the sake of SRS, so it has to be refused here
  // for the other uses.
  if (op.writeback) fail(std::string("operand ") + std::to_string(i + 1) + ": '!' is not allowed here");
  int64_t v = evaluate(op.expr, env_);
  // The check runs on the full 64-bit result, before callers narrow it to a field; a value too
  // large is reported and not cut down.
  check_range(v, min, max, what);
  return v;
}

int64_t OperandReader::immediate(size_t i, int64_t min, int64_t max, const char *what) const {
  const Operand &op = at(i);
  // value() would also take a bare expression, so the '#' is insisted on first.
  if (op.kind != OperandKind::immediate)
    fail(std::string("operand ") + std::to_string(i + 1) + ": expected '#' and " + what);
  return value(i, min, max, what);
}

// The address itself has no range check here; callers check the distance they compute from it.
int64_t OperandReader::target(size_t i) const {
  const Operand &op = at(i);
  if (op.kind != OperandKind::expression)
    fail(std::string("operand ") + std::to_string(i + 1) + ": expected a target address or label");
  return evaluate(op.expr, env_);
}

// Words such as BE arrive as expressions because they are neither register nor shift names. The
// name is taken from the expression without evaluating it, so it needs no value as a symbol.
std::string OperandReader::name(size_t i, const char *what) const {
  const Operand &op = at(i);
  std::string text;
  if (op.kind != OperandKind::expression || !single_name(op.expr, text))
    fail("operand " + std::to_string(i + 1) + ": expected " + what);
  return upper_case(text);
}

bool OperandReader::big_endian(size_t i) const {
  std::string text = name(i, "BE or LE");
  if (text != "BE" && text != "LE") fail("operand " + std::to_string(i + 1) + ": expected BE or LE");
  return text == "BE";
}

uint32_t OperandReader::interrupt_letters(size_t i) const {
  uint32_t bits = 0;
  for (char c : name(i, "the interrupt letters (a, i, f)")) {
    uint32_t bit = c == 'A' ? 4u : c == 'I' ? 2u : c == 'F' ? 1u : 0u;
    if (!bit) fail(std::string("bad interrupt letter '") + c + "' (expected a, i, f)");
    if (bits & bit) fail(std::string("interrupt letter '") + c + "' repeated");
    bits |= bit;
  }
  return bits;
}

}  // namespace testkit::asm_
