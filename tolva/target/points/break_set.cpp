// Setting a breakpoint: the position is resolved and checked, the record made
// and its condition parsed, and the target given whatever it must set,
// before anything of an earlier breakpoint is touched; then the new one
// takes the earlier ones' places.  A set that fails leaves every breakpoint
// as it was.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "break_internal.h"
#include "break_services.h"
#include "dbg_errors.h"

namespace {

// An address is acceptable when word-aligned, or halfword-aligned for an
// instruction set other than Qor; never when odd.
bool acceptable(uint32_t address, int instruction_set) {
  if (address & 1u) return false;
  return (address & 2u) == 0 || instruction_set != DbgInstructionSet_Qor;
}

// The addresses the position resolves to, in the order they are attached
// (a procedure exit's from the last return address to the first).
int resolve(DbgProcessorState *state, const DbgBreakPosition *position, int instruction_set,
            std::vector<uint32_t> *addresses) {
  if (position->kind == DbgBreak_ProcExit) {
    int32_t count = 0;
    const uint32_t *returns = nullptr;
    int result = dbg_break_exit_addresses(state, position, &count, &returns);
    if (result != 0) return result;
    bool any = false;
    for (int32_t i = 0; i < count; ++i) any = any || acceptable(returns[i], instruction_set);
    if (!any) return ErrMess_BPBadAlignment;
    for (int32_t i = count; i > 0; --i) addresses->push_back(returns[i - 1]);
    return 0;
  }
  if (position->kind != DbgBreak_ProcPos && position->kind != DbgBreak_Address) return ErrMess_BPBadAlignment;
  uint32_t address = 0;
  int result = dbg_break_address(state, position, &address);
  if (result != 0) return result;
  if (!acceptable(address, instruction_set)) return ErrMess_BPBadAlignment;
  addresses->push_back(address);
  return 0;
}

bool copy_text(const char *text, char **copy) {
  *copy = nullptr;
  if (!text) return true;
  *copy = strdup(text);
  return *copy != nullptr;
}

// The record, with its own copies of the position's names and of the
// condition text; null when memory runs out.
DbgBreakpoint *make_record(const DbgBreakPosition *position, int count, const char *condition,
                           Dbg_BreakHitProc *hit_proc, void *hit_arg, int instruction_set) {
  DbgBreakpoint *breakpoint = static_cast<DbgBreakpoint *>(calloc(1, sizeof(DbgBreakpoint)));
  if (!breakpoint) return nullptr;
  breakpoint->position = *position;
  breakpoint->initial_count = breakpoint->current_count = count;
  breakpoint->hit_proc = hit_proc;
  breakpoint->hit_arg = hit_arg;
  breakpoint->status = DbgBreakStatus_Unknown;
  breakpoint->instruction_set = instruction_set;
  bool copied = copy_text(condition, &breakpoint->condition);
  if (position->kind == DbgBreak_ProcPos || position->kind == DbgBreak_ProcExit) {
    Dbg_ProcPos procedure = dbg_break_proc_pos(position);
    char *file_name = nullptr;
    char *procedure_name = nullptr;
    copied = copy_text(procedure.file_name, &file_name) && copied;
    copied = copy_text(procedure.procedure_name, &procedure_name) && copied;
    procedure.file_name = file_name;
    procedure.procedure_name = procedure_name;
    dbg_break_set_proc_pos(&breakpoint->position, procedure);
  }
  if (copied) return breakpoint;
  dbg_free_breakpoint(nullptr, breakpoint);
  return nullptr;
}

int attach_all(DbgProcessorState *state, DbgBreakpoint *breakpoint, const std::vector<uint32_t> &addresses) {
  for (uint32_t address : addresses) {
    int result = dbg_attach_point(state, address, breakpoint);
    if (result != 0) return result;
  }
  return 0;
}

// The addresses an existing breakpoint is carried at, in the order to attach
// them again.
std::vector<uint32_t> carried_at(DbgBreakpoint *breakpoint) {
  std::vector<uint32_t> addresses;
  dbg_each_break_instance(breakpoint, [&](DbgPointInstance *instance) {
    addresses.push_back(instance->address);
    return 0;
  });
  std::reverse(addresses.begin(), addresses.end());
  return addresses;
}

// The new breakpoint can take the earlier one's instances as they are when
// they lie at exactly its addresses, in its form, and set at the target.
bool can_take_over(DbgProcessorState *state, DbgBreakpoint *earlier, const DbgBreakpoint *breakpoint,
                   std::vector<uint32_t> addresses) {
  for (uint32_t &address : addresses) address &= ~1u;
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  std::vector<uint32_t> held;
  bool usable = earlier->first_instance != nullptr;
  dbg_each_break_instance(earlier, [&](DbgPointInstance *instance) {
    held.push_back(instance->address);
    bool lisk_wanted = dbg_break_lisk_at(state, instance->address, breakpoint->instruction_set);
    if (lisk_wanted != ((instance->flags & DbgPoint_Lisk) != 0) || instance->lift_count != 0) usable = false;
    return 0;
  });
  std::sort(held.begin(), held.end());
  return usable && held == addresses;
}

void take_over(DbgBreakpoint *earlier, DbgBreakpoint *breakpoint) {
  dbg_each_break_instance(earlier, [&](DbgPointInstance *instance) {
    if (instance->owner == earlier) instance->owner = breakpoint;
    if (instance->second_owner == earlier) instance->second_owner = breakpoint;
    return 0;
  });
  breakpoint->first_instance = earlier->first_instance;
  earlier->first_instance = nullptr;
}

uint32_t first_address(const DbgBreakpoint *breakpoint) {
  return breakpoint->first_instance ? breakpoint->first_instance->address : 0;
}

// Puts a procedure exit in the place of the earlier one (which may be
// null): on failure the earlier one is carried as before.
int install_exit(DbgProcessorState *state, DbgBreakpoint *breakpoint, const std::vector<uint32_t> &addresses,
                 DbgBreakpoint *earlier, DbgBreakpoint *earlier_predecessor) {
  DbgController *controller = state->controller;
  uint32_t earlier_address = 0;
  int earlier_kind = 0;
  std::vector<uint32_t> earlier_addresses;
  if (earlier) {
    earlier_address = first_address(earlier);
    earlier_kind = earlier->position.kind;
    bool whole = can_take_over(state, earlier, breakpoint, addresses);
    earlier_addresses = carried_at(earlier);
    int result = dbg_unlink_breakpoint(controller, earlier, earlier_predecessor);
    if (result != 0) return result;
    if (whole) {
      take_over(earlier, breakpoint);
    } else if ((result = dbg_release_points(state, earlier)) != 0) {
      dbg_link_breakpoint(controller, earlier);
      return result;
    }
  }
  breakpoint->number = dbg_free_breakpoint_number(controller);
  dbg_link_breakpoint(controller, breakpoint);
  int result = breakpoint->first_instance ? 0 : attach_all(state, breakpoint, addresses);
  if (result != 0) {
    dbg_remove_breakpoint(state, breakpoint, nullptr);
    if (!earlier) return result;
    if (attach_all(state, earlier, earlier_addresses) == 0) {
      dbg_link_breakpoint(controller, earlier);
      return result;
    }
    dbg_release_points(state, earlier);
    dbg_free_breakpoint(controller, earlier);
    dbg_tell_break_altered(state, earlier_address, 0, earlier_kind);
    return result;
  }
  if (earlier) {
    dbg_free_breakpoint(controller, earlier);
    dbg_tell_break_altered(state, earlier_address, 0, earlier_kind);
  }
  dbg_tell_break_altered(state, first_address(breakpoint), 1, breakpoint->position.kind);
  return 0;
}

// The instances of this processor a new breakpoint finds at its addresses
// (null where there is none).
std::vector<DbgPointInstance *> found_at(DbgProcessorState *state, const std::vector<uint32_t> &addresses) {
  std::vector<DbgPointInstance *> found;
  for (uint32_t address : addresses) found.push_back(dbg_find_point_at(state, address));
  return found;
}

// Takes a breakpoint whose instances went over to another out of the list
// and frees it; the clients are told.
void drop_breakpoint(DbgProcessorState *state, DbgBreakpoint *breakpoint, uint32_t address, bool linked) {
  int kind = breakpoint->position.kind;
  if (linked) dbg_unlink_breakpoint(state->controller, breakpoint, nullptr);
  dbg_free_breakpoint(state->controller, breakpoint);
  dbg_tell_break_altered(state, address, 0, kind);
}

// Puts a breakpoint of any kind but a procedure exit in the place of the
// breakpoints at its addresses.  First the target is given what it must
// set: new instances where there are none, and existing ones it takes over
// set in its form; any failure undoes those and is the result, every
// breakpoint as it was.  Then it takes the instances over: from the earlier
// breakpoint at its position and from one that held an address alone,
// which go; from a breakpoint set at several addresses, which keeps the
// address as its place; from a procedure exit, which shares it.
int install(DbgProcessorState *state, DbgBreakpoint *breakpoint, const std::vector<uint32_t> &addresses,
            DbgBreakpoint *earlier, DbgBreakpoint *earlier_predecessor) {
  DbgController *controller = state->controller;
  const std::vector<DbgPointInstance *> existing = found_at(state, addresses);
  int result = 0;
  for (size_t i = 0; i < addresses.size() && result == 0; ++i)
    if (!existing[i]) result = dbg_new_point(state, addresses[i], breakpoint);
  std::vector<DbgPointWas> changed;
  for (size_t i = 0; i < addresses.size() && result == 0; ++i) {
    if (!existing[i]) continue;
    DbgPointWas was = {};
    result = dbg_make_point_active(state, existing[i],
                                   dbg_break_lisk_at(state, addresses[i], breakpoint->instruction_set), &was);
    if (result == 0) changed.push_back(was);
  }
  if (result != 0) {
    for (auto was = changed.rbegin(); was != changed.rend(); ++was) dbg_put_point_back(state, *was);
    dbg_release_points(state, breakpoint, false);
    dbg_free_breakpoint(controller, breakpoint);
    return result;
  }

  // Nothing fails from here on.
  uint32_t earlier_address = 0;
  if (earlier) {
    earlier_address = first_address(earlier);
    dbg_unlink_breakpoint(controller, earlier, earlier_predecessor);
  }
  breakpoint->number = dbg_free_breakpoint_number(controller);
  dbg_link_breakpoint(controller, breakpoint);
  std::vector<std::pair<DbgBreakpoint *, uint32_t>> gone;  // holders of one address, and where they were
  for (DbgPointInstance *instance : existing) {
    if (!instance) continue;
    DbgBreakpoint *owner = instance->owner;
    if (owner == breakpoint) continue;
    if (owner->position.kind == DbgBreak_ProcExit) {
      instance->second_owner = owner;  // it stays in the exit's chain
    } else {
      if (!instance->second_owner) instance->next_same = nullptr;
      if (owner != earlier && !dbg_is_spread_breakpoint(owner)) gone.push_back({owner, instance->address});
      if (owner->first_instance == instance) owner->first_instance = nullptr;
    }
    instance->owner = breakpoint;
  }
  // Its first instance is the one at its position.
  breakpoint->first_instance = dbg_find_point_at(state, addresses[0]);
  // A breakpoint set at several addresses whose first instance went over
  // takes another that it still holds.
  for (DbgPointInstance *instance = controller->points.instances; instance; instance = instance->next) {
    DbgBreakpoint *owner = instance->owner;
    if (owner != breakpoint && !owner->first_instance && owner->position.kind != DbgBreak_ProcExit)
      owner->first_instance = instance;
  }
  if (earlier) {
    // What the new breakpoint does not take of the earlier one goes back to
    // the breakpoints whose places those addresses are, or off the target.
    dbg_release_points(state, earlier);
    drop_breakpoint(state, earlier, earlier_address, false);
  }
  for (const auto &holder : gone) drop_breakpoint(state, holder.first, holder.second, true);
  dbg_tell_break_altered(state, first_address(breakpoint), 1, breakpoint->position.kind);
  return 0;
}

}  // namespace

int dbg_set_breakpoint(DbgProcessorState *state, const DbgBreakPosition *position, int count, const char *condition,
                       Dbg_BreakHitProc *hit_proc, void *hit_arg, int instruction_set) {
  return dbg_set_breakpoint_at(state, position, nullptr, 0, count, condition, hit_proc, hit_arg, instruction_set);
}

int dbg_set_breakpoint_at(DbgProcessorState *state, const DbgBreakPosition *position, const uint32_t *more,
                          int more_count, int count, const char *condition, Dbg_BreakHitProc *hit_proc,
                          void *hit_arg, int instruction_set) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!position || more_count < 0 || (more_count > 0 && !more)) return ErrMess_Internal;
  // Everything that can fail without the target is done first, so that a
  // breakpoint that cannot be made leaves the earlier one in place.
  std::vector<uint32_t> addresses;
  int result = resolve(state, position, instruction_set, &addresses);
  if (result != 0) return result;
  for (int i = 0; i < more_count; ++i) {
    if (!acceptable(more[i], instruction_set)) return ErrMess_BPBadAlignment;
    addresses.push_back(more[i]);
  }
  for (uint32_t &address : addresses) address &= ~1u;
  // Each address once, the first (the position) first.
  std::vector<uint32_t> places;
  for (uint32_t address : addresses)
    if (std::find(places.begin(), places.end(), address) == places.end()) places.push_back(address);
  const bool spread = position->kind != DbgBreak_ProcExit && places.size() > 1;
  int warning = 0;
  if (count < 1) {
    count = 1;
    warning = ErrMess_BadCount;
  }
  DbgBreakpoint *breakpoint = make_record(position, count, condition, hit_proc, hit_arg, instruction_set);
  if (!breakpoint) return ErrMess_OutOfStore;
  if (spread) {
    breakpoint->places = static_cast<uint32_t *>(malloc(places.size() * sizeof(uint32_t)));
    if (!breakpoint->places) {
      dbg_free_breakpoint(state->controller, breakpoint);
      return ErrMess_OutOfStore;
    }
    std::copy(places.begin(), places.end(), breakpoint->places);
    breakpoint->place_count = int32_t(places.size());
  }
  if ((result = dbg_parse_bp_condition(state, breakpoint)) != 0) {
    dbg_free_breakpoint(state->controller, breakpoint);
    return result;
  }
  DbgBreakpoint *predecessor = nullptr;
  DbgBreakpoint *earlier = dbg_find_breakpoint_at_position(state, position, spread, &predecessor);
  result = position->kind == DbgBreak_ProcExit ? install_exit(state, breakpoint, addresses, earlier, predecessor)
                                               : install(state, breakpoint, places, earlier, predecessor);
  return result != 0 ? result : warning;
}

int dbg_set_breakpoint_qor(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                           const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg) {
  return dbg_set_breakpoint(state, position, count, condition, hit_proc, hit_arg, DbgInstructionSet_Qor);
}

int dbg_set_breakpoint_lisk(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                            const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg) {
  return dbg_set_breakpoint(state, position, count, condition, hit_proc, hit_arg, DbgInstructionSet_Lisk);
}

int dbg_set_breakpoint_any(DbgProcessorState *state, const DbgBreakPosition *position, int count,
                           const char *condition, Dbg_BreakHitProc *hit_proc, void *hit_arg) {
  return dbg_set_breakpoint(state, position, count, condition, hit_proc, hit_arg, DbgInstructionSet_Either);
}
