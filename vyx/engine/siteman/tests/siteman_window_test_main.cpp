// The test application of the site manager's window tests.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace siteman_window_test {

testkit::TestApp the_app("VyxSiteManWindowTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();

}  // namespace siteman_window_test
