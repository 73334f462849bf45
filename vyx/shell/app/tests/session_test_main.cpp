// The test application of the settings and session tests: the fake engine
// and the fake display-format control registered, the main frame's profile
// below a scratch key, and the home folder (where the default session file
// lies) a scratch folder of the program run.
#include <string>

#include "router_fixture.h"
#include "session_fixture.h"
#include "test_doubles.h"
#include "window_harness.h"
#include "windowed_test_environment.h"

namespace session_test {

testkit::TestApp the_app("VyxSessionTests");
::testing::Environment *const environment = vyx_testing::AddWindowedTestEnvironment(&the_app, "VyxSessionTests", [] {
  // Before any settings object is made: the default session path
  // follows the home folder.
  ::SetEnvironmentVariableA("USERPROFILE", ScratchFolder::Home().c_str());
  testkit::FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
});

}  // namespace session_test
