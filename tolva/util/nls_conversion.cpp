// Reads one conversion of a positional format: position, flags, width,
// precision, 'l' and letter, and numbers the argument positions it uses.
#include "nls_conversion.h"

#include <string.h>

namespace {

bool nls_is_digit(char c) { return c >= '0' && c <= '9'; }

// "N$" with N from 1 to 9: the 0-based position, and *text moves behind it.
int read_given_position(const char **text) {
  const char *p = *text;
  if (*p >= '1' && *p <= '9' && p[1] == '$') {
    *text = p + 2;
    return *p - '1';
  }
  return -1;
}

const char *skip_digits(const char *p) {
  while (nls_is_digit(*p)) p++;
  return p;
}

// A width or precision: digits as written, or '*' with an optional position.
void read_field(const char **text, const char **digits, size_t *digits_length, NlsItem *star) {
  const char *p = *text;
  if (*p == '*') {
    p++;
    star->present = true;
    star->given_position = read_given_position(&p);
  } else {
    *digits = p;
    p = skip_digits(p);
    *digits_length = size_t(p - *digits);
  }
  *text = p;
}

void number_item(NlsItem *item, int *next_position) {
  if (!item->present) return;
  if (item->given_position >= 0) {
    item->position = item->given_position;
  } else {
    item->position = (*next_position)++;
  }
}

}  // namespace

NlsArgType nls_letter_type(char letter) {
  if (letter && strchr("EGefg", letter)) return NlsType_Double;
  if (letter && strchr("Xcdinopsux", letter)) return NlsType_Word;
  return NlsType_None;
}

NlsConversion nls_read_conversion(const char *percent, int *next_position) {
  NlsConversion c = {};
  c.start = percent;
  c.width_star.given_position = c.precision_star.given_position = c.letter_item.given_position = -1;
  c.width_star.position = c.precision_star.position = c.letter_item.position = -1;
  const char *p = percent + 1;
  c.letter_item.given_position = read_given_position(&p);
  c.flags = p;
  while (*p && strchr("-+ #", *p)) p++;
  c.flags_length = size_t(p - c.flags);
  read_field(&p, &c.width, &c.width_length, &c.width_star);
  if (*p == '.') {
    p++;
    c.has_precision = true;
    read_field(&p, &c.precision, &c.precision_length, &c.precision_star);
  }
  if (*p == 'l') {
    c.long_flag = true;
    p++;
  }
  c.letter = *p;
  c.complete = *p != '\0';
  c.end = c.complete ? p + 1 : p;
  if (!c.complete) {  // an unfinished conversion uses no argument, not even for a '*'
    c.width_star.present = c.precision_star.present = false;
    return c;
  }
  c.type = nls_letter_type(c.letter);
  c.letter_item.present = true;
  number_item(&c.width_star, next_position);
  number_item(&c.precision_star, next_position);
  number_item(&c.letter_item, next_position);
  return c;
}
