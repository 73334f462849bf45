// The debugger's own "$" variables: entering them into the "$" table when
// that table is made (once per controller).
#ifndef TOLVA_DEBUGGER_VARIABLES_H
#define TOLVA_DEBUGGER_VARIABLES_H

struct DbgProcessorState;
struct Dbg_SymTable;

// Registers every variable, in order, into the "$" table the state made,
// then the target-described ones.  The result of the target-described
// variables, or 0x1005 when the memstats block cannot be had.
int dbg_add_internal_variables(DbgProcessorState *state, Dbg_SymTable *table);

#endif
