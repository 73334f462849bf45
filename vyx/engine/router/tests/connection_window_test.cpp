// The router's connection with the processors the site manager adds: their
// format files go to the default display-format control, a control the
// router hosts in its window under the main frame (made with the fake
// engine control).
#include <gtest/gtest.h>

#include "operations_fixture.h"

namespace router_operations_test {

class RouterConnectionWindowTest : public router_engine_test::EngineTest {};

TEST_P(RouterConnectionWindowTest, ConnectingAddsTheProcessorsAndSelectsTheFirst) {
  CDBE_Target target;
  CDBE_Processor one("one"), two("two");
  CDBE_Thread thread("main thread");
  one.SetDefaultThread(&thread);
  target.AddProcessor(&one);
  target.AddProcessor(&two);
  // The first processor's thread has capability word 4 set.
  CDBE_LocalOptions options;
  options.SetThread(&thread);
  options.RT_AllowedWhileRunning[4] = 1;
  thread.SetLocalOptions(&options);
  struct Release {
    CDBE_Thread &thread;
    ~Release() { thread.SetLocalOptions(nullptr); }
  } release{thread};
  router_test::ObjectsScope objects(site_man_);
  if (!RealShell()) command_state().capability_answer = 1;
  CDBE_Environment connection;
  EngineScript connect;
  connect.fill = FakeEngineControl::PutSingle(2, &connection);
  FakeEngineControl::Script(DBE_METHOD_Connect, connect);
  EngineScript load;
  load.events = {ConfigEvent(&target)};
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, load);
  CDBE_Environment environment;
  CDBE_Param connectionOut;
  CDBE_Target *configuration = nullptr;
  EXPECT_EQ(router_->ConnectTarget(&environment, connectionOut, configuration), ROUTER_Ok);
  EXPECT_EQ(configuration, &target);
  EXPECT_EQ(connectionOut.GetObject(), &connection);
  // The site manager made both processors' objects and the first is current.
  CProcessor *oneObject = ProcessorObjectOf(&one);
  ASSERT_NE(oneObject, nullptr);
  EXPECT_NE(ProcessorObjectOf(&two), nullptr);
  CProcessor *current = nullptr;
  site_man_->GetCurrentProcessor(current);
  EXPECT_EQ(current, oneObject);
  EXPECT_TRUE(CapabilityFlag());
  EXPECT_FALSE(router_->IsConnectInProgress());
}

VYX_TEST_OVER_SHELLS(RouterConnectionWindowTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);

}  // namespace router_operations_test
