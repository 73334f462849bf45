// The environment record: the symbol table, procedure, innermost block, stack
// frame and source position in which names are looked up and values read,
// and the operations on environments and stack frames.
#ifndef TOLVA_DBG_ENVIRONMENT_H
#define TOLVA_DBG_ENVIRONMENT_H

#include <stdint.h>

#include "tolva/records.h"

struct DbgStepOutBreak;
struct Dbg_AddressRange;

// The source position (Dbg_SourcePos) and the environment record
// (Dbg_Environment), which clients hold, are public (tolva/records.h).

// ---- The current environment of a processor ----

// The processor's current environment (made on the "#" table when first
// asked for); null only when memory runs out.
Dbg_Environment *dbg_env_current(DbgProcessorState *state);
// The address range of the current environment's statement, filled when the
// current environment is made (the line-lookup hint of the stepping code).
Dbg_AddressRange *dbg_env_statement_range(DbgProcessorState *state);
// The processor's placeholder procedure "...", standing for frames that are
// not unwound.
Dbg_DeclItem *dbg_env_placeholder(DbgProcessorState *state);
// Clears the line-lookup hint and remakes the current environment at pc.
int dbg_env_set_current(DbgProcessorState *state, uint32_t pc);
// Makes env for pc in the innermost frame, filling hint (may be null) with
// the address range of the pc's statement.
int dbg_env_set_from_pc(DbgProcessorState *state, Dbg_Environment *env, uint32_t pc, Dbg_AddressRange *hint);
// Drops what the environments keep for a processor state that goes away.
void dbg_env_forget_state(DbgProcessorState *state);
// What image loading asks of the current environment: when a table goes, an
// environment on it is pointed at the processor's "#" table; after a failed
// load, so is an environment whose table does not hold the pc.
void image_env_leave_table(DbgProcessorState *state, Dbg_SymTable *table);
void image_env_after_failed_load(DbgProcessorState *state);

// The address at which a procedure's code starts, where a call of it goes:
// its entry, except for a procedure read as DWARF 2 publishes it, whose
// entry is where its body starts (past the prologue) and whose code starts
// at its low pc.
uint32_t dbg_env_procedure_code(const Dbg_DeclItem *procedure);
// Whether source steps in a procedure go from line to line (a procedure
// read as DWARF 2 publishes it) rather than from statement to statement.
bool dbg_env_steps_by_line(const Dbg_DeclItem *procedure);

// ---- Environment records ----

// (Finding an environment's block in its procedure, dbg_env_find_block, is
// the declarations': decl_api.h.)
void dbg_env_copy(Dbg_Environment *out, const Dbg_Environment *in);
// 1 when the two environments have the same frame address.
int dbg_env_same_frame(const Dbg_Environment *a, const Dbg_Environment *b);
uint32_t dbg_env_frame_address(const Dbg_Environment *env);
// The environment's frame base plus offset.
uint32_t offsetinenv(DbgProcessorState *state, const Dbg_Environment *env, int32_t offset);
// The table and its $root item (and the root's block).
void dbg_env_set_file_scope(Dbg_Environment *env, Dbg_SymTable *table);

// ---- Stack frames ----

// The address at which the procedure, block and source position of env's
// frame are looked up: the frame's own address in the current frame, inside
// the call in a caller's frame of another compiler than the maker's (the
// byte before the return address, the instruction-set bit cleared).
uint32_t dbg_env_lookup_address(DbgProcessorState *state, const Dbg_Environment *env);
// Finds the frame of an environment whose frame is not known, by its
// activation: 0, 0x1004, or the failures of the walk.
int dbg_env_locate_frame(DbgProcessorState *state, Dbg_Environment *env);
// Makes the saved-register record and the frame base that location
// expressions read describe the environment's frame (locating it first when
// it is not known).
int dbg_env_select_frame(DbgProcessorState *state, Dbg_Environment *env);
// Makes the saved-register record describe the frame of that frame address.
int dbg_frame_select(DbgProcessorState *state, uint32_t frame_address);
// Where a register of a frame is saved; 0 when it is not (also for frame
// address 0 and for the current frame).
uint32_t dbg_frame_saved_reg_address(DbgProcessorState *state, int reg, uint32_t frame_address);
// Sets up env as the frame of pc under the saved-register record: its frame
// base and canonical frame address, from the frame-base description and the
// call-frame rules at lookup (pc itself in the current frame; in a caller's
// frame the address where its procedure and position are looked up).
int dbg_frame_setup(DbgProcessorState *state, Dbg_Environment *env, uint32_t pc, uint32_t lookup);
// Steps env one frame outward (to the caller) without looking up procedures:
// 0x1008 from the outermost frame; 0x101F when the caller's frame address
// lies below env's, or when the caller repeats a frame of the walk (the same
// frame address and pc); 0x1020 when env lies at the fixed depth of a walk
// (DbgFrame_MaxDepth steps from the current frame) and the stack goes on.
int outerstack(DbgProcessorState *state, Dbg_Environment *env);

// ---- Breakpoints of the stepping code ----

// Sets an agent breakpoint at address for the stepping code unless a
// breakpoint already holds it (Lisk half-word form when lisk is set).
int dbg_env_set_temp_break(DbgProcessorState *state, uint32_t address, int lisk, DbgStepOutBreak *out);

#endif
