// The recording application object, command state, main frame, dialogs,
// splash window and automation root (see shell_seams.h).
#include "shell_seams.h"

#include "engine/actionpoints/add_watch_dlg.h"
#include "engine/automation/auto_proxy.h"
#include "router_messages.h"
#include "shell/app/command_state.h"
#include "shell/app/splash_window.h"
#include "shell/app/tev3_app.h"
#include "shell/dialogs/add_register_dialog.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/open_source_dialog.h"
#include "shell/dialogs/set_pc_dialog.h"
#include "shell/frame/main_frame.h"
#include "view_seams.h"

namespace seams {

namespace {
AppState app_state;
MainFrameState frame_state;
FrameRouterState router_frame_state;
CStringArray directory_array;
CommandState command_calls;
CTargetObj *watch_unit = nullptr;
DialogState dialog_state;
SetPCDialogState set_pc_state;
int splash_count = 0;
int proxies_made = 0;
int proxies_deleted = 0;
CMainFrame *frame_window = nullptr;

INT_PTR NextAnswer(std::deque<INT_PTR> &answers) {
  if (answers.empty()) return IDCANCEL;
  INT_PTR answer = answers.front();
  answers.pop_front();
  return answer;
}
INT_PTR RunDialog(const char *dialog, const void *object, const void *other, long word) {
  dialog_state.runs.push_back({dialog, object, other, word});
  return NextAnswer(dialog_state.answers);
}
}  // namespace

AppState &app() { return app_state; }
MainFrameState &main_frame() { return frame_state; }
FrameRouterState &frame_router() { return router_frame_state; }
CStringArray &source_directories() { return directory_array; }
CommandState &command_state() { return command_calls; }
CTargetObj *&add_watch_unit() { return watch_unit; }
DialogState &dialogs() { return dialog_state; }
SetPCDialogState &set_pc_dialog() { return set_pc_state; }
int &splash_hidden() { return splash_count; }
int &auto_proxies_made() { return proxies_made; }
int &auto_proxies_deleted() { return proxies_deleted; }

std::vector<DialogRun> dialog_runs(const std::string &dialog) {
  std::vector<DialogRun> found;
  for (const DialogRun &run : dialog_state.runs)
    if (run.dialog == dialog) found.push_back(run);
  return found;
}

CMainFrame *main_frame_window() {
  if (frame_window == nullptr) {
    frame_window = new CMainFrame;
    frame_window->Create(nullptr, "Main frame", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480));
  }
  return frame_window;
}

void install_main_window(bool installed) {
  CWinThread *thread = AfxGetThread();
  if (thread) thread->m_pMainWnd = installed ? main_frame_window() : nullptr;
}

int take_main_frame_messages(UINT message) {
  int count = 0;
  MSG msg;
  while (::PeekMessageA(&msg, main_frame_window()->GetSafeHwnd(), message, message, PM_REMOVE)) count++;
  return count;
}

void reset_shell() {
  app_state = AppState();
  MainFrameState fresh;
  frame_state = fresh;
  router_frame_state = FrameRouterState();
  directory_array.RemoveAll();
  command_calls = CommandState();
  watch_unit = nullptr;
  dialog_state = DialogState();
  set_pc_state = SetPCDialogState();
  splash_count = 0;
  proxies_made = 0;
  proxies_deleted = 0;
  if (frame_window != nullptr) {
    take_main_frame_messages(WM_MAINFRAME_FATAL_ERROR);
    take_main_frame_messages(WM_MAINFRAME_REQUEST_DONE);
  }
}

}  // namespace seams

// ------------------------------------------------------------------ the application
// The one application object, made on first use (it takes the instance's
// named object for its life).
CTEV3App *GetTEV3App() {
  if (!seams::app_state.present) return nullptr;
  static CTEV3App the_app;
  return &the_app;
}
CSiteMan *CTEV3App::GetSiteMan() const { return seams::app_state.site_man; }
CCommandState *CTEV3App::GetCommandState() const { return seams::app_state.command_state; }
CRouter *CTEV3App::GetRouter() const { return seams::app_state.router; }
CActionPtList *CTEV3App::GetActionPtList() const { return seams::app_state.action_pt_list; }

// ------------------------------------------------------------------ the command state
int CCommandState::IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) {
  seams::command_calls.calls.push_back({action, object, processor});
  return seams::command_calls.answer;
}

int CCommandState::HasAnyCapabilitySet(CDBE_Processor *) { return seams::command_calls.capability_answer; }

// ------------------------------------------------------------------ the main frame
BEGIN_MESSAGE_MAP(CMainFrame, CTEVMDIFrameWndSizeDock)
ON_MESSAGE(WM_MAINFRAME_BROADCAST_BEGIN, OnBroadcastBegin)
ON_MESSAGE(WM_MAINFRAME_BROADCAST_END, OnBroadcastEnd)
END_MESSAGE_MAP()

LRESULT CMainFrame::OnBroadcastBegin(WPARAM wParam, LPARAM) {
  seams::frame_state.broadcasts.push_back({WM_MAINFRAME_BROADCAST_BEGIN, wParam, seams::next_sequence()});
  seams::frame_state.broadcast_nesting++;
  return 1;
}

LRESULT CMainFrame::OnBroadcastEnd(WPARAM wParam, LPARAM) {
  seams::frame_state.broadcasts.push_back({WM_MAINFRAME_BROADCAST_END, wParam, seams::next_sequence()});
  seams::frame_state.broadcast_nesting--;
  return 1;
}

int CMainFrame::GetReportAllWarnings() const { return seams::frame_state.report_all_warnings; }
int CMainFrame::GetReportExceptions() const { return seams::frame_state.report_exceptions; }
int CMainFrame::GetArrayThreshold() const { return seams::frame_state.array_threshold; }

void CMainFrame::SetStatusMessage(const char *text) {
  seams::frame_state.status_messages.push_back({text ? text : "", ::GetCurrentThreadId()});
}

void CMainFrame::SetStatusImageName(LPCSTR lpszName) {
  seams::frame_state.status_image_names.push_back(lpszName ? lpszName : "");
}
void CMainFrame::SetStatusUnitName(LPCSTR lpszName) {
  seams::frame_state.status_unit_names.push_back(lpszName ? lpszName : "");
}
void CMainFrame::AddToRecentImages(LPCSTR lpszPath) {
  seams::frame_state.recent_images.push_back(lpszPath ? lpszPath : "");
  if (seams::frame_state.on_recent_image) seams::frame_state.on_recent_image();
}
void CMainFrame::AddToRecentSymbols(LPCSTR lpszPath) {
  seams::frame_state.recent_symbols.push_back(lpszPath ? lpszPath : "");
}
void CMainFrame::SaveImageSession(CImage *pImage) { seams::frame_state.saved_sessions.push_back(pImage); }
void CMainFrame::OpenProcessorView(int nKind) { seams::frame_state.processor_view_commands.push_back(nKind); }
int CMainFrame::GetInterleaveSetting() const { return seams::frame_state.interleave_setting; }
long CMainFrame::GetViewSettingsWord(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? seams::frame_state.view_settings[nIndex] : 0;
}
void CMainFrame::ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) {
  seams::frame_state.search_memory.push_back({pUnit, nStart, nLength, lpszText ? lpszText : ""});
}

void CMainFrame::BeginProgress(UINT nTextId) { seams::router_frame_state.progress_begun.push_back(nTextId); }
void CMainFrame::EndProgress() { seams::router_frame_state.progress_ended++; }
void CMainFrame::CheckRunningProcessors(int) { seams::router_frame_state.running_checked++; }
BOOL CMainFrame::GetCapabilityFlag() const { return seams::router_frame_state.capability; }
void CMainFrame::SetCapabilityFlag(BOOL bOn) { seams::router_frame_state.capability = bOn; }
void CMainFrame::SetConnectWarning(BOOL bOn) { seams::router_frame_state.connect_warning = bOn; }
BOOL CMainFrame::IsTracingEnabled() const { return seams::router_frame_state.tracing; }
void CMainFrame::EnableTracing(BOOL bOn) {
  seams::router_frame_state.tracing_switched.push_back(bOn);
  seams::router_frame_state.tracing = bOn;
}
void CMainFrame::StartTracing() { seams::router_frame_state.tracing_started++; }
void CMainFrame::StopTracing() { seams::router_frame_state.tracing_stopped++; }
int CMainFrame::GetReprogramCount() const { return seams::router_frame_state.reprogram_count; }
void CMainFrame::ReprogramPrizm() { seams::router_frame_state.reprogrammed++; }
void CMainFrame::StartRunPolling(CDBE_Thread *pThread) { seams::router_frame_state.run_polling.push_back(pThread); }
void CMainFrame::RestoreImageSession(CImage *pImage, int) {
  seams::router_frame_state.sessions_restored.push_back(pImage);
}
CStringArray &CMainFrame::GetSourceDirectories() { return seams::directory_array; }
void CMainFrame::ApplySourcePaths() { seams::router_frame_state.source_paths_applied++; }
CDBE_Target *CMainFrame::GetConnectedEngineTarget() const { return seams::router_frame_state.connected_target; }

// ------------------------------------------------------------------ dialogs
CAddWatchDlg::CAddWatchDlg(CWnd *pParent) : CTEV3Dialog(112, pParent) {}
CAddWatchDlg::CAddWatchDlg(CSiteMan *, CRouter *, CWnd *pParent) : CTEV3Dialog(112, pParent) {}
CTargetObj *CAddWatchDlg::GetUnit() const { return seams::watch_unit; }
void CAddWatchDlg::SetRequestBlock(void *pBlock) {
  seams::dialog_state.runs.push_back({"CAddWatchDlg::SetRequestBlock", pBlock, nullptr, 0});
}
INT_PTR CAddWatchDlg::DoModal() { return seams::RunDialog("CAddWatchDlg", nullptr, nullptr, 0); }
int CAddWatchDlg::AddWatches(CProcessor *pProcessor, int nToProcessorView, LONG_PTR *pWords, LONG_PTR *) {
  seams::dialog_state.runs.push_back({"CAddWatchDlg::AddWatches", pProcessor, pWords, nToProcessorView});
  return seams::dialog_state.add_watches_answer;
}

CAddRegisterDlg::CAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan, CWnd *pParent)
    : CTEV3Dialog(110, pParent), m_pBlock(pBlock), m_pSiteMan(pSiteMan) {}
INT_PTR CAddRegisterDlg::DoModal() { return seams::RunDialog("CAddRegisterDlg", m_pBlock, m_pSiteMan, 0); }

COpenSourceDlg::COpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CWnd *pParent)
    : CTEV3Dialog(111, pParent), m_nListKind(nListKind), m_pObject(pObject), m_pUnit(pUnit) {}
INT_PTR COpenSourceDlg::DoModal() {
  INT_PTR answer = seams::RunDialog("COpenSourceDlg", m_pObject, m_pUnit, m_nListKind);
  m_chosen.RemoveAll();
  m_pImage = nullptr;
  if (answer == IDOK) {
    for (CTEV3Object *object : seams::dialog_state.chosen) m_chosen.Add(object);
    m_pImage = seams::dialog_state.chosen_image;
  }
  return answer;
}

// The file dialogs' flags and filters are their own; the recording keeps the
// processor and the mode they were made with.
CLoadImageDlg::CLoadImageDlg(CWnd *pParent, CDBE_Processor *pProcessor, int bLoadImage)
    : CFileDialog(TRUE, "zof", nullptr, 0x5844, nullptr, pParent),
      m_pProcessor(pProcessor),
      m_bLoadImage(bLoadImage) {}
INT_PTR CLoadImageDlg::DoModal() { return seams::RunDialog("CLoadImageDlg", m_pProcessor, nullptr, m_bLoadImage); }
CLoadSymbolsDlg::CLoadSymbolsDlg(CWnd *pParent, CDBE_Processor *pProcessor)
    : CFileDialog(TRUE, "zof", nullptr, 0x5844, nullptr, pParent), m_pProcessor(pProcessor) {}
INT_PTR CLoadSymbolsDlg::DoModal() { return seams::RunDialog("CLoadSymbolsDlg", m_pProcessor, nullptr, 0); }
CLoadMemoryDlg::CLoadMemoryDlg(CWnd *pParent, CDBE_Processor *pProcessor)
    : CFileDialog(TRUE, nullptr, nullptr, 0x1844, nullptr, pParent), m_pProcessor(pProcessor) {}
INT_PTR CLoadMemoryDlg::DoModal() { return seams::RunDialog("CLoadMemoryDlg", m_pProcessor, nullptr, 0); }
CSaveMemoryDlg::CSaveMemoryDlg(CWnd *pParent, CDBE_Processor *pProcessor)
    : CFileDialog(FALSE, nullptr, nullptr, 0x1844, nullptr, pParent), m_pProcessor(pProcessor) {}
INT_PTR CSaveMemoryDlg::DoModal() { return seams::RunDialog("CSaveMemoryDlg", m_pProcessor, nullptr, 0); }

CSetPCDlg::CSetPCDlg(CWnd *) {}
CSetPCDlg::~CSetPCDlg() {}
void CSetPCDlg::SetRequest(CDBEC_SetPCRequest *request) { request_ = request; }
INT_PTR CSetPCDlg::DoModal() {
  seams::set_pc_state.shown.push_back(request_);
  return seams::NextAnswer(seams::set_pc_state.answers);
}

void CSplashWnd::HideSplash() { seams::splash_count++; }

// ------------------------------------------------------------------ automation root
CTEV3AutoProxy::CTEV3AutoProxy() { seams::proxies_made++; }
CTEV3AutoProxy::~CTEV3AutoProxy() { seams::proxies_deleted++; }
