// The main frame's construction and creation, its message map, its small
// handlers (size, system colours, the target connection setting, the
// broadcast bracket, "VYXCloseSession" and Exit, tracing, the current
// unit's refresh, Open File) and the system views it shows.
#include "main_frame.h"

#include "frame_host.h"
#include "load_progress_dlg.h"
#include "plain_search_dlg.h"
#include "shell_host.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "target.h"
#include "target_objects.h"
#include "view_bar_site.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The message other programs close the debugger with.
const UINT kCloseSessionMessage = ::RegisterWindowMessageA("VYXCloseSession");

const char kGeneralFontFace[] = "MS Sans Serif";
const char kFixedFontFace[] = "Courier New";
const char kAutoSession[] = "Auto Session";
const char kOpenFileTitle[] = "Open File";
const DWORD kOpenFileFlags = 0x206;  // hide read-only, overwrite prompt, multiple selection
const int kOpenFileBuffer = 2048;

void InitFont(LOGFONTA &font, const char *face, BYTE pitch, LONG height) {
  font = LOGFONTA();
  font.lfHeight = height;
  font.lfPitchAndFamily = pitch;
  lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CTEVMDIFrameWndSizeDock)

BEGIN_MESSAGE_MAP(CMainFrame, CTEVMDIFrameWndSizeDock)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SYSCOLORCHANGE()
ON_WM_TIMER()
ON_COMMAND(ID_START_STOP_TRACING, OnStartStopTracing)
ON_COMMAND(ID_REFRESH_CURRENT_UNIT, OnRefreshCurrentUnit)
ON_COMMAND(ID_FILE_OPEN_SOURCE, OnOpenFile)
ON_COMMAND(ID_FILE_EXIT, OnExit)
ON_COMMAND(ID_WINDOW_REFRESH_ALL, OnRefreshAll)
ON_COMMAND(ID_WINDOW_TIMED_REFRESH, OnToggleTimedRefresh)
ON_COMMAND_EX_RANGE(ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST, OnRecentFile)
ON_COMMAND_EX_RANGE(ID_RECENT_IMAGE_FIRST, ID_RECENT_IMAGE_LAST, OnRecentImage)
ON_COMMAND_EX_RANGE(ID_RECENT_SYMBOLS_FIRST, ID_RECENT_SYMBOLS_LAST, OnRecentSymbols)
ON_COMMAND_EX_RANGE(ID_RECENT_SESSION_FIRST, ID_RECENT_SESSION_LAST, OnRecentSession)
ON_UPDATE_COMMAND_UI(ID_RECENT_FILE_FIRST, OnUpdateRecentFile)
ON_UPDATE_COMMAND_UI(ID_RECENT_IMAGE_FIRST, OnUpdateRecentImage)
ON_UPDATE_COMMAND_UI(ID_RECENT_SYMBOLS_FIRST, OnUpdateRecentSymbols)
ON_UPDATE_COMMAND_UI(ID_RECENT_SESSION_FIRST, OnUpdateRecentSession)
ON_MESSAGE(WM_MAINFRAME_GET_TARGET_CONNECTION, OnGetTargetConnection)
ON_MESSAGE(WM_MAINFRAME_SET_TARGET_CONNECTION, OnSetTargetConnection)
ON_MESSAGE(WM_MAINFRAME_BROADCAST_BEGIN, OnBroadcastBegin)
ON_MESSAGE(WM_MAINFRAME_BROADCAST_END, OnBroadcastEnd)
ON_MESSAGE(WM_MAINFRAME_FATAL_ERROR, OnReconfigureTarget)
ON_MESSAGE(WM_MAINFRAME_STATUS_TEXT, OnStatusText)
ON_MESSAGE(WM_MAINFRAME_CLOSE_RETRY, OnCloseRetry)
ON_MESSAGE(WM_MAINFRAME_REQUEST_DONE, OnRequestDone)
ON_REGISTERED_MESSAGE(kCloseSessionMessage, OnCloseSession)
END_MESSAGE_MAP()

CMainFrame::CMainFrame(IFrameHost *pApp)
    : m_pApp(pApp),
      m_pSiteMan(pApp ? pApp->GetSiteMan() : nullptr),
      m_pSearchSourceDlg(new CPlainSearchDlg(IDD_SEARCH_SOURCE)),
      m_pSearchMemoryDlg(new CPlainSearchDlg(IDD_SEARCH_MEMORY)) {
  int height = 0;
  LONG font_height = GetDesktopTextMetrics(height) == 1 ? -16 : -12;
  InitFont(m_lfGeneral, kGeneralFontFace, DEFAULT_PITCH, font_height);
  InitFont(m_lfFixed, kFixedFontFace, FIXED_PITCH, font_height);
  static const UINT kFormatIds[kFormats] = {IDS_FORMAT_DECIMAL, IDS_FORMAT_HEX, IDS_FORMAT_DOUBLE,
                                            IDS_FORMAT_SINGLE,  IDS_FORMAT_Q15, IDS_FORMAT_Q31};
  for (int i = 0; i < kFormats; i++) m_strFormats[i].LoadString(kFormatIds[i]);
}

CMainFrame::~CMainFrame() {
  if (m_pApp) m_pApp->FrameDestroyed(this);
  DeleteRecentLists();
  delete m_pSearchSourceDlg;
  delete m_pSearchMemoryDlg;
  delete m_pHeldEnvironment;
  if (m_hMenuDefault) {
    ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = nullptr;
  }
}

int CMainFrame::GetDesktopTextMetrics(int &nHeight) {
  nHeight = vyx_shell_host::desktop_text_height();
  return nHeight > 16 ? 1 : 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA &cs) {
  // The title does not follow the active document.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  return CTEVMDIFrameWndSizeDock::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CTEVMDIFrameWndSizeDock::OnCreate(lpcs) == -1) return -1;
  m_bAutoSession = static_cast<int>(AfxGetApp()->GetProfileInt("", kAutoSession, 1));
  CreateRecentLists();
  if (CreateBars() == -1) return -1;
  ResetStatusImage();
  ResetStatusTarget();
  ResetStatusUnit();

  // The toolbars docked in one row at the top, each at the screen rectangle
  // of the one before it moved one pixel right.
  EnableDocking(CBRS_ALIGN_ANY);
  static const UINT kDockOrder[kToolbars] = {IDR_TOOLBAR_FILE,         IDR_TOOLBAR_SEARCH,  IDR_TOOLBAR_PROCESSOR_VIEWS,
                                             IDR_TOOLBAR_SYSTEM_VIEWS, IDR_TOOLBAR_EXECUTE, IDR_TOOLBAR_HELP};
  CToolBar *previous = nullptr;
  for (UINT id : kDockOrder) {
    CToolBar *bar = GetToolbar(id);
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    if (previous) {
      RecalcLayout();
      CRect rect;
      previous->GetWindowRect(&rect);
      rect.OffsetRect(1, 0);
      DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &rect);
    } else {
      DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    }
    RecalcLayout();
    previous = bar;
  }

  if (!m_pSearchSourceDlg->Create(IDD_SEARCH_SOURCE, this) || !m_pSearchMemoryDlg->Create(IDD_SEARCH_MEMORY, this))
    return -1;
  return 0;
}

void CMainFrame::OnDestroy() {
  CWinApp *app = AfxGetApp();
  app->WriteProfileInt("", kAutoSession, m_bAutoSession);
  SaveRecentSessionList();
  DestroyBars();
  CTEVMDIFrameWndSizeDock::OnDestroy();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CTEVMDIFrameWndSizeDock::OnSize(nType, cx, cy);
  RepositionProgressControl();
}

void CMainFrame::OnSysColorChange() {
  CTEVMDIFrameWndSizeDock::OnSysColorChange();
  if (m_pSiteMan) m_pSiteMan->NotifyAllUnits(SITE_SystemColours, CDBE_Param(), 0, 0);
}

void CMainFrame::ShowSplash(BOOL bDismiss) {
  if (m_pApp) m_pApp->ShowSplashScreen(this, bDismiss);
}

// ------------------------------------------------------------------ commands
void CMainFrame::OnStartStopTracing() { EnableTracing(!m_bTracing); }

void CMainFrame::OnRefreshCurrentUnit() {
  CUnit *unit = nullptr;
  if (!m_pSiteMan || m_pSiteMan->GetCurrentUnit(unit) != SITEMAN_Ok || !unit) return;
  m_pSiteMan->Notify(unit, SITE_ExecutionState, static_cast<CDBE_External *>(unit->GetEngineThread()), 0, 0);
}

void CMainFrame::OnOpenFile() {
  CString filter;
  filter.LoadString(IDS_OPEN_FILE_FILTER);
  CFileDialog dialog(TRUE, nullptr, nullptr, kOpenFileFlags, filter, this);
  CString buffer;
  dialog.m_ofn.lpstrFile = buffer.GetBuffer(kOpenFileBuffer);
  dialog.m_ofn.lpstrFile[0] = '\0';
  dialog.m_ofn.nMaxFile = kOpenFileBuffer;
  dialog.m_ofn.lpstrTitle = kOpenFileTitle;
  INT_PTR answer = dialog.DoModal();
  if (answer == IDOK) {
    for (POSITION position = dialog.GetStartPosition(); position;) {
      CString path = dialog.GetNextPathName(position);
      if (!path.IsEmpty()) OpenFile(path, 1);
    }
  }
  buffer.ReleaseBuffer(0);
}

void CMainFrame::OnExit() {
  if (CWnd *main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

LRESULT CMainFrame::OnCloseSession(WPARAM, LPARAM) {
  OnExit();
  return 0;
}

void CMainFrame::OnRefreshAll() { RefreshAllViews(0, 0); }

void CMainFrame::OnToggleTimedRefresh() { OnTimedRefresh(); }

// ------------------------------------------------------------------ private messages
// The setting is answered; the frame writes nothing to an address another
// program names.
LRESULT CMainFrame::OnGetTargetConnection(WPARAM, LPARAM) { return m_nTargetConnection; }

LRESULT CMainFrame::OnSetTargetConnection(WPARAM, LPARAM lParam) {
  m_nTargetConnection = lParam >= 1 && lParam <= 3 ? static_cast<int>(lParam) : 1;
  return 0;
}

LRESULT CMainFrame::OnBroadcastBegin(WPARAM wParam, LPARAM) {
  m_nBroadcastNesting++;
  if (wParam != 0 && m_bTerminateOnSuspend) m_bTimedRefresh = 0;
  return 1;
}

LRESULT CMainFrame::OnBroadcastEnd(WPARAM, LPARAM) {
  m_nBroadcastNesting--;
  return 1;
}

LRESULT CMainFrame::OnRequestDone(WPARAM, LPARAM) {
  if (IViewBar *bar = SystemViewBar(SYSVIEW_CommandLine))
    m_pSiteMan->NotifySite(bar, SITE_RequestDone, CDBE_Param(), CDBE_Param(), 0);
  return 0;
}

// ------------------------------------------------------------------ system views
IViewBar *CMainFrame::SystemViewBar(int nIndex) const {
  CSiteDescriptor *descriptor = m_pSiteMan ? m_pSiteMan->SystemDescriptor(nIndex) : nullptr;
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

void CMainFrame::ToggleSystemView(int nIndex) {
  if (!m_pSiteMan) return;
  if (IViewBar *bar = SystemViewBar(nIndex)) {
    BOOL show = !bar->IsBarVisible();
    ShowViewBar(bar, show);
    if (show)
      bar->NotifyShown();
    else
      m_pSiteMan->QuerySystemView(nIndex);
    return;
  }
  if (nIndex == SYSVIEW_CommandLine && m_pApp && m_pApp->GetActiveObject() == nullptr)
    m_pApp->SetActiveObject(m_pApp->NewAutomationRoot());
  m_pSiteMan->OpenSystemView(nIndex);
}
