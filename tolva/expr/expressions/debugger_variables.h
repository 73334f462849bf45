// The debugger's own "$" variables: entering them into the "$" table when
// that table is made (once per controller), and what they answer target
// control and the module kinds through their service tables.
#ifndef TOLVA_DEBUGGER_VARIABLES_H
#define TOLVA_DEBUGGER_VARIABLES_H

#include <stdint.h>

struct DbgProcessorState;
struct DbgRegisterVariable;
struct Dbg_SymTable;

// Registers every variable, in order, into the "$" table the state made,
// then the target-described ones.  The result of the target-described
// variables, or 0x1005 when the memstats block cannot be had.
int dbg_add_internal_variables(DbgProcessorState *state, Dbg_SymTable *table);

// Stores the word into the debugger variable of that name (with its "$") as
// an assignment in the processor's current environment would: true with the
// store's result in *result, false when there is no such variable served by
// an accessor (the variable services' store_word).
bool dbgvar_store_word(DbgProcessorState *state, const char *name, uint32_t word, int *result);

// Enters a register a module kind declares as a variable of the processor's
// "#" table (the kind services' declare_register_variable).
int dbg_declare_register_variable(DbgProcessorState *state, const DbgRegisterVariable *variable);

#endif
