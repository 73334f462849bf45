// The test application of the target object tests.
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace objects_test {

testkit::TestApp the_app("VyxObjectsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();

}  // namespace objects_test
