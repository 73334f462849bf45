// Steps the environment and frame files share: finding the table, procedure,
// block and source position of an environment's address, and the walk of
// frames from the current one outward.
#ifndef TOLVA_ENV_INTERNAL_H
#define TOLVA_ENV_INTERNAL_H

#include <stdint.h>

#include "dbg_environment.h"

// The table holding the address with its $root item and block (the "#"
// table with neither when no table holds it); no source position.  Answers
// whether a table holds the address.
bool env_reset_scope(DbgProcessorState *state, Dbg_Environment *env, uint32_t address);

// The procedure, innermost block and source position of env's address; a
// pc in no procedure stands in the "#" table's $root.  hint (may be null)
// receives the address range of the statement.
int env_find_procedure(DbgProcessorState *state, Dbg_Environment *env, Dbg_AddressRange *hint);

// Both of the above: what an environment stands for after it moved to a new
// frame.
int env_describe_address(DbgProcessorState *state, Dbg_Environment *env);

// Where a caller's procedure, block and source position are looked up.  For
// the procedures of other compilers than the maker's, the byte before the
// return address, inside the call (with the instruction-set bit of a return
// into Lisk code cleared first): a call that ends its line returns to the
// next line's first instruction, and a call that ends its procedure returns
// past it.  The maker's procedures are looked up at the return address.
uint32_t env_caller_lookup_address(DbgProcessorState *state, uint32_t return_address);

// What a caller's frame stands for: its procedure, block and source position
// looked up as env_caller_lookup_address says.  The address stays the
// return address.
int env_describe_caller(DbgProcessorState *state, Dbg_Environment *env);

// Whether a procedure comes from a DWARF 2 unit of another compiler than the
// maker's, whose frames are read as DWARF 2 publishes them.
bool env_read_as_published(const Dbg_DeclItem *procedure);

// The current environment when the processor has one already (never makes it).
Dbg_Environment *env_current_existing(const DbgProcessorState *state);

// Starts a walk: a copy of the current environment, with the saved-register
// record describing the current frame again.
int env_start_walk(DbgProcessorState *state, Dbg_Environment *walker);

#endif
