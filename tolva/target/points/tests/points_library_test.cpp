// tolva.dll as the debug controller loads it: every breakpoint and watchpoint
// export is there, and breakpoints set through the library are cleared at a
// live target when the toolbox finishes, and left alone at a dead one.
#include <gtest/gtest.h>

#include <windows.h>

#include "breakpoints.h"
#include "scripted_agent.h"
#include "target_records.h"
#include "tolva/target.h"
#include "watchpoints.h"

namespace {

// The names are looked up as text at run time, so a missing export shows up as a failed
// expectation and not as a link error.
const char *const exports[] = {
    "Dbg_OnBreakAltered",           "Dbg_RemoveOnBreakAltered",
    "Dbg_DeleteBreakPoint",         "Dbg_SuspendBreakPoint",
    "Dbg_ReinstateBreakPoint",      "Dbg_DeleteAllBreakPoints",
    "Dbg_SuspendAllBreakPoints",    "Dbg_ReinstateAllBreakPoints",
    "Dbg_StoppedAtBreakPoint",      "Dbg_EnumerateBreakPoints",
    "Dbg_BreakPointStatus",         "Dbgcpp_SetBreakPoint",
    "Dbgcpp_RemoveBreakPoint",      "Dbgcpp_GetBreakPointStatus",
    "Dbgcpp_SetTempBreak",          "Dbgcpp_ClearTempBreak",
    "Dbgcpp_IsValidTempBreak",      "Dbg_OnWatchAltered",
    "Dbg_RemoveOnWatchAltered",     "Dbg_SetWatchPoint",
    "Dbg_SetWatchPoint_V",          "Dbg_DeleteWatchPoint_V",
    "Dbg_DeleteWatchPoint",         "Dbg_DeleteAllWatchPoints",
    "Dbg_WatchPointStatus",         "Dbg_EnumerateWatchPoints",
    "Dbg_RegisterWPRemovalProc",    "Dbgcpp_SetWatchPoint_VH",
    "Dbgcpp_SetWatchPoint_H",       "Dbgcpp_DeleteWatchPoint_VH",
    "Dbgcpp_GetWatchPointStatus_H", "Dbgcpp_IsWatchPointValid_H",
    "Dbgcpp_GetWatchPointStatus",   "Dbgcpp_HitValidWP",
    "Dbgcpp_LostWatchControl",
};

// Each test loads the library for itself and releases it afterwards. GoogleTest runs TearDown even
// after a fatal failure in SetUp, hence the null check there.
class PointsLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryA("tolva.dll");
    ASSERT_NE(nullptr, library);
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
  }
  template <typename Proc>
  Proc *find(const char *name) {
    // GetProcAddress gives null for an unknown name and knows nothing of the signature, so Proc
    // must be the function's real type before the result may be called.
    return reinterpret_cast<Proc *>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  }
  HMODULE library = nullptr;
};

TEST_F(PointsLibrary, ExportsEveryBreakpointAndWatchpointOperation) {
  // The type void() is only a placeholder, since the pointer is compared and never called. EXPECT
  // lets the loop go on, so one run names every missing export.
  for (const char *name : exports) EXPECT_NE(nullptr, find<void()>(name)) << name;
}

struct FinishCase {
  const char *what;
  // Passed unchanged to the finishing call: 0 for a live target, 1 for a dead one.
  int target_dead;
  size_t clears;
};

TEST_F(PointsLibrary, FinishingClearsTheBreakpointsOfALiveTargetOnly) {
  // decltype takes the signatures from the headers without evaluating the names, so the calls
  // below go to the loaded library through the pointers found here.
  auto initialise = find<decltype(Dbg_Initialise)>("Dbg_Initialise");
  auto finalise = find<decltype(Dbg_Finalise)>("Dbg_Finalise");
  auto set_break = find<decltype(Dbgcpp_SetBreakPoint)>("Dbgcpp_SetBreakPoint");
  auto set_watch = find<decltype(Dbgcpp_SetWatchPoint_VH)>("Dbgcpp_SetWatchPoint_VH");
  ASSERT_TRUE(initialise && finalise && set_break && set_watch);
  // Two breakpoints are set in each case, so a live target should see two clears and a dead one
  // none.
  const FinishCase cases[] = {{"live", 0, 2}, {"dead", 1, 0}};
  for (const FinishCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A new agent for each case keeps the points and log of the live run out of the dead one.
    testkit::ScriptedAgent agent;
    agent.add_module(testkit::ModuleSetup{});
    agent.set_register(0, 255, testkit::AgentReg_PC, 0x8000);
    uintptr_t inout = 0;
    ASSERT_EQ(0, initialise(nullptr, nullptr, nullptr, agent.vector(), &inout, nullptr));
    // The state comes back through the integer argument, so it is cast to a pointer before use.
    DbgProcessorState *state = reinterpret_cast<DbgProcessorState *>(inout);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(0, set_break(state, 0x8000, 1, nullptr, 32));
    EXPECT_EQ(0, set_break(state, 0x8010, 1, nullptr, 32));
    Dbg_Value item = {};
    item.type.detail = 4;  // int
    item.kind = DbgValue_TargetMemory;
    item.location[0] = 0x9000;
    int number = 0;
    EXPECT_EQ(0, set_watch(state, "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr, &number));
    EXPECT_EQ(1, number);
    // The breakpoints at 0x8000 and 0x8010 account for both points, so the watchpoint on g has
    // added none at the agent.
    EXPECT_EQ(2u, agent.points().size());
    // Emptied just before finishing, so that the count below covers only the calls finishing
    // makes.
    agent.log().clear();
    finalise(state, c.target_dead);
    EXPECT_EQ(c.clears, agent.log().count_of("RDI_ClearBreak"));
  }
}

}  // namespace
