// Runs of the program, the program counter, and profiling.
#include "execution.h"

#include "toolbox_results.h"

namespace engine {
namespace {

// Relies on out.program_state being set beforehand: while it is still -1, ran() is false and the
// text stays empty and pc stays 0.
void finish_stop(const Session &session, DbgProcessorState *state, StopFacts &out) {
  if (!out.ran()) return;
  out.stop_text = session.stop_text(out.program_state);
  read_pc(session, state, out.pc);
}

}  // namespace

// The toolbox answers yes or no, so a nonzero answer becomes 0 here and a zero answer becomes
// ErrMess_BadStatusForGo.
int can_execute(const Session &session, DbgProcessorState *state) {
  if (!session.toolbox().has(Export::Dbg_CanGo)) return 0;
  return session.toolbox().get<Export::Dbg_CanGo>()(state) ? 0 : ErrMess_BadStatusForGo;
}

int run_program(Session &session, DbgProcessorState *state, RunKind kind, bool instruction, StopFacts &out,
                const std::atomic<bool> *stop_asked) {
  out = StopFacts();
  const ToolboxEntries &toolbox = session.toolbox();
  Export entry = kind == RunKind::go         ? Export::Dbg_Go
                 : kind == RunKind::step_out ? Export::Dbg_StepOut
                                             : Export::Dbg_Step;
  if (int missing = need(session, {entry})) return out.result = missing;
  // Starts at -1 so that a call which returns without writing a stop reason still counts as not
  // having run.
  int32_t program_state = -1;
  {
    Session::Busy busy(session);
    // Marked busy first, then the flag read: a stop request either finds
    // the session busy or is seen here.
    if (stop_asked && stop_asked->load()) {
      // Reported with result 0 and a stop reason, so the caller sees an ordinary stop although no
      // toolbox run was started.
      out.program_state = DbgState_Interrupted;
      finish_stop(session, state, out);
      return out.result = 0;
    }
    switch (kind) {
      case RunKind::go: out.result = toolbox.get<Export::Dbg_Go>()(state, &program_state); break;
      case RunKind::step_out: out.result = toolbox.get<Export::Dbg_StepOut>()(state, &program_state); break;
      case RunKind::step_into:
      case RunKind::step_over: {
        // Both bits are independent: stepping into by instruction sets both, stepping over by
        // statement passes 0.
        int flags =
            (instruction ? DbgRequest_Instruction : 0) | (kind == RunKind::step_into ? DbgRequest_StepInto : 0);
        out.result = toolbox.get<Export::Dbg_Step>()(state, 1, flags, &program_state);
        break;
      }
    }
  }
  // A toolbox failure means the request did not get as far as a run.
  if (out.result < DbgError_FirstToolboxCode || debug_session::is_warning(out.result))
    out.program_state = program_state;
  // Comes after the block that holds Busy, so the session is no longer marked busy while the text
  // and pc are fetched. After a toolbox failure program_state is still -1 and out carries the
  // result alone.
  finish_stop(session, state, out);
  return out.result;
}

int run_to_address(Session &session, DbgProcessorState *state, uint32_t address, StopFacts &out,
                   const std::atomic<bool> *stop_asked) {
  out = StopFacts();
  // Removal is checked together with setting, so no temporary breakpoint is placed that could not
  // be taken away again.
  if (int missing = need(session, {Export::Dbgcpp_SetBreakPoint, Export::Dbgcpp_RemoveBreakPoint,
                                   Export::Dbgcpp_GetBreakPointStatus}))
    return out.result = missing;
  const ToolboxEntries &toolbox = session.toolbox();
  // A breakpoint of the user's at the address does the work; otherwise one
  // is set for this run alone.
  int count = 0;
  // A status answer of 0 means a breakpoint is already there; the count is not used afterwards.
  bool existing = toolbox.get<Export::Dbgcpp_GetBreakPointStatus>()(state, address, nullptr, nullptr, &count) == 0;
  if (!existing) {
    int result = toolbox.get<Export::Dbgcpp_SetBreakPoint>()(state, address, 1, nullptr, DbgInstructionSet_Either);
    if (result != 0) return out.result = result;
  }
  int result = run_program(session, state, RunKind::go, false, out, stop_asked);
  // Done whatever the run returned, also when stop_asked ended it before the target moved. A
  // breakpoint that existed beforehand stays, and the caller gets the run's result, not the
  // removal's.
  if (!existing) toolbox.get<Export::Dbgcpp_RemoveBreakPoint>()(state, address);
  return result;
}

int set_pc(const Session &session, DbgProcessorState *state, uint32_t pc, const uint32_t *sp) {
  if (int missing = need(session, {Export::Dbgcpp_SetCurrentContext})) return missing;
  // Without sp the toolbox gets a 0 flag and a null pointer; with it, a local copy of the value.
  uint32_t stack = sp ? *sp : 0;
  return session.toolbox().get<Export::Dbgcpp_SetCurrentContext>()(state, sp ? 1 : 0, sp ? &stack : nullptr, 1, pc);
}

// The subtraction relies on the vector states being consecutive: the state three past
// DbgState_BranchThrough0 gives bit 3. Outside the range, bit is left as it was.
bool exception_vector(int32_t program_state, uint32_t &bit) {
  if (program_state < DbgState_BranchThrough0 || program_state > DbgState_CaughtFIQ) return false;
  bit = uint32_t(program_state - DbgState_BranchThrough0);
  return true;
}

int profile(const Session &session, DbgProcessorState *state, ProfileAction action, uint32_t interval,
            const std::string &path) {
  const ToolboxEntries &toolbox = session.toolbox();
  switch (action) {
    case ProfileAction::start:
      if (int missing = need(session, {Export::Dbg_ProfileStart})) return missing;
      // An interval of 0 selects the default of 100.
      return toolbox.get<Export::Dbg_ProfileStart>()(state, int(interval ? interval : 100));
    case ProfileAction::stop:
      if (int missing = need(session, {Export::Dbg_ProfileStop})) return missing;
      return toolbox.get<Export::Dbg_ProfileStop>()(state);
    case ProfileAction::clear:
      if (int missing = need(session, {Export::Dbg_ProfileClear})) return missing;
      return toolbox.get<Export::Dbg_ProfileClear>()(state);
    case ProfileAction::write:
      if (int missing = need(session, {Export::Dbg_WriteProfile})) return missing;
      return toolbox.get<Export::Dbg_WriteProfile>()(state, path.c_str(), nullptr, nullptr);
  }
  // Reached only by a value that is none of the enumerators.
  return ErrMess_Internal;
}

}  // namespace engine
