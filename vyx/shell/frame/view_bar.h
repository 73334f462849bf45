// CViewBar: the docking bar of one view control, made by the site manager
// for one site descriptor.  It hosts the control through the wrapper
// CTev3monx, passes the program's requests and the site events to the
// control's request entry (a hidden bar only the forced ones), and answers
// the control's four events (view_control_events.h): view requests for the
// site manager and for the router, docking and menu operations, and focus.
//
// The site manager owns the bar and deletes it; a bar that its control ends
// (WM_VYX_HIDE_VIEW_BAR) deletes itself once its window is gone.  Deleting a
// bar saves its docking state, sends VIEW_Closing to its control, ends the
// control and takes the bar off its descriptor.  GUI thread only.
#ifndef VYX_SHELL_FRAME_VIEW_BAR_H
#define VYX_SHELL_FRAME_VIEW_BAR_H

#include "docking.h"
#include "framework.h"
#include "quillet.h"
#include "view_bar_site.h"
#include "view_records.h"

class CRouter;
class CSiteMan;
class IFrameHost;

// The bar's own message: hide the bar and end it (posted to itself by the
// control's docking operation 3).
enum : unsigned { WM_VYX_HIDE_VIEW_BAR = 0x2B60 };

// ------------------------------------------------------------------ the wrapper
// The wrapper of one view control: the control's request entry and its key
// handling.  The control's other members are never called by the program:
//   2, 3  (BOOL) -> short;  4, 5, 7, 8  () -> text;  6  () -> short;
//   -552  the standard about box.
class CTev3monx : public CWnd {
 public:
  enum { kDispRequest = 1, kDispAboutBox = -552 };

  // Dispatch id 1: the control's answer (0 when the call fails).
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg);
  // Keys inside the control: Tab moves between the control's own child
  // windows when it has any; every other key press goes to the control as
  // VIEW_Key and is kept from the window when the control answers 1 (system
  // keys never are); other messages go to the first child's dialog
  // navigation.  TRUE when the message was taken.
  BOOL PreTranslateMessage(MSG *pMsg) override;
};

// ------------------------------------------------------------------ the bar
class CViewBar : public CTEVSizeControlBar, public IViewBar {
 public:
  // The first and last control ids of view controls; the event range.
  enum { kControlIdBase = 4200, kControlIdLimit = 4399 };
  enum { kBaseArgument = 20, kControlInset = 4 };
  // Docking operations of VIEWEVENT_ContextMenu.
  enum { OP_AddMenuItems = 1, OP_Hide, OP_Close, OP_FloatAsMDI, OP_ToggleDocking, OP_Dock, OP_StatusText };
  enum { kUnknownOperation = 11782 };

  // The style flags are or-ed into the bar's style word.
  CViewBar(IFrameHost *pApp, CSiteDescriptor *pDescriptor, DWORD dwStyleFlags);
  ~CViewBar() override;

  // IViewBar
  int CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) override;
  int InitView(CTargetObj *pTarget, int nViewNumber, int nScope) override;
  int InitCommandLineView(CUnit *pUnit) override;
  int SetViewTitle(LPCSTR lpszTitle) override;
  int NotifyShown() override;
  int NotifyHidden() override;
  int SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) override;
  CSiteDescriptor *GetSiteDescriptor() const override { return m_pDescriptor; }
  int GetControlId() const override { return m_nInstance; }
  CUnit *GetUnit() const override { return m_pUnit; }
  void SetUnit(CUnit *pUnit) override { m_pUnit = pUnit; }
  BOOL IsBarVisible() const override;
  int GetRequestNesting() const override { return m_nRequestNesting; }
  void SetBarSize(CSize size) override { CTEVSizeControlBar::SetBarSize(size); }
  void UpdateBarWindow() override;

  // The view control's child window id (4201-4398), -1 before it is made.
  int GetViewControlId() const { return m_nControlId; }
  CTev3monx *GetViewControl() const { return m_pViewControl; }
  // Request 49 with the tooltip record: the control's answer word.
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA *pTI) const;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  void PostNcDestroy() override;

  // The program-wide control id counter (tests read it).
  static int GetLastControlId() { return s_nLastControlId; }

  // The control's events (controls 4200 to 4399).
  BOOL OnViewEventRequest(UINT nID, long nTarget, long nCode, LONG_PTR block, long nIgnored);
  BOOL OnViewEvent2(UINT nID, long nTarget, long nCode, LONG_PTR block, long nExtra);
  BOOL OnViewEventContextMenu(UINT nID, long nIgnored, long nOperation, LONG_PTR record, long nIgnored2);
  BOOL OnViewEventFocus(UINT nID, long nIgnored);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnHideView(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

 private:
  // The steps of destruction that run while the control exists.
  void EndViewControl();
  // The rectangle of the control: the bar's client area less the inset and
  // the drag border.
  CRect ControlRect() const;

  IFrameHost *m_pApp;
  CSiteDescriptor *m_pDescriptor;
  DWORD m_dwStyleFlags;
  int m_nInstance = -1;
  CTev3monx *m_pViewControl = nullptr;
  int m_nControlId = -1;
  int m_bClosedByHide = 0;
  int m_bDeleteWhenGone = 0;
  int m_nRequestNesting = 0;
  CUnit *m_pUnit = nullptr;
  CWinApp *m_pWinApp = nullptr;
  CSiteMan *m_pSiteMan = nullptr;
  CRouter *m_pRouter = nullptr;

  static int s_nLastControlId;
};

#endif
