// The test application of the router's core tests, with the fake engine and
// the fake display-format control registered.
#include "router_fixture.h"
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace router_test {

testkit::TestApp the_app("VyxRouterTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace router_test
