// The test application of the recent lists' and configuration pages' tests:
// the program's main frame keeps its profile below a scratch key.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace config_test {

testkit::TestApp the_app("VyxConfigTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxConfigTests");

}  // namespace config_test
