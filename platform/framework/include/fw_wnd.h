// Windows: CMenu and CWnd with the per-thread handle map, creation, the window
// procedure, reflection and command routing, and the typed message-map
// entries of the window messages.
#ifndef FW_WND_H
#define FW_WND_H

#include "fw_cmdtarget.h"
#include "fw_gdi.h"
#include "fw_resource.h"

class CFrameWnd;
class CScrollBar;
class CDataExchangeRecord;
struct CCreateContext;

// Sent to every window of a frame at idle time: update the command states.
#define WM_IDLEUPDATECMDUI 0x0363
// Sent to a frame's windows when the frame's recalculation of its layout is
// due (wParam: TRUE to notify the window).
#define WM_SIZEPARENT 0x0361
// Asks a window for the text of its help prompt (status bar message pane).
#define WM_SETMESSAGESTRING 0x0362
#define WM_POPMESSAGESTRING 0x0375
// Asks an active view or frame whether it has an active in-place item (never).
#define WM_INITIALUPDATE 0x0364
// Asks the main frame for a command's prompt.
#define WM_HELPHITTEST 0x0366
#define WM_COMMANDHELP 0x0365
// Posted to start another round of idle work; never dispatched.
#define WM_KICKIDLE 0x036A

class FW_API CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu();
  ~CMenu() override;
  static CMenu *FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // From the resource chain.
  BOOL LoadMenu(LPCSTR lpszResourceName);
  BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource)); }
  BOOL DestroyMenu();

  UINT GetMenuItemCount() const { return UINT(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const;
  CMenu *GetSubMenu(int nPos) const;
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
  }
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
  BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
  UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE) {
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
  }
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
  // Shows the popup; with TPM_RETURNCMD it answers the chosen command (0 when
  // none), else nonzero on success and the command goes to pWnd.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, LPCRECT lpRect = nullptr);

  void ForgetHandle() { m_hMenu = nullptr; }

  HMENU m_hMenu;
};

class FW_API CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd;
  operator HWND() const { return m_hWnd; }
  // Lets go of the handle without destroying the window (a temporary wrapper).
  void ForgetHandle() { m_hWnd = nullptr; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // ------------------------------------------------ handle map
  // The object of a window: its permanent object, or a temporary wrapper made
  // now (freed at the next idle time).  Null for a null handle.
  static CWnd *FromHandle(HWND hWnd);
  static CWnd *FromHandlePermanent(HWND hWnd);
  static void DeleteTempMap();
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Takes over an existing window: its messages go through this object's maps
  // first, then to its own window procedure.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd *pParent);
  HWND UnsubclassWindow();

  // ------------------------------------------------ creation and destruction
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                      UINT nID, CCreateContext *pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                CWnd *pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTA &cs);
  virtual void PreSubclassWindow();
  // Called after the window's last message (WM_NCDESTROY), once it is
  // detached; windows that own themselves delete themselves here.
  virtual void PostNcDestroy();

  // ------------------------------------------------ messages
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A command from a menu or an accelerator key that its update disables:
  // it is not run, and the window may say why (nothing by default).
  virtual void OnCommandRefused(UINT nID);
  // Whether the command's update (CN_UPDATE_COMMAND_UI through OnCmdMsg)
  // leaves it enabled; a command that no update handles is.
  BOOL IsCommandEnabled(UINT nID);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult);
  // A message the parent got from this control, offered to this control's
  // reflected entries first; TRUE when one took it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT *pResult = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT *pResult = nullptr);
  // Called by the message loop for every message to this window or its
  // descendants before it is dispatched; TRUE keeps it from being dispatched.
  virtual BOOL PreTranslateMessage(MSG *pMsg);
  // The message being handled (of this thread).
  static const MSG *GetCurrentMessage();
  // Default processing of the message being handled.
  LRESULT Default();
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  // Updates the states of this dialog's or bar's controls whose ids are
  // commands, through pTarget's update entries.
  void UpdateDialogControls(CCmdTarget *pTarget, BOOL bDisableIfNoHndler);
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // The window's message box through the framework's message-box function.
  int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // ------------------------------------------------ state and text
  DWORD GetStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
  }
  void GetWindowText(CString &rString) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  void SetFont(CFont *pFont, BOOL bRedraw = TRUE);
  CFont *GetFont() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int nID) { return int(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL IsChild(const CWnd *pWnd) const { return ::IsChild(m_hWnd, pWnd->m_hWnd); }
  void DragAcceptFiles(BOOL bAccept = TRUE);

  // ------------------------------------------------ relatives
  CWnd *GetParent() const;
  CWnd *SetParent(CWnd *pWndNewParent);
  CWnd *GetOwner() const;
  void SetOwner(CWnd *pOwnerWnd);
  CWnd *GetTopLevelParent() const;
  CWnd *GetTopLevelOwner() const;
  // The nearest frame window above this one (this one's own frame when it is
  // a frame and bDirect is FALSE... see CFrameWnd).
  CFrameWnd *GetParentFrame() const;
  CFrameWnd *GetTopLevelFrame() const;
  CWnd *GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
  CWnd *GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
  CWnd *GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
  CWnd *GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
  CWnd *ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
  CWnd *GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
  CMenu *GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  BOOL SetMenu(CMenu *pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  CMenu *GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
  static CWnd *GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  CWnd *SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd *GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd *GetFocus() { return FromHandle(::GetFocus()); }
  CWnd *SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd *GetCapture() { return FromHandle(::GetCapture()); }
  CWnd *SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd *WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
  static CWnd *FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
  }
  static CWnd *GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

  // ------------------------------------------------ dialog items
  UINT GetDlgItemInt(int nID, BOOL *lpTrans = nullptr, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
  }
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
  void SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
  int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return int(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
  }
  int GetDlgItemText(int nID, CString &rString) const;
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
    ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
  }
  int GetCheckedRadioButton(int nIDFirst, int nIDLast) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
  }
  CWnd *GetNextDlgTabItem(CWnd *pWndCtl, BOOL bPrevious = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
  }
  // Data exchange between the window's controls and its members (dialogs).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchangeRecord *pDX);

  // ------------------------------------------------ geometry
  void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
  void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
  void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd *pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd *pwndTo, LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
  }
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
  }
  BOOL SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void CenterWindow(CWnd *pAlternateOwner = nullptr);
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
  // Lays out the control bars and the pane of a frame's client area.
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = nullptr,
                      LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

  // ------------------------------------------------ painting
  // Puts the text on the clipboard as this window's (CF_TEXT). Another
  // program may hold the clipboard open for a moment (a clipboard viewer,
  // a program reading it): the opening is tried again for a short while
  // before it gives up. Whether the text is there.
  BOOL SetClipboardText(const char *text, size_t length);
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
  void InvalidateRgn(CRgn *pRgn, BOOL bErase = TRUE) {
    ::InvalidateRgn(m_hWnd, static_cast<HRGN>(pRgn->m_hObject), bErase);
  }
  void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The redraw switch (WM_SETREDRAW).
  void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn *prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
  void UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
  CDC *GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC *GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  int ReleaseDC(CDC *pDC);
  CDC *BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
  void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

  // ------------------------------------------------ focus, caret and timers
  void CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight); }
  void CreateGrayCaret(int nWidth, int nHeight) {
    ::CreateCaret(m_hWnd, reinterpret_cast<HBITMAP>(1), nWidth, nHeight);
  }
  void CreateCaret(CBitmap *pBitmap) { ::CreateCaret(m_hWnd, static_cast<HBITMAP>(pBitmap->m_hObject), 0, 0); }
  void ShowCaret() { ::ShowCaret(m_hWnd); }
  void HideCaret() { ::HideCaret(m_hWnd); }
  static void SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
  static CPoint GetCaretPos();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
  }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

  // ------------------------------------------------ scrolling
  int GetScrollPos(int nBar) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  int GetScrollLimit(int nBar) const;
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
  }
  int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn *prgnUpdate, LPRECT lpRectUpdate,
                     UINT flags);
  // The scroll-bar control that stands in for the window's own bar (a
  // splitter's shared bars), or null.
  virtual CScrollBar *GetScrollBarCtrl(int nBar) const;

  // ------------------------------------------------ hosted controls
  // Makes a control of the framework's control libraries, named by its CLSID
  // (or CLSID text), as a child of pParentWnd with this style, rectangle and
  // id; this object then stands for it.  FALSE when no library makes it.
  BOOL CreateControl(LPCSTR lpszClass, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                     UINT nID);
  BOOL CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                     UINT nID);
  // Calls the hosted control's member by dispatch id: the result (of type
  // vtRet, VT_EMPTY for none) into pvRet, the arguments as the VTS_ list
  // pbParamInfo says.  A failed call throws a COleDispatchException (or a
  // COleException).
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void *pvRet, const BYTE *pbParamInfo, ...);
  LPDISPATCH GetControlDispatch() const { return m_pCtrlDispatch; }
  void ReleaseControl();

  // ------------------------------------------------ modal loops (dialogs)
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // ------------------------------------------------ handlers: default processing
  afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  afx_msg void OnContextMenu(CWnd *pWnd, CPoint pos);
  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnHelpInfo(HELPINFO *pHelpInfo);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
  afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  afx_msg void OnClose();
  afx_msg BOOL OnCopyData(CWnd *pWnd, COPYDATASTRUCT *pCopyDataStruct);
  afx_msg void OnSysColorChange();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO *lpMMI);
  afx_msg void OnWindowPosChanged(WINDOWPOS *lpwndpos);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd *pActivateWnd, CWnd *pDeactivateWnd);
  afx_msg void OnCancelMode();
  afx_msg void OnCaptureChanged(CWnd *pWnd);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg void OnSetFont(CFont *pFont, BOOL bRedraw);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd *pWho);
  afx_msg LRESULT OnNcHitTest(CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()

  WNDPROC m_pfnSuper;          // the window's own procedure, called for default processing
  LPDISPATCH m_pCtrlDispatch;  // a hosted control's IDispatch
  CCmdTarget *m_pCtrlSite;     // the sink of a hosted control's events
  int m_nModalResult;          // the result of a modal loop; -1 while it runs
  DWORD m_nFlags;              // framework flags of the window

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend struct CWndCreateHook;
};

// The window procedure of every framework window.
FW_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A window class of the framework with these styles, cursor, background and
// icon; the name is made from them and the class registered once.
FW_API LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                  HICON hIcon = nullptr);
// The framework's standard window class ("FwWnd": redraw on size, arrow
// cursor, window-colour background).
#define AFX_WND_CLASS   "FwWnd"
#define AFX_FRAME_CLASS "FwFrameOrView"

// Framework flags of a window (m_nFlags).
#define WF_MODALLOOP     0x0002
#define WF_CONTINUEMODAL 0x0004
#define WF_TEMPORARY     0x0100

// ---------------------------------------------------------------- typed entries

#define FW_ON_WM(msg, body) FW_MSG_ENTRY(msg, 0, 0, 0, body)
#define FW_POINT_OF(lp)     CPoint(LPARAM(lp))

#define ON_WM_CREATE() \
  FW_ON_WM(WM_CREATE, c.lResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(c.lParam)); return TRUE;)
#define ON_WM_DESTROY()   FW_ON_WM(WM_DESTROY, self->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() FW_ON_WM(WM_NCDESTROY, self->OnNcDestroy(); return TRUE;)
#define ON_WM_PAINT()     FW_ON_WM(WM_PAINT, self->OnPaint(); return TRUE;)
#define ON_WM_ERASEBKGND()                                                                                  \
  FW_ON_WM(WM_ERASEBKGND, c.lResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))); \
           return TRUE;)
#define ON_WM_SIZE() \
  FW_ON_WM(WM_SIZE, self->OnSize(UINT(c.wParam), short(LOWORD(c.lParam)), short(HIWORD(c.lParam))); return TRUE;)
#define ON_WM_MOVE() FW_ON_WM(WM_MOVE, self->OnMove(short(LOWORD(c.lParam)), short(HIWORD(c.lParam))); return TRUE;)
#define ON_WM_SETFOCUS() \
  FW_ON_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
  FW_ON_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return TRUE;)
#define ON_WM_CONTEXTMENU()                                                                                \
  FW_ON_WM(WM_CONTEXTMENU,                                                                                 \
           self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), FW_POINT_OF(c.lParam)); \
           return TRUE;)
#define ON_WM_GETDLGCODE() FW_ON_WM(WM_GETDLGCODE, c.lResult = self->OnGetDlgCode(); return TRUE;)
#define ON_WM_HELPINFO() \
  FW_ON_WM(WM_HELP, c.lResult = self->OnHelpInfo(reinterpret_cast<HELPINFO *>(c.lParam)); return TRUE;)
#define ON_WM_TIMER()         FW_ON_WM(WM_TIMER, self->OnTimer(UINT_PTR(c.wParam)); return TRUE;)
#define FW_ON_KEY(msg, fn)    FW_ON_WM(msg, self->fn(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return TRUE;)
#define ON_WM_KEYDOWN()       FW_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP()         FW_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN()    FW_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_CHAR()          FW_ON_KEY(WM_CHAR, OnChar)
#define FW_ON_MOUSE(msg, fn)  FW_ON_WM(msg, self->fn(UINT(c.wParam), FW_POINT_OF(c.lParam)); return TRUE;)
#define ON_WM_LBUTTONDOWN()   FW_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP()     FW_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() FW_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()   FW_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP()     FW_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN()   FW_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MOUSEMOVE()     FW_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                                   \
  FW_ON_WM(WM_MOUSEWHEEL,                                                                                    \
           c.lResult = self->OnMouseWheel(LOWORD(c.wParam), short(HIWORD(c.wParam)), FW_POINT_OF(c.lParam)); \
           return TRUE;)
#define ON_WM_SETCURSOR()                                                                                  \
  FW_ON_WM(WM_SETCURSOR, c.lResult = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                       LOWORD(c.lParam), HIWORD(c.lParam));                \
           return TRUE;)
#define ON_WM_MEASUREITEM()                                                                                     \
  FW_ON_WM(WM_MEASUREITEM, self->OnMeasureItem(int(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); \
           c.lResult = TRUE; return TRUE;)
#define ON_WM_DRAWITEM()                                                                               \
  FW_ON_WM(WM_DRAWITEM, self->OnDrawItem(int(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); \
           c.lResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT()                                                                              \
  FW_ON_WM(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); \
           c.lResult = TRUE; return TRUE;)
#define ON_WM_DRAWITEM_REFLECT()                                                                        \
  FW_ON_WM(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); \
           c.lResult = TRUE; return TRUE;)
#define ON_WM_ACTIVATE()                                                                                       \
  FW_ON_WM(WM_ACTIVATE, self->OnActivate(LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), \
                                         HIWORD(c.wParam));                                                    \
           return TRUE;)
#define ON_WM_ACTIVATEAPP() \
  FW_ON_WM(WM_ACTIVATEAPP, self->OnActivateApp(BOOL(c.wParam), DWORD(c.lParam)); return TRUE;)
#define ON_WM_CLOSE() FW_ON_WM(WM_CLOSE, self->OnClose(); return TRUE;)
#define ON_WM_COPYDATA()                                                                                 \
  FW_ON_WM(WM_COPYDATA, c.lResult = self->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                     reinterpret_cast<COPYDATASTRUCT *>(c.lParam));      \
           return TRUE;)
#define ON_WM_SYSCOLORCHANGE() FW_ON_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return TRUE;)
#define FW_ON_SCROLL(msg, fn)                                                                                 \
  FW_ON_WM(msg, self->fn(LOWORD(c.wParam), HIWORD(c.wParam),                                                  \
                         reinterpret_cast<CScrollBar *>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))); \
           return TRUE;)
#define ON_WM_HSCROLL() FW_ON_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() FW_ON_SCROLL(WM_VSCROLL, OnVScroll)
#define ON_WM_INITMENUPOPUP()                                                                            \
  FW_ON_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), \
                                                   LOWORD(c.lParam), HIWORD(c.lParam));                  \
           return TRUE;)
#define ON_WM_MENUSELECT()                                                                            \
  FW_ON_WM(WM_MENUSELECT,                                                                             \
           self->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)); \
           return TRUE;)
#define ON_WM_SHOWWINDOW() FW_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(BOOL(c.wParam), UINT(c.lParam)); return TRUE;)
#define FW_ON_CTLCOLOR(msg, kind)                                                                \
  FW_ON_WM(msg, c.lResult = reinterpret_cast<LRESULT>(                                           \
                    self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),           \
                                     CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), kind)); \
           return TRUE;)
#define ON_WM_CTLCOLOR()                                   \
  FW_ON_CTLCOLOR(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)           \
  FW_ON_CTLCOLOR(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)     \
  FW_ON_CTLCOLOR(WM_CTLCOLORBTN, CTLCOLOR_BTN)             \
  FW_ON_CTLCOLOR(WM_CTLCOLORDLG, CTLCOLOR_DLG)             \
  FW_ON_CTLCOLOR(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
  FW_ON_CTLCOLOR(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#define ON_WM_DROPFILES() FW_ON_WM(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HDROP>(c.wParam)); return TRUE;)
#define ON_WM_GETMINMAXINFO() \
  FW_ON_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(c.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() \
  FW_ON_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS *>(c.lParam)); return TRUE;)
#define ON_WM_MDIACTIVATE()                                                                         \
  FW_ON_WM(WM_MDIACTIVATE, self->OnMDIActivate(reinterpret_cast<HWND>(c.lParam) == self->m_hWnd,    \
                                               CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),  \
                                               CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); \
           return TRUE;)
#define ON_WM_CANCELMODE() FW_ON_WM(WM_CANCELMODE, self->OnCancelMode(); return TRUE;)
#define ON_WM_CAPTURECHANGED()                                                                            \
  FW_ON_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))); \
           return TRUE;)
#define ON_WM_SYSCOMMAND()      FW_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(UINT(c.wParam), c.lParam); return TRUE;)
#define ON_WM_QUERYENDSESSION() FW_ON_WM(WM_QUERYENDSESSION, c.lResult = self->OnQueryEndSession(); return TRUE;)
#define ON_WM_ENDSESSION()      FW_ON_WM(WM_ENDSESSION, self->OnEndSession(BOOL(c.wParam)); return TRUE;)
#define ON_WM_PARENTNOTIFY() \
  FW_ON_WM(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(c.wParam), c.lParam); return TRUE;)
#define ON_WM_SETFONT()                                                                                       \
  FW_ON_WM(WM_SETFONT, self->OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(c.wParam)), BOOL(c.lParam)); \
           return TRUE;)
#define ON_WM_ENTERIDLE()                                                                                       \
  FW_ON_WM(WM_ENTERIDLE, self->OnEnterIdle(UINT(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))); \
           return TRUE;)
#define ON_WM_MOUSEACTIVATE()                                                                                      \
  FW_ON_WM(WM_MOUSEACTIVATE, c.lResult = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                               LOWORD(c.lParam), HIWORD(c.lParam));                \
           return TRUE;)
#define ON_WM_NCHITTEST() FW_ON_WM(WM_NCHITTEST, c.lResult = self->OnNcHitTest(FW_POINT_OF(c.lParam)); return TRUE;)

#endif
