// The application and its main frame as the automation root sees them (see
// app_automation_host.h).
#include "app_automation_host.h"

#include "main_frame.h"
#include "tev3_app.h"

// Adapts the main frame and the application to the interfaces automation calls, forwarding nearly
// every call as it stands. CAppAutomationHost holds one CMainFrameAutomation, which GetMainFrame
// points at the current frame and hands out. The frame calls use that pointer without testing it,
// so a caller goes through GetMainFrame first and treats null as having no frame.
int CMainFrameAutomation::GetSourceDirCount() { return int(m_pFrame->GetSourceDirectoryList().GetSize()); }

int CMainFrameAutomation::InsertSourcePaths(LPCSTR lpszList, int nIndex) {
  return m_pFrame->InsertSourcePaths(lpszList, nIndex);
}

void CMainFrameAutomation::RemoveAllSourcePaths() { m_pFrame->GetSourceDirectories().RemoveAll(); }

void CMainFrameAutomation::ApplySourcePaths() { m_pFrame->ApplySourcePaths(); }

CString CMainFrameAutomation::GetSourcePaths() {
  CString text;
  m_pFrame->GetSourcePaths(text);
  return text;
}

int CMainFrameAutomation::ProbeSessionFile(LPCSTR lpszPath) { return m_pFrame->ProbeSessionFile(lpszPath); }

int CMainFrameAutomation::SaveSession(LPCSTR lpszPath) { return m_pFrame->SaveSession(lpszPath); }

void CMainFrameAutomation::SetPendingSessionFile(LPCSTR lpszPath) { m_pFrame->SetPendingSessionFile(lpszPath); }

// The window test comes first because Win32 takes a post to a null window as one to the calling
// thread. TRUE means only that the message was queued, not that it was handled.
BOOL CMainFrameAutomation::PostFrameMessage(UINT message) {
  return m_pFrame->m_hWnd && m_pFrame->PostMessage(message, 0, 0);
}

int CMainFrameAutomation::GetTraceState() { return m_pFrame->GetTraceState(); }

int CMainFrameAutomation::LoadCaptureRules(LPCSTR lpszFile) { return m_pFrame->LoadCaptureRules(lpszFile); }

int CMainFrameAutomation::EnableTracing(BOOL bOn) { return m_pFrame->EnableTracing(bOn); }

CDBE_Target *CMainFrameAutomation::GetConnectedEngineTarget() { return m_pFrame->GetConnectedEngineTarget(); }

CSiteMan *CAppAutomationHost::GetSiteMan() { return m_app.GetSiteMan(); }

CRouter *CAppAutomationHost::GetRouter() { return m_app.GetRouter(); }

CActionPtList *CAppAutomationHost::GetActionPtList() { return m_app.GetActionPtList(); }

// The same adapter is returned each time and stays owned by this host, so callers must not delete
// it.
IAutomationFrame *CAppAutomationHost::GetMainFrame() {
  CMainFrame *frame = m_app.GetMainFrameWindow();
  if (!frame || !frame->m_hWnd) return nullptr;
  m_frame.SetFrame(frame);
  return &m_frame;
}

CString CAppAutomationHost::GetDefaultSessionPath() { return m_app.GetDefaultSessionPath(); }
