// The command availability without a main frame (no target connected): the
// restricted set with an idle router and without one, the actions past the
// table, and the running processor's capability words and polled-mode
// defaults read through engine threads and processors of the tests' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "command_state.h"
#include "router.h"
#include "router_host.h"
#include "site_man.h"

namespace {

// The application as the command state reads it: a router (idle, never
// initialised) or none.
class Host : public IRouterHost {
 public:
  CRouter *GetRouter() override { return router; }
  CSiteMan *GetSiteMan() override { return nullptr; }
  IActionPointList *GetActionPtList() override { return nullptr; }
  ICommandAvailability *GetCommandState() override { return nullptr; }
  void HideSplash() override {}
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *) override { return IDCANCEL; }
  CRouter *router = nullptr;
};

// An engine processor with its default thread and the thread's capability
// record.
struct EngineProcessor {
  CDBE_Processor processor;
  CDBE_Thread thread;
  CDBE_LocalOptions options;
  EngineProcessor(unsigned long flags, std::initializer_list<int> capabilities) {
    processor.SetDefaultThread(&thread);
    thread.SetParent(&processor);
    thread.SetStatus(flags);
    thread.SetLocalOptions(&options);
    options.SetThread(&thread);
    for (int index : capabilities) options.RT_AllowedWhileRunning[index] = 1;
  }
  ~EngineProcessor() {
    thread.SetLocalOptions(nullptr);
    processor.SetDefaultThread(nullptr);
  }
};

TEST(CommandStateTest, ActionsPastTheTableAreNeverAllowed) {
  Host host;
  CRouter router;
  host.router = &router;
  CCommandState state(&host);
  EngineProcessor running(0x08, {});
  for (int action : {int(GUI_ActionCount), 200, -1}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(state.IsActionEnabled(action, nullptr, nullptr), 0);
    EXPECT_EQ(state.IsEnabledFor(action, &running.processor), 0);
  }
}

TEST(CommandStateTest, WithoutATargetOnlyTheRestrictedSetPasses) {
  // Actions and their answers with an idle router and without a router
  // (which is not idle).
  const struct {
    int action;
    int idle;
    int no_router;
  } cases[] = {
      {GUI_ConfigureTarget, 1, 0},
      {GUI_Exit, 1, 1},
      {GUI_LoadSession, 1, 0},
      {GUI_OpenFile, 1, 0},
      {GUI_SearchSource, 0, 0},
      {GUI_External5, 1, 1},
      {GUI_SourcePath, 1, 1},
      {GUI_Cascade, 1, 1},
      {GUI_External69, 1, 1},
      {GUI_External70, 0, 0},
      {GUI_LoadImage, 0, 0},
      {GUI_StatusBar, 0, 0},
      {GUI_ShowExecutionContext, 0, 0},
      {GUI_ViewProperties, 1, 1},
      {GUI_SourceSelect, 1, 1},
      {GUI_ViewRefresh, 0, 0},
  };
  Host idle_host;
  CRouter router;
  idle_host.router = &router;
  CCommandState idle(&idle_host);
  Host no_router_host;
  CCommandState no_router(&no_router_host);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(idle.IsActionEnabled(c.action, nullptr, nullptr) != 0, c.idle != 0);
    EXPECT_EQ(no_router.IsActionEnabled(c.action, nullptr, nullptr) != 0, c.no_router != 0);
    EXPECT_EQ(CCommandState::IsAllowedWhileRestricted(c.action, 0) != 0, c.no_router != 0);
  }
  EXPECT_EQ(idle.RouterIdle(), 1);
  EXPECT_EQ(no_router.RouterIdle(), 0);
}

TEST(CommandStateTest, RunningProcessorNeedsTheCapabilitiesOfTheAction) {
  Host host;
  CCommandState state(&host);
  EngineProcessor lacking(0x08, {63, 65});
  EngineProcessor having(0x08, {64});
  EngineProcessor partial(0x08, {4, 32, 13});  // GUI_WatchView needs 4, 32, 13 and 5
  EngineProcessor full(0x08, {4, 32, 13, 5});
  EXPECT_EQ(state.CheckRequirements(GUI_Step, &lacking.processor), 0);
  EXPECT_EQ(state.CheckRequirements(GUI_Step, &having.processor), 1);
  EXPECT_EQ(state.CheckRequirements(GUI_Step, &having.thread), 1);  // asked through its thread
  EXPECT_EQ(state.CheckRequirements(GUI_WatchView, &partial.processor), 0);
  EXPECT_EQ(state.CheckRequirements(GUI_WatchView, &full.processor), 1);
  // A row that begins with the end byte needs nothing; without a record
  // nothing passes.
  EXPECT_EQ(state.CheckRequirements(GUI_LoadSession, &lacking.processor), 1);
  CDBE_Thread bare;
  EXPECT_EQ(state.CheckRequirements(GUI_LoadSession, &bare), 0);
}

TEST(CommandStateTest, StopFollowsTheRunningBitAndThePolledDefaults) {
  Host host;
  CCommandState state(&host);
  EngineProcessor polled_running(0x28, {});
  EngineProcessor polled(0x20, {});
  EngineProcessor running_with_stop(0x08, {68});
  EngineProcessor running_without_stop(0x08, {});
  // The polled mode reads the default bytes (GUI_Stop's is 1), then the running bit.
  EXPECT_EQ(state.IsEnabledFor(GUI_Stop, &polled_running.processor), 8);
  EXPECT_EQ(state.IsEnabledFor(GUI_Stop, &polled.processor), 0);
  // GUI_Step is not among the polled defaults; GUI_StatusBar is, and has no
  // per-action test.
  EXPECT_EQ(state.IsEnabledFor(GUI_Step, &polled_running.processor), 0);
  EXPECT_EQ(state.IsEnabledFor(GUI_StatusBar, &polled_running.processor), 1);
  // Running, not polled: the requirement row of GUI_Stop is capability 68.
  EXPECT_EQ(state.IsEnabledFor(GUI_Stop, &running_with_stop.processor), 8);
  EXPECT_EQ(state.IsEnabledFor(GUI_Stop, &running_without_stop.processor), 0);
}

TEST(CommandStateTest, DefaultBytesAreTheListedActions) {
  Host host;
  CCommandState state(&host);
  const int allowed[] = {GUI_ImportFormats, GUI_Exit,        GUI_CommsView,    GUI_OutputView,   GUI_CommandLineView,
                         GUI_StatusBar,     GUI_Stop,        GUI_ArrangeIcons, GUI_HelpContents, GUI_HelpTopics,
                         GUI_UsingHelp,     GUI_About,       GUI_External68,   GUI_External69,   GUI_External70,
                         GUI_External71,    GUI_External72,  GUI_External73,   GUI_External78,   GUI_External80,
                         GUI_External83,    GUI_External85,  GUI_External89,   GUI_External90,   GUI_External98,
                         GUI_External99,    GUI_External100, GUI_External103,  GUI_External104,  GUI_External105,
                         GUI_External108,   GUI_External109, GUI_Copy,         GUI_Refresh,      GUI_TracingText,
                         GUI_Tracing};
  for (int action = 0; action < CCommandState::kActions; action++) {
    bool listed = std::find(std::begin(allowed), std::end(allowed), action) != std::end(allowed);
    EXPECT_EQ(state.GetDefaultEnable(action), listed ? 1 : 0) << action;
  }
}

TEST(CommandStateTest, RequirementRowsNamedByHand) {
  const struct {
    int action;
    unsigned char row[5];
  } cases[] = {
      {GUI_LoadImage, {57, 82}},
      {GUI_SearchSource, {76, 78, 7, 47, 45}},
      {GUI_Stop, {68, 82}},
      {GUI_External81, {73, 32, 5, 43, 82}},
      {GUI_External87, {73, 32, 5, 43, 6}},
      {GUI_ChangePoint, {0, 82}},
      {GUI_DisassemblyLines, {82}},
      {GUI_External189, {80, 81, 82}},
      {GUI_Tracing, {80, 82}},
      {GUI_LoadSession, {82}},
      {GUI_External167, {52, 82}},
      {GUI_ViewRefresh, {77, 44, 82}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    for (int i = 0; i < CCommandState::kRequirementBytes; i++) {
      EXPECT_EQ(CCommandState::kRequirements[c.action][i], c.row[i]) << i;
      if (c.row[i] == CCommandState::kEndOfRow) break;
    }
  }
}

TEST(CommandStateTest, AnyCapabilitySetCountsOnlyTheValueOne) {
  Host host;
  CCommandState state(&host);
  const struct {
    int index;
    unsigned short value;
    int expected;
  } cases[] = {{4, 1, 1}, {4, 2, 0}, {33, 1, 1}, {7, 1, 0}, {15, 1, 1}, {16, 1, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    EngineProcessor processor(0, {});
    processor.options.RT_AllowedWhileRunning[c.index] = c.value;
    EXPECT_EQ(state.HasAnyCapabilitySet(&processor.processor), c.expected);
  }
  CDBE_Processor without_thread;
  EXPECT_EQ(state.HasAnyCapabilitySet(&without_thread), 0);
}

TEST(CommandStateTest, WithoutAFrameTheTargetHelpersAnswerNo) {
  Host host;
  CRouter router;
  host.router = &router;
  CCommandState state(&host);
  EXPECT_EQ(state.GetMainFrame(), nullptr);
  EXPECT_EQ(state.IsActionEnabled(GUI_Exit, nullptr, nullptr), 1);
  EXPECT_EQ(state.IsActionEnabled(GUI_ShowExecutionContext, nullptr, nullptr), 0);
  EXPECT_EQ(state.HaveCurrentUnit(), 0);
  EXPECT_EQ(state.HaveCurrentImage(), 0);
  EXPECT_EQ(state.TargetFlag4(), 0);
  EXPECT_EQ(state.HaveActiveView(), 0);
  // GUI_FlashDownload needs the target's flag 0x10, which no target gives.
  EngineProcessor processor(0, {});
  EXPECT_EQ(state.IsEnabledFor(GUI_FlashDownload, &processor.processor), 0);
}

}  // namespace
