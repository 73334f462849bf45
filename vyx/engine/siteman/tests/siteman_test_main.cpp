// The test application of the site manager's tests.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace siteman_test {

testkit::TestApp the_app("VyxSiteManTests");
#ifdef VYX_REAL_SHELL
// Over the real shell the main frame's profile lives below a scratch key.
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxSiteManShellTests");
#else
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();
#endif

}  // namespace siteman_test
