// A start of the debugger in a process of its own, run by the start-up
// tests: the program's application object over the fake engine and the fake
// display-format control (entered in the framework's control table), with
// the command line it was given.  The engine answers an environment (32)
// and a connection (6), raises the configuration of a target of one
// processor and thread (7; none with VYX_CHILD_TARGET=empty) and loads any
// image (9).  It writes what it saw to the report named by VYX_CHILD_REPORT
// (one "name=value" a line): the start's result, every box, the engine's
// calls, the file and connect mode the engine was given, the window's
// title, menu, status panes and toolbars; with VYX_CHILD_PICTURE it writes
// the main window's picture there.  It then closes the main window as the
// user would and reports the engine's calls of the closing and the objects
// left.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine_requests.h"
#include "main_frame.h"
#include "router.h"
#include "site_man.h"
#include "site_tables.h"
#include "test_doubles.h"
#include "tev3_app.h"
#include "window_harness.h"

namespace {

using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

std::string Environment(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> g_boxes;
std::string g_image_request;
std::string g_go_report;
bool g_retry_sent = false;
int g_connect_mode = -1;

// The answers of the boxes in order (VYX_CHILD_ANSWERS, numbers separated
// by ","); IDOK when none is left.
std::vector<int> g_answers;
size_t g_next_answer = 0;

int RecordBox(HWND, LPCSTR text, LPCSTR, UINT) {
  g_boxes.push_back(text ? text : "");
  return g_next_answer < g_answers.size() ? g_answers[g_next_answer++] : IDOK;
}

std::string OneLine(std::string text) {
  for (char &c : text)
    if (c == '\n' || c == '\r') c = '|';
  return text;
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

class Report {
 public:
  Report() : file_(std::fopen(Environment("VYX_CHILD_REPORT").c_str(), "w")) {}
  ~Report() {
    if (file_) std::fclose(file_);
  }
  void Line(const std::string &name, const std::string &value) {
    if (file_) {
      std::fprintf(file_, "%s=%s\n", name.c_str(), OneLine(value).c_str());
      std::fflush(file_);
    }
  }

 private:
  FILE *file_;
};

Report *g_report = nullptr;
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

void ScriptEngine() {
  FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
  // The display formats of a connected processor import without an error.
  testkit::FakeDisplayFormatControl::Script(9, [](LONG_PTR record, LONG_PTR) {
    reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
  });
  // The recording view control stands in for every view's control.
  for (const SiteKindEntry &entry : kSystemViewTable) RegisterViewControl(entry.clsid_id);
  for (const SiteKindEntry &entry : kProcessorViewTable) RegisterViewControl(entry.clsid_id);
  CDBE_Environment *environment = new CDBE_Environment;
  environment->SetName("Simulated target");
  EngineScript answer;
  answer.fill = FakeEngineControl::PutSingle(2, environment);
  FakeEngineControl::Script(32, answer);

  CDBE_Environment *connection = new CDBE_Environment;
  EngineScript connect;
  connect.fill = [connection](CQuillet *first, CQuillet *second) {
    if (CDBE_Environment *given = dynamic_cast<CDBE_Environment *>(first)) g_connect_mode = given->GetConnectMode();
    FakeEngineControl::PutSingle(2, connection)(first, second);
  };
  FakeEngineControl::Script(6, connect);

  CDBE_Target *target = new CDBE_Target;
  target->SetName("Child target");
  // The processors: one idle; none (empty); two running, the first in the
  // polled mode (two-running); one in the polled mode that stays running
  // after its stop (one-stuck).  Running processors carry capability word 4,
  // which makes closing ask before stopping each.
  std::string kind = Environment("VYX_CHILD_TARGET");
  std::vector<unsigned long> states;
  if (kind == "two-running")
    states = {CDBE_Thread::kRunning | CDBE_Thread::kInaccessible, CDBE_Thread::kRunning};
  else if (kind == "one-stuck")
    states = {CDBE_Thread::kRunning | CDBE_Thread::kInaccessible};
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
    thread->SetLocalOptions(options);
    made->SetDefaultThread(thread);
    made->SetTarget(target);
    target->AddProcessor(made);
    if (!processor) processor = made;
  }
  // A stop leaves the running state, but not for one-stuck; a Go records
  // whether the site manager still exists.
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
  EngineEvent configuration;
  configuration.kind = testkit::EE_GotTargetConfig;
  configuration.make_container = [target]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(target);
    return list;
  };
  EngineScript load_target;
  if (kind != "never") load_target.events = {configuration};  // never: the load waits
  FakeEngineControl::Script(7, load_target);

  CDBE_Image *image = new CDBE_Image("child.zof");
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
void ProbeStatus(CMainFrame *frame, Report &report) {
  frame->SetStatusPosition(4, 9);
  report.Line("position", Pane(frame, 4));
  frame->ClearStatusPosition();
  report.Line("no_position", Pane(frame, 4));
  frame->SetStatusImageName("");
  report.Line("empty_image_name", Pane(frame, 7));
  frame->ResetStatusImage();
  report.Line("no_image", Pane(frame, 7));
  std::thread other([frame] { frame->SetStatusMessage("from another thread"); });
  other.join();
  testkit::pump_until([frame] { return Pane(frame, 3) == "from another thread"; }, 5000);
  report.Line("message", Pane(frame, 3));
  frame->BeginProgress(61541);
  report.Line("progress_text", Pane(frame, 1));
  report.Line("progress_control", frame->GetStatusBar().GetDlgItem(666) ? "1" : "0");
  frame->EndProgress();
  report.Line("progress_control_after", frame->GetStatusBar().GetDlgItem(666) ? "1" : "0");
  report.Line("progress_text_after", Pane(frame, 1));
  // The recent files list holds "a.c" then "b.c" (the latest added first).
  frame->AddToRecentFiles("b.c");
  frame->AddToRecentFiles("a.c");
  for (UINT id : {32958u, 32972u}) {
    CString prompt;
    frame->GetMessageString(id, prompt);
    report.Line("prompt" + std::to_string(id), static_cast<LPCSTR>(prompt));
  }
}

// Sends the close retry to the main frame once, from a timer's callback
// (run while the target load waits).
void CALLBACK SendCloseRetry(HWND, UINT, UINT_PTR timer, DWORD) {
  CWnd *frame = AfxGetMainWnd();
  if (!frame || !frame->m_hWnd) return;
  ::KillTimer(nullptr, timer);
  g_retry_sent = true;
  frame->SendMessage(0x2B6A);
}

class ChildApp : public CTEV3App {
 public:
  BOOL InitInstance() override {
    AfxSetMessageBoxSink(&RecordBox);
    std::string answers = Environment("VYX_CHILD_ANSWERS");
    for (size_t at = 0; at < answers.size();) {
      g_answers.push_back(std::atoi(answers.c_str() + at));
      size_t comma = answers.find(',', at);
      at = comma == std::string::npos ? answers.size() : comma + 1;
    }
    g_report = new Report;
    if (Environment("VYX_CHILD_ENGINE") != "none")
      ScriptEngine();
    else
      ForgetRegisteredEngine();
    if (Environment("VYX_CHILD_RETRY") == "1") ::SetTimer(nullptr, 0, 300, &SendCloseRetry);
    BOOL started = CTEV3App::InitInstance();
    Report &report = *g_report;
    report.Line("start", started ? "1" : "0");
    CMainFrame *frame = GetMainFrameWindow();
    report.Line("frame_after_start", frame && frame->m_hWnd ? "1" : "0");
    if (started && frame && frame->m_hWnd) {
      // Let the engine's events and the windows' painting run out.
      if (CRouter *router = GetRouter())
        testkit::pump_until([router] { return g_image_request.empty() || router->GetLoadsCompleted() > 0; }, 5000);
      testkit::pump_pending();
      frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      testkit::pump_pending();
      char title[256] = "";
      frame->GetWindowText(title, sizeof title);
      report.Line("title", title);
      report.Line("menu", MenuTexts(::GetMenu(frame->m_hWnd)));
      report.Line("menu128", MenuTexts(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128))));
      report.Line("menu129", MenuTexts(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(129))));
      for (int pane : {5, 7})
        report.Line("pane" + std::to_string(pane), testkit::status_pane_text(frame->GetStatusBar().m_hWnd, pane));
      report.Line("toolbars", ToolbarRow(frame));
      report.Line("instance", static_cast<LPCSTR>(GetInstanceName()));
      g_instance_key = "Software\\Qor Limited\\Kestova\\v1.2\\" + std::string(m_pszProfileName) + "\\" +
                       static_cast<LPCSTR>(GetInstanceName());
      // Other programs' messages: the Target Connection setting set to 7
      // (which sets 1), then read; the address handed in is not written.
      report.Line("set7", std::to_string(frame->SendMessage(0x2B6D, 0, 7)));
      long untouched = 12345;
      report.Line("get", std::to_string(frame->SendMessage(0x2B6C, 0, LPARAM(&untouched))));
      report.Line("untouched", std::to_string(untouched));
      if (Environment("VYX_CHILD_PROBE") == "status") ProbeStatus(frame, report);
      if (Environment("VYX_CHILD_PROBE") == "help") {
        // Each help request: the calls that reached the framework, and the
        // last call's data and command.
        const struct {
          DWORD_PTR data;
          UINT command;
        } requests[] = {{129, HELP_CONTEXT}, {0x18048, HELP_CONTEXT}, {5, HELP_FINDER}};
        for (const auto &request : requests) {
          int before = m_nHelpCalls;
          WinHelp(request.data, request.command);
          report.Line("help" + std::to_string(request.data),
                      std::to_string(m_nHelpCalls - before) + " " + std::to_string(m_dwLastHelpData) + " " +
                          std::to_string(m_nLastHelpCommand));
        }
      }
      std::string picture_path = Environment("VYX_CHILD_PICTURE");
      if (!picture_path.empty()) {
        testkit::Picture picture;
        report.Line("picture", testkit::capture_window(frame->m_hWnd, picture) &&
                                       testkit::write_png_file(picture_path, picture)
                                   ? "written"
                                   : "failed");
      }
    }
    report.Line("image_request", g_image_request);
    report.Line("connect_mode", std::to_string(g_connect_mode));
    report.Line("engine", EngineCalls(0));
    g_calls_at_start = FakeEngineControl::Log().size();
    report.Line("retry_sent", g_retry_sent ? "1" : "0");
    if (started && frame && frame->m_hWnd && Environment("VYX_CHILD_CLOSE") != "none") {
      // At closing the engine answers that the connection still owns items:
      // they are deleted (5) and the list read again (8).
      EngineScript owned;
      owned.action = EngineScript::fail;
      owned.error_codes = {0x20000543};
      FakeEngineControl::Script(8, owned);
      if (Environment("VYX_CHILD_CLOSE") == "session")
        frame->PostMessage(::RegisterWindowMessageA("VYXCloseSession"));
      else
        frame->PostMessage(WM_CLOSE);
    }
    return started;
  }

  int ExitInstance() override {
    int result = CTEV3App::ExitInstance();
    if (g_report) {
      Report &report = *g_report;
      for (const std::string &box : g_boxes) report.Line("box", box);
      report.Line("closing_engine", EngineCalls(g_calls_at_start));
      report.Line("go", g_go_report);
      report.Line("objects_left", std::string(GetRouter() ? "router " : "") + (GetSiteMan() ? "siteman " : "") +
                                      (GetCommandStateObject() ? "commands " : "") +
                                      (GetActionPtList() ? "actionpoints " : "") + (GetDumpLog() ? "dumplog" : ""));
      if (!g_instance_key.empty()) report.Line("instance_key_left", KeyExists(g_instance_key) ? "1" : "0");
      report.Line("end", "1");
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
