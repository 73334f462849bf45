// Calls of an automation object's members by id as a client makes them, and
// the argument variants of those calls.  Windows programs only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace testkit {

// A VT_I4 variant.
inline VARIANT I4Variant(long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A VT_I2 variant.
inline VARIANT I2Variant(short value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// A VT_BSTR variant of a text; the caller clears it.
inline VARIANT TextVariant(const wchar_t *text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

// A VT_BSTR variant of a text of the ANSI code page; the caller clears it.
inline VARIANT TextVariant(const std::string &text) {
  int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], size);
  return TextVariant(wide.c_str());
}

// Frees the texts of an exception's description.
inline void FreeExcepInfo(EXCEPINFO &info) {
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
}

// Invokes the member `id` with its arguments given left to right (IDispatch
// takes them right to left); a property put passes its value, the last
// argument, as the named argument DISPID_PROPERTYPUT.  `result` (when given)
// is initialised first and is the caller's to clear; `info` may be null; the
// arguments stay the caller's.
inline HRESULT InvokeById(IDispatch *object, DISPID id, WORD flags, const std::vector<VARIANT> &args,
                          VARIANT *result, EXCEPINFO *info, LCID locale = 0) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
  DISPID put = DISPID_PROPERTYPUT;
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  if (result) VariantInit(result);
  UINT bad_argument = 0;
  return object->Invoke(id, IID_NULL, locale, flags, &params, result, info, &bad_argument);
}

}  // namespace testkit
