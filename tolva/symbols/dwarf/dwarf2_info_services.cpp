// Small services of the debug-entry routines: position words, access bits,
// nested-type marks, scope bits, bad-item details, reader messages and pool
// strings.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"
#include "host_print.h"
#include "llsym.h"
#include "unmangle.h"

namespace {

// Type attributes: the four DWARF 1 type forms and DW_AT_type.
const uint32_t kTypeAttributes[] = {0x05, 0x06, 0x07, 0x08, 0x49};

}  // namespace

uint32_t dbgread_position_word(uint32_t file, uint32_t line) {
  uint32_t high = file < 0x10000 ? file : 0;
  uint32_t low = line < 0x10000 ? line : 0;
  return high << 16 | low;
}

bool dbgread_is_type_attribute(uint32_t code) {
  for (uint32_t type : kTypeAttributes)
    if (type == code) return true;
  return false;
}

uint32_t dbgread_access_flags(uint32_t value) {
  if (value == 2) return DbgDeclFlag_Protected;
  if (value == 3) return DbgDeclFlag_Private;
  return 0;
}

void dbgread_mark_nested(Dbg_DeclItem *item) {
  for (; item && !(item->flags & DbgDeclFlag_NestedTypes); item = dbg_hl_owner(item))
    item->flags |= DbgDeclFlag_NestedTypes;
}

uint32_t dbgread_scope_bits(const Dbg_Block *scope, bool external) {
  // Inside a procedure: the scope's owner is itself declared below a table's root.
  const Dbg_DeclItem *owner = scope ? scope->owner : nullptr;
  const Dbg_DeclItem *above = dbg_hl_owner(owner);
  if (above && !dbg_hl_is_root(above)) return DbgScope_InProcedure;
  return external ? DbgScope_External : DbgScope_NotExternal;
}

int dbgread_bad_item(DbgreadReader *reader, uint32_t offset) {
  dbg_set_error_detail(reader->info.section_name, int(offset));
  return ErrMess_BadDbgDataItem;
}

void dbgread_report(DbgreadReader *reader, int warning, const char *format, ...) {
  // The header goes once before the first message, also when a message
  // before this one kept no warning.
  dbgread_report_header(reader->info.state, reader->info.warning | reader->reported);
  reader->reported = 1;
  va_list args;
  va_start(args, format);
  dbg_host_vprintf(reader->info.state, format, args);
  va_end(args);
  reader->info.warning = warning;
}

const char *dbgread_pool_concat(Dbg_SymTable *table, const char *a, const char *b, const char *c, const char *d) {
  const char *parts[] = {a, b, c, d};
  size_t length = 0;
  for (const char *part : parts)
    if (part) length += strlen(part);
  if (length > 0xFFFFFFu) return nullptr;
  char *piece = static_cast<char *>(symtab_alloc_uncleared(table, uint32_t(length + 2)));
  if (!piece) return nullptr;
  piece[0] = char(uint8_t(length));
  char *text = piece + 1;
  for (const char *part : parts) {
    if (!part) continue;
    size_t size = strlen(part);
    memcpy(text, part, size);
    text += size;
  }
  *text = '\0';
  return piece + 1;
}

namespace {

// Whether [data, data + length] lies inside the buffer with a NUL at its end.
bool terminated_inside(const uint8_t *buffer, uint32_t size, const uint8_t *data, uint32_t length) {
  // Compared as numbers: the text may lie in either of two buffers.
  uintptr_t start = reinterpret_cast<uintptr_t>(buffer), at = reinterpret_cast<uintptr_t>(data);
  if (!buffer || at < start || at - start >= size) return false;
  uint32_t offset = uint32_t(at - start);
  return length < size - offset && data[length] == 0;
}

}  // namespace

const char *dbgread_string_of(const DbgreadReader *reader, const DbgreadAttribute *attribute) {
  if (!attribute || !attribute->is_block || !attribute->data) return nullptr;
  // A text in the entry itself (DW_FORM_string) or in .debug_str (DW_FORM_strp).
  const dbgread_context &info = reader->info;
  if (!terminated_inside(info.buffer, info.size, attribute->data, attribute->value) &&
      !terminated_inside(info.strings, info.strings_size, attribute->data, attribute->value))
    return nullptr;
  return reinterpret_cast<const char *>(attribute->data);
}

const char *dbgread_scoped_name(DbgreadReader *reader, const char *name) {
  if (!reader->name_prefix || !name) return dbgread_pool_string(reader->info.table, name);
  return dbgread_pool_concat(reader->info.table, reader->name_prefix, name);
}

namespace {

// The symbol of another producer's C++ unit at exactly the address.
const Dbg_LLSymbol *symbol_at(const DbgreadReader *reader, const char *name, uint32_t address) {
  if (reader->maker || !dbgread_cplusplus(reader) || !name || !*name) return nullptr;
  const Dbg_LLSymbol *symbol = llsym_nearest_named_in(reader->info.table, address);
  return symbol && symbol->address == address ? symbol : nullptr;
}

enum { QualifiedRoom = 512 };

}  // namespace

const char *dbgread_symbol_qualified_name(DbgreadReader *reader, const char *name, uint32_t address) {
  if (name && strstr(name, "::")) return nullptr;
  const Dbg_LLSymbol *symbol = symbol_at(reader, name, address);
  char qualified[QualifiedRoom];
  if (!symbol || !unmangle_standard_scope(symbol->name, qualified, QualifiedRoom)) return nullptr;
  size_t whole = strlen(qualified);
  size_t own = strlen(name);
  if (whole < own + 2 || strcmp(qualified + whole - own, name) != 0 || qualified[whole - own - 1] != ':')
    return nullptr;
  return dbgread_pool_string(reader->info.table, qualified);
}

const char *dbgread_symbol_scope_name(DbgreadReader *reader, const char *name, uint32_t address) {
  const Dbg_LLSymbol *symbol = symbol_at(reader, name, address);
  char qualified[QualifiedRoom];
  if (!symbol || !unmangle_standard_qualify(symbol->name, name, qualified, QualifiedRoom)) return nullptr;
  return dbgread_pool_string(reader->info.table, qualified);
}
