// The test application of the engine's tests: the engine object model in
// the framework's chain, and the engine control's library registered for
// the current user, as the debugger finds it.
#include <gtest/gtest.h>

#include "quillet.h"
#include "window_harness.h"

namespace engine_control_test {

testkit::TestApp the_app("EngineControlTests");

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseQuilletDLL();
    ASSERT_EQ(testkit::register_control_library("QorEngine.dll"), S_OK);
    // The control host finds the class through the registration, which
    // names this library; the library stays loaded while the tests run.
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace engine_control_test
