// The source file of a table that holds a line, and the address ranges of a
// range of lines, with the last-file cache that remembers the last file found
// and the ranges reported for it.
#include <string.h>

#include <string>

#include "containers.h"
#include "dbg_errors.h"
#include "scope_text.h"

namespace {

// Finds the source file of a table that holds a line, and passes the address ranges of a span of
// lines to a callback. Both lookups share one static cache, keyed by table and file name, with the
// last file and a fixed number of range slots. record_range sits between the line information and
// the callback and fills the slots as ranges come in. The cache must be cleared before its key
// changes, or old ranges would answer for the new file, and when a table goes, because it keeps
// plain pointers.
enum { RangeEntries = 64 };

struct RangeEntry {
  int32_t first_line = -1;  // -1: empty
  int32_t last_line = -1;
  Dbg_AddressRange range = {0, 0};
};

// The cache is keyed by the table and by the text of the file name (a copy:
// the caller's text may change or go away after the call).
struct LastFileCache {
  const Dbg_SymTable *table = nullptr;
  bool has_name = false;
  std::string name;
  Dbg_SourceFile *file = nullptr;
  void *unit_key = nullptr;
  RangeEntry ranges[RangeEntries];
};

LastFileCache &cache() {
  static LastFileCache last;
  return last;
}

// has_name keeps an empty file name apart from no name at all; a null file_name does not match.
bool cached_for(const Dbg_SymTable *table, const char *file_name) {
  const LastFileCache &last = cache();
  return last.table == table && last.has_name && file_name && last.name == file_name;
}

// Sets the key only. The file, unit key and ranges stay as they are, so callers clear the cache
// first.
void remember(const Dbg_SymTable *table, const char *file_name) {
  LastFileCache &last = cache();
  last.table = table;
  last.has_name = file_name != nullptr;
  last.name = file_name ? file_name : "";
}

bool holds_line(DbgProcessorState *state, Dbg_SourceFile *file, int32_t line) {
  return file->line_info && file->line_info->holds_line && file->line_info->holds_line(state, file, line);
}

size_t entry_of(int32_t line) { return size_t(uint32_t(line) % RangeEntries); }

struct RangeCall {
  Dbg_SourceFile *file;
  Dbg_LineRangeProc *proc;
  void *arg;
};

// Stores the lines as reported, which may differ from those asked for, then hands the callback's
// result back to the line information; without a callback it returns 0.
int record_range(void *arg, int32_t first_line, int32_t last_line, const Dbg_AddressRange *range) {
  RangeCall *call = static_cast<RangeCall *>(arg);
  LastFileCache &last = cache();
  RangeEntry &entry = last.ranges[entry_of(first_line)];
  entry.first_line = first_line;
  entry.last_line = last_line;
  entry.range = *range;
  last.file = call->file;
  last.unit_key = call->file->unit_item;
  return call->proc ? call->proc(call->arg, first_line, last_line, range) : 0;
}

}  // namespace

void dbg_dec_clear_line_cache() {
  LastFileCache &last = cache();
  last.table = nullptr;
  last.has_name = false;
  last.name.clear();
  last.file = nullptr;
  last.unit_key = nullptr;
  for (RangeEntry &entry : last.ranges) entry = RangeEntry();
}

// A table released: nothing of it may stay in the cache.
void symtab_line_ranges_forget(Dbg_SymTable *) { dbg_dec_clear_line_cache(); }

int dbg_dec_find_file_lines(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name, int32_t line,
                            Dbg_SourceFile **file, void **unit_key) {
  LastFileCache &last = cache();
  // A matching key is not enough: the file is null until one was found or a range recorded, and
  // another file of the same name may hold this line.
  if (cached_for(table, file_name) && last.file && holds_line(state, last.file, line)) {
    *file = last.file;
    *unit_key = last.unit_key;
    return 0;
  }
  Dbg_SourceFile *holder = nullptr;
  Dbg_SourceFile *only = nullptr;
  int named = 0;
  for (Dbg_SourceFile *candidate = table && file_name ? table->source_files : nullptr; candidate;
       candidate = candidate->next) {
    if (strcmp(candidate->name, file_name) != 0) continue;
    ++named;
    only = candidate;
    if (!holds_line(state, candidate, line)) continue;
    // Two files of the same name both hold the line. The cache and the outputs are left as they
    // were.
    if (holder) return dbg_error_at("dbg_dec", 953, ErrMess_Ambiguous);
    holder = candidate;
  }
  // A single file of that name is accepted even when it does not hold the line; with two such
  // files and no holder, the lookup fails.
  if (!holder && named == 1) holder = only;
  if (!holder) return ErrMess_NoFileData;
  dbg_dec_clear_line_cache();
  remember(table, file_name);
  last.file = holder;
  last.unit_key = holder->unit_item;
  *file = holder;
  *unit_key = holder->unit_item;
  return 0;
}

extern "C" int Dbg_MapAddressRangesForFileRange(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name,
                                                int32_t first_line, int32_t last_line, Dbg_LineRangeProc *proc,
                                                void *arg) {
  if (!file_name) return ErrMess_NoFileData;
  LastFileCache &last = cache();
  if (cached_for(table, file_name)) {
    const RangeEntry &entry = last.ranges[entry_of(first_line)];
    if (entry.first_line == first_line && entry.last_line == last_line) {
      if (proc) proc(arg, first_line, last_line, &entry.range);
      return 0;
    }
  } else {
    dbg_dec_clear_line_cache();
    remember(table, file_name);
  }
  int reported = 0;
  // Passed by address to the line information of each matching file, so one table serves them all;
  // it is freed once, after the last.
  ihash_table *seen = nullptr;
  for (Dbg_SourceFile *file = table ? table->source_files : nullptr; file; file = file->next) {
    if (strcmp(file->name, file_name) != 0 || !file->line_info || !file->line_info->address_ranges) continue;
    RangeCall call = {file, proc, arg};
    reported += file->line_info->address_ranges(state, file, first_line, last_line, record_range, &call, &seen);
  }
  if (seen) ihash_free(seen);
  // The counts of all files are added, so two files reporting one range each give an ambiguous
  // result, although the callback has already received both.
  return reported >= 2 ? ErrMess_Ambiguous : 0;
}
