// The test application of the main frame's window tests: the recording view
// control stands in for every view control of the site tables.
#include "test_doubles.h"
#include "vyx_strings.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace frame_test {

testkit::TestApp the_app("VyxFrameTests");

void RegisterViewControls() {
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
    vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxFrameTests", RegisterViewControls);

}  // namespace frame_test
