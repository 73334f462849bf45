// A start of the debugger in a process of its own, run by the start-up
// tests: the program's application object over the fake engine and the fake
// display-format control (entered in the framework's control table), with
// the command line it was given.  The engine answers an environment (32)
// and a connection (6), raises the configuration of a target of one
// processor and thread (7; none with VYX_CHILD_TARGET=empty) and loads any
// image (9).  It writes what it saw to the report named by VYX_CHILD_REPORT
// (one "name=value" a line): the start's result, every box (and whether the
// splash window stood when it was shown), the engine's
// calls, the file and connect mode the engine was given, the window's
// title, menu, status panes and toolbars, the action point list; with
// VYX_CHILD_PROBE it drives one group of the frame's services (status panes,
// help, timers and messages, command availability, closing questions, a
// document's menu, a script, fatal engine errors) and reports what they did;
// with VYX_CHILD_PICTURE it writes the main window's picture there; with
// VYX_CHILD_CLOSE_AT_CONFIG=1 the main window is closed as the target's
// configuration comes in.  It then
// closes the main window as the user would (with VYX_CHILD_CLOSE=quit as
// an automation client's quit asks it) and reports the engine's calls of
// the closing and the objects left.
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "action_point_host.h"
#include "action_pt_list.h"
#include "auto_proxy.h"
#include "child_report.h"
#include "command_state.h"
#include "engine_requests.h"
#include "load_progress_dlg.h"
#include "main_frame.h"
#include "router.h"
#include "site_man.h"
#include "site_events.h"
#include "site_tables.h"
#include "splash_wnd.h"
#include "target_objects.h"
#include "test_doubles.h"
#include "tev3_app.h"
#include "view_bar_site.h"
#include "view_control_requests.h"
#include "vyx_resources.h"
#include "window_harness.h"
#include "window_messages.h"

namespace {

using testkit::ChildReport;
using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

// An engine error of severity 2 that the router neither writes nor shows.
const unsigned long kQuietStopError = 5186;

std::vector<std::string> g_boxes;
std::vector<UINT> g_box_buttons;  // the buttons of each box (MB_OK, MB_OKCANCEL, ...)
// For each box, whether the splash window stood when it was shown.
std::vector<bool> g_boxes_over_splash;
// The engine errors raised by the probe (they outlive the engine's use).
std::vector<std::unique_ptr<CDBE_Error>> g_errors;
std::string g_image_request;
std::string g_go_report;
bool g_retry_sent = false;
int g_connect_mode = -1;

// The answers of the boxes in order (VYX_CHILD_ANSWERS, numbers separated
// by ","); IDOK when none is left.
std::vector<int> g_answers;
size_t g_next_answer = 0;

int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
  g_boxes.push_back(text ? text : "");
  g_box_buttons.push_back(type & 0xF);
  g_boxes_over_splash.push_back(CSplashWnd::GetSplashWnd() != nullptr);
  return g_next_answer < g_answers.size() ? g_answers[g_next_answer++] : IDOK;
}

std::string EngineCalls(size_t from) {
  std::string calls;
  std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
  for (size_t i = from; i < log.size(); i++) calls += (calls.empty() ? "" : ",") + std::to_string(log[i].dispid);
  return calls;
}

std::string MenuTexts(HMENU menu) {
  std::string texts;
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; i++) {
    char text[128] = "";
    GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    texts += (i ? "|" : "") + std::string(text);
  }
  return texts;
}

// The toolbars of the frame's top row from left to right: "title:ids"
// (0 for a gap) separated by ";".
std::string ToolbarRow(CMainFrame *frame) {
  struct Bar {
    int left, top;
    std::string text;
  };
  std::vector<Bar> bars;
  for (UINT id : {171u, 173u, 175u, 177u, 179u, 128u}) {
    CToolBar *bar = frame->GetToolbar(id);
    if (!bar || !bar->m_hWnd) continue;
    RECT rect;
    bar->GetWindowRect(&rect);
    char title[64] = "";
    bar->GetWindowText(title, sizeof title);
    std::string text = std::string(title) + ":";
    int count = int(::SendMessageA(bar->m_hWnd, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
      TBBUTTON button = {};
      ::SendMessageA(bar->m_hWnd, TB_GETBUTTON, WPARAM(i), LPARAM(&button));
      text += (i ? "," : "") + std::to_string((button.fsStyle & TBSTYLE_SEP) ? 0 : button.idCommand);
    }
    bars.push_back({rect.left, rect.top, text});
  }
  std::sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) { return a.left < b.left; });
  std::string row;
  for (const Bar &bar : bars) {
    if (bar.top != bars[0].top) row += "(another row)";
    row += (row.empty() ? "" : ";") + bar.text;
  }
  return row;
}

ChildReport *g_report = nullptr;
std::string g_instance_key;

bool KeyExists(const std::string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
size_t g_calls_at_start = 0;

void RegisterViewControl(UINT clsid_id) {
  CString clsid;
  if (clsid.LoadString(clsid_id)) testkit::RecordingViewControl::Register(clsid);
}

// The engine's answers and events of a start.
// A start without an engine: no control of the engine's class may be found,
// neither among this process's classes nor through a per-user registration
// that a test program over the real engine left in the Wine prefix (those
// programs load the engine's library themselves, so they do not need it).
void ForgetRegisteredEngine() {
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\" FAKE_ENGINE_CLSID);
}

// The environment the engine answers and the one it connects, and the
// target its configuration event carries.
CDBE_Environment *g_environment = nullptr;
CDBE_Environment *g_connection = nullptr;
CDBE_Target *g_target = nullptr;
bool g_target_loads = true;

// The engine's answers of one connection: an environment (32), the
// connection (6) and the target's configuration (7).
void QueueConnection() {
  EngineScript answer;
  answer.fill = FakeEngineControl::PutSingle(2, g_environment);
  FakeEngineControl::Script(32, answer);

  EngineScript connect;
  connect.fill = [](CQuillet *first, CQuillet *second) {
    if (CDBE_Environment *given = dynamic_cast<CDBE_Environment *>(first)) g_connect_mode = given->GetConnectMode();
    FakeEngineControl::PutSingle(2, g_connection)(first, second);
  };
  FakeEngineControl::Script(6, connect);

  EngineEvent configuration;
  configuration.kind = testkit::EE_GotTargetConfig;
  configuration.make_container = []() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(g_target);
    // The user closes the main window as the target's configuration comes
    // in, while the start-up still waits for it.
    if (testkit::environment_value("VYX_CHILD_CLOSE_AT_CONFIG") == "1")
      if (CWnd *frame = AfxGetMainWnd()) ::PostMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
    return list;
  };
  EngineScript load_target;
  if (g_target_loads) load_target.events = {configuration};  // else the load waits
  FakeEngineControl::Script(7, load_target);
}

void ScriptEngine() {
  FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
  // The display formats of a connected processor import without an error.
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
    reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
  });
  // The recording view control stands in for every view's control; it
  // accepts its initialisation, as a view control does.
  for (const SiteKindEntry &entry : kSystemViewTable) RegisterViewControl(entry.clsid_id);
  for (const SiteKindEntry &entry : kProcessorViewTable) RegisterViewControl(entry.clsid_id);
  testkit::RecordingViewControl::Answer(VIEW_Init, SITEMAN_Ok);
  g_environment = new CDBE_Environment;
  g_environment->SetName("Simulated target");
  g_connection = new CDBE_Environment;
  CDBE_Target *target = new CDBE_Target;
  target->SetName("Child target");
  g_target = target;
  std::string kind = testkit::environment_value("VYX_CHILD_TARGET");
  g_target_loads = kind != "never";
  QueueConnection();

  // The processors: one idle; none (empty); two running, the first in the
  // polled mode (two-running); two running, neither polled (two-plain); one
  // in the polled mode that stays running after its stop (one-stuck); one
  // running whose stop the engine refuses (stop-fails).  Running processors
  // carry capability word 4, which makes closing ask before stopping each;
  // the second of two-plain carries word 64 too.
  std::vector<unsigned long> states;
  if (kind == "two-running")
    states = {CDBE_Thread::kRunning | CDBE_Thread::kInaccessible, CDBE_Thread::kRunning};
  else if (kind == "two-plain")
    states = {CDBE_Thread::kRunning, CDBE_Thread::kRunning};
  else if (kind == "one-stuck")
    states = {CDBE_Thread::kRunning | CDBE_Thread::kInaccessible};
  else if (kind == "stop-fails")
    states = {CDBE_Thread::kRunning};
  else if (kind != "empty")
    states = {0};
  CDBE_Processor *processor = nullptr;
  for (size_t i = 0; i < states.size(); i++) {
    CDBE_Processor *made = new CDBE_Processor(i == 0 ? "Qor core" : "Qor core 2");
    CDBE_Thread *thread = new CDBE_Thread(i == 0 ? "main thread" : "second thread");
    thread->SetParent(made);
    thread->SetStatus(CDBE_Thread::kDefaultThread | states[i]);
    CDBE_LocalOptions *options = new CDBE_LocalOptions(thread);
    if (states[i]) options->RT_AllowedWhileRunning[4] = 1;
    if (kind == "two-plain" && i == 1) options->RT_AllowedWhileRunning[64] = 1;
    thread->SetLocalOptions(options);
    made->SetDefaultThread(thread);
    made->SetTarget(target);
    target->AddProcessor(made);
    if (!processor) processor = made;
  }
  // A stop leaves the running state, but not for one-stuck, and the first
  // of stop-fails is refused with an error that shows nothing; a Go records
  // whether the site manager still exists.
  if (kind == "stop-fails") {
    EngineScript refused;
    refused.action = EngineScript::fail;
    refused.error_codes = {kQuietStopError};
    FakeEngineControl::Script(19, refused);
  }
  for (int stop = 0; stop < 2; stop++) {
    EngineScript script;
    if (kind != "one-stuck")
      script.fill = [](CQuillet *first, CQuillet *) {
        if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(first))
          thread->SetStatus(thread->GetStatus() & ~(CDBE_Thread::kRunning | CDBE_Thread::kInaccessible));
      };
    FakeEngineControl::Script(19, script);
  }
  EngineScript go;
  go.fill = [](CQuillet *first, CQuillet *) {
    CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(first);
    g_go_report += std::string(thread ? static_cast<LPCSTR>(thread->GetName()) : "?") +
                   (static_cast<CTEV3App *>(AfxGetApp())->GetSiteMan() ? " with the site manager" : " without it");
  };
  FakeEngineControl::Script(17, go);

  // The image, loaded on the first processor, holds a function "main".
  CDBE_Image *image = new CDBE_Image("child.zof");
  if (processor) image->SetProcessor(processor);
  image->AddFunction(new CDBE_Function("main"));
  EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  loaded.make_container = [processor, image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    if (processor) event->SetOriginator(processor);
    event->AddValue(image);
    return event;
  };
  EngineScript load_image;
  load_image.fill = [image](CQuillet *first, CQuillet *) {
    if (CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(first)) {
      g_image_request = request->GetName();
    }
  };
  load_image.events = {loaded};
  FakeEngineControl::Script(9, load_image);
}

std::string Pane(CMainFrame *frame, int pane) {
  return testkit::status_pane_text(frame->GetStatusBar().m_hWnd, pane);
}

// The status panes and the busy indicator as the frame's services leave
// them, and the prompts of the recent lists' commands.
void ProbeStatus(CMainFrame *frame, ChildReport &report) {
  frame->SetStatusPosition(4, 9);
  report.line("position", Pane(frame, 4));
  frame->ClearStatusPosition();
  report.line("no_position", Pane(frame, 4));
  frame->SetStatusImageName("");
  report.line("empty_image_name", Pane(frame, 7));
  frame->ResetStatusImage();
  report.line("no_image", Pane(frame, 7));
  std::thread other([frame] { frame->SetStatusMessage("from another thread"); });
  other.join();
  testkit::pump_until([frame] { return Pane(frame, 3) == "from another thread"; }, 5000);
  report.line("message", Pane(frame, 3));
  frame->BeginProgress(61541);
  report.line("progress_text", Pane(frame, 1));
  report.line("progress_control", frame->GetStatusBar().GetDlgItem(666) ? "1" : "0");
  frame->EndProgress();
  report.line("progress_control_after", frame->GetStatusBar().GetDlgItem(666) ? "1" : "0");
  report.line("progress_text_after", Pane(frame, 1));
  // The recent files list holds c:\src\a.c then c:\src\b.c (the
  // latest added first).
  frame->AddToRecentFiles("c:\\src\\b.c");
  frame->AddToRecentFiles("c:\\src\\a.c");
  for (UINT id : {32958u, 32972u}) {
    CString prompt;
    frame->GetMessageString(id, prompt);
    report.line("prompt" + std::to_string(id), static_cast<LPCSTR>(prompt));
  }
}

// The command availability while the target connects (read where the
// close retry is sent).
std::string g_connecting_actions;

// Sends the close retry to the main frame once, from a timer's callback
// (run while the target load waits); first reads the availability of
// GUI_ConfigureTarget and GUI_LoadSession while the connection is under way.
void CALLBACK SendCloseRetry(HWND, UINT, UINT_PTR timer, DWORD) {
  CWnd *frame = AfxGetMainWnd();
  if (!frame || !frame->m_hWnd) return;
  ::KillTimer(nullptr, timer);
  CTEV3App *app = static_cast<CTEV3App *>(AfxGetApp());
  CRouter *router = app->GetRouter();
  if (CCommandState *state = app->GetCommandStateObject())
    g_connecting_actions = std::string(router && router->IsConnectInProgress() ? "connecting" : "idle") + " " +
                           std::to_string(state->IsActionEnabled(GUI_ConfigureTarget, nullptr, nullptr)) + " " +
                           std::to_string(state->IsActionEnabled(GUI_LoadSession, nullptr, nullptr));
  g_retry_sent = true;
  frame->SendMessage(0x2B6A);
}

// The view controls' requests of a code from an index of the log on:
// "data,argument" each, separated by ";".
std::string ViewRequests(size_t from, long code) {
  std::string requests;
  std::vector<testkit::ViewRequest> log = testkit::RecordingViewControl::Log();
  for (size_t i = from; i < log.size(); i++) {
    if (log[i].code != code) continue;
    requests += (requests.empty() ? "" : ";") + std::to_string(log[i].data) + "," + std::to_string(log[i].argument);
  }
  return requests;
}

size_t ViewLogSize() { return testkit::RecordingViewControl::Log().size(); }

// The engine thread and processor of the current unit.
CDBE_Thread *CurrentThread(CTEV3App &app) {
  CUnit *unit = nullptr;
  CSiteMan *site_man = app.GetSiteMan();
  if (!site_man || site_man->GetCurrentUnit(unit) != SITEMAN_Ok || !unit) return nullptr;
  return unit->GetEngineThread();
}

// The high-resolution counter of the busy indicator, in milliseconds.
uint64_t g_counter = 0;
uint64_t CounterNow() { return g_counter; }
uint64_t CounterFrequency() { return 1000; }

std::string Flag(bool on) { return on ? "1" : "0"; }

// The timers and the router's messages, each driven by sending the message
// itself (no timer is waited for).
void ProbeTimers(CTEV3App &app, CMainFrame *frame, ChildReport &report) {
  CDBE_Thread *thread = CurrentThread(app);
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  report.line("timers_thread", Flag(thread && processor));
  if (!thread || !processor) return;

  // Timed refresh: a tick inside a broadcast, then one outside it.
  frame->OnTimedRefresh();
  frame->SendMessage(0x2B6E, 0, 0);
  size_t from = ViewLogSize();
  frame->SendMessage(WM_TIMER, 7005, 0);
  report.line("refresh_in_broadcast", ViewRequests(from, SITE_RefreshAll));
  frame->SendMessage(0x2B6F, 0, 0);
  from = ViewLogSize();
  frame->SendMessage(WM_TIMER, 7005, 0);
  report.line("refresh_outside", ViewRequests(from, SITE_RefreshAll));
  frame->OnTimedRefresh();
  report.line("refresh_on_after", Flag(frame->IsTimedRefreshOn()));

  // A request done: to the Command Line Interface only when it has a bar.
  from = ViewLogSize();
  frame->SendMessage(0x2B6B, 0, 0);
  report.line("request_done_without_bar", ViewRequests(from, SITE_RequestDone));
  frame->ToggleSystemView(SYSVIEW_CommandLine);
  testkit::pump_pending();
  from = ViewLogSize();
  frame->SendMessage(0x2B6B, 0, 0);
  report.line("request_done_with_bar", ViewRequests(from, SITE_RequestDone));

  // Run polling: nothing while the thread is inaccessible, then one poll.
  unsigned long status = thread->GetStatus();
  thread->SetStatus(status | CDBE_Thread::kInaccessible);
  frame->StartRunPolling(thread);
  size_t calls = FakeEngineControl::Log().size();
  frame->SendMessage(WM_TIMER, 7006, 0);
  report.line("poll_inaccessible", EngineCalls(calls));
  report.line("poll_kept", Flag(frame->GetPolledThread() == thread));
  thread->SetStatus(status);
  frame->SendMessage(WM_TIMER, 7006, 0);
  report.line("poll_accessible", EngineCalls(calls));
  report.line("poll_kept_after", Flag(frame->GetPolledThread() != nullptr));
  frame->EndProgress();

  // Ending the busy indicator while a processor runs keeps it.
  frame->BeginProgress(61541);
  thread->SetStatus(status | CDBE_Thread::kRunning);
  frame->EndProgress();
  report.line("end_running_busy", Flag(frame->Status().IsBusyIndicatorOn()));
  report.line("end_running_text", Pane(frame, 1));
  thread->SetStatus(status);
  frame->EndProgress();
  report.line("end_idle_busy", Flag(frame->Status().IsBusyIndicatorOn()));

  // The Loading Image dialog: made hidden on the first tick, shown once more
  // than two whole seconds have passed; its Stop stops the loading
  // processor.
  CFrameStatus::SetCounter(&CounterNow, &CounterFrequency);
  g_counter = 0;
  processor->SetLoading(true);
  frame->BeginProgress(61541);
  frame->SendMessage(WM_TIMER, 7002, 0);
  CLoadProgressDlg *dialog = frame->Status().GetLoadingDialog();
  report.line("loading_made", Flag(dialog && dialog->m_hWnd));
  report.line("loading_visible_made", Flag(dialog && dialog->IsWindowVisible()));
  if (dialog && dialog->m_hWnd) {
    g_counter = 2999;
    frame->SendMessage(WM_TIMER, 7002, 0);
    report.line("loading_visible_2999", Flag(dialog->IsWindowVisible()));
    g_counter = 3000;
    frame->SendMessage(WM_TIMER, 7002, 0);
    report.line("loading_visible_3000", Flag(dialog->IsWindowVisible()));
    calls = FakeEngineControl::Log().size();
    thread->SetBreakMode(DBE_BREAK_Software);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    report.line("loading_stop", EngineCalls(calls));
    report.line("loading_break_mode", std::to_string(static_cast<int>(thread->GetBreakMode())));
    report.line("loading_visible_stopped", Flag(dialog->IsWindowVisible()));
  }
  processor->SetLoading(false);
  frame->EndProgress();
  report.line("loading_after_end", Flag(frame->Status().GetLoadingDialog() != nullptr));
}

// The command availability over the real command state and main frame with
// a target connected: the units' threads (two running, the first lacking
// capability 64) and engine processors of the probe's own.
void ProbeAvailability(CTEV3App &app, CMainFrame *frame, ChildReport &report) {
  CCommandState *state = app.GetCommandStateObject();
  CDBE_Index index(0);
  g_target->GetNextProcessor(index);
  CDBE_Processor *second = g_target->GetNextProcessor(index);
  if (!state || !second) return;
  // The router set the frame's capability flag at the connection: a
  // processor carries capability word 4.
  report.line("capability_flag", Flag(frame->GetCapabilityFlag() != 0));
  report.line("avail40_all", std::to_string(state->IsActionEnabled(GUI_Step, nullptr, nullptr)));
  report.line("avail40_second", std::to_string(state->IsActionEnabled(GUI_Step, nullptr, second)));

  struct Own {
    CDBE_Processor processor;
    CDBE_Thread thread;
    CDBE_LocalOptions options;
    Own(unsigned long flags, unsigned long kind) {
      processor.SetDefaultThread(&thread);
      processor.SetProcType(kind);
      thread.SetParent(&processor);
      thread.SetStatus(flags);
      thread.SetLocalOptions(&options);
      options.SetThread(&thread);
    }
    ~Own() {
      thread.SetLocalOptions(nullptr);
      processor.SetDefaultThread(nullptr);
    }
  };
  Own polled_running(0x28, 0), terminated(0x04, 0), idle(0, 0), no_stepping(0, 3);
  report.line("avail38_polled",
              std::to_string(state->IsActionEnabled(GUI_Stop, nullptr, &polled_running.processor)));
  frame->SetConnectWarning(TRUE);
  report.line("avail38_polled_warning",
              std::to_string(state->IsActionEnabled(GUI_Stop, nullptr, &polled_running.processor)));
  frame->SetConnectWarning(FALSE);
  report.line("avail37_terminated", std::to_string(state->IsActionEnabled(GUI_Go, nullptr, &terminated.processor)));
  report.line("avail37_idle", std::to_string(state->IsActionEnabled(GUI_Go, nullptr, &idle.processor)));
  report.line("avail39_kind3", std::to_string(state->IsActionEnabled(GUI_StepIn, nullptr, &no_stepping.processor)));
  report.line("avail39_kind0", std::to_string(state->IsActionEnabled(GUI_StepIn, nullptr, &idle.processor)));
  report.line("avail8_without_flag",
              std::to_string(state->IsActionEnabled(GUI_FlashDownload, nullptr, &idle.processor)));
  g_target->SetOptions(1, 1);  // the option word's bit 0x10
  report.line("avail8_with_flag",
              std::to_string(state->IsActionEnabled(GUI_FlashDownload, nullptr, &idle.processor)));
  g_target->SetOptions(1, 0);
}

// Closing refused: with the first processor loading (61599 answered), or
// when its stop is refused (the answers given).  The frame stays; the
// running state is then cleared so that the later close goes through.
void ProbeRefusedClose(CTEV3App &app, CMainFrame *frame, ChildReport &report, bool loading) {
  CDBE_Thread *thread = CurrentThread(app);
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  if (!processor) return;
  if (loading) processor->SetLoading(true);
  size_t calls = FakeEngineControl::Log().size();
  frame->SendMessage(WM_CLOSE);
  report.line("refused_close_calls", EngineCalls(calls));
  report.line("open_after_close", Flag(::IsWindow(frame->m_hWnd) && app.GetSiteMan() != nullptr));
  CRouter *router = app.GetRouter();
  report.line("shutting_down_after_close", Flag(router && router->IsShuttingDown()));
  processor->SetLoading(false);
  thread->SetStatus(thread->GetStatus() & ~CDBE_Thread::kRunning);
}

// The documents open from the frame's template.
int OpenDocuments(CMainFrame *frame) {
  CDocumentTemplate *doc_template = frame->GetFirstDocTemplate();
  int count = 0;
  for (POSITION at = doc_template ? doc_template->GetFirstDocPosition() : nullptr; at;) {
    doc_template->GetNextDoc(at);
    count++;
  }
  return count;
}

// A document opened from the template, then closed: the frame's menu each
// time.
void ProbeDocumentMenu(CMainFrame *frame, ChildReport &report) {
  CDocumentTemplate *doc_template = frame->GetFirstDocTemplate();
  CDocument *document = doc_template ? doc_template->OpenDocumentFile(nullptr) : nullptr;
  testkit::pump_pending();
  report.line("document_opened", Flag(document != nullptr));
  report.line("menu_with_document", MenuTexts(::GetMenu(frame->m_hWnd)));
  AfxGetApp()->CloseAllDocuments(FALSE);
  testkit::pump_pending();
  report.line("menu_after_document", MenuTexts(::GetMenu(frame->m_hWnd)));
}

// The program's action point list: the breakpoint the image load set at
// "main", and the host the points reach.
void ProbeActionPoints(CTEV3App &app, CMainFrame *frame, ChildReport &report) {
  CActionPtList *list = app.GetActionPtList();
  std::string points;
  for (int i = 0; list && i < list->GetCount(); i++) {
    CActionPt *point = list->GetAt(i);
    CDBE_BreakPoint *engine = point->GetEngineBreakPoint();
    CDBE_Function *function = engine ? dynamic_cast<CDBE_Function *>(engine->GetPosition()) : nullptr;
    CDBE_Thread *thread = point->GetUnit() ? point->GetUnit()->GetEngineThread() : nullptr;
    points += (points.empty() ? "" : ";") + std::string(function ? static_cast<LPCSTR>(function->GetName()) : "?") +
              "@" + (thread ? static_cast<LPCSTR>(thread->GetName()) : "?");
  }
  report.line("action_points", points);
  IActionPointHost *host = GetActionPointHost();
  report.line("point_host_list", Flag(host && host->GetActionPtList() == list));
  report.line("point_host_target",
              Flag(host && host->GetDebugTarget() && host->GetDebugTarget() == frame->GetConnectedEngineTarget()));
  report.line("point_host_settings", Flag(host && host->GetSettings() == &app.GetSettings()));
  report.line("point_host_router", Flag(host && host->GetRouter() == app.GetRouter()));
}

// Fatal engine errors, one after another, each answered by the next box
// answer: the engine's calls each brought about.  The last one may close
// the frame; nothing of the frame is touched after it.
void ProbeFatalErrors(CTEV3App &app, ChildReport &report, std::vector<std::unique_ptr<CDBE_Error>> &errors) {
  for (const char *name : {"fatal_first", "fatal_second", "fatal_third"}) {
    CRouter *router = app.GetRouter();
    CMainFrame *frame = app.GetMainFrameWindow();
    if (!router || !frame || !frame->m_hWnd) break;
    HWND window = frame->m_hWnd;
    QueueConnection();
    errors.push_back(std::make_unique<CDBE_Error>());
    errors.back()->AddError(0x843);
    size_t calls = FakeEngineControl::Log().size();
    router->ProcessEngineError(errors.back().get());
    // The frame's message runs the chosen action: a new connection (its
    // target's configuration asked for) or the closing.
    testkit::pump_until(
        [&] {
          if (!::IsWindow(window)) return true;
          std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
          for (size_t i = calls; i < log.size(); i++)
            if (log[i].dispid == 7) return true;
          return false;
        },
        5000);
    testkit::pump_pending();
    report.line(name, EngineCalls(calls));
    report.line(std::string(name) + "_open", Flag(::IsWindow(window) != 0));
    if (!::IsWindow(window)) {
      // The frame's end asked the message loop to end, which the pump above
      // passed over.
      ::PostQuitMessage(0);
      break;
    }
    report.line(std::string(name) + "_pane5", Pane(frame, 5));
  }
}

// The About command with Ctrl held after a start without the logo: the
// splash window it shows stays at a mouse press and another key, and goes
// at Escape; each input is posted to the splash window and taken (or not)
// by the application's message filter.  A dialog shown instead is closed
// and counted.
void ProbeAboutSplash(CMainFrame *frame, ChildReport &report) {
  report.line("splash_at_start", Flag(CSplashWnd::GetSplashWnd() != nullptr));
  testkit::DialogDriver driver;
  driver.on_template(IDD_ABOUTBOX, [](HWND dialog) { testkit::click(dialog, IDOK); });
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  BYTE before = keys[VK_CONTROL];
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  frame->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
  keys[VK_CONTROL] = before;
  ::SetKeyboardState(keys);
  testkit::pump_pending();
  report.line("about_dialogs", std::to_string(driver.handled()));
  CSplashWnd *splash = CSplashWnd::GetSplashWnd();
  report.line("splash_after_about", Flag(splash && ::IsWindowVisible(splash->m_hWnd)));
  if (!splash) return;
  HWND window = splash->m_hWnd;
  testkit::post_mouse(window, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
  testkit::pump_pending();
  report.line("splash_after_press", Flag(::IsWindow(window) && CSplashWnd::GetSplashWnd() != nullptr));
  testkit::post_key(window, 'A');
  testkit::pump_pending();
  report.line("splash_after_key", Flag(::IsWindow(window) && CSplashWnd::GetSplashWnd() != nullptr));
  testkit::post_key(window, VK_ESCAPE);
  testkit::pump_pending();
  report.line("splash_after_escape", Flag(::IsWindow(window) || CSplashWnd::GetSplashWnd() != nullptr));
}

class ChildApp : public CTEV3App {
 public:
  BOOL InitInstance() override {
    AfxSetMessageBoxSink(&RecordBox);
    std::string answers = testkit::environment_value("VYX_CHILD_ANSWERS");
    for (size_t at = 0; at < answers.size();) {
      g_answers.push_back(std::atoi(answers.c_str() + at));
      size_t comma = answers.find(',', at);
      at = comma == std::string::npos ? answers.size() : comma + 1;
    }
    g_report = new ChildReport("VYX_CHILD_REPORT");
    if (testkit::environment_value("VYX_CHILD_ENGINE") != "none")
      ScriptEngine();
    else
      ForgetRegisteredEngine();
    if (testkit::environment_value("VYX_CHILD_RETRY") == "1") ::SetTimer(nullptr, 0, 300, &SendCloseRetry);
    BOOL started = CTEV3App::InitInstance();
    ChildReport &report = *g_report;
    report.line("start", started ? "1" : "0");
    report.line("session_factory", CTEV3AutoProxy::factory.IsRegistered() ? "registered" : "revoked");
    CMainFrame *frame = GetMainFrameWindow();
    report.line("frame_after_start", frame && frame->m_hWnd ? "1" : "0");
    if (started && frame && frame->m_hWnd) {
      // Let the engine's events and the windows' painting run out.
      testkit::pump_until(
          [this] { return g_image_request.empty() || !GetRouter() || GetRouter()->GetLoadsCompleted() > 0; }, 5000);
      testkit::pump_pending();
      if (m_pMainWnd == frame) {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testkit::pump_pending();
      }
    }
    // A close retry sent during the start may have closed the frame (which
    // deletes itself with its window) while the pumps above ran; they passed
    // over the end of the message loop it asked for.
    if (started && frame && m_pMainWnd != frame) {
      frame = nullptr;
      report.line("closed_during_start", "1");
      ::PostQuitMessage(0);
    }
    if (started && frame && frame->m_hWnd) {
      char title[256] = "";
      frame->GetWindowText(title, sizeof title);
      report.line("title", title);
      report.line("menu", MenuTexts(::GetMenu(frame->m_hWnd)));
      report.line("documents", std::to_string(OpenDocuments(frame)));
      report.line("menu128", MenuTexts(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128))));
      report.line("menu129", MenuTexts(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(129))));
      for (int pane : {5, 7})
        report.line("pane" + std::to_string(pane), testkit::status_pane_text(frame->GetStatusBar().m_hWnd, pane));
      report.line("toolbars", ToolbarRow(frame));
      report.line("instance", static_cast<LPCSTR>(GetInstanceName()));
      g_instance_key = "Software\\Qor Limited\\Kestova\\v1.2\\" + std::string(m_pszProfileName) + "\\" +
                       static_cast<LPCSTR>(GetInstanceName());
      // Other programs' messages: the Target Connection setting set to 2,
      // then to 7 (which sets 1), each read back; sent on the frame's own
      // thread, the reader's address receives the setting too.
      long written = 12345;
      for (int value : {2, 7}) {
        report.line("set" + std::to_string(value), std::to_string(frame->SendMessage(0x2B6D, 0, value)));
        report.line("get_after" + std::to_string(value),
                    std::to_string(frame->SendMessage(0x2B6C, 0, LPARAM(&written))));
      }
      report.line("written", std::to_string(written));
      if (testkit::environment_value("VYX_CHILD_PROBE") == "status") ProbeStatus(frame, report);
      if (testkit::environment_value("VYX_CHILD_PROBE") == "help") {
        // Each help request: the calls that reached the framework, and the
        // last call's data and command.
        const struct {
          DWORD_PTR data;
          UINT command;
        } requests[] = {{129, HELP_CONTEXT}, {0x18048, HELP_CONTEXT}, {5, HELP_FINDER}};
        for (const auto &request : requests) {
          int before = m_nHelpCalls;
          WinHelp(request.data, request.command);
          report.line("help" + std::to_string(request.data), std::to_string(m_nHelpCalls - before) + " " +
                                                                 std::to_string(m_dwLastHelpData) + " " +
                                                                 std::to_string(m_nLastHelpCommand));
        }
      }
      std::string probe = testkit::environment_value("VYX_CHILD_PROBE");
      if (probe == "timers") ProbeTimers(*this, frame, report);
      if (probe == "availability") ProbeAvailability(*this, frame, report);
      if (probe == "close-loading" || probe == "close-stop")
        ProbeRefusedClose(*this, frame, report, probe == "close-loading");
      if (probe == "document") ProbeDocumentMenu(frame, report);
      if (probe == "about-splash") ProbeAboutSplash(frame, report);
      if (probe == "actionpoints") ProbeActionPoints(*this, frame, report);
      if (probe == "script") {
        CSiteDescriptor *descriptor = GetSiteMan()->SystemDescriptor(SYSVIEW_CommandLine);
        IViewBar *bar = descriptor ? descriptor->GetFirstBar() : nullptr;
        report.line("script_bar_visible", Flag(bar && bar->IsBarVisible()));
        // The views told of the script: how many, and whether each was
        // given the same text (a pointer) and no argument.
        int told = 0;
        bool same = true;
        LONG_PTR text = 0;
        for (const testkit::ViewRequest &request : testkit::RecordingViewControl::Log()) {
          if (request.code != SITE_SessionLoaded) continue;
          if (told++ == 0) text = request.data;
          same = same && request.data == text && request.data != 0 && request.argument == 0;
        }
        report.line("script_views_told", std::to_string(told));
        report.line("script_text_given", Flag(told > 0 && same));
      }
      std::string picture_path = testkit::environment_value("VYX_CHILD_PICTURE");
      if (!picture_path.empty()) {
        testkit::Picture picture;
        report.line("picture",
                    testkit::capture_window(frame->m_hWnd, picture) && testkit::write_png_file(picture_path, picture)
                        ? "written"
                        : "failed");
      }
    }
    report.line("image_request", g_image_request);
    report.line("connect_mode", std::to_string(g_connect_mode));
    report.line("engine", EngineCalls(0));
    g_calls_at_start = FakeEngineControl::Log().size();
    report.line("retry_sent", g_retry_sent ? "1" : "0");
    report.line("connecting_actions", g_connecting_actions);
    if (started && frame && frame->m_hWnd && testkit::environment_value("VYX_CHILD_PROBE") == "fatal")
      ProbeFatalErrors(*this, report, g_errors);
    // The frame deletes itself with its window, after which the program has
    // no main window.
    if (started && m_pMainWnd && testkit::environment_value("VYX_CHILD_CLOSE") != "none") {
      // At closing the engine answers that the connection still owns items:
      // they are deleted (5) and the list read again (8).
      EngineScript owned;
      owned.action = EngineScript::fail;
      owned.error_codes = {0x20000543};
      FakeEngineControl::Script(8, owned);
      if (testkit::environment_value("VYX_CHILD_CLOSE") == "session")
        frame->PostMessage(::RegisterWindowMessageA("VYXCloseSession"));
      else if (testkit::environment_value("VYX_CHILD_CLOSE") == "quit")
        frame->PostMessage(WM_MAINFRAME_QUIT);
      else
        frame->PostMessage(WM_CLOSE);
    }
    return started;
  }

  int ExitInstance() override {
    int result = CTEV3App::ExitInstance();
    if (g_report) {
      ChildReport &report = *g_report;
      report.line("session_factory", CTEV3AutoProxy::factory.IsRegistered() ? "registered" : "revoked");
      for (const std::string &box : g_boxes) report.line("box", box);
      for (UINT buttons : g_box_buttons) report.line("box_buttons", std::to_string(buttons));
      for (bool over_splash : g_boxes_over_splash) report.line("box_over_splash", Flag(over_splash));
      report.line("closing_engine", EngineCalls(g_calls_at_start));
      report.line("go", g_go_report);
      report.line("objects_left", std::string(GetMainFrameWindow() ? "frame " : "") +
                                      (GetRouter() ? "router " : "") + (GetSiteMan() ? "siteman " : "") +
                                      (GetCommandStateObject() ? "commands " : "") +
                                      (GetActionPtList() ? "actionpoints " : "") + (GetDumpLog() ? "dumplog" : ""));
      if (!g_instance_key.empty()) report.line("instance_key_left", KeyExists(g_instance_key) ? "1" : "0");
      report.line("end", "1");
      delete g_report;
      g_report = nullptr;
    }
    return result;
  }
};

ChildApp the_app;

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
