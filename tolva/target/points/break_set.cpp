// Setting a breakpoint: the position is resolved and checked, the record made
// and its condition parsed before anything of an earlier breakpoint at the
// same position is touched; then the new one takes the earlier one's place.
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

// Puts the new breakpoint in the place of the earlier one (which may be
// null): on failure the earlier one is carried as before.
int install(DbgProcessorState *state, DbgBreakpoint *breakpoint, const std::vector<uint32_t> &addresses,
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
  int warning = 0;
  if (count < 1) {
    count = 1;
    warning = ErrMess_BadCount;
  }
  DbgBreakpoint *breakpoint = make_record(position, count, condition, hit_proc, hit_arg, instruction_set);
  if (!breakpoint) return ErrMess_OutOfStore;
  if ((result = dbg_parse_bp_condition(state, breakpoint)) != 0) {
    dbg_free_breakpoint(state->controller, breakpoint);
    return result;
  }
  DbgBreakpoint *predecessor = nullptr;
  DbgBreakpoint *earlier = dbg_find_breakpoint_at_position(state, position, &predecessor);
  result = install(state, breakpoint, addresses, earlier, predecessor);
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
