// The fast execute loop: the timed loop's instruction set, pass, checks,
// points, exceptions, aborts and coprocessor protocol with one core cycle
// count and none of the register interlocks, the load/store-unit waits or the
// instruction trace.  Selected for ACCURACY below 50.
#ifndef SKIV_LOOPS_FAST_LOOP_H
#define SKIV_LOOPS_FAST_LOOP_H

#include "skiv_state.h"

// Runs passes until the run state asks it to return; the answer is not used.
int SkivFast_Run(SkivState *state);

#endif
