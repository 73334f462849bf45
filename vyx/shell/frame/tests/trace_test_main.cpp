// The test application of the main frame's trace tests: the fake engine,
// the fake display-format control and the recording view control (under
// every view CLSID of the site tables) registered; the frame's profile
// lives below a scratch key.
#include "test_doubles.h"
#include "vyx_strings.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace trace_support_test {

testkit::TestApp the_app("VyxFrameTraceTests");

void RegisterControls() {
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
  testkit::RecordingViewControl::Register();
  const UINT clsids[] = {IDS_SITE_CONTROL_CLSID,   IDS_SITE_CLI_CLSID,         IDS_SITE_WATCH_CLSID,
                         IDS_SITE_REGISTERS_CLSID, IDS_SITE_OUTPUT_CLSID,      IDS_SITE_MEMORY_CLSID,
                         IDS_SITE_INTERNALS_CLSID, IDS_SITE_BREAKPOINTS_CLSID, IDS_SITE_WATCHPOINTS_CLSID,
                         IDS_SITE_VARIABLES_CLSID, IDS_SITE_BACKTRACE_CLSID,   IDS_SITE_LOWLEVEL_CLSID,
                         IDS_SITE_CONSOLE_CLSID,   IDS_SITE_COMMS_CLSID,       IDS_SITE_TRACE_CLSID,
                         IDS_SITE_RTOS_CLSID};
  for (UINT id : clsids) {
    CString clsid;
    if (clsid.LoadString(id)) testkit::RecordingViewControl::Register(clsid);
  }
}

::testing::Environment *const environment =
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxFrameTraceTests", RegisterControls);

}  // namespace trace_support_test
