// The operations on declarations, types, source positions, the tables'
// debugger symbols and the target's statistics counters: the exported ones
// (tolva/declarations.h) and the internal ones other areas build on.
#ifndef TOLVA_DECL_API_H
#define TOLVA_DECL_API_H

#include <stdint.h>

#include "dbg_value.h"
#include "decl_items.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/records.h"

struct DbgProcessorState;
struct Dbg_SymTable;
struct DbgController;

// The declaration handle, the positions and the exported operations are
// public (tolva/records.h, tolva/declarations.h).

typedef int DbgAccessorProc(DbgProcessorState *state, int direction, void *location, void *immediate);

// ---- Internal operations ----

// Sets the environment's block: the last block of its procedure (its own and
// those chained after it) whose range holds the address, else its own block.
void dbg_env_find_block(Dbg_Environment *env);

int dbg_hl_extent_of_decl(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl, uint32_t *start,
                          int32_t *size);
int dbg_hl_filepos_to_address(DbgProcessorState *state, const Dbg_FilePos *position, Dbg_SourcePos *source,
                              uint32_t *address);
int dbg_hl_add_dollar_var(DbgProcessorState *state, const char *name, DbgAccessorProc *accessor, uintptr_t location,
                          uint32_t storage, int32_t code, Dbg_PrintProc *print_proc, uintptr_t print_arg);
int dbg_hl_enter_base_types(DbgProcessorState *state);

// The type-name items of "long", "signed" and "unsigned" that the controller
// keeps for the expression parser.
const DbgBaseTypeItems *dbg_hl_base_type_items(const DbgController *controller);

// The statistics counters of a processor (set by the debugger variables).
void dbg_hl_set_statistics(DbgProcessorState *state, const DbgStatisticsBuffers &buffers);
DbgStatisticsBuffers dbg_hl_statistics(const DbgProcessorState *state);

#endif
