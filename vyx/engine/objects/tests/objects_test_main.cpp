// The test application of the target object tests; over the real shell the
// main frame's profile lives below a scratch key and the fake engine and
// display-format control are registered, over which the frame connects a
// target.
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace objects_test {

testkit::TestApp the_app("VyxObjectsTests");
#ifdef VYX_REAL_SHELL
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxObjectsShellTests", [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});
#else
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();
#endif

}  // namespace objects_test
