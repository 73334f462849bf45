// The doubles test program's application object and set-up.
#include <gtest/gtest.h>

#include "window_harness.h"

namespace doubles_main {

testkit::TestApp the_app("DoublesTests");

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    AfxOleInit();
  }
};

::testing::Environment *const window_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace doubles_main
