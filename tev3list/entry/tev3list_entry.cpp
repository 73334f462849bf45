// The library's entry: the framework's extension-module record, made when the
// library loads (a failure fails the load) and ended when it unloads, and the
// chain record the host asks for at start-up.
#include "tev3list_api.h"

namespace {
AFX_EXTENSION_MODULE tev3list_module = {FALSE, nullptr, nullptr};
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return AfxInitExtensionModule(tev3list_module, hInstance);
  if (dwReason == DLL_PROCESS_DETACH) AfxTermExtensionModule(tev3list_module);
  return TRUE;
}

void InitialiseTEV3ListDLL() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  new CDynLinkLibrary(tev3list_module);
}

HINSTANCE TEV3ListModuleHandle() { return tev3list_module.hModule; }
