// The counting hooks the memory path raises: every hook on the list of a kind
// adds the amount to its 32-bit count and is called back when the count carries.
#include "bus_access.h"

#include "core_requests.h"

typedef void CountingHookCallback(CountingHook *hook);

void Skiv_CountHookEvent(SkivState *state, uint32_t kind, uint32_t amount) {
  if (kind >= Skiv_HookKindCount) return;
  CoreHookRecord *record = state->HookLists[kind];
  while (record) {
    // The callback may take its own hook off the list.
    CoreHookRecord *next = record->next;
    CountingHook *hook = reinterpret_cast<CountingHook *>(record);
    const uint32_t before = hook->count;
    hook->count = before + amount;
    if (hook->count < before && hook->callback) reinterpret_cast<CountingHookCallback *>(hook->callback)(hook);
    record = next;
  }
}
