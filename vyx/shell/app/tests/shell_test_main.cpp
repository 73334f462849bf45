// The test application of the shell's logic tests: boxes go to the
// harness's sink; the error, model, helpers and list libraries are in the
// framework's chain.
#include <gtest/gtest.h>

#include "helpers.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "window_harness.h"

namespace shell_test {

testkit::TestApp the_app("VyxShellTests");

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseTEV3ErrDLL();
    InitialiseQuilletDLL();
    InitialiseHelpersDLL();
    InitialiseTEV3ListDLL();
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace shell_test
