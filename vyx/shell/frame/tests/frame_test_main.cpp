// The test application of the main frame's window tests: the recording view
// control stands in for every view control of the site tables.
#include "recording_view_controls.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace frame_test {

testkit::TestApp the_app("VyxFrameTests");

::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxFrameTests", RegisterRecordingViewControls);

}  // namespace frame_test
