// Dbg_InstructionAt: a listing line of one instruction or data item, its
// operands named from the low-level symbols, mnemonics and registers in
// lower case.
#include "dbg_buf.h"
#include "target_records.h"
#include "tolva/registers.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "dbg_errors.h"
#include "kind_services.h"
#include "memory_access.h"
#include "point_instances.h"
#include "tolva/target.h"

namespace {

enum {
  LineSize = 256,
  // These two columns hold the point mark and a blank, so the text of the line starts at column 2.
  MarkWidth = 2,
  CodeBytes = 4,
  CharactersEnd = 27,  // the data characters end at this column of the line
  DefaultForm = 4
};

enum { SymbolBranch = 0, SymbolPcLoad = 1, SymbolPcStore = 2, SymbolSwi = 7 };

// The record the symbol procedure works with.
struct ListingRecord {
  DbgProcessorState *state;
  Dbg_InstructionNameProc *names;
  char *first_symbolic;  // where the first symbolic operand begins, or null
  char *line_start;      // the instruction text
  char *line_end;        // one past the line area
};

// Appends printf output, never more than room - 1 characters; answers the
// new end, or `out` when nothing fitted.
template <typename... Args>
char *put(char *out, size_t room, const char *format, Args... args) {
  // Without this test, room - 1 below would wrap for a room of 0.
  if (room == 0) return out;
  int written = snprintf(out, room, format, args...);
  if (written < 0) return out;
  // snprintf answers the length it wanted, so a cut text is clamped: 12 characters into a room of
  // 8 answer 12, and the new end is out + 7, on the terminating null.
  return out + (size_t(written) < room ? size_t(written) : room - 1);
}

// True only when the service exists, answers 0 and gives a name. The record is cleared first, so
// loaded_word can test name.name even when there is no service.
bool name_of(DbgProcessorState *state, uint32_t address, DbgAddressName *name) {
  const auto address_name = dbg_kind_services()->address_name;
  *name = DbgAddressName{nullptr, 0};
  return address_name && address_name(state, address, name) == 0 && name->name;
}

// With no name nothing is written and `out` comes back, which listing_symbol takes as no symbolic
// operand. Address 0x8010, 16 bytes into main, gives "0x8010  ; (main + 0x10)".
char *branch_target(ListingRecord *record, uint32_t address, char *out, size_t room) {
  DbgAddressName name;
  if (!name_of(record->state, address, &name)) return out;
  if (name.offset == 0) return put(out, room, "%s", name.name);
  return put(out, room, "%#lx  ; (%s + %#lx)", static_cast<unsigned long>(address), name.name,
             static_cast<unsigned long>(uint32_t(name.offset)));
}

// The loaded word named: its symbol, its symbol plus 1 to 3, or its value.
char *loaded_word(ListingRecord *record, uint32_t address, char *out, size_t room) {
  uint32_t value;
  // An unreadable word is not an error here: the operand keeps the address that data_address has
  // already written.
  if (dbg_read_word(record->state, &value, address) != 0) return out;
  DbgAddressName name;
  if (name_of(record->state, value, &name) && name.offset == 0) return put(out, room, " ; = #%s", name.name);
  // A value of 0x8001 with table at 0x8000 gives " ; = #table+0x1"; from offset 4 on, the plain
  // value is shown.
  if (name.name && name.offset >= 1 && name.offset <= 3)
    return put(out, room, " ; = #%s+%#lx", name.name, static_cast<unsigned long>(name.offset));
  return put(out, room, " ; = #0x%.8lx", static_cast<unsigned long>(value));
}

char *data_address(ListingRecord *record, int kind, uint32_t address, int size, char *out, size_t room) {
  DbgAddressName name;
  char *end;
  if (name_of(record->state, address, &name) && name.offset == 0)
    end = put(out, room, "%s", name.name);
  else
    end = put(out, room, "0x%.8lx", static_cast<unsigned long>(address));
  // put ends at most room - 1 past its start, so this subtraction cannot wrap.
  if (kind == SymbolPcLoad && size == 4) end = loaded_word(record, address, end, room - size_t(end - out));
  return end;
}

char *swi_name(ListingRecord *record, int32_t value, char *out, size_t room) {
  const char *text = record->names ? record->names(record->state, uint32_t(value)) : nullptr;
  return text ? put(out, room, "%s", text) : out;
}

char *listing_symbol(int kind, int32_t value, uint32_t address, int size, void *arg, char *out, size_t room) {
  ListingRecord *record = static_cast<ListingRecord *>(arg);
  char *end = out;
  switch (kind) {
    case SymbolBranch: end = branch_target(record, address, out, room); break;
    case SymbolPcLoad:
    case SymbolPcStore: end = data_address(record, kind, address, size, out, room); break;
    case SymbolSwi: end = swi_name(record, value, out, room); break;
    default: break;
  }
  // first_symbolic later bounds lower_mnemonics, so only a position inside the line is of use. The
  // first one is kept, and the text from there on stays in its own case.
  bool in_line = out >= record->line_start && out < record->line_end;
  if (end != out && in_line && !record->first_symbolic) record->first_symbolic = out;
  return end;
}

// "dcb", "dcw" or "dcd" with the value in host order, then the bytes as
// characters ending at column 27 of the line.
uint32_t data_line(DbgProcessorState *state, const uint8_t *code, int size, char *line, size_t line_size) {
  char *text = line + MarkWidth;
  size_t room = line_size - MarkWidth;
  if (size == 1) {
    put(text, room, "dcb      0x%.2lx                         ", static_cast<unsigned long>(code[0]));
  } else if (size == 2) {
    uint16_t half;
    memcpy(&half, code, sizeof half);
    put(text, room, "dcw      0x%.4lx        ", static_cast<unsigned long>(Dbg_HostHalf(state, half)));
  } else {
    uint32_t word;
    memcpy(&word, code, sizeof word);
    put(text, room, "dcd      0x%.8lx  ", static_cast<unsigned long>(Dbg_HostWord(state, word)));
  }
  size_t length = strlen(line);
  // For a word this is 23, so its characters fill columns 23 to 26. They follow memory order:
  // bytes 41 42 43 44 read "ABCD" in whichever order the value is shown.
  size_t first = size_t(CharactersEnd - size);
  while (length < first) line[length++] = ' ';
  for (int i = 0; i < size; ++i) line[first + size_t(i)] = isprint(code[i]) ? char(code[i]) : '.';
  if (length < first + size_t(size)) length = first + size_t(size);
  line[length] = '\0';
  return uint32_t(size);
}

void lower_mnemonics(char *from, char *to) {
  for (char *c = from; c < to && *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
}

// Only these widths may reach data_line, whose last branch copies four bytes for a size other than
// 1 or 2.
bool data_width(int width) { return width == 1 || width == 2 || width == 4; }

}  // namespace

// With form 0 the symbol table chooses between data_line and the disassembler; another form goes
// straight to the disassembler. *length is set once the line is made, so an earlier error leaves
// it unset and appends nothing to the buffer.
extern "C" int Dbg_InstructionAt(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code,
                                 Dbg_SymTable *table, Dbg_InstructionNameProc *names, Dbg_Buf *buffer,
                                 uint32_t *length) {
  if (!state || !code || !buffer || !length) return ErrMess_Internal;
  if (!state->ops.disassemble) return ErrMess_DeviceNotFound;
  char line[LineSize] = {};
  line[0] = dbg_find_point_at(state, address) ? '*' : ' ';
  line[1] = ' ';

  if (form == 0) {
    const auto code_kind_at = dbg_kind_services()->code_kind_at;
    DbgCodeKind kind = {DefaultForm, 0};
    // A failed lookup may have changed `kind`, so the default is put back.
    if (table && code_kind_at && code_kind_at(table, address, &kind) != 0) kind = DbgCodeKind{DefaultForm, 0};
    if (table && kind.data && data_width(kind.width)) {
      *length = data_line(state, code, kind.width, line, sizeof line);
      return Dbg_StringToBuf(buffer, line);
    }
    // For code the width serves as the disassembler's form; data of another width, say 8, also
    // comes this way.
    form = kind.width;
  }

  char *text = line + MarkWidth;
  ListingRecord record = {state, names, nullptr, text, line + sizeof line};
  uint32_t size = 0;
  int result = state->ops.disassemble(state, address, form, code, CodeBytes, &size, text, sizeof line - MarkWidth,
                                      listing_symbol, &record);
  if (result != 0) return result;
  // "BL Main" becomes "bl Main" when Main is symbolic; with no symbolic operand the whole text is
  // lowered.
  lower_mnemonics(text, record.first_symbolic ? record.first_symbolic : text + strlen(text));
  *length = size;
  return Dbg_StringToBuf(buffer, line);
}
