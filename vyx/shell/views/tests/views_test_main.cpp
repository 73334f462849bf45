// The test application of the views' tests, with its profile below a
// scratch key of the current user (Software\QorTests\VyxViews-<process id>).
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace views_test {

testkit::TestApp the_app("VyxViewsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxViews");

}  // namespace views_test
