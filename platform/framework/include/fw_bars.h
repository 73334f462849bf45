// Control bars: bars that take a side of their frame (docking sides top,
// bottom, left and right), the status bar with its indicator panes and the
// toolbar built from a button table of the framework's own resource format.
#ifndef FW_BARS_H
#define FW_BARS_H

#include "fw_frame.h"

// Bar styles (the low word of the window style is the bar's own).
#define CBRS_ALIGN_LEFT    0x1000L
#define CBRS_ALIGN_TOP     0x2000L
#define CBRS_ALIGN_RIGHT   0x4000L
#define CBRS_ALIGN_BOTTOM  0x8000L
#define CBRS_ALIGN_ANY     0xF000L
#define CBRS_BORDER_LEFT   0x0100L
#define CBRS_BORDER_TOP    0x0200L
#define CBRS_BORDER_RIGHT  0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY    0x0F00L
#define CBRS_TOOLTIPS      0x0010L
#define CBRS_FLYBY         0x0020L
#define CBRS_FLOAT_MULTI   0x0040L
#define CBRS_BORDER_3D     0x0080L
#define CBRS_HIDE_INPLACE  0x0008L
#define CBRS_SIZE_DYNAMIC  0x0004L
#define CBRS_SIZE_FIXED    0x0002L
#define CBRS_FLOATING      0x0001L
#define CBRS_GRIPPER       0x00400000L
#define CBRS_ORIENT_HORZ   (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT   (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_TOP           (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM        (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT          (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT         (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_NOALIGN       0x00000000L
#define CBRS_ALL           0x0040FFFFL

// The parameters of WM_SIZEPARENT: the rectangle still free and what the bars
// took.
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

class FW_API CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  // The bar's size along its side (stretched across the frame when bStretch).
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  // Updates the bar's items through pTarget's update entries.
  virtual void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) = 0;
  virtual void DelayShow(BOOL bShow);
  virtual BOOL IsVisible() const;
  DWORD GetBarStyle() const { return m_dwStyle; }
  // Sets the CBRS_ styles; a bar that shows them (tooltips, prompts) takes
  // the change at once (OnBarStyleChange).
  void SetBarStyle(DWORD dwStyle);
  virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
  void EnableDocking(DWORD dwDockStyle);
  BOOL IsFloating() const { return FALSE; }
  BOOL IsDockBar() const { return FALSE; }
  BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  CFrameWnd *GetDockingFrame() const;
  int GetCount() const { return m_nCount; }
  void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
  void CalcInsideRect(CRect &rect, BOOL bHorz) const;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  void PostNcDestroy() override;

  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  // The bars of this bar's row from this one on, in order (this bar
  // first).
  void GetRowFrom(CPtrArray &row) const;
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnDestroy();

  BOOL m_bAutoDelete;  // deleted with its window
  // The bar this one follows in a row of its side (docked at a rectangle
  // to the right of that bar); null when the bar starts a row of its own.
  CControlBar *m_pDockedAfter;
  int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
  int m_nCount;
  DWORD m_dwStyle;      // CBRS_ styles
  DWORD m_dwDockStyle;  // the sides it may dock on
  CFrameWnd *m_pDockSite;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The status bar's panes: the indicator id, style and width of each.
struct AFX_STATUSPANE {
  UINT nID;
  UINT nStyle;  // SBPS_ styles
  int cxText;
  CString strText;
};

#define SBPS_NORMAL    0x0000
#define SBPS_NOBORDERS 0x0100  // SBT_NOBORDERS
#define SBPS_POPOUT    0x0200  // SBT_POPOUT
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED  0x04000000
#define SBPS_STRETCH   0x08000000

class FW_API CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;
  BOOL Create(CWnd *pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id, each showing its string-table text (id 0: the message
  // pane, which stretches).
  BOOL SetIndicators(const UINT *lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  void GetPaneText(int nIndex, CString &rString) const;
  CString GetPaneText(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT &nID, UINT &nStyle, int &cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
  void UpdateAllPanes();
  AFX_STATUSPANE *m_pPanes;
};

// Toolbar button styles.
#define TBBS_BUTTON        0x0000
#define TBBS_SEPARATOR     0x0001
#define TBBS_CHECKBOX      0x0002
#define TBBS_GROUP         0x0004
#define TBBS_CHECKGROUP    (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED       0x0100
#define TBBS_PRESSED       0x0200
#define TBBS_DISABLED      0x0400
#define TBBS_INDETERMINATE 0x0800
#define TBBS_HIDDEN        0x1000

// The toolbar resource (type "FWTOOLBAR", with a bitmap of the same id): WORD
// version (1), WORD button width, WORD button height, WORD count, then count
// WORD command ids (0 for a gap).
#define RT_FWTOOLBAR "FWTOOLBAR"

class FW_API CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;
  BOOL Create(CWnd *pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // The button table and bitmap of this id from the resource chain.
  BOOL LoadToolBar(LPCSTR lpszResourceName);
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }
  BOOL LoadBitmap(LPCSTR lpszResourceName);
  BOOL SetButtons(const UINT *lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT &nID, UINT &nStyle, int &iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCSTR lpszText);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) override;
  // CBRS_TOOLTIPS: each button's tooltip is the text after "\n" of its
  // command's string (the frame answers it); CBRS_FLYBY: while the mouse is
  // over a button the frame's message pane shows the command's prompt, and
  // the idle prompt again when it leaves.
  void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  // The message pane shows the prompt of this command (0: the idle prompt).
  void ShowPrompt(UINT nID);
  HBITMAP m_hbmImageWell;
  CSize m_sizeButton, m_sizeImage;
  UINT m_nIDPrompt;  // the command whose prompt the mouse put up, or 0
};

// Status pane ids are looked up in the string table; a frame shows in its
// message pane the prompt of the command under the mouse or the idle prompt.

#endif
