// Execution requests over the scripted agent: stop codes and reasons,
// breakpoints with counts, instruction and statement steps, step out, stops from
// another thread, the 168 continuation, restart procedures and command lines.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "breakpoints.h"
#include "dbg_buf.h"
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "exec_session.h"
#include "rdi_info.h"
#include "tolva/target.h"

namespace requests_test {
namespace {

using testkit::ScriptedStop;

// Makes whole requests (go, step, step out, stop) against an agent that answers each resume with
// the next scripted stop, and checks the result, the program state and the logged calls. A test
// puts the processor in a state from which requests may start, scripts one stop for each expected
// pass, makes the request and compares. A stop gives only a result, a pc and perhaps a point
// handle; registers the program would have changed must be set by hand. Callbacks leave their
// records in variables of this namespace, which outlive a test and so are reset where they are
// used.
enum : uint32_t { Pc = 0x8000 };

class Requests : public ::testing::Test {
 protected:
  // The program is eight plain additions from 0x8000 to 0x801C. None of them branches, so the next
  // address is the pc plus 4 wherever a test stops among them.
  void SetUp() override {
    ASSERT_TRUE(session.start());
    state = session.state();
    // As after an earlier step: a state from which requests may start.
    state->program_state = DbgState_StepDone;
    ASSERT_TRUE(
        session.load("ADD r0, r0, #1\nADD r0, r0, #1\nADD r0, r0, #1\nADD r0, r0, #1\n"
                     "ADD r0, r0, #1\nADD r0, r0, #1\nADD r0, r0, #1\nADD r0, r0, #1\n",
                     Pc))
        << session.errors;
    session.set_pc(Pc);
  }

  // Without a handle the toolbox has only the address to tell which breakpoint was hit. Tests that
  // want a stop of unknown origin pass a handle it never got from the agent.
  void script(int result, uint32_t pc, RDI_PointHandle point = RDI_NoPointHandle) {
    session.agent().script_stop(ScriptedStop::with(result, pc, point));
  }

  // The first argument of each logged call, in call order, so a comparison checks the order as
  // well as the addresses.
  std::vector<uint32_t> break_addresses(const std::string &entry) {
    std::vector<uint32_t> addresses;
    for (const testkit::CallRecord &call : session.calls(entry)) addresses.push_back(call.args[0]);
    return addresses;
  }

  ExecSession session;
  DbgProcessorState *state = nullptr;
};

struct StopCodeCase {
  int stop_code;
  int program_state;
  // The result of Dbg_Go, apart from the state: stop code 2 gives state 10 and result 0, while 99
  // gives state 22 and result 99.
  int result;
};

TEST_F(Requests, AGoReportsTheStopReasonOfTheAgentsStopCode) {
  const StopCodeCase cases[] = {
      {0, 5, 0},
      {2, 10, 0},
      {3, 11, 0},
      {4, 12, 0},
      {5, 13, 0},
      {6, 14, 0},
      {7, 15, 0},
      {8, 16, 0},
      {9, 17, 0},
      {10, 9, 0},
      {147, 4, 0},
      {162, 20, 0},
      {163, 5, 0},
      // No state of its own: the code is the request's result.
      {1, 22, 1},
      {99, 22, 99},
  };
  for (const StopCodeCase &c : cases) {
    SCOPED_TRACE(c.stop_code);
    // Needed in each round, because some cases leave a state such as 5 or 17 that refuses the next
    // go.
    state->program_state = DbgState_StepDone;
    script(c.stop_code, 0x8010);
    int32_t stop = -1;
    EXPECT_EQ(c.result, Dbg_Go(state, &stop));
    EXPECT_EQ(c.program_state, stop);
    EXPECT_EQ(c.program_state, state->program_state);
    EXPECT_EQ(0, Dbg_IsExecuting(state));
  }
}

// A refused go fails before anything is resumed and hands back the state it found, so the client
// still learns why the processor is stopped.
TEST_F(Requests, StoppedBrokenAndErrorStatesRefuseNewRequests) {
  for (int refused : {5, 17, 20}) {
    SCOPED_TRACE(refused);
    state->program_state = refused;
    EXPECT_EQ(0, Dbg_CanGo(state));
    int32_t stop = -1;
    EXPECT_EQ(ErrMess_BadStatusForGo, Dbg_Go(state, &stop));
    EXPECT_EQ(refused, stop);
  }
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  for (int allowed : {0, 1, 3, 4, 19, 22}) {
    state->program_state = allowed;
    EXPECT_EQ(1, Dbg_CanGo(state)) << allowed;
  }
  state->program_state = DbgState_Deselected;
  EXPECT_EQ(0, Dbg_CanGo(state));
}

// With the module's step bit set, each instruction counted is one RDI_Step and no private
// breakpoint is run to.
TEST_F(Requests, AStepOfASingleSteppingModuleEndsWithStepDone) {
  state->capabilities.step |= StepsOneInstruction;
  script(0, 0x8004);
  script(0, 0x8008);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 2, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(2u, session.calls("RDI_Step").size());
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  // A finished request leaves no kind behind; one that is still executing needs it to go on later.
  EXPECT_EQ(0, state->exec.request_kind);
}

TEST_F(Requests, ABreakpointOfCountTwoStopsAtItsSecondHit) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8010, 2, nullptr, 32));
  // Drops the calls made while setting the breakpoint, so that the log holds just those of the go.
  session.clear_log();
  // The first hit passes over; the next pass steps off the breakpoint to a
  // private breakpoint after it, then runs on to the second hit.
  script(143, 0x8010);
  script(143, 0x8014);
  script(143, 0x8010);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_Breakpoint, stop);
  EXPECT_EQ(3u, session.calls("RDI_Execute").size());
  // 0x8014 is the private breakpoint used to step off; 0x8010 is the counted breakpoint, put back
  // before the run goes on.
  EXPECT_EQ((std::vector<uint32_t>{0x8014, 0x8010}), break_addresses("RDI_SetBreak"));
  ASSERT_NE(nullptr, state->task->points.stop_instance);
  EXPECT_EQ(0x8010u, state->task->points.stop_instance->address);
  Dbg_Buf *text = nullptr;
  ASSERT_EQ(0, Dbg_NewBuf(&text, 64));
  Dbg_ProgramStateToChars(state, stop, text);
  EXPECT_STREQ("Stopped at breakpoint #1", text->data);
  Dbg_FreeBuf(text);
}

// Code 0 otherwise ends an instruction step as done. Here the address decides, because the agent
// could not report a breakpoint that was lifted.
TEST_F(Requests, AStopAtTheBreakpointLiftedForTheStepWithCodeZeroIsABreakpoint) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8000, 1, nullptr, 32));
  // The breakpoint under the pc is lifted for the step; the agent stops on
  // its address with code 0 (as a module may after a step back onto it).
  state->capabilities.step |= StepsOneInstruction;
  script(0, 0x8000);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_Breakpoint, stop);
}

TEST_F(Requests, AStopAtABreakpointTheToolboxDidNotSetIsUnknown) {
  // Handle 5 belongs to no breakpoint of the toolbox, which has set none in this test.
  script(143, 0x8010, 5);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_UnknownBreak, stop);
}

// The handle alone makes the difference: the same code and address give state 7 without one and
// state 2 with handle 4.
TEST_F(Requests, AWatchpointReportIsExternalWithoutAHandle) {
  struct WatchCase {
    RDI_PointHandle point;
    int program_state;
  };
  for (const WatchCase &c : {WatchCase{RDI_NoPointHandle, 7}, WatchCase{4, 2}}) {
    state->program_state = DbgState_StepDone;
    script(144, 0x8010, c.point);
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Go(state, &stop));
    EXPECT_EQ(c.program_state, stop);
  }
}

struct InstructionStepCase {
  const char *name;
  int flags;
  // Both the address where the private breakpoint is expected and the pc of the scripted stop.
  uint32_t step_break;
};

// The module cannot step one instruction here, so the step becomes a breakpoint at the predicted
// address, a run and the removal of the breakpoint, one call of each.
TEST_F(Requests, AnInstructionStepRunsToThePredictedAddress) {
  ASSERT_TRUE(session.load("BL 0x8100\n", Pc));
  const InstructionStepCase cases[] = {
      {"over the call", DbgRequest_Instruction, 0x8004},
      {"into the call", DbgRequest_Instruction | DbgRequest_StepInto, 0x8100},
  };
  for (const InstructionStepCase &c : cases) {
    SCOPED_TRACE(c.name);
    session.set_pc(Pc);
    state->program_state = DbgState_StepDone;
    // The log grows over the cases, and the counts below are for one step.
    session.clear_log();
    script(143, c.step_break);
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Step(state, 1, c.flags, &stop));
    EXPECT_EQ(DbgState_StepDone, stop);
    EXPECT_EQ((std::vector<uint32_t>{c.step_break}), break_addresses("RDI_SetBreak"));
    EXPECT_EQ(1u, session.calls("RDI_ClearBreak").size());
    EXPECT_EQ(1u, session.calls("RDI_Execute").size());
  }
}

// With software watchpoints a step over a call follows the call instruction
// by instruction, and nothing inside it counts as a step.
TEST_F(Requests, AStepOverACallFollowedForWatchpointsCountsOnlyAfterTheReturn) {
  ASSERT_TRUE(
      session.load("BL 0x8100\nADD r0, r0, #1\nADD r0, r0, #1\n.section callee, 0x8100, x\nMOV pc, lr\n", Pc));
  // The scripted stop does not carry out the BL, so the link register it would have written is set
  // here; the return at 0x8100 is predicted from it.
  session.set_register(14, 0x8004);
  session.set_pc(Pc);
  state->controller->points.software_watchpoints = 1;  // as a register watchpoint would count
  script(143, 0x8100);
  script(143, 0x8004);
  script(143, 0x8008);
  int32_t stop = -1;
  // Two steps take three passes: the stop at 0x8100 is inside the call and does not count, the
  // return to 0x8004 completes the first step and 0x8008 the second.
  EXPECT_EQ(0, Dbg_Step(state, 2, DbgRequest_Instruction, &stop));
  state->controller->points.software_watchpoints = 0;
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ((std::vector<uint32_t>{0x8100, 0x8004, 0x8008}), break_addresses("RDI_SetBreak"));
  EXPECT_EQ(0x8008u, session.cache()->pc);
  EXPECT_EQ(0, state->exec.call_watch.in_call);
}

struct StatementCase {
  const char *name;
  DbgProcedureFacts procedure;
  uint32_t start_pc;
  std::vector<uint32_t> stops;  // the pcs of the single steps, the last one counted
};

// A statement step goes on until a stop lies at the start of a statement. In the body case 0x8004
// and 0x8008 are inside the range from 0x8000 to 0x800C, and 0x800C ends the step after three
// single steps. At a procedure's start the step goes on to its entry, so with the start at 0x800C
// and the entry at 0x8010 it takes four.
TEST_F(Requests, AStatementStepCountsStopsAtTheStartOfAStatement) {
  session.exec.statements = {{0x8000, {0x8000, 0x800C}}, {0x800C, {0x800C, 0x8010}}, {0x8010, {0x8010, 0x8018}}};
  const DbgProcedureFacts body = {1, 0, 0, 0x7000, 0x9000, 0x7000, 0, 0};
  // name, procedure, start_pc, stops
  // clang-format off
  const StatementCase cases[] = {
      // Two stops inside the first statement, then its successor's start.
      {"in the body of a procedure", body, Pc, {0x8004, 0x8008, 0x800C}},
      // The successor starts the procedure, whose entry lies further on.
      {"at a procedure's start before its entry", {1, 0, 0, 0x800C, 0x9000, 0x8010, 0, 0}, Pc, {0x8004, 0x8008, 0x800C, 0x8010}},
      {"at a procedure's start that is its entry", {1, 0, 0, 0x800C, 0x9000, 0x800C, 0, 0}, Pc, {0x8004, 0x8008, 0x800C}},
      // Back to the start of the statement the step began in.
      {"at the start of the same statement", body, 0x8004, {0x8000}},
  };
  // clang-format on
  for (const StatementCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own session, whose services replace those of the fixture; the fixture's
    // object then only lends its statement table.
    ExecSession step;
    ASSERT_TRUE(step.start());
    ASSERT_TRUE(step.load("ADD r0, r0, #1\n", Pc));
    DbgProcessorState *stepping = step.state();
    stepping->capabilities.step |= StepsOneInstruction;
    stepping->program_state = DbgState_StepDone;
    step.exec.statements = session.exec.statements;
    step.exec.procedure = c.procedure;
    step.set_pc(c.start_pc);
    // The last environment made selects the statement. Presetting 0x8000 gives the first statement
    // even to the case that starts at 0x8004, which has no entry in the table.
    step.core.services.environments_made = {Pc};
    for (uint32_t pc : c.stops) step.agent().script_stop(ScriptedStop::with(0, pc));
    // A step that counted too late ends here, interrupted.
    step.agent().script_stop(ScriptedStop::with(RDIError_UserInterrupt, 0x8FF0));
    int32_t stop = -1;
    // Flags of 0 ask for statements rather than instructions, with calls stepped over.
    EXPECT_EQ(0, Dbg_Step(stepping, 1, 0, &stop));
    EXPECT_EQ(DbgState_StepDone, stop);
    // A step that ended too early would use fewer stops than were scripted.
    EXPECT_EQ(c.stops.size(), step.calls("RDI_Step").size());
  }
}

// The statement table is left empty, so the range answered is 0 to 0 and there is no statement
// start to wait for.
TEST_F(Requests, AStatementStepWithoutLineInformationStopsAfterOneInstruction) {
  state->capabilities.step |= StepsOneInstruction;
  script(0, 0x8004);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 1, 0, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(1u, session.calls("RDI_Step").size());
}

struct StepOutCase {
  const char *name;
  DbgProcedureFacts procedure;
  // The return address before alignment; a frameless block does not use it.
  uint32_t caller_pc;
  bool lisk;
  uint32_t break_address;
};

// The caller's pc is aligned for the code found there: 0x8202 becomes 0x8200 for Qor code, and
// 0x8203 becomes 0x8202 for Lisk code. A block without a frame has no return of its own, so the
// run goes to its end at 0x8300 instead.
TEST_F(Requests, AStepOutRunsToTheReturnAddress) {
  const StepOutCase cases[] = {
      {"to the caller's pc", {1, 0, 0, 0x8000, 0x8100, 0x8000, 0, 0}, 0x8202, false, 0x8200},
      {"to the end of a frameless block", {1, 0, 1, 0x8000, 0x8300, 0x8000, 0, 0}, 0x8202, false, 0x8300},
      {"to Lisk code", {1, 0, 0, 0x8000, 0x8100, 0x8000, 0, 0}, 0x8203, true, 0x8202},
  };
  for (const StepOutCase &c : cases) {
    SCOPED_TRACE(c.name);
    session.exec.procedure = c.procedure;
    session.exec.caller_pc = c.caller_pc;
    session.exec.step_out_addresses.clear();
    session.core.services.lisk_code.clear();
    // The mark lies at the aligned address 0x8202, not at 0x8203, since the lookup matches exact
    // addresses.
    if (c.lisk) session.core.services.lisk_code.insert(c.break_address);
    state->program_state = DbgState_StepDone;
    script(143, c.break_address);
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_StepOut(state, &stop));
    EXPECT_EQ(DbgState_StepDone, stop);
    EXPECT_EQ((std::vector<uint32_t>{c.break_address}), session.exec.step_out_addresses);
    // The breakpoint must not outlive the request that set it.
    EXPECT_EQ(0, state->exec.step_out_break.set);
  }
}

// The lookup's error comes back unchanged, and with no address to run to nothing is resumed.
TEST_F(Requests, AStepOutFailsWhenTheCallerCannotBeFound) {
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8000, 0x8100, 0x8000, 0, 0};
  session.exec.caller_pc_result = ErrMess_AtStackBase;
  int32_t stop = -1;
  EXPECT_EQ(ErrMess_AtStackBase, Dbg_StepOut(state, &stop));
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
}

TEST_F(Requests, BrisaCodeCannotBeStepped) {
  // Bit 24 of the CPSR marks Brisa code; both kinds of request look at it before anything is
  // resumed.
  session.set_cpsr(QorCpsr | (1u << 24));
  int32_t stop = -1;
  EXPECT_EQ(ErrMess_NotSupportedForBrisa, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(ErrMess_NotSupportedForBrisa, Dbg_StepOut(state, &stop));
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  EXPECT_TRUE(session.calls("RDI_Step").empty());
}

TEST_F(Requests, AStopFromAnotherThreadEndsARunThatBlocks) {
  // This stop blocks the run until a stop is asked for, so without the second thread the go would
  // not return.
  session.agent().script_stop(ScriptedStop::until_stop_request(0x8008));
  int stop_result = -1;
  std::thread client([this, &stop_result] {
    // Stopping earlier would find no run and answer RDIError_TargetStopped.
    session.agent().wait_until_running();
    stop_result = Dbg_Stop(state);
  });
  int32_t stop = -1;
  int result = Dbg_Go(state, &stop);
  // The thread writes stop_result, which may be read only after the join.
  client.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, stop_result);
  EXPECT_EQ(DbgState_Interrupted, stop);
  // The request was used up by this run and cannot end the next one.
  EXPECT_EQ(0, dbg_stop_requested(state));
  EXPECT_EQ(0, Dbg_IsExecuting(state));
}

// The client's yield procedure, called at every stop while the run is still
// marked executing: it asks for a stop as another thread would.
DbgProcessorState *stopping_state = nullptr;
int stop_answer = -1;
// Asks just once: clearing the pointer makes the calls at later stops do nothing.
void stop_from_yield(void *) {
  if (stopping_state) stop_answer = Dbg_Stop(stopping_state);
  stopping_state = nullptr;
}

TEST_F(Requests, AStopAskedForBeforeAStepIsCompleteEndsItInterrupted) {
  state->capabilities.step |= StepsOneInstruction;
  state->controller->yield_proc = stop_from_yield;
  stopping_state = state;
  // All three stops are scripted, so a step that ignored the request would run to its end and fail
  // the count below.
  script(0, 0x8004);
  script(0, 0x8008);
  script(0, 0x800C);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 3, DbgRequest_Instruction, &stop));
  state->controller->yield_proc = nullptr;
  EXPECT_EQ(0, stop_answer);
  EXPECT_EQ(DbgState_Interrupted, stop);
  EXPECT_EQ(1u, session.calls("RDI_Step").size());
  // One of the three instructions was done, and the two left over stay in the count.
  EXPECT_EQ(2, state->exec.request_count);
}

// With no run to end, the stop is refused but remembered. The next go clears it on starting, so
// that run ends at its own breakpoint stop and not as interrupted.
TEST_F(Requests, AStopRequestWithoutARunIsKeptUntilTheNextRequestStarts) {
  EXPECT_EQ(RDIError_TargetStopped, Dbg_Stop(state));
  EXPECT_EQ(1, dbg_stop_requested(state));
  script(143, 0x8010, 3);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_UnknownBreak, stop);
  EXPECT_EQ(0, dbg_stop_requested(state));
}

struct ExecuteRecord {
  DbgProcessorState *state;
  void *arg;
  int program_state;
};
std::vector<ExecuteRecord> executions;
void record_execute(DbgProcessorState *state, void *arg, int program_state) {
  executions.push_back({state, arg, program_state});
}

TEST_F(Requests, ARunStillExecutingIsCompletedByThePostExecutionStep) {
  executions.clear();
  // Only its address matters: it shows that the callback gets the registered argument back.
  int marker = 0;
  ASSERT_EQ(0, Dbg_OnExecute(state, record_execute, &marker));
  // Code 168 means the processor still runs when the call returns. The request stays open and the
  // execute callback has to wait for the completion.
  script(168, 0x8000);
  int32_t stop = -1;
  EXPECT_EQ(168, Dbg_Go(state, &stop));
  EXPECT_EQ(1, Dbg_IsExecuting(state));
  EXPECT_TRUE(executions.empty());
  // Moves the pc to where the program is taken to have stopped while the request was open.
  session.set_pc(0x8010);
  uintptr_t module = reinterpret_cast<uintptr_t>(state->handle);
  // Completes the open request with stop code 0, as if the agent had reported it directly; the
  // callback then runs once, with the final state.
  EXPECT_EQ(0, Dbg_PostExecutionStep(state, &stop, 0, module, RDI_NoPointHandle));
  EXPECT_EQ(DbgState_Stopped, stop);
  EXPECT_EQ(0, Dbg_IsExecuting(state));
  ASSERT_EQ(1u, executions.size());
  EXPECT_EQ(state, executions[0].state);
  EXPECT_EQ(&marker, executions[0].arg);
  EXPECT_EQ(DbgState_Stopped, executions[0].program_state);
  EXPECT_EQ(0, Dbg_RemoveOnExecute(state, record_execute, &marker));
}

// The completion counts the first instruction at 0x8004 and then makes the second RDI_Step itself,
// so the client gets one answer for the whole step of two.
TEST_F(Requests, AStepStillExecutingGoesOnWhenCompleted) {
  state->capabilities.step |= StepsOneInstruction;
  script(168, 0x8000);
  script(0, 0x8008);
  int32_t stop = -1;
  EXPECT_EQ(168, Dbg_Step(state, 2, DbgRequest_Instruction, &stop));
  session.set_pc(0x8004);
  uintptr_t module = reinterpret_cast<uintptr_t>(state->handle);
  EXPECT_EQ(0, Dbg_PostExecutionStep(state, &stop, 0, module, RDI_NoPointHandle));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(2u, session.calls("RDI_Step").size());
  EXPECT_EQ(0x8008u, session.cache()->pc);
}

TEST_F(Requests, AStatementStepIntoStillExecutingResumesWhenCompleted) {
  state->capabilities.step |= StepsOneInstruction;
  script(168, 0x8000);
  int32_t stop = -1;
  EXPECT_EQ(168, Dbg_Step(state, 1, DbgRequest_StepInto, &stop));
  ASSERT_NE(nullptr, state->exec.multi_step);
  // The saved phase tells the completion where the statement step left off; the record is gone
  // once the step ends.
  EXPECT_EQ(1, state->exec.multi_step->resume_phase);
  session.set_pc(0x8004);
  uintptr_t module = reinterpret_cast<uintptr_t>(state->handle);
  EXPECT_EQ(0, Dbg_PostExecutionStep(state, &stop, 0, module, RDI_NoPointHandle));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(nullptr, state->exec.multi_step);
  // No statement is known here, so the one instruction already stepped completes the request.
  EXPECT_EQ(1u, session.calls("RDI_Step").size());
}

int restart_answer = 0;
int restart_calls = 0;
// Called before a request resumes anything; a result other than 0 cancels the request and becomes
// its result.
int restart(void *, DbgProcessorState *, DbgProcessorState **) {
  ++restart_calls;
  return restart_answer;
}

TEST_F(Requests, ARestartProcedureIsAskedBeforeEveryRequestAndMayCancelIt) {
  ASSERT_EQ(0, Dbg_OnRestart(state, restart, nullptr));
  restart_calls = 0;
  restart_answer = 0x1234;
  int32_t stop = -1;
  EXPECT_EQ(0x1234, Dbg_Go(state, &stop));
  EXPECT_EQ(0x1234, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  // One call for the go and one for the step, both cancelled.
  EXPECT_EQ(2, restart_calls);
  restart_answer = 0;
  script(143, 0x8010, 3);
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(3, restart_calls);
  EXPECT_EQ(1u, session.calls("RDI_Execute").size());
  EXPECT_EQ(0, Dbg_RemoveOnRestart(state, restart, nullptr));
}

// The command line sent before the first run after an image load.
std::vector<std::string> command_lines;
int record_command_line(const testkit::InfoRequest &request) {
  // Taken into a string at once, so the record does not depend on how long the sent text lives.
  command_lines.push_back(static_cast<const char *>(request.arg1));
  return 0;
}

struct CommandLineCase {
  const char *name;
  const char *image;      // null: no image
  const char *arguments;  // null: none stored
  const char *sent;
};

// With an image and arguments the name is quoted and a blank follows, even when the arguments are
// empty. With no arguments stored the bare name is sent, and with no name the blank and the
// arguments. Two runs are made for each case, but the line may be sent only once.
TEST_F(Requests, TheFirstRunAfterALoadSendsTheCommandLine) {
  session.agent().on_info(RDI_Set_Cmdline, record_command_line);
  const CommandLineCase cases[] = {
      {"image and arguments", "prog.elf", "-v 3", "\"prog.elf\" -v 3"},
      {"empty arguments", "prog.elf", "", "\"prog.elf\" "},
      {"no arguments", "prog.elf", nullptr, "prog.elf"},
      {"an image without a name", "", "x", " x"},
      {"no image", nullptr, "x", " x"},
      {"no image and no arguments", nullptr, nullptr, ""},
  };
  for (const CommandLineCase &c : cases) {
    SCOPED_TRACE(c.name);
    command_lines.clear();
    session.exec.image_name = c.image ? c.image : "";
    state->task->symbols.last_image = c.image ? FakeKindServices::table() : nullptr;
    // The stored text belongs to the processor's record and is freed with free. It is cleared by
    // hand because Dbg_SetCommandline refuses null, so it cannot bring back the state with none
    // stored.
    free(state->task->command_line);
    state->task->command_line = nullptr;
    if (c.arguments) {
      ASSERT_EQ(0, Dbg_SetCommandline(state, c.arguments));
    }
    // The loaded state is what makes the next go send the line; the second go starts from the stop
    // of the first and sends nothing.
    state->program_state = DbgState_Loaded;
    script(143, 0x8010, 3);
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Go(state, &stop));
    script(143, 0x8010, 3);
    EXPECT_EQ(0, Dbg_Go(state, &stop));
    EXPECT_EQ((std::vector<std::string>{c.sent}), command_lines);
  }
  state->task->symbols.last_image = nullptr;
}

TEST_F(Requests, TheCommandLineIsACopy) {
  char text[] = "first";
  ASSERT_EQ(0, Dbg_SetCommandline(state, text));
  // The caller's buffer may change or go away after the call; the stored text must keep its value.
  strcpy(text, "other");
  EXPECT_STREQ("first", state->task->command_line);
  // Null is refused before the stored text is touched, so the earlier line survives.
  EXPECT_EQ(ErrMess_Internal, Dbg_SetCommandline(state, nullptr));
  EXPECT_STREQ("first", state->task->command_line);
}

TEST_F(Requests, NoAddressIsACallLinkWhileNoCallIsPending) {
  // Zero is among the addresses, so a link that was never set must not match it.
  for (unsigned address : {0u, 0x8000u, 0xFFFFFFFCu}) EXPECT_EQ(0, Dbg_IsCallLink(state, address));
  EXPECT_EQ(state->task->calls.results, Dbg_GetCallResults(state));
}

}  // namespace
}  // namespace requests_test
