// Setting up and taking down the reader state of the DWARF 2 information
// reader: its callbacks, offset maps, compile-unit map and line-program list.
#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// The initialisers are positional, so their order must match the fields of DbgreadCallbacks.
const DbgreadCallbacks kDwarf2Callbacks = {
    dwarf2_read_dies,   dwarf2_read_type_attr, dwarf2_location_attr,
    dwarf2_type_of_ref, dwarf2_make_variable,  dwarf2_is_reference_type,
};

}  // namespace

int dwarf2_reader_init(DbgreadReader *reader, DbgProcessorState *state, Dbg_SymTable *table) {
  dbgread_context &info = reader->info;
  info.state = state;
  info.table = table;
  // dbgread_bad_item puts this name in the error detail beside the offset.
  info.section_name = ".debug_info";
  reader->callbacks = kDwarf2Callbacks;
  // The first failure skips the remaining maps. Nothing is undone here: dwarf2_read_info calls
  // dwarf2_reader_free whatever the result.
  if (dbgread_decl_map_new(&info.decl_map) != 0 || dbgread_type_map_new(&info.type_map) != 0 ||
      dbgread_unit_map_init(&info.unit_map) != 0)
    return ErrMess_OutOfStore;
  if (!reader->line_programs) {
    reader->line_programs = dynarr_new(Dwarf2_LineProgramChunk, sizeof(dwarf2_line_program));
    if (!reader->line_programs) return ErrMess_OutOfStore;
  }
  return 0;
}

// Leaves line_programs alone, because dwarf2_read still hands that list to dwarf2_read_lines and
// frees it afterwards.
void dwarf2_reader_free(DbgreadReader *reader) {
  dbgread_context &info = reader->info;
  dbgread_decl_map_free(info.decl_map);
  info.decl_map = nullptr;
  dbgread_type_map_free(info.type_map);
  info.type_map = nullptr;
  dbgread_unit_map_free(&info);
  dwarf2_free_abbrevs(reader);
}
