// The test application of the action points' tests, with its profile below
// a scratch key of the current user (Software\QorTests\VyxActionPoints-<process
// id>); over the real view bar, with the recording view control under every
// view CLSID.
#include "window_harness.h"
#include "windowed_test_environment.h"
#ifdef VYX_REAL_VIEW_BAR
#include "recording_view_controls.h"
#endif

namespace actionpoints_test {

testkit::TestApp the_app("VyxActionPointsTests");
#ifdef VYX_REAL_VIEW_BAR
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxActionPoints", RegisterRecordingViewControls);
#else
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxActionPoints");
#endif

}  // namespace actionpoints_test
