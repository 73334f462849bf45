/* tolva.dll's exports of registers: register tables and formats, modes, the
 * core, floating-point and coprocessor registers, and the code listing. */
#ifndef QOR_TOLVA_REGISTERS_H
#define QOR_TOLVA_REGISTERS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of register format items. */
typedef enum RegFormatKind {
  RegFmt_End = 0,
  RegFmt_Literal = 1,          /* text: the literal */
  RegFmt_Word = 2,             /* text: printf format of the whole word */
  RegFmt_Field = 3,            /* text: printf format of the field value */
  RegFmt_Names = 4,            /* text: table of 2^(high - low + 1) name pointers */
  RegFmt_LettersHighFirst = 5, /* text: one letter per bit, the first for the high bit */
  RegFmt_LettersLowFirst = 6,  /* text: one letter per bit, the first for the low bit */
  RegFmt_Conditional = 7,      /* text: a label; two sub-lists follow */
  RegFmt_ProcessorFloat = 8,   /* text: printf format of a double; a register image */
  RegFmt_IeeeDouble = 9,       /* text: printf format of a double */
  RegFmt_RawDouble = 10,       /* two words as hexadecimal */
  RegFmt_IeeeSingle = 11,      /* text: printf format of a double */
  RegFmt_FlagName = 12,        /* text: the name in lower case */
  RegFmt_Group = 13            /* one sub-list follows */
} RegFormatKind;

/* One format item.  A list ends with an item of kind 0; a kind-7 item is
 * followed by two sub-lists and a kind-13 item by one, each ended by its own
 * kind-0 item. */
typedef struct Dbg_RegFormatItem {
  const void *text; /* literal, printf format, name table, letters or label, by kind */
  uint8_t kind;
  int8_t word; /* index of the register word the item reads */
  int8_t low_bit;
  int8_t high_bit;
  int8_t rotate; /* left rotation of an extracted field, 0 for none */
  uint8_t unused[3];
} Dbg_RegFormatItem;

/* A format procedure.  Direction not 0: the words are written as text into the
 * text area of text_size bytes.  Direction 0: the text is read into the words.
 * word_count is the number of words the value holds. */
typedef int Dbg_RegFormatProc(DbgProcessorState *state, int direction, char *text, size_t text_size, uint32_t *words,
                              size_t word_count, const void *format_arg);

/* One row of a register table. */
typedef struct RegisterDescriptor {
  const char *name;
  uint32_t access;           /* access flags */
  int32_t number;            /* register number */
  uint32_t size;             /* in bytes: 4 for a word register, 16 for an extended one */
  Dbg_RegFormatProc *format; /* format procedure */
  const void *format_arg;    /* for the standard format procedure: the format list */
} RegisterDescriptor;

/* One processor mode as Dbg_Modes lists it. */
typedef struct Dbg_ModeDesc {
  const char *name;
  int32_t number;
} Dbg_ModeDesc;

static_assert(sizeof(Dbg_RegFormatItem) == QOR_TOLVA_LAYOUT(12, 16), "format items are 12 bytes (16)");
static_assert(offsetof(Dbg_RegFormatItem, kind) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_RegFormatItem.kind");
static_assert(offsetof(Dbg_RegFormatItem, word) == QOR_TOLVA_LAYOUT(5, 9), "Dbg_RegFormatItem.word");
static_assert(offsetof(Dbg_RegFormatItem, low_bit) == QOR_TOLVA_LAYOUT(6, 10), "Dbg_RegFormatItem.low_bit");
static_assert(offsetof(Dbg_RegFormatItem, high_bit) == QOR_TOLVA_LAYOUT(7, 11), "Dbg_RegFormatItem.high_bit");
static_assert(offsetof(Dbg_RegFormatItem, rotate) == QOR_TOLVA_LAYOUT(8, 12), "Dbg_RegFormatItem.rotate");
static_assert(offsetof(Dbg_RegFormatItem, unused) == QOR_TOLVA_LAYOUT(9, 13), "Dbg_RegFormatItem.unused");
static_assert(sizeof(RegisterDescriptor) == QOR_TOLVA_LAYOUT(24, 40), "register descriptors are 24 bytes (40)");
static_assert(offsetof(RegisterDescriptor, access) == QOR_TOLVA_LAYOUT(4, 8), "RegisterDescriptor.access");
static_assert(offsetof(RegisterDescriptor, number) == QOR_TOLVA_LAYOUT(8, 12), "RegisterDescriptor.number");
static_assert(offsetof(RegisterDescriptor, size) == QOR_TOLVA_LAYOUT(12, 16), "RegisterDescriptor.size");
static_assert(offsetof(RegisterDescriptor, format) == QOR_TOLVA_LAYOUT(16, 24), "RegisterDescriptor.format");
static_assert(offsetof(RegisterDescriptor, format_arg) == QOR_TOLVA_LAYOUT(20, 32), "RegisterDescriptor.format_arg");
static_assert(sizeof(Dbg_ModeDesc) == QOR_TOLVA_LAYOUT(8, 16), "a mode is 8 bytes (16)");
static_assert(offsetof(Dbg_ModeDesc, number) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_ModeDesc.number");

/* The client's names of software-interrupt numbers in a listing: a text, or
 * null for none. */
typedef const char *Dbg_InstructionNameProc(DbgProcessorState *state, uint32_t value);

/* ---- Core registers and modes ---- */
int Dbg_ReadRegisters(DbgProcessorState *state, uint32_t *block, int mode, int block_mode);
int Dbg_WriteRegister(DbgProcessorState *state, int number, const void *value, int mode);
int Dbg_RegistersOfMode(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view,
                        int mode, int current_mode);
int Dbg_Modes(DbgProcessorState *state, const Dbg_ModeDesc **table, int *count);
int Dbg_StringToMode(DbgProcessorState *state, const char *name);
int Dbg_CurrentMode(DbgProcessorState *state);
int Dbg_CurrentInstructionSize(DbgProcessorState *state);

/* ---- Floating-point registers ---- */
/* A floating-point register image: the form word, then up to three data
 * words, or one plain word for a control register. */
int Dbg_FPRegToDouble(DbgProcessorState *state, double *value, const void *image);
int Dbg_DoubleToFPReg(DbgProcessorState *state, void *image, double value);
int Dbg_ReadFPRegisters(DbgProcessorState *state, void *block);
int Dbg_WriteFPRegister(DbgProcessorState *state, int number, const void *image);
int Dbg_FPRegisters(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view);

/* ---- Coprocessors ---- */
int Dbg_DescribeCoPro_RDI(DbgProcessorState *state, int coprocessor, const void *description);
int Dbg_DescribeCoPro(DbgProcessorState *state, int coprocessor, const void *description);
int Dbg_ReadCPRegisters(DbgProcessorState *state, int coprocessor, uint32_t *values);
int Dbg_WriteCPRegister(DbgProcessorState *state, int coprocessor, int reg, const uint32_t *value);
int Dbg_CPRegisters(DbgProcessorState *state, int coprocessor, const RegisterDescriptor **table, int *count);
int Dbg_DescribeCoProRegFormat(DbgProcessorState *state, int coprocessor, int reg, const Dbg_RegFormatItem *format);

/* ---- Code listing ---- */
/* Appends to the buffer a mark ("*" where a breakpoint is set, else a blank)
 * and a blank, then the text of what lies at the address: data of a data
 * symbol of the table, or the instruction of the form (0 the form the table's
 * symbols give, 4 without a table; 1 Brisa, 2 Lisk, other Qor).  `code` holds
 * the four bytes at the address in target order.  The length out is the
 * item's size in bytes.  0, 0x1007 when the buffer could not hold the line,
 * or the disassembly slot's failure. */
int Dbg_InstructionAt(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code, Dbg_SymTable *table,
                      Dbg_InstructionNameProc *names, Dbg_Buf *buffer, uint32_t *length);

#ifdef __cplusplus
}
#endif

#endif
