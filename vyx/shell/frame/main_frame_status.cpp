// The main frame's status bar and toolbars, the status texts, the prompts
// of the recent lists, the busy indicator with its "Loading Image" dialog
// (timer 7002), the timed refresh (timer 7005), the run polling (timer
// 7006), and the messages of the router: a fatal error's follow-up and the
// status text posted from any thread.
#include <algorithm>
#include <cstring>

#include "frame_host.h"
#include "helpers.h"
#include "load_progress_dlg.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_events.h"
#include "site_man.h"
#include "target_objects.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The status bar's panes, in order; pane 0 is the framework's message pane.
enum { kPaneMessage, kPaneOperation, kPaneProgress, kPaneStatus, kPanePosition, kPaneTarget, kPaneUnit, kPaneImage };
const UINT kIndicators[] = {ID_SEPARATOR,          ID_INDICATOR_OPERATION, ID_INDICATOR_PROGRESS, ID_INDICATOR_MESSAGE,
                            ID_INDICATOR_POSITION, ID_INDICATOR_TARGET,    ID_INDICATOR_UNIT,     ID_INDICATOR_IMAGE};
const DWORD kStatusBarStyle = 0x50008200;  // visible child at the bottom
const DWORD kToolBarStyle = 0x50002800;    // visible child at the top

// The toolbars in the order they are created, with their titles.
struct ToolbarRow {
  UINT id;
  UINT title;
};
const ToolbarRow kToolbarRows[CMainFrame::kToolbars] = {
    {IDR_TOOLBAR_FILE, IDS_TOOLBAR_FILE},         {IDR_TOOLBAR_PROCESSOR_VIEWS, IDS_TOOLBAR_PROCVIEWS},
    {IDR_TOOLBAR_SYSTEM_VIEWS, IDS_TOOLBAR_SYSVIEWS}, {IDR_TOOLBAR_EXECUTE, IDS_TOOLBAR_EXECUTE},
    {IDR_TOOLBAR_SEARCH, IDS_TOOLBAR_SEARCH},     {IDR_TOOLBAR_HELP, IDS_TOOLBAR_HELP},
};

// The recent lists' command ranges with the prompt of an entry.
struct RecentRange {
  UINT first;
  UINT last;
  UINT prompt;
  int list;
};
const RecentRange kRecentRanges[] = {
    {ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST, IDS_RECENT_FILE_ENTRY, CMainFrame::kRecentFiles},
    {ID_RECENT_IMAGE_FIRST, ID_RECENT_IMAGE_LAST, IDS_RECENT_IMAGE_ENTRY, CMainFrame::kRecentImages},
    {ID_RECENT_SYMBOLS_FIRST, ID_RECENT_SYMBOLS_LAST, IDS_RECENT_SYMBOLS_ENTRY, CMainFrame::kRecentSymbols},
    {ID_RECENT_SESSION_FIRST, ID_RECENT_SESSION_LAST, IDS_RECENT_SESSION_ENTRY, CMainFrame::kRecentSessions},
};

const UINT kProgressPeriod = 300;     // timer 7002
const UINT kRunPollingPeriod = 250;   // timer 7006
const int kOperationPaneWidth = 100;  // while the busy indicator runs
const int kProgressPaneWidth = 75;
const int kImageNameLength = 16;  // the compacted image name in pane 7
const uint64_t kLoadingDialogDelay = 2;  // whole seconds before the loading dialog shows

CMainFrame::CounterProc g_counter_now = &vyx_shell_host::counter_now;
CMainFrame::CounterProc g_counter_frequency = &vyx_shell_host::counter_frequency;

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

void CMainFrame::SetCounter(CounterProc pNow, CounterProc pFrequency) {
  g_counter_now = pNow ? pNow : &vyx_shell_host::counter_now;
  g_counter_frequency = pFrequency ? pFrequency : &vyx_shell_host::counter_frequency;
}

// ------------------------------------------------------------------ bars
CToolBar *CMainFrame::GetToolbar(UINT nToolbarId) {
  for (int i = 0; i < kToolbars; i++)
    if (kToolbarRows[i].id == nToolbarId) return &m_wndToolBars[i];
  return nullptr;
}

int CMainFrame::CreateBars() {
  for (int i = 0; i < kToolbars; i++) {
    CToolBar &bar = m_wndToolBars[i];
    if (!bar.Create(this, kToolBarStyle, kToolbarRows[i].id) || !bar.LoadToolBar(kToolbarRows[i].id)) return -1;
  }
  if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
    return -1;
  for (int i = 0; i < kToolbars; i++) m_wndToolBars[i].SetWindowText(LoadText(kToolbarRows[i].title));
  for (int pane = kPaneOperation; pane <= kPaneStatus; pane++)
    m_wndStatusBar.SetPaneInfo(pane, kIndicators[pane], SBPS_NOBORDERS, 0);
  for (int pane = kPanePosition; pane <= kPaneImage; pane++)
    m_wndStatusBar.SetPaneInfo(pane, kIndicators[pane], SBPS_NORMAL, 0);
  return 0;
}

void CMainFrame::DestroyBars() {
  for (CToolBar &bar : m_wndToolBars)
    if (bar.m_hWnd) bar.DestroyWindow();
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.DestroyWindow();
}

void CMainFrame::ShowToolbar(UINT nToolbarId, BOOL bShow) {
  if (CToolBar *bar = GetToolbar(nToolbarId))
    if (bar->m_hWnd) ShowControlBar(bar, bShow, FALSE);
}

// ------------------------------------------------------------------ status texts
BOOL CMainFrame::GetStatusTextWidth(LPCSTR lpszText, CSize &size) {
  if (m_wndStatusBar.m_hWnd == nullptr) return FALSE;
  CDC *dc = m_wndStatusBar.GetDC();
  if (dc == nullptr) return FALSE;
  CFont *old = dc->SelectObject(m_wndStatusBar.GetFont());
  size = dc->GetTextExtent(lpszText ? lpszText : "");
  if (old) dc->SelectObject(old);
  m_wndStatusBar.ReleaseDC(dc);
  return TRUE;
}

void CMainFrame::SetPane(int nPane, LPCSTR lpszText, UINT nStyle, int cxWidth) {
  if (m_wndStatusBar.m_hWnd == nullptr) return;
  m_wndStatusBar.SetPaneInfo(nPane, kIndicators[nPane], nStyle, cxWidth);
  m_wndStatusBar.SetPaneText(nPane, lpszText);
  RepositionProgressControl();
}

void CMainFrame::ShowPaneText(int nPane, LPCSTR lpszText, UINT nStyle) {
  if (m_wndStatusBar.m_hWnd == nullptr) return;
  UINT id = 0, style = 0;
  int width = 0;
  m_wndStatusBar.GetPaneInfo(nPane, id, style, width);
  CSize size;
  if (GetStatusTextWidth(lpszText, size)) width = size.cx;
  SetPane(nPane, lpszText, nStyle, width);
}

void CMainFrame::SetStatusPosition(int nColumn, int nLine) {
  CString text;
  text.Format("Line %d, Col %d", nLine + 1, nColumn);
  ShowPaneText(kPanePosition, text, SBPS_NORMAL);
}

void CMainFrame::ClearStatusPosition() { ShowPaneText(kPanePosition, LoadText(IDS_STATUS_NO_POS), SBPS_NORMAL); }

void CMainFrame::SetStatusMessage(const char *text) {
  if (text) {
    {
      std::lock_guard<std::mutex> hold(m_statusLock);
      m_strStatusMessage = text;
    }
    if (m_hWnd) PostMessage(WM_MAINFRAME_STATUS_TEXT);
    return;
  }
  CString stored;
  {
    std::lock_guard<std::mutex> hold(m_statusLock);
    stored = m_strStatusMessage;
  }
  if (stored.IsEmpty())
    ClearStatusMessage();
  else
    ShowPaneText(kPaneStatus, stored, SBPS_NORMAL);
}

LRESULT CMainFrame::OnStatusText(WPARAM, LPARAM) {
  SetStatusMessage(nullptr);
  return 0;
}

void CMainFrame::ClearStatusMessage() { SetPane(kPaneStatus, "", SBPS_NOBORDERS, 0); }

void CMainFrame::SetStatusImageName(LPCSTR lpszName) {
  char name[MAX_PATH];
  lstrcpynA(name, lpszName ? lpszName : "", MAX_PATH);
  CString shown = CompactString(name, kImageNameLength, 1);
  if (shown.IsEmpty()) shown = LoadText(IDS_STATUS_NO_NAME);
  ShowPaneText(kPaneImage, shown, SBPS_NORMAL);
}

void CMainFrame::ResetStatusImage() { ShowPaneText(kPaneImage, LoadText(IDS_STATUS_NO_IMAGE), SBPS_NORMAL); }

void CMainFrame::SetStatusUnitName(LPCSTR lpszName) { ShowPaneText(kPaneUnit, lpszName, SBPS_NORMAL); }

void CMainFrame::SetStatusTarget(LPCSTR lpszName) { ShowPaneText(kPaneTarget, lpszName, SBPS_NORMAL); }

void CMainFrame::ResetStatusUnit() { SetPane(kPaneUnit, "", SBPS_NORMAL, 0); }

void CMainFrame::ResetStatusTarget() { SetPane(kPaneTarget, "", SBPS_NORMAL, 0); }

void CMainFrame::SetStatusOperation(LPCSTR lpszText) { ShowPaneText(kPaneOperation, lpszText, SBPS_NOBORDERS); }

void CMainFrame::RepositionProgressControl() {
  if (m_pProgressCtrl == nullptr || m_pProgressCtrl->m_hWnd == nullptr) return;
  if (!m_pApp || vyx_shell_host::current_thread_id() != m_pApp->GetGuiThreadId()) return;
  CRect pane, now;
  m_wndStatusBar.GetItemRect(kPaneProgress, &pane);
  m_pProgressCtrl->GetWindowRect(&now);
  m_wndStatusBar.ScreenToClient(&now);
  if (now != pane) m_pProgressCtrl->MoveWindow(&pane);
}

void CMainFrame::GetMessageString(UINT nID, CString &rMessage) const {
  for (const RecentRange &range : kRecentRanges) {
    if (nID < range.first || nID > range.last) continue;
    CString name = GetRecentName(range.list, static_cast<int>(nID - range.first));
    rMessage.Format(LoadText(range.prompt), static_cast<LPCSTR>(name));
    return;
  }
  CTEVMDIFrameWndSizeDock::GetMessageString(nID, rMessage);
}

// ------------------------------------------------------------------ busy indicator
void CMainFrame::BeginProgress(UINT nTextId) {
  CString text = LoadText(nTextId);
  if (m_nProgressTimer == 0) {
    m_nProgressTimer = SetTimer(IDT_MAINFRAME_PROGRESS, kProgressPeriod);
    if (m_nProgressTimer != 0) {
      SetPane(kPaneOperation, "", SBPS_NOBORDERS, kOperationPaneWidth);
      SetPane(kPaneProgress, "", SBPS_NOBORDERS, kProgressPaneWidth);
      CRect pane;
      m_wndStatusBar.GetItemRect(kPaneProgress, &pane);
      delete m_pProgressCtrl;
      m_pProgressCtrl = new CProgressCtrl;
      if (m_pProgressCtrl->Create(WS_CHILD | WS_VISIBLE, pane, &m_wndStatusBar, IDC_MAINFRAME_PROGRESS)) {
        m_pProgressCtrl->SetRange(0, 100);
      } else {
        delete m_pProgressCtrl;
        m_pProgressCtrl = nullptr;
      }
    }
  }
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetPaneText(kPaneOperation, text);
  m_nCounterFrequency = g_counter_frequency();
  m_nProgressStart = g_counter_now();
}

void CMainFrame::EndProgress() {
  if (m_nProgressTimer == 0) return;
  if (CheckRunningProcessorsNow(1) == 0) {
    KillTimer(IDT_MAINFRAME_PROGRESS);
    if (m_pProgressCtrl) {
      m_pProgressCtrl->SetPos(100);
      m_pProgressCtrl->DestroyWindow();
      delete m_pProgressCtrl;
      m_pProgressCtrl = nullptr;
    }
    SetPane(kPaneOperation, "", SBPS_NOBORDERS, 0);
    SetPane(kPaneProgress, "", SBPS_NOBORDERS, 0);
    m_nProgressTimer = 0;
  }
  if (m_pLoadingDlg) {
    m_pLoadingDlg->DestroyWindow();
    delete m_pLoadingDlg;
    m_pLoadingDlg = nullptr;
  }
}

int CMainFrame::CheckRunningProcessorsNow(int nFlag) {
  if (!m_pSiteMan) return 0;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    CDBE_Thread *thread = unit->GetEngineThread();
    if (!thread || !thread->IsRunning()) continue;
    if (m_nProgressTimer == 0)
      BeginProgress(IDS_PROGRESS_RUNNING);
    else if (nFlag && m_wndStatusBar.m_hWnd)
      m_wndStatusBar.SetPaneText(kPaneOperation, LoadText(IDS_PROGRESS_RUNNING));
    return CDBE_Thread::kRunning;
  }
  return 0;
}

uint64_t CMainFrame::SecondsSinceProgressStart() const {
  uint64_t frequency = m_nCounterFrequency ? m_nCounterFrequency : 1;
  return (g_counter_now() - m_nProgressStart) / frequency;
}

void CMainFrame::OnProgressTick() {
  if (m_pProgressCtrl == nullptr) return;
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (router && router->IsShuttingDown()) {
    KillTimer(IDT_MAINFRAME_PROGRESS);
    return;
  }
  m_pProgressCtrl->StepIt();
  if (m_pProgressCtrl->GetPos() > 100) m_pProgressCtrl->SetPos(0);
  if (m_pLoadingDlg == nullptr) {
    if (!m_pSiteMan) return;
    int position = 0;
    CUnit *unit = nullptr;
    while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
      CDBE_Thread *thread = unit->GetEngineThread();
      CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
      if (unit->IsRunning() || !processor || !processor->IsLoading()) continue;
      m_pLoadingDlg = new CLoadProgressDlg(m_pApp);
      if (!m_pLoadingDlg->CreateHidden(this)) {
        delete m_pLoadingDlg;
        m_pLoadingDlg = nullptr;
      }
      return;
    }
    return;
  }
  if (m_pLoadingDlg->IsStopped()) return;
  CProgressCtrl *bar = m_pLoadingDlg->GetBar();
  if (m_pLoadingDlg->IsWindowVisible()) {
    if (bar) bar->StepIt();
    return;
  }
  if (SecondsSinceProgressStart() > kLoadingDialogDelay) {
    if (bar) bar->SetPos(m_pProgressCtrl->GetPos());
    m_pLoadingDlg->ShowWindow(SW_SHOW);
  }
}

// ------------------------------------------------------------------ timed refresh
void CMainFrame::OnTimedRefresh() {
  if (m_bTimedRefresh)
    KillTimer(IDT_MAINFRAME_REFRESH);
  else
    SetTimer(IDT_MAINFRAME_REFRESH, static_cast<UINT>(m_nRefreshInterval));
  m_bTimedRefresh = !m_bTimedRefresh;
}

void CMainFrame::ApplyTimedRefreshSettings(int bEnable) {
  if (bEnable) OnTimedRefresh();
}

void CMainFrame::OnRefreshTick() {
  if (!m_bTimedRefresh) {
    KillTimer(IDT_MAINFRAME_REFRESH);
    return;
  }
  if (!IsIconic()) RefreshAllViews(0, 1);
}

void CMainFrame::RefreshAllViews(int nFlag, int bTimed) {
  if (m_bTimedRefresh) KillTimer(IDT_MAINFRAME_REFRESH);
  if (!(bTimed && m_nBroadcastNesting != 0) && m_pSiteMan)
    m_pSiteMan->NotifyAllUnits(SITE_RefreshAll, CDBE_Param(nFlag != 0 ? 1L : 0L), 0, 0);
  if (m_bTimedRefresh) SetTimer(IDT_MAINFRAME_REFRESH, static_cast<UINT>(m_nRefreshInterval));
}

// ------------------------------------------------------------------ run polling
void CMainFrame::StartRunPolling(CDBE_Thread *pThread) {
  m_pPolledThread = pThread;
  SetTimer(IDT_MAINFRAME_RUN_POLLING, kRunPollingPeriod);
}

void CMainFrame::StopRunPolling() {
  KillTimer(IDT_MAINFRAME_RUN_POLLING);
  m_pPolledThread = nullptr;
}

void CMainFrame::OnRunPollingTick() {
  CDBE_Thread *thread = m_pPolledThread;
  if (thread == nullptr) {
    StopRunPolling();
    return;
  }
  if (thread->IsInaccessible()) return;
  StopRunPolling();
  if (CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr) router->PollRunning(thread);
}

// ------------------------------------------------------------------ timers and router messages
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case IDT_MAINFRAME_PROGRESS: OnProgressTick(); break;
    case IDT_MAINFRAME_REFRESH: OnRefreshTick(); break;
    case IDT_MAINFRAME_RUN_POLLING: OnRunPollingTick(); break;
    case IDT_MAINFRAME_CLOSE_RETRY:
      KillTimer(IDT_MAINFRAME_CLOSE_RETRY);
      m_bCloseRetryPending = 0;
      PostMessage(WM_MAINFRAME_CLOSE_RETRY);
      break;
    default: CTEVMDIFrameWndSizeDock::OnTimer(nIDEvent); break;
  }
}

LRESULT CMainFrame::OnReconfigureTarget(WPARAM, LPARAM) {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  int action = router ? static_cast<int>(router->GetFatalAction()) : CTEVError::DBE_Close;
  if (action == CTEVError::DBE_HoldAndReconfigure) {
    m_bEnvironmentHeld = 1;
    OnConfigureTarget();
  } else if (action == CTEVError::DBE_Reconfigure) {
    OnConfigureTarget();
  } else {
    OnClose();
  }
  return 0;
}
