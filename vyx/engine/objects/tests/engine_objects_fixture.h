// A router over the fake engine and the fake display-format control, a site
// manager and the recording command state installed in the recording
// application object for one test, with engine objects of the fake model that
// the fixture owns; the engine calls are read back from the fake's log.
#ifndef VYX_OBJECTS_TESTS_ENGINE_OBJECTS_FIXTURE_H
#define VYX_OBJECTS_TESTS_ENGINE_OBJECTS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/router/router.h"
#include "engine/siteman/site_man.h"
#include "shell/app/command_state.h"
#include "shell/frame/main_frame.h"
#include "shell_seams.h"
#include "test_doubles.h"
#include "tev3err.h"

namespace engine_objects_test {

// Engine methods the objects call.
enum : long {
  kGetData = 1,
  kSetData = 2,
  kDeleteItem = 5,
  kGetLines = 24,
  kInterleaveFile = 25,
};

// The text of an automation string result, which is freed.
inline std::string TakeText(BSTR text) {
  std::string result = text ? static_cast<const char *>(CString(static_cast<LPCWSTR>(text))) : "";
  ::SysFreeString(text);
  return result;
}

class EngineObjectsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      testkit::FakeEngineControl::Register();
      testkit::FakeDisplayFormatControl::Register();
      registered = true;
    }
    seams::reset_shell();
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
    seams::install_main_window(true);
    site_man_ = new CSiteMan;
    seams::app().site_man = site_man_;
    site_man_->InitSiteTables();
    seams::app().command_state = &command_state_;
    router_ = new CRouter;
    seams::app().router = router_;
    ASSERT_EQ(router_->Initialise(seams::main_frame_window()), 8u);
  }
  void TearDown() override {
    delete site_man_;
    site_man_ = nullptr;
    seams::app().site_man = nullptr;
    for (auto it = engine_.rbegin(); it != engine_.rend(); ++it) it->reset();
    engine_.clear();
    delete router_;
    router_ = nullptr;
    seams::app().router = nullptr;
    seams::app().command_state = nullptr;
    testkit::FakeEngineControl::Reset();
    seams::install_main_window(false);
  }

  // Engine objects of the fake model, destroyed after the test.
  template <class T>
  T *Own(T *object) {
    engine_.emplace_back(object);
    return object;
  }

  // The engine calls of one method so far, in order.
  static std::vector<testkit::EngineCall> Calls(long dispid) {
    std::vector<testkit::EngineCall> calls;
    for (const testkit::EngineCall &call : testkit::FakeEngineControl::Log())
      if (call.dispid == dispid) calls.push_back(call);
    return calls;
  }
  // How many times an engine object was given back.
  static int Deletions(const CQuillet *object) {
    int n = 0;
    for (const testkit::EngineCall &call : Calls(kDeleteItem))
      if (call.first == object->Handle()) n++;
    return n;
  }
  // The code the last automation member reported (0 after Clear).
  static void ClearReported() { CTEVError(0).ProcessAutoErrorCode(); }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }

  CSiteMan *site_man_ = nullptr;
  CCommandState command_state_;
  CRouter *router_ = nullptr;
  std::vector<std::unique_ptr<CQuillet>> engine_;
};

}  // namespace engine_objects_test

#endif
