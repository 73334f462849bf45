// The model side of the core's hook, event and scheduling requests.
#include "core_requests.h"

#include <stdlib.h>

#include "rdi_info.h"

namespace {

// The requests below all reach the core through here, so a missing core, interface or info entry
// gives RDIError_NotInitialised instead of a call through null.
int core_info(const RDIModuleEntry *core, unsigned code, void *argument1, void *argument2) {
  if (!core || !core->rdi || !core->rdi->info) return RDIError_NotInitialised;
  return core->rdi->info(core->handle, code, argument1, argument2);
}

// The handle is read from the record only after the core has accepted the request; a refusal gives
// null.
void *schedule(const RDIModuleEntry *core, CoreEventRecord *record, uint32_t sub_code) {
  CoreHookRequest request = {sub_code, 0};
  if (core_info(core, RDIInfo_AddCoreHook, &request, record) != RDIError_NoError) return nullptr;
  return record->handle;
}

}  // namespace

int Core_RaiseEvent(const RDIModuleEntry *core, uint32_t code, uint32_t argument1, uint32_t argument2) {
  CoreEvent event = {code, argument1, argument2};
  return core_info(core, RDIInfo_RaiseEvent, &event, nullptr);
}

void *Core_ScheduleEvent(const RDIModuleEntry *core, CoreEventRecord *record) {
  return schedule(core, record, CoreHook_ScheduleScaled);
}

void *Core_ScheduleEventAt(const RDIModuleEntry *core, CoreEventRecord *record) {
  return schedule(core, record, CoreHook_ScheduleAt);
}

void *Core_ScheduleCallback(const RDIModuleEntry *core, void (*callback)(void *), void *argument, uint32_t due_low,
                            uint32_t due_high, uint32_t period_low, uint32_t period_high) {
  // The record lives on the stack for this call only. What the caller keeps is the returned
  // handle, which Core_Deschedule takes.
  CoreEventRecord record = {nullptr, callback, argument, due_low, due_high, period_low, period_high};
  return Core_ScheduleEvent(core, &record);
}

void *Core_ScheduleCallbackAt(const RDIModuleEntry *core, void (*callback)(void *), void *argument, uint32_t due_low,
                              uint32_t due_high, uint32_t period_low, uint32_t period_high) {
  CoreEventRecord record = {nullptr, callback, argument, due_low, due_high, period_low, period_high};
  return Core_ScheduleEventAt(core, &record);
}

int Core_Deschedule(const RDIModuleEntry *core, void *handle) {
  // The same sub-code serves for removal whether the event was scheduled with Core_ScheduleEvent
  // or Core_ScheduleEventAt; the handle tells which event is meant.
  CoreHookRequest request = {CoreHook_ScheduleScaled, 0};
  return core_info(core, RDIInfo_RemoveCoreHook, &request, handle);
}

CountingHook *Core_AddHook(const RDIModuleEntry *core, uint32_t kind, void *function, void *data) {
  // Unlike the scheduling records, this one is on the heap because it must outlive the call. The
  // caller holds it until Core_RemoveHook, which frees it; calloc leaves the fields not set here
  // at zero.
  CountingHook *hook = static_cast<CountingHook *>(calloc(1, sizeof(CountingHook)));
  if (!hook) return nullptr;
  hook->callback = function;
  hook->state = data;
  CoreHookRequest request = {CoreHook_KindList, kind};
  if (core_info(core, RDIInfo_AddCoreHook, &request, hook) != RDIError_NoError) {
    // A refused hook is freed here, so null leaves the caller nothing to release.
    free(hook);
    return nullptr;
  }
  return hook;
}

// The kind must be the one given to Core_AddHook, since it goes into the request again. The record
// is freed whatever the core answers, so the pointer must not be used afterwards, even when an
// error is returned.
int Core_RemoveHook(const RDIModuleEntry *core, uint32_t kind, CountingHook *record) {
  CoreHookRequest request = {CoreHook_KindList, kind};
  int result = core_info(core, RDIInfo_RemoveCoreHook, &request, record);
  free(record);
  return result;
}

void *Core_InstallEventHandler(const RDIModuleEntry *core, uint32_t event_class, CoreEventHandler *function,
                               void *data) {
  CoreHookRequest request = {CoreHook_EventListener, event_class};
  CoreHookRecord record = {nullptr, reinterpret_cast<void *>(function), data};
  if (core_info(core, RDIInfo_AddCoreHook, &request, &record) != RDIError_NoError) return nullptr;
  // The handler's handle comes back in the record's first field, which starts as null.
  return record.next;
}
