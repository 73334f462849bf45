// The timed-event queue of the core: events sorted by due time in core cycles,
// run by the loops when the core cycle count reaches the head, and the two core
// services through which models schedule and cancel them.
#ifndef SKIV_STATE_EVENT_QUEUE_H
#define SKIV_STATE_EVENT_QUEUE_H

#include <stdint.h>

#include "skiv_state.h"

uint64_t Skiv_EventDue(const SkivEvent *event);
int Skiv_ScheduleEvent(SkivState *state, SkivEvent *record);
int Skiv_ScheduleEventScaled(SkivState *state, SkivEvent *record);
// Runs every event due at the current core cycle count; returns the next due time.
uint64_t Skiv_RunDueEvents(SkivState *state);
void Skiv_FreeEventQueue(SkivState *state);

// The core services "Core:Scheduler" and "Core:Descheduler".
void *Core_Scheduler(void *state, SkivEventCallback *callback, void *argument, uint32_t due_low, uint32_t due_high,
                     uint32_t period_low, uint32_t period_high);
int Core_Descheduler(void *state, void *handle);

#endif
