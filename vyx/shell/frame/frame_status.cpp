// The main frame's status bar and busy indicator (CFrameStatus): the panes
// and their texts, the status message posted from any thread, and the busy
// indicator with its "Loading Image" dialog (timer 7002 of the frame's
// window).
#include "frame_status.h"

#include "frame_host.h"
#include "helpers.h"
#include "load_progress_dlg.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The status bar's panes, in order; pane 0 is the framework's message pane.
enum { kPaneMessage, kPaneOperation, kPaneProgress, kPaneStatus, kPanePosition, kPaneTarget, kPaneUnit, kPaneImage };
// Indexed by pane number wherever SetPaneInfo is called, so it must keep the order of the enum
// above.
const UINT kIndicators[] = {ID_SEPARATOR,         ID_INDICATOR_OPERATION, ID_INDICATOR_PROGRESS,
                            ID_INDICATOR_MESSAGE, ID_INDICATOR_POSITION,  ID_INDICATOR_TARGET,
                            ID_INDICATOR_UNIT,    ID_INDICATOR_IMAGE};
const DWORD kStatusBarStyle = 0x50008200;  // visible child at the bottom

const UINT kProgressPeriod = 300;     // timer 7002
const int kOperationPaneWidth = 100;  // while the busy indicator runs
const int kProgressPaneWidth = 75;
const int kImageNameLength = 16;         // the compacted image name in pane 7
const uint64_t kLoadingDialogDelay = 2;  // whole seconds before the loading dialog shows

// The clock is shared by all CFrameStatus objects; SetCounter swaps it, and a null argument brings
// back the shell host's own counter.
CFrameStatus::CounterProc g_counter_now = &vyx_shell_host::counter_now;
CFrameStatus::CounterProc g_counter_frequency = &vyx_shell_host::counter_frequency;

CString ResourceText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

void CFrameStatus::SetCounter(CounterProc pNow, CounterProc pFrequency) {
  g_counter_now = pNow ? pNow : &vyx_shell_host::counter_now;
  g_counter_frequency = pFrequency ? pFrequency : &vyx_shell_host::counter_frequency;
}

// ------------------------------------------------------------------ the bar
BOOL CFrameStatus::CreateStatusBar() {
  // The indicators are set only once the window exists; either failure makes the whole call fail.
  if (!m_wndStatusBar.Create(&m_frame, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
    return FALSE;
  // All panes but the message pane start with width 0 and get their real width when a text is
  // first shown in them.
  for (int pane = kPaneOperation; pane <= kPaneStatus; pane++)
    m_wndStatusBar.SetPaneInfo(pane, kIndicators[pane], SBPS_NOBORDERS, 0);
  for (int pane = kPanePosition; pane <= kPaneImage; pane++)
    m_wndStatusBar.SetPaneInfo(pane, kIndicators[pane], SBPS_NORMAL, 0);
  return TRUE;
}

void CFrameStatus::DestroyStatusBar() {
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.DestroyWindow();
}

// ------------------------------------------------------------------ the panes' texts
BOOL CFrameStatus::GetStatusTextWidth(LPCSTR lpszText, CSize &size) {
  // On FALSE the size is left untouched, so the caller must have a width of its own to fall back
  // on.
  if (m_wndStatusBar.m_hWnd == nullptr) return FALSE;
  CDC *dc = m_wndStatusBar.GetDC();
  if (dc == nullptr) return FALSE;
  // The text is measured in the bar's own font, and the earlier font is put back before the device
  // context is released.
  CFont *old = dc->SelectObject(m_wndStatusBar.GetFont());
  size = dc->GetTextExtent(lpszText ? lpszText : "");
  if (old) dc->SelectObject(old);
  m_wndStatusBar.ReleaseDC(dc);
  return TRUE;
}

void CFrameStatus::SetPane(int nPane, LPCSTR lpszText, UINT nStyle, int cxWidth) {
  if (m_wndStatusBar.m_hWnd == nullptr) return;
  m_wndStatusBar.SetPaneInfo(nPane, kIndicators[nPane], nStyle, cxWidth);
  m_wndStatusBar.SetPaneText(nPane, lpszText);
  // A new pane width can shift the panes beside it, but the progress control is a separate child
  // window and has to be moved after them.
  RepositionProgressControl();
}

void CFrameStatus::ShowPaneText(int nPane, LPCSTR lpszText, UINT nStyle) {
  if (m_wndStatusBar.m_hWnd == nullptr) return;
  UINT id = 0, style = 0;
  int width = 0;
  // The present width is read first because it is kept when the text cannot be measured. The id
  // and style read along with it are not used.
  m_wndStatusBar.GetPaneInfo(nPane, id, style, width);
  CSize size;
  if (GetStatusTextWidth(lpszText, size)) width = size.cx;
  SetPane(nPane, lpszText, nStyle, width);
}

void CFrameStatus::SetStatusPosition(int nColumn, int nLine) {
  CString text;
  text.Format("Line %d, Col %d", nLine + 1, nColumn);
  ShowPaneText(kPanePosition, text, SBPS_NORMAL);
}

void CFrameStatus::ClearStatusPosition() {
  ShowPaneText(kPanePosition, ResourceText(IDS_STATUS_NO_POS), SBPS_NORMAL);
}

// The method has two halves. A text is just stored and a message posted to the frame, which makes
// that half usable from any thread; a null shows the stored text in the bar and belongs on the
// window's thread. If several texts are stored before the null call, the last one is shown.
void CFrameStatus::SetStatusMessage(const char *text) {
  if (text) {
    {
      std::lock_guard<std::mutex> hold(m_statusLock);
      m_strStatusMessage = text;
    }
    if (m_frame.m_hWnd) m_frame.PostMessage(WM_MAINFRAME_STATUS_TEXT);
    return;
  }
  CString stored;
  {
    // The text is copied under the lock and shown after its release, so a thread that stores a new
    // text never waits for the bar to be updated.
    std::lock_guard<std::mutex> hold(m_statusLock);
    stored = m_strStatusMessage;
  }
  if (stored.IsEmpty())
    ClearStatusMessage();
  else
    ShowPaneText(kPaneStatus, stored, SBPS_NORMAL);
}

void CFrameStatus::ClearStatusMessage() { SetPane(kPaneStatus, "", SBPS_NOBORDERS, 0); }

void CFrameStatus::SetStatusImageName(LPCSTR lpszName) {
  char name[MAX_PATH];
  lstrcpynA(name, lpszName ? lpszName : "", MAX_PATH);
  // A null name counts as empty, and a name that is empty after compacting is replaced by the
  // IDS_STATUS_NO_NAME text.
  CString shown = CompactString(name, kImageNameLength, 1);
  if (shown.IsEmpty()) shown = ResourceText(IDS_STATUS_NO_NAME);
  ShowPaneText(kPaneImage, shown, SBPS_NORMAL);
}

void CFrameStatus::ResetStatusImage() { ShowPaneText(kPaneImage, ResourceText(IDS_STATUS_NO_IMAGE), SBPS_NORMAL); }

void CFrameStatus::SetStatusUnitName(LPCSTR lpszName) { ShowPaneText(kPaneUnit, lpszName, SBPS_NORMAL); }

void CFrameStatus::SetStatusTarget(LPCSTR lpszName) { ShowPaneText(kPaneTarget, lpszName, SBPS_NORMAL); }

void CFrameStatus::ResetStatusUnit() { SetPane(kPaneUnit, "", SBPS_NORMAL, 0); }

void CFrameStatus::ResetStatusTarget() { SetPane(kPaneTarget, "", SBPS_NORMAL, 0); }

void CFrameStatus::SetStatusOperation(LPCSTR lpszText) { ShowPaneText(kPaneOperation, lpszText, SBPS_NOBORDERS); }

// Called from SetPane on each pane change, so it must cope with there being no control. It leaves
// the control alone on any thread but the one that runs the windows.
void CFrameStatus::RepositionProgressControl() {
  if (m_pProgressCtrl == nullptr || m_pProgressCtrl->m_hWnd == nullptr) return;
  IFrameHost *host = m_frame.GetHost();
  if (!host || vyx_shell_host::current_thread_id() != host->GetGuiThreadId()) return;
  CRect pane, now;
  m_wndStatusBar.GetItemRect(kPaneProgress, &pane);
  m_pProgressCtrl->GetWindowRect(&now);
  // GetWindowRect answers in screen coordinates, while the pane's rectangle is in the bar's; both
  // must be in the same ones to be compared. The control is moved only when they differ.
  m_wndStatusBar.ScreenToClient(&now);
  if (now != pane) m_pProgressCtrl->MoveWindow(&pane);
}

// ------------------------------------------------------------------ busy indicator
void CFrameStatus::BeginProgress(UINT nTextId) {
  CString text = ResourceText(nTextId);
  // A nonzero timer id marks the indicator as running. A further call then keeps the panes and the
  // control, and just changes the text and restarts the clock.
  if (m_nProgressTimer == 0) {
    m_nProgressTimer = m_frame.SetTimer(IDT_MAINFRAME_PROGRESS, kProgressPeriod);
    if (m_nProgressTimer != 0) {
      // The panes get their widths before the rectangle is read, since the control is created to
      // fill the progress pane.
      SetPane(kPaneOperation, "", SBPS_NOBORDERS, kOperationPaneWidth);
      SetPane(kPaneProgress, "", SBPS_NOBORDERS, kProgressPaneWidth);
      CRect pane;
      m_wndStatusBar.GetItemRect(kPaneProgress, &pane);
      delete m_pProgressCtrl;
      m_pProgressCtrl = new CProgressCtrl;
      if (m_pProgressCtrl->Create(WS_CHILD | WS_VISIBLE, pane, &m_wndStatusBar, IDC_MAINFRAME_PROGRESS)) {
        m_pProgressCtrl->SetRange(0, 100);
      } else {
        // Without its window the control is dropped; the null pointer makes OnProgressTick and
        // RepositionProgressControl return at once.
        delete m_pProgressCtrl;
        m_pProgressCtrl = nullptr;
      }
    }
  }
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.SetPaneText(kPaneOperation, text);
  m_nCounterFrequency = g_counter_frequency();
  m_nProgressStart = g_counter_now();
}

void CFrameStatus::EndProgress() {
  if (m_nProgressTimer == 0) return;
  // While a processor still runs, the indicator stays on and its text changes to the running one,
  // because the flag is 1. The loading dialog below is closed in either case.
  if (CheckRunningProcessorsNow(1) == 0) {
    m_frame.KillTimer(IDT_MAINFRAME_PROGRESS);
    if (m_pProgressCtrl) {
      m_pProgressCtrl->SetPos(100);
      m_pProgressCtrl->DestroyWindow();
      delete m_pProgressCtrl;
      // Cleared before the panes shrink, because SetPane calls RepositionProgressControl, which
      // would otherwise use the deleted control.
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

// Walks the units and stops at the first whose engine thread runs. It starts the indicator if it
// is off; if it is on, the pane's text changes only when nFlag is set. The answer is 0 when
// nothing runs or there is no site manager.
int CFrameStatus::CheckRunningProcessorsNow(int nFlag) {
  CSiteMan *site_man = m_frame.GetSiteMan();
  if (!site_man) return 0;
  int position = 0;
  CUnit *unit = nullptr;
  while (site_man->GetNextUnit(position, unit) == SITEMAN_Ok) {
    CDBE_Thread *thread = unit->GetEngineThread();
    if (!thread || !thread->IsRunning()) continue;
    if (m_nProgressTimer == 0)
      BeginProgress(IDS_PROGRESS_RUNNING);
    else if (nFlag && m_wndStatusBar.m_hWnd)
      m_wndStatusBar.SetPaneText(kPaneOperation, ResourceText(IDS_PROGRESS_RUNNING));
    return CDBE_Thread::kRunning;
  }
  return 0;
}

uint64_t CFrameStatus::SecondsSinceProgressStart() const {
  // A frequency of 0 is taken as 1 to avoid a division by zero. The division drops fractions: at
  // 1000 counts a second, 2999 counts are 2 seconds.
  uint64_t frequency = m_nCounterFrequency ? m_nCounterFrequency : 1;
  return (g_counter_now() - m_nProgressStart) / frequency;
}

void CFrameStatus::OnProgressTick() {
  if (m_pProgressCtrl == nullptr) return;
  CRouter *router = m_frame.Router();
  // During shutdown the timer is stopped before the units are looked at.
  if (router && router->IsShuttingDown()) {
    m_frame.KillTimer(IDT_MAINFRAME_PROGRESS);
    return;
  }
  m_pProgressCtrl->StepIt();
  if (m_pProgressCtrl->GetPos() > 100) m_pProgressCtrl->SetPos(0);
  // The loading dialog comes in stages over several ticks: one tick creates it hidden, a later one
  // shows it after the delay, and those after that step its bar.
  if (m_pLoadingDlg == nullptr) {
    CSiteMan *site_man = m_frame.GetSiteMan();
    if (!site_man) return;
    int position = 0;
    CUnit *unit = nullptr;
    while (site_man->GetNextUnit(position, unit) == SITEMAN_Ok) {
      CDBE_Thread *thread = unit->GetEngineThread();
      CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
      // Looks for a unit that is not running itself but whose processor is loading; units without
      // a thread or processor are passed over.
      if (unit->IsRunning() || !processor || !processor->IsLoading()) continue;
      m_pLoadingDlg = new CLoadProgressDlg(m_frame.GetHost());
      // If the window cannot be made, the pointer goes back to null, so the next tick tries again.
      if (!m_pLoadingDlg->CreateHidden(&m_frame)) {
        delete m_pLoadingDlg;
        m_pLoadingDlg = nullptr;
      }
      return;
    }
    return;
  }
  // Once the dialog reports that it was stopped, it is neither stepped nor shown again;
  // EndProgress deletes it.
  if (m_pLoadingDlg->IsStopped()) return;
  CProgressCtrl *bar = m_pLoadingDlg->GetBar();
  if (m_pLoadingDlg->IsWindowVisible()) {
    if (bar) bar->StepIt();
    return;
  }
  // Whole seconds are compared with "greater than", so with a delay of 2 the dialog appears once 3
  // full seconds have passed; a short load ends without showing it.
  if (SecondsSinceProgressStart() > kLoadingDialogDelay) {
    // The dialog's bar takes over the position of the one in the status bar, so it does not start
    // from empty.
    if (bar) bar->SetPos(m_pProgressCtrl->GetPos());
    m_pLoadingDlg->ShowWindow(SW_SHOW);
  }
}
