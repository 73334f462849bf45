// Running a procedure on the target for an expression: how a procedure
// returns its result, the call through the processor's call operation, and
// the task's record of the results.
#ifndef TOLVA_EVAL_TARGET_CALL_H
#define TOLVA_EVAL_TARGET_CALL_H

#include <stdint.h>

struct DbgProcessorState;
struct Dbg_DeclItem;

// The argument block handed to the processor's call operation.
struct DbgCallArguments {
  int32_t count;  // argument words
  int32_t zero;
  uint32_t *words;
  int32_t unused;
  uint32_t stack_pointer;  // restored after the call
};

// Stop reasons of a call.
enum { DbgCall_Failed = 18, DbgCall_Returned = 19 };

// The call operation's answer when the call ended in a stop before returning.
enum { DbgCall_Stopped = 0x1067 };

// How a procedure returns its result: 0 no value, 1 one integer register, 2
// float, 3 double, 4 through a hidden structure pointer, 5 + n a structure
// of n words (the last one perhaps filled in part) in n registers.
int dbg_return_kind(DbgProcessorState *state, Dbg_DeclItem *procedure);

// Runs the procedure at address; instruction set 0 lets the low-level symbols
// decide (Lisk code 16, otherwise 32).  19 when the call returned, 18 when it
// could not be made or failed, or the processor's program state when it
// stopped first.
int dbg_call_target_procedure(DbgProcessorState *state, uint32_t address, int32_t return_kind,
                              DbgCallArguments *arguments, int32_t instruction_set, uint32_t extra);

// The task's call-results record: four words of floating-point result, then
// four integer result words.
uint32_t *dbg_call_results(DbgProcessorState *state);
enum { DbgCallResults_Float = 0, DbgCallResults_Integer = 4 };

#endif
