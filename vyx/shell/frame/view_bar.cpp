// The docking view bar and the wrapper of its view control.
#include "view_bar.h"

#include "action_pt.h"
#include "action_points.h"
#include "frame_host.h"
#include "helpers.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "router.h"
#include "site_descriptor.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "view_control_events.h"
#include "view_control_requests.h"

namespace {

// Shown when no instance id could be had: the bar has no descriptor, or AllocInstance answered -1.
const char kNoInstance[] = "Failed to create a window for the requested view.\nInternal limit exceeded.";
// Shown when the bar's window could not be made. A view control that fails to create ends here
// too, because OnCreate then answers -1 and Create fails.
const char kNoWindow[] =
    "Failed to create a window for the requested view.\nEnsure all OCXs are registered correctly.";
const char kCommandLineTitle[] = "Command Line Interface";

// The window style of every bar besides the caller's: a child that clips its
// children, with borders top and bottom.
const DWORD kBarStyle = 0x42000A00;
// Docking on every side.
const DWORD kDockAnySide = 0xF000;

// WM_CHAR and the key-up messages are left out, so the wrapper hands those to dialog handling and
// does not report them to the control as VIEW_Key.
bool IsKeyPress(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_SYSCHAR; }

// The dock bar id of a docking side.
UINT DockBarOf(DWORD side) {
  // A side that matches none of the three cases, a left-aligned bar included, docks on the left.
  switch (side) {
    case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return AFX_IDW_DOCKBAR_LEFT;
  }
}

}  // namespace

// ------------------------------------------------------------------ the wrapper
int CTev3monx::SendRequest(int nCode, CDBE_Param data, CDBE_Param arg) {
  // A missing control and a failed call both answer 0, so a caller cannot tell either from a
  // control that really answered 0.
  if (GetControlDispatch() == nullptr) return 0;
  long answer = 0;
  try {
    // Pointers cross as plain addresses in the VTS_ADDRESS argument. Callers can therefore pass a
    // record on their stack, and the control may write its answer into it before the call returns.
    InvokeHelper(kDispRequest, DISPATCH_METHOD, VT_I4, &answer,
                 reinterpret_cast<const BYTE *>(VTS_I4 VTS_ADDRESS VTS_I4), static_cast<long>(nCode),
                 static_cast<LONG_PTR>(data.GetWord()), arg.GetLong());
  } catch (CException *e) {
    // A control that fails a request answers nothing.
    e->Delete();
    return 0;
  }
  return static_cast<int>(answer);
}

BOOL CTev3monx::PreTranslateMessage(MSG *pMsg) {
  HWND child = m_hWnd ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr;
  // Tab moves the focus inside the control's first child window and is not reported as VIEW_Key.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && child) return ::IsDialogMessageA(child, pMsg);
  if (IsKeyPress(pMsg->message)) {
    int answer = SendRequest(VIEW_Key, pMsg, CDBE_Param());
    // The control is told of system keys as well, but its answer can consume a WM_KEYDOWN alone. A
    // WM_SYSCHAR answered with 1 still returns FALSE here, which lets
    // CViewBar::PreTranslateMessage pass it to the main window.
    return pMsg->message == WM_KEYDOWN && answer == 1;
  }
  return child ? ::IsDialogMessageA(child, pMsg) : FALSE;
}

// ------------------------------------------------------------------ the bar
int CViewBar::s_nLastControlId = CViewBar::kControlIdBase;

BEGIN_MESSAGE_MAP(CViewBar, CTEVSizeControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(WM_VYX_HIDE_VIEW_BAR, OnHideView)
ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CViewBar, CTEVSizeControlBar)
ON_EVENT_RANGE(CViewBar, CViewBar::kControlIdBase, CViewBar::kControlIdLimit, VIEWEVENT_SiteRequest,
               OnViewEventRequest, VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT_RANGE(CViewBar, CViewBar::kControlIdBase, CViewBar::kControlIdLimit, VIEWEVENT_RouterRequest, OnViewEvent2,
               VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT_RANGE(CViewBar, CViewBar::kControlIdBase, CViewBar::kControlIdLimit, VIEWEVENT_ContextMenu,
               OnViewEventContextMenu, VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT_RANGE(CViewBar, CViewBar::kControlIdBase, CViewBar::kControlIdLimit, VIEWEVENT_Focus, OnViewEventFocus,
               VTS_I4)
END_EVENTSINK_MAP()

CViewBar::CViewBar(IFrameHost *pApp, CSiteDescriptor *pDescriptor, DWORD dwStyleFlags)
    : CTEVSizeControlBar(kBaseArgument), m_pApp(pApp), m_pDescriptor(pDescriptor), m_dwStyleFlags(dwStyleFlags) {}

CViewBar::~CViewBar() {
  // The flag must be cleared before DestroyWindow below. Otherwise PostNcDestroy would delete an
  // object whose destructor is already running.
  m_bDeleteWhenGone = 0;
  if (m_pViewControl) EndViewControl();
  if (m_hWnd) {
    CFrameWnd *frame = m_pDockSite;
    DestroyWindow();
    if (frame && frame->m_hWnd) frame->RecalcLayout();
  }
}

int CViewBar::CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) {
  // The instance id serves twice: as the bar window's id, and in InitView as the source of the
  // instance number given to the control.
  int id = m_pDescriptor ? m_pDescriptor->AllocInstance() : -1;
  if (id == -1) {
    VYXMessageBox(kNoInstance);
    return VIEWBAR_CreateFailed;
  }
  m_nInstance = id;
  CRect place(rect);
  // A rectangle of four zeros means the caller has no saved place. The bar then starts at the
  // client area's top left corner with a size worked out from the frame's client size.
  if (place.IsRectNull() && pFrame) {
    CRect client;
    pFrame->GetClientRect(&client);
    place = CRect(client.TopLeft(), CTEVMDIFrameWndSizeDock::NewBarSize(client.Size()));
  }
  // One class for every bar of the run: double clicks, no cursor, brush or
  // icon.
  static LPCSTR class_name = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
  // The bar is shown from its creation; the frame hides it when a view is
  // closed.
  DWORD style = dwStyle | kBarStyle | WS_VISIBLE | (m_dwStyleFlags & 0xFFFF);
  // Create runs OnCreate before it returns, so on success the view control already exists. Just
  // the low 16 bits of m_dwStyleFlags went into the style, so those flags cannot alter window bits
  // such as WS_CHILD or WS_VISIBLE.
  if (!pFrame || !Create(class_name, lpszTitle, style, place, pFrame, static_cast<UINT>(id))) {
    m_nInstance = -1;
    VYXMessageBox(kNoWindow);
    return VIEWBAR_CreateFailed;
  }
  EnableDocking(kDockAnySide);
  pFrame->DockControlBar(this, DockBarOf(GetDockSide()));
  pFrame->RecalcLayout();
  return SITEMAN_Ok;
}

int CViewBar::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CTEVSizeControlBar::OnCreate(lpcs) == -1) return -1;
  // Control ids are never given twice in one run: 4201 to 4398.
  if (s_nLastControlId + 1 >= kControlIdLimit) return -1;
  // The id is used up even if the control then fails to create. With the counter at 4397 the next
  // bar gets 4398, and the one after it is refused, so a run has 198 ids in all.
  m_nControlId = ++s_nLastControlId;
  CTev3monx *control = new CTev3monx;
  // The bar is the control's parent and the id lies inside the event sink map's range; both are
  // needed for the control's events to reach the handlers below.
  if (!m_pDescriptor || !control->CreateControl(m_pDescriptor->GetName(), nullptr, WS_CHILD | WS_VISIBLE,
                                                ControlRect(), this, static_cast<UINT>(m_nControlId))) {
    delete control;
    return -1;
  }
  // Stored once creation has succeeded, so other methods can take a non-null pointer to mean a
  // control that was really made.
  m_pViewControl = control;
  return 0;
}

CRect CViewBar::ControlRect() const {
  CRect inside;
  GetClientRect(&inside);
  // The inset is taken off each edge, so the control is narrower and lower than the client area by
  // twice kControlInset.
  inside.DeflateRect(kControlInset, kControlInset);
  return inside;
}

void CViewBar::OnSize(UINT, int, int) {
  // WM_SIZE can arrive while the bar has no control, before it is made or after EndViewControl.
  if (m_pViewControl && m_pViewControl->m_hWnd) m_pViewControl->MoveWindow(ControlRect());
}

int CViewBar::InitView(CTargetObj *pTarget, int nViewNumber, int nScope) {
  // These three pointers are cached here and not in the constructor. Until this runs, the event
  // handlers fall back to asking m_pApp.
  m_pWinApp = AfxGetApp();
  m_pSiteMan = m_pApp ? m_pApp->GetSiteMan() : nullptr;
  m_pRouter = m_pApp ? m_pApp->GetRouter() : nullptr;
  CMainFrame *frame = dynamic_cast<CMainFrame *>(GetMainFrame());
  CString start_directory, instance_name;
  if (m_pApp) {
    // Both strings are locals of the whole method, so whatever the record takes from them stays
    // valid until VIEW_Init has returned.
    start_directory = m_pApp->GetSettings().GetStartDirectory();
    instance_name = m_pApp->GetSettings().GetInstanceName();
  }

  tagVIEW_INIT_RECORD record;
  record.size = sizeof record;
  record.target = pTarget;
  record.view_number = nViewNumber;
  record.scope = nScope;
  record.instance = CSiteDescriptor::InstanceFromId(m_nInstance);
  record.naming_flag = 0;
  record.capability_flag = frame ? frame->GetCapabilityFlag() : 0;
  record.engine = pTarget ? pTarget->GetEngineObject() : nullptr;
  record.automation = m_pApp ? m_pApp->GetActiveObject() : nullptr;
  record.default_format_host = m_pRouter && m_pRouter->GetEDMCount() ? m_pRouter->GetEDM(0) : nullptr;
  record.general_font = frame ? &frame->GetGeneralFont() : nullptr;
  record.fixed_font = frame ? &frame->GetFixedFont() : nullptr;
  record.start_directory = start_directory;
  record.registry_key = m_pWinApp ? m_pWinApp->m_pszRegistryKey : nullptr;
  record.profile_name = m_pWinApp ? m_pWinApp->m_pszProfileName : nullptr;
  record.instance_name = instance_name;
  record.tab_size = frame ? frame->GetTabSize() : CMainFrame::kDefaultTabSize;
  if (IActionPointList *points = m_pApp ? m_pApp->GetActionPtList() : nullptr) {
    // The walk stops at the first null entry. Entries that are not CActionPt objects are skipped
    // without ending it.
    for (int i = 0; IActionPoint *entry = points->GetAt(i); ++i) {
      CActionPt *point = dynamic_cast<CActionPt *>(entry);
      if (!point) continue;
      // The two lists hold different things: a breakpoint goes in as the action point itself, a
      // watchpoint as its engine object.
      if (point->GetKind() == CActionPt::kBreakPoint)
        record.breakpoints.Add(point);
      else if (point->GetKind() == CActionPt::kWatchPoint)
        record.watchpoints.Add(point->GetDBEObject());
    }
  }
  // This calls the wrapper directly, so a hidden bar's control is initialised too;
  // CViewBar::SendRequest would have skipped it.
  int answer = m_pViewControl ? m_pViewControl->SendRequest(VIEW_Init, &record, CDBE_Param()) : 0;
  record.breakpoints.RemoveAll();
  record.watchpoints.RemoveAll();
  return answer;
}

int CViewBar::InitCommandLineView(CUnit *pUnit) {
  if (pUnit == nullptr) return SITEMAN_NoUnit;
  tagVIEW_COMMAND_LINE_RECORD record = {};
  record.size = sizeof record;
  record.unit = pUnit;
  record.engine = pUnit->GetEngineObject();
  record.title = kCommandLineTitle;
  // Without the force flag a hidden bar answers SITEMAN_Ok and its control receives nothing.
  return SendRequest(VIEW_CommandLine, &record, CDBE_Param(), 0);
}

int CViewBar::SetViewTitle(LPCSTR lpszTitle) {
  // The caption changes even on a hidden bar, but the control hears of the new title just when the
  // bar is visible.
  if (m_hWnd) SetWindowText(lpszTitle);
  return SendRequest(VIEW_Title, lpszTitle, CDBE_Param(), 0);
}

// The control learns of its bar being shown or hidden whatever the bar's
// state at the moment.
int CViewBar::NotifyShown() { return SendRequest(VIEW_Shown, CDBE_Param(), CDBE_Param(), 1); }

int CViewBar::NotifyHidden() { return SendRequest(VIEW_Hidden, CDBE_Param(), CDBE_Param(), 1); }

int CViewBar::SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) {
  // SITEMAN_Ok is also the answer when nothing was sent, so it does not prove that the control got
  // the request. A force value other than 1 does not force.
  if (!IsBarVisible() && nForce != 1) return SITEMAN_Ok;
  return m_pViewControl ? m_pViewControl->SendRequest(nCode, data, arg) : SITEMAN_Ok;
}

// This reads the bar's own style bit. A bar inside a hidden or minimised frame still counts as
// visible, which IsWindowVisible would deny.
BOOL CViewBar::IsBarVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

void CViewBar::UpdateBarWindow() {
  if (m_hWnd) UpdateWindow();
}

// ------------------------------------------------------------------ the control's events
BOOL CViewBar::OnViewEventRequest(UINT, long nTarget, long nCode, LONG_PTR block, long) {
  CSiteMan *site = m_pSiteMan ? m_pSiteMan : (m_pApp ? m_pApp->GetSiteMan() : nullptr);
  if (!site) return FALSE;
  // The count is above zero while a request from the control is being handled, and reaches 2 or
  // more when handling one raises another.
  ++m_nRequestNesting;
  int answer = site->HandleRequest(nTarget, static_cast<int>(nCode), reinterpret_cast<void *>(block));
  --m_nRequestNesting;
  return answer;
}

BOOL CViewBar::OnViewEvent2(UINT, long nTarget, long nCode, LONG_PTR block, long nExtra) {
  CRouter *router = m_pRouter ? m_pRouter : (m_pApp ? m_pApp->GetRouter() : nullptr);
  if (!router) return FALSE;
  ++m_nRequestNesting;
  // Unlike the site request above, the block stays an integer and the event's last argument is
  // passed on as well.
  BOOL answer = router->HandleRequest(nTarget, nCode, block, nExtra);
  --m_nRequestNesting;
  return answer;
}

BOOL CViewBar::OnViewEventContextMenu(UINT, long, long nOperation, LONG_PTR address, long) {
  // An operation without its record is refused and writes nothing.
  tagVIEW_DOCKING_RECORD *record = reinterpret_cast<tagVIEW_DOCKING_RECORD *>(address);
  if (record == nullptr) return FALSE;
  // Cleared first, so an operation that sets no answer of its own reports 0.
  record->answer = 0;
  CFrameWnd *frame = GetMainFrame() ? static_cast<CFrameWnd *>(GetMainFrame()) : m_pDockSite;
  switch (nOperation) {
    case OP_AddMenuItems:
      record->answer =
          OnAddContextMenuItems(record->menu, static_cast<DWORD>(record->position),
                                static_cast<DWORD>(record->flags), static_cast<DWORD>(record->reserved1),
                                static_cast<DWORD>(record->reserved2));
      return TRUE;
    case OP_Hide: OnHide(); return TRUE;
    // Posted, not called: closing destroys the control, which is still inside the event it raised.
    // The message is handled after that call has unwound.
    case OP_Close: PostMessage(WM_VYX_HIDE_VIEW_BAR); return TRUE;
    case OP_FloatAsMDI: OnFloatAsMDI(); return TRUE;
    case OP_ToggleDocking: OnToggleAllowDocking(); return TRUE;
    case OP_Dock: {
      // Just the size of the rectangle counts. One from (10, 20) to (210, 120) makes the bar 200
      // by 100, and SWP_NOMOVE leaves its position to the docking that follows.
      CRect rect(record->rect);
      SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
      CTEVSizeControlBar::SetBarSize(CSize(rect.Width(), rect.Height()));
      if (frame) frame->DockControlBar(this, static_cast<UINT>(record->dock_bar));
      return TRUE;
    }
    case OP_StatusText:
      if (frame) {
        // A null or empty text puts the frame's idle message back.
        if (record->text && record->text[0])
          frame->SetMessageText(record->text);
        else
          frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
      }
      return TRUE;
    default: record->answer = kUnknownOperation; return FALSE;
  }
}

BOOL CViewBar::OnViewEventFocus(UINT, long) {
  CWnd *floating = GetFloatingFrame();
  if (IsBarFloating() && floating && floating->m_hWnd) floating->SetFocus();
  return TRUE;
}

// ------------------------------------------------------------------ messages and keys
LRESULT CViewBar::OnHideView(WPARAM, LPARAM) {
  // Must be read before ShowControlBar hides the bar. A visible bar gives 0, so EndViewControl
  // shows it again briefly and its settings are saved as those of a shown bar. A bar already
  // hidden gives 1 and is saved hidden.
  m_bClosedByHide = IsBarVisible() ? 0 : 1;
  if (m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
  // The bar is deleted once its window is gone (PostNcDestroy); nothing
  // touches it after.
  m_bDeleteWhenGone = 1;
  // Copied to a local because DestroyWindow ends in the deletion of this object, after which no
  // member may be read.
  CFrameWnd *frame = m_pDockSite;
  DestroyWindow();
  if (frame && frame->m_hWnd) frame->RecalcLayout();
  return 0;
}

void CViewBar::PostNcDestroy() {
  // The window handle is already detached here, so the destructor does not destroy the window
  // again. With the flag clear the object outlives its window and stays with its owner.
  if (m_bDeleteWhenGone) delete this;
}

LRESULT CViewBar::OnHelp(WPARAM, LPARAM lParam) {
  const HELPINFO *info = reinterpret_cast<const HELPINFO *>(lParam);
  if (CWinApp *app = AfxGetApp()) app->WinHelp(info ? info->dwContextId : 0);
  return 1;
}

BOOL CViewBar::PreTranslateMessage(MSG *pMsg) {
  // The wrapper sees the keys of its control first.
  if (m_pViewControl && m_pViewControl->m_hWnd &&
      (pMsg->hwnd == m_pViewControl->m_hWnd || ::IsChild(m_pViewControl->m_hWnd, pMsg->hwnd)) &&
      m_pViewControl->PreTranslateMessage(pMsg))
    return TRUE;
  // A Tab the control did not take stops here, so it cannot move the focus out of the bar.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) return TRUE;
  if (pMsg->message == WM_SYSCHAR) {
    // Alt key characters go to the main window so that its menu can answer them while the focus is
    // in a view. The control has already seen the key as VIEW_Key.
    if (CWnd *main = AfxGetMainWnd()) main->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  return CTEVSizeControlBar::PreTranslateMessage(pMsg);
}

INT_PTR CViewBar::OnToolHitTest(CPoint point, TOOLINFOA *pTI) const {
  tagVIEW_TOOLTIP_RECORD record;
  record.x = point.x;
  record.y = point.y;
  record.info = pTI;
  // MFC reads -1 as no tool at this point. It stands when there is no control, or when the control
  // fails or leaves the record alone.
  record.answer = -1;
  if (m_pViewControl) m_pViewControl->SendRequest(VIEW_ToolHit, &record, CDBE_Param());
  return record.answer;
}

// ------------------------------------------------------------------ destruction
void CViewBar::OnDestroy() {
  // Has to come before the base class handler, while the bar's window still exists to be shown and
  // saved. After the destructor's own call the pointer is null and this does nothing.
  if (m_pViewControl) EndViewControl();
  CTEVSizeControlBar::OnDestroy();
}

// The caller must have checked that m_pViewControl is not null. The order matters: save the bar,
// tell the control, destroy its window, release it, then delete the wrapper.
void CViewBar::EndViewControl() {
  bool shown_for_saving = false;
  if (!m_bClosedByHide && m_hWnd && !IsBarVisible()) {
    // SW_SHOWNA shows the bar without activating it, so the focus stays where it was.
    ShowWindow(SW_SHOWNA);
    shown_for_saving = true;
  }
  if (m_hWnd && m_pApp) SaveBarInfo(m_pApp->GetSettings().GetInstanceName());
  if (shown_for_saving) ShowWindow(SW_HIDE);
  CTev3monx *control = m_pViewControl;
  // Sent through the wrapper while the control's window still exists, and whether or not the bar
  // is visible.
  control->SendRequest(VIEW_Closing, CDBE_Param(), CDBE_Param());
  if (control->m_hWnd) control->DestroyWindow();
  control->ReleaseControl();
  // Clearing the pointer keeps a later OnDestroy from ending the same control twice.
  m_pViewControl = nullptr;
  delete control;
  if (m_pDescriptor) m_pDescriptor->RemoveBar(this);
}
