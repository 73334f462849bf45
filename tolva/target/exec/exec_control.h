// Execution control inside the toolbox: request flags and kinds, the passes and
// the stop processing of a request, statement steps into and the private step
// breakpoint, and the helpers the module kinds' stepping code uses.
#ifndef TOLVA_EXEC_CONTROL_H
#define TOLVA_EXEC_CONTROL_H

#include <stdint.h>

#include "target_records.h"
#include "tolva/execution.h"

// Request flags: the client's flags of Dbg_Step (instruction, step into,
// nested blocks: tolva/execution.h) and the toolbox's own.
enum : int32_t {
  DbgRequest_Step = 0x8,        // the request is a step
  DbgRequest_SingleStep = 0x10  // single-step every instruction; allows the run-ahead
};

// Request kinds.
enum : int32_t {
  DbgRequestKind_None = 0,
  DbgRequestKind_Execute = 1,
  DbgRequestKind_Step = 2,        // the pass is one RDI step
  DbgRequestKind_ProcessStop = 3  // the instruction was carried out; the pass only classifies
};

// Internal answers of the stepping code.
enum : int {
  DbgStep_MovedPastBlock = 4113,  // the prediction moved past a frameless nested block
  DbgStep_NoBlock = 4122,         // no nested block holds the prediction
  DbgStep_CallStopped = 4199,     // a target call stopped before it returned
  DbgStep_SingleStep = 4222,      // the pass is one RDI step
  DbgStep_Emulated = 4223         // the instruction was carried out by the toolbox
};

// A statement step into in progress (owned by the processor state).
struct DbgMultiStep {
  int32_t count;               // steps to make
  int32_t flags;               // request flags
  int32_t pass_throughs_left;  // 1 at the start
  int32_t passed_through;      // the last pass was a pass-through
  int32_t steps_done;
  int32_t special;       // special-handling flag
  int32_t resume_phase;  // 0 start, 1 after a step, 2 after a pass-through
};

// ---- Requests (exec_requests.cpp) ----
// The restart procedures may hand a request to another processor state: the
// requests take the state's handle and leave the one that ran in it.
int dbg_go_request(DbgProcessorState **state);
int dbg_step_request(DbgProcessorState **state, int count, int flags);
int dbg_step_out_request(DbgProcessorState **state);
int dbg_execution_request(DbgProcessorState **state, int count, int flags);
int dbg_start_execution(DbgProcessorState *state, int count, int flags);

// ---- Passes (exec_loop.cpp) ----
// Runs passes while the request goes on; continuing: no first pass is forced.
int dbg_execution_loop(DbgProcessorState *state, int continuing);
int dbg_pre_execute_all(DbgProcessorState *state);

// ---- The end of a request (exec_post.cpp) ----
int dbg_post_execution(DbgProcessorState *state, int32_t *program_state, int agent_result, RDI_ModuleHandle module,
                       RDI_PointHandle point, int inner);
void dbg_notify_execute(DbgProcessorState *state, int program_state);
void dbg_call_on_execute(DbgProcessorState *state, int program_state);

// ---- Statement steps into (exec_multi_step.cpp, exec_step_through.cpp) ----
int dbg_continue_step(DbgProcessorState *state);
// Kind 0 nothing, 1 step on by value more steps, 2 step out of the routine.
int dbg_step_through_kind(DbgProcessorState *state, uint32_t address, uint32_t ignored, int *kind, int *value);

// ---- Stop codes (exec_stop_state.cpp) ----
int dbg_stop_code_to_state(unsigned stop_code, int step);

// ---- The private step breakpoint and the lifted instance (exec_step_breaks.cpp) ----
int dbg_set_step_break(DbgProcessorState *state, uint32_t address, unsigned point_type);
int dbg_clear_step_break(DbgProcessorState *state);
int dbg_lift_point_for_step(DbgProcessorState *state, DbgPointInstance *instance);
int dbg_restore_step_point(DbgProcessorState *state);

// ---- Stepping positions (exec_step_positions.cpp) ----
int dbg_step_over_bp(DbgProcessorState *state, uint32_t *address, int *code_kind, int instruction_granularity);
int dbg_step_out_bp(DbgProcessorState *state, uint32_t *address, int *code_kind);
int dbg_skip_nested_block(DbgProcessorState *state, uint32_t *address, int *code_kind);

// Whether an agent result means the request stays open (168, 200 to 202).
inline bool dbg_result_leaves_request_open(int result) { return result == 168 || (result >= 200 && result <= 202); }

#endif
