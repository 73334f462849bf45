// The ELF image reader's debug entry: the section headers and their names,
// the debug sections sorted for the three debug-table readers, and the
// symbol table entered as low-level symbols.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "debug_sections.h"
#include "elf_fields.h"
#include "elf_layout.h"
#include "image_readers.h"
#include "llsym.h"

namespace {

// Which debug-table reader a section goes to, by exact name.
struct NamedSection {
  const char *name;
  int list;
};
const NamedSection kDebugSectionNames[] = {
    {".debug", DbgSections_Dwarf1},         {".line", DbgSections_Dwarf1},
    {".debug_info", DbgSections_Dwarf2},    {".debug_line", DbgSections_Dwarf2},
    {".debug_macinfo", DbgSections_Dwarf2}, {".debug_abbrev", DbgSections_Dwarf2},
    {".debug_frame", DbgSections_Dwarf2},   {".debug_loc", DbgSections_Dwarf2},
    {".debug_str", DbgSections_Dwarf2},
};

bool starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Whether a name is one of the mapping markers ("$a", "$t", "$b", "$d", "$f",
// "$p"), alone or with a "." suffix ("$d.1"), as standard linkers write them
// in untyped symbols.
bool mapping_marker_name(const char *name) {
  return name[0] == '$' && name[1] != '\0' && strchr("atbdfp", name[1]) && (name[2] == '\0' || name[2] == '.');
}

// The text at an offset of a string table, or null when the offset lies
// outside it or the text is not terminated inside it.
const char *string_at(const uint8_t *strings, uint32_t size, uint32_t offset) {
  if (offset >= size) return nullptr;
  const char *text = reinterpret_cast<const char *>(strings + offset);
  return memchr(text, '\0', size - offset) ? text : nullptr;
}

// A section that is read: its file offset and size.
struct SectionPlace {
  bool present = false;
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct ElfDebugRead {
  DbgProcessorState *state;
  FILE *file;
  Dbg_SymTable *table;
  uint8_t *headers = nullptr;
  uint32_t section_count = 0;
  uint8_t *names = nullptr;
  uint8_t *strings = nullptr;
  uint8_t *symbols = nullptr;
  DbgDebugSectionLists lists = {};

  ~ElfDebugRead() {
    free(headers);
    free(names);
    free(strings);
    free(symbols);
    debug_sections_free(&lists);
  }

  const uint8_t *header(uint32_t index) const { return headers + index * elf::kSectionHeaderSize; }
  uint32_t word(uint32_t index, uint32_t field) const { return elf_word(state, header(index), field); }
};

// Enters the symbols of .symtab with their names from .strtab.
int enter_symbols(ElfDebugRead &read, const SectionPlace &symtab, const SectionPlace &strtab) {
  int result = image_read_block(read.file, strtab.offset, strtab.size, &read.strings);
  if (result != 0) return result;
  if (symtab.size % elf::kSymbolSize != 0) return ErrMess_BadQIF;
  result = image_read_block(read.file, symtab.offset, symtab.size, &read.symbols);
  if (result != 0) return result;

  DbgProcessorState *state = read.state;
  for (uint32_t at = 0; at < symtab.size; at += elf::kSymbolSize) {
    const uint8_t *symbol = read.symbols + at;
    uint32_t section = elf_half(state, symbol, elf::kSymbolSection);
    uint32_t type = symbol[elf::kSymbolInfo] & 0x0Fu;
    uint32_t value = elf_word(state, symbol, elf::kSymbolValue);
    const char *name = nullptr;
    int kind;
    if (section == elf::kSectionAbsolute) {
      kind = LLKind_Absolute;
    } else {
      if (section == 0 || section >= elf::kSectionReserved || section >= read.section_count) continue;
      if (!(read.word(section, elf::kSectionFlags) & elf::kSectionAllocated)) continue;
      if (type == elf::kSymbolObject) {
        kind = LLKind_Data;
      } else if (type == elf::kSymbolFunction) {
        // Standard linkers mark a Lisk function by bit 0 of its address.
        kind = value & 1u ? LLKind_LiskCode : LLKind_QorCode;
        value &= ~1u;
      } else if (type == elf::kSymbolLiskCode) {
        kind = LLKind_LiskCode;
      } else if (type == elf::kSymbolNoType) {
        // Untyped symbols count only as mapping markers; the marker's name
        // says what follows, whatever the kind.
        name = string_at(read.strings, strtab.size, elf_word(state, symbol, elf::kSymbolName));
        if (!name) return ErrMess_BadQIF;
        if (!mapping_marker_name(name)) continue;
        kind = LLKind_Data;
      } else {
        continue;
      }
    }
    if (!name) name = string_at(read.strings, strtab.size, elf_word(state, symbol, elf::kSymbolName));
    if (!name) return ErrMess_BadQIF;
    result = llsym_add(read.table, name, kind, value, elf_word(state, symbol, elf::kSymbolLength) != 0);
    if (result != 0) return result;
  }
  llsym_finish_index(read.table);
  return 0;
}

int read_debug(ElfDebugRead &read, Dbg_ImageInfo *info) {
  DbgProcessorState *state = read.state;
  const uint8_t *file_header = static_cast<const uint8_t *>(info->header_copy);
  uint32_t headers_offset = elf_word(state, file_header, elf::kSectionHeaderOffset);
  // Without section headers there are no symbols and no debug data; the
  // segments are still the image's areas.
  if (headers_offset == 0) return image_find_areas(state, read.table, info);
  read.section_count = elf_half(state, file_header, elf::kSectionHeaderCount);
  int result =
      image_read_block(read.file, headers_offset, read.section_count * elf::kSectionHeaderSize, &read.headers);
  if (result != 0) return result;

  uint32_t names_index = elf_half(state, file_header, elf::kSectionNameIndex);
  if (names_index >= read.section_count || read.word(names_index, elf::kSectionType) != elf::kTypeStringTable)
    return ErrMess_BadQIF;
  uint32_t names_size = read.word(names_index, elf::kSectionSize);
  result = image_read_block(read.file, read.word(names_index, elf::kSectionOffset), names_size, &read.names);
  if (result != 0) return result;

  SectionPlace symtab, strtab;
  for (uint32_t i = 0; i < read.section_count; ++i) {
    const char *name = string_at(read.names, names_size, read.word(i, elf::kSectionName));
    if (!name) return ErrMess_BadQIF;
    uint32_t offset = read.word(i, elf::kSectionOffset);
    uint32_t size = read.word(i, elf::kSectionSize);
    if (strcmp(name, ".symtab") == 0) {
      symtab = SectionPlace{true, offset, size};
    } else if (strcmp(name, ".strtab") == 0) {
      strtab = SectionPlace{true, offset, size};
    } else {
      int list = elf_section_list(name, read.word(i, elf::kSectionFlags));
      if (list != DbgSections_None && (result = debug_sections_add(&read.lists, list, name, offset, size)) != 0)
        return result;
    }
  }

  if (symtab.present && strtab.present && (result = enter_symbols(read, symtab, strtab)) != 0) return result;
  if ((result = image_find_areas(state, read.table, info)) != 0) return result;
  return debug_sections_read(state, read.file, read.table, &read.lists, info->entry);
}

}  // namespace

int elf_section_list(const char *name, uint32_t flags) {
  for (const NamedSection &entry : kDebugSectionNames)
    if (strcmp(name, entry.name) == 0) return entry.list;
  if (starts_with(name, ".debug_")) return DbgSections_None;
  if ((flags & elf::kSectionOlderDebug) || starts_with(name, "C$$fpmap") || starts_with(name, "C$$debug"))
    return DbgSections_Older;
  return DbgSections_None;
}

int image_elf_read_debug(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table) {
  int result;
  {
    ElfDebugRead read{state, file, table, nullptr, 0, nullptr, nullptr, nullptr, {}};
    debug_sections_init(&read.lists);
    result = info->header_copy ? read_debug(read, info) : ErrMess_BadQIF;
  }
  free(info->header_copy);
  info->header_copy = nullptr;
  return result;
}
