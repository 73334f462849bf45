// The busy protocol and the scoreboard, shared by the transfer handlers and
// the data-processing handler.
#ifndef KYN_MODEL_KYN_TIMING_H
#define KYN_MODEL_KYN_TIMING_H

#include "kyn_state.h"

namespace kyn {

inline uint64_t now(const KynState *state) { return Kyn_CurrentTime(&state->core_module); }

// The entry of every instruction handler.  A call while an answer is saved
// only waits: true, with the answer in *answer (4 until the busy time, then
// the saved answer).  Otherwise the call is a fresh one: the busy time
// starts at now and false is returned.  An abandoned instruction forgets its
// saved answer.
bool repeat_call(KynState *state, unsigned phase, int *answer);

// The end of a handler whose answer waits for the busy time.
int waiting(KynState *state, int answer);

// Operand interlock: a read of register r waits for its pending result.
void read_interlock(KynState *state, uint32_t r);
// Write-after-read interlock: a write of register r waits until a store that
// read it has sent its data.
void write_interlock(KynState *state, uint32_t r);

// Enabled: EN set and EX clear (a debugger-requested code call counts as
// enabled for the register transfers that ask for it).
bool enabled(const KynState *state, bool debugger_call_counts);

}  // namespace kyn

#endif
