// The test application of the router's tests, with the fake engine and the
// fake display-format control registered; over the real shell, the main
// frame's profile lives below a scratch key.
#include "router_fixture.h"
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace router_test {

testkit::TestApp the_app("VyxRouterTests");
#ifdef VYX_REAL_SHELL
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxRouterShellTests", [] {
#else
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
#endif
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace router_test
