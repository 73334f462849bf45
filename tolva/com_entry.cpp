// The four COM self-registration entry points of tolva.dll.  The library's class
// table is empty: nothing is registered and no class object is handed out.
#include <windows.h>
#include <objbase.h>

extern "C" {

STDAPI DllCanUnloadNow(void) { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID *object) {
  if (object) *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllRegisterServer(void) { return S_OK; }

STDAPI DllUnregisterServer(void) { return S_OK; }

}  // extern "C"
