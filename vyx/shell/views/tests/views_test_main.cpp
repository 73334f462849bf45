// The test application of the views' tests and the libraries it loads: the
// error, model, helpers and list libraries in the framework's chain.  Its
// profile lives below a scratch key of the current user
// (Software\QorTests\VyxViews-<process id>), removed when the tests end.
#include <gtest/gtest.h>

#include <string>

#include "helpers.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "window_harness.h"

namespace views_test {

testkit::TestApp the_app("VyxViewsTests");

std::string ScratchRegistryKey() { return "QorTests\\VyxViews-" + std::to_string(GetCurrentProcessId()); }

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseTEV3ErrDLL();
    InitialiseQuilletDLL();
    InitialiseHelpersDLL();
    InitialiseTEV3ListDLL();
    the_app.SetRegistryKey(ScratchRegistryKey().c_str());
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + ScratchRegistryKey()).c_str()); }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace views_test
