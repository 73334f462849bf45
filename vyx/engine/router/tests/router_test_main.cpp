// The test application of the router's tests, with the fake engine and the
// fake display-format control registered (over the real view bar, the
// recording view control under every view CLSID too); over the real shell,
// the main frame's profile lives below a scratch key.
#include "router_fixture.h"
#include "test_doubles.h"
#include "window_harness.h"
#ifdef VYX_REAL_SHELL
#include "tev3_app.h"
#endif
#ifdef VYX_REAL_VIEW_BAR
#include "recording_view_controls.h"
#endif
#include "windowed_test_environment.h"

namespace router_test {

#ifdef VYX_REAL_SHELL
// The program's own application object (its start-up is not run).
CTEV3App the_app;
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxRouterShellTests", [] {
#else
testkit::TestApp the_app("VyxRouterTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(nullptr, nullptr, [] {
#endif
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
#ifdef VYX_REAL_VIEW_BAR
      RegisterRecordingViewControls();
#endif
    });

}  // namespace router_test
