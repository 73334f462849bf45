// The test application of the target object tests; over the real shell the
// main frame's profile lives below a scratch key and the fake engine and
// display-format control are registered, over which the frame connects a
// target.
#include "test_doubles.h"
#include "window_harness.h"
#ifdef VYX_REAL_SHELL
#include "tev3_app.h"
#endif
#include "windowed_test_environment.h"

namespace objects_test {

#ifdef VYX_REAL_SHELL
// The program's own application object (its start-up is not run).
CTEV3App the_app;
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxObjectsShellTests", [] {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});
#else
testkit::TestApp the_app("VyxObjectsTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();
#endif

}  // namespace objects_test
