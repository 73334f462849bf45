// What the files of the debugger's "$" variables share: entering one
// variable, the probes that decide whether one exists, the location words an
// accessor reads and replaces, and the registration of each group.
#ifndef TOLVA_DEBUGGER_VARIABLES_INTERNAL_H
#define TOLVA_DEBUGGER_VARIABLES_INTERNAL_H

#include <stdint.h>

#include "decl_api.h"
#include "target_records.h"
#include "type_records.h"

// Enters an accessor-bound variable into the "$" table: its accessor triple
// is {accessor, argument, state}.  0 or 0x1005.
int dbgvar_enter(Dbg_SymTable *table, DbgProcessorState *state, const char *name, Dbg_TypeSpec type,
                 DbgAccessorProc *accessor, uintptr_t argument = 0, Dbg_PrintProc *print_proc = nullptr);

// An Info request with two scratch words: true when the module answers 0.
bool dbgvar_probe(DbgProcessorState *state, unsigned code);

// ---- The location an accessor is handed (a copy of the variable's value) ----

// Location word 0 (the word a read request starts from).
uint32_t dbgvar_location_word(const void *location);
// The accessor argument of the variable (location word 1).
uintptr_t dbgvar_argument(const void *location);
// The variable's type.
Dbg_TypeSpec dbgvar_type(const void *location);
// A read's answer: the location becomes an immediate holding the word.
void dbgvar_give_word(void *location, uint32_t word);
// A read's answer for a string: the location becomes an immediate holding
// the text's host address (in its first DbgHostAddressWords words).
void dbgvar_give_text(void *location, const char *text);
// A read's answer: the location becomes a block of the debugger's memory.
void dbgvar_give_block(void *location, const void *block);
// The value a write stores: word 0 of the immediate.
uint32_t dbgvar_written_word(const void *immediate);
// The text a write of a string stores: the host address the immediate holds.
const char *dbgvar_written_text(const void *immediate);

// ---- The groups, registered in this order ----

// The statistics counters: the counter names, the struct type and the two
// sample buffers.  0 or 0x1005.
int dbgvar_add_statistics(DbgProcessorState *state, Dbg_SymTable *table);
// The eight format variables, after the format texts went back to their
// defaults.  0 or the first failure.
int dbgvar_add_formats(DbgProcessorState *state, Dbg_SymTable *table);
// The settings and Info-request variables whose condition holds.  0 or the
// first failure.
int dbgvar_add_settings(DbgProcessorState *state, Dbg_SymTable *table);
// The memory statistics when the controller has memory regions: 0, or
// 0x1005 when the block cannot be had.
int dbgvar_add_memstats(DbgProcessorState *state, Dbg_SymTable *table);

// Frees the blocks the variables keep for a controller (the memstats block
// and each processor state's statistics buffers); run at finalisation.
void dbgvar_free_storage(void *controller);

#endif
