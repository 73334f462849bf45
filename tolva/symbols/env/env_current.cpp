// Making an environment for a pc: the processor's current environment after a
// stop, an image load or a task switch, the table, procedure, block and source
// position of an address, and the exports that hand out environments.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_readers.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "env_internal.h"
#include "scope_text.h"
#include "symtab_tasks.h"

namespace {

Dbg_SymTable *hash_table(DbgProcessorState *state) { return symtab_hash_table(state); }

// No file and line -1 is the state each lookup starts from, and what remains in the environment
// when no position is found.
void clear_position(Dbg_SourcePos *position) { *position = Dbg_SourcePos{nullptr, -1, 0, 0, 0, nullptr}; }

// The "#" table of a processor without making one: null when it has none or
// when it is the table given.
Dbg_SymTable *existing_hash_table(const DbgProcessorState *state, const Dbg_SymTable *except) {
  Dbg_SymTable *table = state->symbols.own_table;
  // The exclusion matters while a table is being removed: if that table is the processor's own
  // one, the environment must end up on no table rather than on the one going away.
  if (table == except || !symtab_is_live(table) || !symtab_task_holds(state, table)) return nullptr;
  return table;
}

// Points an environment at a table (or at none) with no procedure, block,
// source file or statement.
void point_at(Dbg_Environment *env, Dbg_SymTable *table) {
  env->table = table;
  env->procedure = nullptr;
  env->block = nullptr;
  env->position.file = nullptr;
  env->position.statement_entry = nullptr;
}

}  // namespace

// Puts the environment at file scope of the table holding the address, or on the "#" table without
// procedure and block. The result tells the two apart, so that dbg_env_set_from_pc can skip the
// procedure lookup.
bool env_reset_scope(DbgProcessorState *state, Dbg_Environment *env, uint32_t address) {
  Dbg_SymTable *table = dbg_dec_symtab_of(state, address);
  if (table) {
    dbg_env_set_file_scope(env, table);
  } else {
    env->table = hash_table(state);
    env->procedure = nullptr;
    env->block = nullptr;
  }
  clear_position(&env->position);
  return table != nullptr;
}

// Expects env->address to be set and the scope to be reset already. Procedure and position are
// stored after both lookups succeed, so on failure the environment keeps its file scope.
int env_find_procedure(DbgProcessorState *state, Dbg_Environment *env, Dbg_AddressRange *hint) {
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_proc_of(state, env->address, &procedure);
  // An address in no known procedure is not an error: the environment gets the root of the "#"
  // table, and its position stays as the reset left it.
  if (result == ErrMess_Lost) {
    DbgProcItem *root = dbg_hl_root(hash_table(state));
    env->procedure = root;
    env->block = root ? &root->block : nullptr;
    return 0;
  }
  if (result != 0) return result;
  Dbg_SourcePos position;
  clear_position(&position);
  Dbg_AddressRange range = {0, 0};
  result = dbg_dec_address_to_pos(state, procedure, env->address, &position, hint ? hint : &range, 1);
  // Missing line detail is accepted: the procedure is still recorded, with whatever position the
  // lookup left.
  if (result == ErrMess_DebugLevel) result = 0;
  if (result != 0) return result;
  env->procedure = procedure;
  env->position = position;
  // Comes last because the block is searched within the procedure, and so needs env->procedure in
  // place.
  dbg_env_find_block(env);
  return 0;
}

int env_describe_address(DbgProcessorState *state, Dbg_Environment *env) {
  env_reset_scope(state, env, env->address);
  return env_find_procedure(state, env, nullptr);
}

// The kind is checked before the cast because an item of another kind is not a DbgProcItem and has
// no file to read. Null and root items answer false.
bool env_read_as_published(const Dbg_DeclItem *procedure) {
  if (!procedure || dbg_hl_is_root(procedure) ||
      (procedure->kind != DbgDecl_Procedure && procedure->kind != DbgDecl_Hidden &&
       procedure->kind != DbgDecl_ProcedureLike))
    return false;
  return dwarf2_read_as_published(static_cast<const DbgProcItem *>(procedure)->file);
}

uint32_t dbg_env_procedure_code(const Dbg_DeclItem *procedure) {
  const DbgProcItem *item = static_cast<const DbgProcItem *>(procedure);
  return env_read_as_published(procedure) ? item->block.start : item->entry;
}

bool dbg_env_steps_by_line(const Dbg_DeclItem *procedure) { return env_read_as_published(procedure); }

uint32_t env_caller_lookup_address(DbgProcessorState *state, uint32_t return_address) {
  // A return into Lisk code carries the instruction-set bit, which is no
  // part of the address: one byte back from it is the return address itself.
  const uint32_t code_address = return_address & ~1u;
  // Return addresses 0 and 1 both give code address 0, where stepping one byte back would wrap to
  // 0xFFFFFFFF.
  if (code_address == 0) return return_address;
  Dbg_DeclItem *procedure = nullptr;
  if (dbg_dec_proc_of(state, code_address - 1, &procedure) != 0 || !env_read_as_published(procedure))
    return return_address;
  // For return address 0x8005 the bit is cleared to 0x8004 and the lookup uses 0x8003, inside the
  // call. When a call is the last instruction of its procedure, the return address itself may
  // already belong to the next one.
  return code_address - 1;
}

// Swaps in the lookup address just for the description, then restores the return address on
// success and failure alike, since env->address must remain the frame's pc.
int env_describe_caller(DbgProcessorState *state, Dbg_Environment *env) {
  const uint32_t return_address = env->address;
  env->address = env_caller_lookup_address(state, return_address);
  int result = env_describe_address(state, env);
  env->address = return_address;
  return result;
}

uint32_t dbg_env_lookup_address(DbgProcessorState *state, const Dbg_Environment *env) {
  const Dbg_Environment *current = dbg_env_current(state);
  // The current frame is recognised by its frame address. Its pc is about to execute and is used
  // as it is; the pc of any other frame is a return address and may need moving back into the
  // call.
  if (!current || env->frame_address == current->frame_address) return env->address;
  return env_caller_lookup_address(state, env->address);
}

// Works in three steps: scope from the pc, frame from the live registers, then procedure and
// position. The frame is set up even when no table holds the pc.
int dbg_env_set_from_pc(DbgProcessorState *state, Dbg_Environment *env, uint32_t pc, Dbg_AddressRange *hint) {
  bool in_table = env_reset_scope(state, env, pc);
  env->activation = 0;
  env->address = pc;
  env->frame_address = 0;
  env->frame_base = 0;
  env->frame_known = 1;

  // The innermost frame: the processor's own registers, the stack pointer as
  // the frame's stack pointer.
  dbg_frame_regs_reset(state, 0);
  uint32_t sp = 0;
  if (state->ops.sp_register_number && state->ops.read_core_register &&
      state->ops.read_core_register(state, &sp, state->ops.sp_register_number(state)) == 0) {
    // The record must carry the stack pointer before dbg_frame_setup runs, because that works out
    // the frame from this record. If the stack pointer cannot be read, frame address and frame
    // base stay 0.
    if (Dbg_FrameRegs *regs = dbg_frame_regs(state)) regs->frame_address = sp;
    dbg_frame_setup(state, env, pc, pc);
  }
  // Code without symbols is a normal place to stop: the result is 0, with the environment on the
  // "#" table and the hint untouched.
  if (!in_table) return 0;
  return env_find_procedure(state, env, hint);
}

int dbg_env_set_current(DbgProcessorState *state, uint32_t pc) {
  Dbg_Environment *current = dbg_env_current(state);
  Dbg_AddressRange *hint = dbg_env_statement_range(state);
  if (!current || !hint) return ErrMess_OutOfStore;
  *hint = Dbg_AddressRange{0, 0};
  // The hint was emptied just above, so when no statement is found for pc the stepping code sees
  // an empty range and not that of the previous stop.
  return dbg_env_set_from_pc(state, current, pc, hint);
}

void dbg_env_copy(Dbg_Environment *out, const Dbg_Environment *in) { *out = *in; }

int dbg_env_same_frame(const Dbg_Environment *a, const Dbg_Environment *b) {
  return a->frame_address == b->frame_address ? 1 : 0;
}

uint32_t dbg_env_frame_address(const Dbg_Environment *env) { return env ? env->frame_address : 0; }

uint32_t offsetinenv(DbgProcessorState *, const Dbg_Environment *env, int32_t offset) {
  // Unsigned addition makes negative offsets work by wrapping: base 0x1000 with offset -8 gives
  // 0xFF8.
  return env->frame_base + uint32_t(offset);
}

void dbg_env_set_file_scope(Dbg_Environment *env, Dbg_SymTable *table) {
  DbgProcItem *root = dbg_hl_root(table);
  env->table = table;
  env->procedure = root;
  env->block = root ? &root->block : nullptr;
}

// ---- What image loading asks of the current environment ----

void image_env_leave_table(DbgProcessorState *state, Dbg_SymTable *table) {
  // Uses the existing environment and does not make one; without one there is nothing that could
  // refer to the table.
  Dbg_Environment *current = env_current_existing(state);
  if (!current) return;
  if (current->table == table) point_at(current, existing_hash_table(state, table));
}

void image_env_after_failed_load(DbgProcessorState *state) {
  Dbg_Environment *current = env_current_existing(state);
  if (!current) return;
  // Without a current_pc operation, the address stored in the environment serves as the pc.
  uint32_t pc = state->ops.current_pc ? state->ops.current_pc(state) : current->address;
  if (dbg_dec_symtab_of(state, pc) != current->table) point_at(current, existing_hash_table(state, nullptr));
}

// ---- Exports ----

extern "C" {

// The caller owns the record and frees it with Dbg_DeleteEnvironment. Apart from the table and
// frame_known, everything starts as zero, so it has no procedure, block or frame address yet.
Dbg_Environment *Dbg_NewEnvironment(DbgProcessorState *state) {
  Dbg_SymTable *table = state ? hash_table(state) : nullptr;
  if (!table) return nullptr;
  Dbg_Environment *env = static_cast<Dbg_Environment *>(calloc(1, sizeof(Dbg_Environment)));
  if (!env) return nullptr;
  env->table = table;
  env->frame_known = 1;
  return env;
}

void Dbg_DeleteEnvironment(DbgProcessorState *, Dbg_Environment *env) { free(env); }

// Hands out a copy, so later changes to the current environment do not show in it; the table,
// procedure and block it points at are shared.
int Dbg_CurrentEnvironment(DbgProcessorState *state, Dbg_Environment *env) {
  if (!env) return ErrMess_Internal;
  Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  *env = *current;
  return 0;
}

// Returns 0 when there is no state or no way to read the pc, which a caller cannot tell from a pc
// of 0.
uint32_t Dbg_CurrentPC(DbgProcessorState *state) {
  return state && state->ops.current_pc ? state->ops.current_pc(state) : 0;
}

}  // extern "C"
