// Shared pieces of the number-text conversions: the parsed conversion of a
// format, the bounded output, and the decimal digits of a double.
#ifndef QOR_FPCONV_INTERNAL_H
#define QOR_FPCONV_INTERNAL_H

#include <stddef.h>

#include "dbg_int64.h"

namespace fpconv {

// Widths and precisions are read up to this value; a larger one cannot fit
// any buffer the toolbox uses, and the output refuses what does not fit.
constexpr int kFieldLimit = 1000000;

// One conversion of a format.
struct Conversion {
  const char *percent = nullptr;  // the first '%', or null when there is none
  bool left = false;              // '-'
  bool plus = false;              // '+'
  bool space = false;             // ' '
  bool alternate = false;         // '#'
  bool zero = false;              // '0' (cancelled by '-')
  int width = 0;
  int precision = -1;    // -1 when none was given
  char letter = 0;       // the conversion letter, 0 when the format ends first
  bool refused = false;  // a '*' width or precision
};

// Parses the first conversion of a format; `integer` skips a length 'l' or
// "ll" before the letter.
Conversion parse_conversion(const char *format, bool integer);

// A text area of known size: writes stop at the last byte before the
// terminator, and a text that did not fit is refused whole.
class Output {
 public:
  Output(char *buffer, size_t size) : buffer_(buffer), size_(size), length_(0), overflowed_(size == 0) {}

  void put(char c);
  void put_text(const char *text, size_t count);
  void put_run(char c, long count);
  // Inserts `count` copies of c at `position`, moving what follows.
  void insert_run(size_t position, char c, long count);

  size_t length() const { return length_; }
  bool full() const { return overflowed_; }

  // Terminates the text: its length, or -1 and an empty text when it did not fit.
  int finish();
  // Ends with an empty text and -1.
  int refuse();

 private:
  char *buffer_;
  size_t size_;
  size_t length_;
  bool overflowed_;
};

// Pads the conversion text that starts at `start` to the width: blanks after
// it with '-', zeros at `zero_position` with '0' (when allowed), else blanks
// before it.
void pad_to_width(Output &out, const Conversion &c, size_t start, size_t zero_position, bool zeros_allowed);

// Decimal digits of a double's magnitude: digit[0] is the first, of decimal
// exponent `exponent`.
struct Digits {
  char digit[18];
  int count;
  int exponent;
};

}  // namespace fpconv

// Mode 1: `count` (1 to 18) significant digits, correctly rounded (ties to
// even).  Mode 0: the value rounded to `count` digits after the point, all of
// its digits (none for 0); more than 17 digits fall back to mode 1 with 17.
void fpconv_digits(fpconv::Digits *out, const Dbg_Int64 *value, int count, int mode);

#endif
