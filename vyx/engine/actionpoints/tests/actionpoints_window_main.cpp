// The test application of the action points' window tests, with the fake
// engine and the fake display-format control registered.
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace actionpoints_test {

testkit::TestApp the_app("VyxActionPointsWindowTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace actionpoints_test
