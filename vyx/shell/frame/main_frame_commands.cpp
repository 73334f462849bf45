// The main frame's command handlers: the File (the session and format
// files through the application's file dialogs), Processor Views, System
// Views, Execute, Options, Window and Help menus and the commands without a
// menu entry; the services other parts call (the disassembly view of the
// current processor, the disassembly mode, the view fonts, the tab size and
// the display formats); the online books viewer and the console log test's
// worker thread.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "action_points.h"
#include "add_watch_dlg.h"
#include "frame_host.h"
#include "helpers.h"
#include "image.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_dialogs.h"
#include "site_events.h"
#include "view_control_requests.h"
#include "site_host.h"
#include "site_man.h"
#include "site_tables.h"
#include "target_objects.h"
#include "text_view_site.h"
#include "view_bar_site.h"
#include "view_host.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// The help topic of Using Help.
const DWORD kUsingHelpTopic = 131;

// The online books viewer: the product key, its value and the program's
// path below the folder the value names.
const char kProductKeyFormat[] = "Software\\%s\\%s\\%s";
const char kProductMaker[] = "Qor Limited";
const char kProductName[] = "Kestova";
const char kProductVersion[] = "v1.2";
const char kHomeValue[] = "QORHOME";
const char kBooksTail[] = "\\dtext41\\bin\\dtext.exe";
const DWORD kHomeBufferSize = 260;
// ShellExecute's answers up to this one are failures.
const INT_PTR kShellStartFailed = 32;

INT_PTR StartWithShell(const char *path) { return vyx_shell_host::shell_open(path); }
// The console log runs of every frame not yet let go.
std::atomic<int> g_console_log_runs{0};
CMainFrame::ShellStartProc g_shell_start = &StartWithShell;

// The display formats' style ids, in the order they are handed over.
struct FormatStyle {
  int format;  // CMainFrame::kFormat...
  int style;   // the style id of the display-format controls
};
const FormatStyle kFormatStyles[] = {
    {CMainFrame::kFormatDouble, 0}, {CMainFrame::kFormatSingle, 1}, {CMainFrame::kFormatDecimal, 5},
    {CMainFrame::kFormatQ15, 2},    {CMainFrame::kFormatQ31, 3},    {CMainFrame::kFormatHex, 4},
};

// The console log test's ten requests: kind, text (or null) and length.
struct ConsoleStep {
  int kind;
  const char *text;
  unsigned short length;
  unsigned short buffer;  // a buffer of this many bytes the request reads into
};
const char kNul[] = {0};
const char kCarriageReturn[] = {13};
const char kLineFeed[] = {10};
const ConsoleStep kConsoleSteps[] = {
    {6, "This is a test log", 18, 0},
    {2, "Please enter some text", 22, 0},
    {3, nullptr, 50, 50},
    {4, "1", 1, 0},
    {4, kCarriageReturn, 1, 0},
    {4, kLineFeed, 1, 0},
    {5, kNul, 1, 0},
    {4, "2", 1, 0},
    {8, "ABCD", 4, 0},
    {9, nullptr, 4, 4},
};

}  // namespace

// The console log test's run: its requests, one for each call, with their
// buffers (the router hands the requests it does not wait for to the GUI
// thread after the call returns, so none is changed or freed before the
// frame lets go of the run), and the worker thread.
struct CMainFrame::ConsoleLogRun {
  struct Step {
    CDBEC_IORequest request;
    std::string buffer;
  };
  Step steps[sizeof kConsoleSteps / sizeof kConsoleSteps[0]];
  std::thread worker;
};

void CMainFrame::ShowSystemBar(IViewBar *bar, BOOL bShow) {
  ISiteManHost *host = m_pSiteMan ? m_pSiteMan->GetApp() : nullptr;
  if (IViewHost *views = host ? host->GetViewHost() : nullptr)
    views->ShowViewBar(bar, bShow);
  else
    ShowViewBar(bar, bShow);
}

void CMainFrame::SetShellStart(ShellStartProc pStart) { g_shell_start = pStart ? pStart : &StartWithShell; }

// ------------------------------------------------------------------ helpers
CUnit *CMainFrame::CurrentUnit() const {
  CUnit *unit = nullptr;
  if (!m_pSiteMan || m_pSiteMan->GetCurrentUnit(unit) != SITEMAN_Ok) return nullptr;
  return unit;
}

CProcessor *CMainFrame::CurrentProcessor() const {
  CProcessor *processor = nullptr;
  if (!m_pSiteMan) return nullptr;
  m_pSiteMan->GetCurrentProcessor(processor);
  return processor;
}

CImage *CMainFrame::CurrentImage() const {
  CImage *image = nullptr;
  if (!m_pSiteMan || !m_pSiteMan->GetCurrentImage(image)) return nullptr;
  return image;
}

CRouter *CMainFrame::Router() const { return m_pApp ? m_pApp->GetRouter() : nullptr; }

ISiteDialogs *CMainFrame::SiteDialogs() const {
  ISiteManHost *host = m_pSiteMan ? m_pSiteMan->GetApp() : nullptr;
  return host ? host->GetDialogs() : nullptr;
}

// ------------------------------------------------------------------ File menu
void CMainFrame::OnLoadImage() {
  CProcessor *processor = CurrentProcessor();
  ISiteDialogs *dialogs = SiteDialogs();
  if (processor && dialogs) dialogs->RunLoadImageDlg(processor->GetEngineProcessor(), 1);
}

void CMainFrame::OnLoadSymbols() {
  CProcessor *processor = CurrentProcessor();
  ISiteDialogs *dialogs = SiteDialogs();
  if (processor && dialogs) dialogs->RunLoadSymbolsDlg(processor->GetEngineProcessor());
}

void CMainFrame::OnLoadMemory() {
  CProcessor *processor = CurrentProcessor();
  ISiteDialogs *dialogs = SiteDialogs();
  if (processor && dialogs) dialogs->RunLoadMemoryDlg(processor->GetEngineProcessor());
}

void CMainFrame::OnSaveMemory() {
  CProcessor *processor = CurrentProcessor();
  ISiteDialogs *dialogs = SiteDialogs();
  if (processor && dialogs) dialogs->RunSaveMemoryDlg(processor->GetEngineProcessor());
}

// The session and format files: the application's file dialog over the
// frame, then the operation with the chosen path.
void CMainFrame::OnLoadSession() {
  CString path;
  if (m_pApp && m_pApp->RunFileDialog(IFrameHost::kLoadSessionFile, this, path) == IDOK) LoadSession(path, 1);
}

void CMainFrame::OnSaveSession() {
  CString path;
  if (m_pApp && m_pApp->RunFileDialog(IFrameHost::kSaveSessionFile, this, path) == IDOK) SaveSession(path);
}

void CMainFrame::OnImportFormats() {
  CString path;
  if (m_pApp && m_pApp->RunFileDialog(IFrameHost::kImportFormatsFile, this, path) == IDOK) ImportFormats(path);
}

void CMainFrame::OnReloadImage() {
  if (CImage *image = CurrentImage()) m_pSiteMan->ReloadImage(image);
}

void CMainFrame::OnUnloadImage() {
  if (CImage *image = CurrentImage()) m_pSiteMan->UnloadImage(image);
}

// ------------------------------------------------------------------ Processor Views menu
void CMainFrame::OnProcessorView(UINT nID) {
  struct Entry {
    UINT id;
    int kind;
  };
  static const Entry kEntries[] = {
      {ID_PROCVIEW_REGISTERS, PROCVIEW_Registers}, {ID_PROCVIEW_WATCH, PROCVIEW_Watch},
      {ID_PROCVIEW_VARIABLES, PROCVIEW_Variables}, {ID_PROCVIEW_BACKTRACE, PROCVIEW_Backtrace},
      {ID_PROCVIEW_MEMORY, PROCVIEW_Memory},       {ID_PROCVIEW_LOWLEVEL, PROCVIEW_LowLevel},
      {ID_PROCVIEW_COMMS, PROCVIEW_Comms},         {ID_PROCVIEW_CONSOLE, PROCVIEW_Console},
      {ID_PROCVIEW_LOCATE, PROCVIEW_MemoryLocate}, {ID_PROCVIEW_RTOS, PROCVIEW_RTOS},
      {ID_PROCVIEW_TRACE, PROCVIEW_Trace},
  };
  for (const Entry &entry : kEntries)
    if (entry.id == nID) OpenProcessorView(entry.kind);
}

void CMainFrame::OnProcessorDisassembly() {
  CUnit *unit = CurrentUnit();
  if (!unit) return;
  if (ITextView *view = unit->GetMainView()) {
    view->ActivateViewFrame();
    view->ShowPosition(unit->GetEngineThread(), 1, 0);
    return;
  }
  CProcessor *processor = CurrentProcessor();
  if (!CurrentImage() && processor && processor->GetDisassemblyMode() == CProcessor::kModeAuto)
    VYXMessageBox(IDS_AUTO_MODE_NEEDS_IMAGE, MB_ICONINFORMATION, UINT(-1));
  // The application's first document template, through the site manager's
  // host of the documents.
  ITextView *view = nullptr;
  m_pSiteMan->OpenDocumentDefault(unit, view, nullptr);
}

void CMainFrame::OnProcessorSource() {
  if (m_pSiteMan) m_pSiteMan->SelectSourceFiles(CurrentUnit(), nullptr);
}

// ------------------------------------------------------------------ System Views menu
void CMainFrame::OnSystemView(UINT nID) {
  struct Entry {
    UINT id;
    int index;
  };
  static const Entry kEntries[] = {
      {ID_SYSVIEW_REGISTERS, SYSVIEW_Registers},     {ID_SYSVIEW_WATCH, SYSVIEW_Watch},
      {ID_SYSVIEW_BREAKPOINTS, SYSVIEW_Breakpoints}, {ID_SYSVIEW_WATCHPOINTS, SYSVIEW_Watchpoints},
      {ID_SYSVIEW_OUTPUT, SYSVIEW_Output},           {ID_SYSVIEW_CLI, SYSVIEW_CommandLine},
      {ID_SYSVIEW_INTERNALS, SYSVIEW_Internals},
  };
  for (const Entry &entry : kEntries)
    if (entry.id == nID) ToggleSystemView(entry.index);
}

// The Control Monitor only shows or hides the bar it has; it is neither
// told (no request 2 or 3) nor made.
void CMainFrame::OnControlMonitor() {
  IViewBar *bar = SystemViewBar(SYSVIEW_Control);
  if (bar) ShowSystemBar(bar, !bar->IsBarVisible());
}

// ------------------------------------------------------------------ Execute menu
void CMainFrame::OnGo() {
  CUnit *unit = CurrentUnit();
  if (CRouter *router = Router(); unit && router) router->Go(unit->GetEngineThread());
}

void CMainFrame::OnStop() {
  CUnit *unit = CurrentUnit();
  if (CRouter *router = Router(); unit && router) router->Stop(unit->GetEngineThread(), DBE_BREAK_Software);
}

void CMainFrame::OnStepIn() {
  CUnit *unit = CurrentUnit();
  if (CRouter *router = Router(); unit && router) router->StepIn(unit->GetEngineThread());
}

void CMainFrame::OnStep() {
  CUnit *unit = CurrentUnit();
  if (CRouter *router = Router(); unit && router) router->Step(unit->GetEngineThread());
}

void CMainFrame::OnStepOut() {
  CUnit *unit = CurrentUnit();
  if (CRouter *router = Router(); unit && router) router->StepOut(unit->GetEngineThread());
}

void CMainFrame::OnShowExecutionContext() {
  CUnit *unit = CurrentUnit();
  if (!unit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CDBE_Position *position = unit->GetEngineThread();
  ITextView *view = unit->GetMainView();
  if (!view) view = m_pSiteMan->LocatePosition(unit, 3, TRUE);
  if (view) view->ShowPosition(position, 1, 0);
}

void CMainFrame::OnDeleteAllBreakpoints() {
  if (IActionPointList *points = m_pApp ? m_pApp->GetActionPtList() : nullptr) points->RemoveAllBreakPoints();
}

// ------------------------------------------------------------------ Options menu
void CMainFrame::OnDisassemblyMode(UINT nID) {
  switch (nID) {
    case ID_OPTIONS_MODE_MIXED: SetDisassemblyMode(CProcessor::kModeAuto); break;
    case ID_OPTIONS_MODE_QOR: SetDisassemblyMode(CProcessor::kModeQor); break;
    case ID_OPTIONS_MODE_LISK: SetDisassemblyMode(CProcessor::kModeLisk); break;
    case ID_OPTIONS_MODE_BYTECODE: SetDisassemblyMode(CProcessor::kModeBytecode); break;
    default: break;
  }
}

void CMainFrame::SetDisassemblyMode(unsigned long nMode) {
  CProcessor *processor = CurrentProcessor();
  if (!processor || processor->GetDisassemblyMode() == nMode) return;
  CUnit *unit = CurrentUnit();
  if (ITextView *view = unit ? unit->GetMainView() : nullptr)
    view->SetDisassemblyMode(nMode);
  else
    processor->SetDisassemblyMode(nMode);
}

void CMainFrame::OnConfigureProcessor() {
  CProcessor *processor = CurrentProcessor();
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine) {
    VYXMessageBox(IDS_SELECT_PROCESSOR);
    return;
  }
  if (IViewBar *bar = SystemViewBar(SYSVIEW_Control))
    bar->SendRequest(VIEW_ConfigureProcessor, CDBE_Param(engine), CDBE_Param(), 1);
}

void CMainFrame::OnToggleProfiling() {
  if (!m_pSiteMan) return;
  CImage *image = CurrentImage();
  m_pSiteMan->ProfileCommand(image && image->IsProfiling() ? 2 : 1);
}

void CMainFrame::OnClearProfile() {
  if (m_pSiteMan) m_pSiteMan->ProfileCommand(3);
}

void CMainFrame::OnWriteProfile() {
  if (m_pSiteMan) m_pSiteMan->ProfileCommand(4);
}

void CMainFrame::OnNotYetImplemented() { VYXMessageBox(IDS_NOT_YET_IMPLEMENTED); }

// ------------------------------------------------------------------ Help menu
void CMainFrame::OnHelpContents() { AfxGetApp()->WinHelp(0, HELP_FINDER); }

void CMainFrame::OnHelpUsing() { AfxGetApp()->WinHelp(kUsingHelpTopic, HELP_CONTEXT); }

void CMainFrame::OnOnlineBooks() {
  std::string path;
  char key_path[128];
  std::snprintf(key_path, sizeof key_path, kProductKeyFormat, kProductMaker, kProductName, kProductVersion);
  if (HKEY key = vyx_shell_host::open_key(HKEY_LOCAL_MACHINE, key_path)) {
    std::string home;
    DWORD read = 0;
    if (vyx_shell_host::read_value_text(key, kHomeValue, kHomeBufferSize, home, read)) path = home + kBooksTail;
    vyx_shell_host::close_key(key);
  }
  if (path.empty()) {
    std::string home;
    path = (vyx_shell_host::environment_variable(kHomeValue, home) ? home : std::string()) + kBooksTail;
  }
  if (g_shell_start(path.c_str()) <= kShellStartFailed) VYXMessageBox(IDS_ONLINE_BOOKS_MISSING);
}

// ------------------------------------------------------------------ commands without a menu entry
void CMainFrame::OnAddWatch() {
  CAddWatchDlg dialog(m_pSiteMan, Router());
  dialog.DoModal();
}

void CMainFrame::OnNothing(UINT) {}

void CMainFrame::OnConsoleLog() {
  CRouter *router = Router();
  CUnit *unit = CurrentUnit();
  if (!router) return;
  ConsoleLogRun *run = new ConsoleLogRun;
  CDBE_Thread *thread = unit ? unit->GetEngineThread() : nullptr;
  for (size_t i = 0; i < sizeof kConsoleSteps / sizeof kConsoleSteps[0]; ++i) {
    const ConsoleStep &step = kConsoleSteps[i];
    ConsoleLogRun::Step &made = run->steps[i];
    made.request.SetOriginator(thread);
    made.request.SetKind(step.kind);
    made.buffer.assign(step.buffer ? size_t(step.buffer) + 1 : size_t(step.length) + 1, '\0');
    if (step.text) std::memcpy(&made.buffer[0], step.text, step.length);
    made.request.SetBuffer(&made.buffer[0]);
    made.request.SetLength(step.length);
  }
  m_consoleLogs.push_back(run);
  g_console_log_runs++;
  run->worker = std::thread([router, run] {
    for (ConsoleLogRun::Step &step : run->steps) router->DBEE_IORequest(CDBE_Param(), CDBE_Param(&step.request));
  });
}

BOOL CMainFrame::IsConsoleLogRunning() const { return m_consoleLogs.empty() ? FALSE : TRUE; }

int CMainFrame::GetConsoleLogRunCount() { return g_console_log_runs.load(); }

// The workers are waited for; a router that still waits for the GUI thread
// releases them first (shutting down, as closing does).
void CMainFrame::EndConsoleLog(BOOL bRouterGone) {
  CRouter *router = Router();
  for (ConsoleLogRun *run : m_consoleLogs) {
    if (!run->worker.joinable()) continue;
    BOOL was_shutting_down = router ? router->IsShuttingDown() : TRUE;
    if (router && !was_shutting_down) router->SetShuttingDown(TRUE);
    run->worker.join();
    if (router && !was_shutting_down) router->SetShuttingDown(FALSE);
  }
  if (!bRouterGone && router) return;
  for (ConsoleLogRun *run : m_consoleLogs) {
    delete run;
    g_console_log_runs--;
  }
  m_consoleLogs.clear();
}

// ------------------------------------------------------------------ services
void CMainFrame::BroadcastViewFonts() {
  if (!m_pSiteMan) return;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok && unit) {
    m_pSiteMan->Notify(unit, SITE_FixedFont, CDBE_Param(static_cast<const void *>(&m_settings.m_lfFixed)), 0, 1);
    m_pSiteMan->Notify(unit, SITE_GeneralFont, CDBE_Param(static_cast<const void *>(&m_settings.m_lfGeneral)), 0, 1);
  }
}

void CMainFrame::BroadcastTabSize() {
  if (!m_pSiteMan) return;
  int position = 0;
  CUnit *unit = nullptr;
  while (m_pSiteMan->GetNextUnit(position, unit) == SITEMAN_Ok && unit)
    m_pSiteMan->Notify(unit, SITE_TabSize, CDBE_Param(static_cast<long>(m_settings.m_nTabSize)), 0, 0);
}

void CMainFrame::SetUserFormat(int nFormat, int bUser, LPCSTR lpszText) {
  if (nFormat < 0 || nFormat >= kFormats) return;
  m_settings.m_bFormatIsUser[nFormat] = bUser ? 1 : 0;
  m_settings.m_strFormats[nFormat] = lpszText ? lpszText : "";
}

void CMainFrame::ApplyDisplayFormats() {
  CDisplayDefaultStyle style;
  for (const FormatStyle &entry : kFormatStyles)
    if (m_settings.m_bFormatIsUser[entry.format]) style.setStyle(entry.style, m_settings.m_strFormats[entry.format]);
  if (CRouter *router = Router()) router->EDMSetDefaultStyle(reinterpret_cast<LONG_PTR>(&style));
  RefreshAllViews(1, 0);
}
