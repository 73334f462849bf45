// Reading parsed operands in an encoder: each accessor checks the operand's kind
// and range and throws AsmError with a clear message when it does not fit.
#pragma once

#include "operands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

// The operand list of one instruction with the values it needs for evaluation.
class OperandReader {
 public:
  OperandReader(const std::vector<Operand> &ops, const EvalEnv &env) : ops_(ops), env_(env) {}

  bool has(size_t i) const { return i < ops_.size(); }
  const Operand &at(size_t i) const;  // throws "missing operand" past the end
  void expect_count(size_t min, size_t max) const;

  bool is_core(size_t i) const;

  int core(size_t i) const;  // a core register without '!'
  int core_writeback(size_t i, bool &writeback) const;
  int reg(size_t i, RegClass cls) const;  // a register of that class without '!'
  // The value of an immediate ('#') or a bare expression; range checked.
  int64_t value(size_t i, int64_t min, int64_t max, const char *what) const;
  int64_t immediate(size_t i, int64_t min, int64_t max, const char *what) const;  // '#' required
  int64_t target(size_t i) const;                                                 // a bare expression: an address
  // A bare name written as an operand (BE, LE, interrupt letters), in upper case.
  std::string name(size_t i, const char *what) const;
  bool big_endian(size_t i) const;             // BE or LE
  uint32_t interrupt_letters(size_t i) const;  // a, i, f as bits 2, 1, 0
  int64_t eval(const Expr &expr) const { return evaluate(expr, env_); }
  const EvalEnv &env() const { return env_; }

 private:
  const std::vector<Operand> &ops_;
  const EvalEnv &env_;
};

void check_range(int64_t value, int64_t min, int64_t max, const char *what);

const char *class_name(RegClass cls);

}  // namespace testkit::asm_
