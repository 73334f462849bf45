// The main frame's trace support (CTraceSupport): the trace state and the
// tracing flag, the trace support library's entry points (bound by name at
// each use; a missing one makes the call do nothing), the library's
// initialisation for a connected target, the "&Trace" submenu and the
// "&Kelvane Help" item, the trace commands, and the trace view control's
// twelve messages, which carry trace buffer requests to the engine through
// the current processor's two trace objects.
//
// The messages name addresses the frame writes to and reads from, so they
// are acted on only when the GUI thread itself sends them (as the trace
// view does): one sent from another thread or process answers 0, and one
// posted to the frame is dropped before any message loop dispatches it
// (BeginTraceMessages); neither touches anything.
#include "trace_support.h"

#include "command_availability.h"
#include "frame_host.h"
#include "helpers.h"
#include "main_frame.h"
#include "router.h"
#include "shell_host.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_man.h"
#include "site_tables.h"
#include "target_objects.h"
#include "view_bar_site.h"
#include "vyx_resources.h"
#include "vyx_strings.h"
#include "window_messages.h"

namespace {

// The trace tools' product key under HKEY_LOCAL_MACHINE, and the message of
// an older library that cannot serve an XStral target.
const char kTraceToolsKeyFormat[] = "Software\\%s\\%s";
const char kTraceToolsMaker[] = "Qor Limited";
const char kTraceToolsProduct[] = "Qor Kelvane";
const char kPrizmOnly[] =
    "The currently installed version of Kelvane only supports Prizm trace.\nPlease contact your vendor to update "
    "your software.";
const char kNoTraceTarget[] = "Warning: Trace functionality is not available with current target configuration.";

// The library's entry points as the frame calls them.
using TraceVoidProc = int (*)();
using TraceInitProc = int (*)(int, int);
using TraceSwitchProc = int (*)(int);
using TraceFileProc = int (*)(const char *);

// The menu bar positions of the Processor Views and Help menus in the frame's
// own menu (a document's menu adds the Window menu before Help).
const int kProcessorViewsPosition = 2;
const int kHelpPosition = 7;

// The trace buffer control's flags that mark which of its words is being
// set, the action mask that reads its word at 0x48 and the two controls.
enum : unsigned long {
  kSetWord1C = 0x80000,
  kSetWord20 = 0x100000,
  kSetWord2C = 0x800000,
  kSetWords30 = 0x1000000,  // the words at 0x30 and 0x34
  kReadWord48Mask = 4,
  kControlFirst = 0x10000,
  kControlSecond = 0x20000,
};

bool Done(unsigned long status) { return (status & 3) == 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CTraceSupport, CCmdTarget)
ON_COMMAND(ID_START_STOP_TRACING, OnStartStopTracing)
ON_UPDATE_COMMAND_UI(ID_START_STOP_TRACING, OnUpdateStartStopTracing)
ON_COMMAND(ID_TRACE_CONFIGURE_CAPTURE, OnTraceConfigureCapture)
ON_COMMAND(ID_TRACE_CONFIGURE_PRIZM, OnTraceConfigurePrizm)
ON_COMMAND(ID_TRACE_PRIZM_STATE, OnTracePrizmState)
ON_COMMAND(ID_TRACE_HELP, OnTraceHelp)
END_MESSAGE_MAP()

// The trace view's messages and their handlers.
const CTraceSupport::MessageRow CTraceSupport::kMessages[] = {
    {WM_TRACE_EVALUATE, &CTraceSupport::OnTraceEvaluate},
    {WM_TRACE_OBTAIN_OBJECTS, &CTraceSupport::OnTraceObtainObjects},
    {WM_TRACE_READ_RUN, &CTraceSupport::OnTraceReadRun},
    {WM_TRACE_SET_RUN, &CTraceSupport::OnTraceSetRun},
    {WM_TRACE_READ_WORD48, &CTraceSupport::OnTraceReadWord48},
    {WM_TRACE_SET_WORD1C, &CTraceSupport::OnTraceSetWord1C},
    {WM_TRACE_ENABLE, &CTraceSupport::OnTraceEnable},
    {WM_TRACE_SET_WORD20, &CTraceSupport::OnTraceSetWord20},
    {WM_TRACE_SET_WORDS30, &CTraceSupport::OnTraceSetWords30},
    {WM_TRACE_SET_WORD2C, &CTraceSupport::OnTraceSetWord2C},
    {WM_TRACE_CONTROL_FIRST, &CTraceSupport::OnTraceControlFirst},
    {WM_TRACE_CONTROL_SECOND, &CTraceSupport::OnTraceControlSecond},
};

BOOL CTraceSupport::OnTraceMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &rResult) {
  for (const MessageRow &row : kMessages) {
    if (row.message != message) continue;
    rResult = (this->*row.handler)(wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

// ------------------------------------------------------------------ entry points
FARPROC CTraceSupport::TraceEntry(const char *lpszName) const {
  IFrameHost *host = m_frame.GetHost();
  HMODULE library = host ? host->GetTraceLibrary() : nullptr;
  return library ? vyx_shell_host::entry_point(library, lpszName) : nullptr;
}

BOOL CTraceSupport::HasTraceLibrary() const {
  IFrameHost *host = m_frame.GetHost();
  return host && host->GetTraceLibrary() != nullptr;
}

int CTraceSupport::CallTraceEntry(const char *lpszName) {
  auto entry = reinterpret_cast<TraceVoidProc>(reinterpret_cast<void (*)()>(TraceEntry(lpszName)));
  return entry ? entry() : 0;
}

// ------------------------------------------------------------------ initialisation
void CTraceSupport::InitTraceControl(CDBE_Target *pTarget, int bTraceTarget) {
  int has_prizm = pTarget && pTarget->HasPrizm() ? 1 : 0;
  int has_xstral = pTarget && pTarget->HasXStralTrace() ? 1 : 0;
  int result = 0;
  if (HasTraceLibrary()) {
    CallTraceEntry("Trace_DestroyTraceControl");
    if (bTraceTarget) {
      CString key;
      key.Format(kTraceToolsKeyFormat, kTraceToolsMaker, kTraceToolsProduct);
      if (vyx_shell_host::key_exists(HKEY_LOCAL_MACHINE, key)) {
        FARPROC init = TraceEntry("Trace_InitTraceControl");
        if (TraceEntry("Trace_GetVersion")) {
          if (init)
            result = reinterpret_cast<TraceInitProc>(reinterpret_cast<void (*)()>(init))(has_prizm, has_xstral);
        } else if (!has_prizm) {
          VYXMessageBox(kPrizmOnly);
        } else if (init) {
          result = reinterpret_cast<TraceVoidProc>(reinterpret_cast<void (*)()>(init))();
        }
      }
    }
  }
  m_bTracing = 0;
  m_nTraceState = result == 0 ? 0 : (has_xstral ? 2 : 1);
  UpdateTraceMenu();
}

// ------------------------------------------------------------------ the trace menu
namespace {

// The text of a menu bar item.
CString MenuText(HMENU menu, int position) {
  char text[256] = "";
  ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// The menu bar's submenu whose title contains a string: the one at the usual
// position when the bar has at least that many items and it matches, else the
// first that matches; -1 when none does.
int FindMenu(HMENU bar, UINT nTitleId, int nUsualPosition) {
  CString title;
  title.LoadString(nTitleId);
  int count = ::GetMenuItemCount(bar);
  if (count > nUsualPosition && MenuText(bar, nUsualPosition).Find(title) >= 0) return nUsualPosition;
  for (int i = 0; i < count; i++)
    if (MenuText(bar, i).Find(title) >= 0) return i;
  return -1;
}

void AppendItem(HMENU menu, UINT nId, UINT nTextId, bool bEnabled) {
  CString text;
  text.LoadString(nTextId);
  ::AppendMenuA(menu, MF_STRING | (bEnabled ? MF_ENABLED : MF_GRAYED), nId, text);
}

}  // namespace

void CTraceSupport::UpdateTraceMenu() {
  HMENU bar = m_frame.m_hWnd ? ::GetMenu(m_frame.m_hWnd) : nullptr;
  if (!bar) return;
  bool enabled = m_nTraceState > 0;
  UINT state = enabled ? MF_ENABLED : MF_GRAYED;
  int views = FindMenu(bar, IDS_TOOLBAR_PROCVIEWS, kProcessorViewsPosition);
  if (views < 0) return;
  HMENU views_menu = ::GetSubMenu(bar, views);
  if (!views_menu) return;

  CString trace_title;
  trace_title.LoadString(IDS_MENU_TRACE);
  int found = -1;
  for (int i = ::GetMenuItemCount(views_menu) - 1; i >= 0 && found < 0; i--)
    if (MenuText(views_menu, i) == trace_title) found = i;
  if (found >= 0) {
    ::EnableMenuItem(views_menu, static_cast<UINT>(found), MF_BYPOSITION | state);
  } else {
    bool prizm = enabled && m_nTraceState != 2;
    HMENU popup = ::CreatePopupMenu();
    AppendItem(popup, ID_PROCVIEW_TRACE, IDS_MENU_VIEW_TRACE, enabled);
    AppendItem(popup, ID_TRACE_CONFIGURE_CAPTURE, IDS_MENU_CONFIGURE_CAPTURE, enabled);
    AppendItem(popup, ID_TRACE_CONFIGURE_PRIZM, IDS_MENU_CONFIGURE_PRIZM, prizm);
    AppendItem(popup, ID_TRACE_PRIZM_STATE, IDS_MENU_PRIZM_STATE, prizm);
    AppendItem(popup, ID_START_STOP_TRACING, m_bTracing ? IDS_MENU_STOP_TRACING : IDS_MENU_START_TRACING, enabled);
    ::AppendMenuA(views_menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(views_menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(popup), trace_title);
  }

  int help = FindMenu(bar, IDS_TOOLBAR_HELP, kHelpPosition);
  if (HMENU help_menu = help >= 0 ? ::GetSubMenu(bar, help) : nullptr) {
    CString help_text;
    help_text.LoadString(IDS_MENU_KELVANE_HELP);
    bool present = false;
    for (int i = 0; i < ::GetMenuItemCount(help_menu) && !present; i++)
      present = MenuText(help_menu, i) == help_text;
    if (!present) {
      ::AppendMenuA(help_menu, MF_SEPARATOR, 0, nullptr);
      AppendItem(help_menu, ID_TRACE_HELP, IDS_MENU_KELVANE_HELP, enabled);
    }
  }
  m_frame.DrawMenuBar();
}

// ------------------------------------------------------------------ frame operations
int CTraceSupport::StartTracing() {
  if (!HasTraceLibrary()) return 0;
  CallTraceEntry("Trace_StartTracing");
  return 1;
}

int CTraceSupport::StopTracing() {
  if (!HasTraceLibrary()) return 0;
  CallTraceEntry("Trace_StopTracing");
  return 1;
}

void CTraceSupport::ReprogramPrizm() {
  if (auto entry =
          reinterpret_cast<TraceSwitchProc>(reinterpret_cast<void (*)()>(TraceEntry("Trace_ReProgramPRIZM"))))
    entry(1);
}

int CTraceSupport::LoadCaptureRules(LPCSTR lpszFile) {
  auto entry = reinterpret_cast<TraceFileProc>(reinterpret_cast<void (*)()>(TraceEntry("Trace_LoadCaptureRules")));
  return entry ? entry(lpszFile) : 0;
}

int CTraceSupport::SaveCaptureRules(LPCSTR lpszFile) {
  auto entry = reinterpret_cast<TraceFileProc>(reinterpret_cast<void (*)()>(TraceEntry("Trace_SaveCaptureRules")));
  return entry ? entry(lpszFile) : 0;
}

int CTraceSupport::EnableTracing(BOOL bOn) {
  auto entry = reinterpret_cast<TraceSwitchProc>(reinterpret_cast<void (*)()>(TraceEntry("Trace_EnableTracing")));
  int answer = entry ? entry(bOn ? 1 : 0) : 0;
  if (answer == 0) return 0;
  m_bTracing = bOn ? 1 : 0;
  CSiteMan *site_man = m_frame.GetSiteMan();
  if (CUnit *unit = m_frame.CurrentUnit()) {
    CSiteDescriptor *descriptor = unit->GetDescriptor(PROCVIEW_Trace);
    if (IViewBar *bar = descriptor ? descriptor->GetFirstBar() : nullptr)
      site_man->NotifySite(bar, SITE_Tracing, CDBE_Param(static_cast<long>(m_bTracing)), CDBE_Param(), 0);
  }
  return answer;
}

// ------------------------------------------------------------------ commands
void CTraceSupport::OnStartStopTracing() { EnableTracing(m_bTracing == 0 ? 1 : 0); }

// The Start/Stop Tracing item: its text follows GUI_TracingText (the
// tracing flag) whether or not the command is enabled, which GUI_Tracing
// (the trace state) decides.
void CTraceSupport::OnUpdateStartStopTracing(CCmdUpdate *pCmdUI) {
  IFrameHost *host = m_frame.GetHost();
  ICommandAvailability *commands = host ? host->GetCommandState() : nullptr;
  CUnit *unit = m_frame.CurrentUnit();

  CString text;
  text.LoadString(commands && commands->IsActionEnabled(GUI_TracingText, unit, nullptr) ? IDS_MENU_STOP_TRACING
                                                                                        : IDS_MENU_START_TRACING);
  pCmdUI->SetText(text);
  pCmdUI->Enable(commands && commands->IsActionEnabled(GUI_Tracing, unit, nullptr));
}
void CTraceSupport::OnTraceConfigureCapture() { CallTraceEntry("Trace_ConfigCapture"); }
void CTraceSupport::OnTraceConfigurePrizm() { CallTraceEntry("Trace_ConfigPRIZM"); }
void CTraceSupport::OnTracePrizmState() { CallTraceEntry("Trace_PRIZMState"); }
void CTraceSupport::OnTraceHelp() { CallTraceEntry("Trace_Help"); }

// ------------------------------------------------------------------ the trace view's messages
void CTraceSupport::BeginTraceMessages() {
  vyx_shell_host::drop_posted_messages(m_frame.m_hWnd, WM_TRACE_EVALUATE, WM_TRACE_CONTROL_SECOND);
}

void CTraceSupport::EndTraceMessages() { vyx_shell_host::keep_posted_messages(m_frame.m_hWnd); }

BOOL CTraceSupport::TraceMessageAllowed() const {
  // Only the frame's own thread, sending: another thread's (or process's)
  // message is not served.  Posted ones never arrive (BeginTraceMessages).
  return m_frame.m_hWnd &&
         ::GetWindowThreadProcessId(m_frame.m_hWnd, nullptr) == vyx_shell_host::current_thread_id() &&
         !vyx_shell_host::sent_by_other_thread();
}

CDBE_TraceBufferControl *CTraceSupport::CurrentBufferControl() const {
  CProcessor *processor = m_frame.CurrentProcessor();
  return processor ? processor->GetTraceBufferControl() : nullptr;
}

CDBE_TraceRunControl *CTraceSupport::CurrentRunControl() const {
  CProcessor *processor = m_frame.CurrentProcessor();
  return processor ? processor->GetTraceRunControl() : nullptr;
}

LRESULT CTraceSupport::OnTraceEvaluate(WPARAM wParam, LPARAM lParam) {
  if (!TraceMessageAllowed()) return 0;
  const char *text = reinterpret_cast<const char *>(wParam);
  unsigned long *word = reinterpret_cast<unsigned long *>(lParam);
  CRouter *router = m_frame.Router();
  CUnit *unit = m_frame.CurrentUnit();
  if (!text || !text[0] || !router || !unit) return 0;
  CDBE_Expression expression(text, unit->GetEngineThread());
  CDBEC_Single single;
  if (!Done(router->CreateItem(&expression, &single))) return 0;
  CQuillet *made = single.GetValueOut().GetObject();
  CDBE_Value *value = dynamic_cast<CDBE_Value *>(made);
  if (!value) {
    if (made) router->DeleteItem(made);
    return 0;
  }
  if (word) *word = static_cast<unsigned long>(value->GetData() & 0xFFFFFFFFUL);
  LRESULT answer = value->IsValid() ? 1 : 0;
  router->DeleteItem(value);
  return answer;
}

LRESULT CTraceSupport::OnTraceObtainObjects(WPARAM, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  CRouter *router = m_frame.Router();
  if (!router) return 0;
  CDBEC_List list;
  if (router->TraceRequest(&list) != ROUTER_Ok) {
    VYXMessageBox(kNoTraceTarget);
    return 0;
  }
  CProcessor *processor = m_frame.CurrentProcessor();
  if (!processor) return 0;
  CDBE_Index index(0);
  CDBE_TraceBufferControl *buffer = dynamic_cast<CDBE_TraceBufferControl *>(list.GetNextValue(index).GetObject());
  CDBE_TraceRunControl *run = dynamic_cast<CDBE_TraceRunControl *>(list.GetNextValue(index).GetObject());
  // The objects of an earlier request are the engine's to release.
  if (CDBE_TraceBufferControl *earlier = processor->GetTraceBufferControl(); earlier && earlier != buffer)
    router->DeleteItem(earlier);
  if (CDBE_TraceRunControl *earlier = processor->GetTraceRunControl(); earlier && earlier != run)
    router->DeleteItem(earlier);
  processor->SetTraceBufferControl(buffer);
  processor->SetTraceRunControl(run);
  if (!run) return 0;
  run->SetWord(CDBE_TraceRunControl::kStartedWord, 1);
  return Done(router->SetData(run)) ? 1 : 0;
}

LRESULT CTraceSupport::OnTraceReadRun(WPARAM wParam, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  tagTRACE_READ_RECORD *record = reinterpret_cast<tagTRACE_READ_RECORD *>(wParam);
  CDBE_TraceRunControl *run = CurrentRunControl();
  CRouter *router = m_frame.Router();
  if (!record || !run || !router) return 0;
  run->SetWord(CDBE_TraceRunControl::kSelectorWord, record->selector);
  if (!Done(router->GetData(run))) return 0;
  unsigned long count = run->GetWord(CDBE_TraceRunControl::kCountWord);
  const unsigned long *buffer = run->GetBuffer();
  // Words to copy from nowhere, or to nowhere, are not copied.
  if (count != 0 && (!buffer || !record->destination)) return 0;
  for (unsigned long i = 0; i < count; i++) record->destination[i] = buffer[i];
  return 1;
}

LRESULT CTraceSupport::OnTraceSetRun(WPARAM wParam, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  const unsigned long *words = reinterpret_cast<const unsigned long *>(wParam);
  CDBE_TraceRunControl *run = CurrentRunControl();
  CRouter *router = m_frame.Router();
  if (!words || !run || !router) return 0;
  run->SetWord(CDBE_TraceRunControl::kSelectorWord, words[0]);
  run->SetWord(CDBE_TraceRunControl::kSecondWord, words[1]);
  run->SetWord(CDBE_TraceRunControl::kThirdWord, words[2]);
  return Done(router->SetData(run)) ? 1 : 0;
}

LRESULT CTraceSupport::OnTraceReadWord48(WPARAM, LPARAM lParam) {
  if (!TraceMessageAllowed()) return 0;
  unsigned long *word = reinterpret_cast<unsigned long *>(lParam);
  CDBE_TraceBufferControl *buffer = CurrentBufferControl();
  CRouter *router = m_frame.Router();
  if (!word || !buffer || !router) return 0;
  buffer->ActionMask(kReadWord48Mask);
  if (!Done(router->GetData(buffer))) return 0;
  *word = buffer->GetWord(CDBE_TraceBufferControl::kWord48);
  return 1;
}

LRESULT CTraceSupport::SetBufferWord(unsigned long nFlag, int nOffset, unsigned long nValue) {
  CDBE_TraceBufferControl *buffer = CurrentBufferControl();
  CRouter *router = m_frame.Router();
  if (!buffer || !router) return 0;
  buffer->SetWord(CDBE_TraceBufferControl::kFlagsWord, buffer->GetWord(CDBE_TraceBufferControl::kFlagsWord) | nFlag);
  buffer->SetWord(nOffset, nValue);
  return Done(router->SetData(buffer)) ? 1 : 0;
}

LRESULT CTraceSupport::OnTraceSetWord1C(WPARAM, LPARAM lParam) {
  if (!TraceMessageAllowed()) return 0;
  return SetBufferWord(kSetWord1C, CDBE_TraceBufferControl::kWord1C, static_cast<unsigned long>(lParam));
}

LRESULT CTraceSupport::OnTraceEnable(WPARAM wParam, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  return EnableTracing(wParam != 0);
}

LRESULT CTraceSupport::OnTraceSetWord20(WPARAM wParam, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  return SetBufferWord(kSetWord20, CDBE_TraceBufferControl::kWord20, static_cast<unsigned long>(wParam));
}

LRESULT CTraceSupport::OnTraceSetWords30(WPARAM wParam, LPARAM lParam) {
  if (!TraceMessageAllowed()) return 0;
  unsigned long *first = reinterpret_cast<unsigned long *>(wParam);
  unsigned long *second = reinterpret_cast<unsigned long *>(lParam);
  CDBE_TraceBufferControl *buffer = CurrentBufferControl();
  CRouter *router = m_frame.Router();
  if (!first || !second || !buffer || !router) return 0;
  buffer->SetWord(CDBE_TraceBufferControl::kFlagsWord,
                  buffer->GetWord(CDBE_TraceBufferControl::kFlagsWord) | kSetWords30);
  buffer->SetWord(CDBE_TraceBufferControl::kWord30, *first);
  buffer->SetWord(CDBE_TraceBufferControl::kWord34, *second);
  if (!Done(router->SetData(buffer)) || !Done(router->GetData(buffer))) return 0;
  *first = buffer->GetWord(CDBE_TraceBufferControl::kWord5C);
  *second = buffer->GetWord(CDBE_TraceBufferControl::kWord60);
  return 1;
}

LRESULT CTraceSupport::OnTraceSetWord2C(WPARAM, LPARAM lParam) {
  if (!TraceMessageAllowed()) return 0;
  return SetBufferWord(kSetWord2C, CDBE_TraceBufferControl::kWord2C, static_cast<unsigned long>(lParam));
}

LRESULT CTraceSupport::BufferControl(unsigned long nControl) {
  CDBE_TraceBufferControl *buffer = CurrentBufferControl();
  CRouter *router = m_frame.Router();
  if (!buffer || !router) return 0;
  buffer->Control(nControl);
  return Done(router->SetData(buffer)) ? 1 : 0;
}

LRESULT CTraceSupport::OnTraceControlFirst(WPARAM, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  return BufferControl(kControlFirst);
}

LRESULT CTraceSupport::OnTraceControlSecond(WPARAM, LPARAM) {
  if (!TraceMessageAllowed()) return 0;
  return BufferControl(kControlSecond);
}
