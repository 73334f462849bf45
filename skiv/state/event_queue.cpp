// The timed-event queue: insertion by due time (newest first among equal
// times), the run of due events with periodic re-insertion, and cancellation.
#include "event_queue.h"

#include <stdlib.h>

#include "run_control.h"

namespace {

// The largest 64-bit value stands for an empty queue, so no real due time compares later than it.
const uint64_t kNoEventDue = ~0ull;

uint64_t period_of(const SkivEvent *event) { return uint64_t(event->period_high) << 32 | event->period_low; }

void set_due(SkivEvent *event, uint64_t due) {
  event->due_low = uint32_t(due);
  event->due_high = uint32_t(due >> 32);
}

// Puts the event before the first queued event due at or after it.
void insert_event(SkivState *state, SkivEvent *event) {
  // Walking the links rather than the events makes insertion at the head the same as anywhere
  // else. The strict comparison stops at an equal time: with 10, 20, 20 queued, a new event due at
  // 20 lands right after the 10.
  SkivEvent **link = &state->EventQueue;
  const uint64_t due = Skiv_EventDue(event);
  while (*link && Skiv_EventDue(*link) < due) link = &(*link)->next;
  event->next = *link;
  *link = event;
}

void refresh_next_due(SkivState *state) {
  state->NextEventDue = state->EventQueue ? Skiv_EventDue(state->EventQueue) : kNoEventDue;
}

}  // namespace

uint64_t Skiv_EventDue(const SkivEvent *event) { return uint64_t(event->due_high) << 32 | event->due_low; }

// The queue owns a heap copy, so the caller's record may live on the stack. The copy's address
// comes back in record->next and is the handle for cancelling; without memory, record->next stays
// as it was.
int Skiv_ScheduleEvent(SkivState *state, SkivEvent *record) {
  SkivEvent *copy = static_cast<SkivEvent *>(malloc(sizeof(SkivEvent)));
  if (!copy) return RDIError_OutOfStore;
  *copy = *record;
  insert_event(state, copy);
  record->next = copy;
  refresh_next_due(state);
  state->UpdateCheckLevelOp(state);
  return RDIError_NoError;
}

// Multiplies due time and period by the external bus clock ratio before queueing: at ratio 3, due
// 100 and period 10 become 300 and 30. The caller's own times are left unscaled.
int Skiv_ScheduleEventScaled(SkivState *state, SkivEvent *record) {
  const uint64_t ratio = state->Buses.ExternalBus.clock_ratio;
  SkivEvent scaled = *record;
  set_due(&scaled, Skiv_EventDue(record) * ratio);
  // A period with the top bit of its high word set is passed on unscaled.
  if (!(record->period_high & 0x80000000u)) {
    uint64_t period = period_of(record) * ratio;
    scaled.period_low = uint32_t(period);
    scaled.period_high = uint32_t(period >> 32);
  }
  int result = Skiv_ScheduleEvent(state, &scaled);
  record->next = scaled.next;
  return result;
}

// The time is read once, but the head is read again on each turn, so an event that a callback
// schedules for now or earlier still runs in this call.
uint64_t Skiv_RunDueEvents(SkivState *state) {
  const uint64_t now = Skiv_CoreCycles(state);
  while (state->EventQueue && Skiv_EventDue(state->EventQueue) <= now) {
    SkivEvent *event = state->EventQueue;
    // Unlinking before the callback lets the callback schedule or cancel other events, and keeps
    // Core_Descheduler from finding and freeing this one, which is read again below.
    state->EventQueue = event->next;
    event->callback(event->argument);
    const uint64_t period = period_of(event);
    if (period != 0) {
      // The next time counts from the old due time, not from now, so late runs do not drift. With
      // due 100, period 30 and now 170, the event runs for 100, 130 and 160 and is queued again
      // for 190.
      set_due(event, Skiv_EventDue(event) + period);
      insert_event(state, event);
    } else {
      free(event);
    }
  }
  if (state->EventQueue) {
    state->NextEventDue = Skiv_EventDue(state->EventQueue);
    return state->NextEventDue;
  }
  // Only a drained queue has the check level updated here; while events remain, just the next due
  // time changes.
  state->NextEventDue = kNoEventDue;
  state->UpdateCheckLevelOp(state);
  return kNoEventDue;
}

// Frees the remaining events without running their callbacks.
void Skiv_FreeEventQueue(SkivState *state) {
  while (state->EventQueue) {
    SkivEvent *next = state->EventQueue->next;
    free(state->EventQueue);
    state->EventQueue = next;
  }
  state->NextEventDue = kNoEventDue;
}

// The returned handle is the address of the queued copy, or null without memory. For an event with
// period zero it ends once the event has run.
void *Core_Scheduler(void *state, SkivEventCallback *callback, void *argument, uint32_t due_low, uint32_t due_high,
                     uint32_t period_low, uint32_t period_high) {
  SkivEvent record = {nullptr, callback, argument, due_low, due_high, period_low, period_high};
  if (Skiv_ScheduleEvent(static_cast<SkivState *>(state), &record) != RDIError_NoError) return nullptr;
  return record.next;
}

// The handle is only compared with queued addresses, never read through, so a null handle simply
// ends in RDIError_NoSuchHandle.
int Core_Descheduler(void *state, void *handle) {
  SkivState *instance = static_cast<SkivState *>(state);
  SkivEvent **link = &instance->EventQueue;
  while (*link && *link != handle) link = &(*link)->next;
  if (!*link) return RDIError_NoSuchHandle;
  SkivEvent *event = *link;
  *link = event->next;
  free(event);
  // The removed event may have been the head, so the next due time is taken again from the queue
  // before the check level is updated.
  refresh_next_due(instance);
  instance->UpdateCheckLevelOp(instance);
  return RDIError_NoError;
}
