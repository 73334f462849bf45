// The watchpoint list: setting and clearing watchpoints through the processor
// vector, the hook that watches the data-access path while a watchpoint
// exists, and the pending hit it leaves for the execute loop.
#include "points.h"

#include <stdlib.h>

#include "hook_lists.h"
#include "point_lists.h"
#include "processor_state.h"

namespace {

// Keeps a state's watchpoints in a linked list, newest first, and tells whether a data access hits
// one. A hook joins the data-access chain when a watchpoint is set and none is there, and leaves
// it when the last watchpoint is cleared. Accesses are tested on two paths: the hook parks a hit
// in PendingWatchHit and counts it as a point, while Skiv_WatchMatch hands the result straight to
// its caller. Both paths log the match and record it in LastPointHit.
void unlink_watchpoint(SkivState *state, SkivWatchpoint *point) {
  // Walking the links instead of the records lets one store unlink the head or a later record
  // alike; a point not in the list changes nothing.
  for (SkivWatchpoint **link = &state->WatchList; *link; link = &(*link)->next) {
    if (*link != point) continue;
    *link = point->next;
    return;
  }
}

// Only address and type make two watchpoints equal, so setting one that differs just in data type
// or bound replaces the old one.
SkivWatchpoint *find_same_watch(const SkivState *state, uint32_t address, uint32_t type) {
  for (SkivWatchpoint *point = state->WatchList; point; point = point->next)
    if (point->address == address && point->type == type) return point;
  return nullptr;
}

// The first watchpoint in list order that sees the access, or NULL.
SkivWatchpoint *first_match(const SkivState *state, uint32_t address, uint32_t kind) {
  for (SkivWatchpoint *point = state->WatchList; point; point = point->next)
    if (Skiv_WatchQualifies(point->data_type, kind) && Skiv_WatchAddressMatches(state, point, address, kind))
      return point;
  return nullptr;
}

// The first matching watchpoint, logged and recorded as the stopping point.
SkivWatchpoint *report_match(SkivState *state, uint32_t address, uint32_t kind) {
  SkivWatchpoint *point = first_match(state, address, kind);
  if (!point) return nullptr;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Watchpoint at %.8lx accessed\n", (unsigned long)address);
  state->LastPointHit = Skiv_PointHandleOf(point);
  return point;
}

// One hook serves the whole list, so a second call does nothing while WatchHook is set.
int install_hook(SkivState *state) {
  if (state->WatchHook) return RDIError_NoError;
  CoreHookRecord record = {nullptr, reinterpret_cast<void *>(Skiv_WatchHook), state};
  const int result = Skiv_PushHookCopy(&state->DataAccessHooks, &record);
  // After a successful push, record.next is kept as the handle of the installed entry, which
  // remove_hook passes back later.
  if (result == RDIError_NoError) state->WatchHook = record.next;
  return result;
}

void remove_hook(SkivState *state) {
  if (!state->WatchHook) return;
  Skiv_RemoveHookCopy(&state->DataAccessHooks, state->WatchHook);
  state->WatchHook = nullptr;
}

// A pending hit on a point that goes would name a freed record: it is dropped.
void forget_hit_on(SkivState *state, const SkivWatchpoint *point) {
  if (state->PendingWatchHit.point != point) return;
  state->PendingWatchHit.point = nullptr;
  // Balances the Skiv_PointAdded that Skiv_WatchHook made when it parked the hit.
  Skiv_PointRemoved(state);
}

// The pending hit and the list link must both go before the free, or they would point at released
// memory. The hook stays; removing it is left to the caller.
void discard(SkivState *state, SkivWatchpoint *point) {
  forget_hit_on(state, point);
  unlink_watchpoint(state, point);
  free(point);
}

}  // namespace

int Corvel_SetWatch(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                    RDI_ThreadHandle, RDI_PointHandle *point) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "Corvel_SetWatch: address=%.8lx type=%d datatype=%d bound=%.8lx",
                     (unsigned long)address, int(type), int(data_type), (unsigned long)bound);
  if (!state->WatchSupport) return RDIError_UnimplementedMessage;
  if (!point) return RDIError_BadValue;
  // Made before an equal point goes, so that the replaced handle is not reused.
  SkivWatchpoint *added = static_cast<SkivWatchpoint *>(calloc(1, sizeof(SkivWatchpoint)));
  if (!added) return RDIError_OutOfStore;
  // Allocation and hook both come before the equal point is discarded, so a failure in either
  // leaves the list as it was.
  if (install_hook(state) != RDIError_NoError) {
    free(added);
    return RDIError_OutOfStore;
  }
  if (SkivWatchpoint *same = find_same_watch(state, address, type)) discard(state, same);
  added->address = address;
  added->type = type;
  added->data_type = data_type;
  added->kind = 0;
  added->bound = bound;
  added->next = state->WatchList;
  state->WatchList = added;
  *point = Skiv_PointHandleOf(added);
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, " returns " SKIV_POINT_HANDLE_FORMAT "\n", *point);
  return RDIError_NoError;
}

int Corvel_ClearWatch(RDI_ModuleHandle module, RDI_PointHandle point) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "Corvel_ClearWatch: address=" SKIV_POINT_HANDLE_FORMAT "\n", point);
  SkivWatchpoint *found = Skiv_FindWatchpoint(state, point);
  if (!found) return RDIError_NoSuchPoint;
  discard(state, found);
  // Tested here and not in discard, because Corvel_SetWatch also discards a point just before
  // adding its replacement and still needs the hook.
  if (!state->WatchList) remove_hook(state);
  return RDIError_NoError;
}

// Calls just the head of the chain; each hook must pass the access on itself, as Skiv_WatchHook
// does.
int Skiv_CallDataAccessHooks(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind) {
  CoreHookRecord *hook = state->DataAccessHooks;
  if (!hook) return 0;
  return reinterpret_cast<SkivDataAccessHookProc *>(hook->function)(hook, address, data, kind);
}

int Skiv_WatchHook(CoreHookRecord *hook, uint32_t address, uint32_t *data, uint32_t kind) {
  SkivState *state = static_cast<SkivState *>(hook->data);
  if (SkivWatchpoint *point = report_match(state, address, kind)) {
    // The first hit is kept until it is dropped or consumed. Counting a later one would raise
    // PointCount with no record to balance it.
    if (!state->PendingWatchHit.point) {
      state->PendingWatchHit.point = point;
      state->PendingWatchHit.address = address;
      // Stores the executing instruction's address, not R15: in the 32-bit state, R15 = 0x8008
      // gives 0x8000.
      state->PendingWatchHit.pc = Skiv_ReadPC(state);
      // A PointCount above zero makes Skiv_UpdateCheckLevel choose at least SkivCheck_Points.
      Skiv_PointAdded(state);
    }
  }
  CoreHookRecord *next = hook->next;
  if (!next) return 0;
  return reinterpret_cast<SkivDataAccessHookProc *>(next->function)(next, address, data, kind);
}

int Skiv_WatchMatch(SkivState *state, uint32_t address, uint32_t kind) {
  return report_match(state, address, kind) ? RDIError_WatchpointAccessed : RDIError_NoError;
}
