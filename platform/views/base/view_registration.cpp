// The view control library's registration: every control class the library
// enters when it is loaded (one per view kind) is registered for the current
// user under its CLSID, with the library as its in-process server.
#include "framework.h"

namespace {

HMODULE this_library() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&this_library), &module);
  return module;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT DllRegisterServer() { return AfxRegisterControlLibrary(this_library()); }
extern "C" __declspec(dllexport) HRESULT DllUnregisterServer() {
  return AfxUnregisterControlLibrary(this_library());
}
