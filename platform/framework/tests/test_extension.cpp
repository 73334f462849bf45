// The test extension library.
#include "test_extension.h"

static AFX_EXTENSION_MODULE extension_module = {FALSE, nullptr, nullptr};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    // A FALSE answer during attach makes the load of the library fail, so it never stays loaded
    // half set up.
    if (!AfxInitExtensionModule(extension_module, hInstance)) return FALSE;
    // Puts the library into the chain that class and string lookups walk after the program.
    new CDynLinkLibrary(extension_module);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(extension_module);
  }
  return TRUE;
}

IMPLEMENT_DYNCREATE(CExtensionWidget, CObject)
CExtensionWidget::CExtensionWidget() : m_nMagic(0x5EED) {}

// A class of the same name as one of the test program's.
class CShadowedWidget : public CObject {
  DECLARE_DYNCREATE(CShadowedWidget)
};
IMPLEMENT_DYNCREATE(CShadowedWidget, CObject)

IMPLEMENT_DYNAMIC(CExtensionError, CException)
CExtensionError::CExtensionError(int nCode) : m_nCode(nCode) {}

// Thrown as a pointer to a heap object, so whoever catches it must call Delete.
void ThrowExtensionError(int nCode) { throw new CExtensionError(nCode); }
