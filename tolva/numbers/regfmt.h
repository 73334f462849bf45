// Register descriptors and register formats: lists of format items that turn
// register words into structured text (flag letters, mode names, fields, IEEE
// values) and read such text back into the words.
#ifndef TOLVA_REGFMT_H
#define TOLVA_REGFMT_H

#include <stddef.h>
#include <stdint.h>

struct DbgProcessorState;

extern "C" {

// Kinds of format items.
enum RegFormatKind {
  RegFmt_End = 0,
  RegFmt_Literal = 1,           // text: the literal
  RegFmt_Word = 2,              // text: printf format of the whole word
  RegFmt_Field = 3,             // text: printf format of the field value
  RegFmt_Names = 4,             // text: table of 2^(high - low + 1) name pointers
  RegFmt_LettersHighFirst = 5,  // text: one letter per bit, the first for the high bit
  RegFmt_LettersLowFirst = 6,   // text: one letter per bit, the first for the low bit
  RegFmt_Conditional = 7,       // text: a label; two sub-lists follow
  RegFmt_ProcessorFloat = 8,    // text: printf format of a double; a register image
  RegFmt_IeeeDouble = 9,        // text: printf format of a double
  RegFmt_RawDouble = 10,        // two words as hexadecimal
  RegFmt_IeeeSingle = 11,       // text: printf format of a double
  RegFmt_FlagName = 12,         // text: the name in lower case
  RegFmt_Group = 13             // one sub-list follows
};

// One format item (12 bytes; 16 in the 64-bit configuration).  A list ends with an item of kind 0; a kind-7
// item is followed by two sub-lists and a kind-13 item by one, each ended by
// its own kind-0 item.
struct Dbg_RegFormatItem {
  const void *text;  // literal, printf format, name table, letters or label, by kind
  uint8_t kind;
  int8_t word;       // index of the register word the item reads
  int8_t low_bit;
  int8_t high_bit;
  int8_t rotate;     // left rotation of an extracted field, 0 for none
  uint8_t unused[3];
};

// A format procedure.  Direction not 0: the words are written as text into the
// text area of text_size bytes.  Direction 0: the text is read into the words.
// word_count is the number of words the value holds.
typedef int Dbg_RegFormatProc(DbgProcessorState *state, int direction, char *text, size_t text_size,
                              uint32_t *words, size_t word_count, const void *format_arg);

// One row of a register table (24 bytes; 40 in the 64-bit configuration).
struct RegisterDescriptor {
  const char *name;
  uint32_t access;             // access flags
  int32_t number;              // register number
  uint32_t size;               // in bytes: 4 for a word register, 16 for an extended one
  Dbg_RegFormatProc *format;   // format procedure
  const void *format_arg;      // for regfmt_default_format: the format list
};

// 12 and 24 bytes in the 32-bit configuration; 16 and 40 in the 64-bit one,
// where the text, name and procedure pointers are 8 bytes.
static_assert(sizeof(Dbg_RegFormatItem) == (sizeof(void *) == 4 ? 12 : 16), "format items are 12 bytes (16)");
static_assert(sizeof(RegisterDescriptor) == (sizeof(void *) == 4 ? 24 : 40), "register descriptors are 24 bytes (40)");

// The standard format procedure: runs the format list given as format_arg.
// Results as regfmt_to_text and regfmt_from_text.
int regfmt_default_format(DbgProcessorState *state, int direction, char *text, size_t text_size, uint32_t *words,
                          size_t word_count, const void *format_arg);

// Appends the text of every item of the list at *list to the text at *cursor,
// never past `end` (one past the last byte of the area).  The text is
// terminated after every item; *cursor is left at its end and *list behind the
// list's end item.  0, or 0x1007 (ErrMess_BufferFull) when the text was cut
// short to fit the area.
int regfmt_to_text(DbgProcessorState *state, char **cursor, char *end, const uint32_t *words, size_t word_count,
                   const Dbg_RegFormatItem **list);

// Reads the text at *cursor into the words by the list at *list.  0, 0x1044
// (ErrMess_Syntax) for text that does not fit the list, or 0x1005
// (ErrMess_OutOfStore).  The words may already hold the pieces read before a
// failing item.
int regfmt_from_text(DbgProcessorState *state, const char **cursor, uint32_t *words, size_t word_count,
                     const Dbg_RegFormatItem **list);

// A heap copy of a whole list, nested sub-lists included, owning copies of the
// texts of kinds 1, 4 (the table and its names), 5, 6, 8, 9, 10, 11 and 12.
// 0, or 0x1005 with nothing allocated.
int regfmt_clone_list(DbgProcessorState *state, Dbg_RegFormatItem **out, const Dbg_RegFormatItem *list);
// Frees a list made by regfmt_clone_list; a null list is ignored.
void regfmt_free_list(DbgProcessorState *state, Dbg_RegFormatItem *list);
// The number of items of a list, sub-lists and end items included.
int regfmt_list_length(const Dbg_RegFormatItem *list);

}  // extern "C"

#endif
