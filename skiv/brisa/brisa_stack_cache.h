// The Brisa stack cache: the state machine that keeps up to four top entries of
// the bytecode operand stack in R0-R3.  For every cycle of a bytecode's
// translation it either accepts the cycle's action (applying its stack effect)
// or produces the one spill or fill instruction that must run first.
#ifndef SKIV_BRISA_BRISA_STACK_CACHE_H
#define SKIV_BRISA_BRISA_STACK_CACHE_H

#include <stdint.h>

// Where the stage's diagnostics go: `write` receives one finished text (with
// its newline).  A null `write` drops them.
struct BrisaMessageSink {
  void (*write)(void *context, const char *text);
  void *context;
};

// Columns of a register row, in the row table's order.
enum BrisaRowColumn {
  BrisaRow_N3 = 0,
  BrisaRow_N2 = 1,
  BrisaRow_N1 = 2,
  BrisaRow_N0 = 3,
  BrisaRow_T0 = 4,
  BrisaRow_T1 = 5,
  BrisaRow_T2 = 6,
  BrisaRow_T3 = 7,
  BrisaRow_Columns = 8
};

enum { BrisaStack_States = 28 };  // rows of the row table: states 0-27

// Stack effects of an action.
enum BrisaEffect {
  BrisaEffect_None = 0,
  BrisaEffect_Push1 = 1,
  BrisaEffect_Push2 = 2,
  BrisaEffect_Pop1 = 5,
  BrisaEffect_Pop2 = 6,
  BrisaEffect_Pop3 = 7,
  BrisaEffect_Pop4 = 8,
  BrisaEffect_ReplaceTwo = 9  // the top two entries are replaced by N0 (below) and N1 (top)
};

enum { BrisaNeeded_Flush = 5 };  // `needed` value: every cached entry goes to memory first

// What one cycle's instruction asks of the stack cache.
struct BrisaAction {
  int32_t needed;     // entries that must be in registers (0-4), or BrisaNeeded_Flush
  int32_t free_regs;  // free registers the instruction writes (0-4)
  int32_t coproc_a;   // coprocessor-operand field, always 0 in the translations
  int32_t effect;     // a BrisaEffect
  int32_t coproc_b;   // coprocessor-operand field, always 0 in the translations
};

// The live stack-cache state: its number, its register row, and the spill or
// fill instruction the state machine produced when it refused an action.
struct BrisaStackCache {
  int32_t state;
  const int32_t *row;  // BrisaRow_Columns register numbers, -1 = none
  uint32_t instruction;
};

// The register row of a state.  An undefined state (1-3, 28-31 or any number
// outside 0-31) has no row of its own and gets the empty state's row.
const int32_t *Brisa_StackCacheRow(int32_t state);

// Sets the live state to `state` with its row.
void Brisa_StackCacheSet(BrisaStackCache *live, int32_t state);

// Runs one action against the live state.  Answers 1 when the cycle's own
// instruction may go to the core (its effect has been applied), 0 when
// live->instruction holds a spill or fill to run first (the state already
// moved); the caller retries the same cycle afterwards.  The row is always set
// to that of the resulting state.  An undefined state is treated as the empty
// state 0.  Diagnostics go to `sink` (may be null).
int Brisa_StackCacheAction(BrisaStackCache *live, const BrisaAction *action, const BrisaMessageSink *sink);

#endif  // SKIV_BRISA_BRISA_STACK_CACHE_H
