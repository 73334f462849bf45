// Point instances of breakpoints: made at an address, shared between a
// procedure exit and another breakpoint, and released; temporary breaks give
// way to an instance and take the address back when it goes.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "break_internal.h"
#include "break_services.h"
#include "break_temp.h"
#include "dbg_errors.h"
#include "invariant.h"
#include "rdi_layer.h"

namespace {

enum { InstanceBreakpointState = 1 };

bool is_exit(const DbgBreakpoint *breakpoint) { return breakpoint->position.kind == DbgBreak_ProcExit; }

DbgPointInstance *take_record(DbgController *controller) {
  DbgPointInstance *instance = controller->points.free_instances;
  if (instance)
    controller->points.free_instances = instance->next;
  else
    instance = static_cast<DbgPointInstance *>(malloc(sizeof(DbgPointInstance)));
  if (instance) memset(instance, 0, sizeof *instance);
  return instance;
}

void give_back(DbgController *controller, DbgPointInstance *instance) {
  instance->next = controller->points.free_instances;
  controller->points.free_instances = instance;
}

bool is_listed(const DbgController *controller, const DbgPointInstance *instance) {
  for (const DbgPointInstance *each = controller->points.instances; each; each = each->next)
    if (each == instance) return true;
  return false;
}

void unlink_instance(DbgController *controller, DbgPointInstance *instance) {
  for (DbgPointInstance **link = &controller->points.instances; *link; link = &(*link)->next)
    if (*link == instance) {
      *link = instance->next;
      return;
    }
}

// The temporary breaks at an address that are set at the target.
void collect_set(DbgTempBreak *temp_break, void *arg) {
  if (temp_break->set) static_cast<std::vector<DbgTempBreak *> *>(arg)->push_back(temp_break);
}
void collect_unset(DbgTempBreak *temp_break, void *arg) {
  if (!temp_break->set) static_cast<std::vector<DbgTempBreak *> *>(arg)->push_back(temp_break);
}

// Another breakpoint held the address alone and goes; the clients are told.
int remove_holder(DbgProcessorState *state, DbgBreakpoint *holder, uint32_t address) {
  int kind = holder->position.kind;
  int result = dbg_remove_breakpoint(state, holder, nullptr);
  if (result == 0) dbg_tell_break_altered(state, address, 0, kind);
  return result;
}

// A breakpoint set at several addresses lends the instance at one of them
// to another breakpoint: the address stays its place and comes back to it
// when the other goes.  False for a breakpoint of one address.
bool lend_instance(DbgBreakpoint *holder, DbgPointInstance *instance, DbgBreakpoint *breakpoint) {
  if (!dbg_is_spread_breakpoint(holder)) return false;
  if (holder->first_instance == instance) {
    holder->first_instance = nullptr;
    for (DbgPointInstance *each = instance->state->controller->points.instances; each; each = each->next)
      if (each != instance && each->owner == holder && !holder->first_instance) holder->first_instance = each;
  }
  instance->owner = breakpoint;
  if (!breakpoint->first_instance) breakpoint->first_instance = instance;
  return true;
}

// A shared instance that is lifted is restored once, so that the
// breakpoint just attached is active.
int activate_shared(DbgPointInstance *instance) {
  return instance->lift_count > 0 ? dbg_restore_point(instance->state, instance) : 0;
}

// The breakpoint set at several addresses, other than the one given, whose
// place the address of this processor is; null when none.
DbgBreakpoint *place_holder(DbgProcessorState *state, uint32_t address, const DbgBreakpoint *besides) {
  for (DbgBreakpoint *each = state->controller->points.breakpoints; each; each = each->next) {
    if (each == besides || !dbg_breakpoint_has_place(each, address)) continue;
    DbgProcessorState *owner = dbg_breakpoint_processor(each);
    if (!owner || owner == state) return each;
  }
  return nullptr;
}

// An instance that comes back to a breakpoint set at several addresses is
// lifted as often as that one's other instances are (suspended with it).
void lift_like(DbgBreakpoint *holder, DbgPointInstance *instance) {
  int32_t wanted = 0;
  dbg_each_break_instance(holder, [&](DbgPointInstance *each) {
    if (each == instance || each->owner != holder) return 0;
    wanted = each->lift_count;
    return 1;
  });
  while (instance->lift_count > wanted && dbg_restore_point(instance->state, instance) == 0) {
  }
  while (instance->lift_count < wanted && dbg_lift_point(instance->state, instance) == 0) {
  }
}

// Releases one instance of the breakpoint: it stays when another breakpoint
// shares it or (hand_over) has the address as its place, else it is cleared
// at the target and goes.
int release_one(DbgProcessorState *state, DbgBreakpoint *breakpoint, DbgPointInstance *instance, bool hand_over) {
  DbgController *controller = state->controller;
  if (!QOR_INVARIANT(is_listed(controller, instance))) return ErrMess_Internal;
  DbgProcessorState *owner_state = instance->state;
  DbgTask *task = owner_state->task;
  bool stopped_here = task && task->points.stop_instance == instance;
  if (stopped_here && owner_state->program_state == InstanceBreakpointState)
    owner_state->program_state = DbgState_Interrupted;
  if (instance->second_owner == breakpoint) {
    instance->second_owner = nullptr;
    return 0;
  }
  if (DbgBreakpoint *holder = hand_over ? place_holder(owner_state, instance->address, breakpoint) : nullptr) {
    // The address comes back to the breakpoint whose place it is (a
    // procedure exit sharing it keeps its share).
    if (!instance->second_owner) instance->next_same = nullptr;
    instance->owner = holder;
    if (!holder->first_instance) holder->first_instance = instance;
    lift_like(holder, instance);
    return 0;
  }
  if (instance->second_owner) {
    instance->owner = instance->second_owner;
    instance->second_owner = nullptr;
    return 0;
  }
  bool at_target = instance->lift_count == 0 && !(instance->flags & DbgPoint_Unresolved);
  if (at_target && dbg_rdi_clear_break(owner_state, instance->handle) != 0) return ErrMess_Internal;
  // A temporary break waiting at the address takes it back.
  std::vector<DbgTempBreak *> waiting;
  dbg_each_temp_break_at(owner_state, instance->address, collect_unset, &waiting);
  for (DbgTempBreak *temp_break : waiting)
    if (dbg_arm_temp_break(owner_state, temp_break, (instance->flags & DbgPoint_Lisk) != 0) != 0)
      return ErrMess_Internal;
  unlink_instance(controller, instance);
  // The instance record goes back to the free list: nothing may still name
  // it as the place the processor stopped at.
  if (stopped_here) task->points.stop_instance = nullptr;
  give_back(controller, instance);
  return 0;
}

}  // namespace

bool dbg_is_spread_breakpoint(const DbgBreakpoint *breakpoint) { return breakpoint->place_count > 1; }

bool dbg_breakpoint_has_place(const DbgBreakpoint *breakpoint, uint32_t address) {
  for (int32_t i = 0; i < breakpoint->place_count; ++i)
    if (breakpoint->places[i] == (address & ~1u)) return true;
  return false;
}

int dbg_make_point_active(DbgProcessorState *state, DbgPointInstance *instance, bool lisk, DbgPointWas *was) {
  *was = DbgPointWas{instance, instance->flags, instance->lift_count};
  const bool was_set = instance->lift_count == 0 && !(instance->flags & DbgPoint_Unresolved);
  const bool was_lisk = (instance->flags & DbgPoint_Lisk) != 0;
  if (was_set && was_lisk == lisk) return 0;
  if (was_set && dbg_rdi_clear_break(state, instance->handle) != 0) return ErrMess_Internal;
  int result =
      dbg_rdi_set_break(state, instance->address, lisk ? RDIPoint_Lisk : RDIPoint_Exact, 0, &instance->handle);
  if (result != 0) {
    if (was_set)
      dbg_rdi_set_break(state, instance->address, was_lisk ? RDIPoint_Lisk : RDIPoint_Exact, 0, &instance->handle);
    return result == RDIError_CantSetPoint ? ErrMess_TooManyBreakPoints : result;
  }
  instance->flags =
      (instance->flags & ~uint32_t(DbgPoint_Lisk | DbgPoint_Unresolved)) | (lisk ? uint32_t(DbgPoint_Lisk) : 0u);
  instance->lift_count = 0;
  return 0;
}

void dbg_put_point_back(DbgProcessorState *state, const DbgPointWas &was) {
  DbgPointInstance *instance = was.instance;
  if (instance->flags == was.flags && instance->lift_count == was.lift_count) return;
  dbg_rdi_clear_break(state, instance->handle);
  instance->flags = was.flags;
  instance->lift_count = was.lift_count;
  if (was.lift_count == 0 && !(was.flags & DbgPoint_Unresolved))
    dbg_rdi_set_break(state, instance->address, (was.flags & DbgPoint_Lisk) ? RDIPoint_Lisk : RDIPoint_Exact, 0,
                      &instance->handle);
}

bool dbg_break_lisk_at(DbgProcessorState *state, uint32_t address, int instruction_set) {
  if (instruction_set == DbgInstructionSet_Lisk) return true;
  if (instruction_set == DbgInstructionSet_Qor) return false;
  int lisk = 0;
  return dbg_point_services()->lisk_code_at(state, address, &lisk) == 0 && lisk != 0;
}

int dbg_new_point(DbgProcessorState *state, uint32_t address, DbgBreakpoint *breakpoint) {
  address &= ~1u;
  // Made only where dbg_attach_point found no instance.
  if (!QOR_INVARIANT(!dbg_find_point_at(state, address))) return ErrMess_Internal;
  DbgController *controller = state->controller;
  DbgPointInstance *instance = take_record(controller);
  if (!instance) return ErrMess_OutOfStore;
  instance->address = address;
  instance->state = state;
  instance->handle = RDI_NoPointHandle;
  if (dbg_break_lisk_at(state, address, breakpoint->instruction_set)) instance->flags |= DbgPoint_Lisk;
  bool lisk = (instance->flags & DbgPoint_Lisk) != 0;

  // The breakpoint takes the address over from temporary breaks set there.
  std::vector<DbgTempBreak *> given_way;
  dbg_each_temp_break_at(state, address, collect_set, &given_way);
  for (DbgTempBreak *temp_break : given_way) dbg_disarm_temp_break(state, temp_break);

  int result = dbg_rdi_set_break(state, address, lisk ? RDIPoint_Lisk : RDIPoint_Exact, 0, &instance->handle);
  if (result != 0) {
    give_back(controller, instance);
    // The temporary breaks keep the address the breakpoint could not take.
    for (DbgTempBreak *temp_break : given_way) dbg_arm_temp_break(state, temp_break, lisk);
    return result == RDIError_CantSetPoint ? ErrMess_TooManyBreakPoints : result;
  }
  instance->next = controller->points.instances;
  controller->points.instances = instance;
  // A procedure exit chains its instances; another breakpoint set at several
  // addresses keeps the first as its first instance.
  if (is_exit(breakpoint) || !breakpoint->first_instance) {
    instance->next_same = breakpoint->first_instance;
    breakpoint->first_instance = instance;
  } else {
    instance->next_same = nullptr;
  }
  instance->owner = breakpoint;
  instance->second_owner = nullptr;
  return 0;
}

int dbg_attach_point(DbgProcessorState *state, uint32_t address, DbgBreakpoint *breakpoint) {
  address &= ~1u;
  DbgPointInstance *existing = dbg_find_point_at(state, address);
  if (!existing) return dbg_new_point(state, address, breakpoint);
  DbgBreakpoint *owner = existing->owner;
  if (owner == breakpoint || existing->second_owner == breakpoint) return 0;  // an address listed twice
  if (is_exit(owner) && !is_exit(breakpoint)) {
    existing->second_owner = owner;
    existing->owner = breakpoint;
    if (!breakpoint->first_instance) breakpoint->first_instance = existing;
    return activate_shared(existing);
  }
  if (is_exit(breakpoint) && !is_exit(owner)) {
    // An instance carries at most two breakpoints, one of them a procedure
    // exit, and lies in that one's chain.
    if (existing->second_owner) return ErrMess_Internal;
    existing->second_owner = breakpoint;
    existing->next_same = breakpoint->first_instance;
    breakpoint->first_instance = existing;
    return activate_shared(existing);
  }
  // Two procedure exits cannot share an instance (it lies in one chain only).
  if (is_exit(breakpoint)) return ErrMess_Internal;
  // The new breakpoint takes the address over: from a breakpoint set at
  // several addresses, which keeps it as its place; one that held it alone
  // goes.
  if (lend_instance(owner, existing, breakpoint)) return activate_shared(existing);
  int result = remove_holder(state, owner, address);
  if (result != 0) return result;
  // A procedure exit that shared the holder's instance keeps it: share it.
  return dbg_attach_point(state, address, breakpoint);
}

int dbg_release_points(DbgProcessorState *state, DbgBreakpoint *breakpoint, bool hand_over) {
  if (is_exit(breakpoint)) {
    int result = dbg_each_break_instance(breakpoint, [&](DbgPointInstance *instance) {
      DbgPointInstance *next = instance->next_same;
      int released = release_one(state, breakpoint, instance, hand_over);
      if (released == 0) breakpoint->first_instance = next;
      return released;
    });
    if (result == 0) breakpoint->first_instance = nullptr;
    return result;
  }
  int result = dbg_each_break_instance(breakpoint, [&](DbgPointInstance *instance) {
    return release_one(state, breakpoint, instance, hand_over);
  });
  // What stays after a failure is still the breakpoint's.
  breakpoint->first_instance = nullptr;
  if (result != 0)
    for (DbgPointInstance *instance = state->controller->points.instances; instance; instance = instance->next)
      if (instance->owner == breakpoint && !breakpoint->first_instance) breakpoint->first_instance = instance;
  return result;
}

int dbg_lift_breakpoint(DbgBreakpoint *breakpoint) {
  return dbg_each_break_instance(breakpoint, [](DbgPointInstance *instance) {
    return dbg_lift_point(instance->state, instance);
  });
}

int dbg_restore_breakpoint(DbgBreakpoint *breakpoint) {
  return dbg_each_break_instance(breakpoint, [](DbgPointInstance *instance) {
    return dbg_restore_point(instance->state, instance);
  });
}

int dbg_remove_breakpoint(DbgProcessorState *state, DbgBreakpoint *breakpoint, DbgBreakpoint *predecessor) {
  int result = dbg_release_points(state, breakpoint);
  if (result != 0) return result;
  result = dbg_unlink_breakpoint(state->controller, breakpoint, predecessor);
  if (result != 0) return result;
  dbg_free_breakpoint(state->controller, breakpoint);
  return 0;
}
