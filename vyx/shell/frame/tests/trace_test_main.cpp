// The test application of the main frame's trace tests: the fake engine,
// the fake display-format control and the recording view control (under
// every view CLSID of the site tables) registered; the frame's profile
// lives below a scratch key.
#include "recording_view_controls.h"
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace trace_support_test {

testkit::TestApp the_app("VyxFrameTraceTests");

void RegisterControls() {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
  RegisterRecordingViewControls();
}

::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxFrameTraceTests", RegisterControls);

}  // namespace trace_support_test
