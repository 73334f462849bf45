/* The decoded form of one instruction: its mnemonic, its operands as a list of
 * tokens and its notes.  Decoders build it with the helpers below; the text is
 * made from it by disasm_render.cpp. */
#ifndef QOR_DISASM_INSN_H
#define QOR_DISASM_INSN_H

#include "disasm.h"

#include <stddef.h>
#include <stdint.h>

enum DisasmTokenKind {
  DISASM_TOK_TEXT,          /* text: literal text */
  DISASM_TOK_CORE_REG,      /* value: core register number */
  DISASM_TOK_OSTRA_REG,     /* value: Ostra register number */
  DISASM_TOK_NUMBER,        /* value by the number rule */
  DISASM_TOK_HEX,           /* value as the prefix and hexadecimal */
  DISASM_TOK_FORMAT,        /* text: printf format of one long; value: its argument */
  DISASM_TOK_CORE_LIST,     /* value: core register mask, runs of three or more as first-last */
  DISASM_TOK_FIDDOCK_LIST,  /* value: Fiddock register mask, runs of two or more as first-last */
  DISASM_TOK_FIELD_TRIPLE,  /* value: Fiddock X, Y and Z field bytes */
  DISASM_TOK_PAD,           /* value: column to fill to with blanks, at least one */
  DISASM_TOK_SYMBOL,        /* a symbol callback request; the tokens up to SYMBOL_END are its fallback */
  DISASM_TOK_SYMBOL_END
};

typedef struct DisasmToken {
  uint8_t kind;
  uint8_t symbol_kind;  /* SYMBOL: DISASM_SYM_... */
  uint8_t symbol_size;  /* SYMBOL: access size */
  const char *text;
  uint32_t value;       /* SYMBOL: target address or base register */
  int32_t offset;       /* SYMBOL: signed offset or immediate */
} DisasmToken;

enum DisasmNoteKind {
  DISASM_NOTE_TEXT,   /* text */
  DISASM_NOTE_FORMAT, /* printf format of one long */
  DISASM_NOTE_FIELD   /* a reserved field: name, "=", prefix and hexadecimal value */
};

typedef struct DisasmNote {
  uint8_t kind;
  const char *text;
  uint32_t value;
} DisasmNote;

enum {
  DISASM_MAX_TOKENS = 48,
  DISASM_MAX_NOTES = 12,
  DISASM_NAME_SIZE = 32,
  DISASM_SUFFIX_SIZE = 16,
  DISASM_NOTE_TEXT_SIZE = 64, /* 63 characters and a terminator */
  DISASM_OPERAND_COLUMN = 9,
  DISASM_BRISA_OPERAND_COLUMN = 25
};

struct DisasmInsn {
  char name[DISASM_NAME_SIZE];     /* mnemonic before the condition */
  const char *condition;           /* condition letters, or "" */
  char suffix[DISASM_SUFFIX_SIZE]; /* letters after the condition */
  uint8_t operand_column;          /* 0: no blank fill after the mnemonic */
  uint8_t trim_trailing_comma;     /* remove one "," that ends the operands */
  size_t token_count;
  DisasmToken tokens[DISASM_MAX_TOKENS];
  size_t note_count;
  DisasmNote notes[DISASM_MAX_NOTES];
  DisasmSymbolProc symbol;         /* the caller's callback, or null */
  void *symbol_arg;
};

/* Starts an empty record with the caller's callback. */
void insn_init(DisasmInsn *insn, DisasmSymbolProc symbol, void *symbol_arg);
/* Forgets mnemonic and operands; notes stay. */
void insn_clear_text(DisasmInsn *insn);
void insn_clear_notes(DisasmInsn *insn);

/* Mnemonic: name, condition, suffix, then blanks to the operand column. */
void disasm_opcode(DisasmInsn *insn, const char *name, const char *condition, const char *suffix);
/* Mnemonic from a template "NAME$format": the name, the condition, then the
 * text after '$' formatted with the arguments. */
void disasm_opcode_template(DisasmInsn *insn, const char *templ, const char *condition, ...);
/* A mnemonic with no condition or suffix and a chosen operand column (0: no
 * blank fill). */
void disasm_opcode_column(DisasmInsn *insn, const char *name, unsigned column);
/* Appends letters to the name (before the condition). */
void insn_name_append(DisasmInsn *insn, const char *text);
/* Appends letters to the suffix (after the condition). */
void insn_suffix_append(DisasmInsn *insn, const char *text);

/* Operands. */
void insn_text(DisasmInsn *insn, const char *text);
void disasm_register(DisasmInsn *insn, unsigned reg);
/* Core registers of 4-bit fields (their low bit numbers), separated by ",". */
void disasm_registers(DisasmInsn *insn, uint32_t instr, const unsigned *lows, size_t count);
/* A Fiddock register by number 0-15 (A0 .. Z3). */
void insn_fiddock_reg(DisasmInsn *insn, unsigned reg);
void insn_ostra_reg(DisasmInsn *insn, unsigned reg);
void insn_number(DisasmInsn *insn, uint32_t value);
void insn_immediate(DisasmInsn *insn, uint32_t value);      /* "#" and the number */
void insn_signed_immediate(DisasmInsn *insn, int up, uint32_t magnitude); /* "#", "-" when down, number */
void insn_hex(DisasmInsn *insn, uint32_t value);
void insn_format(DisasmInsn *insn, const char *format, long value);
void insn_core_list(DisasmInsn *insn, uint32_t mask);
void insn_fiddock_list(DisasmInsn *insn, uint32_t mask);
void insn_field_triple(DisasmInsn *insn, uint32_t fields);
void insn_pad(DisasmInsn *insn, unsigned column);
/* A symbol request; the operands added until insn_symbol_end are printed when
 * there is no callback or it declines. */
void insn_symbol_begin(DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size);
void insn_symbol_end(DisasmInsn *insn);
/* Asks the callback about a symbol without keeping its text; 1 when it accepts. */
int insn_symbol_accepts(const DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size);

/* Notes. */
void insn_note(DisasmInsn *insn, const char *text);
void insn_note_format(DisasmInsn *insn, const char *format, long value);
/* A note "name = 0x<value>" when the field differs from the expected value. */
void insn_note_field(DisasmInsn *insn, const char *name, uint32_t value, uint32_t expected);

/* The undefined form: "DCI", the whole instruction in hexadecimal, note "Undefined". */
extern const char kDisasmUndefinedNote[];
void insn_undefined(DisasmInsn *insn, uint32_t instr);

/* The text of the record; returns the length written (without terminator). */
size_t disasm_render(const DisasmInsn *insn, char *out, size_t out_size);

#endif
