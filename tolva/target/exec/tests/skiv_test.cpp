// Execution requests on the simulator, which runs the programs: steps over and
// into calls, a counted breakpoint, step out, a target call, and a stop from
// another thread.
#include <gtest/gtest.h>

#include <thread>

#include "breakpoints.h"
#include "eval_target_call.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "skiv_session.h"
#include "tolva/target.h"

namespace {

// r0 counts the work done: 10 for each ADD of `sub`, 1 after the call.
const char *const Program =
    "start:  MOV r0, #0\n"      // 0x8000
    "        BL sub\n"          // 0x8004
    "after:  ADD r0, r0, #1\n"  // 0x8008
    "        SWI 0x11\n"        // 0x800C
    "        .section sub, 0x8100, x\n"
    "sub:    ADD r0, r0, #10\n"  // 0x8100
    "        ADD r0, r0, #10\n"  // 0x8104
    "        MOV pc, lr\n"       // 0x8108
    "        .section counting, 0x8200, x\n"
    "count:  ADD r1, r1, #1\n"  // 0x8200
    "        B count\n"         // 0x8204
    "        .section adding, 0x8300, x\n"
    "add:    ADD r0, r0, r1\n"  // 0x8300
    "        MOV pc, lr\n"      // 0x8304
    "        .section stacking, 0x8400, x\n"
    "push:   SUB r13, r13, #8\n";  // 0x8400

// Every test starts with these values. The stack grows down from 0x7000, away from the code that
// begins at 0x8000.
enum : uint32_t { Cpsr = 0x1D3, Stack = 0x7000 };

class SimulatorRequests : public ::testing::Test {
 protected:
  // r0 and r1 are cleared because the programs add to them without setting them first: `count`
  // adds to r1 and `sub` to r0.
  void SetUp() override {
    ASSERT_TRUE(session.start()) << session.errors;
    state = session.state();
    ASSERT_TRUE(session.load(Program, 0x8000)) << session.errors;
    ASSERT_EQ(0, session.set_register(16, Cpsr));
    ASSERT_EQ(0, session.set_register(13, Stack));
    ASSERT_EQ(0, session.set_register(0, 0));
    ASSERT_EQ(0, session.set_register(1, 0));
  }

  // Besides the pc, the program state is set back to a finished step, from which the program may
  // run, whatever stop the previous request ended with.
  void start_at(uint32_t pc) {
    ASSERT_EQ(0, session.set_register(15, pc));
    state->program_state = DbgState_StepDone;
  }

  SkivSession session;
  DbgProcessorState *state = nullptr;
};

struct StepCase {
  const char *name;
  uint32_t start;
  int count;
  int flags;
  uint32_t pc;
  uint32_t r0;
};

// Three instructions from 0x8000 show the difference. Stepping over runs the MOV, the BL with all
// of `sub`, and the ADD at 0x8008, giving 20 + 1 = 21. Stepping into counts the BL alone as the
// second step and the first ADD of `sub` as the third, giving 10 at 0x8104.
TEST_F(SimulatorRequests, InstructionStepsOverAndIntoACall) {
  const StepCase cases[] = {
      {"over the call", 0x8004, 1, DbgRequest_Instruction, 0x8008, 20},
      {"into the call", 0x8004, 1, DbgRequest_Instruction | DbgRequest_StepInto, 0x8100, 0},
      {"three instructions over the call", 0x8000, 3, DbgRequest_Instruction, 0x800C, 21},
      {"three instructions into the call", 0x8000, 3, DbgRequest_Instruction | DbgRequest_StepInto, 0x8104, 10},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.name);
    start_at(c.start);
    // The cases that start at 0x8004 skip the program's own MOV r0, #0, so the last case's count
    // would otherwise be carried over.
    ASSERT_EQ(0, session.set_register(0, 0));
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Step(state, c.count, c.flags, &stop));
    EXPECT_EQ(DbgState_StepDone, stop);
    EXPECT_EQ(c.pc, session.pc());
    EXPECT_EQ(c.r0, session.get_register(0));
  }
}

TEST_F(SimulatorRequests, AStatementStepRunsOverTheCallToTheNextStatement) {
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8000, 0x8010, 0x8000, 0, 0};
  // The first statement covers the MOV and the BL, the second begins at 0x8008. The step must
  // therefore run `sub` to its end and stop with r0 at 20, before the ADD that would make it 21.
  session.exec.statements = {{0x8000, {0x8000, 0x8008}}, {0x8008, {0x8008, 0x8010}}};
  session.services.environments_made = {0x8000};
  start_at(0x8000);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 1, 0, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(0x8008u, session.pc());
  EXPECT_EQ(20u, session.get_register(0));
}

// The run starts on the breakpoint's own address and that start is not a hit: r1 is 1 at the first
// hit, 2 at the second and 3 at the third, where it stops. The second run counts three new hits,
// so r1 ends at 6.
TEST_F(SimulatorRequests, ARunStopsAtTheThirdHitOfABreakpointOfCountThree) {
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8200, 3, nullptr, 32));
  start_at(0x8200);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_Breakpoint, stop);
  EXPECT_EQ(0x8200u, session.pc());
  EXPECT_EQ(3u, session.get_register(1));
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  EXPECT_EQ(DbgState_Breakpoint, stop);
  EXPECT_EQ(6u, session.get_register(1));
}

// An expression's evaluation puts the stack pointer back as it read it; the
// run that follows starts from the registers as the debugger holds them and
// what the program then does to the stack pointer is what is seen after it.
TEST_F(SimulatorRequests, AStackPointerPutBackBeforeARunIsTheTargetsAfterIt) {
  start_at(0x8400);
  // Writes back the 0x7000 just read. If that held value outlasted the run, the checks below would
  // see 0x7000 and not the 0x6FF8 left by the SUB.
  state->ops.set_sp(state, state->ops.current_sp(state));
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(Stack - 8, state->ops.current_sp(state));
  EXPECT_EQ(Stack - 8, session.get_register(13));

  // A stack pointer the debugger changed reaches the target before the run.
  start_at(0x8400);
  state->ops.set_sp(state, 0x6000);
  EXPECT_EQ(0, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(0x6000u - 8, state->ops.current_sp(state));
}

// Starts in the middle of `sub` as if the BL and the first ADD had run: lr is set to 0x8008 and r0
// to 10 by hand. The second ADD makes r0 20, and the stop at 0x8008 comes before the caller's ADD.
// The step-out breakpoint must be gone afterwards.
TEST_F(SimulatorRequests, AStepOutRunsToTheCallersReturnAddress) {
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8100, 0x810C, 0x8100, 1, 0x8108};
  session.exec.caller_pc = 0x8008;
  session.exec.step_out_at_target = true;
  start_at(0x8104);
  ASSERT_EQ(0, session.set_register(14, 0x8008));
  ASSERT_EQ(0, session.set_register(0, 10));
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_StepOut(state, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(0x8008u, session.pc());
  EXPECT_EQ(20u, session.get_register(0));
  EXPECT_EQ(0, state->exec.step_out_break.set);
}

// Calls `add` with 2 and 3 while the program's own r0 and r1 are 0, so a result of 5 can only come
// from the arguments. The result is read from the call's result block, because r0, pc and the
// stack pointer are back at their earlier values once the call ends.
TEST_F(SimulatorRequests, ATargetCallReturnsItsResultAndLeavesTheContextAsItWas) {
  start_at(0x8000);
  ASSERT_EQ(0, session.set_register(2, 0x2222));
  uint32_t words[2] = {2, 3};
  DbgCallArguments arguments = {2, 0, words, 0, Stack};
  EXPECT_EQ(0, state->ops.call_procedure(state, 0x8300, 1, &arguments, 32, Stack));
  EXPECT_EQ(5u, Dbg_GetCallResults(state)[4]);
  EXPECT_EQ(DbgState_StepDone, state->program_state);
  EXPECT_EQ(0x8000u, session.pc());
  EXPECT_EQ(0u, session.get_register(0));
  EXPECT_EQ(0x2222u, session.get_register(2));
  EXPECT_EQ(Stack, session.get_register(13));
  EXPECT_EQ(0, state->task->calls.depth);
}

// The loop at 0x8200 never ends by itself, so Dbg_Go, which blocks this thread, returns only
// because of the other thread's stop.
TEST_F(SimulatorRequests, AStopFromAnotherThreadEndsARunningProgram) {
  start_at(0x8200);
  int stop_result = -1;
  // Waits until the run is under way, so that the stop request cannot come before there is
  // anything to stop.
  std::thread client([this, &stop_result] {
    while (!Dbg_IsExecuting(state)) std::this_thread::yield();
    stop_result = Dbg_Stop(state);
  });
  int32_t stop = -1;
  int result = Dbg_Go(state, &stop);
  // The join comes before stop_result is read, so the other thread has finished writing it.
  client.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, stop_result);
  EXPECT_EQ(DbgState_Interrupted, stop);
  EXPECT_EQ(0, Dbg_IsExecuting(state));
  uint32_t pc = session.pc();
  // The loop has two instructions and the stop can fall on either, so both addresses are accepted.
  EXPECT_TRUE(pc == 0x8200u || pc == 0x8204u) << std::hex << pc;
}

}  // namespace
