// What a task keeps of the procedure calls it makes on the target.
#ifndef TOLVA_CALLS_RECORDS_H
#define TOLVA_CALLS_RECORDS_H

#include <stdint.h>

struct DbgPendingCall;

// The words of a call's results: a floating-point result area of four words
// (operation slot 28 writes it), then four integer words.
enum { DbgCallResultWords = 8 };

// The task's `calls`: the results of the last call, the address a call
// returns to, the number of calls in progress and the calls that stopped
// before they returned (newest first).
struct DbgTaskCalls {
  uint32_t results[DbgCallResultWords];
  uint32_t link;
  int32_t depth;
  DbgPendingCall *pending;
};

#endif
