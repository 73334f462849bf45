// The test application of the settings tests, the program's own application
// object (its start-up is not run), whose settings the tests of the real
// shell use: its profile lives below a scratch key of the current user
// (Software\QorTests\VyxSettings-<process id>), removed when the tests end;
// boxes go to the harness's sink.
#include <gtest/gtest.h>

#include <string>

#include "settings_fixture.h"
#include "window_harness.h"

namespace settings_test {

CTEV3App the_app;

std::string ScratchRegistryKey() { return "QorTests\\VyxSettings-" + std::to_string(GetCurrentProcessId()); }

std::string ApplicationKeyPath() {
  return "Software\\" + ScratchRegistryKey() + "\\" + std::string(AfxGetApp()->m_pszProfileName);
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    the_app.SetRegistryKey(ScratchRegistryKey().c_str());
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + ScratchRegistryKey()).c_str()); }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace settings_test
