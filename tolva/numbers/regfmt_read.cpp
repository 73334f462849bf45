// Reading text a user typed back into register words by a format list, item
// by item; text that does not fit the list is refused.
#include "fpconv.h"
#include "regfmt_internal.h"
#include "softfp.h"
#include "text_compare.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"

namespace {

// Parses typed text into register words under the control of a format list. regfmt_from_text sets
// up one Reader, whose read loop takes the items in order and hands each to read_item, which
// checks that the words exist and calls the reader for that kind. They all share the text cursor p
// and store straight into the caller's words, so items read before a failure keep their effect. A
// non-zero result ends every open list at once.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Reader {
  DbgProcessorState *state;
  uint32_t *words;
  size_t word_count;
  const char *p;    // the text cursor
  int nesting = 0;  // lists being read, one inside the other

  // Has to be asked before words are touched: word_of and the float readers index the array
  // without a check of their own. The count is the number of consecutive words the item covers.
  bool present(const Dbg_RegFormatItem *item, size_t count) const {
    return regfmt_words_present(item, count, word_count);
  }
  uint32_t &word_of(const Dbg_RegFormatItem *item) { return words[item->word]; }

  // Two words of a double stored in the order kind 9 writes them.
  void store_double(const Dbg_RegFormatItem *item, uint32_t high, uint32_t low) {
    // On a little-endian target the low word comes first: 1.0 is stored as 0 and then 0x3FF00000.
    bool big = regfmt_target_big_endian(state);
    words[item->word] = big ? high : low;
    words[item->word + 1] = big ? low : high;
  }

  int read_literal(const char *text) {
    size_t length = strlen(text);
    // A literal is optional. If the text differs, the cursor stays and the result is still 0; the
    // unread characters are then left to the following items or to the final check in
    // regfmt_from_text.
    if (text_nicmp(p, text, length) == 0) p += length;
    return 0;
  }

  int read_integer(const Dbg_RegFormatItem *item, const char *format) {
    char *scan_form = regfmt_scan_format(format);
    if (scan_form == nullptr) return ErrMess_OutOfStore;
    uint32_t value;
    size_t consumed;
    // Text that does not match the format leaves both word and cursor alone and is no error here.
    // The value may be used only when the scan succeeds.
    if (regfmt_scan_integer(scan_form, p, &value, &consumed)) {
      word_of(item) = item->kind == RegFmt_Word ? value : regfmt_set_field(word_of(item), item, value);
      p += consumed;
    }
    free(scan_form);
    return 0;
  }

  // The first name, in table order, that the text starts with.  Names are
  // compared without regard to case, but a table may hold one name in both
  // cases ("fz" and "FZ"): a name matching in case is taken first, so that
  // the text a register was written as reads back into the same bits.
  int read_names(const Dbg_RegFormatItem *item) {
    const char *const *names = static_cast<const char *const *>(item->text);
    size_t count = regfmt_name_count(item);
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < count; ++i) {
        const char *name = names[i];
        // An empty name has length 0 and would match any text, hiding the names after it.
        if (name == nullptr || *name == '\0') continue;
        size_t length = strlen(name);
        bool match = pass == 0 ? strncmp(p, name, length) == 0 : text_nicmp(p, name, length) == 0;
        if (match) {
          word_of(item) = regfmt_set_field(word_of(item), item, uint32_t(i));
          p += length;
          return 0;
        }
      }
    }
    return 0;
  }

  int read_letters(const Dbg_RegFormatItem *item) {
    word_of(item) = regfmt_letters_from_text(&p, word_of(item), item);
    return 0;
  }

  // A flag name of mixed case leaves everything as it was.
  int read_flag_name(const Dbg_RegFormatItem *item) {
    regfmt_case_name_from_text(&p, &word_of(item), item);
    return 0;
  }

  // The rest of the text as a double; nothing may follow it.
  int read_whole_double(Dbg_Int64 *value) {
    const char *end;
    // The cursor moves only on success. As the number must reach the end of the text, items after
    // it in the list find nothing left to read.
    if (fpconv_parse_double(p, value, &end) != FpConv_Done || *end != '\0') return ErrMess_Syntax;
    p = end;
    return 0;
  }

  int read_processor_float(const Dbg_RegFormatItem *item) {
    Dbg_Int64 value;
    int result = read_whole_double(&value);
    if (result != 0) return result;
    int answer = 0;
    // With no converter the number has been consumed but the register words stay as they were, and
    // the item counts as read. Otherwise the converter's answer becomes the result, so a non-zero
    // one stops the list.
    if (!regfmt_double_to_image(state, &value, &words[item->word], &answer)) return 0;
    return answer;
  }

  int read_ieee_double(const Dbg_RegFormatItem *item) {
    if (regfmt_is_special(p)) {
      uint32_t sign;
      uint64_t fraction;
      int result = regfmt_read_special(p, 52, &sign, &fraction);
      if (result != 0) return result;
      // regfmt_read_special succeeds only when it has used the text up to its end, so the cursor
      // can jump there.
      p += strlen(p);
      // The fraction's upper 20 bits share the high word with sign and exponent. "%-inf" gives
      // sign 1 and fraction 0, hence 0xFFF00000 and 0.
      store_double(item, (sign << 31) | 0x7FF00000u | uint32_t(fraction >> 32), uint32_t(fraction));
      return 0;
    }
    Dbg_Int64 value;
    int result = read_whole_double(&value);
    if (result != 0) return result;
    store_double(item, uint32_t(value.hi), value.lo);
    return 0;
  }

  int read_raw_double(const Dbg_RegFormatItem *item) {
    const char *q = p;
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) q += 2;
    uint64_t bits = 0;
    int digits = 0;
    for (; *q != '\0'; ++q) {
      if (*q == '.') continue;
      int digit = hex_value(*q);
      // The limit of 16 digits also keeps the shift below from going negative.
      if (digit < 0 || digits == 16) return ErrMess_Syntax;
      // Digits fill the value from the top, so a short entry is padded with zeros on the right:
      // "0x3FF" becomes 0x3FF0000000000000, which is 1.0.
      bits |= uint64_t(digit) << (60 - 4 * digits);
      ++digits;
    }
    p = q;
    store_double(item, uint32_t(bits >> 32), uint32_t(bits));
    return 0;
  }

  int read_ieee_single(const Dbg_RegFormatItem *item) {
    if (regfmt_is_special(p)) {
      uint32_t sign;
      uint64_t fraction;
      int result = regfmt_read_special(p, 23, &sign, &fraction);
      if (result != 0) return result;
      p += strlen(p);
      word_of(item) = (sign << 31) | 0x7F800000u | uint32_t(fraction);
      return 0;
    }
    Dbg_Int64 value;
    int result = read_whole_double(&value);
    if (result != 0) return result;
    uint32_t single;
    // Only values a single can hold exactly are accepted: 0.5 is stored as 0x3F000000, while 0.1
    // would lose bits and is refused.
    if (softfp_double_to_single(&value, &single) != SoftFp_Exact) return ErrMess_Syntax;
    word_of(item) = single;
    return 0;
  }

  int read(const Dbg_RegFormatItem *&list);
  int read_item(const Dbg_RegFormatItem *item, const Dbg_RegFormatItem *&list);
};

// On entry list already points past the item; only a group moves it further. Where a kind needs
// its text, a null text skips the item before the word check, whereas a missing word is a syntax
// error.
int Reader::read_item(const Dbg_RegFormatItem *item, const Dbg_RegFormatItem *&list) {
  const char *text = static_cast<const char *>(item->text);
  switch (item->kind) {
    case RegFmt_Literal: return text != nullptr ? read_literal(text) : 0;
    case RegFmt_Word:
    case RegFmt_Field:
      if (text == nullptr) return 0;
      return present(item, 1) ? read_integer(item, text) : ErrMess_Syntax;
    case RegFmt_Names:
      if (text == nullptr) return 0;
      return present(item, 1) ? read_names(item) : ErrMess_Syntax;
    case RegFmt_LettersHighFirst:
    case RegFmt_LettersLowFirst:
      if (text == nullptr) return 0;
      return present(item, 1) ? read_letters(item) : ErrMess_Syntax;
    // Lists with a conditional can be written but not read back; reading ends here, in front of
    // its two sub-lists.
    case RegFmt_Conditional: return ErrMess_Syntax;
    case RegFmt_ProcessorFloat:
      return present(item, kRegfmtImageWords) ? read_processor_float(item) : ErrMess_Syntax;
    case RegFmt_IeeeDouble: return present(item, 2) ? read_ieee_double(item) : ErrMess_Syntax;
    case RegFmt_RawDouble: return present(item, 2) ? read_raw_double(item) : ErrMess_Syntax;
    case RegFmt_IeeeSingle: return present(item, 1) ? read_ieee_single(item) : ErrMess_Syntax;
    case RegFmt_FlagName:
      if (text == nullptr) return 0;
      return present(item, 1) ? read_flag_name(item) : ErrMess_Syntax;
    case RegFmt_Group: return read(list);
    default: return 0;  // an unknown kind is passed over
  }
}

int Reader::read(const Dbg_RegFormatItem *&list) {
  // Bounds the recursion through read_item. On success list ends up just past the end item, where
  // the enclosing list goes on; after an error it stays wherever reading stopped.
  if (nesting >= RegfmtMaxNesting) return ErrMess_BadFormat;
  ++nesting;
  int result = 0;
  for (;;) {
    const Dbg_RegFormatItem *item = list++;
    if (item->kind == RegFmt_End) break;
    result = read_item(item, list);
    if (result != 0) break;
  }
  --nesting;
  return result;
}

}  // namespace

// Cursor and list are handed back even on failure, so the caller can see how far reading came. A
// list that was read without error still fails if text is left over.
extern "C" int regfmt_from_text(DbgProcessorState *state, const char **cursor, uint32_t *words, size_t word_count,
                                const Dbg_RegFormatItem **list) {
  Reader r{state, words, word_count, *cursor};
  int result = r.read(*list);
  *cursor = r.p;
  if (result != 0) return result;
  return *r.p != '\0' ? ErrMess_Syntax : 0;
}
