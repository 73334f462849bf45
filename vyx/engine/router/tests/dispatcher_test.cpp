// The router's request dispatcher: unknown codes, the codes that run engine
// operations, the deferral of "stopped" notifications (request 111), the
// Set PC dialog (102), the statistics and trace requests and request 122.
#include <gtest/gtest.h>

#include <set>

#include "engine/automation/statistic_table.h"
#include "engine_fixture.h"

namespace router_dispatcher_test {

using router_engine_test::EngineFixture;
using router_engine_test::FrameMessageCounter;
using testkit::EngineScript;
using testkit::FakeEngineControl;

class RouterDispatcherTest : public EngineFixture {
 protected:
  // Sends a target-2 request; the block's status word is returned in status.
  BOOL Send(long code, LONG_PTR first, LONG_PTR second, long &status) {
    tagROUTER_BLOCK block{0, first, second, -1};
    BOOL known = router_->HandleRequest(2, code, reinterpret_cast<LONG_PTR>(&block), 0);
    status = block.status;
    return known;
  }
  long Send(long code, LONG_PTR first = 0, LONG_PTR second = 0) {
    long status = 0;
    Send(code, first, second, status);
    return status;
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

TEST_F(RouterDispatcherTest, CodesOfOtherTargetsAnswer266AndResultZero) {
  for (long code : {0L, 19L, 54L, 77L, 118L, 121L, 123L}) {
    long status = 0;
    EXPECT_FALSE(Send(code, 0, 0, status)) << code;
    EXPECT_EQ(status, 266) << code;
  }
  EXPECT_TRUE(FakeEngineControl::Log().empty());
}

TEST_F(RouterDispatcherTest, ArrayThresholdIsWrittenIntoTheFirstWord) {
  seams::main_frame().array_threshold = 40;
  int threshold = 0;
  long status = 0;
  EXPECT_TRUE(Send(53, reinterpret_cast<LONG_PTR>(&threshold), 0, status));
  EXPECT_EQ(status, 8);
  EXPECT_EQ(threshold, 40);
}

// Codes that run one engine method with the first word as its argument.
struct OperationCase {
  long code;
  long dispid;
};
const OperationCase kOperations[] = {
    {78, 1},  {80, 1},  {81, 2},   {83, 2},  {79, 3},  {82, 4},  {84, 5},  {85, 5},
    {92, 21}, {94, 24}, {101, 24}, {86, 14}, {87, 15}, {88, 16}, {89, 17}, {91, 19},
};

TEST_F(RouterDispatcherTest, OperationCodesCallTheirEngineMethodWithTheFirstWord) {
  for (const OperationCase &c : kOperations) {
    FakeEngineControl::Reset();
    CDBE_Thread thread("main thread");  // also a plain item for the data codes
    CDBEC_Single single;
    long status = Send(c.code, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&thread)),
                       reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&single)));
    EXPECT_EQ(status, 8) << c.code;
    std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
    ASSERT_FALSE(log.empty()) << c.code;
    EXPECT_EQ(log[0].dispid, c.dispid) << c.code;
    EXPECT_EQ(log[0].first, thread.Handle()) << c.code;
  }
}

TEST_F(RouterDispatcherTest, AnOperationsStatusIsWritten) {
  testkit::MessageBoxSink boxes({IDOK});
  EngineScript refused;
  refused.action = EngineScript::fail;
  refused.error_codes = {2626};  // an error shown in a box
  FakeEngineControl::Script(1, refused);
  CDBE_Value value("x");
  EXPECT_EQ(Send(78, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&value))), 2626);
}

TEST_F(RouterDispatcherTest, DeferredStopsAreNotifiedOnceEachWhenResumed) {
  CDBE_Thread first("first"), second("second");
  router_test::ObjectsScope objects(site_man_);
  CUnit *one = MakeUnit(&first);
  CUnit *two = MakeUnit(&second);
  EXPECT_EQ(Send(111, 1), 8);
  EXPECT_EQ(Send(111, 1), 8);
  Stop(first);
  Stop(second);
  Stop(first);
  EXPECT_TRUE(Notifications(32).empty());
  int purgedBefore = seams::action_points().purged;
  EXPECT_EQ(Send(111, 0), 8);
  std::vector<router_test::Told> told = Notifications(32);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ((std::set<CUnit *>{told[0].unit, told[1].unit}), (std::set<CUnit *>{one, two}));
  EXPECT_EQ(seams::action_points().purged, purgedBefore + 1);
  // The map is empty now: resuming again tells nobody.
  EXPECT_EQ(Send(111, 1), 8);
  EXPECT_EQ(Send(111, 0), 8);
  EXPECT_EQ(Notifications(32).size(), 2u);
}

TEST_F(RouterDispatcherTest, ResumingWhileNothingIsSuspendedDoesNothing) {
  int purgedBefore = seams::action_points().purged;
  EXPECT_EQ(Send(111, 0), 8);
  EXPECT_TRUE(Notifications(32).empty());
  EXPECT_EQ(seams::action_points().purged, purgedBefore);
}

TEST_F(RouterDispatcherTest, SetPCThroughTheDialogCallsTheEngineOnlyOnOK) {
  CDBE_Thread thread("main thread");
  CDBEC_SetPCRequest request(&thread);
  seams::set_pc_dialog().answers = {IDCANCEL};
  EXPECT_EQ(Send(102, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&request))), 8);
  EXPECT_TRUE(FakeEngineControl::Log().empty());
  ASSERT_EQ(seams::set_pc_dialog().shown.size(), 1u);
  EXPECT_EQ(seams::set_pc_dialog().shown[0], &request);
  seams::set_pc_dialog().answers = {IDOK};
  EXPECT_EQ(Send(102, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&request))), 8);
  ASSERT_EQ(FakeEngineControl::Log().size(), 1u);
  EXPECT_EQ(FakeEngineControl::Log()[0].dispid, 20);
}

TEST_F(RouterDispatcherTest, Request122AnswersWhetherEveryEventWasHandled) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  Stop(thread);
  int answer = -1;
  EXPECT_EQ(Send(122, reinterpret_cast<LONG_PTR>(&answer)), 8);
  EXPECT_EQ(answer, 1);
  // An event dropped at shut-down stays pending.
  router_->SetShuttingDown(TRUE);
  CDBEC_Event event;
  router_->DBEE_TargetReset(CDBE_Param(), &event);
  router_->SetShuttingDown(FALSE);
  EXPECT_EQ(Send(122, reinterpret_cast<LONG_PTR>(&answer)), 8);
  EXPECT_EQ(answer, 0);
}

TEST_F(RouterDispatcherTest, StatisticsRequestsGoToTheSiteManagerWithItsStatus) {
  // The statistics table refuses: the site manager answers 14342.
  seams::statistics().answer = 0;
  const char name[] = "after reset";
  CDBE_Value statistics("$statistics");
  CStatisticTable copy;
  EXPECT_EQ(Send(107, reinterpret_cast<LONG_PTR>(name)), 14342);
  EXPECT_EQ(Send(110, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&statistics)),
                 reinterpret_cast<LONG_PTR>(&copy)),
            14342);
  EXPECT_EQ(seams::statistics().added, std::vector<std::string>{"after reset"});
  EXPECT_EQ(seams::statistics().refreshed, std::vector<CDBE_Value *>{&statistics});
  EXPECT_EQ(seams::statistics().copied_to, std::vector<CStatisticTable *>{&copy});
  // Done: 8.
  seams::statistics().answer = 1;
  EXPECT_EQ(Send(108, reinterpret_cast<LONG_PTR>(name)), 8);
  EXPECT_EQ(seams::statistics().deleted, std::vector<std::string>{"after reset"});
}

TEST_F(RouterDispatcherTest, TraceRequestsSwitchTracingAndSendTheFrameCommands) {
  EXPECT_EQ(Send(114), 8);
  EXPECT_EQ(Send(114), 8);
  EXPECT_EQ(seams::frame_router().tracing_switched, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_EQ(Send(115), 8);
  EXPECT_EQ(Send(116), 8);
  EXPECT_EQ(Send(117), 8);
  EXPECT_EQ(FrameMessageCounter::Count(WM_COMMAND, 33991), 1);
  EXPECT_EQ(FrameMessageCounter::Count(WM_COMMAND, 33990), 1);
  EXPECT_EQ(FrameMessageCounter::Count(WM_COMMAND, 33992), 1);
}

}  // namespace router_dispatcher_test
