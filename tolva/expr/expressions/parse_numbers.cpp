// Numbers of expressions: integers in the input radix or hexadecimal after
// "0x", with the 64-bit suffixes LL and ULL, and doubles where the processor
// offers floating point.
#include <ctype.h>

#include "dbg_errors.h"
#include "fpconv.h"
#include "parse_internal.h"
#include "target_records.h"
#include "type_records.h"

namespace {

// Processor feature bit that lets numbers be read as doubles.
const uint32_t kFloatLiteralFeature = 0x2;

const uint64_t kInt64Limit = uint64_t(1) << 63;

bool is_alnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether the text starts with the upper-case suffix, letter case ignored.
bool has_suffix(const char *text, const char *suffix) {
  for (; *suffix; ++suffix, ++text)
    if (toupper(static_cast<unsigned char>(*text)) != *suffix) return false;
  return true;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool in_run(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return true;
  return hexadecimal && digit_value(c) >= 0;
}

// Fails with 0x105B over the number and the run of letters and digits after it.
[[noreturn]] void fail_bad_number(ExprParseState *ps, char *start, char *after) {
  while (is_alnum(*after)) ++after;
  expr_fail_with_text(ps, ErrMess_BadNumber, start, size_t(after - start));
}

// Reads the digits [run, end) in the radix; false on overflow of 64 bits.
// A digit not below the radix is a bad number.
bool read_digits(ExprParseState *ps, char *start, char *run, char *end, uint32_t radix, uint64_t *value) {
  uint64_t total = 0;
  bool overflow = false;
  for (char *p = run; p < end; ++p) {
    int digit = digit_value(*p);
    if (digit < 0 || uint32_t(digit) >= radix) fail_bad_number(ps, start, end);
    if (total > (UINT64_MAX - uint64_t(digit)) / radix) overflow = true;
    total = total * radix + uint64_t(digit);
  }
  *value = total;
  return !overflow;
}

void make_double(ExprParseState *ps, char *start) {
  Dbg_Int64 value = {0, 0};
  const char *end = start;
  int result = fpconv_parse_double(start, &value, &end);
  char *after = const_cast<char *>(end);
  if (result == FpConv_NoNumber || after == start) fail_bad_number(ps, start, start);
  if (result == FpConv_Overflow) expr_fail_with_text(ps, ErrMess_Overflow, start, size_t(after - start));
  if (is_alnum(*after)) fail_bad_number(ps, start, after);
  DbgExprConstant *node = expr_new_constant(ps, DbgPrim_Double, value.lo);
  node->value.contents[1] = uint32_t(value.hi);
  ps->cls = ExprTok_Operand;
  ps->length = int(after - start);
  ps->pos = after;
  ps->node = node;
}

}  // namespace

void expr_lex_number(ExprParseState *ps, char *start) {
  const DbgController *controller = ps->state ? ps->state->controller : nullptr;
  uint32_t radix = controller ? uint32_t(controller->radix) : 10;
  bool hexadecimal = start[0] == '0' && (start[1] == 'x' || start[1] == 'X');
  char *run = start;
  if (hexadecimal) {
    radix = 16;
    run = start + 2;
  }
  char *end = run;
  while (in_run(*end, hexadecimal)) ++end;
  ps->start = start;
  if (end == run) fail_bad_number(ps, start, end);

  bool floating = ps->state && (ps->state->capabilities.features & kFloatLiteralFeature);
  if (floating && (*end == '.' || ((*end == 'e' || *end == 'E') && radix < 15))) {
    make_double(ps, start);
    return;
  }

  uint64_t value = 0;
  bool fits = read_digits(ps, start, run, end, radix, &value);
  char *after = end;
  int32_t code;
  if (has_suffix(end, "ULL")) {
    after = end + 3;
    if (!fits) expr_fail_with_text(ps, ErrMess_Overflow, start, size_t(after - start));
    code = DbgPrim_UnsignedLongLong;
  } else if (has_suffix(end, "LL")) {
    after = end + 2;
    if (!fits || value >= kInt64Limit) expr_fail_with_text(ps, ErrMess_Overflow, start, size_t(after - start));
    code = DbgPrim_LongLong;
  } else {
    if (!fits || value > UINT32_MAX) expr_fail_with_text(ps, ErrMess_Overflow, start, size_t(end - start));
    code = value > uint64_t(INT32_MAX) ? DbgPrim_UnsignedInt : DbgPrim_Int;
  }
  if (is_alnum(*after)) fail_bad_number(ps, start, after);

  DbgExprConstant *node = expr_new_constant(ps, code, uint32_t(value));
  node->value.contents[1] = uint32_t(value >> 32);
  ps->cls = ExprTok_Operand;
  ps->length = int(after - start);
  ps->pos = after;
  ps->node = node;
}
