// The one list of service installers: which area answers which table.
#include "install_services.h"

#include "address_texts.h"
#include "breakpoints.h"
#include "dbg_environment.h"
#include "debugger_variables.h"
#include "decl_items.h"
#include "dwarf1_reader.h"
#include "dwarf2_readers.h"
#include "image_readers.h"
#include "module_kind_setups.h"
#include "oldsym_reader.h"
#include "tolva/target.h"
#include "scope_text.h"
#include "service_parts.h"
#include "source_files.h"
#include "symtab_tasks.h"
#include "target_variables.h"
#include "tolva/points.h"

namespace {

// A task's tables go, and the source files read for them with them.
void delete_task_images(DbgProcessorState *state) {
  // The source files are released while the task's symbol tables still exist.
  srcfile_release_task(state->task);
  symtab_delete_images(state);
}

}  // namespace

// Only writes slots and installs nothing, so a test can compare the result with what start-up
// installs. A new slot in any service table needs an assignment here or in one of the dbg_add
// procedures, or the test for empty slots fails.
void dbg_fill_services(DbgServiceTables *tables) {
  tables->variables.store_word = dbgvar_store_word;
  tables->variables.free_target_variables = dbg_free_target_variables;

  dbg_add_literal_pool_services(&tables->literal_pools);

  tables->controller.kind_setup = dbg_kind_setup;
  tables->controller.register_point_finaliser = dbg_register_point_free_list;
  tables->controller.stop_text = Dbg_ProgramStateToChars;
  tables->controller.agent_image_piece = image_agent_piece;

  // These three calls and the assignment after them share one table, so each may set only its own
  // slots and must not clear the rest.
  dbg_add_symbol_kind_services(&tables->kinds);
  dbg_add_environment_kind_services(&tables->kinds);
  dbg_add_value_kind_services(&tables->kinds);
  tables->kinds.declare_register_variable = dbg_declare_register_variable;

  tables->task_tables.share_images = symtab_share_images;
  // Goes through the local wrapper rather than straight to symtab_delete_images, so that the
  // task's source files are released too.
  tables->task_tables.delete_images = delete_task_images;

  tables->symtab.name_index_new = dbg_hl_new_name_index;
  tables->symtab.name_index_free = dbg_hl_free_name_index;
  tables->symtab.search_paths_free = symtab_search_paths_free;
  tables->symtab.line_ranges_forget = symtab_line_ranges_forget;
  tables->symtab.read_dwarf2 = dwarf2_read;
  tables->symtab.read_dwarf1 = dwarf1_read;
  tables->symtab.read_older = oldsym_read;
  // From here on the slots lead out of the symbol tables into environments, watchpoints,
  // breakpoints and variables, which lets that layer reach them through pointers alone.
  tables->symtab.set_current_environment = dbg_env_set_current;
  tables->symtab.environment_leaves_table = image_env_leave_table;
  tables->symtab.environment_after_failed_load = image_env_after_failed_load;
  tables->symtab.delete_all_watchpoints = Dbg_DeleteAllWatchPoints;
  tables->symtab.reresolve_breakpoints = dbg_reresolve_breakpoints;
  tables->symtab.add_internal_variables = dbg_add_internal_variables;

  tables->scope.expression_address = dbg_dec_expression_address;
  tables->scope.low_level_address = dbg_dec_low_level_address;

  dbg_add_point_services(&tables->points);
  dbg_add_exec_services(&tables->exec);
}

void dbg_install_services() {
  // Zeroed, so a slot nobody fills would be null rather than garbage. The record ends with this
  // call, so each installer has to copy its table and not keep the pointer.
  DbgServiceTables tables = {};
  dbg_fill_services(&tables);
  // Installing starts only after every table is filled, so no layer receives a partly filled one.
  dbg_install_variable_services(&tables.variables);
  dbg_install_literal_pool_services(&tables.literal_pools);
  dbg_install_controller_services(&tables.controller);
  dbg_install_kind_services(&tables.kinds);
  dbg_install_task_table_procs(&tables.task_tables);
  dbg_install_symtab_services(&tables.symtab);
  dbg_install_scope_services(&tables.scope);
  dbg_install_point_services(&tables.points);
  dbg_install_exec_services(&tables.exec);
}
