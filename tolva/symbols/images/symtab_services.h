// What the symbol tables and image loading ask of the layers above them: the
// parts of a table that other areas keep (the declarations' name index, the
// source search paths, the text decoder's line ranges), the DWARF 2 reader,
// the current environment around loads, and after an image is loaded or
// reloaded the deletion of every watchpoint and the new look-up of every
// breakpoint; the debugger's own variables go into the "$" table when it is
// made.  The service list installs the procedures; with none installed a
// table has only its own parts, DWARF 1 and 2 sections are not read, no
// environment is remade, there are no watchpoints to delete, the suspended
// breakpoints are simply reinstated, and the "$" table starts empty.
#ifndef TOLVA_SYMTAB_SERVICES_H
#define TOLVA_SYMTAB_SERVICES_H

#include <stdint.h>

#include "debug_sections.h"
#include "target_records.h"

struct DbgSymtabServices {
  // Declarations: the table's name index with its $root item, made with the
  // table (0, or 0x1005) and freed with it.
  int (*name_index_new)(Dbg_SymTable *table);
  void (*name_index_free)(Dbg_SymTable *table);
  // Source files: the table's search paths, emptied when it goes.
  void (*search_paths_free)(Dbg_SymTable *table);
  // The text decoder: forgets the line ranges it holds of a table.
  void (*line_ranges_forget)(Dbg_SymTable *table);
  // The DWARF 2 reader of an image's debug sections.
  DbgDebugTableReader *read_dwarf2;
  // The DWARF 1 reader (.debug and .line).
  DbgDebugTableReader *read_dwarf1;
  // The reader of the older tables (C$$debug areas, a QIF debug area).
  DbgDebugTableReader *read_older;

  // Environments: remakes the current environment for a pc; points it at
  // the processor's "#" table when it was on a table that goes; after a
  // failed load, points it there when the table holding the pc is not its
  // own.
  int (*set_current_environment)(DbgProcessorState *state, uint32_t pc);
  void (*environment_leaves_table)(DbgProcessorState *state, Dbg_SymTable *table);
  void (*environment_after_failed_load)(DbgProcessorState *state);

  // Breakpoints and watchpoints after an image is loaded or reloaded: 0, or
  // the failure that leaves the image unloaded.
  int (*delete_all_watchpoints)(DbgProcessorState *state);
  // Looks every breakpoint's position up again and reinstates the
  // breakpoints the load suspended.
  int (*reresolve_breakpoints)(DbgProcessorState *state);
  // Enters the debugger's variables into the "$" table the state made.
  int (*add_internal_variables)(DbgProcessorState *state, Dbg_SymTable *table);
};

// Installs the procedures (copied); null installs none.
void dbg_install_symtab_services(const DbgSymtabServices *services);
// The installed procedures; every field may be null.
const DbgSymtabServices *dbg_symtab_services();

#endif
