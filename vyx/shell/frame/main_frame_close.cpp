// The main frame's closing: the questions while an image loads or a
// processor runs, stopping the running processors, the orderly shut-down of
// the engine side, the processors stopped only for closing started again,
// the close retry while a target connects, and ending the process at once.
#include "dump_log.h"
#include "frame_host.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_man.h"
#include "target.h"
#include "target_objects.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The engine thread of a unit and its processor's loading state.
bool IsLoading(CUnit *unit) {
  CDBE_Thread *thread = unit->GetEngineThread();
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  return processor && processor->IsLoading();
}

bool IsRunning(CUnit *unit) {
  CDBE_Thread *thread = unit->GetEngineThread();
  return thread && (thread->GetStatus() & CMainFrame::kStateRunning) != 0;
}

const UINT kCloseRetryDelay = 100;  // milliseconds

}  // namespace

void CMainFrame::OnClose() {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if ((router && router->IsConnectInProgress()) || (m_pApp && m_pApp->IsStarting())) {
    PostMessage(WM_MAINFRAME_CLOSE_RETRY);
    return;
  }
  if (QueryCloseWhileBusy() != 1) return;
  if (StopRunningProcessors(1) != 1) return;
  if (router) router->SetShuttingDown(TRUE);
  // The console log test's worker calls the router: it ends (the router has
  // released its waits) before the router goes.
  EndConsoleLog(FALSE);
  if (m_settings.m_bAutoSession) SaveSession(m_pApp->GetSettings().GetDefaultSessionPath());
  m_settings.m_bTimedRefresh = 0;
  ShowWindow(SW_HIDE);
  AfxGetApp()->CloseAllDocuments(TRUE);

  // The processors stopped only for closing are started again while the
  // site manager and the command state that Go reaches still exist; the
  // router is shutting down already, so no event of theirs is handled.
  ResumeStoppedProcessors();

  m_pApp->DeleteDumpLog();
  m_pApp->DeleteSiteMan();
  m_pSiteMan = nullptr;
  m_pApp->DeleteCommandState();
  m_pApp->DeleteActionPtList();

  for (CDialog **dialog : {&m_pSearchSourceDlg, &m_pSearchMemoryDlg}) {
    if (*dialog && (*dialog)->m_hWnd) (*dialog)->DestroyWindow();
    delete *dialog;
    *dialog = nullptr;
  }

  delete m_pConnectedTarget;
  m_pConnectedTarget = nullptr;
  if (m_pConnectedEnvironment && router)
    router->DeleteAllItems(static_cast<CDBE_External *>(m_pConnectedEnvironment));
  m_pConnectedEnvironment = nullptr;
  m_pApp->DeleteRouter();
  EndConsoleLog(TRUE);

  CTEVMDIFrameWndSizeDock::OnClose();
}

int CMainFrame::QueryCloseWhileBusy() {
  if (!m_pSiteMan) return 1;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    if (IsLoading(unit)) {
      int yes = m_bCloseUnasked || VYXMessageBox(IDS_LOADING_ON_CLOSE, MB_YESNO, UINT(-1)) == IDYES ? 1 : 0;
      if (CRouter *router = m_pApp->GetRouter()) router->SetShuttingDown(yes);
      return yes;
    }
    if (IsRunning(unit))
      return m_bCloseUnasked || VYXMessageBox(IDS_RUNNING_ON_CLOSE, MB_YESNO, UINT(-1)) == IDYES ? 1 : 0;
  }
  return 1;
}

int CMainFrame::StopRunningProcessors(int bClosing) {
  m_stoppedProcessors.RemoveAll();
  m_stoppedProcessors.SetSize(0, 10);
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if (!m_pSiteMan || !router) return 1;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok) {
    CDBE_Thread *thread = unit->GetEngineThread();
    if (!thread) continue;
    if (!IsRunning(unit) && IsLoading(unit)) {
      router->Stop(thread, DBE_BREAK_Hardware);
      vyx_shell_host::sleep_ms(10);
    }
    if (!IsRunning(unit)) continue;

    bool wanted = true;
    if (!m_bCloseUnasked && (m_bCapabilityFlag || m_bStopQuestion[0] || m_bStopQuestion[1])) {
      CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
      CString format, text;
      format.LoadString(IDS_STOP_ON_CLOSE);
      text.Format(format, processor ? static_cast<LPCSTR>(processor->GetName()) : "");
      wanted = VYXMessageBox(text, MB_YESNO | MB_DEFBUTTON2, 0) == IDYES;
    }
    bool polled = (thread->GetStatus() & kStatePolled) != 0;
    if (!wanted && !polled) continue;  // left running
    if (bClosing) router->SetShuttingDown(TRUE);
    unsigned long status = router->Stop(thread, DBE_BREAK_Software);
    if (status == ROUTER_Ok) {
      if (!wanted) m_stoppedProcessors.Add(thread);
      continue;
    }
    if (VYXMessageBox(IDS_TERMINATE_ON_CLOSE, MB_YESNO | MB_DEFBUTTON2, UINT(-1)) == IDYES) TerminateDebugger();
    if (bClosing) router->SetShuttingDown(FALSE);
    return 0;
  }
  return 1;
}

// Each stopped processor gets at most kResumeWaitLimit to leave its running
// state; one that is still running then is left alone (a Go would be refused
// or start it twice) and the dump log says so.
void CMainFrame::ResumeStoppedProcessors() {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  for (int i = 0; i < m_stoppedProcessors.GetSize(); i++) {
    CDBE_Thread *thread = static_cast<CDBE_Thread *>(m_stoppedProcessors.GetAt(i));
    int waited = 0;
    while ((thread->GetStatus() & kStateRunning) != 0 && waited < kResumeWaitLimit) {
      vyx_shell_host::sleep_ms(kResumeWaitStep);
      waited += kResumeWaitStep;
    }
    if ((thread->GetStatus() & kStateRunning) != 0) {
      if (CDumpLog *log = m_pApp->GetDumpLog())
        log->Printf("Processor %s still running after its stop: not restarted\n",
                    static_cast<LPCSTR>(thread->GetName()));
      continue;
    }
    if (router) router->Go(thread);
  }
  m_stoppedProcessors.RemoveAll();
  m_stoppedProcessors.SetSize(0, 10);
}

void CMainFrame::TerminateDebugger() { vyx_shell_host::terminate_process(0); }

// While a target connects, the close is tried again after a pause, so that
// the connection can see the retry and give up; then the frame closes
// through its close handling.  So it is while the program's start-up still
// runs, which goes on with the frame after its waits.
LRESULT CMainFrame::OnQuit(WPARAM, LPARAM) {
  m_bCloseUnasked = 1;
  return OnCloseRetry(0, 0);
}

LRESULT CMainFrame::OnCloseRetry(WPARAM, LPARAM) {
  CRouter *router = m_pApp ? m_pApp->GetRouter() : nullptr;
  if ((router && router->IsConnectInProgress()) || (m_pApp && m_pApp->IsStarting())) {
    if (!m_bCloseRetryPending) {
      m_bCloseRetryPending = 1;
      SetTimer(IDT_MAINFRAME_CLOSE_RETRY, kCloseRetryDelay);
    }
    return 0;
  }
  OnClose();
  return 0;
}
