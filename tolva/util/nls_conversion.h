// Reading one conversion of a positional format and numbering its argument
// positions: the one reader that the scan and the formatting pass share.
#ifndef QOR_NLS_CONVERSION_H
#define QOR_NLS_CONVERSION_H

#include <stddef.h>

// What a conversion letter takes from its argument position.
enum NlsArgType { NlsType_None, NlsType_Word, NlsType_Double };

// A '*' or the conversion letter: the item that uses one argument position.
struct NlsItem {
  bool present;
  int given_position;  // 0-based position written as "N$", or -1
  int position;        // the position used: the given one or the next unpositioned one
};

struct NlsConversion {
  const char *start;  // the '%'
  const char *end;    // just behind the letter (or the end of the format)
  bool complete;      // false when the format ends before the letter
  const char *flags;  // the flags as written
  size_t flags_length;
  const char *width;  // width digits as written (when not a star)
  size_t width_length;
  NlsItem width_star;
  bool has_precision;
  const char *precision;  // precision digits as written (when not a star)
  size_t precision_length;
  NlsItem precision_star;
  bool long_flag;  // an 'l' before the letter
  char letter;
  NlsArgType type;  // what the letter takes
  NlsItem letter_item;
};

// The type that a conversion letter takes.
NlsArgType nls_letter_type(char letter);

// Reads the conversion whose '%' is at `percent` (not a "%%" and not a '%'
// that ends the format).  Numbers its unpositioned items from *next_position
// on (width star, precision star, letter) and advances *next_position.
NlsConversion nls_read_conversion(const char *percent, int *next_position);

#endif
