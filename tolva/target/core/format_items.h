// Constant makers of register format items, so that the module kinds' format
// lists read as the lists they are.
#ifndef TOLVA_FORMAT_ITEMS_H
#define TOLVA_FORMAT_ITEMS_H

#include "regfmt.h"

namespace fmt_item {

constexpr Dbg_RegFormatItem make(const void *text, RegFormatKind kind, int word, int low, int high, int rotate = 0) {
  return {text, uint8_t(kind), int8_t(word), int8_t(low), int8_t(high), int8_t(rotate), {0, 0, 0}};
}

constexpr Dbg_RegFormatItem end() { return make(nullptr, RegFmt_End, 0, 0, 0); }
constexpr Dbg_RegFormatItem literal(const char *text) { return make(text, RegFmt_Literal, 0, 0, 0); }
// The whole word [word] through a printf format.
constexpr Dbg_RegFormatItem word(const char *format, int word = 0) { return make(format, RegFmt_Word, word, 0, 31); }
// Bits low to high of word [word] (rotated left by `rotate`) through a printf format.
constexpr Dbg_RegFormatItem field(const char *format, int word, int high, int low, int rotate = 0) {
  return make(format, RegFmt_Field, word, low, high, rotate);
}
// A name from a table of 2^(high - low + 1) names, indexed by the field.
constexpr Dbg_RegFormatItem names(const char *const *table, int word, int high, int low) {
  return make(table, RegFmt_Names, word, low, high);
}
constexpr Dbg_RegFormatItem letters_high_first(const char *letters, int word, int high, int low) {
  return make(letters, RegFmt_LettersHighFirst, word, low, high);
}
constexpr Dbg_RegFormatItem letters_low_first(const char *letters, int word, int high, int low) {
  return make(letters, RegFmt_LettersLowFirst, word, low, high);
}
// Two sub-lists follow: the first for a field not 0, the second for 0.
constexpr Dbg_RegFormatItem when_set(const char *label, int word, int high, int low) {
  return make(label, RegFmt_Conditional, word, low, high);
}
constexpr Dbg_RegFormatItem processor_float(const char *format) {
  return make(format, RegFmt_ProcessorFloat, 0, 0, 0);
}
constexpr Dbg_RegFormatItem ieee_double(const char *format) { return make(format, RegFmt_IeeeDouble, 0, 0, 0); }
constexpr Dbg_RegFormatItem raw_double(const char *format) { return make(format, RegFmt_RawDouble, 0, 0, 0); }
constexpr Dbg_RegFormatItem ieee_single(const char *format) { return make(format, RegFmt_IeeeSingle, 0, 0, 0); }

}  // namespace fmt_item

#endif
