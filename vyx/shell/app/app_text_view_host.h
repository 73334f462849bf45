// CAppTextViewHost: the application as the source and disassembly views see
// it beyond the action points' host: the view settings and the caret
// position pane of the main frame, its connection, the router's evaluation
// without a report of its own, the frame's Search Source dialog, the router
// and the application's Set PC dialog.
#ifndef VYX_SHELL_APP_APP_TEXT_VIEW_HOST_H
#define VYX_SHELL_APP_APP_TEXT_VIEW_HOST_H

#include "text_view_host.h"

class CMainFrame;
class CTEV3App;

// What a source or disassembly view takes from the main frame's settings:
// the fixed font, the tab size and whether the margin, the line numbers and
// the value tooltips are shown.
CTextViewSettings TextViewSettingsOf(const CMainFrame &frame);

class CAppTextViewHost : public ITextViewHost {
 public:
  explicit CAppTextViewHost(CTEV3App &app) : m_app(app) {}
  // The frame's view settings (see TextViewSettingsOf); the defaults when
  // there is no frame.
  CTextViewSettings GetViewSettings() override;
  void SetStatusPosition(int nColumn, int nLine) override;
  void ClearStatusPosition() override;
  bool IsConnected() override;
  unsigned long Evaluate(CDBE_Param expression, CDBE_Param single) override;
  // The frame's Search Source dialog prepared for the view and shown.
  void ShowSearchSource(CUnit *pUnit, CTEV3View *pView, const CString &text) override;
  CRouter *GetRouter() override;
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) override;
  void UpdateTraceMenu() override;

 private:
  CMainFrame *Frame() const;

  CTEV3App &m_app;
};

#endif
