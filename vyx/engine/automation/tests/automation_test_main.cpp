// The test application of the automation objects' tests, with the fake
// engine and the fake display-format control registered.
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace automation_test {

testkit::TestApp the_app("VyxAutomationMemoryTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace automation_test
