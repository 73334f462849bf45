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
  for (int action : {191, 200, -1}) {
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
      {54, 1, 0}, {12, 1, 1}, {9, 1, 0}, {4, 1, 0},  {13, 0, 0},  {5, 1, 1},   {57, 1, 1},   {61, 1, 1},
      {69, 1, 1}, {70, 0, 0}, {0, 0, 0}, {36, 0, 0}, {45, 0, 0}, {115, 1, 1}, {118, 1, 1}, {119, 0, 0},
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
  EngineProcessor partial(0x08, {4, 32, 13});  // action 16 needs 4, 32, 13 and 5
  EngineProcessor full(0x08, {4, 32, 13, 5});
  EXPECT_EQ(state.CheckRequirements(40, &lacking.processor), 0);
  EXPECT_EQ(state.CheckRequirements(40, &having.processor), 1);
  EXPECT_EQ(state.CheckRequirements(40, &having.thread), 1);  // asked through its thread
  EXPECT_EQ(state.CheckRequirements(16, &partial.processor), 0);
  EXPECT_EQ(state.CheckRequirements(16, &full.processor), 1);
  // A row that begins with the end byte needs nothing; without a record
  // nothing passes.
  EXPECT_EQ(state.CheckRequirements(9, &lacking.processor), 1);
  CDBE_Thread bare;
  EXPECT_EQ(state.CheckRequirements(9, &bare), 0);
}

TEST(CommandStateTest, StopFollowsTheRunningBitAndThePolledDefaults) {
  Host host;
  CCommandState state(&host);
  EngineProcessor polled_running(0x28, {});
  EngineProcessor polled(0x20, {});
  EngineProcessor running_with_stop(0x08, {68});
  EngineProcessor running_without_stop(0x08, {});
  // The polled mode reads the default bytes (38 is 1), then the running bit.
  EXPECT_EQ(state.IsEnabledFor(38, &polled_running.processor), 8);
  EXPECT_EQ(state.IsEnabledFor(38, &polled.processor), 0);
  // 40 is not among the polled defaults; 36 is, and has no per-action test.
  EXPECT_EQ(state.IsEnabledFor(40, &polled_running.processor), 0);
  EXPECT_EQ(state.IsEnabledFor(36, &polled_running.processor), 1);
  // Running, not polled: the requirement row of 38 is capability 68.
  EXPECT_EQ(state.IsEnabledFor(38, &running_with_stop.processor), 8);
  EXPECT_EQ(state.IsEnabledFor(38, &running_without_stop.processor), 0);
}

TEST(CommandStateTest, DefaultBytesAreTheListedActions) {
  Host host;
  CCommandState state(&host);
  const int allowed[] = {11, 12, 22, 29, 30, 36, 38, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 78, 80,
                         83, 85, 89, 90, 98, 99, 100, 103, 104, 105, 108, 109, 114, 186, 188, 190};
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
      {0, {57, 82}},           {13, {76, 78, 7, 47, 45}}, {38, {68, 82}},     {81, {73, 32, 5, 43, 82}},
      {87, {73, 32, 5, 43, 6}}, {120, {0, 82}},           {184, {82}},        {189, {80, 81, 82}},
      {190, {80, 82}},          {9, {82}},                {167, {52, 82}},    {119, {77, 44, 82}},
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
  EXPECT_EQ(state.IsActionEnabled(12, nullptr, nullptr), 1);
  EXPECT_EQ(state.IsActionEnabled(45, nullptr, nullptr), 0);
  EXPECT_EQ(state.HaveCurrentUnit(), 0);
  EXPECT_EQ(state.HaveCurrentImage(), 0);
  EXPECT_EQ(state.TargetFlag4(), 0);
  EXPECT_EQ(state.HaveActiveView(), 0);
  // Action 8 needs the target's flag 0x10, which no target gives.
  EngineProcessor processor(0, {});
  EXPECT_EQ(state.IsEnabledFor(8, &processor.processor), 0);
}

}  // namespace
