// The test application of the dialogs' tests, with its profile below a
// scratch key of the current user (Software\QorTests\VyxDialogs-<process id>).
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace dialogs_test {

testkit::TestApp the_app("VyxDialogsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxDialogs");

}  // namespace dialogs_test
