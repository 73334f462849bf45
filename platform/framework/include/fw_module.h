// Modules of the program: the program itself, the framework library and the
// extension libraries built on it.  Resource lookups (strings, dialogs, icons,
// bitmaps, menus) and runtime-class lookups search the resource module (the
// program unless switched), then each extension library in the order its
// CDynLinkLibrary record was made, then the framework library.
#ifndef FW_MODULE_H
#define FW_MODULE_H

#include "fw_object.h"

// The state of one extension library, filled by AfxInitExtensionModule.
struct AFX_EXTENSION_MODULE {
  BOOL bInitialized;
  HMODULE hModule;
  HMODULE hResource;
};

// Records the library's module handle; TRUE on success.  Called from the
// library's DllMain at process attach.
FW_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE &state, HMODULE hModule);
// Unchains the library's records and forgets its classes.  Called from the
// library's DllMain at process detach.
FW_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE &state, BOOL bAll = FALSE);

// One extension library in the framework's search chain, from construction to
// destruction.
class FW_API CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE &state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
  CDynLinkLibrary *m_pNextDLL;
};

class CWinApp;
class CWnd;

FW_API CWinApp *AfxGetApp();
FW_API CWnd *AfxGetMainWnd();
FW_API HINSTANCE AfxGetInstanceHandle();
FW_API HINSTANCE AfxGetResourceHandle();
FW_API void AfxSetResourceHandle(HINSTANCE hInstResource);
FW_API LPCSTR AfxGetAppName();
// The framework library's own module.
FW_API HINSTANCE AfxGetFrameworkHandle();

// The first module of the chain that holds the resource, or null.
FW_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// A string-table text through the chain: its length, 0 when none holds it.
FW_API int AfxLoadString(UINT nIDS, LPSTR lpszBuf, UINT nMaxBuf);

// The one function through which every message box of the windowed side is
// shown.  A test replaces it with a sink: the sink sees the owner, text,
// caption and style and answers the button.
typedef int (*AFX_MESSAGEBOX_SINK)(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
FW_API AFX_MESSAGEBOX_SINK AfxSetMessageBoxSink(AFX_MESSAGEBOX_SINK pfnSink);
FW_API int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
// A box with the application's name as caption, owned by the main window.
FW_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
FW_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

#endif
