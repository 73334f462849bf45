// The exported breakpoint calls: deleting, suspending and reinstating by
// position, deleting all, whether the processor stopped at one, enumerating
// and status, and the client's address forms of setting (at one address or
// at several), deleting and status.
#include "break_internal.h"
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Turns client requests about breakpoints into work on the controller's breakpoint list, which its
// processors share. A request names its breakpoint by a position, and the address forms build such
// a position first and then take the same path. Deletion finds the record, notes its address,
// removes it and only then sends the break-altered notice. Suspending and reinstating leave the
// record in the list and act on its instances at the target. Status is refreshed before it is
// copied out, both for one breakpoint and in the enumeration.
enum { BreakpointState = 1 };

// Guards the calls that go on to read the breakpoint list through state->controller.
bool usable(const DbgProcessorState *state) { return state && state->controller; }

DbgBreakPosition address_position(uint32_t address) {
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = address;
  return position;
}

}  // namespace

extern "C" int Dbg_DeleteBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  DbgBreakpoint *predecessor = nullptr;
  DbgBreakpoint *breakpoint = dbg_find_breakpoint(state, position, &predecessor);
  if (!breakpoint) return ErrMess_NoSuchBreakPoint;
  // Read before the removal, which may recycle the instance and frees the record. A breakpoint
  // without an instance is reported with address 0.
  uint32_t address = breakpoint->first_instance ? breakpoint->first_instance->address : 0;
  int result = dbg_remove_breakpoint(state, breakpoint, predecessor);
  if (result == 0) dbg_tell_break_altered(state, address, 0, position->kind);
  return result;
}

extern "C" int Dbg_SuspendBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  DbgBreakpoint *breakpoint = dbg_find_breakpoint(state, position, nullptr);
  // The lift count sits on the instance, so one shared with a procedure exit is lifted for both
  // breakpoints.
  return breakpoint ? dbg_lift_breakpoint(breakpoint) : ErrMess_NoSuchBreakPoint;
}

extern "C" int Dbg_ReinstateBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  DbgBreakpoint *breakpoint = dbg_find_breakpoint(state, position, nullptr);
  return breakpoint ? dbg_restore_breakpoint(breakpoint) : ErrMess_NoSuchBreakPoint;
}

extern "C" int Dbg_DeleteAllBreakPoints(DbgProcessorState *state) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  DbgController *controller = state->controller;
  // Takes the head afresh each round, because the removal unlinks and frees it. An instance handed
  // over to a breakpoint set at several addresses goes when that one's turn comes.
  while (DbgBreakpoint *breakpoint = controller->points.breakpoints) {
    // The list may hold breakpoints of other processors, so each is removed and reported through
    // its own; the caller's stands in when there is no instance to tell.
    DbgProcessorState *owner = dbg_breakpoint_processor(breakpoint);
    uint32_t address = breakpoint->first_instance ? breakpoint->first_instance->address : 0;
    int kind = breakpoint->position.kind;
    int result = dbg_remove_breakpoint(owner ? owner : state, breakpoint, nullptr);
    // The failed breakpoint is still at the head, so going on would try it again without end.
    // Those removed earlier stay removed.
    if (result != 0) return result;
    dbg_tell_break_altered(state, address, 0, kind);
  }
  return 0;
}

extern "C" int Dbg_StoppedAtBreakPoint(DbgProcessorState *state, const DbgBreakPosition *position) {
  // The answer is a plain yes or no: an unusable state or an unknown position gives 0, not an
  // error code.
  if (!usable(state) || state->program_state != BreakpointState || !state->ops.current_pc) return 0;
  DbgBreakpoint *breakpoint = dbg_find_breakpoint(state, position, nullptr);
  if (!breakpoint) return 0;
  // Instance addresses are kept with bit 0 clear, so a pc of 0x8001 has to be compared as 0x8000.
  uint32_t pc = state->ops.current_pc(state) & ~1u;
  return dbg_each_break_instance(breakpoint, [&](DbgPointInstance *instance) {
    return instance->state == state && instance->address == pc ? 1 : 0;
  });
}

extern "C" int Dbg_EnumerateBreakPoints(DbgProcessorState *state, Dbg_BreakEnumProc *proc, void *arg) {
  if (!usable(state) || !proc) return ErrMess_DeviceNotFound;
  for (DbgBreakpoint *breakpoint = state->controller->points.breakpoints; breakpoint;) {
    // Fetched before the callback runs, so the walk can go on if the callback deletes the
    // breakpoint it was shown. The next record itself must still exist when the callback returns.
    DbgBreakpoint *next = breakpoint->next;
    dbg_refresh_bp_status(breakpoint);
    Dbg_BreakStatus status;
    dbg_break_status_of(breakpoint, &status);
    DbgProcessorState *owner = dbg_breakpoint_processor(breakpoint);
    int answer = proc(owner ? owner : state, &status, arg);
    // A nonzero answer ends the enumeration and becomes its result.
    if (answer != 0) return answer;
    breakpoint = next;
  }
  return 0;
}

extern "C" int Dbg_BreakPointStatus(DbgProcessorState *state, const DbgBreakPosition *position,
                                    Dbg_BreakStatus *status) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  DbgBreakpoint *breakpoint = dbg_find_breakpoint(state, position, nullptr);
  if (!breakpoint) return ErrMess_NoSuchBreakPoint;
  dbg_refresh_bp_status(breakpoint);
  // With a null status the call still refreshes the breakpoint and tells whether it exists.
  if (status) dbg_break_status_of(breakpoint, status);
  return 0;
}

extern "C" int Dbgcpp_SetBreakPoint(DbgProcessorState *state, uint32_t address, int count, const char *condition,
                                    int instruction_set) {
  DbgBreakPosition position = address_position(address);
  if (instruction_set == DbgInstructionSet_Lisk)
    return dbg_set_breakpoint_lisk(state, &position, count, condition, nullptr, nullptr);
  if (instruction_set == DbgInstructionSet_Qor)
    return dbg_set_breakpoint_qor(state, &position, count, condition, nullptr, nullptr);
  return dbg_set_breakpoint_any(state, &position, count, condition, nullptr, nullptr);
}

extern "C" int Dbgcpp_SetBreakPointAtAddresses(DbgProcessorState *state, const uint32_t *addresses,
                                               int address_count, int count, const char *condition,
                                               int instruction_set) {
  if (!addresses || address_count < 1) return ErrMess_BPBadAlignment;
  DbgBreakPosition position = address_position(addresses[0]);
  if (instruction_set != DbgInstructionSet_Lisk && instruction_set != DbgInstructionSet_Qor)
    instruction_set = DbgInstructionSet_Either;
  // The first address travels in the position and the others as extra places: three addresses give
  // addresses + 1 with a count of 2, a single one gives a count of 0.
  return dbg_set_breakpoint_at(state, &position, addresses + 1, address_count - 1, count, condition, nullptr,
                               nullptr, instruction_set);
}

extern "C" int Dbgcpp_RemoveBreakPointAtAddresses(DbgProcessorState *state, const uint32_t *addresses,
                                                  int address_count) {
  if (!usable(state)) return ErrMess_DeviceNotFound;
  if (!addresses || address_count < 1) return ErrMess_NoSuchBreakPoint;
  // A breakpoint with one place does not count as spread, so the search below would pass it over.
  if (address_count == 1) return Dbgcpp_RemoveBreakPoint(state, addresses[0]);
  // The breakpoint set at several addresses from this first one, wherever
  // it is carried now.
  DbgBreakpoint *breakpoint = state->controller->points.breakpoints;
  for (; breakpoint; breakpoint = breakpoint->next) {
    DbgProcessorState *owner = dbg_breakpoint_processor(breakpoint);
    // Only the first address identifies the breakpoint; the others are not compared. With 0x8001
    // given first, the match is on places[0] equal to 0x8000. A breakpoint that has lent out all
    // its instances has no owner and is accepted too.
    if (dbg_is_spread_breakpoint(breakpoint) && breakpoint->places[0] == (addresses[0] & ~1u) &&
        (!owner || owner == state))
      break;
  }
  if (!breakpoint) return ErrMess_NoSuchBreakPoint;
  uint32_t address = breakpoint->first_instance ? breakpoint->first_instance->address : breakpoint->places[0];
  int result = dbg_remove_breakpoint(state, breakpoint, nullptr);
  if (result == 0) dbg_tell_break_altered(state, address, 0, DbgBreak_Address);
  return result;
}

extern "C" int Dbgcpp_RemoveBreakPoint(DbgProcessorState *state, uint32_t address) {
  DbgBreakPosition position = address_position(address);
  return Dbg_DeleteBreakPoint(state, &position);
}

extern "C" int Dbgcpp_GetBreakPointStatus(DbgProcessorState *state, uint32_t address, int *hardware, int *resource,
                                          int *count) {
  DbgBreakPosition position = address_position(address);
  // Zeroed because a failed lookup returns before filling it in; the count then reads 0.
  Dbg_BreakStatus status = {};
  int result = Dbg_BreakPointStatus(state, &position, &status);
  bool in_hardware = status.status == DbgBreakStatus_Hardware;
  if (hardware) *hardware = in_hardware ? 1 : 0;
  // Without a hardware resource the caller gets -1.
  if (resource) *resource = in_hardware ? int(status.hardware_resource) : -1;
  if (count) *count = status.current_count;
  return result;
}
