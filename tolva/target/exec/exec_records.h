// What execution control keeps in a processor state and a task between
// requests: the request in progress, stepping over calls and the private
// breakpoints of stepping.
#ifndef TOLVA_EXEC_RECORDS_H
#define TOLVA_EXEC_RECORDS_H

#include <stdint.h>

#include "rdi.h"

struct DbgMultiStep;
struct DbgPointInstance;

// Stepping over calls: the in-call flag (a step over follows a call
// instruction by instruction), the follow-calls flag and the return address
// at which the in-call flag is cleared again.
struct DbgCallWatch {
  int32_t in_call;
  int32_t follow_calls;
  uint32_t return_address;
};

// Where a source step stands: whether its procedure steps line by line (a
// unit of another compiler than the maker's, whose steps go from line to
// line rather than from statement to statement), its source file and line,
// and its frame's address (0 when not known).
struct DbgLinePlace {
  int32_t by_line;
  const void *file;
  int32_t line;
  uint32_t frame_address;
};

// Step-out breakpoint record filled by return_position (the private step
// breakpoint has the same form).
struct DbgStepOutBreak {
  RDI_PointHandle handle;
  int32_t set;
  uint32_t address;
};

// The processor state's `exec`: the request in progress (its count, flags
// and kind: 0 none, 1 execute, 2 one RDI step, 3 process a stop without
// running), the flag of a pass made of single steps, the stop-others selector
// of the runs, the call watch of stepping over calls, the private step
// breakpoint, the step-out breakpoint, the agent code of an unrecognised
// stop, the statement step into in progress (malloc), the place the source
// step in progress started from, and the
// skip-conditional option with the text of the addresses it passed over
// (malloc).
struct DbgStateExec {
  int32_t request_count;
  int32_t request_flags;
  int32_t request_kind;
  int32_t single_step_pass;
  int32_t sync_selector;
  DbgCallWatch call_watch;
  DbgStepOutBreak step_break;
  DbgStepOutBreak step_out_break;
  int32_t recorded_error;
  DbgMultiStep *multi_step;
  DbgLinePlace step_place;  // where the source step in progress last counted
  int32_t skip_conditional;
  char *skipped_instructions;
};

// The task's `exec`: the breakpoint instance lifted for a step.
struct DbgTaskExec {
  DbgPointInstance *step_instance;
};

#endif
