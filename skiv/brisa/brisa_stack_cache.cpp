// The Brisa stack cache state machine: spills, fills and stack effects.
#include "brisa_stack_cache.h"

#include <stdio.h>

#include "brisa_stack_cache_rows.h"

namespace {

const uint32_t kSpill = 0xE4860004u;  // STR Rd, [R6], #4
const uint32_t kFill = 0xE5360004u;   // LDR Rd, [R6, #-4]!

bool ordinary(int32_t state) { return state == 0 || (state >= 4 && state <= 19); }
bool floating(int32_t state) { return state >= 20 && state <= 27; }

void message(const BrisaMessageSink *sink, const char *format, int32_t first, int32_t second) {
  if (sink == nullptr || sink->write == nullptr) return;
  char text[96];
  snprintf(text, sizeof text, format, static_cast<int>(first), static_cast<int>(second));
  sink->write(sink->context, text);
}

// The ordinary state with `count` entries and the top in R(top mod 4).
int32_t ordinary_state(int32_t count, int32_t top) { return count == 0 ? 0 : 4 * count + (top & 3); }

// Whether a state holding `count` entries can take `effect`.
bool accepts(int32_t count, int32_t effect) {
  switch (effect) {
    case BrisaEffect_None: return true;
    case BrisaEffect_Push1: return count <= 3;
    case BrisaEffect_Push2: return count <= 2;
    case BrisaEffect_Pop1: return count >= 1;
    case BrisaEffect_Pop2: return count >= 2;
    case BrisaEffect_Pop3: return count >= 3;
    case BrisaEffect_Pop4: return count == 4;
    case BrisaEffect_ReplaceTwo: return count == 2;
    default: return false;
  }
}

// The state after `effect`; pushes from the empty state count its top as R3.
int32_t apply_effect(int32_t count, int32_t top, int32_t effect) {
  switch (effect) {
    case BrisaEffect_Push1: return ordinary_state(count + 1, top + 1);
    case BrisaEffect_Push2: return ordinary_state(count + 2, top + 2);
    case BrisaEffect_Pop1:
    case BrisaEffect_Pop2:
    case BrisaEffect_Pop3:
    case BrisaEffect_Pop4: {
      int32_t popped = effect - BrisaEffect_Pop1 + 1;
      return ordinary_state(count - popped, top - popped + 4);
    }
    case BrisaEffect_ReplaceTwo: return ordinary_state(count, top + 2);
    default: return ordinary_state(count, top);
  }
}

// The text of the overfull-state message of states 16-19.
const char *const kFullMessages[4] = {
    "ERROR in stack state 5, full>4\n",
    "ERROR in stack state 6, full>4\n",
    "ERROR in stack state 7, full>4\n",
    "ERROR in stack state 4, full>4\n",
};

int ordinary_action(BrisaStackCache *live, const BrisaAction *action, const BrisaMessageSink *sink) {
  int32_t state = live->state;
  int32_t count = state / 4;
  int32_t top = state == 0 ? 3 : state & 3;
  int32_t needed = action->needed;
  int32_t bottom = (top - count + 1 + 4) & 3;  // T(count-1)
  if (needed == BrisaNeeded_Flush) {
    if (count == 0) return 1;
    live->instruction = kSpill | static_cast<uint32_t>(bottom) << 12;
    live->state = ordinary_state(count - 1, top);
    return 0;
  }
  if (needed > count) {
    if (count < 4) {
      int32_t fill_top = state == 0 ? 0 : top;  // a fill of the empty state goes to R0
      int32_t reg = (fill_top - count + 4) & 3;
      live->instruction = kFill | static_cast<uint32_t>(reg) << 12;
      live->state = ordinary_state(count + 1, fill_top);
      return 0;
    }
    if (sink != nullptr && sink->write != nullptr) sink->write(sink->context, kFullMessages[state - 16]);
  }
  if (action->free_regs > 4 - count) {
    if (count > 0) {
      live->instruction = kSpill | static_cast<uint32_t>(bottom) << 12;
      live->state = ordinary_state(count - 1, top);
      return 0;
    }
    message(sink, "ERROR in stack state 0, empty = %d\n", action->free_regs, 0);
  }
  if (!accepts(count, action->effect)) {
    message(sink, "ERROR, stack state %d,action %d\n", state, action->effect);
    return 1;
  }
  live->state = apply_effect(count, top, action->effect);
  return 1;
}

int floating_action(BrisaStackCache *live, const BrisaAction *action) {
  if (action->needed < 1 && action->free_regs < 1) return 1;
  const BrisaFloatSpill &spill = Brisa_FloatSpills[live->state - 20];
  live->instruction = spill.instruction;
  live->state = spill.next_state;
  return 0;
}

}  // namespace

const int32_t *Brisa_StackCacheRow(int32_t state) {
  if (!ordinary(state) && !floating(state)) state = 0;
  return Brisa_StackRows[state];
}

void Brisa_StackCacheSet(BrisaStackCache *live, int32_t state) {
  live->state = state;
  live->row = Brisa_StackCacheRow(state);
}

int Brisa_StackCacheAction(BrisaStackCache *live, const BrisaAction *action, const BrisaMessageSink *sink) {
  // A state with no row of its own (only reachable through a bad R5 on entry)
  // is taken as the empty state, so the cache stays within its table.
  if (!ordinary(live->state) && !floating(live->state)) live->state = 0;
  int answer = floating(live->state) ? floating_action(live, action) : ordinary_action(live, action, sink);
  live->row = Brisa_StackCacheRow(live->state);
  return answer;
}
