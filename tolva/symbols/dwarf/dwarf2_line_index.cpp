// The line-index cache: per slot, the statements of one line sequence sorted
// by file name, line and column, filled by one run of the program and looked
// up without running it again.
#include "dwarf2_line_index.h"

#include <stdlib.h>
#include <string.h>

#include "containers.h"
#include "dbg_errors.h"
#include "dwarf2_frame_state.h"

namespace {

// Keeps the statements of up to LineIdx_Slots sequences in process-wide slots, as nested lists of
// files, lines and statements. A fill claims a slot, evicting the least used one when none is
// free, and runs the line program once to insert its statement rows; lookups then only walk the
// lists. Slot and sequence point at each other through owner and cache_slot, and both sides must
// agree for a cached index to count as present. A sequence must therefore give up its slot before
// its memory goes away.
struct StmtNode {
  StmtNode *next;
  uint32_t column;
  uint32_t address;
  int32_t is_stmt;
};

struct LineNode {
  LineNode *next;
  int32_t line;
  StmtNode *statements;
};

struct FileNode {
  FileNode *next;
  char *name;
  LineNode *lines;
  LineNode *last_line;  // where the last insertion was: rows mostly ascend
};

// File nodes and their names are separate heap blocks, while line and statement nodes live in the
// two arrays and go with them. The lists hold plain pointers into those arrays, so growing an
// array must not move earlier entries.
struct Slot {
  Dbg_LineSequence *owner;
  FileNode *files;  // sorted by name
  dynarr *line_nodes;
  dynarr *statement_nodes;
};

// A use count of 0 marks a free slot, so an occupied one must stay at 1 or above.
Slot slots[LineIdx_Slots];
int32_t use_counts[LineIdx_Slots];

bool valid_slot(int slot) { return slot >= 0 && slot < LineIdx_Slots; }

FileNode *file_node(Slot *slot, const char *name) {
  FileNode **link = &slot->files;
  while (*link && strcmp((*link)->name, name) < 0) link = &(*link)->next;
  if (*link && strcmp((*link)->name, name) == 0) return *link;
  FileNode *node = static_cast<FileNode *>(calloc(1, sizeof(FileNode)));
  if (!node) return nullptr;
  size_t length = strlen(name);
  node->name = static_cast<char *>(malloc(length + 1));
  if (!node->name) {
    free(node);
    return nullptr;
  }
  memcpy(node->name, name, length + 1);
  node->next = *link;
  *link = node;
  return node;
}

LineNode *line_node(Slot *slot, FileNode *file, int32_t line) {
  LineNode **link = &file->lines;
  if (file->last_line && file->last_line->line <= line) link = &file->last_line->next;
  if (file->last_line && file->last_line->line == line) return file->last_line;
  while (*link && (*link)->line < line) link = &(*link)->next;
  if (*link && (*link)->line == line) return file->last_line = *link;
  LineNode *node = static_cast<LineNode *>(dynarr_add(&slot->line_nodes));
  if (!node) return nullptr;
  node->line = line;
  node->statements = nullptr;
  node->next = *link;
  *link = node;
  return file->last_line = node;
}

bool add_statement(Slot *slot, const Dbg_LineRow *row, const char *name) {
  FileNode *file = file_node(slot, name);
  LineNode *line = file ? line_node(slot, file, row->line) : nullptr;
  if (!line) return false;
  StmtNode *node = static_cast<StmtNode *>(dynarr_add(&slot->statement_nodes));
  if (!node) return false;
  node->column = row->column;
  node->address = row->address;
  node->is_stmt = row->is_stmt;
  // Passing equal columns too puts a new node behind its equals, so statements of one column stay
  // in program order and a group's first node is the earliest row.
  StmtNode **link = &line->statements;
  while (*link && (*link)->column <= row->column) link = &(*link)->next;
  node->next = *link;
  *link = node;
  return true;
}

struct FillState {
  Slot *slot;
  bool failed;
};

int enter_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  FillState *fill = static_cast<FillState *>(arg);
  if (row->end_sequence || !row->is_stmt) return 0;
  const char *name = dwarf2_line_entry_name(row->file);
  if (!name) return 0;
  // Returning 1 stops the program, and the flag tells lineidx_fill to drop the half-built index.
  if (!add_statement(fill->slot, row, name)) {
    fill->failed = true;
    return 1;
  }
  return 0;
}

// The group (run of nodes of one column) a query selects, or null.
StmtNode *select_group(LineNode *line, const DbgLineIndexQuery *query) {
  StmtNode *chosen = nullptr;
  // Columns ascend, so the last group not above the query wins: with columns 3, 3, 7 and 12, a
  // query for 9 returns the node of 7, and a query for 2 returns null.
  if (query->has_column) {
    for (StmtNode *node = line->statements; node && node->column <= query->column; node = node->next)
      if (!chosen || node->column != chosen->column) chosen = node;
    return chosen;
  }
  uint32_t wanted = query->statement ? query->statement : 1;
  uint32_t counted = 0;
  for (StmtNode *node = line->statements; node; node = node->next) {
    if (!chosen || node->column != chosen->column) chosen = node;
    // Statements are counted singly, not by column, yet the group's first node is returned: with
    // columns 3, 3 and 7, statement 2 gives the first node of column 3 and statement 3 gives
    // column 7.
    if (node->is_stmt && ++counted == wanted) return chosen;
  }
  return nullptr;
}

}  // namespace

int lineidx_invalid_slot() { return -1; }

int dwarf2_line_index_switch(const DbgProcessorState *state) {
  return state && state->controller && state->controller->symbols.line_index_switch ? 1 : 0;
}

int32_t lineidx_use_count(int slot) { return valid_slot(slot) ? use_counts[slot] : 0; }
const Dbg_LineSequence *lineidx_owner(int slot) { return valid_slot(slot) ? slots[slot].owner : nullptr; }

void lineidx_release(int slot) {
  if (!valid_slot(slot)) return;
  Slot *s = &slots[slot];
  // Clears the owner's side first, so that the old owner does not keep the number of a slot that
  // may soon hold another sequence.
  if (s->owner) s->owner->cache_slot = lineidx_invalid_slot();
  while (FileNode *file = s->files) {
    s->files = file->next;
    free(file->name);
    free(file);
  }
  dynarr_free(s->line_nodes);
  dynarr_free(s->statement_nodes);
  *s = Slot{};
  use_counts[slot] = 0;
}

int lineidx_alloc(Dbg_LineSequence *sequence) {
  int chosen = -1;
  for (int i = 0; i < LineIdx_Slots && chosen < 0; ++i)
    if (use_counts[i] == 0) chosen = i;
  if (chosen < 0) {
    chosen = 0;
    // Eviction goes by the lowest count, not by age, and the strict comparison lets the lowest
    // slot number win a tie.
    for (int i = 1; i < LineIdx_Slots; ++i)
      if (use_counts[i] < use_counts[chosen]) chosen = i;
    lineidx_release(chosen);
  }
  Slot *s = &slots[chosen];
  s->line_nodes = dynarr_new(LineIdx_Chunk, sizeof(LineNode));
  s->statement_nodes = dynarr_new(LineIdx_Chunk, sizeof(StmtNode));
  if (!s->line_nodes || !s->statement_nodes) {
    dynarr_free(s->line_nodes);
    dynarr_free(s->statement_nodes);
    *s = Slot{};
    return lineidx_invalid_slot();
  }
  s->owner = sequence;
  use_counts[chosen] = 1;
  sequence->cache_slot = chosen;
  return chosen;
}

int lineidx_fill(DbgProcessorState *state, Dbg_LineSequence *sequence, Dbg_LineRow *row) {
  // The owner is checked as well as the number, since a leftover or zeroed cache_slot can name a
  // slot filled for another sequence.
  if (valid_slot(sequence->cache_slot) && slots[sequence->cache_slot].owner == sequence) return 1;
  int slot = lineidx_alloc(sequence);
  if (!valid_slot(slot)) return 0;
  FillState fill = {&slots[slot], false};
  dwarf2_line_row_init(row, sequence->table);
  int result = dwarf2_line_program(state, sequence, row, enter_row, &fill);
  // An index from a run that broke off would report existing statements as missing, so it is
  // released and the caller gets 0.
  if (fill.failed || result != 0) {
    lineidx_release(slot);
    return 0;
  }
  return 1;
}

int lineidx_lookup(DbgProcessorState *state, int slot, DbgLineIndexQuery *query) {
  if (!valid_slot(slot) || !query->file) return LineIdx_NotFound;
  // Counted before the search, so misses also protect the slot from eviction.
  ++use_counts[slot];
  FileNode *file = slots[slot].files;
  while (file && strcmp(file->name, query->file) != 0) file = file->next;
  LineNode *line = file ? file->lines : nullptr;
  while (line && line->line != query->line) line = line->next;
  StmtNode *group = line ? select_group(line, query) : nullptr;
  if (!group) return LineIdx_NotFound;

  StmtNode *next_group = group->next;
  while (next_group && next_group->column == group->column) next_group = next_group->next;
  query->found_column = uint16_t(group->column);
  query->address = group->address;
  query->end_column = next_group ? uint16_t(next_group->column) : 0;
  // Without an active address set, several addresses in the group still give LineIdx_Found, with
  // the first one in query->address.
  if (query->end_column_only || !dbg_address_set_active(state)) return LineIdx_Found;
  int members = 0;
  for (StmtNode *node = group; node != next_group; node = node->next) {
    ++members;
    // Addresses added before a failure stay in the set.
    if (dbgcpp_address_set_add(state, node->address) != 0) return ErrMess_OutOfStore;
  }
  return members > 1 ? LineIdx_FoundSeveral : LineIdx_Found;
}

// Changes only the sequence's side: a slot it already owns stays occupied, with its owner pointer
// intact.
void dbg_line_cache_slot_reset(Dbg_LineSequence *sequence) { sequence->cache_slot = lineidx_invalid_slot(); }

// Has to run while the sequences still exist, because releasing a slot writes to its owner. Files
// sharing one list are harmless: the first pass sets cache_slot to -1, and later passes skip the
// sequence.
void lineidx_release_table(Dbg_SourceFile *files) {
  for (Dbg_SourceFile *file = files; file; file = file->next) {
    DbgLineSequenceList *list = dwarf2_line_sequences(file);
    if (!list) continue;
    for (Dbg_LineSequence *sequence = list->first; sequence; sequence = sequence->next)
      if (valid_slot(sequence->cache_slot) && slots[sequence->cache_slot].owner == sequence)
        lineidx_release(sequence->cache_slot);
  }
}
