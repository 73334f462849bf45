// Target procedure calls of the Qor core (context saved and restored, results
// kept, calls that stop first pending, completed or discarded, and abandoned
// when their task or the session ends) and procedures made to return at once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "breakpoints.h"
#include "dbg_errors.h"
#include "dbg_value.h"
#include "eval_target_call.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "exec_session.h"
#include "step_vector.h"

namespace call_test {
namespace {

using testkit::ScriptedStop;

// Runs target procedure calls against a scripted agent and checks what they leave behind. A test
// queues the stops the target will report, starts the call or return through the toolbox, then
// compares the agent's registers, memory, breakpoints and call log with the expected values. The
// fixture gives the registers recognisable values and clears the log, so the first logged writes
// belong to the call. A stop at address 0, the call link, completes a call; the tests that stop
// inside the callee first find the call pending on its task.
enum : uint32_t { Pc = 0x8000, Sp = 0x7000, Callee = 0x9000, CacheSp = 0x6000, CalleeResult = 0x77 };

// The callee's result: the agent's r0 changes while the target runs.
testkit::ScriptedAgent *running_agent = nullptr;
// Installed as the controller's yield procedure, so r0 changes at the agent during the call and
// not through the toolbox. The null check covers the time after TearDown, when the session still
// exists but the pointer is cleared.
void callee_returns_value(void *) {
  if (running_agent) running_agent->set_register(0, 255, 0, CalleeResult);
}

// Global because the execute callback is a plain function; SetUp empties it so that no test sees
// the stops of an earlier one.
std::vector<int> execution_states;
void record_execute(DbgProcessorState *, void *, int program_state) { execution_states.push_back(program_state); }

class TargetCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start());
    state = session.state();
    state->program_state = DbgState_StepDone;
    // Each register holds 0x100 times its number, so a value found in the wrong place names its
    // origin: 0xB00 is r11, 0xE00 is r14. The loop runs to r14, so the stack pointer has to be set
    // after it.
    for (unsigned reg = 0; reg < 15; ++reg) session.set_register(reg, 0x100 * reg);
    session.set_register(13, Sp);
    session.set_pc(Pc);
    running_agent = &session.agent();
    state->controller->yield_proc = callee_returns_value;
    execution_states.clear();
    ASSERT_EQ(0, Dbg_OnExecute(state, record_execute, nullptr));
    // Comes last, since the tests count and index the logged calls from the start of the log.
    session.clear_log();
  }
  // The agent belongs to the session, which is destroyed after TearDown; the global pointer must
  // not outlive it.
  void TearDown() override { running_agent = nullptr; }

  // Asks the agent's own list, so it shows what is really set at the target and not what the
  // toolbox has recorded. Watchpoints are passed over.
  bool agent_has_point_at(uint32_t address) {
    for (const testkit::AgentPoint &point : session.agent().points())
      if (!point.watch && point.address == address) return true;
    return false;
  }

  int call(std::vector<uint32_t> words, int instruction_set = 32, int return_kind = 1) {
    return call_on(state, std::move(words), instruction_set, return_kind);
  }
  // The argument block holds only a pointer to the words, so both are members of the fixture and
  // stay valid after this returns, even when the call is left pending. The next call replaces
  // them.
  int call_on(DbgProcessorState *caller, std::vector<uint32_t> words, int instruction_set = 32,
              int return_kind = 1) {
    arguments_words = std::move(words);
    arguments = DbgCallArguments{int32_t(arguments_words.size()), 0, arguments_words.data(), 0, Sp};
    return caller->ops.call_procedure(caller, Callee, return_kind, &arguments, instruction_set, CacheSp);
  }

  ExecSession session;
  DbgProcessorState *state = nullptr;
  std::vector<uint32_t> arguments_words;
  DbgCallArguments arguments = {};
};

TEST_F(TargetCalls, ACallThatReturnsRestoresTheCallingContextAndKeepsTheResult) {
  // The only scripted stop is at address 0, the call link, so the callee appears to run straight
  // through to its return.
  session.agent().script_stop(ScriptedStop::with(143, 0));
  EXPECT_EQ(0, call({5, 6}));
  // The return frame below the stack pointer.
  EXPECT_EQ(Callee + 16, session.agent().load_word(Sp - 4));
  // The frame takes four words below 0x7000: the caller's pc, stack pointer and r11 (0xB00) lie
  // under the word at Sp - 4. The callee therefore starts with its stack pointer at Sp - 16,
  // 0x6FF0, and r11 at the frame's top word, 0x6FFC.
  EXPECT_EQ(Pc, session.agent().load_word(Sp - 8));
  EXPECT_EQ(Sp, session.agent().load_word(Sp - 12));
  EXPECT_EQ(0xB00u, session.agent().load_word(Sp - 16));
  // The registers the call ran with: r0-r14 and CPSR, then the pc.
  std::vector<testkit::CallRecord> writes = session.calls("RDI_CPUWrite");
  ASSERT_GE(writes.size(), 2u);
  // After two leading words come the values, lowest register first. The mask 0x27FFF has bits 0 to
  // 14 for r0-r14 and bit 17 for CPSR, which makes 16 values. The pc, bit 16, goes in the second
  // write. r14 is 0, the call link, so the callee returns to the call breakpoint.
  std::vector<uintptr_t> expected = {0xFF,  0x27FFF, 5,     6,     0x200,  0x300, 0x400,   0x500, 0x600,
                                     0x700, 0x800,   0x900, 0xA00, Sp - 4, 0xC00, Sp - 16, 0,     QorCpsr};
  EXPECT_EQ(expected, writes[0].args);
  EXPECT_EQ((std::vector<uintptr_t>{0xFF, 0x10000, Callee}), writes[1].args);
  // The call breakpoint at the call link, there while the call ran.
  EXPECT_EQ(1u, session.calls("RDI_SetBreak").size());
  EXPECT_EQ(0u, session.calls("RDI_SetBreak")[0].args[0]);
  EXPECT_FALSE(agent_has_point_at(0));
  // The context as it was, the result kept.
  EXPECT_EQ(CalleeResult, Dbg_GetCallResults(state)[4]);
  // r0 must be 0 again, not 0x77: restoring the context overwrites the callee's result, which is
  // why it is kept apart for Dbg_GetCallResults. r13 and r14 are checked separately, because r13
  // holds Sp instead of 0xD00.
  for (unsigned reg = 0; reg < 13; ++reg) EXPECT_EQ(0x100 * reg, session.target_register(reg)) << "r" << reg;
  EXPECT_EQ(Sp, session.target_register(13));
  EXPECT_EQ(0xE00u, session.target_register(14));
  EXPECT_EQ(Pc, session.target_register(testkit::AgentReg_PC));
  EXPECT_EQ(uint32_t(QorCpsr), session.target_register(testkit::AgentReg_CPSR));
  EXPECT_EQ(DbgState_StepDone, state->program_state);
  EXPECT_EQ(0, state->task->calls.depth);
  EXPECT_EQ(nullptr, state->task->calls.pending);
}

TEST_F(TargetCalls, ArgumentsPastTheFourthGoOnTheStack) {
  session.agent().script_stop(ScriptedStop::with(143, 0));
  EXPECT_EQ(0, call({1, 2, 3, 4, 5, 6}));
  // The stacked words lie below the 16-byte frame, the fifth argument at the lower address: 0x7000
  // - 16 - 8 = 0x6FE8, which is also the callee's stack pointer.
  EXPECT_EQ(5u, session.agent().load_word(Sp - 24));
  EXPECT_EQ(6u, session.agent().load_word(Sp - 20));
  std::vector<testkit::CallRecord> writes = session.calls("RDI_CPUWrite");
  ASSERT_GE(writes.size(), 1u);
  EXPECT_EQ(1u, writes[0].args[2]);
  EXPECT_EQ(4u, writes[0].args[5]);
  // Register values start at args[2], so r13 is found at index 15.
  EXPECT_EQ(Sp - 24, writes[0].args[2 + 13]);
}

TEST_F(TargetCalls, ALiskCallRunsInLiskStateWithALiskCallBreakpoint) {
  session.agent().script_stop(ScriptedStop::with(143, 0));
  EXPECT_EQ(0, call({1}, 16));
  std::vector<testkit::CallRecord> writes = session.calls("RDI_CPUWrite");
  ASSERT_GE(writes.size(), 1u);
  // CPSR is the last value of the first write. Bit 0x20 is set for the call alone; the last check
  // of the test finds the caller's CPSR back.
  EXPECT_EQ(uint32_t(QorCpsr | 0x20), writes[0].args.back());
  std::vector<testkit::CallRecord> breaks = session.calls("RDI_SetBreak");
  ASSERT_EQ(1u, breaks.size());
  EXPECT_EQ(16u, breaks[0].args[1]);
  EXPECT_EQ(uint32_t(QorCpsr), session.target_register(testkit::AgentReg_CPSR));
}

TEST_F(TargetCalls, AStackThatCannotBeWrittenFailsTheCallBeforeItRuns) {
  // The range covers just the four words of the return frame, Sp - 16 to Sp - 1, so the call fails
  // while it builds the frame. No run is started, the depth is back at 0 and the pc is untouched.
  session.agent().add_unwritable_range(Sp - 16, 16);
  EXPECT_NE(0, call({1}));
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  EXPECT_EQ(0, state->task->calls.depth);
  EXPECT_EQ(Pc, session.target_register(testkit::AgentReg_PC));
}

TEST_F(TargetCalls, ACallThatStopsFirstStaysPendingUntilDiscarded) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, Callee + 4, 1, nullptr, 32));
  // The stop comes at the user's breakpoint inside the callee, before the call link is reached.
  session.agent().script_stop(ScriptedStop::with(143, Callee + 4));
  EXPECT_EQ(DbgStep_CallStopped, call({1}));
  EXPECT_EQ(DbgState_Breakpoint, state->program_state);
  EXPECT_EQ(1, state->task->calls.depth);
  ASSERT_NE(nullptr, state->task->calls.pending);
  // One pending call only: the list has a head and nothing after it.
  EXPECT_EQ(nullptr, state->task->calls.pending->next);
  EXPECT_EQ(1, Dbg_IsCallLink(state, 0));
  // Address 4 shows that the answer depends on the address and not merely on a call being pending.
  EXPECT_EQ(0, Dbg_IsCallLink(state, 4));
  EXPECT_EQ((std::vector<int>{DbgState_Breakpoint}), execution_states);
  EXPECT_TRUE(agent_has_point_at(0));

  // Discarding drops the record and takes the breakpoint off the call link, but leaves the user's
  // breakpoint in the callee. Address 0 then stops counting as a call link.
  EXPECT_EQ(0, state->ops.discard_calls(state));
  EXPECT_EQ(nullptr, state->task->calls.pending);
  EXPECT_EQ(0, state->task->calls.depth);
  EXPECT_FALSE(agent_has_point_at(0));
  EXPECT_TRUE(agent_has_point_at(Callee + 4));
  EXPECT_EQ(0, Dbg_IsCallLink(state, 0));
}

// The sanitizer builds report a record that is not freed at the end.
TEST_F(TargetCalls, EndingTheSessionFreesAPendingCallAndClearsItsBreakpoint) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, Callee + 4, 1, nullptr, 32));
  session.agent().script_stop(ScriptedStop::with(143, Callee + 4));
  ASSERT_EQ(DbgStep_CallStopped, call({1}));
  ASSERT_TRUE(agent_has_point_at(0));
  // Finished by hand, so that the agent's points can be examined while the fixture still exists.
  // Here the user's breakpoint goes too, unlike after a discard.
  session.core.session.finish();
  EXPECT_FALSE(agent_has_point_at(0));
  EXPECT_FALSE(agent_has_point_at(Callee + 4));
}

TEST_F(TargetCalls, DeletingATaskAbandonsItsPendingCallWithTheCallBreakpoint) {
  DbgProcessorState *other = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&other, state, 0));
  ASSERT_NE(nullptr, other);
  // SetUp prepared only the first task, so the new one needs its own stopped state before it can
  // make a call.
  other->program_state = DbgState_StepDone;
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, Callee + 4, 1, nullptr, 32));
  session.agent().script_stop(ScriptedStop::with(143, Callee + 4));
  ASSERT_EQ(DbgStep_CallStopped, call_on(other, {1}));
  ASSERT_EQ(1, other->task->calls.depth);
  ASSERT_TRUE(agent_has_point_at(0));

  EXPECT_EQ(0, Dbg_DeleteTask(other));
  // The call breakpoint is gone from the target and from the breakpoints;
  // the user's breakpoint stays.
  EXPECT_FALSE(agent_has_point_at(0));
  int hardware = 0, resource = 0, count = 0;
  // Asked through the first task, since the other one has been deleted. The error shows that the
  // toolbox's own record of the call breakpoint is gone as well as the agent's point.
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbgcpp_GetBreakPointStatus(state, 0, &hardware, &resource, &count));
  EXPECT_TRUE(agent_has_point_at(Callee + 4));
  EXPECT_EQ(0, Dbgcpp_GetBreakPointStatus(state, Callee + 4, &hardware, &resource, &count));
}

TEST_F(TargetCalls, APendingCallCompletesWhenTheProgramComesBackToTheCallLink) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, Callee + 4, 1, nullptr, 32));
  session.agent().script_stop(ScriptedStop::with(143, Callee + 4));
  ASSERT_EQ(DbgStep_CallStopped, call({1}));
  // Off the breakpoint to the instruction after it, then on to the call link.
  session.agent().script_stop(ScriptedStop::with(143, Callee + 8));
  session.agent().script_stop(ScriptedStop::with(143, 0));
  // Starts at -1, so a stop reason that is never written fails the comparison.
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_CallReturned, stop);
  // The client is told that the call returned, while the processor goes back to the state it had
  // before the call, StepDone and not the Breakpoint of the stop in between.
  EXPECT_EQ(DbgState_StepDone, state->program_state);
  EXPECT_EQ(nullptr, state->task->calls.pending);
  EXPECT_EQ(0, state->task->calls.depth);
  EXPECT_FALSE(agent_has_point_at(0));
  EXPECT_EQ(CalleeResult, Dbg_GetCallResults(state)[4]);
  EXPECT_EQ(Pc, session.target_register(testkit::AgentReg_PC));
  EXPECT_EQ(Sp, session.target_register(13));
  // The cache keeps the stack pointer the caller asked for.
  EXPECT_EQ(CacheSp, session.cache()->r[13]);
}

TEST_F(TargetCalls, FinishingWithoutAReturnedCallAnswersTheProgramState) {
  state->program_state = DbgState_Breakpoint;
  EXPECT_EQ(DbgState_Breakpoint, state->ops.finish_call(state));
  state->program_state = DbgState_CallReturned;
  EXPECT_EQ(DbgState_CallReturned, state->ops.finish_call(state));
  // With no pending call there is no context to restore, so the answer is the current state and no
  // register is written, even when that state is CallReturned.
  EXPECT_TRUE(session.calls("RDI_CPUWrite").empty());
}

// In the procedure facts the last two values matter here: the number of return addresses (0 for
// none, -1 for unknown) and the first of them. The first value is 0 when there is no procedure.
struct ReturnCase {
  const char *name;
  DbgProcedureFacts procedure;
  bool breakpoint_there;
  int result;
  int program_state;
  uint32_t pc;
};

TEST_F(TargetCalls, AProcedureReturnsAtOnceToItsFirstReturnAddress) {
  // name, procedure, breakpoint_there, result, program_state, pc
  // clang-format off
  const ReturnCase cases[] = {
      {"no procedure", {0, 0, 0, 0, 0, 0, 0, 0}, false, ErrMess_Lost, DbgState_StepDone, Pc},
      {"no return addresses", {1, 0, 0, 0x8000, 0x8100, 0x8000, 0, 0}, false, ErrMess_NoReturn, DbgState_StepDone, Pc},
      {"unknown return addresses", {1, 0, 0, 0x8000, 0x8100, 0x8000, -1, 0}, false, ErrMess_NoReturn, DbgState_StepDone, Pc},
      {"a return address", {1, 0, 0, 0x8000, 0x8100, 0x8000, 2, 0x8040}, false, 0, DbgState_Interrupted, 0x8040},
      {"a breakpoint at the return address", {1, 0, 0, 0x8000, 0x8100, 0x8000, 1, 0x8040}, true, 0, DbgState_Breakpoint, 0x8040},
  };
  // clang-format on
  for (const ReturnCase &c : cases) {
    SCOPED_TRACE(c.name);
    session.set_pc(Pc);
    state->program_state = DbgState_StepDone;
    // The cases share one session, so a breakpoint instance from an earlier case is cleared first.
    state->task->points.stop_instance = nullptr;
    if (c.breakpoint_there) {
      // Not removed afterwards, so it would still be there for a case added below this one. With
      // it in place the return is reported as a breakpoint stop, although the target never ran.
      ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8040, 1, nullptr, 32));
    }
    session.exec.procedure = c.procedure;
    int frame = 0;
    // The frame is only a non-null address; the facts the return works from are those put in
    // session.exec.
    EXPECT_EQ(c.result, state->ops.return_to_frame(state, reinterpret_cast<Dbg_Environment *>(&frame)));
    EXPECT_EQ(c.program_state, state->program_state);
    EXPECT_EQ(c.pc, session.target_register(testkit::AgentReg_PC));
    if (c.breakpoint_there) {
      ASSERT_NE(nullptr, state->task->points.stop_instance);
      EXPECT_EQ(0x8040u, state->task->points.stop_instance->address);
    }
  }
}

struct SetReturnCase {
  const char *name;
  DbgProcedureFacts procedure;
  // A failure here ends the return with the same code, before the pc or a register changes.
  int prepare_result;
  DbgReturnPlan plan;
  int result;
  uint32_t pc;
  std::vector<uint32_t> registers;  // r0 upward afterwards
};

TEST_F(TargetCalls, SetReturnWritesTheValueWhereTheProcedureReturnsIt) {
  const DbgProcedureFacts returning = {1, 0, 0, 0x8000, 0x8100, 0x8000, 1, 0x8040};
  // name, procedure, prepare_result, plan, result, pc, registers
  // clang-format off
  const SetReturnCase cases[] = {
      {"the placeholder procedure", {1, 1, 0, 0, 0, 0, 1, 0x8040}, 0, {1, {0x2A}}, ErrMess_Lost, Pc, {0, 0x100}},
      {"a value of the wrong type", returning, ErrMess_Type, {}, ErrMess_Type, Pc, {0, 0x100}},
      {"no return address", {1, 0, 0, 0x8000, 0x8100, 0x8000, 0, 0}, 0, {1, {0x2A}}, ErrMess_NoReturn, Pc, {0, 0x100}},
      {"void", returning, 0, {0, {}}, 0, 0x8040, {0, 0x100}},
      {"one register", returning, 0, {1, {0x2A}}, 0, 0x8040, {0x2A, 0x100}},
      {"a structure in three registers", returning, 0, {3, {7, 8, 9}}, 0, 0x8040, {7, 8, 9, 0x300}},
  };
  // clang-format on
  for (const SetReturnCase &c : cases) {
    SCOPED_TRACE(c.name);
    session.set_pc(Pc);
    // Earlier cases write r0 to r2, so the starting values are set again for each case.
    for (unsigned reg = 0; reg < 4; ++reg) session.set_register(reg, 0x100 * reg);
    session.exec.procedure = c.procedure;
    session.exec.prepare_result = c.prepare_result;
    session.exec.plan = c.plan;
    int frame = 0;
    Dbg_Value value = {};
    EXPECT_EQ(c.result, Dbg_SetReturn(state, reinterpret_cast<Dbg_Environment *>(&frame), &value));
    EXPECT_EQ(c.pc, session.target_register(testkit::AgentReg_PC));
    // Each list reaches at least one register past the value, which shows a write that goes too
    // far: the structure fills r0 to r2 with 7, 8 and 9, and r3 must still be 0x300.
    for (size_t reg = 0; reg < c.registers.size(); ++reg)
      EXPECT_EQ(c.registers[reg], session.target_register(unsigned(reg))) << "r" << reg;
  }
}

// A register write the target refuses: the processor's slot answers 128.
int refused_register_write(DbgProcessorState *, int, const void *) { return RDIError_NotInitialised; }

TEST_F(TargetCalls, SetReturnFailsWhenTheResultRegisterCannotBeWritten) {
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8000, 0x8100, 0x8000, 1, 0x8040};
  session.exec.plan = DbgReturnPlan{1, {0x2A}};
  // Replaces the operation in this test's own processor state. The plan has one word to write, so
  // the refusal is met at r0 and its code must come back unchanged.
  state->ops.write_current_register = refused_register_write;
  int frame = 0;
  Dbg_Value value = {};
  EXPECT_EQ(RDIError_NotInitialised, Dbg_SetReturn(state, reinterpret_cast<Dbg_Environment *>(&frame), &value));
}

}  // namespace
}  // namespace call_test
