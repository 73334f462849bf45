// The value a procedure is made to return: checked against how the procedure
// returns its result, converted, and laid out for the result registers (or
// stored through the hidden structure pointer).
#include <string.h>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_target_call.h"
#include "exec_services.h"
#include "service_parts.h"
#include "softfp.h"
#include "value_ops.h"

namespace {

enum {
  ReturnVoid = 0,
  ReturnInteger = 1,
  ReturnFloat = 2,
  ReturnDouble = 3,
  ReturnStructPointer = 4,
  ReturnRegisters = 5,
  ReturnRegistersLast = 9
};
enum { ResultRegisters = 4, ResultBytes = 16 };

const char kStructResultName[] = "__struct_result";

bool is_void(const Dbg_TypeSpec &type) {
  return type.sort == DbgSort_Primitive && type.pointer_depth == 0 && type.detail == uintptr_t(DbgPrim_Void);
}

bool is_aggregate(const Dbg_TypeSpec &type) {
  if (type.pointer_depth > 0) return false;
  return type.sort == DbgSort_Array || type.sort == DbgSort_Structure || type.sort == DbgSort_Class ||
         type.sort == DbgSort_Union || type.sort == DbgSort_Function;
}

// The value read as a scalar: a primitive that is neither complex nor a
// string (a string's contents are the debugger's own address).
int read_scalar(DbgProcessorState *state, const Dbg_Value *value, Dbg_ImmediateValue *scalar) {
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &value->type);
  if (is_aggregate(type)) return ErrMess_Type;
  int result = Dbg_DereferenceValue(state, value, scalar);
  if (result != 0) return result;
  uintptr_t code = scalar->type.detail;
  if (scalar->type.sort != DbgSort_Primitive || code == uintptr_t(DbgPrim_ComplexFloat) ||
      code == uintptr_t(DbgPrim_ComplexDouble) || code == uintptr_t(DbgPrim_String))
    return ErrMess_Type;
  return 0;
}

int integer_result(DbgProcessorState *state, const Dbg_Value *value, DbgReturnPlan *plan) {
  Dbg_ImmediateValue scalar;
  int result = read_scalar(state, value, &scalar);
  if (result != 0) return result;
  uint32_t word = scalar.contents[0];
  if (dbg_is_floating_code(uint32_t(scalar.type.detail))) {
    Dbg_Int64 bits = {scalar.contents[0], int32_t(scalar.contents[1])};
    int32_t converted = 0;
    softfp_double_to_int32(&converted, &bits);
    word = uint32_t(converted);
  }
  plan->registers = 1;
  plan->words[0] = word;
  return 0;
}

// Where a floating result lives on the target is not known here: the value
// is checked, and the return refused rather than made without it.
int floating_result(DbgProcessorState *state, const Dbg_Value *value) {
  Dbg_ImmediateValue scalar;
  int result = read_scalar(state, value, &scalar);
  return result != 0 ? result : ErrMess_BadReturnType;
}

// The first parameter of the procedure, when it is the hidden structure pointer.
Dbg_DeclItem *struct_result_parameter(Dbg_DeclItem *procedure) {
  Dbg_Block *block = dbg_hl_block_of(procedure);
  if (!block) return nullptr;
  for (Dbg_DeclItem *item = block->declarations; item; item = item->scope_link)
    if (item->flags & DbgDeclFlag_Parameter)
      return item->name && strcmp(item->name, kStructResultName) == 0 ? item : nullptr;
  return nullptr;
}

int stored_through_pointer(DbgProcessorState *state, Dbg_Environment *env, const Dbg_TypeSpec &type,
                           const Dbg_Value *value) {
  Dbg_DeclItem *parameter = struct_result_parameter(env->procedure);
  if (!parameter) return ErrMess_NotFound;
  Dbg_Value pointer;
  int result = dbg_var_to_value(state, env, parameter, &pointer);
  if (result != 0) return result;
  uint32_t address = 0;
  if (pointer.kind == DbgValue_Register) {
    if (!state->ops.read_frame_register) return ErrMess_NotAvailable;
    int number = int(pointer.location[0]);
    if (state->ops.register_class) state->ops.register_class(number);
    if ((result = state->ops.read_frame_register(state, env, number, &address)) != 0) return result;
  } else {
    Dbg_ImmediateValue scalar;
    if ((result = Dbg_DereferenceValue(state, &pointer, &scalar)) != 0) return result;
    address = scalar.contents[0];
  }
  Dbg_Value destination = {};
  destination.type = type;
  destination.kind = DbgValue_TargetMemory;
  destination.location[0] = address;
  destination.location[1] = reinterpret_cast<uintptr_t>(state);
  return dbg_store_return_value(state, &destination, value);
}

// A structure returned in registers: assigned into a buffer of the return
// type and handed out a word per register.  A structure that does not fit
// the four result registers cannot be returned this way.
int registers_result(DbgProcessorState *state, const Dbg_TypeSpec &type, const Dbg_Value *value,
                     DbgReturnPlan *plan) {
  uint32_t size = 0;
  int result = Dbg_TypeSize(state, &type, &size);
  if (result != 0) return result;
  if (size > ResultBytes) return ErrMess_BadReturnType;
  if (size == 0) return 0;
  uint32_t buffer[ResultRegisters] = {0, 0, 0, 0};
  Dbg_Value destination = {};
  destination.type = type;
  destination.kind = DbgValue_DebuggerMemory;
  destination.location[0] = reinterpret_cast<uintptr_t>(buffer);
  if ((result = dbg_assign_value(state, &destination, value, 0)) != 0) return result;
  plan->registers = int32_t((size + 3) / 4);
  memcpy(plan->words, buffer, sizeof buffer);
  return 0;
}

}  // namespace

int exec_prepare_return(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value, DbgReturnPlan *plan) {
  *plan = DbgReturnPlan{};
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &env->procedure->type);
  int kind = dbg_return_kind(state, env->procedure);
  switch (kind) {
    case ReturnVoid: {
      Dbg_TypeSpec value_type;
      Dbg_PruneType(&value_type, &value->type);
      return is_void(value_type) ? 0 : ErrMess_Type;
    }
    case ReturnInteger: return integer_result(state, value, plan);
    case ReturnFloat:
    case ReturnDouble: return floating_result(state, value);
    case ReturnStructPointer: return stored_through_pointer(state, env, type, value);
    default:
      if (kind > ReturnRegistersLast) return ErrMess_BadReturnType;
      return registers_result(state, type, value, plan);
  }
}
