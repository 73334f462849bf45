// The test application of the target object tests: the program's own
// application object (its start-up is not run), the main frame's profile
// below a scratch key, and the fake engine and display-format control
// registered, over which the tests of the real shell connect a target
// through the frame.
#include "test_doubles.h"
#include "tev3_app.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace objects_test {

CTEV3App the_app;
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxObjectsTests", [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace objects_test
