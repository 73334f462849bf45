// The test application of the shell's logic tests.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace shell_test {

testkit::TestApp the_app("VyxShellTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();

}  // namespace shell_test
