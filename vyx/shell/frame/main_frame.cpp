// The main frame's construction and creation, its message map, its small
// handlers (size, system colours, the target connection setting, the
// broadcast bracket, "VYXCloseSession" and Exit, the current
// unit's refresh, Open File) and the system views it shows.
#include "main_frame.h"

#include <algorithm>
#include <cstring>

#include "frame_host.h"
#include "load_progress_dlg.h"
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

// The profile entry that OnCreate reads and OnDestroy writes; both must use the same name or the
// setting is lost between runs.
const char kAutoSession[] = "Auto Session";
const char kOpenFileTitle[] = "Open File";
const DWORD kOpenFileFlags = 0x206;  // hide read-only, overwrite prompt, multiple selection
// Characters for the whole answer of the Open File dialog: with a multiple selection the folder,
// all the names and their terminators share this space.
const int kOpenFileBuffer = 2048;
// The path buffer of another program's session request (WM_COPYDATA): 259
// characters and the terminator.
const size_t kCopyPathLength = 259;

}  // namespace

// The base named here must agree with the class declaration and with the message map below, which
// passes unmatched messages on to it. In the map, many ranges hold a single id: the range form
// hands the id to the handler, so one function such as OnProcessorView can serve several commands.
IMPLEMENT_DYNAMIC(CMainFrame, CTEVMDIFrameWndSizeDock)

BEGIN_MESSAGE_MAP(CMainFrame, CTEVMDIFrameWndSizeDock)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SYSCOLORCHANGE()
ON_WM_TIMER()
ON_COMMAND(ID_REFRESH_CURRENT_UNIT, OnRefreshCurrentUnit)
ON_COMMAND(ID_FILE_OPEN_SOURCE, OnOpenFile)
ON_COMMAND(ID_FILE_EXIT, OnExit)
ON_COMMAND(ID_SEARCH_MEMORY, OnSearchMemory)
ON_COMMAND(ID_FILE_FLASH_DOWNLOAD, OnFlashDownload)
ON_COMMAND(ID_OPTIONS_SOURCE_PATH, OnSourcePath)
ON_COMMAND(ID_WINDOW_REFRESH_ALL, OnRefreshAll)
ON_COMMAND(ID_WINDOW_TIMED_REFRESH, OnToggleTimedRefresh)
ON_COMMAND(ID_SEARCH_SOURCE, OnSearchSource)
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
ON_MESSAGE(WM_MAINFRAME_QUIT, OnQuit)
ON_MESSAGE(WM_MAINFRAME_REQUEST_DONE, OnRequestDone)
ON_MESSAGE(WM_MAINFRAME_LOAD_SESSION, OnLoadSessionRequest)
ON_WM_COPYDATA()
ON_REGISTERED_MESSAGE(kCloseSessionMessage, OnCloseSession)
// the commands and their update (main_frame_commands.cpp, main_frame_update.cpp)
ON_COMMAND(ID_FILE_LOAD_IMAGE, OnLoadImage)
ON_COMMAND(ID_FILE_LOAD_SYMBOLS, OnLoadSymbols)
ON_COMMAND(ID_FILE_LOAD_MEMORY, OnLoadMemory)
ON_COMMAND(ID_FILE_SAVE_MEMORY, OnSaveMemory)
ON_COMMAND(ID_FILE_RELOAD_IMAGE, OnReloadImage)
ON_COMMAND(ID_FILE_UNLOAD_IMAGE, OnUnloadImage)
ON_COMMAND(ID_PROCVIEW_DISASSEMBLY, OnProcessorDisassembly)
ON_COMMAND(ID_PROCVIEW_SOURCE, OnProcessorSource)
ON_COMMAND(ID_SYSVIEW_CONTROL, OnControlMonitor)
ON_COMMAND(ID_EXECUTE_GO, OnGo)
ON_COMMAND(ID_EXECUTE_STOP, OnStop)
ON_COMMAND(ID_EXECUTE_STEP_IN, OnStepIn)
ON_COMMAND(ID_EXECUTE_STEP, OnStep)
ON_COMMAND(ID_EXECUTE_STEP_OUT, OnStepOut)
ON_COMMAND(ID_EXECUTE_SHOW_CONTEXT, OnShowExecutionContext)
ON_COMMAND(ID_EXECUTE_DELETE_BREAKS, OnDeleteAllBreakpoints)
ON_COMMAND(ID_OPTIONS_TARGET, OnConfigureTarget)
ON_COMMAND(ID_OPTIONS_INTERFACE, OnConfigureInterface)
ON_COMMAND(ID_OPTIONS_PROCESSOR, OnConfigureProcessor)
ON_COMMAND(ID_OPTIONS_PROFILING, OnToggleProfiling)
ON_COMMAND(ID_OPTIONS_PROFILE_CLEAR, OnClearProfile)
ON_COMMAND(ID_OPTIONS_PROFILE_WRITE, OnWriteProfile)
ON_COMMAND(ID_OPTIONS_TOOLBOX, OnNotYetImplemented)
ON_COMMAND(ID_PROFILING_BUTTON, OnNotYetImplemented)
ON_COMMAND(ID_HELP_FINDER, OnHelpContents)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpContents)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_COMMAND(ID_HELP_ONLINE_BOOKS, OnOnlineBooks)
ON_COMMAND(ID_ADD_WATCH, OnAddWatch)
ON_COMMAND(ID_CONSOLE_LOG, OnConsoleLog)
ON_COMMAND(ID_FILE_LOAD_SESSION, OnLoadSession)
ON_COMMAND(ID_FILE_SAVE_SESSION, OnSaveSession)
ON_COMMAND(ID_FILE_IMPORT_FORMATS, OnImportFormats)
ON_COMMAND_RANGE(ID_PROCVIEW_REGISTERS, ID_PROCVIEW_REGISTERS, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_WATCH, ID_PROCVIEW_WATCH, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_VARIABLES, ID_PROCVIEW_VARIABLES, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_BACKTRACE, ID_PROCVIEW_BACKTRACE, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_MEMORY, ID_PROCVIEW_MEMORY, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_LOWLEVEL, ID_PROCVIEW_LOWLEVEL, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_COMMS, ID_PROCVIEW_COMMS, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_CONSOLE, ID_PROCVIEW_CONSOLE, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_LOCATE, ID_PROCVIEW_LOCATE, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_RTOS, ID_PROCVIEW_RTOS, OnProcessorView)
ON_COMMAND_RANGE(ID_PROCVIEW_TRACE, ID_PROCVIEW_TRACE, OnProcessorView)
ON_COMMAND_RANGE(ID_SYSVIEW_REGISTERS, ID_SYSVIEW_REGISTERS, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_WATCH, ID_SYSVIEW_WATCH, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_BREAKPOINTS, ID_SYSVIEW_BREAKPOINTS, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_WATCHPOINTS, ID_SYSVIEW_WATCHPOINTS, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_OUTPUT, ID_SYSVIEW_OUTPUT, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_CLI, ID_SYSVIEW_CLI, OnSystemView)
ON_COMMAND_RANGE(ID_SYSVIEW_INTERNALS, ID_SYSVIEW_INTERNALS, OnSystemView)
ON_COMMAND_RANGE(ID_OPTIONS_MODE_MIXED, ID_OPTIONS_MODE_MIXED, OnDisassemblyMode)
ON_COMMAND_RANGE(ID_OPTIONS_MODE_QOR, ID_OPTIONS_MODE_QOR, OnDisassemblyMode)
ON_COMMAND_RANGE(ID_OPTIONS_MODE_LISK, ID_OPTIONS_MODE_LISK, OnDisassemblyMode)
ON_COMMAND_RANGE(ID_OPTIONS_MODE_BYTECODE, ID_OPTIONS_MODE_BYTECODE, OnDisassemblyMode)
ON_COMMAND_RANGE(ID_EMPTY_FIRST, ID_EMPTY_LAST, OnNothing)
ON_COMMAND_RANGE(ID_EMPTY_SECOND_FIRST, ID_EMPTY_SECOND_LAST, OnNothing)
ON_UPDATE_COMMAND_UI(ID_FILE_LOAD_IMAGE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_LOAD_SYMBOLS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_RELOAD_IMAGE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_UNLOAD_IMAGE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN_SOURCE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_LOAD_MEMORY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_MEMORY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_FLASH_DOWNLOAD, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_LOAD_SESSION, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_SESSION, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_IMPORT_FORMATS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_FILE_EXIT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SEARCH_SOURCE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SEARCH_MEMORY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_REGISTERS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_WATCH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_VARIABLES, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_BACKTRACE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_MEMORY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_LOCATE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_LOWLEVEL, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_COMMS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_CONSOLE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_DISASSEMBLY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_SOURCE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_RTOS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROCVIEW_TRACE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_CONTROL, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_REGISTERS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_WATCH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_OUTPUT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_CLI, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_WATCHPOINTS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_BREAKPOINTS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_SYSVIEW_INTERNALS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_DELETE_BREAKS, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_GO, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_STOP, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_STEP_IN, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_STEP, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_STEP_OUT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_SHOW_CONTEXT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_MODE_QOR, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_MODE_LISK, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_MODE_BYTECODE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_MODE_MIXED, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_INTERFACE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_TOOLBOX, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_TARGET, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_PROCESSOR, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_PROFILING_BUTTON, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_SOURCE_PATH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_STATUS_BAR, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_PROFILING, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_PROFILE_CLEAR, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_OPTIONS_PROFILE_WRITE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_REFRESH_ALL, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TIMED_REFRESH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_HELP_FINDER, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_HELP_INDEX, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_HELP_USING, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRACE_COMMAND_FIRST, ID_TRACE_COMMAND_LAST, OnUpdateCommandUI)
END_MESSAGE_MAP()

CMainFrame::CMainFrame(IFrameHost *pApp)
    : m_pApp(pApp),
      m_pSiteMan(pApp ? pApp->GetSiteMan() : nullptr),
      m_pSearchSourceDlg(pApp ? pApp->NewSearchSourceDlg() : nullptr),
      m_pSearchMemoryDlg(nullptr) {
  // The frame passes itself to the two factories, so they are called in the body, when its members
  // have been constructed. Without a host both pointers stay null, and the forwarding members in
  // the header then answer their defaults.
  if (pApp) {
    m_pSettingsGroups.reset(pApp->NewSettingsGroups(*this));
    m_pSessions.reset(pApp->NewSessions(*this));
  }
}

CMainFrame::~CMainFrame() {
  // The router's window is a child of the frame's and went with it, so no
  // message of the router can name the runs' requests any more.
  EndConsoleLog(TRUE);
  // The pointer is null when ForgetHost was called first, and a host that has gone is not called.
  if (m_pApp) m_pApp->FrameDestroyed(this);
  DeleteRecentLists();
  // The dialogs and the held environment belong to the frame. Any of them can be null here, for
  // instance the memory dialog when OnCreate never got as far as making it, and delete accepts
  // that.
  delete m_pSearchSourceDlg;
  delete m_pSearchMemoryDlg;
  delete m_pHeldEnvironment;
  if (m_hMenuDefault) {
    ::DestroyMenu(m_hMenuDefault);
    // Cleared so that a base class destructor, which runs after this body, cannot find a handle
    // already destroyed.
    m_hMenuDefault = nullptr;
  }
}

// The framework sends menu updates as well as commands through here, told apart by nCode, so trace
// support gets the first chance at both. TRUE ends the routing, and the frame's message map then
// never sees the id.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (m_trace.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CTEVMDIFrameWndSizeDock::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs ahead of the message map for every message of the window, including those that arrive
// before OnCreate has called BeginTraceMessages. A message that trace support takes is finished
// here with its answer.
BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  LRESULT answer = 0;
  if (m_trace.OnTraceMessage(message, wParam, lParam, answer)) {
    // The caller may pass no place for the result, so the answer is stored only when there is one.
    if (pResult) *pResult = answer;
    return TRUE;
  }
  return CTEVMDIFrameWndSizeDock::OnWndMsg(message, wParam, lParam, pResult);
}

// The height is handed back whatever the answer: 16 gives 0 and 17 gives 1.
int CMainFrame::GetDesktopTextMetrics(int &nHeight) {
  nHeight = vyx_shell_host::desktop_text_height();
  return nHeight > 16 ? 1 : 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA &cs) {
  // The title does not follow the active document.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  return CTEVMDIFrameWndSizeDock::PreCreateWindow(cs);
}

// Builds the frame in dependent steps: the base window, trace messages, settings and recent lists,
// bars, docking, then the search dialogs. An answer of -1 at any step makes Windows destroy the
// window and fail its creation; objects made by then are still freed by the destructor.
int CMainFrame::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CTEVMDIFrameWndSizeDock::OnCreate(lpcs) == -1) return -1;
  m_trace.BeginTraceMessages();
  // With no entry in the profile the setting starts at 1, that is, on.
  m_settings.m_bAutoSession = static_cast<int>(AfxGetApp()->GetProfileInt("", kAutoSession, 1));
  CreateRecentLists();
  if (CreateBars() == -1) return -1;
  ResetStatusImage();
  ResetStatusTarget();
  ResetStatusUnit();

  // The toolbars docked in one row at the top, each at the screen rectangle
  // of the one before it moved one pixel right.
  EnableDocking(CBRS_ALIGN_ANY);
  // The docking order from left to right. It must list kToolbars ids, because the loop calls
  // through the answer of GetToolbar without a null check, and an entry left out would be looked
  // up as id 0.
  static const UINT kDockOrder[kToolbars] = {
      IDR_TOOLBAR_FILE,         IDR_TOOLBAR_SEARCH,  IDR_TOOLBAR_PROCESSOR_VIEWS,
      IDR_TOOLBAR_SYSTEM_VIEWS, IDR_TOOLBAR_EXECUTE, IDR_TOOLBAR_HELP};
  CToolBar *previous = nullptr;
  for (UINT id : kDockOrder) {
    CToolBar *bar = GetToolbar(id);
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    if (previous) {
      // The layout is brought up to date first, because GetWindowRect must give the place where
      // the previous bar was really docked, not where it stood before.
      RecalcLayout();
      CRect rect;
      previous->GetWindowRect(&rect);
      // A previous bar at left 0 and right 150 gives a rectangle from 1 to 151. Having the same
      // top keeps the new bar in that row, and the slightly larger left puts it after the previous
      // one.
      rect.OffsetRect(1, 0);
      DockControlBar(bar, AFX_IDW_DOCKBAR_TOP, &rect);
    } else {
      DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    }
    // Settles this bar's place before it serves as the previous one of the next round.
    RecalcLayout();
    previous = bar;
  }

  // Without a host there is no dialog and creation goes on; a dialog that exists but cannot make
  // its window fails the whole frame.
  if (m_pSearchSourceDlg && !m_pSearchSourceDlg->Create(IDD_SEARCH_SOURCE, this)) return -1;
  // Made here and not in the constructor, unlike the source dialog, because it is given the frame.
  // Stored before Create is tried, so the destructor frees it even when that fails.
  m_pSearchMemoryDlg = m_pApp ? m_pApp->NewSearchMemoryDlg(this) : nullptr;
  if (m_pSearchMemoryDlg && !m_pSearchMemoryDlg->Create(IDD_SEARCH_MEMORY, this)) return -1;
  return 0;
}

// Undoes OnCreate while the window still exists: the settings are written, then the bars and trace
// messages are ended, and the base handler comes last.
void CMainFrame::OnDestroy() {
  CWinApp *app = AfxGetApp();
  app->WriteProfileInt("", kAutoSession, m_settings.m_bAutoSession);
  SaveRecentSessionList();
  DestroyBars();
  m_trace.EndTraceMessages();
  // FALSE because the router may still be there and its messages can name the requests. This call
  // waits for the workers; the destructor's call with TRUE lets the requests go.
  EndConsoleLog(FALSE);
  CTEVMDIFrameWndSizeDock::OnDestroy();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  // The base handler lays out the bars first; the progress control sits in the status bar and must
  // be placed by the bar's new size.
  CTEVMDIFrameWndSizeDock::OnSize(nType, cx, cy);
  RepositionProgressControl();
}

void CMainFrame::OnSysColorChange() {
  CTEVMDIFrameWndSizeDock::OnSysColorChange();
  // The frame has no list of views to recolour: the site manager passes the change on to all
  // units.
  if (m_pSiteMan) m_pSiteMan->NotifyAllUnits(SITE_SystemColours, CDBE_Param(), 0, 0);
}

void CMainFrame::ShowSplash(BOOL bDismiss) {
  if (m_pApp) m_pApp->ShowSplashScreen(this, bDismiss);
}

// ------------------------------------------------------------------ commands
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
  // The dialog writes into this string's memory in place of its own buffer, to make room for many
  // names. The buffer must stay held until the loop below ends, because GetNextPathName reads the
  // names out of it.
  dialog.m_ofn.lpstrFile = buffer.GetBuffer(kOpenFileBuffer);
  // Emptied whole: the names the dialog writes end at two NULs.
  std::fill_n(dialog.m_ofn.lpstrFile, kOpenFileBuffer, '\0');
  dialog.m_ofn.nMaxFile = kOpenFileBuffer;
  dialog.m_ofn.lpstrTitle = kOpenFileTitle;
  INT_PTR answer = dialog.DoModal();
  if (answer == IDOK) {
    // Choosing a.c and b.c in C:\src leaves the folder, then the two names, each ended by a NUL.
    // The dialog joins them, so OpenFile gets C:\src\a.c and then C:\src\b.c, each added to the
    // recent list.
    for (POSITION position = dialog.GetStartPosition(); position;) {
      CString path = dialog.GetNextPathName(position);
      if (!path.IsEmpty()) OpenFile(path, 1);
    }
  }
  // Ends the hold on the buffer on both paths, chosen or cancelled; length 0 because the text is
  // not needed again.
  buffer.ReleaseBuffer(0);
}

void CMainFrame::OnExit() {
  // Posted, not called, so the current command returns before closing starts, and closing takes
  // the same way through OnClose as the window's close box.
  if (CWnd *main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

// Since OnExit only posts, the program that sent the message gets its answer at once and does not
// wait for the closing or its questions.
LRESULT CMainFrame::OnCloseSession(WPARAM, LPARAM) {
  OnExit();
  return 0;
}

// The views read what they show again, and every window of the main window
// is drawn again whole, so nothing drawn before stays on the screen.
void CMainFrame::OnRefreshAll() {
  // The views are told first, so that the painting requested next shows their new contents. The
  // redraw only marks the windows: without RDW_UPDATENOW they paint when their paint messages
  // arrive.
  RefreshAllViews(0, 0);
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CMainFrame::OnToggleTimedRefresh() { OnTimedRefresh(); }

// ------------------------------------------------------------------ private messages
// The setting is answered, and written to the address in the message when
// the frame's own thread sent it: an address that another thread or
// program names is not written.
LRESULT CMainFrame::OnGetTargetConnection(WPARAM, LPARAM lParam) {
  if (lParam && m_trace.TraceMessageAllowed()) *reinterpret_cast<int *>(lParam) = m_settings.m_nTargetConnection;
  return m_settings.m_nTargetConnection;
}

LRESULT CMainFrame::OnSetTargetConnection(WPARAM, LPARAM lParam) {
  // Only 1 to 3 are accepted and anything else becomes 1, so 3 is kept while 0 and 7 both give 1.
  // The range is tested on the full LPARAM, before the cast could cut a large value down into it.
  m_settings.m_nTargetConnection = lParam >= 1 && lParam <= 3 ? static_cast<int>(lParam) : 1;
  return 0;
}

LRESULT CMainFrame::OnBroadcastBegin(WPARAM wParam, LPARAM) {
  // Brackets can nest, so this is a depth and not a flag: after two begins and one end it is 1,
  // and a broadcast is still open. Senders must pair each begin with an end.
  m_nBroadcastNesting++;
  // With a nonzero wParam and the terminate-on-suspend setting, the timed refresh setting is
  // switched off. The end of the bracket does not switch it on again.
  if (wParam != 0 && m_settings.m_bTerminateOnSuspend) m_settings.m_bTimedRefresh = 0;
  return 1;
}

LRESULT CMainFrame::OnBroadcastEnd(WPARAM, LPARAM) {
  m_nBroadcastNesting--;
  return 1;
}

LRESULT CMainFrame::OnRequestDone(WPARAM, LPARAM) {
  // A bar found here also proves that the site manager exists, since SystemViewBar answers null
  // without one; the notice is dropped when the command line view has no bar.
  if (IViewBar *bar = SystemViewBar(SYSVIEW_CommandLine))
    m_pSiteMan->NotifySite(bar, SITE_RequestDone, CDBE_Param(), CDBE_Param(), 0);
  return 0;
}

// ------------------------------------------------------------------ session requests
LRESULT CMainFrame::OnLoadSessionRequest(WPARAM, LPARAM) {
  // The message carries no path: what is loaded is the pending session that the sessions object
  // already holds. The answer is 0 without that object.
  return m_pSessions ? m_pSessions->LoadPendingSession() : 0;
}

// The sender's memory is valid only during this call, so the path is copied out before the request
// is handed on. A request without data is still passed on, with an empty path and has_data false,
// and the sessions object decides on the answer.
BOOL CMainFrame::OnCopyData(CWnd *, COPYDATASTRUCT *pCopyDataStruct) {
  if (!pCopyDataStruct || !m_pSessions) return FALSE;
  const bool has_data = pCopyDataStruct->lpData != nullptr && pCopyDataStruct->cbData != 0;
  CString path;
  if (has_data) {
    char buffer[kCopyPathLength + 1];
    // The sender need not have ended its text, so the length is cut and the terminator added here.
    // With 300 bytes, 259 are copied and the NUL goes to buffer[259], the last element; a NUL
    // inside the data ends the path earlier.
    size_t length = pCopyDataStruct->cbData < kCopyPathLength ? pCopyDataStruct->cbData : kCopyPathLength;
    std::memcpy(buffer, pCopyDataStruct->lpData, length);
    buffer[length] = '\0';
    path = buffer;
  }
  return m_pSessions->AnswerCopyData(pCopyDataStruct->dwData, path, has_data);
}

// ------------------------------------------------------------------ system views
IViewBar *CMainFrame::SystemViewBar(int nIndex) const {
  // Null covers three cases alike: no site manager, no descriptor for the index, or a descriptor
  // without a bar.
  CSiteDescriptor *descriptor = m_pSiteMan ? m_pSiteMan->SystemDescriptor(nIndex) : nullptr;
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

void CMainFrame::ToggleSystemView(int nIndex) {
  if (!m_pSiteMan) return;
  // An existing bar is only shown or hidden, never made again, so hiding a view does not destroy
  // it.
  if (IViewBar *bar = SystemViewBar(nIndex)) {
    // Read before ShowSystemBar changes it; the same value then decides which of the two calls
    // below follows.
    BOOL show = !bar->IsBarVisible();
    ShowSystemBar(bar, show);
    if (show)
      bar->NotifyShown();
    else
      m_pSiteMan->QuerySystemView(nIndex);
    return;
  }
  // The active object is set before the view is opened, and only when there is none, so an
  // automation root already in place is kept.
  if (nIndex == SYSVIEW_CommandLine && m_pApp && m_pApp->GetActiveObject() == nullptr)
    m_pApp->SetActiveObject(m_pApp->NewAutomationRoot());
  m_pSiteMan->OpenSystemView(nIndex);
}
