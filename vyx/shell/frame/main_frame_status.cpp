// The main frame's toolbars, the prompts of the recent lists, the timed
// refresh (timer 7005), the run polling (timer 7006), the frame's timers and
// the messages of the router: a fatal error's follow-up and the status text
// posted from any thread (shown by the status bar, frame_status.cpp).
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

const DWORD kToolBarStyle = 0x50002800;  // visible child at the top

// The toolbars in the order they are created, with their titles.
struct ToolbarRow {
  UINT id;
  UINT title;
};
// A row's position is also its bar's index in m_wndToolBars, so moving a row moves the bar with
// it.
const ToolbarRow kToolbarRows[CMainFrame::kToolbars] = {
    {IDR_TOOLBAR_FILE, IDS_TOOLBAR_FILE},
    {IDR_TOOLBAR_PROCESSOR_VIEWS, IDS_TOOLBAR_PROCVIEWS},
    {IDR_TOOLBAR_SYSTEM_VIEWS, IDS_TOOLBAR_SYSVIEWS},
    {IDR_TOOLBAR_EXECUTE, IDS_TOOLBAR_EXECUTE},
    {IDR_TOOLBAR_SEARCH, IDS_TOOLBAR_SEARCH},
    {IDR_TOOLBAR_HELP, IDS_TOOLBAR_HELP},
};

// The recent lists' command ranges with the prompt of an entry.
struct RecentRange {
  UINT first;
  UINT last;
  UINT prompt;
  int list;
};
// The first range that holds an ID wins, so the ranges must not overlap.
const RecentRange kRecentRanges[] = {
    {ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST, IDS_RECENT_FILE_ENTRY, CMainFrame::kRecentFiles},
    {ID_RECENT_IMAGE_FIRST, ID_RECENT_IMAGE_LAST, IDS_RECENT_IMAGE_ENTRY, CMainFrame::kRecentImages},
    {ID_RECENT_SYMBOLS_FIRST, ID_RECENT_SYMBOLS_LAST, IDS_RECENT_SYMBOLS_ENTRY, CMainFrame::kRecentSymbols},
    {ID_RECENT_SESSION_FIRST, ID_RECENT_SESSION_LAST, IDS_RECENT_SESSION_ENTRY, CMainFrame::kRecentSessions},
};

const UINT kRunPollingPeriod = 250;  // timer 7006

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// ------------------------------------------------------------------ bars
CToolBar *CMainFrame::GetToolbar(UINT nToolbarId) {
  for (int i = 0; i < kToolbars; i++)
    if (kToolbarRows[i].id == nToolbarId) return &m_wndToolBars[i];
  return nullptr;
}

// Returns 0, or -1 at the first bar that fails, leaving those already made for DestroyBars, which
// skips toolbars without a window.
int CMainFrame::CreateBars() {
  for (int i = 0; i < kToolbars; i++) {
    CToolBar &bar = m_wndToolBars[i];
    if (!bar.Create(this, kToolBarStyle, kToolbarRows[i].id) || !bar.LoadToolBar(kToolbarRows[i].id)) return -1;
  }
  if (!m_status.CreateStatusBar()) return -1;
  for (int i = 0; i < kToolbars; i++) m_wndToolBars[i].SetWindowText(LoadText(kToolbarRows[i].title));
  return 0;
}

void CMainFrame::DestroyBars() {
  for (CToolBar &bar : m_wndToolBars)
    if (bar.m_hWnd) bar.DestroyWindow();
  m_status.DestroyStatusBar();
}

void CMainFrame::ShowToolbar(UINT nToolbarId, BOOL bShow) {
  if (CToolBar *bar = GetToolbar(nToolbarId))
    if (bar->m_hWnd) ShowControlBar(bar, bShow, FALSE);
}

void CMainFrame::GetMessageString(UINT nID, CString &rMessage) const {
  for (const RecentRange &range : kRecentRanges) {
    if (nID < range.first || nID > range.last) continue;
    // Both ends of a range are inclusive and its first ID is entry 0, so first + 2 asks for entry
    // 2 of that list.
    CString name = GetRecentName(range.list, static_cast<int>(nID - range.first));
    // The prompt resource serves as the format string and gets exactly one string argument; any
    // further conversion in it would read past the arguments.
    rMessage.Format(LoadText(range.prompt), static_cast<LPCSTR>(name));
    return;
  }
  CTEVMDIFrameWndSizeDock::GetMessageString(nID, rMessage);
}

// ------------------------------------------------------------------ timed refresh
void CMainFrame::OnTimedRefresh() {
  // The branch tests the state before the flip below: a clear flag starts the timer and ends up
  // set.
  if (m_settings.m_bTimedRefresh)
    KillTimer(IDT_MAINFRAME_REFRESH);
  else
    SetTimer(IDT_MAINFRAME_REFRESH, static_cast<UINT>(m_settings.m_nRefreshInterval));
  m_settings.m_bTimedRefresh = !m_settings.m_bTimedRefresh;
}

void CMainFrame::ApplyTimedRefreshSettings(int bEnable) {
  // This goes through the toggle, so it starts the timer only if the flag is still clear on entry;
  // with the flag set it would stop it.
  if (bEnable) OnTimedRefresh();
}

void CMainFrame::OnRefreshTick() {
  // KillTimer does not remove a WM_TIMER already queued, so a tick can still arrive after the
  // refresh was switched off.
  if (!m_settings.m_bTimedRefresh) {
    KillTimer(IDT_MAINFRAME_REFRESH);
    return;
  }
  // While minimised only the refresh is skipped; the timer runs on, and the first tick after
  // restoring refreshes again.
  if (!IsIconic()) RefreshAllViews(0, 1);
}

void CMainFrame::RefreshAllViews(int nFlag, int bTimed) {
  // The timer rests during the notification, so a slow refresh is not re-entered by its own tick.
  // The interval counts from the end: at 1000 ms, a refresh taking 300 ms puts the next tick about
  // 1300 ms after this one began.
  if (m_settings.m_bTimedRefresh) KillTimer(IDT_MAINFRAME_REFRESH);
  // A timed refresh is dropped while a broadcast is in progress; one with bTimed 0 goes through
  // regardless.
  if (!(bTimed && m_nBroadcastNesting != 0) && m_pSiteMan)
    m_pSiteMan->NotifyAllUnits(SITE_RefreshAll, CDBE_Param(nFlag != 0 ? 1L : 0L), 0, 0);
  // The flag is read afresh, so a refresh switched off during the notification is not restarted.
  if (m_settings.m_bTimedRefresh) SetTimer(IDT_MAINFRAME_REFRESH, static_cast<UINT>(m_settings.m_nRefreshInterval));
}

// ------------------------------------------------------------------ run polling
void CMainFrame::StartRunPolling(CDBE_Thread *pThread) {
  // One thread is polled at a time: a second call replaces the first, and SetTimer with the same
  // ID restarts the period.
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
  // An inaccessible thread leaves the timer running, so it is tried again 250 ms later.
  if (thread->IsInaccessible()) return;
  // Polling stops before the router is called, so polling started again from within PollRunning is
  // not cancelled here. The local pointer is needed because this call clears m_pPolledThread.
  StopRunPolling();
  if (CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr) router->PollRunning(thread);
}

// ------------------------------------------------------------------ timers and router messages
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case IDT_MAINFRAME_PROGRESS: m_status.OnProgressTick(); break;
    case IDT_MAINFRAME_REFRESH: OnRefreshTick(); break;
    case IDT_MAINFRAME_RUN_POLLING: OnRunPollingTick(); break;
    case IDT_MAINFRAME_CLOSE_RETRY:
      // Windows timers repeat, so this one is killed to fire once; the retry is posted and so runs
      // after this handler has returned.
      KillTimer(IDT_MAINFRAME_CLOSE_RETRY);
      m_bCloseRetryPending = 0;
      PostMessage(WM_MAINFRAME_CLOSE_RETRY);
      break;
    default: CTEVMDIFrameWndSizeDock::OnTimer(nIDEvent); break;
  }
}

LRESULT CMainFrame::OnStatusText(WPARAM, LPARAM) {
  m_status.SetStatusMessage(nullptr);
  return 0;
}

LRESULT CMainFrame::OnReconfigureTarget(WPARAM, LPARAM) {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  // Without a router there is no action to ask for, and the frame closes.
  int action = router ? static_cast<int>(router->GetFatalAction()) : CTEVError::DBE_Close;
  if (action == CTEVError::DBE_HoldAndReconfigure) {
    // Must be set before the call: OnConfigureTarget reads it to reuse the held environment, if
    // there is one, instead of asking the engine, and clears it before returning.
    m_bEnvironmentHeld = 1;
    OnConfigureTarget();
  } else if (action == CTEVError::DBE_Reconfigure) {
    OnConfigureTarget();
  } else {
    OnClose();
  }
  return 0;
}
