// The compile-unit entry: the unit's source file with its line program, the
// producing compiler, and the procedure-like item that stands for the unit.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// Reads the attributes of a compile unit and sets up what stands for it: a source file, a
// procedure-like item under the root, and the unit fields in the reader and its context. The
// producer text is judged before the source file is made, because unit_file looks at
// reader->maker. A unit with a line program also puts its file on reader->line_files. Failures are
// returned at once, and what was entered before them stays.
enum : uint32_t {
  AtSibling = 0x01,
  AtName = 0x03,
  AtStmtList = 0x10,
  AtLowPc = 0x11,
  AtHighPc = 0x12,
  AtLanguage = 0x13,
  AtProducer = 0x25,
  AtMacroInfo = 0x43,
  AtMakerFirst = 0x800,
  AtMakerSecond = 0x810
};

enum : uint8_t { FileNoLines = 2, FileWithLines = 3 };
// Larger than any build number the digit loop can produce, so an unreleased build passes every
// "later than" test.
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
    // The text "[Build " is 7 characters long. "[Build 629]" runs through 6, 62 and 629 and stops
    // at the bracket; without digits the number is 0.
    for (const char *digit = build_text + 7; *digit >= '0' && *digit <= '9'; ++digit) {
      // Stops before the number can overflow: the limit is 214748363, so the largest result is
      // 2147483639, still below kUnreleasedBuild.
      if (number > (kUnreleasedBuild - 9) / 10) break;
      number = number * 10 + uint32_t(*digit - '0');
    }
    *build = number;
  }
  return true;
}

// Both addresses default to 0xFFFFFFFF, so a unit without them fails the low < high test and adds
// no code range.
struct UnitAttributes {
  const char *name;
  bool has_lines;
  uint32_t line_program;
  uint32_t low_pc;
  uint32_t high_pc;
  int32_t language;
  const char *producer;
};

int read_attributes(DbgreadReader *reader, UnitAttributes *unit, uint32_t *sibling) {
  dbgread_context &info = reader->info;
  *unit = UnitAttributes{nullptr, false, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, nullptr};
  for (int32_t i = 0; i < info.attribute_count; ++i) {
    const DbgreadAttribute &attribute = info.attributes[i];
    switch (attribute.code) {
      // Written only when the attribute is present, so the caller must give the sibling a value
      // beforehand.
      case AtSibling: *sibling = attribute.value; break;
      case AtName: unit->name = dbgread_string_of(reader, &attribute); break;
      case AtStmtList:
        // A value in block form does not count as a line program; line_program is then stored but
        // not used.
        unit->has_lines = !attribute.is_block;
        unit->line_program = attribute.value;
        break;
      case AtLowPc: unit->low_pc = attribute.value; break;
      case AtHighPc: unit->high_pc = attribute.value; break;
      case AtLanguage: unit->language = dbgread_language_code(attribute.value); break;
      case AtProducer: unit->producer = dbgread_string_of(reader, &attribute); break;
      // Accepted without keeping anything, so that they do not reach the strict check below.
      case AtMacroInfo:
      case AtMakerFirst:
      case AtMakerSecond: break;
      default: {
        // An attribute not listed here ends the read only if the strict check returns an error;
        // otherwise it is skipped.
        int result = dbgread_strict_check(&info);
        if (result != 0) return result;
      }
    }
  }
  return 0;
}

// The unit's source file, with its node on the line-table list when the
// unit has a line program.
int unit_file(DbgreadReader *reader, const UnitAttributes &unit, const char *name, const Dbg_LineInfoOps *line_info,
              Dbg_SourceFile **out) {
  *out = nullptr;
  // A unit without a name is no error: it has no source file, and the caller must cope with the
  // null result.
  if (!name) return 0;
  Dbg_SymTable *table = reader->info.table;
  // Asks for room for the line node along with the file; the node is then taken from the file's
  // reader_data.
  Dbg_SourceFile *file = srcfile_find_or_add(table, name, unit.has_lines ? uint32_t(sizeof(Dwarf2LineFile)) : 0, 0);
  if (!file) return ErrMess_OutOfStore;
  if (unit.has_lines) {
    Dwarf2LineFile *node = static_cast<Dwarf2LineFile *>(file->reader_data);
    if (!node) return ErrMess_OutOfStore;
    node->program_offset = unit.line_program;
    node->file = file;
    node->next = reader->line_files;
    reader->line_files = node;
    file->flags = FileWithLines;
    file->line_info = line_info;
  } else {
    // Both branches assign the flags outright, so the maker flag must be added after them.
    file->flags = FileNoLines;
  }
  file->language = unit.language;
  if (reader->maker) file->flags |= DbgSourceFile_FromMaker;
  *out = file;
  return 0;
}

}  // namespace

int dbgread_compile_unit(DbgreadReader *reader, const Dbg_LineInfoOps *line_info, uint32_t *sibling) {
  dbgread_context &info = reader->info;
  UnitAttributes unit;
  int result = read_attributes(reader, &unit, sibling);
  if (result != 0) return result;
  uint32_t build = 0;
  reader->maker = maker_producer(unit.producer, &build) ? 1 : 0;
  reader->build_number = build;

  // The list of line programs is optional, and null means none is kept. A unit without a name is
  // still entered here, though it gets no node on reader->line_files.
  if (unit.has_lines && reader->line_programs) {
    dwarf2_line_program *program = static_cast<dwarf2_line_program *>(dynarr_add(&reader->line_programs));
    if (!program) return ErrMess_OutOfStore;
    *program = dwarf2_line_program{unit.line_program, info.unit_start};
  }
  Dbg_SymTable *table = info.table;
  const char *name = unit.name ? dbgread_pool_string(table, unit.name) : nullptr;
  // Tells a failed allocation from a unit that simply has no name, which goes on with null.
  if (unit.name && !name) return ErrMess_OutOfStore;
  Dbg_SourceFile *file = nullptr;
  result = unit_file(reader, unit, name, line_info, &file);
  if (result != 0) return result;

  DbgProcItem *root = dbg_hl_root(table);
  DbgProcItem *item =
      root ? dbg_hl_new_proc(table, name, &root->block, -1, dbg_primitive_type(DbgPrim_Void)) : nullptr;
  if (!item) return ErrMess_OutOfStore;
  item->argument_count = -1;
  item->build_number = build;
  item->file = file;
  item->entry = unit.low_pc;
  item->block.start = unit.low_pc;
  item->block.end = unit.high_pc;
  if (file) {
    // A file holds one unit item, so a later unit with the same file replaces it here, while the
    // pair added below keeps each unit with its file.
    file->unit_item = item;
    DbgUnitFile *pair = static_cast<DbgUnitFile *>(dynarr_add(&table->unit_files));
    if (!pair) return ErrMess_OutOfStore;
    *pair = DbgUnitFile{item, file};
  }
  // The unit's code range with its producer, by which its call-frame data reads.
  if (unit.low_pc < unit.high_pc && symtab_add_unit_range(table, unit.low_pc, unit.high_pc, reader->maker != 0) != 0)
    return ErrMess_OutOfStore;
  // Set only once everything above has succeeded. After an error these fields still hold their
  // former values, although reader->maker and the build number have already changed.
  info.unit_low_pc = unit.low_pc;
  info.unit_high_pc = unit.high_pc;
  info.unit_language = unit.language;
  info.unit_file = file;
  reader->unit_item = item;
  return 0;
}
