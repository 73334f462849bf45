// Number-text conversion of target doubles and 64-bit integers held as word
// pairs: one printf-style conversion of a double or an integer into a bounded
// buffer, and exact reading of decimal floating-point text.
#ifndef QOR_FPCONV_H
#define QOR_FPCONV_H

#include <stddef.h>

#include "dbg_int64.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Answers of fpconv_parse_double. */
enum {
  FpConv_Done = 0,
  FpConv_Underflow = 1, /* the digits were not all zero, the result is a signed zero */
  FpConv_Overflow = 2,  /* the result is a signed infinity */
  FpConv_NoNumber = 8
};

/* Both formatters copy the format's text up to its first '%' and then write
 * the one conversion it holds ('%', flags "-+ #0", a decimal width, '.' and a
 * decimal precision; the integer form also takes 'l' or "ll"); text after the
 * conversion is not copied.  Doubles take e, E, f, g, G (any other letter is
 * taken as g); integers d, i, u, o, x, X (any other letter gives only the
 * padding).  The output always fits `size` bytes with its terminator.  The
 * answer is the number of characters written, or -1 with an empty output when
 * the format is refused (a '*' width or precision, or no conversion letter) or
 * the text does not fit. */
int fpconv_format_double(char *output, size_t size, const char *format, const Dbg_Int64 *value);
int fpconv_format_int64(char *output, size_t size, const char *format, const Dbg_Int64 *value);

/* Reads one decimal number (white space, a sign, digits with one optional '.',
 * an optional exponent) and rounds it exactly to the nearest double.  *end, when
 * end is not NULL, is set to the first character not used. */
int fpconv_parse_double(const char *text, Dbg_Int64 *value, const char **end);

#ifdef __cplusplus
}
#endif

#endif
