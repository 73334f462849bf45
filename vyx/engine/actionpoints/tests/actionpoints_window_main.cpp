// The test application of the action points' window tests and the libraries
// and controls it loads: the error, model, helpers and list libraries in the
// framework's chain, the fake engine and the fake display-format control.
#include <gtest/gtest.h>

#include "helpers.h"
#include "test_doubles.h"
#include "tev3err.h"
#include "tev3list_api.h"
#include "window_harness.h"

namespace actionpoints_test {

testkit::TestApp the_app("VyxActionPointsWindowTests");

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseTEV3ErrDLL();
    InitialiseQuilletDLL();
    InitialiseHelpersDLL();
    InitialiseTEV3ListDLL();
    testkit::FakeEngineControl::Register();
    testkit::FakeDisplayFormatControl::Register();
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace actionpoints_test
