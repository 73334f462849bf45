// How the passes of a request are made: statement steps into through the
// step-through tables, a go with software watchpoints that runs ahead, and the
// option that passes over instructions whose condition fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "exec_session.h"

namespace passes_test {
namespace {

using testkit::ScriptedStop;

enum : uint32_t { Pc = 0x8000 };

class Passes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start());
    state = session.state();
    state->program_state = DbgState_StepDone;
    session.set_pc(Pc);
  }

  void script(int result, uint32_t pc) { session.agent().script_stop(ScriptedStop::with(result, pc)); }

  ExecSession session;
  DbgProcessorState *state = nullptr;
};

struct ThroughCase {
  const char *name;
  const char *symbol;  // the routine the step lands in
  uint32_t landing;    // where the first step stops (the routine starts at 0x8100)
  uint32_t languages;  // of the last image
  std::vector<uint32_t> further_stops;
  size_t steps;  // RDI_Step calls
  size_t runs;   // RDI_Execute calls
  uint32_t pc;
};

TEST_F(Passes, AStatementStepIntoPassesThroughTheRoutinesOfTheStepThroughTables) {
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8000, 0x8400, 0x8000, 0, 0};
  session.exec.caller_pc = 0x8008;
  const ThroughCase cases[] = {
      {"a call veneer at its start steps once more", "__call_via_r3", 0x8100, 0, {0x8200}, 2, 0, 0x8200},
      {"inside a call veneer nothing more is done", "__call_via_r3", 0x8104, 0, {}, 1, 0, 0x8104},
      {"a whole-name match steps twice more", "_lc_C", 0x8100, 0, {0x8104, 0x8108}, 3, 0, 0x8108},
      {"a whole-name match needs the whole name", "_lc_Cx", 0x8100, 0, {}, 1, 0, 0x8100},
      {"a veneer prefix, anywhere inside", "$Ven$foo", 0x8108, 0, {0x810C, 0x8110}, 3, 0, 0x8110},
      {"a veneer name anywhere in the name", "foo$$Ven$bar", 0x810C, 0, {0x8110, 0x8114}, 3, 0, 0x8114},
      // The routines of the second table are stepped out of, for C++ images only.
      {"an allocation routine of C++ code", "__nw__FUi", 0x8100, 0x20, {}, 1, 1, 0x8008},
      {"an allocation routine of C code", "__nw__FUi", 0x8100, 0x02, {}, 1, 0, 0x8100},
      {"any other routine", "fill", 0x8100, 0x20, {}, 1, 0, 0x8100},
  };
  for (const ThroughCase &c : cases) {
    SCOPED_TRACE(c.name);
    ExecSession step;
    ASSERT_TRUE(step.start());
    ASSERT_TRUE(step.load("BL 0x8100\n", Pc));
    DbgProcessorState *stepping = step.state();
    stepping->capabilities.step |= StepsOneInstruction;
    stepping->program_state = DbgState_StepDone;
    step.set_pc(Pc);
    step.exec.procedure = session.exec.procedure;
    step.exec.caller_pc = session.exec.caller_pc;
    step.exec.image_languages = c.languages;
    stepping->task->symbols.last_image = FakeKindServices::table();
    step.core.services.symbols = {{0x8000, "main"}, {0x8100, c.symbol}, {0x8200, "target"}};
    step.agent().script_stop(ScriptedStop::with(0, c.landing));
    for (uint32_t pc : c.further_stops) step.agent().script_stop(ScriptedStop::with(0, pc));
    // A step out runs to the caller's return address.
    step.agent().script_stop(ScriptedStop::with(143, 0x8008));
    int32_t stop = -1;
    EXPECT_EQ(0, Dbg_Step(stepping, 1, DbgRequest_StepInto, &stop));
    EXPECT_EQ(DbgState_StepDone, stop);
    EXPECT_EQ(c.steps, step.calls("RDI_Step").size());
    EXPECT_EQ(c.runs, step.calls("RDI_Execute").size());
    EXPECT_EQ(c.pc, step.cache()->pc);
    EXPECT_EQ(nullptr, stepping->exec.multi_step);
    stepping->task->symbols.last_image = nullptr;
  }
}

// With a software watchpoint a go single-steps; the run-ahead lets one pass
// run over the instructions that can neither branch nor change the flags,
// but never over more than 1024 words.
TEST_F(Passes, AGoWithSoftwareWatchpointsRunsAheadInBoundedPasses) {
  ASSERT_TRUE(
      session.load("ADD r0, r0, #1\nADD r1, r1, #1\nADD r2, r2, #1\nADD r3, r3, #1\n"
                   "ADD r4, r4, #1\nADD r5, r5, #1\nADD r6, r6, #1\nADD r7, r7, #1\n",
                   Pc));
  session.set_cpsr(QorCpsr);  // Z clear: the zero words after the code (ANDEQ) fail their condition
  session.set_pc(Pc);
  state->controller->points.software_watchpoints = 1;  // as a register watchpoint would count
  script(143, 0x8020);
  script(RDIError_UserInterrupt, 0x8024);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Go(state, &stop));
  state->controller->points.software_watchpoints = 0;
  EXPECT_EQ(DbgState_Interrupted, stop);
  std::vector<uint32_t> breaks;
  for (const testkit::CallRecord &call : session.calls("RDI_SetBreak")) breaks.push_back(call.args[0]);
  // Eight instructions in one pass; then the words of one condition, cut
  // off after 1024 of them.
  EXPECT_EQ((std::vector<uint32_t>{0x8020, 0x8024 + 4 * 1024}), breaks);
  EXPECT_TRUE(session.calls("RDI_Step").empty());
}

TEST_F(Passes, TheSkipConditionalOptionPassesOverInstructionsThatFailTheirCondition) {
  ASSERT_TRUE(session.load("ADD r0, r0, #1\nMOVEQ r0, r1\nADD r0, r0, #1\n", Pc));
  session.set_cpsr(QorCpsr);
  session.set_pc(Pc);
  state->capabilities.step |= StepsOneInstruction;
  state->exec.skip_conditional = 1;
  script(0, 0x8004);
  script(0, 0x8008);
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(state, 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(2u, session.calls("RDI_Step").size());
  ASSERT_NE(nullptr, state->exec.skipped_instructions);
  EXPECT_STREQ("0x8004, ", state->exec.skipped_instructions);
}

}  // namespace
}  // namespace passes_test
