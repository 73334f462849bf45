// AutoObject over IDispatch.
#include "cli_dispatch.h"

#include <oleauto.h>
#include <stdio.h>

#include <map>

namespace qor_views {
namespace {

// Lets the interpreter call COM automation objects by member name with plain values. A call finds
// the member's id, turns the arguments into variants, invokes the member, and turns the answer or
// the failure back into a value or a message. Objects in an answer are wrapped the same way, so
// calls can go on from them. Text changes between the ANSI code page and UTF-16 in both
// directions.
std::wstring Wide(const std::string &text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], size);
  return wide;
}

// The size counts the terminating null: "abc" gives 4 and a string of 3. A null BSTR stands for an
// empty string, so null is accepted.
std::string Narrow(const wchar_t *text) {
  if (!text) return std::string();
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], size, nullptr, nullptr);
  return narrow;
}

std::string Code(HRESULT hr) {
  char text[32];
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

class DispatchObject : public AutoObject {
 public:
  explicit DispatchObject(IDispatch *dispatch) : dispatch_(dispatch) { dispatch_->AddRef(); }
  ~DispatchObject() override { dispatch_->Release(); }
  // A copy would share the pointer without a reference of its own, and the interface would be
  // released twice.
  DispatchObject(const DispatchObject &) = delete;
  DispatchObject &operator=(const DispatchObject &) = delete;

  // The pointer is only lent: a caller that keeps it adds its own reference, as Call does for an
  // object argument.
  IDispatch *Interface() const { return dispatch_; }

  bool Call(const std::string &member, const std::vector<AutoValue> &args, AutoValue &result,
            std::string &error) override {
    DISPID id = DISPID_UNKNOWN;
    // An object's dispatch ids stay the same for its lifetime, so each name is looked up once. A
    // failed lookup is not remembered.
    auto known = ids_.find(member);
    if (known != ids_.end()) {
      id = known->second;
    } else {
      std::wstring name = Wide(member);
      LPOLESTR names[1] = {&name[0]};
      if (FAILED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        error = "the object has no member " + member;
        return false;
      }
      ids_[member] = id;
    }
    // IDispatch takes the arguments right to left.
    std::vector<VARIANT> variants(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      // With three arguments the first goes to variants[2] and the last to variants[0].
      VARIANT &v = variants[args.size() - 1 - i];
      VariantInit(&v);
      const AutoValue &arg = args[i];
      switch (arg.kind) {
        case AutoValue::Number:
          v.vt = VT_I4;
          v.lVal = static_cast<LONG>(arg.number);
          break;
        case AutoValue::Text:
          v.vt = VT_BSTR;
          v.bstrVal = SysAllocString(Wide(arg.text).c_str());
          break;
        case AutoValue::Object: {
          DispatchObject *object = dynamic_cast<DispatchObject *>(arg.object.get());
          v.vt = VT_DISPATCH;
          v.pdispVal = object ? object->Interface() : nullptr;
          // VariantClear releases this reference after the call. Without the AddRef it would take
          // away the wrapper's own.
          if (v.pdispVal) v.pdispVal->AddRef();
          break;
        }
        default: break;
      }
    }
    DISPPARAMS params = {variants.empty() ? nullptr : variants.data(), nullptr, UINT(variants.size()), 0};
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO info = {};
    UINT bad_argument = 0;
    // Both flags are passed because the caller gives only a name, so a method and a property are
    // read the same way.
    HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                   &params, &answer, &info, &bad_argument);
    for (VARIANT &v : variants) VariantClear(&v);
    if (FAILED(hr)) {
      // The object's own description comes first, then its scode, then the bare result of Invoke.
      if (hr == DISP_E_EXCEPTION && info.bstrDescription && info.bstrDescription[0])
        error = Narrow(info.bstrDescription);
      else if (hr == DISP_E_EXCEPTION)
        error = member + " failed (" + Code(info.scode ? info.scode : hr) + ")";
      else
        error = member + " could not be called (" + Code(hr) + ")";
      // The caller of Invoke owns these strings. Those not filled in are still null from the
      // initialisation, which SysFreeString accepts.
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrDescription);
      SysFreeString(info.bstrHelpFile);
      VariantClear(&answer);
      return false;
    }
    // Convert copies text and takes its own references, so the answer can be cleared right after.
    result = Convert(answer);
    VariantClear(&answer);
    return true;
  }

 private:
  static AutoValue Convert(const VARIANT &v) {
    switch (v.vt) {
      case VT_I2: return AutoValue::Of(static_cast<long long>(v.iVal));
      case VT_I4: return AutoValue::Of(static_cast<long long>(v.lVal));
      case VT_UI4: return AutoValue::Of(static_cast<long long>(v.ulVal));
      case VT_I8: return AutoValue::Of(static_cast<long long>(v.llVal));
      case VT_UI8: return AutoValue::Of(static_cast<long long>(v.ullVal));
      // VARIANT_TRUE is -1, so it is turned into 1.
      case VT_BOOL: return AutoValue::Of(static_cast<long long>(v.boolVal ? 1 : 0));
      case VT_BSTR: return AutoValue::Of(Narrow(v.bstrVal));
      case VT_DISPATCH: return AutoValue::Of(MakeDispatchObject(v.pdispVal));
      case VT_UNKNOWN: {
        IDispatch *dispatch = nullptr;
        if (v.punkVal && SUCCEEDED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&dispatch)))) {
          AutoValue value = AutoValue::Of(MakeDispatchObject(dispatch));
          // Gives back the reference from QueryInterface; the wrapper has added its own by now.
          dispatch->Release();
          return value;
        }
        return AutoValue::Of(AutoRef());
      }
      default: return AutoValue();
    }
  }

  IDispatch *dispatch_;
  std::map<std::string, DISPID> ids_;
};

}  // namespace

AutoRef MakeDispatchObject(IDispatch *dispatch) {
  return dispatch ? std::make_shared<DispatchObject>(dispatch) : AutoRef();
}

AutoRef MakeDispatchObject(CCmdTarget *target) {
  // GetIDispatch(FALSE) adds no reference, and the wrapper adds the one it later releases. TRUE
  // would leave one over.
  return target ? MakeDispatchObject(target->GetIDispatch(FALSE)) : AutoRef();
}

}  // namespace qor_views
