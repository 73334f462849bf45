// The symbol, context and value objects over a real router: the router of
// the router's own tests (the fake engine control, the fake display-format
// control, the fake main frame), the program's site manager with the unit
// of an engine processor "core" of the test's (made current), and the
// automation library's maker of the objects installed.  Members are called
// through IDispatch by their ids, as a client calls them.  Runs under an X
// display.
#ifndef VYX_AUTOMATION_TESTS_SYMBOLS_FIXTURE_H
#define VYX_AUTOMATION_TESTS_SYMBOLS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "auto_objects.h"
#include "automation_objects.h"
#include "dispatch_call.h"
#include "router_fixture.h"
#include "test_doubles.h"
#include "tev3err.h"

namespace automation_symbols_test {

// Arguments of a call, left to right.
using testkit::I2Variant;
using testkit::I4Variant;
using testkit::TextVariant;

// The result of a call: the status and the value, freed at the end.
struct Answer {
  HRESULT hr = E_FAIL;
  VARIANT value;
  Answer() { VariantInit(&value); }
  ~Answer() { VariantClear(&value); }
  Answer(const Answer &) = delete;
  Answer &operator=(const Answer &) = delete;
  std::string text() const {
    return value.vt == VT_BSTR && value.bstrVal
               ? static_cast<const char *>(CString(static_cast<LPCWSTR>(value.bstrVal)))
               : std::string();
  }
  long number() const {
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT *>(&value), 0, VT_I4))) return -99999;
    return copy.lVal;
  }
  bool truth() const { return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE; }
  // The object answered (no reference taken), or null.
  LPDISPATCH object() const { return value.vt == VT_DISPATCH ? value.pdispVal : nullptr; }
  // The object answered, taken out with the answer's reference (the caller
  // releases it).
  LPDISPATCH take() {
    LPDISPATCH result = object();
    if (result) value.vt = VT_EMPTY;
    return result;
  }
};

// Calls a member of an object by id (method or property get), arguments
// left to right.
inline void Call(LPDISPATCH object, DISPID id, std::vector<VARIANT> args, Answer &answer) {
  VariantClear(&answer.value);
  answer.hr = testkit::InvokeById(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &answer.value, nullptr);
  for (VARIANT &arg : args) VariantClear(&arg);
}
inline std::string CallText(LPDISPATCH object, DISPID id, std::vector<VARIANT> args = {}) {
  Answer answer;
  Call(object, id, std::move(args), answer);
  return answer.text();
}
inline long CallNumber(LPDISPATCH object, DISPID id, std::vector<VARIANT> args = {}) {
  Answer answer;
  Call(object, id, std::move(args), answer);
  return answer.number();
}
// A truth value answered by a member: 1 TRUE, 0 FALSE, -1 when the call
// failed or answered something else.
inline int CallTruth(LPDISPATCH object, DISPID id) {
  Answer answer;
  Call(object, id, {}, answer);
  if (FAILED(answer.hr) || answer.value.vt != VT_BOOL) return -1;
  return answer.truth() ? 1 : 0;
}
// An object answered by a member, with the caller's reference; null for
// none.
inline LPDISPATCH CallObject(LPDISPATCH object, DISPID id, std::vector<VARIANT> args = {}) {
  Answer answer;
  Call(object, id, std::move(args), answer);
  return answer.take();
}

// A collection's members.
enum { kCount = 1, kItem = 2 };
inline long CountOf(LPDISPATCH collection) { return CallNumber(collection, kCount); }
inline LPDISPATCH ItemOf(LPDISPATCH collection, long index) {
  return CallObject(collection, kItem, {I4Variant(index)});
}

// Releases an object held by the test when the scope ends.
class Held {
 public:
  explicit Held(LPDISPATCH object = nullptr) : object_(object) {}
  ~Held() { reset(); }
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  void reset(LPDISPATCH object = nullptr) {
    if (object_) object_->Release();
    object_ = object;
  }
  LPDISPATCH get() const { return object_; }
  LPDISPATCH operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  LPDISPATCH object_;
};

class SymbolsFixture : public router_test::RouterFixture {
 protected:
  // The engine's method numbers the tests script and read.
  enum { kGetData = 1, kSetData = 2, kCreateItem = 3, kDeleteItem = 5, kExpandList = 21 };

  void SetUp() override {
    RouterFixture::SetUp();
    InstallAutomationObjects();
    MakeSiteMan();
    ASSERT_EQ(Make(), ROUTER_Ok);
    processor_.SetDefaultThread(&thread_);
    thread_.SetParent(&processor_);
    thread_.SetProcessor(&processor_);
    unit_ = MakeUnit(&thread_);
    ASSERT_NE(nullptr, unit_);
    site_man_->SelectUnit(unit_);
    ClearReported();
  }
  void TearDown() override {
    RouterFixture::TearDown();
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
    SetAutomationObjects(nullptr);
  }

  // The engine calls of a method so far.
  static std::vector<testkit::EngineCall> EngineCalls(long dispid) {
    std::vector<testkit::EngineCall> calls;
    for (const testkit::EngineCall &call : testkit::FakeEngineControl::Log())
      if (call.dispid == dispid) calls.push_back(call);
    return calls;
  }
  // The engine calls of a method with the object as first argument.
  static int EngineCallsOn(long dispid, const CQuillet *object) {
    int count = 0;
    for (const testkit::EngineCall &call : EngineCalls(dispid))
      if (call.first == object->Handle()) count++;
    return count;
  }
  // The code the last automation member reported (0 after Clear).
  static void ClearReported() { CTEVError(0).ProcessAutoErrorCode(); }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }
  // The unit's IDispatch (no reference taken).
  LPDISPATCH Unit() { return unit_->GetIDispatch(FALSE); }
  // Lets the objects' actions run, or refuses them.
  void AllowActions(bool allowed) { command_state().answer = allowed ? 1 : 0; }

  CDBE_Processor processor_{"core"};
  CDBE_Thread thread_{"main thread"};
  CUnit *unit_ = nullptr;
};

}  // namespace automation_symbols_test

#endif
