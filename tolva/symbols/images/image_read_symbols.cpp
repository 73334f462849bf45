// Reading an image's symbols and debug data without downloading it: the
// table is made, the image's bytes go into the memory cache only, and the
// client is told; a file that cannot be used changes nothing.
#include <stdlib.h>

#include "dbg_errors.h"
#include "host_services.h"
#include "image_areas.h"
#include "image_load.h"
#include "image_readers.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_services.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

enum { SymbolsStateLoaded = 0, SymbolsStateStopped = 5 };

int read_symbols(DbgProcessorState *state, DbgTask *task, const char *path, Dbg_SymTable **out) {
  // The file is opened and recognised before anything of the processor's
  // state is touched, so that a bad path changes nothing: the images read
  // before stay, and the program can run as it could.
  Dbg_ImageInfo info = {};
  FILE *file = nullptr;
  int result = image_open(state, path, &info, &file);
  if (result != 0) {
    image_info_free(&info);
    if (file) fclose(file);
    return result;
  }
  Dbg_SymTable *table = Dbg_NewSymTable(state, path);
  if (!table) result = ErrMess_OutOfStore;
  if (result == 0) {
    if (out) *out = table;
    *table->info = info;
    info = Dbg_ImageInfo{};

    // The new table is the last image while its debug data is read.
    Dbg_SymTable *earlier = task->symbols.last_image;
    if (earlier) table->info->entry = 0;
    task->symbols.last_image = table;
    result = kDbgImageReaders[table->info->reader].read_debug(table->info, state, file, table);
    bool failed = result != 0 && !dbg_error_is_warning(result);
    if (earlier) {
      // An earlier image deleted because the new one overlaps it is gone.
      task->symbols.last_image = symtab_task_holds(state, earlier) ? earlier : nullptr;
    } else if (failed) {
      task->symbols.last_image = nullptr;
    } else {
      state->program_state = SymbolsStateLoaded;
    }

    image_set_ranges(state, table, table->info);
    table->image_time = int32_t(host_file_mtime(path));
    uint32_t buffer_size;
    uint8_t *buffer = image_transfer_buffer(state, &buffer_size);
    if (buffer) {
      int cached = image_download(state, table, image_write_cache, file, buffer, buffer_size, nullptr);
      if (result == 0 || dbg_error_is_warning(result)) {
        if (cached != 0) result = cached;
      }
      free(buffer);
    }
    table->info->has_entry = 0;
    image_tell_client(state, table);
    if (state->executing && state->ops.current_pc && state->ops.current_pc(state) == 0)
      if (const auto set_current_environment = dbg_symtab_services()->set_current_environment)
        set_current_environment(state, table->info->entry);
    image_info_free(table->info);
  }
  image_info_free(&info);
  if (file) fclose(file);

  if (result == 0 || dbg_error_is_warning(result)) return result;
  if (result != ErrMess_NoImage) state->program_state = SymbolsStateStopped;
  if (table && symtab_task_holds(state, table)) Dbg_DeleteSymbols(state, &table);
  if (out) *out = nullptr;
  return result;
}

}  // namespace

extern "C" int Dbg_ReadSymbols(DbgProcessorState *state, const char *path, Dbg_SymTable **out) {
  if (out) *out = nullptr;
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  state->symbols.loading = 1;
  dbg_set_long_operation(state, 1);
  int result = read_symbols(state, state->task, path, out);
  dbg_set_long_operation(state, 0);
  state->symbols.loading = 0;
  return result;
}
