// Letters that stand for bits: flag letters whose case tells each bit's state,
// and flag names whose case sets or clears a whole field.
#include "regfmt_internal.h"

namespace {

// Turns register bits into letters and back: upper case stands for a set bit, lower case for a
// clear one. Writer and reader both get a letter's bit from regfmt_letter_bit by its index in the
// item's text, so the order of that text fixes the layout. A reader that succeeds moves the
// caller's cursor past the characters it used.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
char lower(char c) { return is_upper(c) ? char(c - 'A' + 'a') : c; }
char upper(char c) { return is_lower(c) ? char(c - 'a' + 'A') : c; }

}  // namespace

size_t regfmt_bit_letters(char *out, size_t room, uint32_t word, const Dbg_RegFormatItem *item) {
  const char *letters = static_cast<const char *>(item->text);
  size_t written = 0;
  for (size_t i = 0; letters[i] != '\0' && written < room; ++i) {
    int bit = regfmt_letter_bit(item, i);
    // A negative bit number means the letter has no bit; it is copied as stored and must not reach
    // the shift.
    bool set = bit >= 0 && ((word >> bit) & 1) != 0;
    out[written++] = set ? upper(letters[i]) : letters[i];
  }
  return written;
}

uint32_t regfmt_letters_from_text(const char **cursor, uint32_t word, const Dbg_RegFormatItem *item) {
  const char *letters = static_cast<const char *>(item->text);
  const char *p = *cursor;
  for (; *p != '\0'; ++p) {
    size_t index = 0;
    while (letters[index] != '\0' && lower(letters[index]) != lower(*p)) ++index;
    // The first character outside the table ends the run and stays at the cursor for the next
    // item. Bits whose letters were not typed keep their value.
    if (letters[index] == '\0') break;
    int bit = regfmt_letter_bit(item, index);
    if (bit < 0) continue;
    if (is_upper(*p))
      word |= uint32_t(1) << bit;
    else
      word &= ~(uint32_t(1) << bit);
  }
  *cursor = p;
  return word;
}

bool regfmt_case_name_from_text(const char **cursor, uint32_t *word, const Dbg_RegFormatItem *item) {
  const char *p = *cursor;
  if (*p == '\0') return false;
  // The first character's case decides for the whole name. For the name "zf", "ZF" fills the field
  // with ones and "zf" clears it, while "Zf" returns false before the word or the cursor is
  // touched.
  bool first_lower = is_lower(*p);
  const char *name = static_cast<const char *>(item->text);
  while (*name != '\0' && *p != '\0') {
    if (lower(*p) == lower(*name)) {
      if (is_lower(*p) != first_lower) return false;
      ++name;
    }
    ++p;
  }
  *word = regfmt_set_field(*word, item, first_lower ? 0 : 0xFFFFFFFFu);
  *cursor = p;
  return true;
}
