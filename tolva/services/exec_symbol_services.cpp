// What the symbol tables, environments and stack frames answer execution
// control (images, low-level symbols, statements, procedures, frames, nested
// blocks).
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_items.h"
#include "decl_api.h"
#include "tolva/declarations.h"
#include "exec_services.h"
#include "invariant.h"
#include "llsym.h"
#include "scope_text.h"
#include "tolva/symbols.h"
#include "service_parts.h"
#include "symtab.h"

namespace {

// Answers execution control's questions about code addresses, the current procedure and the
// caller, through procedures that dbg_add_exec_services puts into one table. Most return 0 or an
// ErrMess code and pass results through out parameters. Questions about where execution stands
// start from dbg_env_current, and environment_procedure turns an environment into plain procedure
// facts. The skip over a nested block builds on those facts to check its address before moving it.
enum : uint32_t { FramelessFlag = 0x2 };
enum { CodeKindLisk = 2, CodeKindQor = 4 };

// The name is the table's own pointer, not a copy; a table that is not live gives null.
const char *image_name(Dbg_SymTable *table) { return symtab_is_live(table) ? table->name : nullptr; }

uint32_t image_languages(Dbg_SymTable *table) { return symtab_is_live(table) ? table->areas.languages : 0; }

// On failure neither bound is written.
int statement_range(DbgProcessorState *state, uint32_t *start, uint32_t *end) {
  const Dbg_AddressRange *range = dbg_env_statement_range(state);
  if (!range) return ErrMess_OutOfStore;
  *start = range->start;
  *end = range->end;
  return 0;
}

int exec_address_name(DbgProcessorState *state, uint32_t address, const char **name, int32_t *offset) {
  Dbg_LLPos position;
  int result = Dbg_AddressToLLPos(state, address, &position);
  if (result != 0) return result;
  *name = position.name;
  *offset = position.offset;
  return 0;
}

int exec_lisk_code_at(DbgProcessorState *state, uint32_t address, int *lisk) {
  return llsym_code_state_at(state, address, lisk) ? 0 : ErrMess_NotFound;
}

// Guards the downcast in environment_procedure: only items of these three kinds are read as
// DbgProcItem.
bool has_procedure_record(const Dbg_DeclItem *item) {
  return item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
         item->kind == DbgDecl_OpenProcedure;
}

// Returns 0 even when the environment has no usable procedure, so callers must test has_procedure
// before using the other facts.
int environment_procedure(DbgProcessorState *state, const Dbg_Environment *env, DbgProcedureFacts *out) {
  if (!QOR_INVARIANT(env && out)) return ErrMess_Internal;
  *out = DbgProcedureFacts{};
  Dbg_DeclItem *item = env->procedure;
  // Set before the early return, so a caller can tell a placeholder from having no procedure; the
  // null test keeps a missing item from counting as one.
  out->is_placeholder = item && item == dbg_env_placeholder(state);
  if (!item || dbg_hl_is_root(item) || out->is_placeholder || !has_procedure_record(item)) return 0;
  const DbgProcItem *procedure = static_cast<const DbgProcItem *>(item);
  out->has_procedure = 1;
  out->frameless = (item->flags & FramelessFlag) ? 1 : 0;
  out->block_start = procedure->block.start;
  out->block_end = procedure->block.end;
  out->entry = procedure->entry;
  out->return_count = procedure->return_count;
  // The first return is read only when the count is positive; otherwise it is 0.
  out->first_return = procedure->return_count > 0 ? procedure->returns[0] : 0;
  return 0;
}

int current_procedure(DbgProcessorState *state, DbgProcedureFacts *out) {
  const Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  return environment_procedure(state, current, out);
}

int current_place(DbgProcessorState *state, DbgLinePlace *out) {
  *out = DbgLinePlace{};
  const Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  // An unknown frame is reported as address 0.
  out->frame_address = current->frame_known ? current->frame_address : 0;
  out->file = current->position.file;
  out->line = current->position.line;
  out->by_line = dbg_env_steps_by_line(current->procedure) ? 1 : 0;
  return 0;
}

int caller_pc(DbgProcessorState *state, uint32_t *pc) {
  const Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  Dbg_Environment caller;
  // Dbg_PrevFrame changes the environment it is given, so it unwinds a copy and the current
  // environment stays where it is.
  dbg_env_copy(&caller, current);
  int result = Dbg_PrevFrame(state, &caller);
  if (result != 0) return result;
  *pc = caller.address;
  return 0;
}

int set_step_out_break(DbgProcessorState *state, uint32_t address, DbgStepOutBreak *out) {
  // The return_position operation is optional, so its slot is tested before the call.
  if (!state->ops.return_position) return ErrMess_NotAvailable;
  Dbg_Environment frame = {};
  frame.table = dbg_dec_symtab_of(state, address);
  frame.frame_known = 1;
  frame.address = address;
  return state->ops.return_position(state, &frame, out);
}

// The address is both input and output: it goes in inside a nested block and comes out at that
// block's end, unchanged on any error.
int skip_nested_block(DbgProcessorState *state, uint32_t *address, int *code_kind) {
  Dbg_SymTable *table = dbg_dec_symtab_of(state, *address);
  if (!table) return ErrMess_NotFound;
  // Tested first, so a data address gets its own error code even when it lies outside the current
  // procedure.
  if (Dbg_AsmSym(table, *address)->data) return ErrMess_BPinLitPool;
  DbgProcedureFacts current = {};
  if (current_procedure(state, &current) != 0 || !current.has_procedure) return ErrMess_NotFound;
  // The end is exclusive: with a block from 0x100 to 0x140, 0x100 passes and 0x140 is refused.
  if (*address < current.block_start || *address >= current.block_end) return ErrMess_NotFound;
  // Starts as the current procedure; dbg_dec_proc_changed replaces it when the address belongs to
  // another one, and a false answer means there is no nested block to skip.
  Dbg_DeclItem *procedure = dbg_env_current(state)->procedure;
  if (!dbg_dec_proc_changed(state, *address, &procedure) || !procedure) return ErrMess_NotFound;
  Dbg_Block *block = dbg_hl_block_of(procedure);
  if (!block) return ErrMess_NotFound;
  *address = block->end;
  int lisk = 0;
  // Looks up the new address, not the one passed in, so this must follow the move. A failed lookup
  // counts as Qor code, giving kind 4.
  if (!llsym_code_state_at(state, *address, &lisk)) lisk = 0;
  *code_kind = lisk ? CodeKindLisk : CodeKindQor;
  return 0;
}

}  // namespace

void dbg_add_exec_services(DbgExecServices *services) {
  services->image_name = image_name;
  services->image_languages = image_languages;
  services->address_name = exec_address_name;
  services->lisk_code_at = exec_lisk_code_at;
  services->statement_range = statement_range;
  services->current_procedure = current_procedure;
  services->current_place = current_place;
  services->environment_procedure = environment_procedure;
  services->caller_pc = caller_pc;
  services->set_step_out_break = set_step_out_break;
  services->skip_nested_block = skip_nested_block;
  services->prepare_return = exec_prepare_return;
}
