// The line of one instruction: starting and restarting it, writing the held
// mnemonic, template mnemonics, symbol callbacks, notes and the undefined
// form.
#include "disasm_insn.h"
#include "disasm_tables.h"
#include "disasm_text.h"

#include <stdarg.h>

using disasm_text::LineText;

const char kDisasmUndefinedNote[] = "Undefined";

void insn_init(DisasmInsn *insn, char *out, size_t out_size, DisasmSymbolProc symbol, void *symbol_arg) {
  insn->line.start = out;
  insn->line.last = out + out_size - 1;
  insn_clear_text(insn);
  insn->note_count = 0;
  insn->symbol = symbol;
  insn->symbol_arg = symbol_arg;
}

void insn_clear_text(DisasmInsn *insn) {
  insn->line.pos = insn->line.start;
  insn->name_count = 0;
  insn->suffix_count = 0;
  insn->condition = "";
  insn->mnemonic_pending = 0;
  insn->operand_column = 0;
  insn->trim_trailing_comma = 0;
}

void insn_write_mnemonic(DisasmInsn *insn) {
  insn->mnemonic_pending = 0;
  LineText &t = insn->line;
  // The characters are written from locals: a character store could change
  // any field of the record as far as the compiler knows.
  char *pos = t.pos;
  char *const last = t.last;
  const unsigned names = insn->name_count;
  const unsigned suffixes = insn->suffix_count;
  for (unsigned i = 0; i < names; ++i)
    for (const char *text = insn->name[i]; *text != '\0' && pos < last;) *pos++ = *text++;
  for (const char *text = insn->condition; *text != '\0' && pos < last;) *pos++ = *text++;
  for (unsigned i = 0; i < suffixes; ++i)
    for (const char *text = insn->suffix[i]; *text != '\0' && pos < last;) *pos++ = *text++;
  t.pos = pos;
  if (insn->operand_column != 0) disasm_text::pad_to(t, insn->operand_column);
}

namespace {

// The suffix of a template: "%c" and "%d" of int arguments are written
// here; "%%", and "%" before any other character, stand for themselves.
void template_suffix(char *out, size_t size, const char *format, va_list args) {
  size_t n = 0;
  for (const char *p = format; *p != '\0'; ++p) {
    char digits[12];
    size_t d = sizeof digits;
    if (*p == '%' && p[1] == 'c') {
      digits[--d] = static_cast<char>(va_arg(args, int));
      ++p;
    } else if (*p == '%' && p[1] == 'd') {
      int value = va_arg(args, int);
      unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do {
        digits[--d] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (value < 0) digits[--d] = '-';
      ++p;
    } else {
      digits[--d] = *p;
      if (*p == '%' && p[1] == '%') ++p;
    }
    while (d < sizeof digits) {
      if (n + 1 < size) out[n++] = digits[d];
      ++d;
    }
  }
  out[n] = '\0';
}

}  // namespace

void disasm_opcode_template(DisasmInsn *insn, const char *templ, const char *condition, ...) {
  size_t name_length = 0;
  while (templ[name_length] != '\0' && templ[name_length] != '$') ++name_length;
  const char *dollar = templ[name_length] == '$' ? templ + name_length : nullptr;
  insn->template_suffix[0] = '\0';
  if (dollar != nullptr) {
    va_list args;
    va_start(args, condition);
    template_suffix(insn->template_suffix, sizeof insn->template_suffix, dollar + 1, args);
    va_end(args);
  }
  // The name (the template up to "$") is written at once, since nothing is
  // appended to a template's name; the condition and the formatted suffix
  // follow it when the mnemonic is written.
  disasm_opcode(insn, "", condition, insn->template_suffix);
  insn->name_count = 0;
  disasm_text::put_bytes(insn->line, templ, name_length);
}

int insn_symbol(DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size) {
  if (insn->symbol == nullptr) return 0;
  LineText &t = insn_operand_line(insn);
  size_t room = static_cast<size_t>(t.last - t.pos) + 1;
  char *end = insn->symbol(kind, offset, address, size, insn->symbol_arg, t.pos, room);
  if (end == nullptr || end <= t.pos) return 0;
  if (end > t.last) end = t.last;  // a callback that ignored its room: keep the terminator's byte
  t.pos = end;
  return 1;
}

int insn_symbol_accepts(const DisasmInsn *insn, int kind, int32_t offset, uint32_t address, int size) {
  if (insn->symbol == nullptr) return 0;
  // The probe writes into a scratch line: only the answer matters here.
  char scratch[128];
  scratch[0] = '\0';
  char *end = insn->symbol(kind, offset, address, size, insn->symbol_arg, scratch, sizeof scratch);
  return end != nullptr && end > scratch && end < scratch + sizeof scratch;
}

namespace {

void add_note(DisasmInsn *insn, int kind, const char *text, uint32_t value) {
  if (insn->note_count >= Disasm_MaxNotes) return;
  DisasmNote *note = &insn->notes[insn->note_count++];
  note->kind = static_cast<uint8_t>(kind);
  note->text = text;
  note->value = value;
}

// Appends src to a note text, cut at the note buffer's size.
void note_append(char *notes, size_t &length, const char *src) {
  while (*src != '\0' && length + 1 < Disasm_NoteTextSize) notes[length++] = *src++;
  notes[length] = '\0';
}

// The notes separated by ", ", cut at the note buffer's size (a note of its
// own is never longer than the buffer, so it needs no cut of its own).
void collect_notes(const DisasmInsn *insn, char *notes) {
  size_t length = 0;
  notes[0] = '\0';
  for (size_t i = 0; i < insn->note_count; ++i) {
    const DisasmNote &note = insn->notes[i];
    if (length > 0) note_append(notes, length, ", ");
    note_append(notes, length, note.text);
    if (note.kind == Disasm_NoteField) {
      // "name = <prefix><hex>".
      note_append(notes, length, " = ");
      note_append(notes, length, disasm_hex_prefix());
      char digits[12];
      size_t d = sizeof digits;
      digits[--d] = '\0';
      uint32_t v = note.value;
      do {
        digits[--d] = "0123456789abcdef"[v & 15];
        v >>= 4;
      } while (v != 0);
      note_append(notes, length, digits + d);
    }
  }
}

}  // namespace

void insn_note(DisasmInsn *insn, const char *text) { add_note(insn, Disasm_NoteText, text, 0); }

void insn_note_field_value(DisasmInsn *insn, const char *name, uint32_t value) {
  add_note(insn, Disasm_NoteField, name, value);
}

void insn_undefined(DisasmInsn *insn, uint32_t instr) {
  insn_clear_text(insn);
  disasm_opcode(insn, "DCI", "", "");
  insn_hex(insn, instr);
  insn_note(insn, kDisasmUndefinedNote);
}

namespace {

// " ; ? " and the notes, kept apart from the common path of insn_finish.
__attribute__((noinline)) void append_notes(DisasmInsn *insn) {
  char notes[Disasm_NoteTextSize];
  collect_notes(insn, notes);
  if (notes[0] != '\0') {
    disasm_text::put_text(insn->line, " ; ? ");
    disasm_text::put_text(insn->line, notes);
  }
}

}  // namespace

void insn_finish(DisasmInsn *insn) {
  LineText &t = insn->line;
  if (insn->mnemonic_pending) insn_write_mnemonic(insn);
  if (insn->trim_trailing_comma && t.pos > t.start && t.pos[-1] == ',') --t.pos;
  if (insn->note_count > 0) append_notes(insn);
  *t.pos = '\0';
}
