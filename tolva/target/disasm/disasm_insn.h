/* The decoded form of one instruction: its mnemonic, its operands as a list of
 * tokens and its notes.  Decoders build it with the helpers below; the text is
 * made from it by disasm_render.cpp. */
#ifndef QOR_DISASM_INSN_H
#define QOR_DISASM_INSN_H

#include "disasm.h"

#include <stddef.h>
#include <stdint.h>

enum DisasmTokenKind {
  Disasm_TokText,        /* text: literal text */
  Disasm_TokCoreReg,     /* value: core register number */
  Disasm_TokOstraReg,    /* value: Ostra register number */
  Disasm_TokNumber,      /* value by the number rule */
  Disasm_TokHex,         /* value as the prefix and hexadecimal */
  Disasm_TokFormat,      /* text: printf format of one long; value: its argument */
  Disasm_TokCoreList,    /* value: core register mask, runs of three or more as first-last */
  Disasm_TokFiddockList, /* value: Fiddock register mask, runs of two or more as first-last */
  Disasm_TokFieldTriple, /* value: Fiddock X, Y and Z field bytes */
  Disasm_TokPad,         /* value: column to fill to with blanks, at least one */
  Disasm_TokSymbol,      /* a symbol callback request; the tokens up to SYMBOL_END are its fallback */
  Disasm_TokSymbolEnd,
  Disasm_TokRun /* operand text already written: value its start in operand_text, offset its length */
};

typedef struct DisasmToken {
  uint8_t kind;
  uint8_t symbol_kind; /* SYMBOL: DISASM_SYM_... */
  uint8_t symbol_size; /* SYMBOL: access size */
  const char *text;
  uint32_t value; /* SYMBOL: target address or base register */
  int32_t offset; /* SYMBOL: signed offset or immediate */
} DisasmToken;

enum DisasmNoteKind {
  Disasm_NoteText,   /* text */
  Disasm_NoteFormat, /* printf format of one long */
  Disasm_NoteField   /* a reserved field: name, "=", prefix and hexadecimal value */
};

typedef struct DisasmNote {
  uint8_t kind;
  const char *text;
  uint32_t value;
} DisasmNote;

enum {
  Disasm_MaxTokens = 48,
  Disasm_MaxNotes = 12,
  Disasm_NameSize = 32,
  Disasm_SuffixSize = 16,
  Disasm_NoteTextSize = 64, /* 63 characters and a terminator */
  Disasm_OperandTextSize = 192,
  Disasm_OperandColumn = 9,
  Disasm_BrisaOperandColumn = 25
};

struct DisasmInsn {
  char name[Disasm_NameSize];     /* mnemonic before the condition */
  const char *condition;          /* condition letters, or "" */
  char suffix[Disasm_SuffixSize]; /* letters after the condition */
  uint8_t operand_column;         /* 0: no blank fill after the mnemonic */
  uint8_t trim_trailing_comma;    /* remove one "," that ends the operands */
  size_t token_count;
  size_t operands_added; /* operands asked for; at most Disasm_MaxTokens are kept */
  DisasmToken tokens[Disasm_MaxTokens];
  /* Operands whose text depends only on their value and the settings are
   * written here as they are added (the settings cannot change while one
   * instruction is disassembled); runs of them become one RUN token. */
  size_t operand_length;
  char operand_text[Disasm_OperandTextSize];
  size_t note_count;
  DisasmNote notes[Disasm_MaxNotes];
  DisasmSymbolProc symbol; /* the caller's callback, or null */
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
void insn_immediate(DisasmInsn *insn, uint32_t value);                    /* "#" and the number */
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

/* Writes an operand of a kind from TEXT to FIELD_TRIPLE into the record's
 * operand text, joining it to a RUN token that ends there; 0 when it does not
 * fit (the caller then keeps it as a token of its own). */
int disasm_write_operand(DisasmInsn *insn, int kind, const char *text, uint32_t value);

/* Keeps the operand text just written at operand_text + operand_length:
 * `written` characters of the `asked` ones.  Returns 0, keeping nothing, when
 * it was cut or no token is left for its run. */
int disasm_keep_operand(DisasmInsn *insn, size_t written, size_t asked);

/* The text of the record; returns the length written (without terminator). */
size_t disasm_render(const DisasmInsn *insn, char *out, size_t out_size);

#endif
