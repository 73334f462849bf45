// Calls of automation members by id as a client makes them, with the
// variants of their arguments and results.
#ifndef VYX_AUTOMATION_TESTS_AUTOMATION_CALLS_H
#define VYX_AUTOMATION_TESTS_AUTOMATION_CALLS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework.h"

namespace automation_test {

// The ids of CStatisticInc's members.
enum { kGetEntryName = 1, kGetEntryValues = 2, kGetCycleNames = 3 };

// A variant argument or result, cleared at its end.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  explicit Variant(long value) : Variant() {
    v.vt = VT_I4;
    v.lVal = value;
  }
  explicit Variant(short value) : Variant() {
    v.vt = VT_I2;
    v.iVal = value;
  }
  explicit Variant(const char *text) : Variant() {
    v.vt = VT_BSTR;
    v.bstrVal = CString(text).AllocSysString();
  }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant &) = delete;
  Variant &operator=(const Variant &) = delete;
  std::string Text() const {
    return v.vt == VT_BSTR && v.bstrVal ? static_cast<const char *>(CString(static_cast<LPCWSTR>(v.bstrVal))) : "";
  }
};

// The answer of one call: its result code and result.
struct Answer {
  HRESULT hr = E_FAIL;
  Variant result;
};

// Calls a member by its id with the arguments (left to right).
inline void Invoke(IDispatch *object, DISPID id, std::vector<VARIANT> arguments, Answer &answer, WORD flags = 0) {
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO excep{};
  UINT bad = 0;
  if (!flags) flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  answer.hr = object->Invoke(id, IID_NULL, 0, flags, &params, &answer.result.v, &excep, &bad);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
}

// A text result of a member without arguments.
inline std::string TextOf(IDispatch *object, DISPID id) {
  Answer answer;
  Invoke(object, id, {}, answer);
  EXPECT_EQ(answer.hr, S_OK);
  return answer.result.Text();
}

}  // namespace automation_test

#endif
