// Frame windows, the MDI frame and its document frames.
#include "fw_internal.h"

// Both LoadFrame methods pass this rectangle. CW_USEDEFAULT as the left edge leaves the placing to
// Windows, and CMDIChildWnd::Create tests for that value.
const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The first id the MDI client gives to the window list's menu items.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// ---------------------------------------------------------------- layout helper of CWnd

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  // One structure goes to every bar in turn, so whatever a bar takes from layout.rect is no longer
  // there for the next one.
  AFX_SIZEPARENTPARAMS layout = {};
  layout.bStretch = bStretch;
  if (lpRectClient)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  // A query (nFlag 1) must move nothing, so it runs with a null hDWP. The 8 is only a first size,
  // which Windows enlarges when more windows are deferred.
  layout.hDWP = nFlag == 1 ? nullptr : ::BeginDeferWindowPos(8);
  HWND hWndLeftOver = nullptr;
  // The children are visited in Z order from the top, and that order decides which bar claims its
  // strip of the rectangle first.
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    UINT nID = UINT(::GetDlgCtrlID(hChild));
    // The pane's id is tested before the range because RecalcLayout passes 0 to 0xFFFF, which
    // takes in the pane too. The pane is kept as a plain handle and needs no CWnd object, whereas
    // a bar must have a permanent one.
    if (nID == nIDLeftOver)
      hWndLeftOver = hChild;
    else if (nID >= nIDFirst && nID <= nIDLast && CWnd::FromHandlePermanent(hChild))
      ::SendMessageA(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  // The query ends here, before the pane is placed, and hands back the rectangle that the bars
  // left.
  if (nFlag == 1) {  // query: the space the pane would get
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  // lpRectParam holds four widths here, not a rectangle: a rest of (0,30,640,460) with borders of
  // 2 becomes (2,32,638,458).
  if (nFlag == 2 && lpRectParam) {  // extra borders inside the rest
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (hWndLeftOver) {
    RECT r = layout.rect;
    // DeferWindowPos can return a different handle, or null on failure, so the result replaces the
    // old one and is tested again before the end call.
    if (layout.hDWP)
      layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, nullptr, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // All the deferred moves take effect together here, which keeps the bars and the pane from being
  // drawn in half-finished positions.
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

// The search begins at the parent, so a frame never returns itself. Windows without a permanent
// CWnd, such as a plain MDI client, are passed over and the climb goes on.
CFrameWnd *CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd *p = FromHandlePermanent(h);
    if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd *>(p);
  }
  return nullptr;
}

// Starts with this window when it is a frame itself, then climbs from frame to frame until none is
// above. From a view in an MDI document the result is the MDI frame, not the document's frame.
CFrameWnd *CWnd::GetTopLevelFrame() const {
  CWnd *p = FromHandlePermanent(m_hWnd);
  CFrameWnd *pFrame = p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd *>(p) : GetParentFrame();
  while (pFrame) {
    CFrameWnd *pParent = pFrame->GetParentFrame();
    if (pParent == nullptr) break;
    pFrame = pParent;
  }
  return pFrame;
}

// ---------------------------------------------------------------- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr),
      m_hAccelTable(nullptr),
      m_nIDHelp(0),
      m_dwDockStyle(0),
      m_bAutoMenuEnable(TRUE),
      m_nIdleFlags(0),
      m_bInRecalcLayout(FALSE),
      m_nIDTracking(0),
      m_nIDLastMessage(0),
      m_pViewActive(nullptr) {}

CFrameWnd::~CFrameWnd() {
  // Windows destroys a menu together with the window it is attached to, so only a detached one is
  // freed here. IsMenu filters out a handle that has already gone with its window.
  if (m_hMenuDefault && ::IsMenu(m_hMenuDefault) && (m_hWnd == nullptr || ::GetMenu(m_hWnd) != m_hMenuDefault))
    ::DestroyMenu(m_hMenuDefault);
}

// Tooltips may ask for text in the ANSI or the wide form, so both notifications lead to
// OnToolTipText, which tells them apart by their code. The ON_COMMAND_EX handlers receive the
// command id, which lets one handler serve several bars.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_ENTERIDLE()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA &cs) {
  // A class named by the caller is kept; only a null name gets the framework's frame class.
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_FRAME_CLASS;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                       CWnd *pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext *pContext) {
  HMENU hMenu = nullptr;
  // A null name makes a frame without a menu. A name that cannot be found or loaded fails here,
  // before any window exists.
  if (lpszMenuName) {
    HINSTANCE h = AfxFindResourceHandle(lpszMenuName, MAKEINTRESOURCEA(4));
    if (h == nullptr || (hMenu = ::LoadMenuA(h, lpszMenuName)) == nullptr) return FALSE;
  }
  CString title(lpszWindowName);  // the name may be this frame's own title
  m_strTitle = title;
  m_hMenuDefault = hMenu;
  if (!CreateEx(dwExStyle, lpszClassName, m_strTitle, dwStyle, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext)) {
    if (hMenu) ::DestroyMenu(hMenu);
    m_hMenuDefault = nullptr;
    return FALSE;
  }
  return TRUE;
}

// The result tells whether the frame has a table at all. LoadFrame ignores it, so a frame without
// accelerators is allowed.
BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(9));
  if (h) m_hAccelTable = ::LoadAcceleratorsA(h, lpszResourceName);
  return m_hAccelTable != nullptr;
}

// One resource id serves for the title string, icon, accelerators, menu and help. The accelerators
// are optional, but Create fails when the menu is missing.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd *pParentWnd, CCreateContext *pContext) {
  m_nIDHelp = nIDResource;
  CString strFull;
  strFull.LoadString(nIDResource);
  int nl = strFull.Find('\n');
  // The title is the part of the string before the first newline: "Editor\nText files" gives
  // "Editor". A string without a newline is used whole.
  m_strTitle = nl >= 0 ? strFull.Left(nl) : strFull;
  HICON hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(nIDResource) : nullptr;
  LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                         reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
  if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEA(nIDResource), 0,
              pContext))
    return FALSE;
  if (hIcon) SetIcon(hIcon, TRUE);
  // The title is made once the frame is complete.
  m_nIdleFlags |= idleTitle;
  // The caption is made now, and the idle flag set above has it made once more at the next
  // WM_IDLEUPDATECMDUI, when a document may have been attached.
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA lpcs) {
  // This is the pContext that was handed to Create, passed through the window's creation
  // parameter; it may be null.
  CCreateContext *pContext = static_cast<CCreateContext *>(lpcs->lpCreateParams);
  // Returning -1 makes Windows give up the creation of the window.
  if (!OnCreateClient(lpcs, pContext)) return -1;
  // The message pane shows the idle prompt once the bars are made.
  m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  // Posted and not sent, so it is handled only when messages are next read, after a derived
  // OnCreate has had its chance to add a status bar.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  // The view was created with an empty rectangle and gets its first real size here.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext *pContext) {
  // A frame without a context or a view class is valid and starts with an empty pane. The view
  // gets the pane id by which RepositionBars later recognises it.
  if (pContext && pContext->m_pNewViewClass && CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  return TRUE;
}

// Builds the view from its runtime class. An object that is not a CWnd is deleted and null
// returned; otherwise the view becomes a child of this frame under nID, with no size until the
// layout runs.
CWnd *CFrameWnd::CreateView(CCreateContext *pContext, UINT nID) {
  CObject *pObject = pContext->m_pNewViewClass->CreateObject();
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete pObject;
    return nullptr;
  }
  CWnd *pView = static_cast<CWnd *>(pObject);
  if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return pView;
}

void CFrameWnd::OnDestroy() {
  // The bars are told before the frame goes (they may save their state).
  CWinApp *pApp = AfxGetApp();
  // Only the application's main frame ends the message loop. m_pMainWnd is cleared first so that
  // nobody reaches a window that is being destroyed.
  if (pApp && pApp->m_pMainWnd == this) {
    pApp->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
  CWinApp *pApp = AfxGetApp();
  CDocument *pDocument = GetActiveDocument();
  if (pApp && pApp->m_pMainWnd == this) {
    // The user may cancel a save, and then nothing has been closed yet and the frame stays open.
    if (!pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    if (m_hWnd == nullptr) return;  // closing the documents closed the frame
  } else if (pDocument && !pDocument->CanCloseFrame(this)) {
    return;
  } else if (pDocument) {
    // The last frame of a document closes the document with it.
    int nFrames = 0;
    // The count only separates "this frame alone" from "others too". Views lying in this frame,
    // another one and this one again give 1, 2, 2, and once 2 is reached it stays.
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;) {
      CView *pView = pDocument->GetNextView(pos);
      if (pView->GetParentFrame() == this)
        nFrames = nFrames ? nFrames : 1;
      else
        nFrames = 2;
    }
    if (nFrames <= 1) {
      // The document hears about the closing frame before it closes itself. No member of this
      // frame is used after OnCloseDocument, since the frame may have ended with its document.
      pDocument->PreCloseFrame(this);
      pDocument->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

// The frame owns itself: it must be created with new, and no member may be used once its window
// has been destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnSize(UINT nType, int, int) {
  // A minimised frame has no client area worth dividing, so the layout of the bars is kept for its
  // return.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC *pDC) {
  // The pane and the bars cover most of the client area; what they leave
  // (the rest of a row of toolbars) has the bars' face.
  CRect client;
  GetClientRect(&client);
  ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
  // TRUE tells Windows that the background is done, so the window class's brush is not used.
  return TRUE;
}

// The frame does not keep the focus. It goes to the active view, or to the first pane's window
// while no view has been made active.
void CFrameWnd::OnSetFocus(CWnd *) {
  CWnd *pView = m_pViewActive ? m_pViewActive : GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
  if (pView && pView->m_hWnd) pView->SetFocus();
}

void CFrameWnd::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // GetActiveFrame is virtual: an MDI frame answers with its active document frame, so the view in
  // that frame is told of the activation.
  CFrameWnd *pActive = GetActiveFrame();
  CView *pView = pActive ? pActive->GetActiveView() : nullptr;
  if (pView) pView->OnActivateFrame(nState, pActive);
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Moving the bars and the pane can lead back into this method. The flag turns such nested calls
  // away, and a frame without a window has nothing to lay out.
  if (m_bInRecalcLayout || m_hWnd == nullptr) return;
  m_bInRecalcLayout = TRUE;
  // A pending idle request is met by this pass, so its flag is taken off.
  m_nIdleFlags &= ~idleLayout;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  m_bInRecalcLayout = FALSE;
}

// Only marks the work. OnIdleUpdateCmdUI carries it out, so several requests before the next idle
// pass cost one layout.
void CFrameWnd::DelayRecalcLayout(BOOL) { m_nIdleFlags |= idleLayout; }

CView *CFrameWnd::GetActiveView() const { return static_cast<CView *>(m_pViewActive); }

void CFrameWnd::SetActiveView(CView *pViewNew, BOOL bNotify) {
  CView *pViewOld = GetActiveView();
  if (pViewNew == pViewOld) return;
  // No view is active while the old one hears that it is losing its place, so GetActiveView gives
  // null during that call. The new view is stored before it is notified and can already find
  // itself.
  m_pViewActive = nullptr;
  if (pViewOld && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CFrameWnd *CFrameWnd::GetActiveFrame() { return this; }

CDocument *CFrameWnd::GetActiveDocument() {
  CView *pView = GetActiveView();
  return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // With -1 the frame's state decides: a minimised frame is restored, a visible one stays as it
  // is, and a hidden one is shown at its normal size.
  if (nCmdShow == -1) nCmdShow = IsIconic() ? SW_RESTORE : (IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL);
  ShowWindow(nCmdShow);
  // The caller may have asked for a hidden window, which must not be brought to the top.
  if (IsWindowVisible()) BringWindowToTop();
}

// Prepares a new frame in a fixed order: find the active view, give the views their initial
// update, then show the frame. The window thus appears with its contents ready.
void CFrameWnd::InitialUpdateFrame(CDocument *pDoc, BOOL bMakeVisible) {
  CView *pView = GetActiveView();
  if (pView == nullptr) {
    // The first pane's view, inside a splitter when the pane is one.
    CWnd *pPane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    // A pane that is not a view, such as a splitter, is searched for its own first pane until a
    // view turns up or there is none left.
    while (pPane && !pPane->IsKindOf(RUNTIME_CLASS(CView)))
      pPane = pPane->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pPane) {
      pView = static_cast<CView *>(pPane);
      // No notification yet; the view is told below, after its initial update and only if the
      // frame is shown.
      SetActiveView(pView, FALSE);
    }
  }
  // Every view of the frame gets its initial update.
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (bMakeVisible) {
    ActivateFrame();
    // The view is passed as both the new and the old one, which marks an activation without a
    // change of view.
    if (pView) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc) m_nIdleFlags |= idleTitle;
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Without this style the caption belongs to the application and is left alone.
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument *pDoc = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && pDoc ? pDoc->GetTitle().operator LPCSTR() : nullptr);
}

// Joins the document's name and m_strTitle. For "Report" in "Editor" the caption is "Report -
// Editor" with FWS_PREFIXTITLE and "Editor - Report" without it. A null or empty name leaves
// "Editor".
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
  CString title;
  if (lpszDocName && *lpszDocName) {
    if (GetStyle() & FWS_PREFIXTITLE)
      title.Format("%s - %s", lpszDocName, m_strTitle.operator LPCSTR());
    else
      title.Format("%s - %s", m_strTitle.operator LPCSTR(), lpszDocName);
  } else {
    title = m_strTitle;
  }
  CString now;
  GetWindowText(now);
  // Setting an equal text would only repaint the caption, so it is skipped; this method also runs
  // from idle time.
  if (now != title) SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
  // SetMenu does not destroy the menu it replaces, so the old handle stays valid with its owner
  // and can be set again later.
  if (hMenu && ::GetMenu(m_hWnd) != hMenu) ::SetMenu(m_hWnd, hMenu);
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

namespace {

// The command of the accelerator table's entry that a key press matches
// (its virtual key and the shift, control and alt keys held), 0 when none.
UINT AcceleratorCommand(HACCEL hAccel, const MSG &msg) {
  // Only key presses can match; releases and characters give 0.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
  // With a null buffer the call copies nothing and returns the number of entries, which sizes the
  // vector.
  int count = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
  if (count <= 0) return 0;
  std::vector<ACCEL> entries(static_cast<size_t>(count));
  count = ::CopyAcceleratorTableA(hAccel, entries.data(), count);
  // A negative key state means that the key is down.
  const BYTE held = BYTE((::GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) |
                         (::GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) | (::GetKeyState(VK_MENU) < 0 ? FALT : 0));
  for (int i = 0; i < count; i++) {
    const ACCEL &entry = entries[static_cast<size_t>(i)];
    // The held keys must match exactly: an entry for Ctrl+S has FCONTROL alone and is not found
    // while Shift is down too. Entries without FVIRTKEY stand for characters and are left to
    // TranslateAcceleratorA.
    if ((entry.fVirt & FVIRTKEY) && entry.key == msg.wParam && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == held)
      return entry.cmd;
  }
  return 0;
}

}  // namespace

// Checks that the command is enabled before the key is translated. The key of a disabled command
// is used up with TRUE, so it does not go on to the view as ordinary input, and OnCommandRefused
// is told instead.
BOOL CFrameWnd::TranslateCommandKey(HACCEL hAccel, MSG *pMsg) {
  if (!hAccel) return FALSE;
  if (UINT nID = AcceleratorCommand(hAccel, *pMsg)) {
    if (::IsWindowEnabled(m_hWnd) && !IsCommandEnabled(nID)) {
      OnCommandRefused(nID);
      return TRUE;
    }
  }
  // Sends the command when an entry matches. FALSE leaves the key to the next step of the
  // message's handling.
  return ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
}

BOOL CFrameWnd::PreTranslateMessage(MSG *pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // The table comes from a virtual method, so a derived frame can supply a different one.
    if (TranslateCommandKey(GetDefaultAccelerator(), pMsg)) return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  // The active view (which asks its document) first, then the frame itself,
  // then the application.
  if (CWnd *pView = m_pViewActive) {
    // The first object that handles the command ends the search, so a view's handler hides one in
    // the frame for the same id.
    if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp *pApp = AfxGetApp();
  return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  UINT nID = LOWORD(wParam);
  // A command chosen (not a control's notification) ends the prompt in the
  // message pane.
  if (hWndCtrl == nullptr && nID != 0) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    // Sent before the command runs, so a text that the command's handler puts in the pane is not
    // wiped out afterwards.
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnInitMenuPopup(CMenu *pPopupMenu, UINT, BOOL bSysMenu) {
  // The items of the system menu are not the application's commands and are left to Windows.
  if (bSysMenu) return;
  CCmdUpdate state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = pPopupMenu->GetMenuItemID(int(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == UINT(-1)) {
      // A popup: updated by the command of its first item, when the popup's
      // owner asks for it; otherwise left as it is.
      state.m_pSubMenu = pPopupMenu->GetSubMenu(int(state.m_nIndex));
      // GetMenuItemID gives -1 for an item that is itself a popup, so a popup that starts with a
      // separator or another popup has no command to stand for it and is skipped.
      if (state.m_pSubMenu == nullptr || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
          state.m_nID == UINT(-1)) {
        state.m_pSubMenu = nullptr;
        continue;
      }
      state.m_pParentMenu = pPopupMenu;
      state.DoUpdate(this, FALSE);
      // Both menu pointers are taken back, or the next plain item would be updated as if it were a
      // popup.
      state.m_pSubMenu = nullptr;
      state.m_pParentMenu = nullptr;
    } else {
      state.m_pSubMenu = nullptr;
      // Ids from 0xF000 up, where the system commands lie, always get FALSE as the second
      // argument, whatever m_bAutoMenuEnable says.
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // The update may have added or removed items (a recent-file list).
    UINT nCount = pPopupMenu->GetMenuItemCount();
    // When items vanish the index steps back by their number: at index 4 with 10 items, losing 2
    // leaves 8 items and index 2. Items that still carry the id just updated are then passed over,
    // so they are not updated again.
    if (nCount < state.m_nIndexMax) {
      state.m_nIndex -= state.m_nIndexMax - nCount;
      while (state.m_nIndex < nCount && pPopupMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID)
        state.m_nIndex++;
    }
    // When items were added, the larger count brings them into the loop as well.
    state.m_nIndexMax = nCount;
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && hSysMenu == nullptr) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // the menu closed
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)) || (nItemID >= 0xF000 && nItemID < 0xF1F0)) {
    // Separators, popups and the window's own system commands have no prompt. The id 0 makes
    // OnSetMessageString empty the pane.
    m_nIDTracking = 0;
  } else {
    m_nIDTracking = nItemID;
  }
  // The id stays in m_nIDTracking, so a later WM_POPMESSAGESTRING can bring this prompt back.
  SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd *pWho) { CWnd::OnEnterIdle(nWhy, pWho); }

// Searches all descendants by id, so the result is null for a frame without a status bar.
CWnd *CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// A command's string holds the prompt, a newline and the tooltip: "Opens a file\nOpen" gives
// "Opens a file" here, and OnToolTipText takes the rest.
void CFrameWnd::GetMessageString(UINT nID, CString &rMessage) const {
  CString text;
  text.LoadString(nID);
  int nl = text.Find('\n');
  rMessage = nl >= 0 ? text.Left(nl) : text;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT nIDLast = m_nIDLastMessage;
  CWnd *pMessageBar = GetMessageBar();
  if (pMessageBar) {
    CString text;
    // A text in lParam goes before an id in wParam; with neither, the pane is emptied.
    if (lParam) {
      text = reinterpret_cast<LPCSTR>(lParam);
    } else if (wParam) {
      GetMessageString(UINT(wParam), text);
    }
    pMessageBar->SetWindowText(text);
  }
  // The id is recorded even without a status bar, and the previous one is returned to the sender.
  // A text sent without an id records 0.
  m_nIDLastMessage = UINT(wParam);
  return LRESULT(nIDLast);
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
  // The tracked id replaces the sender's, so the pane goes back to the selected menu item's prompt
  // or to the idle message. While nothing is tracked, wParam counts.
  if (m_nIDTracking) wParam = m_nIDTracking;
  return OnSetMessageString(wParam, lParam);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
  // SendMessage returns only after the text has been used, so the pointer need not outlive the
  // call. A posted message could not promise that.
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_nIdleFlags & idleTitle) {
    // The flag goes down before the update, so a request made during it is kept for the next idle
    // pass.
    m_nIdleFlags &= ~idleTitle;
    OnUpdateFrameTitle(TRUE);
  }
  // RecalcLayout takes its own flag off.
  if (m_nIdleFlags & idleLayout) RecalcLayout();
  return 0;
}

void CFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (CWinApp *pApp = AfxGetApp()) pApp->WinHelp(dwData, nCmd);
}
// The frame's resource id is added to a fixed base: 128 gives context 0x20080. A frame without an
// id asks for context 0.
void CFrameWnd::OnHelp() { WinHelp(m_nIDHelp ? 0x20000 + m_nIDHelp : 0, HELP_CONTEXT); }
void CFrameWnd::OnContextHelp() { WinHelp(0, HELP_CONTEXTPOPUP); }

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR *pNMHDR, LRESULT *pResult) {
  // A bar's tooltip asks for its text: the part of the command's string after
  // "\n".
  UINT_PTR nID = pNMHDR->idFrom;
  BOOL bByHandle = FALSE;
  // The ANSI and wide structures hold text buffers of different sizes, so uFlags lies at different
  // offsets and must be read through the matching type.
  if (pNMHDR->code == TTN_NEEDTEXTA)
    bByHandle = (reinterpret_cast<NMTTDISPINFOA *>(pNMHDR)->uFlags & TTF_IDISHWND) != 0;
  else
    bByHandle = (reinterpret_cast<NMTTDISPINFOW *>(pNMHDR)->uFlags & TTF_IDISHWND) != 0;
  // With TTF_IDISHWND idFrom is a window handle, and the control's id has to be fetched from it.
  if (bByHandle) nID = UINT_PTR(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
  if (nID == 0) return FALSE;
  CString full, tip;
  full.LoadString(UINT(nID));
  int nl = full.Find('\n');
  // A string without a newline has no tooltip part, so the tip stays empty instead of repeating
  // the prompt.
  tip = nl >= 0 ? full.Mid(nl + 1) : CString();
  if (pNMHDR->code == TTN_NEEDTEXTA) {
    NMTTDISPINFOA *pInfo = reinterpret_cast<NMTTDISPINFOA *>(pNMHDR);
    // szText holds 80 characters including the terminator.
    lstrcpynA(pInfo->szText, tip, 80);
    // The text is placed in the structure's own buffer because tip ends with this method. The null
    // hinst marks lpszText as a pointer and not a string resource.
    pInfo->lpszText = pInfo->szText;
    pInfo->hinst = nullptr;
  } else {
    NMTTDISPINFOW *pInfo = reinterpret_cast<NMTTDISPINFOW *>(pNMHDR);
    MultiByteToWideChar(CP_ACP, 0, tip, -1, pInfo->szText, 80);
    pInfo->lpszText = pInfo->szText;
    pInfo->hinst = nullptr;
  }
  *pResult = 0;
  return TRUE;
}

void CFrameWnd::OnSetPreviewMode(BOOL, void *) {}

// ---------------------------------------------------------------- CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd *pParentWnd, CCreateContext *pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // The frame's own menu is kept for when no document is open.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  return TRUE;
}

// Finds the popup to which the MDI client adds its window list, searching the bar from the right.
// A popup qualifies when it has an item from ID_WINDOW_ARRANGE to ID_WINDOW_TILE_VERT, so those
// ids must stay in one block. Null when there is no such popup.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (hMenuBar == nullptr) return nullptr;
  for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; i--) {
    HMENU hPopup = ::GetSubMenu(hMenuBar, i);
    if (hPopup == nullptr) continue;
    for (int j = 0, n = ::GetMenuItemCount(hPopup); j < n; j++) {
      UINT id = ::GetMenuItemID(hPopup, j);
      if (id >= ID_WINDOW_ARRANGE && id <= ID_WINDOW_TILE_VERT) return hPopup;
    }
  }
  return nullptr;
}

// The creation context is not used: an MDI frame's pane is the client window, and views are made
// inside the document frames.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA lpcs, CCreateContext *) {
  CMenu *pMenu = nullptr;
  if (HMENU hWindowMenu = GetWindowMenuPopup(lpcs->hMenu)) pMenu = CMenu::FromHandle(hWindowMenu);
  return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, CMenu *pWindowMenu) {
  CLIENTCREATESTRUCT ccs = {};
  ccs.hWindowMenu = pWindowMenu ? pWindowMenu->m_hMenu : nullptr;
  // The client numbers its children upwards from this id, the third one getting 0xFF02, so the
  // application's commands must stay below it.
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  // The client gets the first pane's id, so RepositionBars gives it the space left by the bars.
  // Its size of 0 lasts only until that first layout.
  m_hWndMDIClient =
      ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
                        0, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(),
                        &ccs);
  return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An MDI frame must use this default procedure in place of the usual one, since it works with
  // the client on menus, activation and the window list.
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// FALSE for a window list item counts as not handled, so the message goes on to DefWindowProc and
// from there to DefFrameProcA.
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The window list's items activate their frames (the client does it).
  if (lParam == 0 && LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD) return FALSE;
  return CFrameWnd::OnCommand(wParam, lParam);
}

// The active document frame goes first with its view. Its own route already ends at the
// application, so an application handler is found before one in this MDI frame.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  CMDIChildWnd *pActive = MDIGetActive();
  if (pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG *pMsg) {
  CMDIChildWnd *pActive = MDIGetActive();
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // The document type's keys go before the frame's own. They are translated for this frame's
    // window, and OnCmdMsg then brings the command back to the active document frame.
    if (pActive && TranslateCommandKey(pActive->m_hAccelShared, pMsg)) return TRUE;
    // Handles the MDI system keys, such as Ctrl+F4, which the client needs to see before the
    // frame's table.
    if (::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

CMDIChildWnd *CMDIFrameWnd::MDIGetActive(BOOL *pbMaximized) const {
  // Without a client pbMaximized is not written, so callers set their variable beforehand, as
  // CMDIChildWnd::Create does.
  if (m_hWndMDIClient == nullptr) return nullptr;
  BOOL bMax = FALSE;
  HWND h =
      reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMax)));
  if (pbMaximized) *pbMaximized = bMax;
  CWnd *p = FromHandlePermanent(h);
  // An active child that is not a CMDIChildWnd object counts as none.
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd *>(p) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd *pWndActivate) {
  ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

CFrameWnd *CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd *pActive = MDIGetActive();
  return pActive ? static_cast<CFrameWnd *>(pActive) : this;
}

// The client swaps the menu and moves the window list to pWindowMenu, but the bar must be redrawn
// separately. The menu returned is the frame's previous one, which the message does not destroy.
CMenu *CMDIFrameWnd::MDISetMenu(CMenu *pFrameMenu, CMenu *pWindowMenu) {
  HMENU hOld = reinterpret_cast<HMENU>(
      ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                     reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->m_hMenu : nullptr),
                     reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->m_hMenu : nullptr)));
  ::DrawMenuBar(m_hWnd);
  return CMenu::FromHandle(hOld);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd *pActive = MDIGetActive();
  if (pActive) {
    // The overload with three arguments sets the menu at the client itself. The one with a single
    // argument would come straight back here.
    pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
    return;
  }
  // With no document frame active, the frame's own menu returns, and its window popup is looked up
  // afresh for the window list.
  HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
  if (hMenu == nullptr) return;
  ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                 reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenu)));
  ::DrawMenuBar(m_hWnd);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CMDIChildWnd *pActive = MDIGetActive();
  // The document comes from the active document frame, because the views belong to that frame and
  // not to this one.
  CDocument *pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
  UpdateFrameTitleForDocument(bAddToTitle && pDoc ? pDoc->GetTitle().operator LPCSTR() : nullptr);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

// The message is not passed to DefFrameProcA, which would stretch the client over the whole client
// area and cover the bars. RecalcLayout sizes the client in its place.
void CMDIFrameWnd::OnSize(UINT nType, int cx, int cy) { CFrameWnd::OnSize(nType, cx, cy); }

void CMDIFrameWnd::OnDestroy() { CFrameWnd::OnDestroy(); }

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    // FALSE for a foreign id lets the command go on to other handlers.
    default: return FALSE;
  }
  return TRUE;
}

// Arranging windows makes sense only while a document frame is open.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUpdate *pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// ---------------------------------------------------------------- CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr), m_hAccelShared(nullptr) {}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA &cs) {
  // A document frame lives inside the client, so it must be a child window, and WS_POPUP cannot be
  // combined with WS_CHILD.
  cs.style &= ~LONG(WS_POPUP);
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

// The direct parent is the MDI client, so the frame is two steps up.
CMDIFrameWnd *CMDIChildWnd::GetMDIFrame() const {
  HWND hClient = ::GetParent(m_hWnd);
  CWnd *p = FromHandlePermanent(::GetParent(hClient));
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd *>(p) : nullptr;
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                          CMDIFrameWnd *pParentWnd, CCreateContext *pContext) {
  // Without a parent the application's main window is taken, and the creation fails if that is not
  // an MDI frame.
  if (pParentWnd == nullptr) {
    CWnd *pMain = AfxGetMainWnd();
    if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
    pParentWnd = static_cast<CMDIFrameWnd *>(pMain);
  }
  CString title(lpszWindowName);  // the name may be this frame's own title
  m_strTitle = title;
  // A maximised active child keeps new children maximised.
  BOOL bMax = FALSE;
  pParentWnd->MDIGetActive(&bMax);
  if (bMax) dwStyle |= WS_MAXIMIZE;
  int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // rectDefault has zeros for its right and bottom, so the differences are no real measures and
  // the default is set for both sizes.
  if (x == CW_USEDEFAULT) {
    cx = cy = CW_USEDEFAULT;
  }
  // The parent is the client window and not the frame. WS_EX_MDICHILD makes Windows wrap the
  // creation parameter, which OnCreate undoes. The menu is null because a document frame's menu
  // appears in the MDI frame.
  return CreateEx(WS_EX_MDICHILD, lpszClassName, m_strTitle, dwStyle, x, y, cx, cy, pParentWnd->m_hWndMDIClient,
                  nullptr, pContext);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd *pParentWnd, CCreateContext *pContext) {
  m_nIDHelp = nIDResource;
  CString strFull;
  strFull.LoadString(nIDResource);
  int nl = strFull.Find('\n');
  m_strTitle = nl >= 0 ? strFull.Left(nl) : strFull;
  HICON hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(nIDResource) : nullptr;
  LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                         reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  // A parent of another kind is treated as none, and Create then turns to the main window.
  CMDIFrameWnd *pFrame = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
                             ? static_cast<CMDIFrameWnd *>(pParentWnd)
                             : nullptr;
  // The frame is created hidden whatever the style says; ActivateFrame shows it later, after the
  // views have had their initial update.
  if (!Create(lpszClass, m_strTitle, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pFrame, pContext)) return FALSE;
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCTA lpcs) {
  // For a child of the client the creation parameter comes wrapped.
  CREATESTRUCTA cs = *lpcs;
  // Only the copy is changed. CFrameWnd::OnCreate expects the bare context in this field and would
  // misread the wrapper.
  cs.lpCreateParams = reinterpret_cast<LPVOID>(reinterpret_cast<MDICREATESTRUCTA *>(lpcs->lpCreateParams)->lParam);
  // The template's menu and accelerators, before the frame is first activated.
  CCreateContext *pContext = static_cast<CCreateContext *>(cs.lpCreateParams);
  if (pContext && pContext->m_pNewDocTemplate) {
    // These handles are borrowed from the template and shared by its frames, so no document frame
    // destroys them; the base destructor looks only at m_hMenuDefault.
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    m_hAccelShared = pContext->m_pNewDocTemplate->m_hAccelTable;
  }
  return CFrameWnd::OnCreate(&cs);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // MDI children need this default procedure, which handles maximising, activation and the keys of
  // the child's system menu.
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The client must do the destroying so that it can activate another child and drop this one from
  // its list. The object may be deleted during the call, so no member is used afterwards.
  MDIDestroy();
  return TRUE;
}

void CMDIChildWnd::MDIDestroy() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIActivate() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
  ShowWindow(nCmdShow);
  // The client is asked to activate the frame only after it is visible.
  MDIActivate();
  // The MDI frame shows this frame's menu (the client may have activated it
  // before it was complete).
  if (CMDIFrameWnd *pFrame = GetMDIFrame()) pFrame->OnUpdateFrameMenu(nullptr);
}

// CFrameWnd's accelerator step is left out on purpose of the order of keys: the MDI frame
// translates m_hAccelShared itself.
BOOL CMDIChildWnd::PreTranslateMessage(MSG *pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Goes up to the MDI frame, which calls the overload below on whichever document frame is active,
// and that need not be this one.
void CMDIChildWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (CMDIFrameWnd *pFrame = GetMDIFrame()) pFrame->OnUpdateFrameMenu(hMenuAlt);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd *pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd *pFrame = GetMDIFrame();
  if (pFrame == nullptr) return;
  HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuShared;
  // Three cases follow. Going from frame A to B, A gets bActivate FALSE with B as the other window
  // and leaves the menu alone, and B sets its own. When the last frame goes there is no other
  // window, and the MDI frame's default menu returns.
  if (!bActivate && pActivateWnd == nullptr) hMenu = pFrame->m_hMenuDefault;  // the last document frame went
  if (!bActivate && pActivateWnd != nullptr) return;  // the frame being activated sets its own
  // A document type without a menu of its own shows the MDI frame's.
  if (hMenu == nullptr) hMenu = pFrame->m_hMenuDefault;
  if (hMenu == nullptr) return;
  ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                 reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenu)));
  ::DrawMenuBar(pFrame->m_hWnd);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd *pActivateWnd, CWnd *) {
  CView *pView = GetActiveView();
  if (bActivate && pView) pView->OnActivateView(TRUE, pView, pView);
  // The view is told that it is inactive but stays this frame's active view, so it is found again
  // when the frame comes back.
  if (!bActivate && pView) pView->OnActivateView(FALSE, pView, pView);
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  // The caption waits for idle time, when the change of active frame is complete.
  if (CMDIFrameWnd *pFrame = GetMDIFrame()) pFrame->m_nIdleFlags |= CFrameWnd::idleTitle;
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  Default();  // the client's own sizing of its children
  CFrameWnd::OnSize(nType, cx, cy);
}

void CMDIChildWnd::OnWindowPosChanged(WINDOWPOS *lpwndpos) {
  CWnd::OnWindowPosChanged(lpwndpos);
  // Maximising or restoring a document frame affects the MDI frame's caption too, so that caption
  // is checked again at idle time.
  if (CMDIFrameWnd *pFrame = GetMDIFrame()) pFrame->m_nIdleFlags |= CFrameWnd::idleTitle;
}

LRESULT CMDIChildWnd::OnSetText(WPARAM, LPARAM) {
  // The default handling stores the new text first; a list rebuilt before that would pick up the
  // old one.
  LRESULT result = Default();
  // The client's window list keeps the text a frame had when the list was
  // last built; a new title rebuilds it so that the Window menu names the
  // frame as its caption does.
  HWND hClient = ::GetParent(m_hWnd);
  // A frame that is still hidden is skipped, and so is one without a parent.
  if (hClient && (GetStyle() & WS_VISIBLE)) {
    ::SendMessageA(hClient, WM_MDIREFRESHMENU, 0, 0);
    // The client's refresh message does not redraw the menu bar, so this is done here.
    if (CMDIFrameWnd *pFrame = GetMDIFrame()) ::DrawMenuBar(pFrame->m_hWnd);
  }
  return result;
}

// A document frame's caption is the document's title alone, without m_strTitle. With bAddToTitle
// FALSE or no document the caption stays as it is.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument *pDoc = GetActiveDocument();
  if (bAddToTitle && pDoc) {
    CString now;
    GetWindowText(now);
    // An equal title is not set again, because each WM_SETTEXT runs OnSetText and rebuilds the
    // window list.
    if (now != pDoc->GetTitle()) SetWindowText(pDoc->GetTitle());
  }
}

#undef AFX_IDM_FIRST_MDICHILD
