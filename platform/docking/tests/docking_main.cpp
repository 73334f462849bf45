// The docking test program's application object and set-up.
#include <gtest/gtest.h>

#include "window_harness.h"

namespace docking_main {

testkit::TestApp the_app("DockingTests");

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testkit::init_window_tests(); }
};

::testing::Environment *const window_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace docking_main
