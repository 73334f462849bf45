// Members of structures, classes and unions found by name: in the aggregate
// itself, then breadth-first through its base classes.
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "value_ops.h"

namespace {

// Base-class levels deeper than this are taken as corrupt.
const int kMaxBaseLevels = 64;

const DbgAggregateRecord *members_aggregate_of(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  if (pruned.pointer_depth != 0) return nullptr;
  if (pruned.sort != DbgSort_Structure && pruned.sort != DbgSort_Class && pruned.sort != DbgSort_Union)
    return nullptr;
  return reinterpret_cast<const DbgAggregateRecord *>(pruned.detail);
}

const DbgMemberRecord *members_direct(const DbgAggregateRecord *record, const char *name) {
  if (!record->members) return nullptr;
  for (int32_t i = 0; i < record->member_count; ++i) {
    const DbgMemberRecord *member = record->members[i];
    if (member && member->name && strcmp(member->name, name) == 0) return member;
  }
  return nullptr;
}

// A base-class part: a member whose name begins with a colon and a blank,
// or one the reader made of an inheritance entry.
bool members_is_base(const DbgMemberRecord *member) {
  if (!member) return false;
  if (member->flags & DbgMemberFlag_Base) return true;
  return member->name && member->name[0] == ':' && member->name[1] == ' ';
}

// A part of the object searched: its record and where it lies (an offset
// into the object, or its address in target memory).
struct MembersPart {
  const DbgAggregateRecord *record;
  uint32_t place;
};

}  // namespace

int dbg_find_member(DbgProcessorState *state, const Dbg_TypeSpec *type, const char *name, const uint32_t *object,
                    const DbgMemberRecord **member, uint32_t *part) {
  const DbgAggregateRecord *record = members_aggregate_of(*type);
  if (!record) return ErrMess_Type;
  std::vector<MembersPart> level = {{record, object ? *object : 0u}};
  for (int depth = 0; depth < kMaxBaseLevels && !level.empty(); ++depth) {
    for (const MembersPart &candidate : level) {
      if (const DbgMemberRecord *found = members_direct(candidate.record, name)) {
        *member = found;
        *part = candidate.place;
        return 0;
      }
    }
    std::vector<MembersPart> bases;
    for (const MembersPart &candidate : level) {
      if (!candidate.record->members) continue;
      for (int32_t i = 0; i < candidate.record->member_count; ++i) {
        const DbgMemberRecord *base = candidate.record->members[i];
        if (!members_is_base(base)) continue;
        const DbgAggregateRecord *base_record = members_aggregate_of(base->type);
        if (!base_record) continue;
        uint32_t place = candidate.place + dbg_member_offset(base);
        // In an object, a virtual base lies where its expression over the
        // address of the part that holds it says.
        if (object && base->location) {
          int result = dbg_member_address(state, base, candidate.place, &place);
          if (result != 0) return result;
        }
        bases.push_back(MembersPart{base_record, place});
      }
    }
    level.swap(bases);
  }
  return ErrMess_BadField;
}
