// The router's request dispatcher: unknown codes, the codes that run engine
// operations, the deferral of "stopped" notifications, the Set PC dialog,
// the statistics and trace requests and the question whether every engine
// event was handled.
#include <gtest/gtest.h>

#include <set>

#include "engine_fixture.h"
#include "statistic_records.h"
#include "trace_stand_in.h"

namespace router_dispatcher_test {

using router_engine_test::HeadlessEngineTest;
using testkit::EngineScript;
using testkit::FakeEngineControl;

class RouterDispatcherTest : public HeadlessEngineTest {
 protected:
  // Sends a target-2 request; the block's status word is returned in status.
  BOOL Send(long code, LONG_PTR first, LONG_PTR second, long &status) {
    tagROUTER_BLOCK block{0, first, second, -1};
    BOOL known = router_->HandleRequest(2, code, reinterpret_cast<LONG_PTR>(&block), 0);
    status = block.status;
    return known;
  }
  unsigned long Send(long code, LONG_PTR first = 0, LONG_PTR second = 0) {
    long status = 0;
    Send(code, first, second, status);
    return static_cast<unsigned long>(status);
  }
  // Raises a stop of a thread.
  void Stop(CDBE_Thread &thread) {
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_Exec exec;
      exec.SetOriginator(&thread);
      exec.AddThread(&thread);
      router->DBEE_ExecutionStopped(CDBE_Param(), &exec);
    }));
  }
};

TEST_P(RouterDispatcherTest, CodesOfOtherTargetsAnswerUnknownAndResultZero) {
  // Site manager codes and codes without a request.
  for (long code :
       {0L, long(REQ_GetThread), long(REQ_CommandAllowed), 77L, 118L, long(REQ_ShowAddressInMemoryLocate), 123L}) {
    long status = 0;
    EXPECT_FALSE(Send(code, 0, 0, status)) << code;
    EXPECT_EQ(static_cast<unsigned long>(status), ROUTER_UnknownRequest) << code;
  }
  EXPECT_TRUE(FakeEngineControl::Log().empty());
}

// A view's request without a block: the router fails it and runs nothing,
// for an operation code and a router service alike.
TEST_P(RouterDispatcherTest, ARequestWithoutABlockFailsAndRunsNothing) {
  for (long code : {long(REQ_ReadValue), long(REQ_NoEventPending), long(REQ_GetThread)})
    EXPECT_FALSE(router_->HandleRequest(2, code, 0, 0)) << code;
  EXPECT_TRUE(FakeEngineControl::Log().empty());
}

TEST_P(RouterDispatcherTest, ArrayThresholdIsWrittenIntoTheFirstWord) {
  // Over the real shell, the main frame's own until the settings are read.
  const int expected = RealShell() ? 16 : 40;
  if (!RealShell()) frame_.array_threshold = expected;
  int threshold = 0;
  long status = 0;
  EXPECT_TRUE(Send(REQ_ArrayExpansionLimit, reinterpret_cast<LONG_PTR>(&threshold), 0, status));
  EXPECT_EQ(static_cast<unsigned long>(status), ROUTER_Ok);
  EXPECT_EQ(threshold, expected);
}

// Codes that run one engine method with the first word as its argument.
struct OperationCase {
  long code;
  long dispid;  // the engine method's dispatch id
};
const OperationCase kOperations[] = {
    {REQ_ReadValue, DBE_METHOD_GetData},
    {REQ_EvaluateValues, DBE_METHOD_GetData},
    {REQ_WriteValue, DBE_METHOD_SetData},
    {REQ_SetStringInChildren, DBE_METHOD_SetData},
    {REQ_CopyExpression, DBE_METHOD_CreateItem},
    {REQ_ModifyItem, DBE_METHOD_ModifyItem},
    {REQ_ReleaseValue, DBE_METHOD_DeleteItem},
    {REQ_DeleteItem, DBE_METHOD_DeleteItem},
    {REQ_GetChildren, DBE_METHOD_ExpandList},
    {REQ_GetLines, DBE_METHOD_GetLines},
    {REQ_GetLines2, DBE_METHOD_GetLines},
    {REQ_StepIn, DBE_METHOD_StepIn},
    {REQ_Step, DBE_METHOD_Step},
    {REQ_StepOut, DBE_METHOD_StepOut},
    {REQ_Go, DBE_METHOD_Go},
    {REQ_Stop, DBE_METHOD_Stop},
};

TEST_P(RouterDispatcherTest, OperationCodesCallTheirEngineMethodWithTheFirstWord) {
  for (const OperationCase &c : kOperations) {
    FakeEngineControl::Reset();
    CDBE_Thread thread("main thread");  // also a plain item for the data codes
    CDBEC_Single single;
    unsigned long status = Send(c.code, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&thread)),
                                reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&single)));
    EXPECT_EQ(status, ROUTER_Ok) << c.code;
    std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
    ASSERT_FALSE(log.empty()) << c.code;
    EXPECT_EQ(log[0].dispid, c.dispid) << c.code;
    EXPECT_EQ(log[0].first, thread.Handle()) << c.code;
  }
}

TEST_P(RouterDispatcherTest, AnOperationsStatusIsWritten) {
  testkit::MessageBoxSink boxes({IDOK});
  EngineScript refused;
  refused.action = EngineScript::fail;
  refused.error_codes = {2626};  // an error shown in a box
  FakeEngineControl::Script(DBE_METHOD_GetData, refused);
  CDBE_Value value("x");
  EXPECT_EQ(Send(REQ_ReadValue, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&value))), 2626u);
}

TEST_P(RouterDispatcherTest, DeferredStopsAreNotifiedOnceEachWhenResumed) {
  CDBE_Thread first("first"), second("second");
  router_test::ObjectsScope objects(site_man_);
  CUnit *one = MakeUnit(&first);
  CUnit *two = MakeUnit(&second);
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 1), ROUTER_Ok);
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 1), ROUTER_Ok);
  Stop(first);
  Stop(second);
  Stop(first);
  EXPECT_TRUE(Notifications(SITE_ExecutionState).empty());
  // A watchpoint the engine lost meanwhile: the resumed notices purge it.
  ASSERT_TRUE(action_points().AddWatchPoint(nullptr, "x", one, 0, "", FALSE, 0, 1, ""));
  testkit::FakeEngineControl::DropPoint(action_points().GetAt(0)->GetDBEObject());
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 0), ROUTER_Ok);
  std::vector<router_test::Told> told = Notifications(SITE_ExecutionState);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ((std::set<CUnit *>{told[0].unit, told[1].unit}), (std::set<CUnit *>{one, two}));
  EXPECT_EQ(action_points().GetCount(), 0);
  // The map is empty now: resuming again tells nobody.
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 1), ROUTER_Ok);
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 0), ROUTER_Ok);
  EXPECT_EQ(Notifications(SITE_ExecutionState).size(), 2u);
}

TEST_P(RouterDispatcherTest, ResumingWhileNothingIsSuspendedDoesNothing) {
  CDBE_Thread thread("only");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  // A watchpoint the engine lost is not purged.
  ASSERT_TRUE(action_points().AddWatchPoint(nullptr, "x", unit, 0, "", FALSE, 0, 1, ""));
  testkit::FakeEngineControl::DropPoint(action_points().GetAt(0)->GetDBEObject());
  EXPECT_EQ(Send(REQ_SuspendStopNotices, 0), ROUTER_Ok);
  EXPECT_TRUE(Notifications(SITE_ExecutionState).empty());
  EXPECT_EQ(action_points().GetCount(), 1);
  DropActionPoints();
}

TEST_P(RouterDispatcherTest, SetPCThroughTheDialogCallsTheEngineOnlyOnOK) {
  CDBE_Thread thread("main thread");
  CDBEC_SetPCRequest request(&thread);
  dialogs().set_pc_answers = {IDCANCEL};
  EXPECT_EQ(Send(REQ_SetPCDialog, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&request))), ROUTER_Ok);
  EXPECT_TRUE(FakeEngineControl::Log().empty());
  ASSERT_EQ(dialogs().set_pc_shown.size(), 1u);
  EXPECT_EQ(dialogs().set_pc_shown[0], &request);
  dialogs().set_pc_answers = {IDOK};
  EXPECT_EQ(Send(REQ_SetPCDialog, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&request))), ROUTER_Ok);
  ASSERT_EQ(FakeEngineControl::Log().size(), 1u);
  EXPECT_EQ(FakeEngineControl::Log()[0].dispid, DBE_METHOD_SetPC);
}

TEST_P(RouterDispatcherTest, TheNoEventPendingRequestAnswersWhetherEveryEventWasHandled) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  Stop(thread);
  int answer = -1;
  EXPECT_EQ(Send(REQ_NoEventPending, reinterpret_cast<LONG_PTR>(&answer)), ROUTER_Ok);
  EXPECT_EQ(answer, 1);
  // An event dropped at shut-down stays pending.
  router_->SetShuttingDown(TRUE);
  CDBEC_Event event;
  router_->DBEE_TargetReset(CDBE_Param(), &event);
  router_->SetShuttingDown(FALSE);
  EXPECT_EQ(Send(REQ_NoEventPending, reinterpret_cast<LONG_PTR>(&answer)), ROUTER_Ok);
  EXPECT_EQ(answer, 0);
}

TEST_P(RouterDispatcherTest, StatisticsRequestsGoToTheSiteManagerWithItsStatus) {
  // The statistics table refuses: the site manager answers that it failed.
  vyx_fakes::FakeStatistics &record = site_host_.statistics;
  record.answer = 0;
  const char name[] = "after reset";
  CDBE_Value statistics("$statistics");
  tagSTATISTIC_TABLE copy{nullptr, 0, 0};  // a view's table record
  EXPECT_EQ(Send(REQ_AddStatistic, reinterpret_cast<LONG_PTR>(name)), ROUTER_StatisticsFailed);
  EXPECT_EQ(Send(REQ_RefreshStatistics, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&statistics)),
                 reinterpret_cast<LONG_PTR>(&copy)),
            ROUTER_StatisticsFailed);
  EXPECT_EQ(Send(REQ_CopyStatistics, reinterpret_cast<LONG_PTR>(&copy)), ROUTER_StatisticsFailed);
  EXPECT_EQ(Send(REQ_CopyStatistics, 0), ROUTER_StatisticsFailed) << "no table";
  EXPECT_EQ(record.added, std::vector<std::string>{"after reset"});
  EXPECT_EQ(record.refreshed, std::vector<CDBE_Value *>{&statistics});
  EXPECT_EQ(record.copied_to_records, (std::vector<tagSTATISTIC_TABLE *>{&copy, &copy}));
  // Done.
  record.answer = 1;
  EXPECT_EQ(Send(REQ_DeleteStatistic, reinterpret_cast<LONG_PTR>(name)), ROUTER_Ok);
  EXPECT_EQ(record.deleted, std::vector<std::string>{"after reset"});
}

// The tests of the shell's own frame's trace support: over the real shell.
class RouterDispatcherShellTest : public RouterDispatcherTest {};

// Tracing switched on and off through the frame's trace support over the
// trace library's stand-in, which answers that it did.
TEST_P(RouterDispatcherShellTest, TheTracingRequestSwitchesTheFramesTracing) {
  HMODULE trace = router_test::TraceStandIn();
  ASSERT_NE(trace, nullptr);
  main_frame_.SetTraceLibrary(trace);
  router_test::SetTraceAnswer(trace, "Trace_EnableTracing", 1);
  EXPECT_EQ(Send(REQ_SwitchTracing), ROUTER_Ok);
  EXPECT_TRUE(MainFrame()->IsTracingEnabled());
  EXPECT_EQ(Send(REQ_SwitchTracing), ROUTER_Ok);
  EXPECT_FALSE(MainFrame()->IsTracingEnabled());
  EXPECT_EQ(router_test::TraceCalls(trace),
            (std::vector<std::string>{"Trace_EnableTracing(1)", "Trace_EnableTracing(0)"}));
  main_frame_.SetTraceLibrary(nullptr);
}

// The tests of what the fake frame keeps: over the fakes and the real bars,
// whose main frame is the fake one.
class RouterDispatcherFakeFrameTest : public RouterDispatcherTest {};

// Tracing and its commands, kept by the fake frame.
TEST_P(RouterDispatcherFakeFrameTest, TraceRequestsSwitchTracingAndSendTheFrameCommands) {
  EXPECT_EQ(Send(REQ_SwitchTracing), ROUTER_Ok);
  EXPECT_EQ(Send(REQ_SwitchTracing), ROUTER_Ok);
  EXPECT_EQ(frame_.tracing_switched, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_EQ(Send(REQ_TraceCaptureSetup), ROUTER_Ok);
  EXPECT_EQ(Send(REQ_TraceMacrocellSetup), ROUTER_Ok);
  EXPECT_EQ(Send(REQ_TraceMacrocellState), ROUTER_Ok);
  EXPECT_EQ(frame_.Sent(WM_COMMAND, 33991), 1);
  EXPECT_EQ(frame_.Sent(WM_COMMAND, 33990), 1);
  EXPECT_EQ(frame_.Sent(WM_COMMAND, 33992), 1);
}

VYX_TEST_OVER_SHELLS(RouterDispatcherTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(RouterDispatcherShellTest, vyx_fakes::ShellKind::kRealShell);
VYX_TEST_OVER_SHELLS(RouterDispatcherFakeFrameTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace router_dispatcher_test
