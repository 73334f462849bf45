// The test application of the action points' tests, with its profile below
// a scratch key of the current user (Software\QorTests\VyxActionPoints-<process
// id>), and the recording view control under every view CLSID, which the
// tests of the real view bars host.
#include "recording_view_controls.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace actionpoints_test {

testkit::TestApp the_app("VyxActionPointsTests");
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxActionPoints", RegisterRecordingViewControls);

}  // namespace actionpoints_test
