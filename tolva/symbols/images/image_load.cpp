// Loading an image onto the target: open and recognise it, read its debug
// data into a new table, download its load regions, and tell the target and
// the client; a file that cannot be used changes nothing.
#include "image_load.h"

#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "host_services.h"
#include "image_areas.h"
#include "image_readers.h"
#include "llsym.h"
#include "memory_access.h"
#include "memory_cache.h"
#include "point_instances.h"
#include "rdi_hook.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_services.h"
#include "symtab_tasks.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Used when the task names no download block size, or when a buffer of that size cannot be
// allocated.
enum { FallbackBufferSize = 256 };

// Program states a load leaves behind.
enum { StateLoaded = 0, StateStopped = 5 };

// A read of a region's data that yields nothing.
int short_read(FILE *file) { return feof(file) ? ErrMess_FileTooShort : ErrMess_FileReadFail; }

}  // namespace

int image_write_piece(DbgProcessorState *state, const uint8_t *buffer, uint32_t address, uint32_t count) {
  while (count > 0) {
    // The count goes in as the wish and comes back as what was taken. With 100 bytes wanted and 60
    // taken, the next turn writes 40 bytes at address + 60.
    uint32_t written = count;
    int result = dbg_write_memory_image(state, buffer, address, &written, dbg_access_for(address));
    if (result != 0) return result;
    // Success without progress would otherwise repeat this loop for ever.
    if (written == 0) return ErrMess_TargetWriteFail;
    // count is unsigned, so subtracting more than remains would wrap to a huge value.
    if (written > count) written = count;
    buffer += written;
    address += written;
    count -= written;
  }
  return 0;
}

// The writers ask this after each piece, so an interruption takes effect between pieces and can
// leave a region partly written. The flag must be raised beforehand, as Dbg_LoadFile and
// Dbg_Reload do.
int dbg_check_interrupted(DbgProcessorState *state) {
  return symtab_long_operation(state) ? 0 : ErrMess_Interrupted;
}

int image_write_target(DbgProcessorState *state, void *, uint32_t start, uint32_t file_size, FILE *file,
                       uint8_t *buffer, uint32_t buffer_size) {
  uint32_t done = 0;
  while (done < file_size) {
    // The last piece is cut to what remains: 1000 bytes through a 256-byte buffer go as 256, 256,
    // 256 and 232.
    uint32_t piece = file_size - done < buffer_size ? file_size - done : buffer_size;
    size_t got = fread(buffer, 1, piece, file);
    // Only an empty read is a failure. A shorter one is written as it is, and done advances by the
    // bytes actually got, so the next read continues from there.
    if (got == 0) return short_read(file);
    int result = image_write_piece(state, buffer, start + done, uint32_t(got));
    if (result != 0) return result;
    if ((result = dbg_check_interrupted(state)) != 0) return result;
    done += uint32_t(got);
  }
  return 0;
}

int image_write_cache(DbgProcessorState *state, void *, uint32_t start, uint32_t file_size, FILE *file,
                      uint8_t *buffer, uint32_t buffer_size) {
  // With the cache off the region's data stays unread. That does not disturb later regions,
  // because image_download seeks anew for each one.
  if (state->cache.mode == 0) return 0;
  uint32_t done = 0;
  while (done < file_size) {
    uint32_t piece = file_size - done < buffer_size ? file_size - done : buffer_size;
    size_t got = fread(buffer, 1, piece, file);
    if (got == 0) return short_read(file);
    int result = memcache_update_image(state, buffer, start + done, uint32_t(got));
    if (result != 0) return result;
    if ((result = dbg_check_interrupted(state)) != 0) return result;
    done += uint32_t(got);
  }
  return 0;
}

int image_download(DbgProcessorState *state, Dbg_SymTable *table, DbgImageWriter *writer, FILE *file,
                   uint8_t *buffer, uint32_t buffer_size, void *writer_arg) {
  for (int32_t i = 0; i < table->load_region_count; ++i) {
    const DbgLoadRegion &region = table->load_regions[i];
    // The writers read from the current position, so the seek has to come first; the limit keeps
    // the offset within a 32-bit long.
    if (region.file_offset > uint32_t(0x7FFFFFFF) || fseek(file, long(region.file_offset), SEEK_SET) != 0)
      return ErrMess_FileTooShort;
    int result = writer(state, writer_arg, region.start, region.file_size, file, buffer, buffer_size);
    if (result != 0) return result;
  }
  return 0;
}

uint8_t *image_transfer_buffer(DbgProcessorState *state, uint32_t *size) {
  uint32_t wanted = state->task ? state->task->download_block_size : 0;
  uint8_t *buffer = wanted ? static_cast<uint8_t *>(malloc(wanted)) : nullptr;
  // When 256 bytes were already asked for and refused, the same request is not repeated.
  if (!buffer && wanted != FallbackBufferSize) {
    wanted = FallbackBufferSize;
    buffer = static_cast<uint8_t *>(malloc(wanted));
  }
  *size = buffer ? wanted : 0;
  return buffer;
}

int image_prepare_target(DbgProcessorState *state) {
  // Checked before anything is suspended, so this return has nothing to undo.
  if (!state->ops.discard_calls) return ErrMess_BadStatusForGo;
  state->ops.discard_calls(state);
  int result = Dbg_SuspendAllBreakPoints(state);
  if (result != 0) return result;
  const auto delete_all_watchpoints = dbg_symtab_services()->delete_all_watchpoints;
  if (delete_all_watchpoints && (result = delete_all_watchpoints(state)) != 0) {
    // The breakpoints are already suspended at this point and must be put back, because image_load
    // does not reinstate them when preparation fails.
    Dbg_ReinstateAllBreakPoints(state);
    return result;
  }
  return 0;
}

int image_reinstate_breakpoints(DbgProcessorState *state) {
  // Re-resolution reinstates every breakpoint itself.
  const auto reresolve_breakpoints = dbg_symtab_services()->reresolve_breakpoints;
  return reresolve_breakpoints ? reresolve_breakpoints(state) : Dbg_ReinstateAllBreakPoints(state);
}

void image_notify_target(DbgProcessorState *state, const Dbg_SymTable *table) {
  if ((state->capabilities.features & DbgFeature_ImageNotify) && table->info && table->info->has_entry)
    dbg_rdi_info(state, RDIInfo_ImageLoaded, nullptr, nullptr);
}

void image_reopen_target(DbgProcessorState *state) {
  int result = Dbg_RDIOpen(state, 1);
  // The outcome of the reopening goes to the hook; callers get no result from here.
  dbg_through_hook(state->controller, result, state->controller->agent_handle, 1u);
}

void image_tell_client(DbgProcessorState *state, Dbg_SymTable *table) {
  struct Call {
    DbgProcessorState *state;
    Dbg_SymTable *table;
  } call{state, table};
  // The lambda captures nothing so that it can serve as a plain function pointer; state and table
  // travel through the context instead. The record may live on the stack because it is used only
  // during this call. Each entry's procedure is cast back to Dbg_ImageLoadProc and must have been
  // registered as one.
  dbg_callback_call_each(
      &state->controller->on_image_load,
      [](const DbgCallbackEntry *entry, void *context) {
        const Call *c = static_cast<const Call *>(context);
        reinterpret_cast<Dbg_ImageLoadProc *>(entry->proc)(c->state, entry->arg, c->table);
        return 0;
      },
      &call);
}

void image_record_in_task(DbgTask *task, const Dbg_SymTable *table) {
  uint32_t chunks;
  // The flag is only ever set here, so image_load and reload clear it first; otherwise an earlier
  // image's answer would remain.
  if (llsym_lookup_address(table, "_Stack_DeallocateChunks", &chunks) && chunks != 0) task->symbols.stack_chunks = 1;
  task->symbols.image_ro_base = table->areas.ro_base;
}

void image_env_at_pc(DbgProcessorState *state) {
  const auto set_current_environment = dbg_symtab_services()->set_current_environment;
  if (state->ops.current_pc && set_current_environment) set_current_environment(state, state->ops.current_pc(state));
}

int image_load(DbgProcessorState *state, const char *path, Dbg_SymTable **out, DbgImageWriter *writer,
               void *writer_arg) {
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  if (out) *out = nullptr;
  DbgTask *task = state->task;
  // A null path means loading the last image again by its table's name.
  if (!path && !task->symbols.last_image) return ErrMess_FileNotFound;
  // The path may be the name of a table that this load deletes.
  char *name = strdup(path ? path : task->symbols.last_image->name);
  if (!name) return ErrMess_OutOfStore;

  // The file is opened and recognised before anything of the target's
  // state is touched, so that a bad path changes nothing.
  Dbg_ImageInfo info = {};
  FILE *file = nullptr;
  int result = image_open(state, name, &info, &file);
  if (result != 0) {
    // A reader may have filled part of the info before failing, and file is null when the open
    // itself failed.
    image_info_free(&info);
    if (file) fclose(file);
    free(name);
    return result;
  }
  // There is no early return from here to the clean-up: later steps run only while result is 0,
  // and prepared tells whether breakpoints have to be reinstated.
  bool prepared = (result = image_prepare_target(state)) == 0;

  Dbg_SymTable *table = nullptr;
  uint32_t buffer_size = 0;
  uint8_t *buffer = prepared ? image_transfer_buffer(state, &buffer_size) : nullptr;
  int kept = 0;
  if (prepared && !buffer) result = ErrMess_OutOfStore;
  if (result == 0) {
    task->symbols.stack_chunks = 0;
    table = Dbg_NewSymTable(state, name);
    if (!table) result = ErrMess_OutOfStore;
  }
  if (result == 0) {
    // Set before read_debug runs, so the reader already finds the new table as the last image.
    task->symbols.last_image = table;
    if (out) *out = table;
    table->image_time = int32_t(host_file_mtime(name));
    *table->info = info;
    // The assignment above copied the list pointers, so without this clearing image_info_free
    // would free the same nodes twice below.
    info = Dbg_ImageInfo{};  // the lists now belong to the table's copy
    // Needs has_entry from the info just copied, and must precede the first downloaded byte.
    image_notify_target(state, table);
    result = kDbgImageReaders[table->info->reader].read_debug(table->info, state, file, table);
    // A warning is set aside so that the download still goes ahead; it is returned at the end if
    // nothing later fails.
    if (result != 0 && dbg_error_is_warning(result)) {
      kept = result;
      result = 0;
    }
  }
  if (result == 0) {
    image_set_ranges(state, table, table->info);
    result = image_download(state, table, writer, file, buffer, buffer_size, writer_arg);
  }
  // Frees the lists and the header copy only; has_entry stays valid and is read below.
  if (table) image_info_free(table->info);
  image_info_free(&info);
  fclose(file);
  free(buffer);

  if (result == 0) {
    image_record_in_task(task, table);
    if (table->info->has_entry) image_reopen_target(state);
    image_tell_client(state, table);
    // A warning from the debug data takes precedence over the missing entry point.
    if (kept == 0 && !table->info->has_entry) kept = ErrMess_NoEntryPoint;
    state->program_state = StateLoaded;
    result = image_reinstate_breakpoints(state);
    // A result from the breakpoints wins over the kept one.
    if (result == 0) result = kept;
  } else if (prepared) {
    // A failed preparation has left nothing suspended, so this is needed only after a successful
    // one.
    Dbg_ReinstateAllBreakPoints(state);
  }
  free(name);

  // Warnings count as a load that took place: the table stays and the environment follows the pc.
  if (result == 0 || dbg_error_is_warning(result)) {
    image_env_at_pc(state);
    return result;
  }
  if (result != ErrMess_NoImage) state->program_state = StateStopped;
  // The table is deleted only while the task still holds it, and out is then cleared so that the
  // caller keeps no pointer to it.
  if (table && symtab_task_holds(state, table)) Dbg_DeleteSymbols(state, &table);
  if (out) *out = nullptr;
  if (const auto after_failed_load = dbg_symtab_services()->environment_after_failed_load) after_failed_load(state);
  return result;
}

extern "C" int Dbg_LoadFile(DbgProcessorState *state, const char *path, Dbg_SymTable **out) {
  if (out) *out = nullptr;
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  // Raised and lowered around the call, so that every return path of image_load leaves the loading
  // mark and the long-operation flag cleared.
  state->symbols.loading = 1;
  dbg_set_long_operation(state, 1);
  int result = image_load(state, path, out, image_write_target, nullptr);
  dbg_set_long_operation(state, 0);
  state->symbols.loading = 0;
  return result;
}
