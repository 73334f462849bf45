// The error library: code texts, error boxes and choices, the guard's
// exception and scope, and the report of processor faults inside a guard.
#include "tev3err.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace {

// Turns error codes into texts and brings them to the user in a message box, or to the client of a
// running automation call, and reports framework exceptions and processor faults. A trace of an
// engine error composes its text and stores it by code, so that a later report of the bare code
// finds the engine's words. Showing an engine error also leaves a mark that lets the caller's
// report of the same code pass silently once. The stored texts and the mark belong to the whole
// process and share one lock, while guard scopes form a chain per thread that the fault handler
// reads.
AFX_EXTENSION_MODULE tev3err_module = {FALSE, nullptr, nullptr};

// Both values belong to the process, not to a thread, so a code stored by one thread replaces what
// another stored before.
volatile DWORD last_internal_error = 0;
volatile unsigned long last_auto_error = 0;

// Short texts of the codes the debugger names: its own statuses and the
// engine codes it treats specially.
struct CodeText {
  unsigned long code;
  const char *text;
};
// Searched from the top until a code matches, so the order of the rows has no effect as long as a
// code stands here once.
const CodeText kCodeTexts[] = {
    {10, "The display format control could not be started."},
    {28, "The list row could not be shown."},
    {262, "There is no object of that id or kind."},
    {266, "The request is not known."},
    {334, "The operation is not allowed now."},
    {518, "The parent object does not exist."},
    {590, "The argument is not a context."},
    {773, "There are no more objects."},
    {774, "The parent object does not exist."},
    {846, "The object is not connected to the debug engine, or is not of the kind the member needs."},
    {1030, "The contained object does not exist."},
    {1035, "The connection to the target failed."},
    {1102, "The list could not be made."},
    {1286, "The container object does not exist."},
    {1290, "The image was not reloaded."},
    {1291, "The target could not be loaded."},
    {1358, "The value cannot be dereferenced."},
    {1542, "The object cannot be made current."},
    {1798, "There is no such register or processor."},
    {1870, "The range is empty or too large (at most 16777216 bytes, 32767 lines)."},
    {2054, "The object is not an image."},
    {2126, "The value is not one the member takes (a count from 1, a breakpoint size of 0, 16 or 32)."},
    {2113, "The debug engine reported a warning."},
    {2382, "Not allowed while the target is running: stop it first."},
    {2369, "The debug engine reported a warning about the target."},
    {2566, "There is no unit or position."},
    {2626, "The debug engine could not complete the request."},
    {3334, "The position is incomplete."},
    {4673, "The processor is not running."},
    {5186, "The source file is not available."},
    {5442, "The target did not answer."},
    {5894, "Nothing is selected."},
    {6722, "The memory could not be read."},
    {7234, "The value is not available."},
    {7746, "The memory could not be written."},
    {7942, "The object could not be made."},
    {8514, "The register could not be written."},
    {8966, "The file was not found."},
    {11586, "The breakpoint could not be set."},
    {11842, "The watchpoint could not be set."},
    {13634, "The expression has no value in this scope."},
    {14658, "The new program counter does not fit the current stack."},
    {15170, "The image could not be loaded."},
    {16706, "The request was cancelled."},
    {17218, "The source file could not be read."},
    {18498, "An image is already loaded on the processor."},
    {18754, "The image was not loaded."},
    {0x20001642UL, "The trace data could not be read."},
    {0x20003442UL, "The trace buffer could not be configured."},
    {0x40000042UL, "The debug engine ran out of memory."},
    {0x80002842UL, "The target configuration is not valid."},
    {0x80004042UL, "The flash download reported an error."},
    {0x80006D46UL, "The connection to the target was lost."},
};

const char *severity_caption(unsigned long code) {
  // The low two bits of a code carry its severity: 2113 is 0x841 and gives 1, a warning; 1035 is
  // 0x40B and gives 3, fatal; 10 gives 2 and falls to the default, as does 0.
  switch (code & 3) {
    case 1: return "Warning";
    case 3: return "Fatal Error";
    default: return "Error";
  }
}

// Fatal and ordinary errors share the stop icon; the caption tells them apart.
UINT severity_icon(unsigned long code) { return (code & 3) == 1 ? MB_ICONEXCLAMATION : MB_ICONSTOP; }

// The owner of a box: the window the user works in, which is the main
// window or the dialog it is running.  A box owned by the main window while
// a modal dialog runs would give the main window back the activation when
// it closes, leaving the dialog open behind it.
HWND box_owner() {
  CWnd *main = AfxGetMainWnd();
  HWND owner = main ? main->GetSafeHwnd() : nullptr;
  // Without a main window the result is null and the box has no owner.
  if (!owner || !::IsWindow(owner)) return owner;
  HWND popup = ::GetLastActivePopup(owner);
  // GetLastActivePopup returns the window itself when it has no active popup. A hidden or disabled
  // popup is passed over, and the main window owns the box.
  if (popup && popup != owner && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup)) return popup;
  return owner;
}

// The texts of the engine's codes as the last traces composed them, so that
// a caller reporting only the code shows the engine's words; and the engine
// code whose box was shown last, so that the same failure reported again by
// its caller is not shown twice.
std::mutex engine_texts_lock;
const size_t kEngineTextsKept = 32;
// Newest first, with a code at most once; engine_texts_lock guards this list and the two values
// below.
std::deque<std::pair<unsigned long, CString>> engine_texts;
unsigned long boxed_engine_code = 0;
bool engine_code_boxed = false;

void remember_engine_text(unsigned long code, const CString &text) {
  std::lock_guard<std::mutex> hold(engine_texts_lock);
  // The older text of the code goes first, so that the list keeps one entry per code. The loop
  // must end right after the erase, which invalidates the iterator.
  for (auto at = engine_texts.begin(); at != engine_texts.end(); ++at) {
    if (at->first == code) {
      engine_texts.erase(at);
      break;
    }
  }
  engine_texts.push_front({code, text});
  // The 33rd distinct code pushes out the one remembered longest ago. Looking a text up does not
  // move it to the front.
  if (engine_texts.size() > kEngineTextsKept) engine_texts.pop_back();
}

// Copies the text while the lock is held, since another thread may drop the entry afterwards. On a
// miss the caller's text stays as it was.
bool remembered_engine_text(unsigned long code, CString &text) {
  std::lock_guard<std::mutex> hold(engine_texts_lock);
  for (const auto &entry : engine_texts) {
    if (entry.first == code) {
      text = entry.second;
      return true;
    }
  }
  return false;
}

void mark_boxed(bool boxed, unsigned long code) {
  std::lock_guard<std::mutex> hold(engine_texts_lock);
  engine_code_boxed = boxed;
  boxed_engine_code = code;
}

// Whether the code's box was the last one shown; the mark is used once.
bool take_boxed(unsigned long code) {
  std::lock_guard<std::mutex> hold(engine_texts_lock);
  bool same = engine_code_boxed && boxed_engine_code == code;
  // Cleared on a mismatch too: a report of another code in between ends the suppression.
  engine_code_boxed = false;
  return same;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return AfxInitExtensionModule(tev3err_module, hInstance);
  if (dwReason == DLL_PROCESS_DETACH) AfxTermExtensionModule(tev3err_module);
  // Thread notifications need no work here and simply succeed.
  return TRUE;
}

void InitialiseTEV3ErrDLL() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  // Links the module into the framework's resource chain, where LoadString finds this library's
  // strings. The flag above keeps repeated calls from linking it again.
  new CDynLinkLibrary(tev3err_module);
}

void SetLastInternalError(DWORD code) { last_internal_error = code; }

DWORD GetLastInternalError() { return last_internal_error; }

BOOL TEV3CenterWindow(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return FALSE;
  RECT window, area;
  ::GetWindowRect(hWnd, &window);
  HWND owner = ::GetWindow(hWnd, GW_OWNER);
  // A hidden or minimised owner gives no useful rectangle to centre on, so the work area of the
  // screen is used instead.
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  int width = window.right - window.left, height = window.bottom - window.top;
  // With an area from 100 to 900 and a width of 200, x is 100 + (800 - 200) / 2 = 400. A window
  // wider than the area gets a negative offset and sticks out equally on both sides.
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  // The flags make the call ignore the zero size and the null insert position, and leave the
  // activation where it is.
  return ::SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ------------------------------------------------------------------ CTEVError
CTEVError::CTEVError(unsigned long code) : m_nCode(code) {}

CTEVError::~CTEVError() {}

// Uses the table alone and does not look at remembered engine texts. A code without a row reads as
// its number, padded to eight hex digits.
CString CTEVError::TextOf(unsigned long code) {
  for (const CodeText &entry : kCodeTexts) {
    if (entry.code == code) return CString(entry.text);
  }
  CString text;
  text.Format("Error 0x%08lX", code);
  return text;
}

// A remembered text ends with the code in brackets, which a text from the table does not; the same
// code can therefore read differently before and after a trace.
CString CTEVError::ReportText(unsigned long code) {
  CString text;
  if (remembered_engine_text(code, text)) return text;
  return TextOf(code);
}

tagTEV_ERROR_RETURN CTEVError::ProcessErrorCode(const char *context) {
  // Tested before the mark is taken, so a call from automation shows no box and leaves the mark in
  // place. The context is not passed on to the client.
  if (InAutomationCall()) {
    ProcessAutoErrorCode();
    return TEV_ERROR_Stop;
  }
  bool with_context = context && *context;
  // The engine's box of this failure was just shown: once is enough.
  if (take_boxed(m_nCode) && !with_context) return TEV_ERROR_Stop;
  CString text = ReportText(m_nCode);
  if (!with_context) {
    AfxShowMessageBox(box_owner(), text, severity_caption(m_nCode), MB_OK | severity_icon(m_nCode));
    return TEV_ERROR_Stop;
  }
  // With a context the user chooses whether the caller goes on.
  text = CString(context) + "\n\n" + text;
  int answer = AfxShowMessageBox(box_owner(), text, severity_caption(m_nCode), MB_OKCANCEL | severity_icon(m_nCode));
  // An answer other than OK counts as stop.
  return answer == IDOK ? TEV_ERROR_GoOn : TEV_ERROR_Stop;
}

void CTEVError::ProcessAutoErrorCode() {
  // Recorded before the test for zero, so a zero resets the last code while a pending error stays
  // untouched.
  last_auto_error = m_nCode;
  if (m_nCode == 0) return;
  const SCODE code = static_cast<SCODE>(AutoErrorScode(m_nCode));
  CString text = TextOf(m_nCode), earlier;
  SCODE earlier_code = 0;
  if (CCmdTarget::GetPendingDispatchError(earlier, earlier_code)) {
    // After ProcessAutoDBEError has set the engine's text, a report of the same code would
    // otherwise replace it with the plainer text of the table.
    if (earlier_code == code) return;  // the engine's own text of this code
    // An earlier error of a different code keeps its text below the new one, but its code gives
    // way to the new code.
    if (!earlier.IsEmpty()) text += "\n" + earlier;
  }
  CCmdTarget::SetPendingDispatchError(0, text, code);
}

bool CTEVError::InAutomationCall() { return CCmdTarget::InDispatchCall() != FALSE; }

// The top bit makes the value negative, which COM reads as a failure: 846 is 0x34E and becomes
// 0x8000034E. A code that has the bit already is unchanged.
long CTEVError::AutoErrorScode(unsigned long code) { return static_cast<long>(code | 0x80000000UL); }

void CTEVError::ProcessAutoDBEError(CDBE_Error *error) {
  last_auto_error = m_nCode;
  CString text;
  Trace(error, text);
  // Replaces a pending error without merging its text, unlike ProcessAutoErrorCode.
  CCmdTarget::SetPendingDispatchError(0, text, static_cast<SCODE>(AutoErrorScode(m_nCode)));
}

unsigned long CTEVError::LastAutoErrorCode() { return last_auto_error; }

void CTEVError::Trace(CDBE_Error *error, CString &text) {
  text.Empty();
  // A newly traced error ends the suppression left by an earlier box, so the next report of that
  // code is shown.
  mark_boxed(false, 0);
  CDBE_Index index;
  if (error) {
    // The index carries the position from one GetNextError call to the next, while GetText takes a
    // position counted from 1. Both must advance together, or a text would be paired with another
    // entry's code.
    for (int i = 0; i < error->GetHighest(); i++) {
      unsigned long code = error->GetNextError(index);
      // The engine's own text of the code, when it gave one, says more than
      // the table's.
      CString own = error->GetText(i + 1);
      CString line;
      line.Format("%s (0x%08lX)", static_cast<const char *>(own.IsEmpty() ? TextOf(code) : own), code);
      // Stores the line with its number but without its neighbours, so a later report of this code
      // shows its own part of the trace.
      remember_engine_text(code, line);
      if (!text.IsEmpty()) text += "; ";
      text += line;
    }
  }
  // Reached for a null error or one without entries. This fallback line is not remembered.
  if (text.IsEmpty()) text.Format("%s (0x%08lX)", static_cast<const char *>(TextOf(m_nCode)), m_nCode);
}

int CTEVError::ProcessDBEError(CDBE_Error *error) {
  CString text;
  Trace(error, text);
  int answer = AfxShowMessageBox(box_owner(), text, severity_caption(m_nCode), MB_OK | severity_icon(m_nCode));
  // Must follow Trace, which clears the mark.
  mark_boxed(true, m_nCode);
  return answer;
}

int CTEVError::ProcessDBEFatal(CDBE_Error *error, DBE_Action &action) {
  CString text;
  Trace(error, text);
  text +=
      "\n\nThe debug engine cannot go on with this target.\n"
      "Yes: keep the target environment and configure the target again.\n"
      "No: configure the target again.\n"
      "Cancel: close the debugger.";
  int answer = AfxShowMessageBox(box_owner(), text, "Fatal Error", MB_YESNOCANCEL | MB_ICONSTOP);
  // An answer other than Yes or No, such as Cancel, closes the debugger. No mark is left here, so
  // a later report of the same code shows its own box.
  action = answer == IDYES ? DBE_HoldAndReconfigure : answer == IDNO ? DBE_Reconfigure : DBE_Close;
  return action;
}

// ------------------------------------------------------------------ CTEV3Excep
IMPLEMENT_DYNAMIC(CTEV3Excep, CException)

CTEV3Excep::CTEV3Excep() : m_nLine(0), m_strCause("Unknown exception") {}

// Takes ownership of the cause and deletes it once its text is copied, so the caller must not use
// it afterwards. A cause without a message is named by its class; a null cause leaves the default
// text.
CTEV3Excep::CTEV3Excep(CException *cause) : m_nLine(0), m_strCause("Unknown exception") {
  if (!cause) return;
  char text[512] = "";
  if (cause->GetErrorMessage(text, sizeof text) && text[0]) {
    m_strCause = text;
  } else {
    m_strCause = cause->GetRuntimeClass()->m_lpszClassName;
  }
  cause->Delete();
}

CTEV3Excep::~CTEV3Excep() {}

void CTEV3Excep::SetFileLineInfo(const char *module, int line) {
  m_strModule = module ? module : "";
  m_nLine = line;
}

CString CTEV3Excep::GetReportText() const {
  CString text;
  text.Format("An exception occurred in %s at line %d.\nCause: %s",
              m_strModule.IsEmpty() ? "an unknown module" : static_cast<const char *>(m_strModule), m_nLine,
              static_cast<const char *>(m_strCause));
  return text;
}

// Tracing returns 0 and shows nothing; other types return the button pressed in the box.
int CTEV3Excep::Process(PROCESS_TYPE type) {
  CString text = GetReportText();
  if (type == PROCESS_Trace) {
    ::OutputDebugStringA(text + "\n");
    return 0;
  }
  return AfxShowMessageBox(box_owner(), text, "Exception", MB_OK | MB_ICONSTOP);
}

BOOL CTEV3Excep::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  // Cuts a longer report to nMaxError - 1 characters and adds the terminating null.
  lstrcpynA(lpszError, GetReportText(), int(nMaxError));
  return TRUE;
}

// ------------------------------------------------------------------ guard scopes and faults
namespace {
// Head of this thread's chain of scopes, linked through m_pOuter; null outside every guard.
thread_local CTEV3GuardScope *innermost_scope = nullptr;
thread_local int guard_depth = 0;

const char *fault_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_IN_PAGE_ERROR: return "page error";
    default: return "processor fault";
  }
}

// Runs on the faulting thread before frame-based handlers, so a fault that a handler further out
// would deal with is reported as well.
LONG CALLBACK fault_handler(EXCEPTION_POINTERS *pointers) {
  DWORD code = pointers->ExceptionRecord->ExceptionCode;
  // Faults carry the error severity (0xC...); C++ exceptions and the
  // debugger's notifications do not.
  if ((code & 0xF0000000UL) != 0xC0000000UL) return EXCEPTION_CONTINUE_SEARCH;
  const CTEV3GuardScope *scope = CTEV3GuardScope::Innermost();
  if (!scope) return EXCEPTION_CONTINUE_SEARCH;
  // No framework objects here: the process is in no state for them.
  char text[512];
  std::snprintf(text, sizeof text, "An exception occurred in %s at line %d.\nCause: %s (0x%08lX)\n",
                scope->Module() ? scope->Module() : "an unknown module", scope->Line(), fault_name(code),
                static_cast<unsigned long>(code));
  std::fputs(text, stderr);
  std::fflush(stderr);
  ::OutputDebugStringA(text);
  // The handler reports and repairs nothing: the fault goes on to the other handlers as if this
  // one were absent.
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Scopes must end in the reverse order of their creation on the same thread, as local variables
// do, because the destructor restores the head saved here.
CTEV3GuardScope::CTEV3GuardScope(const char *module, int line)
    : m_pModule(module), m_nLine(line), m_pOuter(innermost_scope) {
  innermost_scope = this;
  ++guard_depth;
}

CTEV3GuardScope::~CTEV3GuardScope() {
  innermost_scope = m_pOuter;
  --guard_depth;
}

int CTEV3GuardScope::Depth() { return guard_depth; }

const CTEV3GuardScope *CTEV3GuardScope::Innermost() { return innermost_scope; }

void SeTranslationFunction() {
  static std::once_flag installed;
  // Registered once however many callers there are, since a second registration would print a
  // fault twice. The 1 puts the handler ahead of those already registered.
  std::call_once(installed, [] { ::AddVectoredExceptionHandler(1, fault_handler); });
}
