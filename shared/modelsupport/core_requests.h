// The requests a model makes of the simulator core through the core's module
// record: events, timed callbacks, hooks and event handlers.  Model libraries
// compile these in; each calls the RDI_Info entry of the core's vector.
#ifndef QOR_MODELSUPPORT_CORE_REQUESTS_H
#define QOR_MODELSUPPORT_CORE_REQUESTS_H

#include <stddef.h>
#include <stdint.h>

#include "core_bus.h"
#include "rdi.h"

// A timed event as the core schedules it: seven words, three pointers and four
// 32-bit words (28 bytes; 40 in the 64-bit configuration).
struct CoreEventRecord {
  void *handle;  // word 0: the core writes the event's handle here
  void (*callback)(void *argument);
  void *argument;
  uint32_t due_low;
  uint32_t due_high;
  uint32_t period_low;  // 0: one-shot
  uint32_t period_high;
};
static_assert(sizeof(CoreEventRecord) == (sizeof(void *) == 4 ? 28 : 40), "a timed event is seven words");
static_assert(offsetof(CoreEventRecord, due_low) == (sizeof(void *) == 4 ? 12 : 24),
              "the due time follows the three pointers");

// A hook made by Core_AddHook: the core's three-word record, then a count and
// a user word for the hooks that count occurrences.
struct CountingHook {
  CountingHook *next;
  void *callback;
  void *state;
  uint32_t count;
  uint32_t user;
};
static_assert(offsetof(CountingHook, count) == sizeof(CoreHookRecord), "the count follows the core's record");
static_assert(offsetof(CountingHook, user) == sizeof(CoreHookRecord) + 4, "the user word follows the count");

int Core_RaiseEvent(const RDIModuleEntry *core, uint32_t code, uint32_t argument1, uint32_t argument2);
void *Core_ScheduleEvent(const RDIModuleEntry *core, CoreEventRecord *record);
void *Core_ScheduleEventAt(const RDIModuleEntry *core, CoreEventRecord *record);
void *Core_ScheduleCallback(const RDIModuleEntry *core, void (*callback)(void *), void *argument, uint32_t due_low,
                            uint32_t due_high, uint32_t period_low, uint32_t period_high);
void *Core_ScheduleCallbackAt(const RDIModuleEntry *core, void (*callback)(void *), void *argument, uint32_t due_low,
                              uint32_t due_high, uint32_t period_low, uint32_t period_high);
int Core_Deschedule(const RDIModuleEntry *core, void *handle);
CountingHook *Core_AddHook(const RDIModuleEntry *core, uint32_t kind, void *function, void *data);
int Core_RemoveHook(const RDIModuleEntry *core, uint32_t kind, CountingHook *record);
void *Core_InstallEventHandler(const RDIModuleEntry *core, uint32_t event_class, CoreEventHandler *function,
                               void *data);

#endif
