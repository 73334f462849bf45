// Target procedure calls made by the evaluator: the return kind of a
// procedure and the call through the processor's call operation.
#include <string.h>

#include "dbg_expr.h"
#include "decl_items.h"
#include "eval_target_call.h"
#include "llsym.h"
#include "target_records.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

const char kStructResultName[] = "__struct_result";

// The first parameter declared in a procedure's block.
const Dbg_DeclItem *first_parameter(const Dbg_DeclItem *procedure) {
  if (!procedure || procedure->kind == DbgDecl_ClassScope) return nullptr;
  const DbgProcItem *proc = static_cast<const DbgProcItem *>(procedure);
  for (const Dbg_DeclItem *item = proc->block.declarations; item; item = item->scope_link)
    if (item->flags & DbgDeclFlag_Parameter) return item;
  return nullptr;
}

}  // namespace

int dbg_return_kind(DbgProcessorState *state, Dbg_DeclItem *procedure) {
  if (!procedure) return 0;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &procedure->type);
  if (type.pointer_depth > 0) return 1;
  if (type.sort == DbgSort_Enumeration) return 1;
  if (type.sort == DbgSort_Primitive) {
    if (type.detail == DbgPrim_Void) return 0;
    if (type.detail >= DbgPrim_Bool && type.detail <= DbgPrim_UnsignedLongLong) return 1;
    if (type.detail == DbgPrim_Float) return 2;
    if (type.detail == DbgPrim_Double || type.detail == DbgPrim_LongDouble) return 3;
  }
  const Dbg_DeclItem *parameter = first_parameter(procedure);
  if (parameter && parameter->name && strcmp(parameter->name, kStructResultName) == 0) return 4;
  // A structure comes back in as many registers as it has words, a last
  // word it fills only in part included.
  uint32_t size = 0;
  if (Dbg_TypeSize(state, &type, &size) != 0) size = 0;
  return int(5 + (size + 3) / 4);
}

int dbg_call_target_procedure(DbgProcessorState *state, uint32_t address, int32_t return_kind,
                              DbgCallArguments *arguments, int32_t instruction_set, uint32_t extra) {
  if (!state) return DbgCall_Failed;
  if (instruction_set == DbgExprMode_ByCode) {
    int lisk = 0;
    instruction_set = llsym_code_state_at(state, address, &lisk) && lisk ? DbgExprMode_Lisk : DbgExprMode_Qor;
  }
  if (!state->ops.call_procedure) return DbgCall_Failed;
  int result = state->ops.call_procedure(state, address, return_kind, arguments, instruction_set, extra);
  if (result == DbgCall_Stopped) return state->program_state;
  return result == 0 ? DbgCall_Returned : DbgCall_Failed;
}

uint32_t *dbg_call_results(DbgProcessorState *state) {
  return state && state->task ? state->task->calls.results : nullptr;
}
