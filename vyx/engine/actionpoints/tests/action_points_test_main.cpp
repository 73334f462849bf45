// The test application of the action points' tests and the libraries it
// loads: the error, model, helpers and list libraries in the framework's
// chain.
#include <gtest/gtest.h>

#include "tev3list_api.h"
#include "helpers.h"
#include "tev3err.h"
#include "window_harness.h"

namespace actionpoints_test {

testkit::TestApp the_app("VyxActionPointsTests");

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

}  // namespace actionpoints_test
