// The test application of the automation root's tests: the program's own
// application object (its start-up is not run), the main frame's profile
// below a scratch key, and the fake engine and display-format control
// registered, over which the frame connects a target.
#include "test_doubles.h"
#include "tev3_app.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace automation_root_test {

CTEV3App the_app;
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxAutomationRootTests", [] {
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
    });

}  // namespace automation_root_test
