// A tiny automation server for the class-factory test: its one creatable
// class answers the process id of the server it lives in.  "-RegServer"
// writes its per-user registration; started by the system for a client, it
// serves until the last object goes.
#include "framework.h"

#define TEST_SERVER_PROGID "FwTest.Server"

class CServerRoot : public CCmdTarget {
  DECLARE_DYNCREATE(CServerRoot)
  DECLARE_OLECREATE(CServerRoot)
 public:
  CServerRoot() {
    EnableAutomation();
    AfxOleLockApp();
  }
  ~CServerRoot() override { AfxOleUnlockApp(); }
  long GetProcessId() { return long(GetCurrentProcessId()); }
  DECLARE_DISPATCH_MAP()
};

IMPLEMENT_DYNCREATE(CServerRoot, CCmdTarget)
// {3F8A2C61-5D4B-4E7A-9C10-6B2E8D4F1A23}
IMPLEMENT_OLECREATE(CServerRoot, TEST_SERVER_PROGID, 0x3F8A2C61, 0x5D4B, 0x4E7A, 0x9C, 0x10, 0x6B, 0x2E, 0x8D, 0x4F,
                    0x1A, 0x23)

BEGIN_DISPATCH_MAP(CServerRoot, CCmdTarget)
DISP_PROPERTY_EX(CServerRoot, "ProcessId", GetProcessId, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

class CServerApp : public CWinApp {
 public:
  CServerApp() : CWinApp("FwTestServer") {}
  BOOL InitInstance() override {
    if (!AfxOleInit()) return FALSE;
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (lstrcmpiA(m_lpCmdLine ? m_lpCmdLine : "", "") != 0 && CString(m_lpCmdLine).Find("RegServer") >= 0) {
      COleObjectFactory::UpdateRegistryAll(TRUE);
      return FALSE;
    }
    if (!info.m_bRunEmbedded && !info.m_bRunAutomated) return FALSE;
    // Started for a client: no user controls it, it ends with its last object.
    AfxOleSetUserCtrl(FALSE);
    return COleObjectFactory::RegisterAll();
  }
  int ExitInstance() override {
    COleObjectFactory::RevokeAll();
    return CWinApp::ExitInstance();
  }
};

CServerApp the_app;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
