// Member selection: the member of a structure, class or union found by name,
// through its base classes breadth-first, and the member's value at the
// object's location.
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "eval_internal.h"
#include "value_ops.h"

namespace {

// Base-class levels deeper than this are taken as corrupt.
const int kMaxBaseLevels = 64;

struct Candidate {
  const DbgAggregateRecord *record;
  int32_t offset;  // of the sub-object within the object
};

const DbgAggregateRecord *aggregate_of(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  if (pruned.pointer_depth != 0) return nullptr;
  if (pruned.sort != DbgSort_Structure && pruned.sort != DbgSort_Class && pruned.sort != DbgSort_Union)
    return nullptr;
  return reinterpret_cast<const DbgAggregateRecord *>(pruned.detail);
}

const DbgMemberRecord *direct_member(const DbgAggregateRecord *record, const char *name) {
  if (!record->members) return nullptr;
  for (int32_t i = 0; i < record->member_count; ++i) {
    const DbgMemberRecord *member = record->members[i];
    if (member && member->name && strcmp(member->name, name) == 0) return member;
  }
  return nullptr;
}

// A base-class part: a member whose name begins with a colon and a blank,
// or one the reader made of an inheritance entry.
bool is_base_class(const DbgMemberRecord *member) {
  if (!member) return false;
  if (member->flags & DbgMemberFlag_Base) return true;
  return member->name && member->name[0] == ':' && member->name[1] == ' ';
}

struct PartInMemory {
  const DbgAggregateRecord *record;
  uint32_t address;  // of the part in target memory
};

// A member of an object in target memory, found as dbg_find_member finds it,
// each base part at the address its offset or its location expression (a
// virtual base) gives for this object: the member and its part's address.
int find_member_in_memory(DbgProcessorState *state, const DbgAggregateRecord *record, uint32_t address,
                          const char *name, const DbgMemberRecord **member, uint32_t *part) {
  std::vector<PartInMemory> level = {{record, address}};
  for (int depth = 0; depth < kMaxBaseLevels && !level.empty(); ++depth) {
    for (const PartInMemory &candidate : level) {
      if (const DbgMemberRecord *found = direct_member(candidate.record, name)) {
        *member = found;
        *part = candidate.address;
        return 0;
      }
    }
    std::vector<PartInMemory> bases;
    for (const PartInMemory &candidate : level) {
      if (!candidate.record->members) continue;
      for (int32_t i = 0; i < candidate.record->member_count; ++i) {
        const DbgMemberRecord *base = candidate.record->members[i];
        if (!is_base_class(base)) continue;
        const DbgAggregateRecord *base_record = aggregate_of(base->type);
        if (!base_record) continue;
        uint32_t base_address = candidate.address + dbg_member_offset(base);
        if (base->location) {
          int result = dbg_member_address(state, base, candidate.address, &base_address);
          if (result != 0) return result;
        }
        bases.push_back(PartInMemory{base_record, base_address});
      }
    }
    level.swap(bases);
  }
  return ErrMess_BadField;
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

int dbg_find_member(const Dbg_TypeSpec *type, const char *name, const DbgMemberRecord **member,
                    int32_t *base_offset) {
  const DbgAggregateRecord *record = aggregate_of(*type);
  if (!record) return ErrMess_Type;
  std::vector<Candidate> level = {{record, 0}};
  for (int depth = 0; depth < kMaxBaseLevels && !level.empty(); ++depth) {
    for (const Candidate &candidate : level) {
      if (const DbgMemberRecord *found = direct_member(candidate.record, name)) {
        *member = found;
        *base_offset = candidate.offset;
        return 0;
      }
    }
    std::vector<Candidate> bases;
    for (const Candidate &candidate : level) {
      if (!candidate.record->members) continue;
      for (int32_t i = 0; i < candidate.record->member_count; ++i) {
        const DbgMemberRecord *base = candidate.record->members[i];
        if (!is_base_class(base)) continue;
        if (const DbgAggregateRecord *base_record = aggregate_of(base->type))
          bases.push_back(Candidate{base_record, candidate.offset + int32_t(dbg_member_offset(base))});
      }
    }
    level.swap(bases);
  }
  return ErrMess_BadField;
}

void dbg_eval_member(EvalContext *ctx, const Dbg_Value *object, const Dbg_Expr *name, Dbg_Value *out) {
  if (!aggregate_of(object->type)) eval_fail(ErrMess_Type);
  if (!name || name->kind != DbgExpr_Name) eval_fail(ErrMess_Select);
  const DbgMemberRecord *member = nullptr;
  int32_t base_offset = 0;
  int result = dbg_find_member(&object->type, static_cast<const DbgExprName *>(name)->text, &member, &base_offset);
  if (result != 0) eval_fail(result);

  Dbg_Value prepared = prepared_object(ctx, *object);
  // A static member has no place in the object: the evaluation stops.
  if (member->kind == DbgMember_Static) eval_fail(ErrMess_DbgTable_Corrupt);

  *out = Dbg_Value{};
  out->type = member->type;
  if (member->kind == DbgMember_AtAddress) {
    out->kind = DbgValue_TargetMemory;
    out->location[0] = uint32_t(member->byte_offset);
    out->location[1] = reinterpret_cast<uintptr_t>(ctx->state);
    return;
  }
  int32_t offset = int32_t(dbg_member_offset(member)) + base_offset;
  if (prepared.kind == DbgValue_TargetMemory) {
    // Base parts are placed for this object (a virtual base's place is read
    // from the object).
    uint32_t part = 0;
    const DbgMemberRecord *placed = nullptr;
    const DbgAggregateRecord *record = aggregate_of(object->type);
    eval_check(ctx, find_member_in_memory(ctx->state, record, uint32_t(prepared.location[0]),
                                          static_cast<const DbgExprName *>(name)->text, &placed, &part));
    offset = int32_t(part - uint32_t(prepared.location[0]) + dbg_member_offset(placed));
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
