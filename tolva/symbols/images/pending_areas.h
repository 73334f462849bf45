// What symbol tables and image loading ask of toolbox areas that arrive with
// later changes (search paths, environments, debug-table readers); each
// entry waits for its area.
#ifndef TOLVA_PENDING_AREAS_H
#define TOLVA_PENDING_AREAS_H

#include <stdint.h>
#include <stdio.h>

struct DbgProcessorState;
struct Dbg_SymTable;
struct Dbg_DebugSection;
struct Dbg_ProducerRecord;

// Declarations: the name index with its $root item, made and freed with a table.
int symtab_name_index_new(Dbg_SymTable *table);
void symtab_name_index_free(Dbg_SymTable *table);
// Source search paths: empties the table's list.
void symtab_search_paths_free(Dbg_SymTable *table);
// The line-range cache of the text decoder: forgets what it holds of the table.
void symtab_line_ranges_forget(Dbg_SymTable *table);

// Environments: remakes the current environment for a pc; points it at the
// processor's "#" table when it was on the given table (any table when null
// and the table holding the pc is not the environment's).
void image_env_set_current(DbgProcessorState *state, uint32_t pc);
void image_env_leave_table(DbgProcessorState *state, Dbg_SymTable *table);
void image_env_after_failed_load(DbgProcessorState *state);

// The three debug-table readers, in the order an image's tables are read.
typedef int Dbg_DebugTableReader(DbgProcessorState *state, FILE *file, Dbg_SymTable *table,
                                 Dbg_DebugSection *sections, Dbg_ProducerRecord *producer);
int oldsym_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, Dbg_DebugSection *sections,
                Dbg_ProducerRecord *producer);
int dwarf1_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, Dbg_DebugSection *sections,
                Dbg_ProducerRecord *producer);
int dwarf2_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, Dbg_DebugSection *sections,
                Dbg_ProducerRecord *producer);

#endif
