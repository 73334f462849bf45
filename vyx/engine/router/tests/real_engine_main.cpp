// The test application of the router's tests over the real debug engine:
// the error, model, helpers and list libraries in the framework's chain, and
// the engine control's and the default display-format control's libraries
// registered for the current user, as the debugger finds them.
#include <gtest/gtest.h>

#include "router_fixture.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace router_real_engine_test {

testkit::TestApp the_app("VyxRouterRealEngineTests");

::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  ASSERT_EQ(testkit::register_control_library("QorEngine.dll"), S_OK);
  ASSERT_EQ(testkit::register_control_library("GenericEDM.dll"), S_OK);
});

}  // namespace router_real_engine_test
