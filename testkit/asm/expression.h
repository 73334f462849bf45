// Assembly-time expressions: sums and differences of numbers, symbols and '.'.
#pragma once

#include "lexer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testkit::asm_ {

struct ExprTerm {
  enum class Kind { number, symbol, here } kind = Kind::number;
  bool negative = false;
  int64_t number = 0;
  std::string name;
};

struct Expr {
  std::vector<ExprTerm> terms;
  std::string text;            // the source text of the expression, blanks removed
  bool leading_minus = false;  // written with a '-' in front ("#-0" differs from "#0")
  bool fractional = false;     // a number with a fraction ("0.5"), usable only as a text constant
};

// What evaluation needs: the value of '.' and the symbols.
struct EvalEnv {
  uint32_t here = 0;
  std::function<bool(const std::string &name, uint32_t &value)> lookup;
};

// Parses an expression at the cursor; it ends before ',', ']', '}', '!' or the end.
Expr parse_expression(TokenCursor &cursor);

// The value; throws AsmError for an undefined symbol or a fractional number.
int64_t evaluate(const Expr &expr, const EvalEnv &env);

// True when the expression is one bare name (no sign, no other term); gives the name.
bool single_name(const Expr &expr, std::string &name);

}  // namespace testkit::asm_
