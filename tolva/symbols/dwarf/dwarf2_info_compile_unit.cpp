// The compile-unit entry: the unit's source file with its line program, the
// producing compiler, and the procedure-like item that stands for the unit.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

enum : uint32_t {
  kAtSibling = 0x01,
  kAtName = 0x03,
  kAtStmtList = 0x10,
  kAtLowPc = 0x11,
  kAtHighPc = 0x12,
  kAtLanguage = 0x13,
  kAtProducer = 0x25,
  kAtMacroInfo = 0x43,
  kAtMakerFirst = 0x800,
  kAtMakerSecond = 0x810
};

enum : uint8_t { kFileNoLines = 2, kFileWithLines = 3, kFileFromMaker = 4 };
const uint32_t kUnreleasedBuild = 0x7FFFFFFF;

// The maker's compiler and its build number, by the producer text.
bool maker_producer(const char *producer, uint32_t *build) {
  *build = 0;
  if (!producer) return false;
  bool maker = (strstr(producer, "Quintarc") && strstr(producer, "Build number")) || strstr(producer, "Qor");
  if (!maker) return false;
  if (strstr(producer, "[unreleased ")) {
    *build = kUnreleasedBuild;
  } else if (const char *build_text = strstr(producer, "[Build ")) {
    uint32_t number = 0;
    for (const char *digit = build_text + 7; *digit >= '0' && *digit <= '9'; ++digit) {
      if (number > (kUnreleasedBuild - 9) / 10) break;
      number = number * 10 + uint32_t(*digit - '0');
    }
    *build = number;
  }
  return true;
}

struct UnitAttributes {
  const char *name;
  bool has_lines;
  uint32_t line_program;
  uint32_t low_pc;
  uint32_t high_pc;
  int32_t language;
  const char *producer;
};

int read_attributes(dbgread_reader *reader, UnitAttributes *unit, uint32_t *sibling) {
  dbgread_context &info = reader->info;
  *unit = UnitAttributes{nullptr, false, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, nullptr};
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const dbgread_attribute &attribute = info.attributes[i];
    switch (attribute.code) {
      case kAtSibling: *sibling = attribute.value; break;
      case kAtName: unit->name = dbgread_string_of(reader, &attribute); break;
      case kAtStmtList:
        unit->has_lines = !attribute.is_block;
        unit->line_program = attribute.value;
        break;
      case kAtLowPc: unit->low_pc = attribute.value; break;
      case kAtHighPc: unit->high_pc = attribute.value; break;
      case kAtLanguage: unit->language = dbgread_language_code(attribute.value); break;
      case kAtProducer: unit->producer = dbgread_string_of(reader, &attribute); break;
      case kAtMacroInfo:
      case kAtMakerFirst:
      case kAtMakerSecond: break;
      default: {
        int result = dbgread_strict_check(&info);
        if (result != 0) return result;
      }
    }
  }
  return 0;
}

// The unit's source file, with its node on the line-table list when the
// unit has a line program.
int unit_file(dbgread_reader *reader, const UnitAttributes &unit, const char *name, const Dbg_LineInfoOps *line_info,
              Dbg_SourceFile **out) {
  *out = nullptr;
  if (!name) return 0;
  Dbg_SymTable *table = reader->info.table;
  Dbg_SourceFile *file = srcfile_find_or_add(table, name, unit.has_lines ? uint32_t(sizeof(dwarf2_line_file)) : 0, 0);
  if (!file) return ErrMess_OutOfStore;
  if (unit.has_lines) {
    dwarf2_line_file *node = static_cast<dwarf2_line_file *>(file->reader_data);
    if (!node) return ErrMess_OutOfStore;
    node->program_offset = unit.line_program;
    node->file = file;
    node->next = reader->line_files;
    reader->line_files = node;
    file->flags = kFileWithLines;
    file->line_info = line_info;
  } else {
    file->flags = kFileNoLines;
  }
  file->language = unit.language;
  if (reader->maker) file->flags |= kFileFromMaker;
  *out = file;
  return 0;
}

}  // namespace

int dbgread_compile_unit(dbgread_reader *reader, const Dbg_LineInfoOps *line_info, uint32_t *sibling) {
  dbgread_context &info = reader->info;
  UnitAttributes unit;
  int result = read_attributes(reader, &unit, sibling);
  if (result != 0) return result;
  uint32_t build = 0;
  reader->maker = maker_producer(unit.producer, &build) ? 1 : 0;
  reader->build_number = build;

  if (unit.has_lines && reader->line_programs) {
    dwarf2_line_program *program = static_cast<dwarf2_line_program *>(dynarr_add(&reader->line_programs));
    if (!program) return ErrMess_OutOfStore;
    *program = dwarf2_line_program{unit.line_program, info.unit_start};
  }
  Dbg_SymTable *table = info.table;
  const char *name = unit.name ? dbgread_pool_string(table, unit.name) : nullptr;
  if (unit.name && !name) return ErrMess_OutOfStore;
  Dbg_SourceFile *file = nullptr;
  result = unit_file(reader, unit, name, line_info, &file);
  if (result != 0) return result;

  Dbg_ProcItem *root = dbg_hl_root(table);
  Dbg_ProcItem *item =
      root ? dbg_hl_new_proc(table, name, &root->block, -1, dbg_primitive_type(DbgPrim_Void)) : nullptr;
  if (!item) return ErrMess_OutOfStore;
  item->argument_count = -1;
  item->build_number = build;
  item->file = file;
  item->entry = unit.low_pc;
  item->block.start = unit.low_pc;
  item->block.end = unit.high_pc;
  if (file) {
    file->unit_item = item;
    Dbg_UnitFile *pair = static_cast<Dbg_UnitFile *>(dynarr_add(&table->unit_files));
    if (!pair) return ErrMess_OutOfStore;
    *pair = Dbg_UnitFile{item, file};
  }
  info.unit_low_pc = unit.low_pc;
  info.unit_high_pc = unit.high_pc;
  info.unit_language = unit.language;
  info.unit_file = file;
  reader->unit_item = item;
  return 0;
}
