// The test application of the main frame's command tests: the fake engine
// and the fake display-format control registered, the frame's profile below
// a scratch key of the program's own.
#include "router_fixture.h"
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace frame_commands_test {

testkit::TestApp the_app("VyxFrameCommandTests");
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxFrameCommandTests", [] {
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
    });

}  // namespace frame_commands_test
