// The test application of the site manager's tests; over the real view bar,
// with the recording view control under every view CLSID.
#include "window_harness.h"
#ifdef VYX_REAL_SHELL
#include "tev3_app.h"
#endif
#ifdef VYX_REAL_VIEW_BAR
#include "recording_view_controls.h"
#endif
#include "windowed_test_environment.h"

namespace siteman_test {

#ifdef VYX_REAL_SHELL
// The program's own application object (its start-up is not run).
CTEV3App the_app;
// Over the real shell the main frame's profile lives below a scratch key.
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxSiteManShellTests");
#elif defined(VYX_REAL_VIEW_BAR)
testkit::TestApp the_app("VyxSiteManBarTests");
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxSiteManBarTests", RegisterRecordingViewControls);
#else
testkit::TestApp the_app("VyxSiteManTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment();
#endif

}  // namespace siteman_test
