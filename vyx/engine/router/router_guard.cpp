// The engine call guard's report, the filter of engine errors (ignored,
// written to the Output view, shown in a box, or fatal with the user's choice)
// and the message-box service of the engine's console requests.
#include <cstring>
#include <new>

#include "engine_error_classes.h"
#include "router.h"
#include "router_frame.h"
#include "router_host.h"
#include "site_man.h"

const char CRouter::kGuardModule[] = "VYX.EXE";

namespace {
bool InTable(EngineErrorClassTable table, unsigned long code) {
  for (size_t i = 0; i < table.count; i++) {
    if (table.codes[i] == code) return true;
  }
  return false;
}

// The hook of the box being shown; set and cleared under the message-box
// lock only.
HHOOK centre_hook = nullptr;
}  // namespace

// ------------------------------------------------------------------ the call guard
CTEV3Excep *CRouter::GuardReportOf(CException *e) {
  if (e->IsKindOf(RUNTIME_CLASS(CTEV3Excep))) return static_cast<CTEV3Excep *>(e);
  return new CTEV3Excep(e);  // takes the cause's text and deletes it
}

void CRouter::ReportGuardException(CTEV3Excep *pReport, int nLine) {
  pReport->SetFileLineInfo(kGuardModule, nLine);
  pReport->Process(CTEV3Excep::PROCESS_Report);
  pReport->Delete();
}

// ------------------------------------------------------------------ engine errors
unsigned long CRouter::HighestCode(const CDBE_Error *pError) {
  return pError != nullptr ? pError->GetCode(pError->GetHighest()) : 0;
}

void CRouter::CallDeleteItem(CDBE_Param item) {
  if (!item || !m_pEngine->IsAvailable()) return;
  m_pEngine->DeleteItem(item);
}

int CRouter::ClassifyEngineError(unsigned long nCode) {
  if (InTable(EngineErrorsShownInBox(), nCode)) return 3;
  if (InTable(EngineErrorsIgnored(), nCode)) return 1;
  return 2;
}

bool CRouter::IsReportedWarning(unsigned long nCode) { return InTable(EngineWarningsReported(), nCode); }

unsigned long CRouter::ProcessEngineError(CDBE_Error *pError) {
  CSiteMan *siteMan = SiteMan();
  if (siteMan == nullptr) return SITEMAN_Ok;  // nothing shown, the error kept
  unsigned long code = HighestCode(pError);
  CTEVError error(code);
  unsigned long severity = code & 3;
  if (severity == 3) return ProcessEngineFatal(pError, true);

  bool reportAll = m_pFrameSettings != nullptr && m_pFrameSettings->GetReportAllWarnings() != 0;
  bool write = false, box = false;
  if (reportAll) {
    write = true;
    box = severity == 2 && ClassifyEngineError(code) == 3;
  } else if (code != kEngineErrorQuietUnlessReportAll) {
    if (severity == 2) {
      int kind = ClassifyEngineError(code);
      write = kind == 2;
      box = kind == 3;
    } else if (severity == 1) {
      write = IsReportedWarning(code);
    }
  }
  if (write) {
    CString text;
    error.Trace(pError, text);
    siteMan->WriteToOutput(1, text, 0);
  }
  // A failure met inside a member that an automation client called goes to
  // that client with the engine's text and code; no box waits there for a
  // person to close it.
  bool automation = severity == 2 && CTEVError::InAutomationCall();
  if (automation) error.ProcessAutoDBEError(pError);
  if (box && !automation) error.ProcessDBEError(pError);
  CallDeleteItem(pError);
  return code;
}

unsigned long CRouter::ProcessEngineFatal(CDBE_Error *pError, bool bRemember) {
  unsigned long code = HighestCode(pError);
  CTEVError error(code);
  // After shut-down fatal errors are neither shown nor handed back.
  if (m_pApp == nullptr || m_pApp->GetRouter() == nullptr) return code;
  CString text;
  error.Trace(pError, text);
  if (CSiteMan *siteMan = m_pApp->GetSiteMan()) siteMan->WriteToOutput(1, text, 0);
  unsigned long result = code;
  if (!m_bFatalReported) {
    m_pApp->HideSplash();
    result = static_cast<unsigned long>(error.ProcessDBEFatal(pError, m_nFatalAction));
    if (bRemember) m_bFatalReported = 1;
    if (m_pMainFrame != nullptr) m_pMainFrame->PostFrameMessage(WM_MAINFRAME_FATAL_ERROR, 0, 0);
  }
  CallDeleteItem(pError);
  return result;
}

// ------------------------------------------------------------------ message boxes
int CRouter::ShowMessageBox(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  static const UINT kButtons[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE};
  UINT buttons = nType & 0xFF;
  if (buttons == 6) {
    // No box: the text goes to the main frame's status line.  The caller may
    // be an engine thread, so a copy travels to the GUI thread, which shows it.
    const char *text = lpszText != nullptr ? lpszText : "";
    size_t length = std::strlen(text);
    char *copy = new (std::nothrow) char[length + 1];
    if (copy != nullptr) {
      std::memcpy(copy, text, length + 1);
      if (m_hWnd == nullptr || !::PostMessageA(m_hWnd, WM_ROUTER_STATUS_TEXT, 0, reinterpret_cast<LPARAM>(copy))) {
        delete[] copy;
      }
    }
    return 0;
  }
  if (buttons >= sizeof kButtons / sizeof kButtons[0]) return -1;

  UINT icon = 0;
  switch (nType & 0xF00) {
    case 0x100: icon = MB_ICONEXCLAMATION; break;
    case 0x200:
    case 0x400: icon = MB_ICONSTOP; break;
    case 0x300: icon = MB_ICONINFORMATION; break;
    default: break;
  }
  if (m_hWnd != nullptr) ::PostMessageA(m_hWnd, WM_ROUTER_HIDE_SPLASH, 0, 0);
  switch (ShowMessageBoxLocked(hOwner, lpszText, lpszCaption, kButtons[buttons] | icon)) {
    case IDOK: return 0;
    case IDCANCEL: return 1;
    case IDYES: return 2;
    case IDNO: return 3;
    case IDABORT: return 4;
    case IDRETRY: return 5;
    case IDIGNORE: return 6;
    default: return -1;
  }
}

int CRouter::ShowMessageBoxLocked(HWND hOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  CSectionLock hold(m_messageBoxLock);
  // A hook of the calling thread only: the box is made on this thread.
  centre_hook = ::SetWindowsHookExA(WH_CBT, &CRouter::CentreHookProc, nullptr, ::GetCurrentThreadId());
  int button = AfxShowMessageBox(hOwner, lpszText, lpszCaption, nType);
  if (centre_hook != nullptr) {
    ::UnhookWindowsHookEx(centre_hook);
    centre_hook = nullptr;
  }
  return button;
}

LRESULT CALLBACK CRouter::CentreHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = centre_hook;
  if (nCode == HCBT_ACTIVATE) {
    try {
      TEV3CenterWindow(reinterpret_cast<HWND>(wParam));
    } catch (CException *e) {
      CTEV3Excep *report = GuardReportOf(e);
      report->SetFileLineInfo(kGuardModule, __LINE__);
      report->Delete();  // not shown: a box is on its way
    } catch (...) {
      CTEV3Excep *report = new CTEV3Excep();
      report->SetFileLineInfo(kGuardModule, __LINE__);
      report->Delete();
    }
    if (centre_hook != nullptr) {
      ::UnhookWindowsHookEx(centre_hook);
      centre_hook = nullptr;
    }
  }
  return ::CallNextHookEx(hook, nCode, wParam, lParam);
}

LRESULT CRouter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ROUTER_STATUS_TEXT) {
    char *text = reinterpret_cast<char *>(lParam);
    if (m_pProgress != nullptr && text != nullptr) m_pProgress->SetStatusMessage(text);
    delete[] text;
    return 0;
  }
  return CDBEX_EventSink::WindowProc(message, wParam, lParam);
}
