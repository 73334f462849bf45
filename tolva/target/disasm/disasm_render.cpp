// The text of a decoded instruction: mnemonic field and operand column,
// registers, the number rules, register lists, symbol callbacks and the notes,
// written into the caller's buffer and cut where it ends.
#include "disasm_insn.h"
#include "disasm_settings.h"
#include "disasm_tables.h"
#include "disasm_text.h"

#include <stdio.h>
#include <string.h>

namespace {

using namespace disasm_text;

// True when the format's conversion is hexadecimal: its argument is then
// printed as the unsigned 32-bit value.
bool format_is_hex(const char *format) {
  const char *p = strchr(format, '%');
  if (p == nullptr) return false;
  ++p;
  while (*p != '\0' && strchr("0123456789.-+ #l", *p) != nullptr) ++p;
  return *p == 'x' || *p == 'X';
}

// The formats of the decoders, written here without the runtime's formatted
// print: literal text around one conversion "%" [0] [width] ["l"] "d"/"x"/"X"
// (and "%%").  Returns false, with the line as it was, for any other form,
// which then takes the runtime's path.
bool format_plain(LineText &t, const char *format, uint32_t value) {
  const LineText before = t;
  bool converted = false;
  for (const char *p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      put_char(t, *p);
      continue;
    }
    ++p;
    if (*p == '%') {
      put_char(t, '%');
      continue;
    }
    bool zero = false;
    if (*p == '0') {
      zero = true;
      ++p;
    }
    unsigned width = 0;
    while (*p >= '0' && *p <= '9' && width <= 20) width = width * 10 + unsigned(*p++ - '0');
    if (*p == 'l') ++p;
    if (width > 20) {
      t = before;
      return false;
    }
    char digits[16];
    size_t d = sizeof digits;
    digits[--d] = '\0';
    bool negative = false;
    if (!converted && *p == 'd') {
      int32_t signed_value = static_cast<int32_t>(value);
      uint32_t magnitude = signed_value < 0 ? 0u - value : value;
      negative = signed_value < 0;
      do {
        digits[--d] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
    } else if (!converted && (*p == 'x' || *p == 'X')) {
      const char *hex = *p == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
      uint32_t v = value;
      do {
        digits[--d] = hex[v & 15];
        v >>= 4;
      } while (v != 0);
    } else {
      t = before;
      return false;
    }
    converted = true;
    size_t length = sizeof digits - 1 - d + (negative ? 1 : 0);
    size_t fill = width > length ? width - length : 0;
    if (!zero)
      while (fill-- > 0) put_char(t, ' ');
    if (negative) put_char(t, '-');
    if (zero)
      while (fill-- > 0) put_char(t, '0');
    put_text(t, digits + d);
  }
  return true;
}

void format_value(char *text, size_t size, const char *format, uint32_t value) {
  LineText t{text, text, text + size - 1, 0};
  if (format_plain(t, format, value)) {
    *t.pos = '\0';
    return;
  }
  if (format_is_hex(format))
    snprintf(text, size, format, static_cast<unsigned long>(value));
  else
    snprintf(text, size, format, static_cast<long>(static_cast<int32_t>(value)));
}

// Formatted text as if written into 64 bytes first: longer text is cut there.
void put_format(LineText &t, const char *format, uint32_t value) {
  const LineText before = t;
  if (format_plain(t, format, value) && t.column - before.column < 64) return;
  t = before;
  char text[64];
  format_value(text, sizeof text, format, value);
  put_text(t, text);
}

// Blanks to the column, at least one.
void pad_to(LineText &t, size_t column) {
  size_t count = t.column + 1 < column ? column - t.column : 1;
  size_t room = static_cast<size_t>(t.last - t.pos);
  size_t n = count < room ? count : room;
  fill_blanks(t.pos, n);
  t.pos += n;
  t.column += count;
}

// "{", the set registers ascending separated by ","; a run of at least
// `min_run` registers is written first "-" last; "}".  `names` holds the 16
// register names.
void put_register_list(LineText &t, uint32_t mask, unsigned min_run, const char *const *names) {
  put_char(t, '{');
  bool first = true;
  unsigned reg = 0;
  while (reg < 16) {
    if ((mask & (1u << reg)) == 0) {
      ++reg;
      continue;
    }
    unsigned end = reg;
    while (end + 1 < 16 && (mask & (1u << (end + 1))) != 0) ++end;
    unsigned run = end - reg + 1;
    if (run >= min_run) {
      if (!first) put_char(t, ',');
      put_text(t, names[reg]);
      put_char(t, '-');
      put_text(t, names[end]);
      first = false;
    } else {
      for (unsigned r = reg; r <= end; ++r) {
        if (!first) put_char(t, ',');
        put_text(t, names[r]);
        first = false;
      }
    }
    reg = end + 1;
  }
  put_char(t, '}');
}

// A core register list by the installed names (a null entry keeps the
// default name).
void put_core_list(LineText &t, uint32_t mask) {
  const char *const *installed = disasm_core_names();
  if (installed == nullptr) {
    put_register_list(t, mask, 3, kCoreRegisterNames);
    return;
  }
  const char *names[16];
  for (unsigned r = 0; r < 16; ++r) names[r] = installed[r] != nullptr ? installed[r] : kCoreRegisterNames[r];
  put_register_list(t, mask, 3, names);
}

// The Fiddock X, Y and Z fields: for each with bits 1-0 set, the letter, the
// step ("++", "--", "+n", "-n"), and " n<n>w<w>"; separated by ",".
void put_field_triple(LineText &t, uint32_t fields) {
  static const char kLetters[] = "XYZ";
  bool first = true;
  for (unsigned i = 0; i < 3; ++i) {
    uint32_t f = (fields >> (8 * i)) & 0xFF;
    unsigned size_code = f & 3;
    if (size_code == 0) continue;
    if (!first) put_char(t, ',');
    first = false;
    put_char(t, kLetters[i]);
    unsigned m = (f >> 4) & 3;
    if (f & 8) {
      if (m == 0)
        put_text(t, "--");
      else {
        put_char(t, '-');
        put_unsigned(t, m + 1, 10);
      }
    } else {
      if (m == 0)
        put_text(t, "++");
      else {
        put_char(t, '+');
        put_unsigned(t, m + 1, 10);
      }
    }
    unsigned n = 1u << size_code;  // 2, 4 or 8
    unsigned w = (f & 0x80) ? 2 : n;
    put_text(t, " n");
    put_unsigned(t, n, 10);
    put_char(t, 'w');
    put_unsigned(t, w, 10);
  }
}

// Offers a symbol to the callback at the current position; true when it
// wrote one.
bool put_symbol(LineText &t, const DisasmInsn *insn, const DisasmToken &token) {
  if (insn->symbol == nullptr) return false;
  size_t room = static_cast<size_t>(t.last - t.pos) + 1;
  char *end =
      insn->symbol(token.symbol_kind, token.offset, token.value, token.symbol_size, insn->symbol_arg, t.pos, room);
  if (end == nullptr || end <= t.pos) return false;
  if (end > t.last) end = t.last;  // a callback that ignored its room: keep the terminator's byte
  t.column += static_cast<size_t>(end - t.pos);
  t.pos = end;
  return true;
}

size_t skip_to_symbol_end(const DisasmInsn *insn, size_t i) {
  int depth = 0;
  for (; i < insn->token_count; ++i) {
    if (insn->tokens[i].kind == Disasm_TokSymbol)
      ++depth;
    else if (insn->tokens[i].kind == Disasm_TokSymbolEnd && --depth == 0)
      return i;
  }
  return i;
}

void put_token(LineText &t, const DisasmToken &token) {
  switch (token.kind) {
    case Disasm_TokText: put_text(t, token.text); break;
    case Disasm_TokCoreReg: put_core_reg(t, token.value); break;
    case Disasm_TokOstraReg: put_ostra_reg(t, token.value); break;
    case Disasm_TokNumber: put_number(t, token.value); break;
    case Disasm_TokHex: put_hex(t, token.value); break;
    case Disasm_TokFormat: put_format(t, token.text, token.value); break;
    case Disasm_TokCoreList: put_core_list(t, token.value); break;
    case Disasm_TokFiddockList: put_register_list(t, token.value, 2, kFiddockRegisterNames); break;
    case Disasm_TokFieldTriple: put_field_triple(t, token.value); break;
    case Disasm_TokPad: pad_to(t, token.value); break;
    default: break;
  }
}

// Copies a run of operand text, cut where the line ends.
void put_run(LineText &t, const char *text, size_t length) {
  size_t room = static_cast<size_t>(t.last - t.pos);
  size_t n = length < room ? length : room;
  copy_short(t.pos, text, n);
  t.pos += n;
  t.column += length;
}

// Appends src to the note text, cut at the note buffer's size.
void note_append(char *notes, size_t &length, const char *src) {
  while (*src != '\0' && length + 1 < Disasm_NoteTextSize) notes[length++] = *src++;
  notes[length] = '\0';
}

void collect_notes(const DisasmInsn *insn, char *notes) {
  size_t length = 0;
  notes[0] = '\0';
  for (size_t i = 0; i < insn->note_count; ++i) {
    const DisasmNote &note = insn->notes[i];
    if (length > 0) note_append(notes, length, ", ");
    switch (note.kind) {
      case Disasm_NoteFormat: {
        char text[Disasm_NoteTextSize];
        format_value(text, sizeof text, note.text, note.value);
        note_append(notes, length, text);
        break;
      }
      case Disasm_NoteField: {
        // "name = <prefix><hex>", as one piece of at most 63 characters.
        char text[Disasm_NoteTextSize];
        size_t n = 0;
        note_append(text, n, note.text);
        note_append(text, n, " = ");
        note_append(text, n, disasm_hex_prefix());
        char digits[12];
        size_t d = sizeof digits;
        digits[--d] = '\0';
        uint32_t v = note.value;
        do {
          digits[--d] = "0123456789abcdef"[v & 15];
          v >>= 4;
        } while (v != 0);
        note_append(text, n, digits + d);
        note_append(notes, length, text);
        break;
      }
      default: {
        // The note text alone is cut to a note piece first.
        char text[Disasm_NoteTextSize];
        size_t n = 0;
        text[0] = '\0';
        note_append(text, n, note.text);
        note_append(notes, length, text);
        break;
      }
    }
  }
}

}  // namespace

int disasm_write_operand(DisasmInsn *insn, int kind, const char *text, uint32_t value) {
  if (kind < Disasm_TokText || kind > Disasm_TokFieldTriple) return 0;
  char *start = insn->operand_text + insn->operand_length;
  LineText t{start, start, insn->operand_text + sizeof insn->operand_text - 1, 0};
  DisasmToken token;
  token.kind = static_cast<uint8_t>(kind);
  token.symbol_kind = 0;
  token.symbol_size = 0;
  token.text = text;
  token.value = value;
  token.offset = 0;
  put_token(t, token);
  return disasm_keep_operand(insn, static_cast<size_t>(t.pos - t.start), t.column);
}

size_t disasm_render(const DisasmInsn *insn, char *out, size_t out_size) {
  if (out == nullptr || out_size == 0) return 0;
  LineText t{out, out, out + out_size - 1, 0};

  put_text(t, insn->name);
  put_text(t, insn->condition);
  put_text(t, insn->suffix);
  if (insn->operand_column != 0) pad_to(t, insn->operand_column);

  for (size_t i = 0; i < insn->token_count; ++i) {
    const DisasmToken &token = insn->tokens[i];
    if (token.kind == Disasm_TokRun) {
      put_run(t, insn->operand_text + token.value, static_cast<size_t>(token.offset));
      continue;
    }
    if (token.kind == Disasm_TokSymbol) {
      if (put_symbol(t, insn, token)) i = skip_to_symbol_end(insn, i);
      continue;
    }
    put_token(t, token);
  }

  if (insn->trim_trailing_comma && t.pos > t.start && t.pos[-1] == ',') {
    --t.pos;
    --t.column;
  }

  char notes[Disasm_NoteTextSize];
  collect_notes(insn, notes);
  if (notes[0] != '\0') {
    put_text(t, " ; ? ");
    put_text(t, notes);
  }
  *t.pos = '\0';
  return static_cast<size_t>(t.pos - t.start);
}
