// The test application of the router's engine tests: the program's own
// application object (its start-up is not run), over which the tests of the
// real shell make the main frame, with the main frame's profile below a
// scratch key; the fake engine and the fake display-format control
// registered, and the recording view control under every view CLSID, which
// the tests of the real bars host.
#include "recording_view_controls.h"
#include "test_doubles.h"
#include "tev3_app.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace router_test {

CTEV3App the_app;
::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxRouterEngineTests", [] {
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
      RegisterRecordingViewControls();
    });

}  // namespace router_test
