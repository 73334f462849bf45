// Writing register words as text by a format list, item by item, into a text
// area whose end is known.
#include "fpconv.h"
#include "fpconv_internal.h"
#include "regfmt_internal.h"
#include "softfp.h"

#include <string.h>

#include "dbg_errors.h"

namespace {

// Writes register words as text under the control of a format list. regfmt_to_text wraps the
// caller's buffer in a TextArea and starts a Renderer, whose render loop passes each item to
// render_item; groups and conditionals come back into render for their sub-lists. Output problems
// do not stop the walk: they set the flags cut and too_deep, which become the result code at the
// end. The list pointer is shared by reference, so that each level resumes where the inner one
// ended.
char render_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The text area: writes stop before the last byte, which the terminator
// keeps; `cut` records that something did not fit.
struct TextArea {
  char *cursor;
  char *end;
  bool cut;

  // Counts the terminator's byte too, so a room of 1 means full.
  size_t room() const { return size_t(end - cursor); }
  void put(char c) {
    // An area of 4 bytes takes "abc"; a fourth character is dropped and sets cut, which is never
    // cleared again.
    if (room() > 1)
      *cursor++ = c;
    else
      cut = true;
  }
  void put_text(const char *text) {
    while (*text != '\0') put(*text++);
  }
  void terminate() {
    if (cursor < end) *cursor = '\0';
  }
  void put_integer(const char *format, uint64_t value) {
    Dbg_Int64 pair = {uint32_t(value), int32_t(uint32_t(value >> 32))};
    int written = fpconv_format_int64(cursor, room(), format, &pair);
    // On a negative count the cursor stays, so the number adds nothing to the text, though a
    // shorter item after it may still be written.
    if (written < 0)
      cut = true;
    else
      cursor += written;
  }
  void put_double(const char *format, const Dbg_Int64 *value) {
    int written = fpconv_format_double(cursor, room(), format, value);
    if (written < 0)
      cut = true;
    else
      cursor += written;
  }
};

struct Renderer {
  DbgProcessorState *state;
  const uint32_t *words;
  size_t word_count;
  TextArea area;
  int nesting = 0;        // lists being written, one inside the other
  bool too_deep = false;  // a list nested deeper than RegfmtMaxNesting

  uint32_t field_of(const Dbg_RegFormatItem *item) const { return regfmt_field_value(words[item->word], item); }
  bool present(const Dbg_RegFormatItem *item, size_t count) const {
    return regfmt_words_present(item, count, word_count);
  }

  // A word formatted with a printf integer format: d and i read it as signed.
  void put_word(const char *format, uint32_t value) {
    char letter = fpconv::parse_conversion(format, true).letter;
    // The formatter takes 64 bits, so the sign has to be extended first: 0xFFFFFFFF becomes -1 for
    // d and i but stays 4294967295 for the other letters.
    uint64_t extended = (letter == 'd' || letter == 'i') ? uint64_t(int64_t(int32_t(value))) : uint64_t(value);
    area.put_integer(format, extended);
  }

  void put_letters(const Dbg_RegFormatItem *item) {
    size_t letters = strlen(static_cast<const char *>(item->text));
    // regfmt_bit_letters writes no terminator and knows nothing of one, so its byte is held back
    // here.
    size_t room = area.room() > 0 ? area.room() - 1 : 0;
    size_t written = regfmt_bit_letters(area.cursor, room, words[item->word], item);
    area.cursor += written;
    if (written < letters) area.cut = true;
  }

  // "%+Infinity", or "%+QNaN:0x..." with the payload below the quiet bit.
  void put_special(uint32_t sign, bool infinite, bool quiet, const char *payload_format, uint64_t payload_high,
                   const char *low_format, uint32_t payload_low) {
    area.put('%');
    area.put(sign != 0 ? '-' : '+');
    if (infinite) {
      area.put_text("Infinity");
      return;
    }
    // The letter carries the quiet bit, which the callers mask out of the payload. A double of
    // 0x7FF80000 and 1 is written as "%+QNaN:0x00000.00000001", and regfmt_read_special sets the
    // bit again from the Q.
    area.put(quiet ? 'Q' : 'S');
    area.put_text("NaN:");
    area.put_integer(payload_format, payload_high);
    if (low_format != nullptr) {
      area.put('.');
      area.put_integer(low_format, payload_low);
    }
  }

  // The high and low word of a double at [word], in the target's word order.
  void double_words(const Dbg_RegFormatItem *item, uint32_t *high, uint32_t *low) const {
    uint32_t first = words[item->word], second = words[item->word + 1];
    bool big = regfmt_target_big_endian(state);
    *high = big ? first : second;
    *low = big ? second : first;
  }

  void put_ieee_double(const Dbg_RegFormatItem *item) {
    uint32_t high, low;
    double_words(item, &high, &low);
    // An all-ones exponent marks an infinity or a NaN. It is an infinity only if the fraction is
    // zero in both words, so the low word must be tested too.
    if (((high >> 20) & 0x7FF) == 0x7FF) {
      bool infinite = (high & 0xFFFFF) == 0 && low == 0;
      put_special(high >> 31, infinite, ((high >> 19) & 1) != 0, "0x%05lx", high & 0x7FFFF, "%08lx", low);
      return;
    }
    Dbg_Int64 value = {low, int32_t(high)};
    area.put_double(static_cast<const char *>(item->text), &value);
  }

  void put_ieee_single(const Dbg_RegFormatItem *item) {
    uint32_t word = words[item->word];
    // Must come before the widening, because softfp_single_to_double turns a NaN into the default
    // one and the payload would be lost.
    if (((word >> 23) & 0xFF) == 0xFF) {
      bool infinite = (word & 0x7FFFFF) == 0;
      put_special(word >> 31, infinite, ((word >> 22) & 1) != 0, "0x%06lx", word & 0x3FFFFF, nullptr, 0);
      return;
    }
    Dbg_Int64 widened;
    softfp_single_to_double(&word, &widened);
    area.put_double(static_cast<const char *>(item->text), &widened);
  }

  void put_raw_double(const Dbg_RegFormatItem *item) {
    uint32_t high, low;
    double_words(item, &high, &low);
    // Both words have fixed width, so 1.0 gives "0x3ff00000.00000000"; read_raw_double skips the
    // dot.
    area.put_integer("0x%08lx", high);
    area.put('.');
    area.put_integer("%08lx", low);
  }

  // A processor without a converter shows nothing for the register.
  void put_processor_float(const Dbg_RegFormatItem *item) {
    Dbg_Int64 value;
    int answer = 0;
    if (!regfmt_image_to_double(state, &words[item->word], &value, &answer)) return;
    // On overflow the converted value is not used; a word takes its place.
    if (answer == ErrMess_Overflow)
      area.put_text("overflows");
    else
      area.put_double(static_cast<const char *>(item->text), &value);
  }

  void put_names(const Dbg_RegFormatItem *item) {
    const char *const *names = static_cast<const char *const *>(item->text);
    uint32_t index = field_of(item);
    // A value beyond the table, or one whose entry is null, adds no text.
    if (index < regfmt_name_count(item) && names[index] != nullptr) area.put_text(names[index]);
  }

  void put_flag_name(const Dbg_RegFormatItem *item) {
    // Any non-zero field counts as set. A clear one shows the name as stored, so the two states
    // differ only if the stored name has lower-case letters.
    bool set = field_of(item) != 0;
    for (const char *p = static_cast<const char *>(item->text); *p != '\0'; ++p)
      area.put(set ? render_upper(*p) : *p);
  }

  void render(const Dbg_RegFormatItem *&list);
  void render_item(const Dbg_RegFormatItem *item, const Dbg_RegFormatItem *&list);
};

// An item whose words are not present is left out without an error, whereas the reader refuses it.
void Renderer::render_item(const Dbg_RegFormatItem *item, const Dbg_RegFormatItem *&list) {
  const char *text = static_cast<const char *>(item->text);
  switch (item->kind) {
    case RegFmt_Literal:
      if (text != nullptr) area.put_text(text);
      break;
    case RegFmt_Word:
      if (text != nullptr && present(item, 1)) put_word(text, words[item->word]);
      break;
    case RegFmt_Field:
      if (text != nullptr && present(item, 1)) put_word(text, field_of(item));
      break;
    case RegFmt_Names:
      if (text != nullptr && present(item, 1)) put_names(item);
      break;
    case RegFmt_LettersHighFirst:
    case RegFmt_LettersLowFirst:
      if (text != nullptr && present(item, 1)) put_letters(item);
      break;
    case RegFmt_Conditional:
      // Two sub-lists follow the item: the first is for a non-zero field, the second for zero or a
      // missing word. Each branch has to move list past both, or the enclosing loop would take the
      // other sub-list's items for its own.
      if (present(item, 1) && field_of(item) != 0) {
        render(list);
        list = regfmt_skip_list(list);
      } else {
        list = regfmt_skip_list(list);
        render(list);
      }
      break;
    case RegFmt_ProcessorFloat:
      if (text != nullptr && present(item, kRegfmtImageWords)) put_processor_float(item);
      break;
    case RegFmt_IeeeDouble:
      if (text != nullptr && present(item, 2)) put_ieee_double(item);
      break;
    case RegFmt_RawDouble:
      if (present(item, 2)) put_raw_double(item);
      break;
    case RegFmt_IeeeSingle:
      if (text != nullptr && present(item, 1)) put_ieee_single(item);
      break;
    case RegFmt_FlagName:
      if (text != nullptr && present(item, 1)) put_flag_name(item);
      break;
    case RegFmt_Group: render(list); break;
    default: break;  // an unknown kind is passed over
  }
}

void Renderer::render(const Dbg_RegFormatItem *&list) {
  // A list nested too deep is skipped as a whole, which leaves list just past its end, so the
  // outer lists can still be finished.
  if (nesting >= RegfmtMaxNesting) {
    too_deep = true;
    list = regfmt_skip_list(list);
    return;
  }
  ++nesting;
  for (;;) {
    const Dbg_RegFormatItem *item = list++;
    if (item->kind == RegFmt_End) break;
    render_item(item, list);
    // put writes no terminator, so the string is closed after each item. This also ends the text
    // at the cursor when a conversion failed.
    area.terminate();
  }
  --nesting;
}

}  // namespace

extern "C" int regfmt_to_text(DbgProcessorState *state, char **cursor, char *end, const uint32_t *words,
                              size_t word_count, const Dbg_RegFormatItem **list) {
  Renderer r{state, words, word_count, TextArea{*cursor, end, false}};
  // Without room even for the terminator nothing is written and the cursor stays, but the list is
  // still moved past its end as after a normal run.
  if (r.area.cursor >= end) {
    *list = regfmt_skip_list(*list);
    return ErrMess_BufferFull;
  }
  // Makes an empty list give an empty string.
  r.area.terminate();
  r.render(*list);
  *cursor = r.area.cursor;
  // Excessive nesting takes precedence over a full buffer. In both cases the text that did fit
  // stays in place and the cursor stands at its end.
  if (r.too_deep) return ErrMess_BadFormat;
  return r.area.cut ? ErrMess_BufferFull : 0;
}
