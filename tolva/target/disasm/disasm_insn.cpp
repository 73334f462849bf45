// Building the decoded form of an instruction: mnemonic parts, operand tokens
// and notes, each bounded by the record's fixed arrays.
#include "disasm_insn.h"
#include "disasm_tables.h"
#include "disasm_text.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

void copy_bounded(char *dest, size_t size, const char *text) {
  size_t length = 0;
  while (length + 1 < size && dest[length] != '\0') ++length;
  while (*text != '\0' && length + 1 < size) dest[length++] = *text++;
  dest[length] = '\0';
}

// Copies text into an empty field, cut at its size.
void copy_into(char *dest, size_t size, const char *text) {
  size_t length = 0;
  while (text[length] != '\0' && length + 1 < size) {
    dest[length] = text[length];
    ++length;
  }
  dest[length] = '\0';
}

DisasmToken *add_token(DisasmInsn *insn, int kind) {
  // The decoders add a bounded number of operands; a record that is full
  // keeps what it has rather than write past its array.
  if (insn->operands_added >= Disasm_MaxTokens || insn->token_count >= Disasm_MaxTokens) return nullptr;
  ++insn->operands_added;
  DisasmToken *token = &insn->tokens[insn->token_count++];
  token->kind = static_cast<uint8_t>(kind);
  token->symbol_kind = 0;
  token->symbol_size = 0;
  token->text = nullptr;
  token->value = 0;
  token->offset = 0;
  return token;
}

void add_token_value(DisasmInsn *insn, int kind, const char *text, uint32_t value) {
  DisasmToken *token = add_token(insn, kind);
  if (token == nullptr) return;
  token->text = text;
  token->value = value;
}

void add_value_token(DisasmInsn *insn, int kind, const char *text, uint32_t value) {
  if (insn->operands_added < Disasm_MaxTokens && disasm_write_operand(insn, kind, text, value)) return;
  add_token_value(insn, kind, text, value);
}

void add_note(DisasmInsn *insn, int kind, const char *text, uint32_t value) {
  if (insn->note_count >= Disasm_MaxNotes) return;
  DisasmNote *note = &insn->notes[insn->note_count++];
  note->kind = static_cast<uint8_t>(kind);
  note->text = text;
  note->value = value;
}

using disasm_text::LineText;

// Text of at most this many characters takes the short path of insn_text.
constexpr size_t kShortPiece = 16;

// The RUN token that ends the record and ends where the operand text does,
// or null.
DisasmToken *open_run(DisasmInsn *insn) {
  if (insn->token_count == 0) return nullptr;
  DisasmToken *last = &insn->tokens[insn->token_count - 1];
  if (last->kind != Disasm_TokRun || last->value + static_cast<uint32_t>(last->offset) != insn->operand_length)
    return nullptr;
  return last;
}

// A line over the free part of the operand text.
LineText operand_line(DisasmInsn *insn) {
  char *start = insn->operand_text + insn->operand_length;
  return LineText{start, start, insn->operand_text + sizeof insn->operand_text - 1, 0};
}

bool kept(DisasmInsn *insn, const LineText &t) {
  return disasm_keep_operand(insn, static_cast<size_t>(t.pos - t.start), t.column) != 0;
}

}  // namespace

int disasm_keep_operand(DisasmInsn *insn, size_t written, size_t asked) {
  if (written != asked) return 0;  // cut: the operand stays a token of its own
  size_t start = insn->operand_length;
  if (written > 0) {
    DisasmToken *last = insn->token_count > 0 ? &insn->tokens[insn->token_count - 1] : nullptr;
    if (last != nullptr && last->kind == Disasm_TokRun &&
        last->value + static_cast<uint32_t>(last->offset) == start) {
      last->offset += static_cast<int32_t>(written);
    } else {
      if (insn->token_count >= Disasm_MaxTokens) return 0;
      DisasmToken *run = &insn->tokens[insn->token_count++];
      run->kind = Disasm_TokRun;
      run->symbol_kind = 0;
      run->symbol_size = 0;
      run->text = nullptr;
      run->value = static_cast<uint32_t>(start);
      run->offset = static_cast<int32_t>(written);
    }
    insn->operand_length = start + written;
  }
  ++insn->operands_added;
  return 1;
}

const char kDisasmUndefinedNote[] = "Undefined";

void insn_init(DisasmInsn *insn, DisasmSymbolProc symbol, void *symbol_arg) {
  insn_clear_text(insn);
  insn_clear_notes(insn);
  insn->symbol = symbol;
  insn->symbol_arg = symbol_arg;
}

void insn_clear_text(DisasmInsn *insn) {
  insn->name[0] = '\0';
  insn->condition = "";
  insn->suffix[0] = '\0';
  insn->operand_column = 0;
  insn->trim_trailing_comma = 0;
  insn->token_count = 0;
  insn->operands_added = 0;
  insn->operand_length = 0;
}

void insn_clear_notes(DisasmInsn *insn) { insn->note_count = 0; }

void disasm_opcode(DisasmInsn *insn, const char *name, const char *condition, const char *suffix) {
  copy_into(insn->name, sizeof insn->name, name);
  insn->condition = condition != nullptr ? condition : "";
  copy_into(insn->suffix, sizeof insn->suffix, suffix != nullptr ? suffix : "");
  insn->operand_column = Disasm_OperandColumn;
}

namespace {

// The suffix of a template: "%c" and "%d" of int arguments and "%%" are
// written here; a template with any other conversion takes the runtime's
// formatted print.
bool template_suffix(char *out, size_t size, const char *format, va_list args) {
  size_t n = 0;
  for (const char *p = format; *p != '\0'; ++p) {
    char digits[12];
    size_t d = sizeof digits;
    if (*p != '%') {
      digits[--d] = *p;
    } else if (p[1] == '%') {
      digits[--d] = '%';
      ++p;
    } else if (p[1] == 'c') {
      digits[--d] = static_cast<char>(va_arg(args, int));
      ++p;
    } else if (p[1] == 'd') {
      int value = va_arg(args, int);
      unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do {
        digits[--d] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (value < 0) digits[--d] = '-';
      ++p;
    } else {
      return false;
    }
    while (d < sizeof digits) {
      if (n + 1 < size) out[n++] = digits[d];
      ++d;
    }
  }
  out[n] = '\0';
  return true;
}

}  // namespace

void disasm_opcode_template(DisasmInsn *insn, const char *templ, const char *condition, ...) {
  size_t name_length = 0;
  while (templ[name_length] != '\0' && templ[name_length] != '$') ++name_length;
  const char *dollar = templ[name_length] == '$' ? templ + name_length : nullptr;
  if (name_length >= sizeof insn->name) name_length = sizeof insn->name - 1;
  for (size_t i = 0; i < name_length; ++i) insn->name[i] = templ[i];
  insn->name[name_length] = '\0';
  insn->condition = condition != nullptr ? condition : "";
  insn->suffix[0] = '\0';
  if (dollar != nullptr) {
    va_list args;
    va_start(args, condition);
    bool written = template_suffix(insn->suffix, sizeof insn->suffix, dollar + 1, args);
    va_end(args);
    if (!written) {
      va_start(args, condition);
      vsnprintf(insn->suffix, sizeof insn->suffix, dollar + 1, args);
      va_end(args);
    }
  }
  insn->operand_column = Disasm_OperandColumn;
}

void disasm_opcode_column(DisasmInsn *insn, const char *name, unsigned column) {
  disasm_opcode(insn, name, "", "");
  insn->operand_column = static_cast<uint8_t>(column);
}

void insn_name_append(DisasmInsn *insn, const char *text) { copy_bounded(insn->name, sizeof insn->name, text); }

void insn_suffix_append(DisasmInsn *insn, const char *text) {
  copy_bounded(insn->suffix, sizeof insn->suffix, text);
}

// The common operands are written straight into the operand text; one that
// does not fit there becomes a token of its own.
void insn_text(DisasmInsn *insn, const char *text) {
  if (insn->operands_added >= Disasm_MaxTokens) return;
  // Most operand text is a few characters joined to the run that ends the
  // record: append it there while the run has room for a short piece.
  DisasmToken *run = open_run(insn);
  if (run != nullptr && insn->operand_length + kShortPiece < sizeof insn->operand_text) {
    char *dest = insn->operand_text + insn->operand_length;
    size_t n = 0;
    while (n < kShortPiece && text[n] != '\0') {
      dest[n] = text[n];
      ++n;
    }
    if (text[n] == '\0') {
      insn->operand_length += n;
      run->offset += static_cast<int32_t>(n);
      ++insn->operands_added;
      return;
    }
  }
  // The copy of put_text into the operand line, without its column count:
  // text that does not fit whole is kept as a token instead.
  char *dest = insn->operand_text + insn->operand_length;
  size_t room = sizeof insn->operand_text - 1 - insn->operand_length;
  size_t n = 0;
  while (n < room && text[n] != '\0') {
    dest[n] = text[n];
    ++n;
  }
  if (text[n] != '\0' || !disasm_keep_operand(insn, n, n)) add_token_value(insn, Disasm_TokText, text, 0);
}

void disasm_register(DisasmInsn *insn, unsigned reg) {
  if (insn->operands_added >= Disasm_MaxTokens) return;
  if (disasm_core_names() == nullptr) {
    insn_text(insn, kCoreRegisterNames[reg & 15]);
    return;
  }
  LineText t = operand_line(insn);
  disasm_text::put_core_reg(t, reg & 15);
  if (!kept(insn, t)) add_token_value(insn, Disasm_TokCoreReg, nullptr, reg & 15);
}

void disasm_registers(DisasmInsn *insn, uint32_t instr, const unsigned *lows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) insn_text(insn, ",");
    disasm_register(insn, (instr >> lows[i]) & 15);
  }
}

void insn_fiddock_reg(DisasmInsn *insn, unsigned reg) { insn_text(insn, kFiddockRegisterNames[reg & 15]); }

void insn_ostra_reg(DisasmInsn *insn, unsigned reg) { add_value_token(insn, Disasm_TokOstraReg, nullptr, reg & 7); }

void insn_number(DisasmInsn *insn, uint32_t value) {
  if (insn->operands_added >= Disasm_MaxTokens) return;
  LineText t = operand_line(insn);
  disasm_text::put_number(t, value);
  if (!kept(insn, t)) add_token_value(insn, Disasm_TokNumber, nullptr, value);
}

void insn_immediate(DisasmInsn *insn, uint32_t value) {
  insn_text(insn, "#");
  insn_number(insn, value);
}

void insn_signed_immediate(DisasmInsn *insn, int up, uint32_t magnitude) {
  insn_text(insn, up ? "#" : "#-");
  insn_number(insn, magnitude);
}

void insn_hex(DisasmInsn *insn, uint32_t value) {
  if (insn->operands_added >= Disasm_MaxTokens) return;
  LineText t = operand_line(insn);
  disasm_text::put_hex(t, value);
  if (!kept(insn, t)) add_token_value(insn, Disasm_TokHex, nullptr, value);
}

void insn_format(DisasmInsn *insn, const char *format, long value) {
  add_value_token(insn, Disasm_TokFormat, format, static_cast<uint32_t>(value));
}

void insn_core_list(DisasmInsn *insn, uint32_t mask) {
  add_value_token(insn, Disasm_TokCoreList, nullptr, mask & 0xFFFF);
}

void insn_fiddock_list(DisasmInsn *insn, uint32_t mask) {
  add_value_token(insn, Disasm_TokFiddockList, nullptr, mask & 0xFFFF);
}

void insn_field_triple(DisasmInsn *insn, uint32_t fields) {
  add_value_token(insn, Disasm_TokFieldTriple, nullptr, fields & 0xFFFFFF);
}

void insn_pad(DisasmInsn *insn, unsigned column) { add_value_token(insn, Disasm_TokPad, nullptr, column); }

void insn_symbol_begin(DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size) {
  DisasmToken *token = add_token(insn, Disasm_TokSymbol);
  if (token == nullptr) return;
  token->symbol_kind = static_cast<uint8_t>(kind);
  token->symbol_size = static_cast<uint8_t>(size);
  token->value = address;
  token->offset = offset;
}

void insn_symbol_end(DisasmInsn *insn) { add_token(insn, Disasm_TokSymbolEnd); }

int insn_symbol_accepts(const DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size) {
  if (insn->symbol == nullptr) return 0;
  // The probe writes into a scratch line: only the answer matters here.
  char scratch[128];
  scratch[0] = '\0';
  char *end = insn->symbol(kind, offset, address, size, insn->symbol_arg, scratch, sizeof scratch);
  return end != nullptr && end > scratch && end < scratch + sizeof scratch;
}

void insn_note(DisasmInsn *insn, const char *text) { add_note(insn, Disasm_NoteText, text, 0); }

void insn_note_format(DisasmInsn *insn, const char *format, long value) {
  add_note(insn, Disasm_NoteFormat, format, static_cast<uint32_t>(value));
}

void insn_note_field(DisasmInsn *insn, const char *name, uint32_t value, uint32_t expected) {
  if (value != expected) add_note(insn, Disasm_NoteField, name, value);
}

void insn_undefined(DisasmInsn *insn, uint32_t instr) {
  insn_clear_text(insn);
  disasm_opcode(insn, "DCI", "", "");
  insn_hex(insn, instr);
  insn_note(insn, kDisasmUndefinedNote);
}
