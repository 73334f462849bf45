// The test application of the site manager's tests.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace siteman_test {

testkit::TestApp the_app("VyxSiteManTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();

}  // namespace siteman_test
