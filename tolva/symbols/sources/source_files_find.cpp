// Finding a source file for the client (Dbg_GetFileDetails): the task's open
// file, a record of the cache, or the file looked for on the host under its
// own name and then along the table's search paths, indexed into a new record.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "host_files.h"
#include "host_services.h"
#include "source_files.h"

namespace {

typedef char PathText[DbgSource_PathLength + 1];

// The extensions a source-file name is split with.
const char kSourceExtensions[] = "a A c C h H o O s S";

// Whether the record was found through that directory: its full path starts
// with the directory's text, so that an entry made anew at the address of a
// deleted one is not taken for it.
bool found_through(const Dbg_FileAccess *record, const DbgSearchPath *entry) {
  return strncmp(record->full_path, entry->directory, strlen(entry->directory)) == 0;
}

bool usable_for(const Dbg_FileAccess *record, const Dbg_SymTable *table, const char *name) {
  if (record->retired || strcmp(record->name, name) != 0) return false;
  return !record->path || (srcpath_listed(table, record->path) && found_through(record, record->path));
}

void make_open_file(DbgTask *task, FILE *file, Dbg_FileAccess *record, Dbg_SymTable *table) {
  task->sources.file = file;
  task->sources.file_name = record->name;
  task->sources.file_table = table;
  task->sources.file_record = record;
}

// A cached record of the name for the table: one with text pages as it is,
// another when its file opens unchanged (it becomes the open file).  A
// record whose file changed or cannot be opened leaves the cache.
Dbg_FileAccess *cached_record(DbgTask *task, Dbg_SymTable *table, const char *name) {
  for (Dbg_FileAccess *record = task->sources.cache; record; record = record->next) {
    if (!usable_for(record, table, name)) continue;
    if (record->pages) return record;
    FILE *file = fopen(record->full_path, "rb");
    if (file && host_file_mtime(record->full_path) == record->file_time) {
      make_open_file(task, file, record, table);
      return record;
    }
    if (file) fclose(file);
    srcfile_discard_stale(task, record);
    return nullptr;
  }
  return nullptr;
}

// Opens the directory joined with the name when the path fits.
FILE *open_in(const char *directory, const char *name, PathText &path) {
  size_t directory_length = strlen(directory);
  const char host_separator = host_path_separator();
  bool separator = directory_length > 0 && directory[directory_length - 1] != host_separator;
  size_t length = directory_length + (separator ? 1 : 0) + strlen(name);
  if (length > DbgSource_PathLength) return nullptr;
  strcpy(path, directory);
  if (separator) strncat(path, &host_separator, 1);
  strcat(path, name);
  return fopen(path, "rb");
}

// The file under its own name, else along the search paths: for each
// directory its last name component first, then the whole normalised name.
FILE *open_source(const Dbg_SymTable *table, const char *name, PathText &path, DbgSearchPath **through) {
  *through = nullptr;
  if (FILE *file = fopen(name, "rb")) {
    path[0] = '\0';
    return file;
  }
  PathText normal;
  if (!table || !srcfile_rewrite_name(name, kSourceExtensions, 0, normal)) return nullptr;
  const char *separator = strrchr(normal, host_path_separator());
  const char *leaf = separator ? separator + 1 : normal;
  for (DbgSearchPath *entry = table->search_paths; entry; entry = entry->next) {
    FILE *file = open_in(entry->directory, leaf, path);
    if (!file && leaf != normal) file = open_in(entry->directory, normal, path);
    if (file) {
      *through = entry;
      return file;
    }
  }
  return nullptr;
}

Dbg_FileAccess *new_record(const char *name, const char *full_path) {
  size_t name_size = strlen(name) + 1;
  size_t path_size = strlen(full_path) + 1;
  Dbg_FileAccess *record = static_cast<Dbg_FileAccess *>(calloc(1, sizeof(Dbg_FileAccess) + name_size + path_size));
  if (!record) return nullptr;
  record->name = record->text;
  memcpy(record->name, name, name_size);
  record->full_path = record->text + name_size;
  memcpy(record->full_path, full_path, path_size);
  return record;
}

// Finds the file on the host and indexes it into a new record at the head
// of the cache: 0, 0x1019 when it is newer than the table's image, or the
// failure (nothing cached).
int find_and_index(DbgTask *task, Dbg_SymTable *table, const char *name, Dbg_FileAccess **out) {
  PathText found;
  DbgSearchPath *through = nullptr;
  FILE *file = open_source(table, name, found, &through);
  if (!file) return ErrMess_FileNotFound;
  const char *full_path = through ? found : name;
  Dbg_FileAccess *record = new_record(name, full_path);
  if (!record) {
    fclose(file);
    return ErrMess_OutOfStore;
  }
  record->path = through;
  record->file_time = host_file_mtime(full_path);
  record->table = table;
  record->use_stamp = ++task->sources.use_stamp;
  int result = srcfile_index(task, record, file);
  if (result != 0) {
    fclose(file);
    free(record);
    return result;
  }
  // An image whose time is not known (-1) is never older than its sources.
  if (table && table->image_time >= 0 && int64_t(table->image_time) < record->file_time)
    result = ErrMess_FileNewerThanImage;
  record->next = task->sources.cache;
  task->sources.cache = record;
  if (record->pages)
    fclose(file);
  else
    make_open_file(task, file, record, table);
  *out = record;
  return result;
}

}  // namespace

extern "C" int Dbg_GetFileDetails(DbgProcessorState *state, const Dbg_FileRequest *request, Dbg_FileDetails *out) {
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  if (!out) return ErrMess_FileNotFound;
  *out = Dbg_FileDetails{};
  if (!request || !request->file_name) return ErrMess_FileNotFound;
  Dbg_SymTable *table = request->table;
  if (table && !symtab_is_live(table)) return ErrMess_NoSuchSymTable;
  srcfile_register_finalise(state);

  DbgTask *task = state->task;
  const char *name = request->file_name;
  Dbg_FileAccess *record = nullptr;
  int result = 0;
  if (task->sources.file && task->sources.file_name && strcmp(task->sources.file_name, name) == 0 &&
      task->sources.file_table == table) {
    record = task->sources.file_record;
  } else {
    srcfile_close_open(task);
    record = cached_record(task, table, name);
    if (!record) {
      result = find_and_index(task, table, name, &record);
      if (!record) return result;
    }
  }
  ++record->use_count;
  out->line_count = record->line_count;
  out->access = record;
  out->full_path = record->full_path;
  srcfile_after_access(task, record);
  return result;
}
