// Parsing and evaluation of assembly-time expressions.
#include "expression.h"

#include "asm_error.h"

#include <cctype>

namespace testkit::asm_ {

namespace {

// Value of a number token; a fraction is kept only as text.
int64_t number_value(const std::string &text, bool &fractional) {
  // A number with a '.' sets the flag and returns 0 as a placeholder, so evaluate has to refuse
  // the whole expression before that 0 is summed.
  fractional = text.find('.') != std::string::npos;
  if (fractional) return 0;
  int base = 10;
  size_t i = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (text.size() == 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    fail("number '" + text + "' has no digits");
  }
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    // The lexer keeps "12ab" as one token; it is refused here because 'a' gives 10, which is not
    // below base 10.
    if (digit < 0 || digit >= base) fail("bad number '" + text + "'");
    value = value * base + digit;
    // Checking after every digit keeps value below 2^32 before the next multiplication, so the
    // 64-bit product cannot overflow however long the number is.
    if (value > 0xFFFFFFFFull) fail("number '" + text + "' does not fit in 32 bits");
  }
  return static_cast<int64_t>(value);
}

// Only looks at the next token; the separator stays for the caller to consume.
bool ends_expression(const TokenCursor &cursor) {
  return cursor.at_end() || cursor.at_punct(',') || cursor.at_punct(']') || cursor.at_punct('}') ||
         cursor.at_punct('!');
}

}  // namespace

Expr parse_expression(TokenCursor &cursor) {
  Expr expr;
  bool negative = false;
  bool first = true;
  if (cursor.at_punct('-') || cursor.at_punct('+')) {
    negative = cursor.next().text == "-";
    // Kept apart from the term's own sign because evaluate turns "-0" into plain 0 and the minus
    // would be lost.
    expr.leading_minus = negative;
    expr.text += negative ? "-" : "+";
  }
  for (;;) {
    const Token &token = cursor.next();
    ExprTerm term;
    term.negative = negative;
    if (token.kind == TokenKind::number) {
      bool fractional = false;
      term.number = number_value(token.text, fractional);
      if (fractional) expr.fractional = true;
    } else if (token.kind == TokenKind::identifier) {
      if (token.text == ".") {
        term.kind = ExprTerm::Kind::here;
      } else {
        term.kind = ExprTerm::Kind::symbol;
        term.name = token.text;
      }
    } else {
      fail(std::string(first ? "expected an expression" : "expected a number or a name") + " but found " +
           describe(token));
    }
    expr.text += token.text;
    expr.terms.push_back(term);
    first = false;
    if (ends_expression(cursor)) break;
    if (cursor.at_punct('+') || cursor.at_punct('-')) {
      // The sign applies to the next term only: "8-3+2" becomes the terms 8, -3 and 2, which
      // evaluate adds up to 7.
      negative = cursor.next().text == "-";
      expr.text += negative ? "-" : "+";
      continue;
    }
    fail("unexpected " + describe(cursor.peek()) + " in expression");
  }
  return expr;
}

int64_t evaluate(const Expr &expr, const EvalEnv &env) {
  if (expr.fractional) fail("a fraction such as '" + expr.text + "' is not allowed here");
  int64_t sum = 0;
  for (const ExprTerm &term : expr.terms) {
    int64_t value = 0;
    switch (term.kind) {
      case ExprTerm::Kind::number: value = term.number; break;
      case ExprTerm::Kind::here: value = env.here; break;
      case ExprTerm::Kind::symbol: {
        uint32_t found = 0;
        // Without a lookup function every symbol counts as undefined; calling an empty
        // std::function would throw a different exception.
        if (!env.lookup || !env.lookup(term.name, found)) fail("undefined symbol '" + term.name + "'");
        value = found;
        break;
      }
    }
    // Symbols are unsigned 32-bit values widened to 64 bits, so 0x10 - 0x20 gives -16 instead of
    // wrapping.
    sum += term.negative ? -value : value;
  }
  return sum;
}

bool single_name(const Expr &expr, std::string &name) {
  // The size test comes first so that terms[0] exists below. A leading '+' shows only in the text,
  // since leading_minus records '-' alone.
  if (expr.terms.size() != 1 || expr.leading_minus || expr.text[0] == '+') return false;
  if (expr.terms[0].kind != ExprTerm::Kind::symbol) return false;
  name = expr.terms[0].name;
  return true;
}

}  // namespace testkit::asm_
