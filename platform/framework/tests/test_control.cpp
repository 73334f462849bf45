// A control of the framework's kind for the control-host tests: it stores a
// value through an address its host hands it and fires an event back.
#include "framework.h"
#include "test_control.h"

class CTestControl : public COleControl {
  DECLARE_DYNCREATE(CTestControl)
 public:
  LONG_PTR Store(LONG_PTR address, long value) {
    *reinterpret_cast<long *>(address) = value;
    return address + LONG_PTR(sizeof(long));
  }
  void Fire(long n) { FireEvent(1, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4), n, 2 * n); }
  void Fail() { AfxThrowOleDispatchException(1234, "the test control failed"); }
  DECLARE_DISPATCH_MAP()
};

IMPLEMENT_DYNCREATE(CTestControl, COleControl)
IMPLEMENT_CONTROL_CLASS(CTestControl, TEST_CONTROL_CLSID)

BEGIN_DISPATCH_MAP(CTestControl, COleControl)
DISP_FUNCTION(CTestControl, "Store", Store, VT_ADDRESS, VTS_ADDRESS VTS_I4)
DISP_FUNCTION(CTestControl, "Fire", Fire, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CTestControl, "Fail", Fail, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

static HMODULE this_module() {
  HMODULE h = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&this_module), &h);
  return h;
}

// Exported under their plain names by fw_test_control.def (the 32-bit compiler
// decorates a __stdcall name as DllRegisterServer@0).
STDAPI DllRegisterServer() { return AfxRegisterControlLibrary(this_module()); }
STDAPI DllUnregisterServer() { return AfxUnregisterControlLibrary(this_module()); }
