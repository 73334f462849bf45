// The classification of every stop of a Qor core: the stop reason, the
// breakpoint and watchpoint hits judged, steps counted by instruction or by
// statement, and whether the request is complete or runs another pass.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "break_temp.h"
#include "breakpoints.h"
#include "core_modes.h"
#include "exec_control.h"
#include "exec_services.h"
#include "memory_access.h"
#include "rdi_layer.h"
#include "step_vector.h"
#include "watchpoints.h"

namespace {

enum { CondExecStopped = 0x1090 };
enum : uint32_t { UnconditionalSpace = 0xF0000000u };
enum { SkippedTextLimit = 1024, SkippedEntryRoom = 16 };

// One classification: the stop, the reason it comes to, and whether the
// request ends with it.
struct Classification {
  DbgProcessorState *state;
  int stop_code;
  RDI_PointHandle point;
  uint32_t pc;
  int reason;
  bool complete = false;
  bool environment_made = false;
};

uint32_t current_pc(DbgProcessorState *state) { return qor_cache(state)->pc; }

// "Refresh and make": the registers read again and the current environment
// made anew at the pc.
void refresh_and_make(Classification &c) {
  c.state->ops.refresh_registers(c.state, 0);
  dbg_make_current_environment(c.state, current_pc(c.state));
  c.environment_made = true;
}

void complete_with(Classification &c, int reason) {
  c.reason = reason;
  c.complete = true;
}

// W: the watchpoints judged after the stop.
void judge_watchpoints(Classification &c, bool reported_access) {
  if (c.state->controller->points.special_watchpoints > 0 && !c.environment_made) refresh_and_make(c);
  int kind = 0;
  int verdict = dbg_judge_watch_hits(c.state, &kind);
  if (verdict == 0) {
    if (reported_access && c.point == RDI_NoPointHandle) complete_with(c, DbgState_ExternalWatch);
    return;
  }
  if (verdict == 2 && !c.complete) complete_with(c, kind);
}

// Where the current environment stands for a source step; nothing known
// when it cannot be told.
DbgLinePlace current_place(Classification &c) {
  const DbgExecServices *services = dbg_exec_services();
  DbgLinePlace place = {};
  if (!services->current_place || services->current_place(c.state, &place) != 0) place = DbgLinePlace{};
  return place;
}

// A step that started in a procedure stepped by line has returned when its
// frame has gone: the stack (full descending) holds the frame no more.
bool frame_returned(const DbgLinePlace &from, const DbgLinePlace &now) {
  return from.by_line && from.frame_address != 0 && now.frame_address > from.frame_address;
}

// A stop on the line the step started from, in the same frame: the line
// goes on (a loop's condition, the rest of an expression after a call).
bool same_line(const DbgLinePlace &from, const DbgLinePlace &now) {
  return from.by_line && now.by_line && from.file == now.file && from.line == now.line &&
         from.frame_address == now.frame_address;
}

// Whether the stop lies within the statement the step started in; a stop
// outside counts when it is the start of a statement (and, at the start of a
// procedure, its entry).  A step in a procedure stepped by line counts
// neither the statements of the line it started from nor the rows of that
// line, and counts its return to the caller wherever that lands.
bool statement_step_counts(Classification &c) {
  const DbgExecServices *services = dbg_exec_services();
  uint32_t start = 0, end = 0;
  if (services->statement_range && services->statement_range(c.state, &start, &end) != 0) start = end = 0;
  if (start < c.pc && c.pc < end) return false;
  refresh_and_make(c);
  const DbgLinePlace &from = c.state->exec.step_place;
  const DbgLinePlace now = current_place(c);
  if (frame_returned(from, now)) return true;
  if (!services->statement_range || services->statement_range(c.state, &start, &end) != 0) start = end = 0;
  if (start == 0) return true;
  if (c.pc != start) return false;
  DbgProcedureFacts procedure = {};
  if (!services->current_procedure || services->current_procedure(c.state, &procedure) != 0 ||
      !procedure.has_procedure)
    return false;
  bool counts = procedure.block_start != c.pc || procedure.entry == c.pc || procedure.entry == 0;
  return counts && !same_line(from, now);
}

// S: the step count.
void count_step(Classification &c) {
  DbgProcessorState *state = c.state;
  DbgCallWatch &watch = state->exec.call_watch;
  if (c.pc == watch.return_address) watch.in_call = 0;
  if (state->exec.request_count > 0 && !watch.in_call) {
    bool counts = (state->exec.request_flags & DbgRequest_Instruction) ? true : statement_step_counts(c);
    if (counts && --state->exec.request_count == 0) complete_with(c, DbgState_StepDone);
    // The next step of the count starts where this one ended.
    if (counts && !c.complete && !(state->exec.request_flags & DbgRequest_Instruction))
      state->exec.step_place = current_place(c);
  }
  if (state->controller->points.software_watchpoints > 0) judge_watchpoints(c, false);
}

void classify_breakpoint(Classification &c) {
  DbgProcessorState *state = c.state;
  DbgTask *task = state->task;
  if (task->calls.depth > 0 && c.pc == task->calls.link) {
    state->ops.refresh_registers(state, 0);
    complete_with(c, DbgState_CallReturned);
    return;
  }
  bool software_watches = state->controller->points.software_watchpoints > 0;
  if (DbgPointInstance *instance = dbg_find_point_at(state, c.pc)) {
    if (dbg_judge_break_hit(state, instance, dbg_condition_passes, state->exec.skip_conditional))
      complete_with(c, DbgState_Breakpoint);
    if (software_watches)
      judge_watchpoints(c, false);
    else if (!c.complete && state->exec.single_step_pass)
      count_step(c);
    return;
  }
  const DbgStepOutBreak &step_out = state->exec.step_out_break;
  if (step_out.set && c.pc == step_out.address) {
    complete_with(c, DbgState_StepDone);
    if (software_watches) judge_watchpoints(c, false);
  } else if (dbgcpp_temp_break_set_with_handle(state, c.point)) {
    complete_with(c, DbgState_Breakpoint);
  } else if (state->exec.single_step_pass) {
    count_step(c);
  } else {
    complete_with(c, DbgState_UnknownBreak);
  }
}

void classify_reason(Classification &c) {
  DbgProcessorState *state = c.state;
  switch (c.reason) {
    case DbgState_Breakpoint: classify_breakpoint(c); break;
    case DbgState_Watchpoint:
      if (state->controller->points.hardware_watchpoints > 0) {
        judge_watchpoints(c, true);
      } else {
        complete_with(c, c.point == RDI_NoPointHandle ? DbgState_ExternalWatch : DbgState_Watchpoint);
      }
      break;
    case DbgState_StepDone: count_step(c); break;
    case DbgState_Interrupted: dbg_set_stop_requested(state, 1); break;
    case DbgState_Waiting: break;
    case DbgState_UnknownStop:
      state->exec.recorded_error = c.stop_code;
      c.complete = true;
      break;
    default: c.complete = true; break;
  }
}

// The skip-conditional option: in Qor state, a stop on a conditional word
// whose condition fails is passed over.
bool conditional_word_fails(DbgProcessorState *state, uint32_t pc) {
  dbg_refresh_cpsr(state);
  if (qor_cache(state)->cpsr & QorCpsr_Lisk) return false;
  uint32_t word = 0;
  if (dbg_read_word(state, &word, pc) != 0) return false;
  return word < UnconditionalSpace && !dbg_condition_passes(state, word);
}

void note_skipped(DbgProcessorState *state, uint32_t pc) {
  size_t length = state->exec.skipped_instructions ? strlen(state->exec.skipped_instructions) : 0;
  if (length >= SkippedTextLimit) return;
  char *text = static_cast<char *>(realloc(state->exec.skipped_instructions, length + SkippedEntryRoom + 1));
  if (!text) return;
  snprintf(text + length, SkippedEntryRoom + 1, "0x%lx, ", static_cast<unsigned long>(pc));
  state->exec.skipped_instructions = text;
}

void end_classification(Classification &c) {
  DbgProcessorState *state = c.state;
  if (dbg_stop_requested(state)) {
    if (!c.complete) complete_with(c, DbgState_Interrupted);
    dbg_set_stop_requested(state, 0);
  }
  state->program_state = c.reason;
  if (c.complete) {
    if (!c.environment_made && c.reason != DbgState_CallReturned) refresh_and_make(c);
    state->exec.request_kind = DbgRequestKind_None;
    state->exec.request_flags = 0;
  } else if (state->exec.request_kind != DbgRequestKind_None) {
    state->exec.request_kind = DbgRequestKind_Execute;
  }
}

}  // namespace

int dbg_classify_stop(DbgProcessorState *state, int stop_code, RDI_PointHandle point) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t pc = 0;
  if (dbg_rdi_cpu_read(state, QorMode_Current, QorMask_PC, &pc) == 0) cache->pc = pc;
  state->ops.invalidate_registers(state);
  if (state->ops.fp_invalidate) state->ops.fp_invalidate(state);

  Classification c;
  c.state = state;
  c.stop_code = stop_code;
  c.point = point;
  c.pc = cache->pc;
  DbgTask *task = state->task;
  if (!task || task->current_state != state) {
    refresh_and_make(c);
    c.reason = DbgState_Waiting;
    end_classification(c);
    return 0;
  }
  if (stop_code == 0 && task->exec.step_instance && dbg_point_address(task->exec.step_instance) == c.pc)
    c.stop_code = stop_code = RDIError_BreakpointReached;
  dbg_clear_step_break(state);
  dbg_restore_step_point(state);
  int step =
      state->exec.request_kind == DbgRequestKind_Step || state->exec.request_kind == DbgRequestKind_ProcessStop;
  c.reason = dbg_stop_code_to_state(unsigned(stop_code), step);

  int answer = 0;
  if (state->exec.skip_conditional && conditional_word_fails(state, c.pc)) {
    if (c.reason == DbgState_StepDone || c.reason == DbgState_Stopped) {
      note_skipped(state, c.pc);
      if (state->exec.request_kind != DbgRequestKind_None) state->exec.request_kind = DbgRequestKind_Execute;
      return 0;
    }
    if (c.reason == DbgState_Breakpoint && !dbg_find_point_at(state, c.pc)) answer = CondExecStopped;
  }
  classify_reason(c);
  end_classification(c);
  if (c.reason == DbgState_Broken) return stop_code;
  return answer;
}
