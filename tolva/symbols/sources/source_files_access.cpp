// The task's source-file cache between the client's accesses: the one open
// file, starting and ending an access, the use counts, the task's settings,
// and freeing everything at finalisation.
#include <stdlib.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "host_services.h"
#include "source_files.h"

namespace {

// Walks the links rather than the records, so the head needs no special case: link first points at
// the cache pointer itself, then at each next field. A record that is not on the list changes
// nothing.
void unlink_record(DbgTask *task, Dbg_FileAccess *record) {
  for (Dbg_FileAccess **link = &task->sources.cache; *link; link = &(*link)->next)
    if (*link == record) {
      *link = record->next;
      return;
    }
}

// A record found stale while the client held it goes once the client lets go.
void free_if_let_go(DbgTask *task, Dbg_FileAccess *record) {
  // All three conditions must hold. With a use count of 1 and no access running,
  // Dbg_FinishedWithFile lowers the count to 0 and the record goes here; during an access it stays
  // until Dbg_EndFileAccess. Callers must not touch the record afterwards.
  if (!record->retired || record->use_count > 0 || record->in_use) return;
  unlink_record(task, record);
  srcfile_free_record(task, record);
}

bool caching(const DbgTask *task) { return (task->sources.flags & DbgSource_Caching) != 0; }

// Closes every task's open file and frees every record and page.
void finalise_cache(void *arg) {
  DbgController *controller = static_cast<DbgController *>(arg);
  for (DbgTask *task = controller->first_task; task; task = task->next) srcfile_release_task(task);
  // Cleared so that a later Dbg_GetFileDetails registers the finaliser again.
  controller->sources.finaliser_registered = 0;
}

// The state's task, or null.
DbgTask *task_of(DbgProcessorState *state) { return state ? state->task : nullptr; }

}  // namespace

// The client's pointer is only compared, not read through, so one whose record is already gone
// yields null. Retired records are still on the list and are found, which lets the client release
// them.
Dbg_FileAccess *srcfile_held(DbgTask *task, const Dbg_FileAccess *file) {
  if (!task || !file) return nullptr;
  for (Dbg_FileAccess *record = task->sources.cache; record; record = record->next)
    if (record == file) return record;
  return nullptr;
}

void srcfile_release_task(DbgTask *task) {
  srcfile_close_open(task);
  while (Dbg_FileAccess *record = task->sources.cache) {
    task->sources.cache = record->next;
    srcfile_free_record(task, record);
  }
  // Must follow the loop: freeing a record puts its pages on the free list, which is emptied here.
  srcfile_free_pages(task);
  task->sources.bytes_held = 0;
}

void srcfile_close_open(DbgTask *task) {
  if (task->sources.file) fclose(task->sources.file);
  task->sources.file = nullptr;
  task->sources.file_name = nullptr;
  task->sources.file_table = nullptr;
  task->sources.file_record = nullptr;
}

// ErrMess_FileNewerThanImage still leaves the record usable, freshly indexed. The new time is
// stored with it, so the next call returns 0 unless the file changes again.
int srcfile_make_open(DbgTask *task, Dbg_FileAccess *record) {
  if (record->retired) return ErrMess_FileNotFound;
  int64_t time = host_file_mtime(record->full_path);
  bool changed = time != record->file_time;
  if (!changed) {
    if (record->pages) {
      // Paged text needs no stream, so a file left open for another record is closed.
      if (task->sources.file_record != record) srcfile_close_open(task);
      return 0;
    }
    if (task->sources.file && task->sources.file_record == record) return 0;
  }
  srcfile_close_open(task);
  FILE *file = fopen(record->full_path, "rb");
  if (!file) return ErrMess_FileNotFound;
  int result = 0;
  if (changed) {
    // srcfile_index overwrites the index pointer, so the old blocks and pages must be given back
    // first.
    srcfile_drop_index(task, record);
    result = srcfile_index(task, record, file);
    if (result != 0) {
      fclose(file);
      return result;
    }
    record->file_time = time;
    result = ErrMess_FileNewerThanImage;
    // The new text went into pages, so the stream is not kept and the task has no open file.
    if (record->pages) {
      fclose(file);
      return result;
    }
  }
  task->sources.file = file;
  task->sources.file_name = record->name;
  task->sources.file_table = record->table;
  task->sources.file_record = record;
  return result;
}

void srcfile_after_access(DbgTask *task, const Dbg_FileAccess *record) {
  if (caching(task) && !(record && record->in_use)) srcfile_close_open(task);
}

void srcfile_free_record(DbgTask *task, Dbg_FileAccess *record) {
  // The task's file_name points into the record's own block, so the open file must be cleared
  // before the block is freed.
  if (task->sources.file_record == record) srcfile_close_open(task);
  srcfile_drop_index(task, record);
  free(record);
}

void srcfile_discard_stale(DbgTask *task, Dbg_FileAccess *record) {
  if (record->use_count > 0 || record->in_use) {
    // The client still holds it: it leaves the lookups, and its lines are no
    // longer served, until the client lets go.
    if (task->sources.file_record == record) srcfile_close_open(task);
    srcfile_drop_index(task, record);
    // The record stays on the cache list, but usable_for and srcfile_make_open now refuse it.
    record->retired = 1;
    return;
  }
  unlink_record(task, record);
  srcfile_free_record(task, record);
}

void srcfile_register_finalise(DbgProcessorState *state) {
  DbgController *controller = state->controller;
  if (controller->sources.finaliser_registered) return;
  // The flag is set only on success, so a failed registration is tried again by the next
  // Dbg_GetFileDetails.
  if (dbg_on_finalise(state, finalise_cache, controller) == 0) controller->sources.finaliser_registered = 1;
}

extern "C" {

int Dbg_FinishedWithFile(DbgProcessorState *state, Dbg_FileAccess *file) {
  DbgTask *task = task_of(state);
  if (!task) return ErrMess_DeviceNotFound;
  Dbg_FileAccess *record = srcfile_held(task, file);
  if (!record) return ErrMess_NotFound;
  if (record->use_count > 0) --record->use_count;
  free_if_let_go(task, record);
  return 0;
}

int Dbg_StartFileAccess(DbgProcessorState *state, Dbg_FileAccess *file) {
  DbgTask *task = task_of(state);
  if (!task) return ErrMess_DeviceNotFound;
  Dbg_FileAccess *record = srcfile_held(task, file);
  if (!record) return ErrMess_NotFound;
  int result = 0;
  if (caching(task)) {
    result = srcfile_make_open(task, record);
    // A file indexed again counts as started too; any other failure leaves in_use as it was.
    if (result == 0 || result == ErrMess_FileNewerThanImage) record->in_use = 1;
  }
  record->use_stamp = ++task->sources.use_stamp;
  return result;
}

int Dbg_EndFileAccess(DbgProcessorState *state, Dbg_FileAccess *file) {
  DbgTask *task = task_of(state);
  if (!task) return ErrMess_DeviceNotFound;
  Dbg_FileAccess *record = srcfile_held(task, file);
  if (!record) return ErrMess_NotFound;
  // Cleared before free_if_let_go, which would otherwise keep a retired record.
  record->in_use = 0;
  if (caching(task)) srcfile_close_open(task);
  free_if_let_go(task, record);
  return 0;
}

int Dbg_ControlSourceFileAccess(DbgProcessorState *state, uint32_t byte_limit, int caching_on) {
  DbgTask *task = task_of(state);
  if (!task) return ErrMess_DeviceNotFound;
  // Nothing is evicted here: the limit is applied when a file is next indexed, and 0 means that no
  // pages are taken.
  task->sources.byte_limit = byte_limit;
  task->sources.flags =
      caching_on ? task->sources.flags | DbgSource_Caching : task->sources.flags & ~uint32_t(DbgSource_Caching);
  return 0;
}

}  // extern "C"
