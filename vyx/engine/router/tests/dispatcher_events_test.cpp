// The router's request dispatcher with the engine's events: the deferral of
// "stopped" notifications and the question whether every engine event was
// handled (the events are posted to the router's window).
#include <gtest/gtest.h>

#include <set>

#include "dispatcher_fixture.h"

namespace router_dispatcher_test {

class RouterDispatcherEventsTest : public RouterDispatcherFixture {
 protected:
  RouterDispatcherEventsTest() : RouterDispatcherFixture(router_engine_test::RouterWindow::made) {}
};

TEST_F(RouterDispatcherEventsTest, DeferredStopsAreNotifiedOnceEachWhenResumed) {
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

TEST_F(RouterDispatcherEventsTest, TheNoEventPendingRequestAnswersWhetherEveryEventWasHandled) {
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

}  // namespace router_dispatcher_test
