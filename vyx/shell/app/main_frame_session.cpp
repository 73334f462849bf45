// The main frame's sessions (CFrameSessions): probing a session file,
// loading a session (the instance subtree filled from the file, then every
// settings group read back and the stored target, images, views and action
// points restored), saving one, the start-up's choice of the session and the
// first target connection, the session requests of other programs
// (WM_COPYDATA and the automation root's WM_MAINFRAME_LOAD_SESSION), and
// the import of user format descriptions.
//
// A session load or save, and each nested message loop of the router (a
// target connection, an image load that waits), takes messages of other
// programs: while one runs, their session requests are refused and the
// automation root's load waits until it has ended, so that a second load
// never resets the debug state under a running one.
#include <cstring>

#include "command_line.h"
#include "engine_requests.h"
#include "file_dialogs.h"
#include "frame_host.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "session_files.h"
#include "router.h"
#include "shell_host.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "view_bar_site.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The probe key below the application key, named by the calling thread.
const char kProbeKeyFormat[] = "00VYXTemp-thr0x%08X";

// The answers of ProbeSessionFile besides the registry's codes.
const int kProbeCannotOpen = 2;
const LONG kNotRegistryFile = 1017;

// The request types of WM_COPYDATA.
enum : ULONG_PTR {
  kCopyLoadSession = 2,
  kCopyLoadDefault = 3,
  kCopySaveSession = 4,
  kCopySaveDefault = 5,
  kCopyIsCurrentSession = 6
};

// Import of user formats: the second text and the two words of the request.
const char kImportMode[] = "m";
const long kImportFlag = 0, kImportStatus = 32;
const size_t kImportResultLength = 512;

// The timer that retries a deferred load while a nested loop of the router
// runs, and its period.
const UINT_PTR kSessionRetryTimer = 7010;
const UINT kSessionRetryPeriodMs = 100;

// Marks a session load or save as running while it lives.
class SessionBusy {
 public:
  explicit SessionBusy(int &count) : count_(count) { ++count_; }
  ~SessionBusy() { --count_; }
  SessionBusy(const SessionBusy &) = delete;
  SessionBusy &operator=(const SessionBusy &) = delete;

 private:
  int &count_;
};

// A message box of a string that names a file.
void ShowFileBox(UINT nStringId, LPCSTR lpszPath, UINT nType) {
  CString format, text;
  format.LoadString(nStringId);
  text.Format(format, lpszPath ? lpszPath : "");
  VYXMessageBox(text, nType, 0);
}

void CALLBACK RetrySessionLoad(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  ::KillTimer(hWnd, nIDEvent);
  ::PostMessageA(hWnd, WM_MAINFRAME_LOAD_SESSION, 0, 0);
}

}  // namespace

// ------------------------------------------------------------------ probing and loading
int CFrameSessions::ProbeSessionFile(LPCSTR lpszPath) {
  if (!lpszPath || !vyx_shell_host::can_open_file(lpszPath, false)) return kProbeCannotOpen;
  CWinApp *app = AfxGetApp();
  HKEY application = app ? app->GetAppRegistryKey() : nullptr;
  if (!application) return ERROR_INVALID_HANDLE;
  CString name;
  name.Format(kProbeKeyFormat, static_cast<unsigned>(vyx_shell_host::current_thread_id()));
  vyx_shell_host::delete_tree(application, name);
  HKEY probe = vyx_shell_host::create_key(application, name);
  LONG status = ERROR_INVALID_HANDLE;
  if (probe) {
    status = m_frame.GetHost()->GetSettings().ReadSessionFile(probe, lpszPath);
    // A file that filled nothing holds no session.
    if (status == ERROR_SUCCESS && vyx_shell_host::subkey_names(probe).empty() &&
        vyx_shell_host::value_names(probe).empty())
      status = kNotRegistryFile;
    vyx_shell_host::close_key(probe);
  }
  vyx_shell_host::delete_tree(application, name);
  vyx_shell_host::close_key(application);
  return static_cast<int>(status);
}

LONG CFrameSessions::FillInstanceKey(LPCSTR lpszPath) {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  HKEY key = settings.GetInstanceKey();
  if (!key) return ERROR_INVALID_HANDLE;
  LONG status = settings.ReadSessionFile(key, lpszPath);
  vyx_shell_host::close_key(key);
  return status;
}

int CFrameSessions::LoadSession(LPCSTR lpszPath, int bAddToRecent) {
  CWaitCursor wait;
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  int loaded = 0;
  {
    SessionBusy busy(m_nSessionBusy);
    int probe = ProbeSessionFile(lpszPath);
    if (probe != 0) {
      if (probe == kProbeCannotOpen) {
        if (settings.GetDefaultSessionPath() != lpszPath) ShowFileBox(IDS_SESSION_NOT_FOUND, lpszPath, 0);
      } else if (probe == kNotRegistryFile) {
        ShowFileBox(IDS_SESSION_INVALID, lpszPath, 0);
      } else {
        ShowFileBox(IDS_SESSION_NOT_LOADED, lpszPath, 0);
      }
    } else {
      settings.SetSessionPath(lpszPath);
      settings.DeleteInstanceKey();
      if (FillInstanceKey(lpszPath) != ERROR_SUCCESS) {
        ShowFileBox(IDS_SESSION_NOT_LOADED, lpszPath, 0);
      } else {
        m_frame.ReadWindowPlacement();
        m_frame.LoadToolbarState();
        m_frame.ReadInterfaceSettings();
        m_frame.ResetDebugState();
        if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->OpenSystemView(SYSVIEW_Control);
        if (m_frame.Settings().m_bReselectTarget && m_frame.ReadDebugEnvironment()) {
          if (m_frame.Settings().m_bRunConfigScript && !m_frame.Settings().m_strConfigScript.IsEmpty()) {
            if (settings.SessionFileExists(m_frame.Settings().m_strConfigScript)) {
              IViewBar *bar = m_frame.SystemViewBar(SYSVIEW_CommandLine);
              if (!bar)
                m_frame.ToggleSystemView(SYSVIEW_CommandLine);
              else if (!bar->IsBarVisible())
                m_frame.ShowViewBar(bar, TRUE);
              CUnit *unit = nullptr;
              if (m_frame.GetSiteMan() && m_frame.GetSiteMan()->GetCurrentUnit(unit) == SITEMAN_Ok && unit) {
                const std::string script = vyx_shell_host::full_path(m_frame.Settings().m_strConfigScript);
                m_frame.GetSiteMan()->Notify(unit, SITE_SessionLoaded, static_cast<const void *>(script.c_str()), 0,
                                             0);
              }
            } else {
              ShowFileBox(IDS_CONFIG_SCRIPT_MISSING, m_frame.Settings().m_strConfigScript, MB_ICONINFORMATION);
            }
          }
          if (m_frame.Settings().m_bReloadImages) {
            if (m_frame.ReadImages()) {
              m_frame.RestoreActionPoints(1);
              m_frame.ReadViews(nullptr);
            }
          } else {
            m_frame.RestoreActionPoints(0);
          }
          if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->RestoreViews();
        }
        if (bAddToRecent) m_frame.AddToRecentSessions(lpszPath);
        loaded = 1;
      }
    }
  }
  // A load the automation root asked for while this one ran comes now.
  if (m_bSessionLoadDeferred && !IsSessionRequestBlocked() && m_frame.m_hWnd)
    m_frame.PostMessage(WM_MAINFRAME_LOAD_SESSION, 0, 0);
  return loaded;
}

int CFrameSessions::SaveSession(LPCSTR lpszPath) {
  CWaitCursor wait;
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  LONG status = ERROR_INVALID_HANDLE;
  {
    SessionBusy busy(m_nSessionBusy);
    m_frame.WriteWindowPlacement();
    m_frame.SaveToolbarState();
    if (m_frame.m_hWnd) m_frame.SaveSizeBarState(settings.GetInstanceName());
    m_frame.WriteInterfaceSettings();
    m_frame.WriteDebugEnvironment();
    m_frame.WriteImages();
    m_frame.WriteViews();
    m_frame.SaveActionPoints();
    m_frame.SaveWatches();
    if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->SaveViewStates();
    if (HKEY key = settings.GetInstanceKey()) {
      status = settings.SaveSessionFile(key, lpszPath);
      vyx_shell_host::close_key(key);
    }
  }
  if (m_bSessionLoadDeferred && !IsSessionRequestBlocked() && m_frame.m_hWnd)
    m_frame.PostMessage(WM_MAINFRAME_LOAD_SESSION, 0, 0);
  return status == ERROR_SUCCESS ? 1 : 0;
}

// ------------------------------------------------------------------ start-up
void CFrameSessions::ProcessStartupOptions(CAppCommandLineInfo &info) {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  CString path;
  int mode = 0;
  bool plain_start = false;
  if (info.IsClearRegistry()) {
    path = settings.GetDefaultSessionPath();
    mode = 1;
  } else if (info.IsRestoreDefault()) {
    plain_start = true;
  } else if (info.IsSession()) {
    path = info.GetSessionFileName();
    mode = 2;
  } else if (!m_frame.Settings().m_bAutoSession) {
    plain_start = true;
  } else {
    path = settings.GetDefaultSessionPath();
    mode = 1;
  }
  const int show = AfxGetApp() ? AfxGetApp()->m_nCmdShow : SW_SHOW;
  if (plain_start) {
    m_frame.ShowWindow(show);
    if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->OpenSystemView(SYSVIEW_Control);
    m_frame.ApplyTargetEnvironment(nullptr);
    return;
  }
  const bool opened = vyx_shell_host::can_open_file(path, false);
  if (opened) path = vyx_shell_host::full_path(path).c_str();
  if (mode == 1 && !opened) {
    m_frame.ShowWindow(show);
    if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->OpenSystemView(SYSVIEW_Control);
    m_frame.ApplyTargetEnvironment(nullptr);
    return;
  }
  while (ProbeSessionFile(path) != 0) {
    m_frame.GetHost()->HideSplash();
    ShowFileBox(IDS_SESSION_NOT_LOADED, path, 0);
    CLoadSessionDlg dialog(&m_frame);
    if (dialog.DoModal() != IDOK) {
      m_frame.ShowWindow(show);
      if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->OpenSystemView(SYSVIEW_Control);
      return;
    }
    path = dialog.GetPathName();
  }
  // A session that could not be filled read no placement: the frame is
  // shown as it is.
  if (!LoadSession(path, mode == 2) && m_frame.m_hWnd && !m_frame.IsWindowVisible()) m_frame.ShowWindow(show);
  if (mode == 1 && !m_frame.Settings().m_bReselectTarget) {
    m_frame.ApplyTargetEnvironment(nullptr);
    if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->RestoreViews();
  }
}

// ------------------------------------------------------------------ requests of other programs
BOOL CFrameSessions::IsSessionRequestBlocked() const {
  if (m_nSessionBusy > 0) return TRUE;
  CRouter *router = m_frame.GetHost() ? m_frame.GetHost()->GetRouter() : nullptr;
  return router && router->IsInNestedLoop();
}

void CFrameSessions::SetPendingSessionFile(LPCSTR lpszPath) { m_strPendingSession = lpszPath ? lpszPath : ""; }

LRESULT CFrameSessions::LoadPendingSession() {
  if (IsSessionRequestBlocked()) {
    // Kept until the running load, save or nested loop has ended.
    m_bSessionLoadDeferred = 1;
    if (m_nSessionBusy == 0 && m_frame.m_hWnd)
      ::SetTimer(m_frame.m_hWnd, kSessionRetryTimer, kSessionRetryPeriodMs, &RetrySessionLoad);
    return 0;
  }
  m_bSessionLoadDeferred = 0;
  if (LoadSession(m_strPendingSession, 1)) return 1;
  IViewBar *bar = m_frame.SystemViewBar(SYSVIEW_CommandLine);
  return bar ? bar->SendRequest(SITE_SessionLoadFailed, CDBE_Param(), CDBE_Param(), 0) : 0;
}

BOOL CFrameSessions::AnswerCopyData(ULONG_PTR nType, const CString &strPath, BOOL bHasPath) {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  switch (nType) {
    case kCopyLoadSession:
      if (!bHasPath || IsSessionRequestBlocked()) return FALSE;
      if (!vyx_shell_host::can_open_file(strPath, true)) return FALSE;
      LoadSession(strPath, 0);
      return TRUE;
    case kCopyLoadDefault:
      if (IsSessionRequestBlocked()) return FALSE;
      LoadSession(settings.GetDefaultSessionPath(), 0);
      return TRUE;
    case kCopySaveSession:
      if (!bHasPath || IsSessionRequestBlocked()) return FALSE;
      SaveSession(strPath);
      return TRUE;
    case kCopySaveDefault:
      if (IsSessionRequestBlocked()) return FALSE;
      SaveSession(settings.GetDefaultSessionPath());
      return TRUE;
    case kCopyIsCurrentSession: return bHasPath && settings.GetSessionPath() == strPath;
    default: return FALSE;
  }
}

// ------------------------------------------------------------------ user formats
void CFrameSessions::ImportFormats(LPCSTR lpszPath) {
  CRouter *router = m_frame.GetHost() ? m_frame.GetHost()->GetRouter() : nullptr;
  if (!router) return;
  char result[kImportResultLength] = "";
  // The record's file list ends each name with a line end.
  const CString files = CString(lpszPath ? lpszPath : "") + "\n";
  CFormatImportRecord record{files, kImportMode, result, kImportFlag, kImportStatus};
  router->EDMImportFormats(reinterpret_cast<LONG_PTR>(&record));
  result[sizeof result - 1] = '\0';
  VYXMessageBox(result, 0, 0);
}
