// The expression lexer: operators and punctuation, string and character
// literals with their escapes, history references, low-level symbols marked
// with an at sign, names and numbers.
#include <ctype.h>
#include <string.h>

#include "dbg_errors.h"
#include "llsym.h"
#include "parse_internal.h"
#include "scope_text.h"
#include "target_records.h"
#include "type_records.h"

namespace {

// Turns the expression text into tokens, one for each request from the grammar. expr_next_token
// skips blanks, resets the token fields and branches on the first character; whatever is not an
// operator, punctuation or a quoted literal goes to lex_other, which tries history references,
// at-sign forms, names and numbers in that order. A token leaves its class and length in the state
// and ps->pos just behind it, with a node where the grammar needs one. The caller's expectation of
// an operand or an operator settles '&', '*', '-' and '^'. String literals are decoded in place,
// so the text must be writable.
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_symbol_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

void make_operator(ExprParseState *ps, char *p, int cls, int32_t op, int length) {
  ps->cls = cls;
  ps->length = length;
  ps->node = expr_new_operator(ps, op);
  ps->pos = p + length;
}

void make_punctuation(ExprParseState *ps, char *p, int cls) {
  ps->cls = cls;
  ps->length = 1;
  ps->pos = p + 1;
}

// At the NUL the position stays put, so further reads give the end token again. A ':' or '=' is
// stepped over, which leaves ps->pos at the text behind it.
void make_end(ExprParseState *ps, char *p, char end_char) {
  ps->cls = ExprTok_End;
  ps->end_char = end_char;
  ps->length = end_char ? 1 : 0;
  ps->pos = end_char ? p + 1 : p;
}

// Decodes the escape at *r (a backslash) and advances r past it.
char lex_escape(ExprParseState *ps, char *&r) {
  char c = r[1];
  switch (c) {
    case '"':
    case '\'':
    case '\\': r += 2; return c;
    case 'b': r += 2; return 8;
    case 'f': r += 2; return 12;
    case 'n': r += 2; return 10;
    case 'r': r += 2; return 13;
    case 't': r += 2; return 9;
    case 'v': r += 2; return 11;
    default: break;
  }
  if (is_octal(c)) {
    // Takes as many octal digits as follow, not just three, and keeps the low 8 bits: \101 gives
    // 65, and \1234 gives 668 & 0xFF = 156.
    unsigned value = 0;
    char *q = r + 1;
    while (is_octal(*q)) value = (value * 8 + unsigned(*q++ - '0')) & 0xFF;
    r = q;
    return char(value);
  }
  // After a backslash at the end of the text, the detail is the backslash alone, without the
  // terminator.
  expr_fail_with_text(ps, ErrMess_EscapedChar, r, c ? 2 : 1);
}

// A string literal: decoded over itself, after the opening quote.
void lex_string(ExprParseState *ps, char *p) {
  char *r = p + 1;
  // An escape takes at least two characters and yields one, so the write position never overtakes
  // the read position.
  char *w = p + 1;
  while (*r != '"') {
    if (*r == '\0') expr_fail_with_text(ps, ErrMess_UnclosedString, p, size_t(r - p));
    if (*r == '\\')
      *w++ = lex_escape(ps, r);
    else
      *w++ = *r++;
  }
  // Without escapes the terminator lands on the closing quote itself, so the token's length and
  // end are computed from this saved pointer. The literal cannot be lexed again from the same text
  // afterwards.
  char *closing = r;
  *w = '\0';
  ps->cls = ExprTok_Operand;
  ps->length = int(closing + 1 - p);
  ps->pos = closing + 1;
  DbgExprConstant *constant = expr_new_constant(ps, DbgPrim_String, 0);
  dbg_set_contents_text(constant->value.contents, p + 1);
  ps->node = constant;
}

void lex_char(ExprParseState *ps, char *p) {
  char *r = p + 1;
  // The detail includes the second quote if there is one: two characters for '', one for a quote
  // that ends the text.
  if (*r == '\'' || *r == '\0') expr_fail_with_text(ps, ErrMess_CharConstant, p, size_t(r - p) + (*r ? 1 : 0));
  char value = *r == '\\' ? lex_escape(ps, r) : *r++;
  // Exactly one character or escape is allowed: 'ab' fails here with 'a as its detail, opening
  // quote included.
  if (*r != '\'') expr_fail_with_text(ps, ErrMess_CharConstant, p, size_t(r - p));
  ps->cls = ExprTok_Operand;
  ps->length = int(r + 1 - p);
  ps->pos = r + 1;
  // Going through signed char gives the same value whether plain char is signed or not: '\377'
  // becomes -1, stored as 0xFFFFFFFF.
  ps->node = expr_new_constant(ps, DbgPrim_Char, uint32_t(int32_t(static_cast<signed char>(value))));
}

// A dollar sign followed by a decimal number (with an optional minus).
bool lex_history(ExprParseState *ps, char *p) {
  const DbgController *controller = ps->state ? ps->state->controller : nullptr;
  // Returning false leaves the state untouched, so lex_other can still try the dollar sign as the
  // start of a name.
  if (!controller || !controller->expr.history_proc) return false;
  char *q = p + 1;
  bool negative = *q == '-';
  if (negative) ++q;
  if (!is_digit(*q)) return false;
  int64_t number = 0;
  while (is_digit(*q)) {
    number = number * 10 + (*q++ - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow. The limit applies before the
    // sign: 2147483647 passes, and 2147483648 fails even after a minus. The remaining digits are
    // skipped so that the detail shows the whole number.
    if (number > INT32_MAX) {
      while (is_digit(*q)) ++q;
      expr_fail_with_text(ps, ErrMess_Overflow, p, size_t(q - p));
    }
  }
  DbgExprHistory *node = static_cast<DbgExprHistory *>(expr_alloc(ps, sizeof(DbgExprHistory)));
  node->kind = DbgExpr_History;
  node->number = int32_t(negative ? -number : number);
  ps->cls = ExprTok_History;
  ps->length = int(q - p);
  ps->pos = q;
  ps->node = node;
  return true;
}

// An at sign followed by a name: the address of a low-level symbol, or a
// procedure node when a '(' follows.
void lex_low_level_symbol(ExprParseState *ps, char *p) {
  char *q = p + 1;
  while (is_symbol_char(*q)) ++q;
  // Set before the lookup so that a failure reports the at sign and the whole name.
  ps->length = int(q - p);
  std::vector<char> name(p + 1, q);
  name.push_back('\0');
  uint32_t address = 0;
  if (!expr_find_symbol(ps, name.data(), &address)) expr_fail_at_token(ps, ErrMess_ExprNotFound);
  ps->cls = ExprTok_Operand;
  ps->pos = q;
  // Only peeks: ps->pos stays behind the name, so the '(' becomes the next token and
  // expr_parse_postfix builds the call on this node.
  if (*expr_skip_blanks(q) == '(') {
    DbgExprProcedure *node = static_cast<DbgExprProcedure *>(expr_alloc(ps, sizeof(DbgExprProcedure)));
    node->kind = DbgExpr_Procedure;
    node->address = address;
    node->result = dbg_primitive_type(DbgPrim_UnsignedInt);
    node->mode = ps->mode;
    node->return_kind = 1;
    ps->node = node;
  } else {
    ps->node = expr_new_constant(ps, DbgPrim_UnsignedInt, address);
  }
}

void lex_other(ExprParseState *ps, char *p) {
  if (*p == '$' && lex_history(ps, p)) return;
  if (*p == '@') {
    if (is_digit(p[1])) {
      expr_lex_number(ps, p + 1);
      // The number was read from behind the at sign; the token is widened by one to cover it.
      ps->start = p;
      ps->length += 1;
      return;
    }
    // An at sign before anything else falls through to the name scan, and fails as a single
    // character if nothing below accepts it.
    if (isalpha(static_cast<unsigned char>(p[1])) || p[1] == '_' || p[1] == '$') {
      lex_low_level_symbol(ps, p);
      return;
    }
  }
  const char *end = nullptr;
  // An empty match is rejected, since it would give a name token that does not move the position
  // forward.
  if (dbg_dec_scan_qualified_name(p, &end) && end > p) {
    ps->cls = ExprTok_Name;
    ps->length = int(end - p);
    ps->pos = const_cast<char *>(end);
    return;
  }
  if (is_digit(*p)) {
    expr_lex_number(ps, p);
    return;
  }
  expr_fail_with_text(ps, ErrMess_ExprUnexpected, p, 1);
}

}  // namespace

char *expr_skip_blanks(char *p) {
  while (expr_is_blank(*p)) ++p;
  return p;
}

std::vector<char> expr_token_copy(const ExprParseState *ps) {
  // A negative length is treated as an empty token.
  std::vector<char> copy(ps->start, ps->start + (ps->length > 0 ? ps->length : 0));
  copy.push_back('\0');
  return copy;
}

bool expr_find_symbol(ExprParseState *ps, const char *name, uint32_t *address) {
  if (ps->env && ps->env->table && llsym_lookup_address(ps->env->table, name, address)) return true;
  return llsym_lookup_all(ps->state, name, address) != 0;
}

void expr_next_token(ExprParseState *ps, ExprExpect expect) {
  char *p = expr_skip_blanks(ps->pos);
  bool operand = expect == ExprExpect_Operand;
  // Defaults for the paths below: punctuation and names make no node, and must not inherit the one
  // from the previous token.
  ps->start = p;
  ps->length = 1;
  ps->node = nullptr;
  ps->end_char = '\0';
  switch (*p) {
    case '\0': make_end(ps, p, '\0'); return;
    case '!':
      if (p[1] == '=')
        make_operator(ps, p, ExprTok_Binary, DbgOp_NotEqual, 2);
      else
        make_operator(ps, p, ExprTok_Prefix, DbgOp_LogicalNot, 1);
      return;
    case '"': lex_string(ps, p); return;
    case '\'': lex_char(ps, p); return;
    case '%': make_operator(ps, p, ExprTok_Binary, DbgOp_Remainder, 1); return;
    case '+': make_operator(ps, p, ExprTok_Binary, DbgOp_Add, 1); return;
    case '/': make_operator(ps, p, ExprTok_Binary, DbgOp_Divide, 1); return;
    case ',': make_punctuation(ps, p, ExprTok_Comma); return;
    case '(': make_punctuation(ps, p, ExprTok_Open); return;
    case ')': make_punctuation(ps, p, ExprTok_Close); return;
    case '[': make_operator(ps, p, ExprTok_OpenSquare, DbgOp_Subscript, 1); return;
    case ']': make_punctuation(ps, p, ExprTok_CloseSquare); return;
    case '.': make_operator(ps, p, ExprTok_Member, DbgOp_Member, 1); return;
    case '&':
      // The two-character form is tested first, whatever is expected, so '&&' where an operand is
      // due becomes a binary token that expr_parse_primary refuses.
      if (p[1] == '&')
        make_operator(ps, p, ExprTok_Binary, DbgOp_LogicalAnd, 2);
      else if (operand)
        make_operator(ps, p, ExprTok_Prefix, DbgOp_AddressOf, 1);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_BitAnd, 1);
      return;
    case '*':
      if (operand)
        make_operator(ps, p, ExprTok_Prefix, DbgOp_Indirect, 1);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_Multiply, 1);
      return;
    case '-':
      // There is no decrement token: --x reads as two negations, and a--b as a minus negated b.
      if (p[1] == '>')
        make_operator(ps, p, ExprTok_Member, DbgOp_PointerMember, 2);
      else if (operand)
        make_operator(ps, p, ExprTok_Prefix, DbgOp_Negate, 1);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_Subtract, 1);
      return;
    case '<':
      if (p[1] == '<')
        make_operator(ps, p, ExprTok_Binary, DbgOp_ShiftLeft, 2);
      else if (p[1] == '=')
        make_operator(ps, p, ExprTok_Binary, DbgOp_LessEqual, 2);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_Less, 1);
      return;
    case '>':
      if (p[1] == '=')
        make_operator(ps, p, ExprTok_Binary, DbgOp_GreaterEqual, 2);
      else if (p[1] == '>')
        make_operator(ps, p, ExprTok_Binary, DbgOp_ShiftRight, 2);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_Greater, 1);
      return;
    case '|':
      if (p[1] == '|')
        make_operator(ps, p, ExprTok_Binary, DbgOp_LogicalOr, 2);
      else
        make_operator(ps, p, ExprTok_Binary, DbgOp_BitOr, 1);
      return;
    case '~': make_operator(ps, p, ExprTok_Prefix, DbgOp_Complement, 1); return;
    // A single '=' ends the expression: for x=5 the tree is x, end_char is '=' and ps->pos is at
    // the 5.
    case '=':
      if (p[1] == '=')
        make_operator(ps, p, ExprTok_Binary, DbgOp_Equal, 2);
      else
        make_end(ps, p, '=');
      return;
    case ':': make_end(ps, p, ':'); return;
    case '^':
      // In operand position '^' may begin a name, so it is left to lex_other.
      if (!operand) {
        make_operator(ps, p, ExprTok_Binary, DbgOp_BitXor, 1);
        return;
      }
      break;
    default: break;
  }
  lex_other(ps, p);
}
