// Member selection: the member of a structure, class or union found by name,
// through its base classes breadth-first, and the member's value at the
// object's location (a static member's at its own address, or its constant).
#include <string.h>

#include "dbg_errors.h"
#include "eval_internal.h"
#include "parse_internal.h"
#include "print_elements.h"
#include "value_ops.h"

namespace {

const DbgAggregateRecord *aggregate_of(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  if (pruned.pointer_depth != 0) return nullptr;
  if (pruned.sort != DbgSort_Structure && pruned.sort != DbgSort_Class && pruned.sort != DbgSort_Union)
    return nullptr;
  return reinterpret_cast<const DbgAggregateRecord *>(pruned.detail);
}

// The object prepared for selection: register contents and what an
// accessor serves become immediates; other places stay as they are.
Dbg_Value prepared_object(EvalContext *ctx, const Dbg_Value &object) {
  Dbg_Value prepared = object;
  if (object.kind == DbgValue_Register) {
    Dbg_Value word = object;
    word.type = dbg_primitive_type(DbgPrim_UnsignedInt);
    Dbg_ImmediateValue contents = {};
    dbg_eval_deref(ctx, &word, &contents);
    dbg_eval_immediate(&prepared, object.type, contents.contents);
  } else if (object.kind == DbgValue_Accessor) {
    Dbg_ImmediateValue contents = {};
    eval_check(ctx, dbg_call_accessor(ctx->state, &prepared, DbgAccess_Read, &contents));
    if (prepared.kind == DbgValue_Accessor) dbg_eval_immediate(&prepared, object.type, contents.contents);
  }
  return prepared;
}

// A member of an object held in its own bytes: the member's bytes.
void member_of_immediate(EvalContext *ctx, const Dbg_Value &object, const DbgMemberRecord *member, int32_t offset,
                         Dbg_Value *out) {
  uint32_t size = 0;
  eval_check(ctx, Dbg_TypeSize(ctx->state, &member->type, &size));
  uint8_t bytes[sizeof object.location] = {};
  memcpy(bytes, object.location, sizeof bytes);
  if (offset < 0 || uint32_t(offset) > sizeof bytes || size > sizeof bytes - uint32_t(offset))
    eval_fail(ErrMess_Type);
  uint32_t words[4] = {0, 0, 0, 0};
  memcpy(words, bytes + offset, size);
  dbg_eval_immediate(out, member->type, words);
}

}  // namespace

void dbg_eval_member(EvalContext *ctx, const Dbg_Value *object, const Dbg_Expr *name, Dbg_Value *out) {
  if (!aggregate_of(object->type)) eval_fail(ErrMess_Type);
  if (!name || name->kind != DbgExpr_Name) eval_fail(ErrMess_Select);
  const char *text = static_cast<const DbgExprName *>(name)->text;
  const DbgMemberRecord *member = nullptr;
  uint32_t base_offset = 0;
  int result = dbg_find_member(ctx->state, &object->type, text, nullptr, &member, &base_offset);
  // A member the type does not have is named in the failure's text ("No
  // such field: z").
  if (result == ErrMess_BadField) expr_set_error_detail(ctx->state, text, strlen(text));
  if (result != 0) eval_fail(result);

  Dbg_Value prepared = prepared_object(ctx, *object);
  switch (member->kind) {
    case DbgMember_Plain: break;
    // A static member has no place in the object: the evaluation stops.
    case DbgMember_Static: eval_fail(ErrMess_DbgTable_Corrupt);
    // Nor has it a value when the debug data gives none.
    case DbgMember_NoValue: eval_fail(ErrMess_NoVarDef);
    // Any other static member is its own address or its constant.
    default: dbg_member_value(ctx->state, prepared, *member, DbgMember_OffsetAsRegister, out); return;
  }

  *out = Dbg_Value{};
  out->type = member->type;
  int32_t offset = int32_t(dbg_member_offset(member) + base_offset);
  if (prepared.kind == DbgValue_TargetMemory) {
    // Base parts are placed for this object (a virtual base's place is read
    // from the object).
    uint32_t object_address = uint32_t(prepared.location[0]);
    uint32_t part = 0;
    eval_check(ctx, dbg_find_member(ctx->state, &object->type, text, &object_address, &member, &part));
    offset = int32_t(part - object_address + dbg_member_offset(member));
  }
  if (prepared.kind == DbgValue_Immediate) {
    member_of_immediate(ctx, prepared, member, offset, out);
    return;
  }
  if (prepared.kind == DbgValue_DebuggerMemory) {
    out->kind = DbgValue_DebuggerMemory;
    out->location[0] = prepared.location[0] + uintptr_t(offset);
    return;
  }
  out->kind = DbgValue_TargetMemory;
  out->location[0] = uint32_t(prepared.location[0]) + uint32_t(offset);
  out->location[1] = prepared.location[1];
}
