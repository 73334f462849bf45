// The application as the automation root's host (IAutomationHost), and the
// main frame as the root sees it (IAutomationFrame over CMainFrame).
#ifndef VYX_SHELL_APP_APP_AUTOMATION_HOST_H
#define VYX_SHELL_APP_APP_AUTOMATION_HOST_H

#include "automation_host.h"

class CMainFrame;
class CTEV3App;

class CMainFrameAutomation : public IAutomationFrame {
 public:
  explicit CMainFrameAutomation(CMainFrame *pFrame = nullptr) : m_pFrame(pFrame) {}
  void SetFrame(CMainFrame *pFrame) { m_pFrame = pFrame; }

  int GetSourceDirCount() override;
  int InsertSourcePaths(LPCSTR lpszList, int nIndex) override;
  void RemoveAllSourcePaths() override;
  void ApplySourcePaths() override;
  CString GetSourcePaths() override;
  int ProbeSessionFile(LPCSTR lpszPath) override;
  int SaveSession(LPCSTR lpszPath) override;
  void SetPendingSessionFile(LPCSTR lpszPath) override;
  BOOL PostFrameMessage(UINT message) override;
  int GetTraceState() override;
  int LoadCaptureRules(LPCSTR lpszFile) override;
  int EnableTracing(BOOL bOn) override;
  CDBE_Target *GetConnectedEngineTarget() override;

 private:
  CMainFrame *m_pFrame;
};

class CAppAutomationHost : public IAutomationHost {
 public:
  explicit CAppAutomationHost(CTEV3App &app) : m_app(app) {}
  CSiteMan *GetSiteMan() override;
  CRouter *GetRouter() override;
  CActionPtList *GetActionPtList() override;
  // The application's frame once its window exists, else null.
  IAutomationFrame *GetMainFrame() override;
  CString GetDefaultSessionPath() override;

 private:
  CTEV3App &m_app;
  CMainFrameAutomation m_frame;
};

#endif
