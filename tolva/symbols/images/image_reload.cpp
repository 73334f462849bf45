// Downloading a table's image to the target again from its file.
#include <stdlib.h>

#include "dbg_errors.h"
#include "image_areas.h"
#include "image_load.h"
#include "point_instances.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_services.h"
#include "symtab_tasks.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

enum { ReloadStateLoaded = 0, ReloadStateStopped = 5, ReloadDataBreakBuckets = 17 };

// Takes over the open file and closes it on every path. The existing table is kept and only its
// load regions are written again, without reading debug data.
int reload(DbgProcessorState *state, DbgTask *task, Dbg_SymTable *table, FILE *file) {
  int result = image_prepare_target(state);
  if (result != 0) {
    fclose(file);
    return result;
  }
  // image_record_in_task can only set this, so it starts from 0.
  task->symbols.stack_chunks = 0;

  uint32_t buffer_size;
  uint8_t *buffer = image_transfer_buffer(state, &buffer_size);
  if (!buffer) {
    result = ErrMess_OutOfStore;
  } else {
    image_notify_target(state, table);
    result = image_download(state, table, image_write_target, file, buffer, buffer_size, nullptr);
    free(buffer);
  }
  fclose(file);
  if (result != 0) {
    // Reached after a failed buffer or download, when the preparation has already suspended the
    // breakpoints.
    Dbg_ReinstateAllBreakPoints(state);
    return result;
  }

  image_record_in_task(task, table);
  image_fp_config(state, table, &table->areas);
  bool has_entry = table->info && table->info->has_entry;
  if (has_entry) image_reopen_target(state);
  image_tell_client(state, table);
  // The new table is made before the old one is freed, so when allocation fails the old data
  // breaks stay in place instead of a dangling pointer.
  ihash_table *fresh = ihash_new(ReloadDataBreakBuckets);
  if (fresh) {
    ihash_free(table->data_breaks);
    table->data_breaks = fresh;
  }
  state->program_state = ReloadStateLoaded;
  result = image_reinstate_breakpoints(state);
  // A breakpoint failure is reported in preference to the missing entry point.
  if (result == 0 && !has_entry) result = ErrMess_NoEntryPoint;
  return result;
}

}  // namespace

extern "C" int Dbg_Reload(DbgProcessorState *state, Dbg_SymTable *table) {
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  // Liveness is tested first, and the short circuit keeps a dead table from reaching the second
  // test or the use of its name.
  if (!symtab_is_live(table) || !symtab_task_holds(state, table)) return ErrMess_NoSuchSymTable;
  // The file is opened before anything is touched: a file that has gone
  // changes nothing.
  FILE *file = fopen(table->name, "rb");
  if (!file) return ErrMess_FileNotFound;
  state->symbols.loading = 1;
  dbg_set_long_operation(state, 1);
  int result = reload(state, state->task, table, file);
  dbg_set_long_operation(state, 0);
  state->symbols.loading = 0;
  // A warning still counts as a completed reload, so the program is not marked stopped for it.
  if (result == 0 || dbg_error_is_warning(result))
    image_env_at_pc(state);
  else
    state->program_state = ReloadStateStopped;
  return result;
}
