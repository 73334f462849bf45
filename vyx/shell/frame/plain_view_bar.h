// CPlainViewBar: the plain docking bar of a view until the program's own
// view bar is built.  It hosts the view control of its site descriptor
// (made by the control's CLSID text) and passes the initialisation record,
// the requests and the site events to the control's request entry
// (dispatch id 1); a hidden bar passes on only the forced ones.  It answers
// none of the control's events.
#ifndef VYX_SHELL_FRAME_PLAIN_VIEW_BAR_H
#define VYX_SHELL_FRAME_PLAIN_VIEW_BAR_H

#include "docking.h"
#include "framework.h"
#include "view_bar_site.h"

class IFrameHost;

class CPlainViewBar : public CTEVSizeControlBar, public IViewBar {
 public:
  // The first control id of the hosted view controls.
  enum { kFirstControlId = 4201 };

  CPlainViewBar(IFrameHost *pApp, CSiteDescriptor *pDescriptor, DWORD dwStyleFlags);
  // VIEW_Closing while the control exists; the bar takes itself off its
  // descriptor and its window goes.
  ~CPlainViewBar() override;

  int CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) override;
  int InitView(CTargetObj *pTarget, int nViewNumber, int nScope) override;
  int InitCommandLineView(CUnit *pUnit) override;
  int SetViewTitle(LPCSTR lpszTitle) override;
  int NotifyShown() override;
  int NotifyHidden() override;
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) override;
  CSiteDescriptor *GetSiteDescriptor() const override { return m_pDescriptor; }
  int GetControlId() const override { return m_nControlId; }
  CUnit *GetUnit() const override { return m_pUnit; }
  void SetUnit(CUnit *pUnit) override { m_pUnit = pUnit; }
  BOOL IsBarVisible() const override;
  int GetRequestNesting() const override { return 0; }
  void SetBarSize(CSize size) override { CTEVSizeControlBar::SetBarSize(size); }
  void UpdateBarWindow() override;

  void PostNcDestroy() override {}  // the site manager owns the bar

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The control's request entry: its answer.
  int Call(int nCode, CDBE_Param data, CDBE_Param arg);

  IFrameHost *m_pApp;
  CSiteDescriptor *m_pDescriptor;
  DWORD m_dwStyleFlags;
  CUnit *m_pUnit = nullptr;
  int m_nControlId = -1;
  CWnd m_control;
  BOOL m_bHasControl = FALSE;
};

#endif
