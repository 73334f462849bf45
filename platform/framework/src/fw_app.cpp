// The message loop, the application object, the command line, message boxes
// and the application lock.
#include <cstring>

#include "fw_internal.h"

// ---------------------------------------------------------------- the message loop

BOOL CWinThread::InitInstance() { return FALSE; }
// After WM_QUIT has ended the loop, m_msgCur is that message and its wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return int(m_msgCur.wParam); }
CWnd *CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::IsIdleMessage(MSG *pMsg) {
  // Repeated mouse moves to the same place and the caret's blink timer do not
  // start another round of idle work.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // Position and message kind must both match: a client move followed by a non-client move at
    // the same point still counts as new.
    if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
      return FALSE;
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  // Windows produces WM_PAINT for as long as a window has an invalid area, so counting it would
  // let idle work that repaints something start itself again.
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // WM_SYSTIMER
}

BOOL CWinThread::PreTranslateMessage(MSG *pMsg) { return fw::pre_translate_walk(pMsg, GetMainWnd()); }

BOOL fw::pre_translate_walk(MSG *pMsg, CWnd *pMainWnd) {
  // From the window the message is for up through its parents to the main
  // window; the first that translates it keeps it from being dispatched.
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    // A window without a permanent wrapper is passed over and the walk goes on with its parent.
    if (CWnd *pWnd = CWnd::FromHandlePermanent(hWnd)) {
      if (pWnd->PreTranslateMessage(pMsg)) return TRUE;
      // The main window has just had its turn; returning here keeps it from being asked again
      // below.
      if (pWnd == pMainWnd) return FALSE;
    }
  }
  // Reached when the walk did not meet the main window, as for a thread message with a null hwnd
  // or a window outside the main window's tree.
  if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->PreTranslateMessage(pMsg)) return TRUE;
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;  // WM_QUIT
  // WM_KICKIDLE is taken from the queue but not dispatched. It still passes IsIdleMessage, so all
  // it does is start a new idle round.
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Command states of the main window and its descendants.
    CWnd *pMainWnd = GetMainWnd();
    if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
      // The descendants are told first, then the main window itself with a message of its own.
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
      pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
  } else if (lCount == 1) {
    // Temporary wrappers made since the last idle time go now.
    CWnd::DeleteTempMap();
  }
  // TRUE asks for another call. Count 0 gives TRUE and count 1 gives FALSE, so an idle period has
  // two rounds: command states, then temporary wrappers.
  return lCount < 1;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    // Idle work runs only while the queue is empty. PM_NOREMOVE leaves a waiting message for
    // PumpMessage to fetch.
    while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    // With idle work finished and the queue empty, PumpMessage blocks in GetMessageA, so the loop
    // uses no processor time while waiting.
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// ---------------------------------------------------------------- the application

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr),
      m_pszExeName(nullptr),
      m_pszHelpFilePath(nullptr),
      m_pszProfileName(nullptr),
      m_pszRegistryKey(nullptr),
      m_hInstance(GetModuleHandleA(nullptr)),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_nHelpCalls(0),
      m_dwLastHelpData(0),
      m_nLastHelpCommand(0),
      m_pRecentFileList(nullptr),
      m_bShellOpen(FALSE) {
  ASSERT(fw::the_app == nullptr);
  // AfxWinMain needs the application object to exist already, so a program defines it as a global,
  // built before WinMain runs.
  fw::the_app = this;
  fw::app_thread = this;
  m_bAutoDelete = FALSE;
  m_hThread = nullptr;
  m_nThreadID = GetCurrentThreadId();
  if (lpszAppName) m_strAppName = lpszAppName;
  // The program's file name gives the default names.
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  CString exe(path);
  // For C:\bin\smoke.exe the last backslash is at 6, so Mid(7) gives smoke.exe, and cutting at the
  // dot gives smoke. Without a backslash ReverseFind gives -1 and the whole string is kept.
  exe = exe.Mid(exe.ReverseFind('\\') + 1);
  if (exe.ReverseFind('.') > 0) exe = exe.Left(exe.ReverseFind('.'));
  m_strExeName = exe;
  // The m_psz pointers refer to the text held by the CString members; whoever assigns such a
  // string must set its pointer again, as InitApplication does.
  m_pszExeName = m_strExeName;
  if (m_strAppName.IsEmpty()) m_strAppName = exe;
  m_pszAppName = m_strAppName;
  // Copied here once: a title that InitApplication loads later changes the application name but
  // not the profile name.
  m_strProfileName = m_strAppName;
  m_pszProfileName = m_strProfileName;
}

CWinApp::~CWinApp() {
  if (fw::the_app == this) {
    fw::the_app = nullptr;
    fw::app_thread = nullptr;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }
// AfxWinMain also calls this when InitInstance returned FALSE, so the settings are saved on that
// path too.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return int(m_msgCur.wParam);
}
int CWinApp::Run() {
  // Without user control, or while a lock is held, the loop runs on with no window, as an
  // automation server needs.
  if (m_pMainWnd == nullptr && AfxOleGetUserCtrl() && AfxOleGetLockCount() == 0) {
    // Nothing to run for: leave at once.
    ::PostQuitMessage(0);
  }
  return CWinThread::Run();
}
BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }
BOOL CWinApp::PreTranslateMessage(MSG *pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

BOOL CWinApp::InitApplication() {
  m_hInstance = GetModuleHandleA(nullptr);
  m_lpCmdLine = GetCommandLineA();
  // The application's name: its title string when the program has one.
  CString title;
  // The title replaces only a name that equals the program's file name; a different name given to
  // the constructor stays.
  if (title.LoadString(AFX_IDS_APP_TITLE) && m_strAppName == m_strExeName) {
    m_strAppName = title;
    m_pszAppName = m_strAppName;
  }
  return TRUE;
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(14));
  return h ? ::LoadIconA(h, lpszResourceName) : nullptr;
}
HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(12));
  return h ? ::LoadCursorA(h, lpszResourceName) : nullptr;
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  m_nHelpCalls++;
  m_dwLastHelpData = dwData;
  m_nLastHelpCommand = nCmd;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  CWnd *pMainWnd = GetMainWnd();
  // The active window comes first so that a box raised from a dialog is owned by that dialog and
  // not by the frame behind it.
  HWND hOwner = ::GetActiveWindow();
  if (hOwner == nullptr && pMainWnd) hOwner = pMainWnd->m_hWnd;
  return AfxShowMessageBox(hOwner, lpszPrompt, m_pszAppName, nType);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

void CWinApp::OnAppExit() {
  // Sending WM_CLOSE takes the same path as closing the window by hand, so a handler there can
  // still refuse.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}
void CWinApp::OnHelp() { WinHelp(0, HELP_CONTEXT); }
void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }
void CWinApp::OnContextHelp() { WinHelp(0, HELP_CONTEXTPOPUP); }

// ---------------------------------------------------------------- the command line

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew) {}
CCommandLineInfo::~CCommandLineInfo() {}

void CCommandLineInfo::ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL) {
  if (bFlag) {
    if (lstrcmpiA(lpszParam, "pt") == 0) {
      m_nShellCommand = FilePrintTo;
    } else if (lstrcmpiA(lpszParam, "p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (lstrcmpiA(lpszParam, "Unregister") == 0 || lstrcmpiA(lpszParam, "Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (lstrcmpiA(lpszParam, "dde") == 0) {
      m_nShellCommand = FileDDE;
    } else if (lstrcmpiA(lpszParam, "Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (lstrcmpiA(lpszParam, "Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = lpszParam;
    // Only the default command becomes FileOpen: "/p a.txt" stays FilePrint with a.txt as its
    // file, while "a.txt" alone opens it.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  } else if (m_nShellCommand == FilePrintTo) {
    // Filled in order: "/pt a.txt P D T" gives file a.txt, printer P, driver D and port T. The
    // flag has to come before the printer name, and further parameters are dropped.
    if (m_strPrinterName.IsEmpty())
      m_strPrinterName = lpszParam;
    else if (m_strDriverName.IsEmpty())
      m_strDriverName = lpszParam;
    else if (m_strPortName.IsEmpty())
      m_strPortName = lpszParam;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo &rCmdInfo) {
  int argc = 0;
  LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; i++) {
    CString param(argv[i]);
    BOOL bFlag = FALSE;
    // A lone "-" or "/" is no flag and goes on as an ordinary parameter.
    if (param.GetLength() > 1 && (param[0] == '-' || param[0] == '/')) {
      bFlag = TRUE;
      param = param.Mid(1);
    }
    rCmdInfo.ParseParam(param, bFlag, i == argc - 1);
  }
  // CommandLineToArgvW returns the array and its strings as one block, released by this single
  // call.
  LocalFree(argv);
}

// ---------------------------------------------------------------- boxes, handles, lock

CWnd *AfxGetMainWnd() {
  CWinThread *pThread = AfxGetThread();
  return pThread ? pThread->GetMainWnd() : nullptr;
}

LPCSTR AfxGetAppName() { return fw::the_app ? fw::the_app->m_pszAppName : ""; }

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  if (fw::the_app) return fw::the_app->DoMessageBox(lpszText, nType, nIDHelp);
  return AfxShowMessageBox(::GetActiveWindow(), lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  if (nIDHelp == UINT(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(text, nType, nIDHelp);
}

namespace {
LONG app_lock_count = 0;
BOOL user_control = TRUE;
}  // namespace

void AfxOleLockApp() { InterlockedIncrement(&app_lock_count); }
void AfxOleUnlockApp() {
  // The decrement's own result is tested, not the counter read again, so with several threads
  // unlocking only the one that reached zero goes on.
  if (InterlockedDecrement(&app_lock_count) == 0 && !user_control) {
    // The last automation object went and no user controls the program: it
    // ends by closing its main window.
    CWnd *pMainWnd = AfxGetMainWnd();
    if (pMainWnd && pMainWnd->m_hWnd)
      pMainWnd->PostMessage(WM_CLOSE);
    else
      ::PostQuitMessage(0);  // a server without a window ends its message loop
  }
}
LONG AfxOleGetLockCount() { return app_lock_count; }
BOOL AfxOleGetUserCtrl() { return user_control; }
// Clearing user control closes nothing by itself; the program ends at the next unlock that brings
// the count to zero.
void AfxOleSetUserCtrl(BOOL bUserCtrl) { user_control = bUserCtrl; }

int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp *pApp = AfxGetApp();
  if (pApp == nullptr) return -1;
  pApp->m_lpCmdLine = lpCmdLine;
  pApp->m_nCmdShow = nCmdShow;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&icc);
  int nResult;
  // FALSE from InitInstance skips the loop but need not mean failure: the smoke program does its
  // work there, returns FALSE and hands its result over through ExitInstance.
  if (!pApp->InitApplication() || !pApp->InitInstance()) {
    if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd) pApp->m_pMainWnd->DestroyWindow();
    nResult = pApp->ExitInstance();
  } else {
    nResult = pApp->Run();
  }
  // Removes temporary wrappers left since the last idle round, or made when the loop was never
  // entered.
  CWnd::DeleteTempMap();
  return nResult;
}
