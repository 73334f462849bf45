// The test application of the views' window tests, with its profile below a
// scratch key of the current user (Software\QorTests\VyxViewWindows-<process
// id>).
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace views_window_test {

testkit::TestApp the_app("VyxViewWindowTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxViewWindows");

}  // namespace views_window_test
