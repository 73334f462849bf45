// The window test program's application object and set-up.
#include <gtest/gtest.h>

#include "window_harness.h"

namespace {

testkit::TestApp the_app("FwWindowTests");

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testkit::init_window_tests(); }
};

::testing::Environment *const window_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
