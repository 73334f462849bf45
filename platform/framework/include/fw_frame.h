// Frame windows: a frame loaded from one resource id (menu, accelerators,
// icon, title), command routing from the active view through the frame to the
// application, idle updates of menus and bars, and the layout of bars around
// the pane.
#ifndef FW_FRAME_H
#define FW_FRAME_H

#include "fw_wnd.h"

class CView;
class CDocument;
class CDocumentTemplate;
class CControlBar;
class CStatusBar;

// What a frame is made with: the view class to make in it and the document.
struct CCreateContext {
  CRuntimeClass *m_pNewViewClass;
  CDocument *m_pCurrentDoc;
  CDocumentTemplate *m_pNewDocTemplate;
  CView *m_pLastView;
  class CFrameWnd *m_pCurrentFrame;
};

// The style of a view made in a frame.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE)

// Frame styles beyond the window's own.
#define FWS_ADDTOTITLE  0x00008000L  // the document's name goes into the title
#define FWS_PREFIXTITLE 0x00004000L  // document name before the application name
#define FWS_SNAPTOBARS  0x00002000L

class FW_API CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const CRect rectDefault;
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT &rect = rectDefault, CWnd *pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext *pContext = nullptr);
  // Menu, accelerators, icon and title ("title\n..." string) of nIDResource.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd *pParentWnd = nullptr, CCreateContext *pContext = nullptr);
  BOOL LoadAccelTable(LPCSTR lpszResourceName);

  // The view that commands go to first; activation tells the views.
  CView *GetActiveView() const;
  void SetActiveView(CView *pViewNew, BOOL bNotify = TRUE);
  virtual CFrameWnd *GetActiveFrame();
  virtual CDocument *GetActiveDocument();
  BOOL IsFrameWnd() const { return TRUE; }
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void InitialUpdateFrame(CDocument *pDoc, BOOL bMakeVisible);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext *pContext);
  CWnd *CreateView(CCreateContext *pContext, UINT nID = AFX_IDW_PANE_FIRST);

  // Layout: the bars take their sides, the pane (AFX_IDW_PANE_FIRST) the rest.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  // Control bars: found by id; shown or hidden with the layout redone.
  CControlBar *GetControlBar(UINT nID);
  void ShowControlBar(CControlBar *pBar, BOOL bShow, BOOL bDelay);
  void EnableDocking(DWORD dwDockStyle);
  // Docks the bar at a side.  With a rectangle at the top or bottom that
  // begins right of a bar of that side and within its height, the bar
  // joins that bar's row, after the last bar of the row.
  void DockControlBar(CControlBar *pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar *pBar, CPoint point, DWORD dwStyle = 0);
  // Bar visibility and sides saved to and loaded from a profile section.
  void SaveBarState(LPCSTR lpszProfileName) const;
  void LoadBarState(LPCSTR lpszProfileName);

  // The status bar's message pane: the prompt of a command id, or a text.
  virtual void GetMessageString(UINT nID, CString &rMessage) const;
  void SetMessageText(LPCSTR lpszText);
  void SetMessageText(UINT nID);
  CWnd *GetMessageBar();

  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  void PostNcDestroy() override;
  virtual void OnSetPreviewMode(BOOL bPreview, void *pState);
  virtual HACCEL GetDefaultAccelerator();
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
  // A key of the accelerator table: its command, sent to the frame; a key
  // whose command the update refuses (the system would drop it, its menu
  // item being grey) goes to OnCommandRefused instead.  TRUE when the key
  // was the table's.
  BOOL TranslateCommandKey(HACCEL hAccel, MSG *pMsg);

  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd *pWho);
  afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateControlBarMenu(CCmdUpdate *pCmdUI);
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnHelp();
  afx_msg void OnContextHelp();
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR *pNMHDR, LRESULT *pResult);

  HMENU m_hMenuDefault;  // the frame's own menu
  HACCEL m_hAccelTable;
  UINT m_nIDHelp;  // the resource id the frame was loaded from
  CString m_strTitle;
  CPtrList m_listControlBars;
  DWORD m_dwDockStyle;
  BOOL m_bAutoMenuEnable;  // menu items nothing handles are disabled
  UINT m_nIdleFlags;
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
  BOOL m_bInRecalcLayout;
  UINT m_nIDTracking;  // the command whose prompt the message pane shows
  UINT m_nIDLastMessage;

 protected:
  DECLARE_MESSAGE_MAP()
  CWnd *m_pViewActive;  // the active view (a CView)
  friend class CView;
  friend class CControlBar;
};

#endif

#ifndef FW_FRAME_MDI_H
#define FW_FRAME_MDI_H

// The MDI frame: the main frame whose client window holds the document
// frames.  Window commands (cascade, tile, arrange) go to the client.
class FW_API CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd *pParentWnd = nullptr, CCreateContext *pContext = nullptr) override;
  BOOL OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext *pContext) override;
  virtual BOOL CreateClient(LPCREATESTRUCTA lpCreateStruct, CMenu *pWindowMenu);
  // The popup of the menu bar that lists the windows (the one holding the
  // cascade command), or null.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
  CFrameWnd *GetActiveFrame() override;
  class CMDIChildWnd *MDIGetActive(BOOL *pbMaximized = nullptr) const;
  void MDIActivate(CWnd *pWndActivate);
  void MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
  void MDITile(int nType = MDITILE_HORIZONTAL) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, WPARAM(nType), 0); }
  void MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
  void MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
  CMenu *MDISetMenu(CMenu *pFrameMenu, CMenu *pWindowMenu);
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  HACCEL GetDefaultAccelerator() override;

  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUpdate *pCmdUI);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);

  HWND m_hWndMDIClient;

 protected:
  DECLARE_MESSAGE_MAP()
};

// A document frame inside the MDI frame.  While it is active its template's
// menu is the MDI frame's menu.
class FW_API CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT &rect = rectDefault,
              CMDIFrameWnd *pParentWnd = nullptr, CCreateContext *pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource,
                 DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd *pParentWnd = nullptr, CCreateContext *pContext = nullptr) override;
  CMDIFrameWnd *GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnUpdateFrameMenu(BOOL bActive, CWnd *pActivateWnd, HMENU hMenuAlt);

  afx_msg void OnMDIActivate(BOOL bActivate, CWnd *pActivateWnd, CWnd *pDeactivateWnd);
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanged(WINDOWPOS *lpwndpos);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

  HMENU m_hMenuShared;  // the template's menu
  HACCEL m_hAccelShared;

 protected:
  DECLARE_MESSAGE_MAP()
};

#endif
