// The pieces of the register-format interpreter: fields of register words,
// sub-list walking, the scan form of printf formats, the IEEE text readers and
// what the interpreter asks of the processor state.
#ifndef TOLVA_REGFMT_INTERNAL_H
#define TOLVA_REGFMT_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "dbg_int64.h"
#include "regfmt.h"

// The field of an item: word [word] kept up to the high bit (when it is 30 or
// less), shifted right by the low bit, rotated left by `rotate`.
uint32_t regfmt_field_value(uint32_t word, const Dbg_RegFormatItem *item);
// The reverse: the field's bits of the word replaced by the value.
uint32_t regfmt_set_field(uint32_t word, const Dbg_RegFormatItem *item, uint32_t value);
// The bit that letter `index` of a kind-5 or kind-6 item stands for, or -1
// when that is outside the word.
int regfmt_letter_bit(const Dbg_RegFormatItem *item, size_t index);
// The letters of a kind-5 or kind-6 item for the word: a lower-case letter in
// upper case when its bit is set, other characters as they are.  At most
// `room` characters are written (not terminated); answers how many.
size_t regfmt_bit_letters(char *out, size_t room, uint32_t word, const Dbg_RegFormatItem *item);
// Reads flag letters at *cursor: while a character is one of the item's
// letters in either case, upper case sets its bit and lower case clears it.
// Answers the new word; *cursor is left at the first other character.
uint32_t regfmt_letters_from_text(const char **cursor, uint32_t word, const Dbg_RegFormatItem *item);
// Reads a kind-12 flag name at *cursor: the case of the first character sets
// (not lower case) or clears (lower case) the whole field; the name's letters
// are looked for in order, other characters skipped.  A letter of the other
// case leaves the word and the cursor as they were.  False when nothing was
// stored.
bool regfmt_case_name_from_text(const char **cursor, uint32_t *word, const Dbg_RegFormatItem *item);
// The number of names a kind-4 item's table holds, 0 when the field is wider
// than any table the toolbox keeps.
size_t regfmt_name_count(const Dbg_RegFormatItem *item);
// Whether the item's words [word] to [word + count - 1] are inside the value.
bool regfmt_words_present(const Dbg_RegFormatItem *item, size_t count, size_t word_count);

// The item behind a sub-list's end item (nested sub-lists skipped, however
// deep: the walk keeps a count of the lists it is in, not a recursion).
const Dbg_RegFormatItem *regfmt_skip_list(const Dbg_RegFormatItem *list);

// The deepest the lists of a format may nest (the whole list is the first
// level, each group or branch of a conditional one more).  Writing and
// reading go into sub-lists by recursion, and a list handed in by a client
// could nest without end; a deeper format is refused with 0x1069
// (ErrMess_BadFormat).  The register tables nest three levels at most.
enum { RegfmtMaxNesting = 32 };

// The scan form of a printf format: every '.' right after a '%' dropped and
// "%n" appended.  A malloc'd text, or NULL when it cannot be had.
char *regfmt_scan_format(const char *format);
// Scans one integer by a scan form (d, i, u, o, x or X with an optional width
// and length letters; blanks, literals and "%%" match as scanf matches them).
// True when a value was converted and the whole form matched; *consumed is
// then the number of input characters used.
bool regfmt_scan_integer(const char *scan_form, const char *input, uint32_t *value, size_t *consumed);

// The IEEE special-value form "%<sign><word>[:<hex digits>]" of a double
// (fraction_bits 52) or a single (23): 0 with the sign and the fraction set
// (the exponent is all ones), or 0x1044.
int regfmt_read_special(const char *text, int fraction_bits, uint32_t *sign, uint64_t *fraction);
// Whether the text is the special form (a '%' after white space).
bool regfmt_is_special(const char *text);

// What the interpreter asks of the processor state.
bool regfmt_target_big_endian(const DbgProcessorState *state);
// The processor's converter of a register image (four words) to a double;
// false when the processor has none, else *answer is its answer.
bool regfmt_image_to_double(DbgProcessorState *state, const uint32_t *image, Dbg_Int64 *value, int *answer);
// The processor's converter of a double to a register image (four words).
bool regfmt_double_to_image(DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *image, int *answer);

// Register image size in words (a form word and three data words).
constexpr size_t kRegfmtImageWords = 4;

#endif
