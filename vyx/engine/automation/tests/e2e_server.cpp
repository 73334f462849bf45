// The debugger as an automation server for the end-to-end tests: the
// program's application object and start-up over the fake engine and the
// fake display-format control, scripted before the start with a small
// target (one processor "Qor core" with its thread "main thread") whose
// statistics count Instructions 1000 and Cycles 25.  Its
// start-up registers the root's class factory as the program does: every
// start that is not an automation start writes the class's registration,
// and such a start then closes its main window and ends.  Started by the
// system for a client ("-Automation"), it serves until the client asks it to
// quit.  Every box goes through the sink, is answered with its default and
// is written to the file named by VYX_SERVER_REPORT (when set).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_requests.h"
#include "site_tables.h"
#include "test_doubles.h"
#include "tev3_app.h"
#include "view_control_requests.h"

namespace {

using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

void Note(const std::string &line) {
  const char *path = std::getenv("VYX_SERVER_REPORT");
  if (!path || !*path) return;
  if (FILE *file = std::fopen(path, "a")) {
    std::fprintf(file, "%lu %s\n", static_cast<unsigned long>(GetCurrentProcessId()), line.c_str());
    std::fclose(file);
  }
}

int RecordBox(HWND, LPCSTR text, LPCSTR, UINT) {
  Note(std::string("box ") + (text ? text : ""));
  return IDOK;
}

// The engine's methods that list the internal variables and expand a value.
enum { kExpandList = 21, kInternalList = 22, kStatisticCalls = 16 };

// A valid engine value of an expression (the router gives it back through
// the engine, which does not free it: it lives as long as the server).
CDBE_Value *NewValue(const char *expression, long long value) {
  CDBE_Value *made = new CDBE_Value(expression);
  made->SetExprString(expression);
  made->SetData(static_cast<unsigned long long>(value));
  made->SetValid(true);
  return made;
}

void RegisterViewControl(UINT clsid_id) {
  CString clsid;
  if (clsid.LoadString(clsid_id)) testkit::RecordingViewControl::Register(clsid);
}

// The engine's answers of a start: an environment (32), its connection (6)
// and the configuration of a target of one idle processor (7).
void ScriptEngine() {
  FakeEngineControl::Register();
  testkit::FakeDisplayFormatControl::Register();
  testkit::FakeDisplayFormatControl::Script(EDM_ImportFormats, [](LONG_PTR record, LONG_PTR) {
    reinterpret_cast<CFormatImportRecord *>(record)->status = 0;
  });
  for (const SiteKindEntry &entry : kSystemViewTable) RegisterViewControl(entry.clsid_id);
  for (const SiteKindEntry &entry : kProcessorViewTable) RegisterViewControl(entry.clsid_id);
  testkit::RecordingViewControl::Answer(VIEW_Init, SITEMAN_Ok);

  static CDBE_Environment *environment = new CDBE_Environment;
  environment->SetName("Simulated target");
  static CDBE_Environment *connection = new CDBE_Environment;
  static CDBE_Target *target = new CDBE_Target;
  target->SetName("E2E target");
  CDBE_Processor *processor = new CDBE_Processor("Qor core");
  CDBE_Thread *thread = new CDBE_Thread("main thread");
  thread->SetParent(processor);
  thread->SetStatus(CDBE_Thread::kDefaultThread);
  thread->SetLocalOptions(new CDBE_LocalOptions(thread));
  processor->SetDefaultThread(thread);
  processor->SetTarget(target);
  target->AddProcessor(processor);

  EngineScript answer;
  answer.fill = FakeEngineControl::PutSingle(2, environment);
  FakeEngineControl::Script(32, answer);
  EngineScript connect;
  connect.fill = FakeEngineControl::PutSingle(2, connection);
  FakeEngineControl::Script(6, connect);
  EngineEvent configuration;
  configuration.kind = testkit::EE_GotTargetConfig;
  configuration.make_container = []() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(target);
    return list;
  };
  EngineScript load_target;
  load_target.events = {configuration};
  FakeEngineControl::Script(7, load_target);

  // The debugger's internal variables hold "$statistics", whose expansion
  // holds two counters, Instructions 1000 and Cycles 25; fresh values for
  // each of the calls a session of the tests makes.
  for (int call = 0; call < kStatisticCalls; call++) {
    EngineScript internals;
    internals.fill = [](CQuillet *first, CQuillet *second) {
      CDBE_Value *statistics = NewValue("$statistics", 0);
      statistics->SetType(static_cast<tagVAR_TYPE>(64));
      FakeEngineControl::PutList(2, {statistics})(first, second);
    };
    FakeEngineControl::Script(kInternalList, internals);
    EngineScript expansion;
    expansion.fill = [](CQuillet *first, CQuillet *second) {
      FakeEngineControl::PutList(2, {NewValue("$statistics.Instructions", 1000),
                                     NewValue("$statistics.Cycles", 25)})(first, second);
    };
    FakeEngineControl::Script(kExpandList, expansion);
  }
}

bool StartedForClient() {
  CString line = GetCommandLineA();
  line.MakeLower();
  return line.Find("-automation") >= 0 || line.Find("/automation") >= 0 || line.Find("-embedding") >= 0 ||
         line.Find("/embedding") >= 0;
}

class ServerApp : public CTEV3App {
 public:
  BOOL InitInstance() override {
    AfxSetMessageBoxSink(&RecordBox);
    ScriptEngine();
    BOOL started = CTEV3App::InitInstance();
    Note(std::string("start ") + (started ? "1" : "0") + (StartedForClient() ? " client" : " register"));
    // A start of its own only wrote the registration: it ends as a user
    // closing the window would end it.
    if (started && !StartedForClient() && m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
    return started;
  }
  int ExitInstance() override {
    int result = CTEV3App::ExitInstance();
    Note("end");
    return result;
  }
};

ServerApp the_app;

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
