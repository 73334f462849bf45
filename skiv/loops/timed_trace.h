// The trace point of the timed loop: the instruction hook chain and, with
// trace output on, one trace line per instruction through the host interface.
#ifndef SKIV_LOOPS_TIMED_TRACE_H
#define SKIV_LOOPS_TIMED_TRACE_H

#include <stdint.h>

#include "fetch.h"
#include "skiv_state.h"

void SkivTimed_Trace(SkivState *state, FetchRecord *record, uint32_t executed);

#endif
