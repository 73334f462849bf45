// The client's execution settings and queries: the execution preference and
// yield procedure seen by a run, the stepping positions, the text of skipped
// instructions handed out and freed once, and the host-interface copies.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "exec_control.h"
#include "exec_session.h"
#include "target_records.h"
#include "tolva/execution.h"

namespace client_exports_test {
namespace {

using testkit::ScriptedStop;

// Exercises the settings and queries a client makes around a run. The run tests script one stop
// for each Dbg_Go and read the effect from the agent's log or a counter, while the others compare
// the returned address, text or host interface directly. The fixture starts each test with the
// processor stopped at 0x8000.
enum : uint32_t { Pc = 0x8000 };

class ClientExports : public ::testing::Test {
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

// The callback is a plain function, so the counter reaches it through the argument registered with
// it.
struct Yields {
  int count = 0;
  static void proc(void *arg) { ++static_cast<Yields *>(arg)->count; }
};

TEST_F(ClientExports, TheExecutionPreferenceAsksAGoToReturnWhileTheTargetRuns) {
  struct Case {
    int preference;
    uintptr_t run_bit;  // bit 0x100 of the stop-others word of RDI_Execute
  };
  // Preference 7 gives the same bit as 1: the setting counts as zero or non-zero and is not passed
  // on as a mask.
  const Case cases[] = {{0, 0}, {1, 0x100}, {7, 0x100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.preference);
    // Emptied in each round, so that exactly one run is expected and runs[0] belongs to this
    // preference.
    session.core.session.agent.log().clear();
    Dbgcpp_SetExecPreferences(state, c.preference);
    state->program_state = DbgState_StepDone;
    script(RDIError_UserInterrupt, 0x8010);
    int32_t stop = -1;
    Dbg_Go(state, &stop);
    std::vector<testkit::CallRecord> runs = session.calls("RDI_Execute");
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(c.run_bit, runs[0].args[0] & 0x100);
  }
}

TEST_F(ClientExports, TheYieldProcedureIsCalledWithItsArgumentAfterEveryStop) {
  Yields yields;
  Dbgcpp_InformTOLVofYieldCallback(state, &Yields::proc, &yields);
  script(RDIError_UserInterrupt, 0x8010);
  int32_t stop = -1;
  Dbg_Go(state, &stop);
  EXPECT_EQ(1, yields.count);
  state->program_state = DbgState_StepDone;
  script(RDIError_UserInterrupt, 0x8014);
  Dbg_Go(state, &stop);
  EXPECT_EQ(2, yields.count);
}

TEST_F(ClientExports, ADeselectedProcessorGivesNoStepOverPosition) {
  ASSERT_TRUE(session.load("ADD r0, r0, #1\nADD r1, r1, #1\n", Pc));
  uint32_t address = 0;
  int kind = 0;
  // Succeeds first, with the second instruction at 0x8000 + 4, so the later failure of the same
  // call is due to the deselection.
  ASSERT_EQ(0, Dbgcpp_CalculateStepOverBP(state, &address, &kind, 1));
  EXPECT_EQ(0x8004u, address);
  Dbgcpp_DeselectState(state);
  EXPECT_EQ(DbgState_Deselected, state->program_state);
  EXPECT_EQ(ErrMess_Internal, Dbgcpp_CalculateStepOverBP(state, &address, &kind, 1));
}

TEST_F(ClientExports, AStepOutStopsAtTheCallersReturnAddress) {
  // The procedure lists no return addresses, so the result has to come from the caller's pc:
  // 0x9003 without its two low bits is 0x9000.
  session.exec.procedure = DbgProcedureFacts{1, 0, 0, 0x8000, 0x8400, 0x8000, 0, 0};
  session.exec.caller_pc = 0x9003;  // Qor code: the low bits go
  uint32_t address = 0;
  int kind = 0;
  ASSERT_EQ(0, Dbgcpp_CalculateStepOutBP(state, &address, &kind));
  EXPECT_EQ(0x9000u, address);
}

TEST_F(ClientExports, TheSkippedInstructionsAreHandedOutUntilFreedAndThenForgotten) {
  EXPECT_EQ(nullptr, Dbgcpp_GetSkippedInstructions(state, 0));
  // Allocated with strdup because the state owns this text and the freeing call below releases it.
  state->exec.skipped_instructions = strdup("0x8004, 0x800c, ");
  EXPECT_STREQ("0x8004, 0x800c, ", Dbgcpp_GetSkippedInstructions(state, 0));
  EXPECT_STREQ("0x8004, 0x800c, ", Dbgcpp_GetSkippedInstructions(state, 0));
  // A second argument of 1 frees the text and answers null; 0, as above, hands out the text and
  // keeps it.
  EXPECT_EQ(nullptr, Dbgcpp_GetSkippedInstructions(state, 1));
  // Freed once: neither handed out again nor freed a second time.
  EXPECT_EQ(nullptr, Dbgcpp_GetSkippedInstructions(state, 0));
  EXPECT_EQ(nullptr, Dbgcpp_GetSkippedInstructions(state, 1));
  EXPECT_EQ(nullptr, state->exec.skipped_instructions);
}

TEST_F(ClientExports, AHostInterfaceIsInstalledOnlyIntoAProcessorsOwnCopy) {
  DbgController *controller = state->controller;
  HostIF client = {};
  // Each interface carries its own address in one handle, which later tells whose contents a copy
  // holds.
  client.print_handle = &client;
  const HostIF *kept_client = controller->hostif;
  controller->hostif = &client;
  HostIF replacement = {};
  replacement.console_handle = &replacement;
  // One module: the processor shares the client's interface.
  const HostIF *shared = state->hostif;
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_InstallHostIF(state, &replacement));
  EXPECT_EQ(ErrMess_NotFound, Dbgcpp_UninstallHostIF(state));

  HostIF copies[2] = {};
  controller->module_hostifs = copies;
  controller->module_hostif_count = 2;
  // The processor now uses the second of two module copies. Installing must change that copy and
  // leave the first one alone.
  state->hostif = &copies[1];
  EXPECT_EQ(0, Dbgcpp_InstallHostIF(state, &replacement));
  EXPECT_EQ(&replacement, copies[1].console_handle);
  EXPECT_EQ(nullptr, copies[0].console_handle);
  EXPECT_EQ(0, Dbgcpp_UninstallHostIF(state));
  // Uninstalling fills the copy from the client's interface again: the client's print handle is
  // back and the replacement's console handle is gone.
  EXPECT_EQ(&client, copies[1].print_handle);
  EXPECT_EQ(nullptr, copies[1].console_handle);

  // The copies and the client interface are locals, while the controller and the processor live on
  // until the session ends, so their pointers are put back first.
  controller->module_hostifs = nullptr;
  controller->module_hostif_count = 0;
  state->hostif = shared;
  controller->hostif = kept_client;
}

}  // namespace
}  // namespace client_exports_test
