// The application as the text views see it.
#include "app_text_view_host.h"

#include "main_frame.h"
#include "router.h"
#include "tev3_view.h"
#include "tev3_app.h"

// Answers the text views from the application's main frame and router. Calls to the frame go
// through Frame(), which gives it only while it is also the application's m_pMainWnd. Otherwise
// the settings fall back to their defaults, status, menu and search requests are dropped, and the
// connection reads as false. The router and the Set PC dialog are reached through the application
// directly, whether or not there is a frame.
CMainFrame *CAppTextViewHost::Frame() const {
  CMainFrame *frame = m_app.GetMainFrameWindow();
  return frame && m_app.m_pMainWnd == frame ? frame : nullptr;
}

CTextViewSettings TextViewSettingsOf(const CMainFrame &frame) {
  CTextViewSettings settings;
  settings.font = frame.GetFixedFont();
  settings.tab_size = frame.GetTabSize();
  settings.show_margin = frame.GetShowMargin() != 0;
  settings.show_line_numbers = frame.GetShowLineNumbers() != 0;
  settings.show_tooltips = frame.GetShowTooltips() != 0;
  return settings;
}

CTextViewSettings CAppTextViewHost::GetViewSettings() {
  CMainFrame *frame = Frame();
  return frame ? TextViewSettingsOf(*frame) : CTextViewSettings();
}

void CAppTextViewHost::SetStatusPosition(int nColumn, int nLine) {
  if (CMainFrame *frame = Frame()) frame->SetStatusPosition(nColumn, nLine);
}

void CAppTextViewHost::ClearStatusPosition() {
  if (CMainFrame *frame = Frame()) frame->ClearStatusPosition();
}

void CAppTextViewHost::UpdateTraceMenu() {
  if (CMainFrame *frame = Frame()) frame->UpdateTraceMenu();
}

bool CAppTextViewHost::IsConnected() {
  CMainFrame *frame = Frame();
  return frame && frame->GetConnectedTarget() != nullptr;
}

// Having no router also gives 0, so a caller cannot tell that from an evaluation that returned 0.
unsigned long CAppTextViewHost::Evaluate(CDBE_Param expression, CDBE_Param single) {
  CRouter *router = m_app.GetRouter();
  return router ? router->Evaluate(expression, single, FALSE) : 0;
}

void CAppTextViewHost::ShowSearchSource(CUnit *pUnit, CTEV3View *pView, const CString &text) {
  if (CMainFrame *frame = Frame()) frame->ShowSearchSourceDlg(pUnit, pView, text);
}

CRouter *CAppTextViewHost::GetRouter() { return m_app.GetRouter(); }

INT_PTR CAppTextViewHost::RunSetPCDlg(CDBEC_SetPCRequest *pRequest) { return m_app.RunSetPCDlg(pRequest); }
