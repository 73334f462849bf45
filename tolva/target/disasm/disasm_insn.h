/* The line of one instruction as a decoder writes it: the mnemonic (held
 * until the first operand, so that letters can still be added to it), the
 * operands written straight into the caller's buffer, and the notes, which
 * are appended when the line is finished. */
#ifndef QOR_DISASM_INSN_H
#define QOR_DISASM_INSN_H

#include "disasm.h"
#include "disasm_text.h"

#include <stddef.h>
#include <stdint.h>

enum DisasmNoteKind {
  Disasm_NoteText, /* text */
  Disasm_NoteField /* a reserved field: name, "=", prefix and hexadecimal value */
};

typedef struct DisasmNote {
  uint8_t kind;
  const char *text;
  uint32_t value;
} DisasmNote;

enum {
  Disasm_MaxNotes = 12,
  Disasm_MnemonicPieces = 3,
  Disasm_TemplateSize = 16,
  Disasm_NoteTextSize = 64, /* 63 characters and a terminator */
  Disasm_OperandColumn = 9,
  Disasm_BrisaOperandColumn = 25
};

struct DisasmInsn {
  disasm_text::LineText line; /* the caller's buffer */
  /* The mnemonic until it is written: name pieces, condition, suffix pieces. */
  const char *name[Disasm_MnemonicPieces];
  const char *suffix[Disasm_MnemonicPieces];
  const char *condition; /* never null */
  uint8_t name_count;
  uint8_t suffix_count;
  uint8_t mnemonic_pending;    /* set by disasm_opcode, cleared when written */
  uint8_t operand_column;      /* 0: no blank fill after the mnemonic */
  uint8_t trim_trailing_comma; /* remove one "," that ends the operands */
  char template_suffix[Disasm_TemplateSize];
  size_t note_count;
  DisasmNote notes[Disasm_MaxNotes];
  DisasmSymbolProc symbol; /* the caller's callback, or null */
  void *symbol_arg;
};

/* Starts an empty line in out[0 .. out_size - 1] (out_size at least 1) with
 * the caller's callback. */
void insn_init(DisasmInsn *insn, char *out, size_t out_size, DisasmSymbolProc symbol, void *symbol_arg);
/* Forgets mnemonic and operands (the line starts again); notes stay. */
void insn_clear_text(DisasmInsn *insn);
inline void insn_clear_notes(DisasmInsn *insn) { insn->note_count = 0; }
/* Writes the mnemonic if it is still held, removes a trailing "," when asked,
 * appends the notes as " ; ? " and the notes separated by ", ", and
 * terminates the line. */
void insn_finish(DisasmInsn *insn);

/* Mnemonic: name, condition, suffix, then blanks to the operand column. */
inline void disasm_opcode(DisasmInsn *insn, const char *name, const char *condition, const char *suffix) {
  insn->name[0] = name != nullptr ? name : "";
  insn->name_count = 1;
  insn->condition = condition != nullptr ? condition : "";
  insn->suffix[0] = suffix != nullptr ? suffix : "";
  insn->suffix_count = 1;
  insn->operand_column = Disasm_OperandColumn;
  insn->mnemonic_pending = 1;
}
/* Mnemonic from a template "NAME$format": the name, the condition, then the
 * text after '$' formatted with the arguments ("%c", "%d" and "%%"). */
void disasm_opcode_template(DisasmInsn *insn, const char *templ, const char *condition, ...);
/* A mnemonic with no condition or suffix and a chosen operand column (0: no
 * blank fill). */
inline void disasm_opcode_column(DisasmInsn *insn, const char *name, unsigned column) {
  disasm_opcode(insn, name, "", "");
  insn->operand_column = static_cast<uint8_t>(column);
}
/* Appends letters to the name (before the condition) or to the suffix (after
 * it); only before the first operand. */
inline void insn_name_append(DisasmInsn *insn, const char *text) {
  if (text != nullptr && insn->name_count < Disasm_MnemonicPieces) insn->name[insn->name_count++] = text;
}
inline void insn_suffix_append(DisasmInsn *insn, const char *text) {
  if (text != nullptr && insn->suffix_count < Disasm_MnemonicPieces) insn->suffix[insn->suffix_count++] = text;
}

/* Writes the held mnemonic and its blank fill. */
void insn_write_mnemonic(DisasmInsn *insn);
/* The line where the next operand goes, the mnemonic written first. */
inline disasm_text::LineText &insn_operand_line(DisasmInsn *insn) {
  if (insn->mnemonic_pending) insn_write_mnemonic(insn);
  return insn->line;
}

/* Operands. */
inline void insn_text(DisasmInsn *insn, const char *text) { disasm_text::put_text(insn_operand_line(insn), text); }
inline void insn_char(DisasmInsn *insn, char c) { disasm_text::put_char(insn_operand_line(insn), c); }
inline void disasm_register(DisasmInsn *insn, unsigned reg) {
  disasm_text::put_core_reg(insn_operand_line(insn), reg & 15);
}
/* Core registers of 4-bit fields (their low bit numbers), separated by ",". */
inline void disasm_registers(DisasmInsn *insn, uint32_t instr, const unsigned *lows, size_t count) {
  disasm_text::LineText &t = insn_operand_line(insn);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) disasm_text::put_char(t, ',');
    disasm_text::put_core_reg(t, (instr >> lows[i]) & 15);
  }
}
/* A Fiddock register by number 0-15 (A0 .. Z3). */
inline void insn_fiddock_reg(DisasmInsn *insn, unsigned reg) { insn_text(insn, kFiddockRegisterNames[reg & 15]); }
inline void insn_ostra_reg(DisasmInsn *insn, unsigned reg) {
  disasm_text::put_ostra_reg(insn_operand_line(insn), reg & 7);
}
/* By the number rule. */
inline void insn_number(DisasmInsn *insn, uint32_t value) {
  disasm_text::put_number(insn_operand_line(insn), value);
}
/* "#" and the number. */
inline void insn_immediate(DisasmInsn *insn, uint32_t value) {
  disasm_text::LineText &t = insn_operand_line(insn);
  disasm_text::put_char(t, '#');
  disasm_text::put_number(t, value);
}
/* "#", "-" when down, and the number. */
inline void insn_signed_immediate(DisasmInsn *insn, int up, uint32_t magnitude) {
  disasm_text::LineText &t = insn_operand_line(insn);
  disasm_text::put_char(t, '#');
  if (!up) disasm_text::put_char(t, '-');
  disasm_text::put_number(t, magnitude);
}
/* The prefix and hexadecimal. */
inline void insn_hex(DisasmInsn *insn, uint32_t value) { disasm_text::put_hex(insn_operand_line(insn), value); }
/* Hexadecimal digits without prefix, at least `min_digits`. */
inline void insn_hex_digits(DisasmInsn *insn, uint32_t value, unsigned min_digits) {
  disasm_text::put_hex_digits(insn_operand_line(insn), value, min_digits);
}
/* Decimal, and "#" with a decimal (shift amounts and the like). */
inline void insn_decimal(DisasmInsn *insn, long value) { disasm_text::put_decimal(insn_operand_line(insn), value); }
inline void insn_decimal_immediate(DisasmInsn *insn, long value) {
  disasm_text::LineText &t = insn_operand_line(insn);
  disasm_text::put_char(t, '#');
  disasm_text::put_decimal(t, value);
}
/* Register lists: core registers with runs of three or more as first-last,
 * Fiddock registers with runs of two or more. */
inline void insn_core_list(DisasmInsn *insn, uint32_t mask) {
  disasm_text::put_core_list(insn_operand_line(insn), mask & 0xFFFF);
}
inline void insn_fiddock_list(DisasmInsn *insn, uint32_t mask) {
  disasm_text::put_register_list(insn_operand_line(insn), mask & 0xFFFF, 2, kFiddockRegisterNames);
}
/* The Fiddock X, Y and Z field bytes. */
inline void insn_field_triple(DisasmInsn *insn, uint32_t fields) {
  disasm_text::put_field_triple(insn_operand_line(insn), fields & 0xFFFFFF);
}
/* Blanks to the column from the start of the line, at least one. */
inline void insn_pad(DisasmInsn *insn, unsigned column) { disasm_text::pad_to(insn_operand_line(insn), column); }

/* Offers an operand to the symbol callback where it goes; 1 when the callback
 * wrote it, 0 when there is none or it declined (the caller then writes its
 * own form). */
int insn_symbol(DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size);
/* Asks the callback about a symbol without keeping its text; 1 when it accepts. */
int insn_symbol_accepts(const DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size);

/* Notes. */
void insn_note(DisasmInsn *insn, const char *text);
/* A note "name = 0x<value>" when the field differs from the expected value. */
void insn_note_field_value(DisasmInsn *insn, const char *name, uint32_t value);
inline void insn_note_field(DisasmInsn *insn, const char *name, uint32_t value, uint32_t expected) {
  if (value != expected) insn_note_field_value(insn, name, value);
}

/* The undefined form: "DCI", the whole instruction in hexadecimal, note "Undefined". */
extern const char kDisasmUndefinedNote[];
void insn_undefined(DisasmInsn *insn, uint32_t instr);

#endif
