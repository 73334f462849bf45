// The opening every view test program shares: the framework's application
// object, and before the first test the window harness's set-up followed by
// what the program's views need besides (the libraries they initialise, the
// controls they find registered).  A program defines one, at file scope.
#ifndef QOR_VIEWS_BASE_TESTING_VIEW_TEST_PROGRAM_H
#define QOR_VIEWS_BASE_TESTING_VIEW_TEST_PROGRAM_H

#include <gtest/gtest.h>

#include "window_harness.h"

namespace views_testing {

class ViewTestProgram {
 public:
  using Prepare = void (*)();

  // `name` names the application; `prepare`, when given, runs once after
  // the window harness's set-up.
  explicit ViewTestProgram(const char *name, Prepare prepare = nullptr) : app_(name) {
    ::testing::AddGlobalTestEnvironment(new Environment(prepare));
  }

 private:
  class Environment : public ::testing::Environment {
   public:
    explicit Environment(Prepare prepare) : prepare_(prepare) {}
    void SetUp() override {
      testkit::init_window_tests();
      if (prepare_) prepare_();
    }

   private:
    Prepare prepare_;
  };

  testkit::TestApp app_;
};

}  // namespace views_testing

#endif
