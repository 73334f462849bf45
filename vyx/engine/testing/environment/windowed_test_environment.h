// The environment of a windowed test program: the window harness, then the
// error, model, helpers and list libraries in the framework's chain, in the
// order the debugger initialises them; optionally the application's profile
// below a scratch key of the current user (Software\QorTests\<name>-<process
// id>), removed when the tests end, and whatever else the program registers
// before its tests run (fake or real controls).
#ifndef VYX_WINDOWED_TEST_ENVIRONMENT_H
#define VYX_WINDOWED_TEST_ENVIRONMENT_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

class CWinApp;

namespace vyx_testing {

class WindowedTestEnvironment : public ::testing::Environment {
 public:
  // `app` gets the scratch profile when `scratch_name` is given; `also` runs
  // last in SetUp.
  explicit WindowedTestEnvironment(CWinApp *app = nullptr, const char *scratch_name = nullptr,
                                   std::function<void()> also = {});
  void SetUp() override;
  void TearDown() override;

 private:
  CWinApp *app_;
  std::string scratch_key_;  // below Software, empty without a scratch profile
  std::function<void()> also_;
};

// Adds the environment to the test program; for a global's initialiser.
::testing::Environment *AddWindowedTestEnvironment(CWinApp *app = nullptr, const char *scratch_name = nullptr,
                                                   std::function<void()> also = {});

}  // namespace vyx_testing

#endif
