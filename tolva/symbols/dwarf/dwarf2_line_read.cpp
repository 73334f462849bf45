// Reading .debug_line: each line program a compile unit names is cut into
// sequences, which every source file of the program shares, and each file of
// the program's file table gets its source-file record.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_line.h"
#include "dwarf2_line_index.h"
#include "dwarf2_line_report.h"
#include "fname.h"
#include "image_load.h"

namespace {

enum { FullNameSize = 260, ProgramsSeenBuckets = 61 };

const char kBadProgram[] =
    "ERROR: DW_AT_stmt_list in compile unit 0x%lx points to invalid line info program 0x%lx\n";
const char kBadDirectory[] =
    "WARNING: Directory index entry for file '%s' at position 0x%lx out of range (set to zero)\n";

// The line-table nodes of the compile units that use one program, in the
// order of the node list.
struct ProgramUsers {
  Dwarf2LineFile *const *first;
  Dwarf2LineFile *const *end;
};

struct ReadContext {
  DbgProcessorState *state;
  Dbg_SymTable *table;
  const uint8_t *section;
  uint32_t size;
  int32_t *warning;
};

// The NUL-terminated text at the cursor, which passes it; null when the text
// runs past the end.
const char *take_string(DbgCursor *cursor) {
  const uint8_t *start = cursor->position;
  const void *nul = memchr(start, 0, dbg_cursor_left(cursor));
  if (!nul) {
    cursor->position = cursor->end;
    cursor->overrun = 1;
    return nullptr;
  }
  cursor->position = static_cast<const uint8_t *>(nul) + 1;
  return reinterpret_cast<const char *>(start);
}

// Reads the directory and file tables into the table record.  false for a
// header that is cut or unsound (reported by the caller); true with
// *out_of_memory set when the pools ran dry.
bool read_header_tables(ReadContext *read, DbgCursor *cursor, Dbg_LineTable *table, bool *out_of_memory) {
  // Count first, then fill from the table's pools.
  DbgCursor counting = *cursor;
  int32_t directories = 0;
  for (;;) {
    const char *text = take_string(&counting);
    if (!text) return false;
    if (!*text) break;
    ++directories;
  }
  int32_t files = 0;
  for (;;) {
    const char *name = take_string(&counting);
    if (!name) return false;
    if (!*name) break;
    dbgread_uleb(&counting);
    dbgread_uleb(&counting);
    dbgread_uleb(&counting);
    if (counting.overrun) return false;
    ++files;
  }

  table->directory_count = directories;
  table->file_count = files;
  table->directories = static_cast<const char **>(
      symtab_alloc(read->table, uint32_t(sizeof(const char *) * (uint32_t(directories) + 1))));
  table->files = static_cast<DbgLineFileEntry *>(
      symtab_alloc(read->table, uint32_t(sizeof(DbgLineFileEntry) * (uint32_t(files) + 1))));
  if (!table->directories || !table->files) {
    *out_of_memory = true;
    return true;
  }
  table->directories[0] = "";
  for (int32_t i = 1; i <= directories; ++i) table->directories[i] = take_string(cursor);
  take_string(cursor);
  for (int32_t i = 1; i <= files; ++i) {
    uint32_t entry_offset = uint32_t(cursor->position - read->section);
    DbgLineFileEntry *entry = &table->files[i];
    entry->name = take_string(cursor);
    entry->directory = dbgread_uleb(cursor);
    dbgread_uleb(cursor);
    dbgread_uleb(cursor);
    if (entry->directory > uint32_t(directories)) {
      dwarf2_load_problem(read->state, read->warning, kBadDirectory, entry->name, (unsigned long)entry_offset);
      entry->directory = 0;
    }
  }
  take_string(cursor);
  return true;
}

// The running summary of the rows of the sequence being read.
struct SequenceFold {
  ReadContext *read;
  DbgLineSequenceList *list;
  const Dbg_LineTable *table;
  const uint8_t *sequence_start;
  bool has_rows;
  Dbg_LineSequence summary;
  bool out_of_memory;
};

int fold_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *position, void *arg) {
  SequenceFold *fold = static_cast<SequenceFold *>(arg);
  Dbg_LineSequence *s = &fold->summary;
  // A row names its file entry even when no DW_LNS_set_file chose it (file 1).
  if (row->file) row->file->used = 1;
  if (!row->end_sequence) {
    if (!fold->has_rows) {
      fold->has_rows = true;
      s->low_address = row->address;
      s->first_line = s->lowest_line = s->highest_line = row->line;
      s->first_column = row->column;
      s->lines_ascending = 1;
    } else {
      if (row->line < s->highest_line) s->lines_ascending = 0;
      if (row->line < s->lowest_line) s->lowest_line = row->line;
      if (row->line > s->highest_line) s->highest_line = row->line;
    }
    return 0;
  }
  if (fold->has_rows) {
    Dbg_LineSequence *sequence =
        static_cast<Dbg_LineSequence *>(symtab_alloc(fold->read->table, sizeof(Dbg_LineSequence)));
    if (!sequence) {
      fold->out_of_memory = true;
      return 1;
    }
    *sequence = *s;
    sequence->next = nullptr;
    sequence->high_address = row->address;
    sequence->start = fold->sequence_start;
    sequence->end = position;
    sequence->table = fold->table;
    sequence->cache_slot = lineidx_invalid_slot();
    if (fold->list->last)
      fold->list->last->next = sequence;
    else
      fold->list->first = sequence;
    fold->list->last = sequence;
  }
  fold->has_rows = false;
  fold->sequence_start = position;
  return 0;
}

// Whether two names are the same with '/' and '\' taken as equal.
bool same_name(const char *a, const char *b) {
  for (;; ++a, ++b) {
    char ca = *a == '/' ? '\\' : *a;
    char cb = *b == '/' ? '\\' : *b;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// The full name of a file entry: its directory in the host's style followed
// by the name.  false when it does not fit FullNameSize bytes.
bool full_entry_name(const Dbg_LineTable *table, const DbgLineFileEntry *entry, char (&name)[FullNameSize]) {
  size_t length = 0;
  if (entry->directory != 0) {
    fname_parts parts = {};
    parts.style = Fname_StyleBackslash;
    if (fname_nparse(table->directories[entry->directory], nullptr, &parts) != 0) return false;
    int written = fname_unparse(&parts, Fname_StyleBackslash | Fname_DirectoryForm, name, sizeof name);
    if (written < 0) return false;
    length = size_t(written);
  }
  size_t entry_length = strlen(entry->name);
  if (length + entry_length + 1 > sizeof name) return false;
  memcpy(name + length, entry->name, entry_length + 1);
  return true;
}

// The record of a file the program names besides its units' own: the one
// of that name, taking the program's sequences.  A header that programs of
// several units name (the templates each instantiates for types of its own)
// keeps one record for the maker's units, the last program's sequences
// standing; for any other producer a program whose name is already taken by
// another program's sequences makes a record of its own, so that every
// unit's code of the header is found by the header's name.
Dbg_SourceFile *entry_record(ReadContext *read, const char *name, const DbgLineSequenceList *list, bool maker_only) {
  Dbg_SourceFile *file = srcfile_find_or_add(read->table, name, 0, 0);
  if (!file || !file->reader_data || file->reader_data == list) return file;
  if (maker_only && (file->flags & DbgSourceFile_FromMaker)) return file;
  return srcfile_find_or_add(read->table, name, 0, 1);
}

// Gives every used file entry its list of source files.
bool attach_entries(ReadContext *read, Dbg_LineTable *table, ProgramUsers users, DbgLineSequenceList *list,
                    bool maker_only) {
  Dbg_SourceFile *unit_file = (*users.first)->file;
  for (int32_t i = 1; i <= table->file_count; ++i) {
    DbgLineFileEntry *entry = &table->files[i];
    if (!entry->used) continue;
    DbgLineSourceNode **tail = &entry->files;
    for (Dwarf2LineFile *const *user = users.first; user != users.end; ++user) {
      const Dwarf2LineFile *node = *user;
      DbgLineSourceNode *source =
          static_cast<DbgLineSourceNode *>(symtab_alloc(read->table, sizeof(DbgLineSourceNode)));
      if (!source) return false;
      source->file = node->file;
      *tail = source;
      tail = &source->next;
    }
    char name[FullNameSize];
    // A name too long to join stays with the unit's file.
    if (!full_entry_name(table, entry, name) || same_name(name, unit_file->name)) continue;
    Dbg_SourceFile *file = entry_record(read, name, list, maker_only);
    if (!file) return false;
    file->flags = unit_file->flags;
    file->language = unit_file->language;
    file->unit_item = unit_file->unit_item;
    file->line_info = unit_file->line_info;
    file->reader_data = list;
    DbgLineSourceNode *source =
        static_cast<DbgLineSourceNode *>(symtab_alloc(read->table, sizeof(DbgLineSourceNode)));
    if (!source) return false;
    source->file = file;
    source->next = entry->files;
    entry->files = source;
  }
  return true;
}

// Reads one line program: 0, or 0x1005 when memory runs out.
int read_program(ReadContext *read, uint32_t offset, uint32_t unit_cursor, ProgramUsers users) {
  DbgCursor cursor = dbg_cursor(read->section + offset, read->size - offset);
  uint32_t unit_length = dbgread_word(read->state, &cursor);
  uint32_t version = dbgread_half(read->state, &cursor);
  dbgread_word(read->state, &cursor);  // header_length: the tables are read to their ends instead
  // Version 3 has version 2's layout (assemblers write it by default) and is
  // read so, but for the maker's compiler, which writes version 2 only: a
  // program that only its units name keeps the refusal.  A later version is
  // not read.
  bool maker_only = users.first != users.end;
  for (Dwarf2LineFile *const *user = users.first; user != users.end; ++user)
    if (!(*user)->file || !((*user)->file->flags & DbgSourceFile_FromMaker)) maker_only = false;
  bool readable_version = version == 2 || (version == 3 && !maker_only);
  bool sound = !cursor.overrun && readable_version && unit_length <= read->size - offset - 4;
  const uint8_t *unit_end = read->section + offset + 4 + (sound ? unit_length : 0);

  Dbg_LineTable table = {};
  if (sound) {
    cursor.end = unit_end;
    table.header = cursor.position;
    const uint8_t *fields = dbg_cursor_take(&cursor, DbgLineHeader_OpcodeLengths);
    // Opcode base 0 leaves no room for opcode 0; a line range of 0 would divide by zero.
    sound = fields && fields[DbgLineHeader_OpcodeBase] != 0 && fields[DbgLineHeader_LineRange] != 0 &&
            dbg_cursor_take(&cursor, size_t(fields[DbgLineHeader_OpcodeBase]) - 1) != nullptr;
  }
  bool out_of_memory = false;
  if (sound) sound = read_header_tables(read, &cursor, &table, &out_of_memory) && !cursor.overrun;
  if (out_of_memory) return ErrMess_OutOfStore;
  if (!sound) {
    dwarf2_load_problem(read->state, read->warning, kBadProgram, (unsigned long)unit_cursor, (unsigned long)offset);
    return 0;
  }

  // The source files of the compile units that use this program.
  if (users.first == users.end) return 0;

  DbgLineSequenceList *list =
      static_cast<DbgLineSequenceList *>(symtab_alloc(read->table, sizeof(DbgLineSequenceList)));
  // The header record every sequence of the program points at.
  Dbg_LineTable *kept = static_cast<Dbg_LineTable *>(symtab_alloc(read->table, sizeof(Dbg_LineTable)));
  if (!list || !kept) return ErrMess_OutOfStore;
  *kept = table;
  for (Dwarf2LineFile *const *user = users.first; user != users.end; ++user)
    if ((*user)->file) (*user)->file->reader_data = list;

  // One run over the whole program cuts it into sequences.
  Dbg_LineSequence whole = {};
  whole.start = cursor.position;
  whole.end = unit_end;
  whole.table = kept;
  SequenceFold fold = {};
  fold.read = read;
  fold.list = list;
  fold.table = kept;
  fold.sequence_start = whole.start;
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, kept);
  int result = dwarf2_line_program(read->state, &whole, &row, fold_row, &fold);
  if (fold.out_of_memory) return ErrMess_OutOfStore;
  if (result != 0)
    dwarf2_load_problem(read->state, read->warning, kBadProgram, (unsigned long)unit_cursor, (unsigned long)offset);

  // The sequences share the header record, so they see the files its entries get now.
  if (!attach_entries(read, kept, users, list, maker_only)) return ErrMess_OutOfStore;
  return 0;
}

// The line-program list in the order the units were read (the chunk chain
// holds the newest chunk first).
int ordered_programs(dynarr *programs, const struct dwarf2_line_program ***out, int32_t *count) {
  *out = nullptr;
  *count = 0;
  int32_t total = 0;
  for (dynarr *chunk = programs; chunk; chunk = chunk->next) total += chunk->used;
  if (total == 0) return 0;
  const struct dwarf2_line_program **order =
      static_cast<const struct dwarf2_line_program **>(malloc(sizeof(*order) * size_t(total)));
  if (!order) return ErrMess_OutOfStore;
  int32_t end = total;
  for (dynarr *chunk = programs; chunk; chunk = chunk->next) {
    end -= chunk->used;
    for (int i = 0; i < chunk->used; ++i)
      order[end + i] = static_cast<const struct dwarf2_line_program *>(chunk->data) + i;
  }
  *out = order;
  *count = total;
  return 0;
}

// The node list sorted by program offset, the nodes of one offset kept in
// list order, so that the units of a program are found without walking the
// list for each program.  *nodes is null when the list is empty: 0, or
// 0x1005 when memory runs out.
int nodes_by_program(Dwarf2LineFile *files, Dwarf2LineFile ***nodes, size_t *count) {
  *nodes = nullptr;
  *count = 0;
  size_t total = 0;
  for (Dwarf2LineFile *node = files; node; node = node->next) ++total;
  if (total == 0) return 0;
  Dwarf2LineFile **sorted = static_cast<Dwarf2LineFile **>(malloc(sizeof(*sorted) * total));
  if (!sorted) return ErrMess_OutOfStore;
  size_t at = 0;
  for (Dwarf2LineFile *node = files; node; node = node->next) sorted[at++] = node;
  std::stable_sort(sorted, sorted + total, [](const Dwarf2LineFile *a, const Dwarf2LineFile *b) {
    return a->program_offset < b->program_offset;
  });
  *nodes = sorted;
  *count = total;
  return 0;
}

ProgramUsers users_of(Dwarf2LineFile *const *nodes, size_t count, uint32_t offset) {
  auto below = [](const Dwarf2LineFile *node, uint32_t value) { return node->program_offset < value; };
  auto above = [](uint32_t value, const Dwarf2LineFile *node) { return value < node->program_offset; };
  Dwarf2LineFile *const *first = std::lower_bound(nodes, nodes + count, offset, below);
  return ProgramUsers{first, std::upper_bound(first, nodes + count, offset, above)};
}

}  // namespace

int dwarf2_read_lines(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size,
                      Dwarf2LineFile *files, int32_t *warning, dynarr *programs) {
  if (!table) return ErrMess_DbgTableFormat;
  table->release_hook = lineidx_release_table;
  const struct dwarf2_line_program **order;
  int32_t count;
  int result = ordered_programs(programs, &order, &count);
  if (result != 0) return result;
  Dwarf2LineFile **nodes = nullptr;
  size_t node_count = 0;
  if (count > 0) result = nodes_by_program(files, &nodes, &node_count);
  // A program named by several units is read once: its sequences are shared.
  ihash_table *seen = count > 0 ? ihash_new(ProgramsSeenBuckets) : nullptr;
  if (count > 0 && !seen) result = ErrMess_OutOfStore;

  ReadContext read = {state, table, buffer, size, warning};
  for (int32_t i = 0; i < count && result == 0; ++i) {
    uint32_t offset = order[i]->program_offset;
    if (!buffer || offset >= size) {
      result = ErrMess_DbgTableFormat;
      break;
    }
    if (ihash_find(seen, int32_t(offset))) continue;
    if (!ihash_insert(seen, int32_t(offset), nullptr)) {
      result = ErrMess_OutOfStore;
      break;
    }
    result = read_program(&read, offset, order[i]->unit_cursor, users_of(nodes, node_count, offset));
    if (result == 0) result = dbg_check_interrupted(state);
  }
  ihash_free(seen);
  free(nodes);
  free(order);
  return result;
}
