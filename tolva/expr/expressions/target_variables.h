// Target-described variables: the "$" variables that the agent and its
// modules describe themselves (Info 0x700 to 0x706), the controller's table
// of them and their one accessor.
#ifndef TOLVA_TARGET_VARIABLES_H
#define TOLVA_TARGET_VARIABLES_H

#include <stdint.h>

#include "decl_api.h"
#include "target_records.h"

// One description as the agent or a module delivers it (228 bytes).
enum : uint32_t {
  TgtVarDesc_Size = 228,
  TgtVarDesc_NameLength = 60,      // the most characters of the name used
  TgtVarDesc_Number = 188,         // int32: the first argument of Info 0x703 to 0x706
  TgtVarDesc_TextFlag = 192,       // int32: 1 when the value is text
  TgtVarDesc_MaxTextLength = 196,  // int32: the most bytes of the text
  TgtVarDesc_ShownAsText = 200     // int32: with the text flag, 1 for a number shown through a text
};

// Levels and kinds of a table entry.
enum { TgtVarLevel_Module = 0, TgtVarLevel_Agent = 1 };
enum { TgtVarKind_Number = 0, TgtVarKind_ShownAsText = 1, TgtVarKind_Text = 3 };

enum { TgtVarNameSize = 80, TgtVarCapacity = 2000 };

// One entry (96 bytes).
struct DbgTargetVarEntry {
  const uint8_t *description;  // in the description array it came from
  int32_t level;
  int32_t kind;
  char *text;                 // kind 3: the text buffer (the "$" table's pools), else null
  char name[TgtVarNameSize];  // the symbol's name
};

// The controller's table: a header and 2000 entries; entry 0 is never used,
// so that an index of 0 names no variable.  Indices 1 to capacity - 1 are
// given out in order.
struct DbgTargetVarTable {
  int32_t capacity;
  int32_t next_free;
  DbgTargetVarEntry entries[TgtVarCapacity];
};

// Adds the agent's variables (when it has any), then those of each module
// of the task.  0, or the failure of the last level added.
int dbg_add_target_variables(DbgProcessorState *state, Dbg_SymTable *table);
// Frees the table, the agent's descriptions and those of every processor
// state (of every task: a task made from another shares them), and clears
// the pointers.
void dbg_free_target_variables(DbgProcessorState *state);

// The accessor of every target-described variable; its argument is the
// entry index.
int tgtvar_access(DbgProcessorState *state, int direction, void *location, void *immediate);

// ---- The steps of adding ----

// The variables of one level: the agent's (level 1) or the state's module's
// (level 0).  The result of the last description's variable.
int tgtvar_add_module(DbgProcessorState *state, Dbg_SymTable *table, int level);
// Fetches the descriptions of one level (malloc, *count of them).
int tgtvar_fetch(DbgProcessorState *state, int level, uint8_t **descriptions, uint32_t *count);
// One variable from its description.  0, 0x1007 when the table is full, or 0x1005.
int tgtvar_add_symbol(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *description, int level);
// The next entry, made for the description (the table is made on first use):
// its index, or 0x1007 when the table is full, or 0x1005.
int tgtvar_make_entry(DbgController *controller, const uint8_t *description, int level, int32_t *index);
// The type of an entry's variable named `name`; sets the entry's kind (and
// its text buffer).  0 or 0x1005.
int tgtvar_type(Dbg_SymTable *table, DbgTargetVarEntry *entry, const char *name, Dbg_TypeSpec *type);

// The entry of an index, or null when the index names none.
DbgTargetVarEntry *tgtvar_entry(DbgController *controller, int32_t index);
// An int32 field of a description.
int32_t tgtvar_field(const uint8_t *description, uint32_t offset);
// The most bytes of a text variable's text (0 for a negative length).
uint32_t tgtvar_text_length(const uint8_t *description);

#endif
