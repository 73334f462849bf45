// The environment of a windowed test program: its set-up of the libraries
// and the scratch profile, and its tear-down.
#include "windowed_test_environment.h"

#include "helpers.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "window_harness.h"

namespace vyx_testing {

WindowedTestEnvironment::WindowedTestEnvironment(CWinApp *app, const char *scratch_name, std::function<void()> also)
    : app_(app), also_(std::move(also)) {
  // The process id keeps two programs with the same scratch name apart when they run at once: the
  // name "list" in process 1234 gives QorTests\list-1234.
  if (scratch_name)
    scratch_key_ = std::string("QorTests\\") + scratch_name + "-" + std::to_string(GetCurrentProcessId());
}

void WindowedTestEnvironment::SetUp() {
  testkit::init_window_tests();
  InitialiseTEV3ErrDLL();
  InitialiseQuilletDLL();
  InitialiseHelpersDLL();
  InitialiseTEV3ListDLL();
  // The key is set before also_ runs, so profile entries the program's own set-up writes through
  // this application already land below the scratch key.
  if (app_ && !scratch_key_.empty()) app_->SetRegistryKey(scratch_key_.c_str());
  if (also_) also_();
}

void WindowedTestEnvironment::TearDown() {
  // SetRegistryKey adds Software itself, so only the removal has to put it in front. The result is
  // not looked at.
  if (!scratch_key_.empty()) RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + scratch_key_).c_str());
}

::testing::Environment *AddWindowedTestEnvironment(CWinApp *app, const char *scratch_name,
                                                   std::function<void()> also) {
  return ::testing::AddGlobalTestEnvironment(new WindowedTestEnvironment(app, scratch_name, std::move(also)));
}

}  // namespace vyx_testing
