// The test application of the dialogs' tests, with its profile below a
// scratch key of the current user (Software\QorTests\VyxDialogs-<process id>),
// and the fake engine and display-format control registered for the
// router's dialog requests.
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace dialogs_test {

testkit::TestApp the_app("VyxDialogsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxDialogs", [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace dialogs_test
