// The automation root end to end: this program is the client, in a process
// of its own, of the debugger started by the system as a local server
// (vyx_automation_server.exe, the program's start-up over the fake engine
// with a target of one processor "Qor core").  The server's own start
// writes the registration where the system's class lookup finds it; the
// suite removes it when it ends, whatever the tests did.  Members are called
// by their ids.  Every wait has a bound.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dispatch_call.h"
#include "e2e_support.h"
#include "time_limit.h"

namespace automation_e2e_test {

using namespace automation_e2e;
using testkit::FreeExcepInfo;
using testkit::I4Variant;
using testkit::InvokeById;
using testkit::TextVariant;

const char kServer[] = "vyx_automation_server.exe";
const CLSID kClsid = {0x7CCBD7EC, 0x4702, 0x11D2, {0xBD, 0x87, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

// Root member ids.
enum : DISPID {
  kThreads = 2,
  kProcessors = 3,
  kLoadImage = 9,
  kCreateBreakPoint = 8,
  kDeleteBreakPoint = 16,
  kQuitDebugger = 19,
  kAddSourceDir = 20,
  kSourceDir = 22,
  kGetStatistics = 28,
  kAddStatEntry = 29,
};
// Collection member ids.
enum : DISPID { kCount = 1, kItem = 2 };

// The ids of the running server processes.
std::set<DWORD> ServerProcesses() { return ProcessesOf(kServer); }

// One call by id, the arguments left to right: the answer, the result (to
// be cleared by the caller) and an exception's description.
HRESULT Call(IDispatch *object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT *result,
             std::string *error = nullptr) {
  EXCEPINFO info = {};
  HRESULT hr = InvokeById(object, id, flags, args, result, &info, LOCALE_USER_DEFAULT);
  if (error) *error = TextOf(info.bstrDescription);
  FreeExcepInfo(info);
  for (VARIANT &v : args) VariantClear(&v);
  return hr;
}

IDispatch *CallObject(IDispatch *object, DISPID id, std::vector<VARIANT> args = {},
                      WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
  VARIANT result;
  HRESULT hr = Call(object, id, flags, std::move(args), &result);
  EXPECT_EQ(S_OK, hr) << "member " << id;
  if (hr == S_OK && result.vt == VT_DISPATCH) return result.pdispVal;
  VariantClear(&result);
  return nullptr;
}

long CallNumber(IDispatch *object, DISPID id, std::vector<VARIANT> args = {}) {
  VARIANT result;
  HRESULT hr = Call(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args), &result);
  EXPECT_EQ(S_OK, hr) << "member " << id;
  long value = result.vt == VT_BOOL ? (result.boolVal ? 1 : 0)
               : result.vt == VT_I4 ? result.lVal
               : result.vt == VT_I2 ? result.iVal
                                    : -99;
  VariantClear(&result);
  return value;
}

std::string CallText(IDispatch *object, DISPID id) {
  VARIANT result;
  EXPECT_EQ(S_OK, Call(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result)) << "member " << id;
  std::string text = result.vt == VT_BSTR ? TextOf(result.bstrVal) : "(not a text)";
  VariantClear(&result);
  return text;
}

// The statistics objects of GetStatistics: "name|values" each.
std::vector<std::string> Statistics(IDispatch *root) {
  std::vector<std::string> shown;
  IDispatch *statistics = CallObject(root, kGetStatistics, {}, DISPATCH_METHOD);
  if (!statistics) return shown;
  long count = CallNumber(statistics, kCount);
  for (long i = 0; i < count; i++) {
    IDispatch *entry = CallObject(statistics, kItem, {I4Variant(i)});
    if (!entry) continue;
    shown.push_back(CallText(entry, 1) + "|" + CallText(entry, 2));
    entry->Release();
  }
  statistics->Release();
  return shown;
}

// What the servers wrote of themselves (VYX_SERVER_REPORT): "pid text"
// lines, the text of those of one process.
std::vector<std::string> ServerReport(const std::string &path, DWORD server) {
  std::vector<std::string> lines;
  FILE *in = std::fopen(path.c_str(), "r");
  if (!in) return lines;
  const std::string prefix = std::to_string(server) + " ";
  char line[1024];
  while (std::fgets(line, sizeof line, in)) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.compare(0, prefix.size(), prefix) == 0) lines.push_back(text.substr(prefix.size()));
  }
  std::fclose(in);
  return lines;
}

// The automation starts in the report, and those of them without an end.
struct ClientStarts {
  size_t started = 0, unended = 0;
};

ClientStarts ClientStartsOf(const std::string &path) {
  ClientStarts starts;
  std::set<std::string> open;
  FILE *in = std::fopen(path.c_str(), "r");
  if (!in) return starts;
  char line[1024];
  while (std::fgets(line, sizeof line, in)) {
    std::string text = line;
    size_t space = text.find(' ');
    if (space == std::string::npos) continue;
    std::string id = text.substr(0, space), what = text.substr(space + 1);
    if (what.compare(0, 14, "start 1 client") == 0) {
      starts.started++;
      open.insert(id);
    } else if (what.compare(0, 3, "end") == 0) {
      open.erase(id);
    }
  }
  std::fclose(in);
  starts.unended = open.size();
  return starts;
}

// The server's start connects its target while clients may already call:
// waits, within a bound, until the root answers its one processor.
bool TargetConnected(IDispatch *root) {
  const DWORD bound = DWORD(testkit::time_limit_ms(20000));
  for (DWORD start = GetTickCount();;) {
    IDispatch *processors = CallObject(root, kProcessors);
    long count = processors ? CallNumber(processors, kCount) : 0;
    if (processors) processors->Release();
    if (count > 0) return true;
    if (GetTickCount() - start > bound) return false;
    Sleep(50);
  }
}

class AutomationEndToEnd : public ::testing::Test {
 protected:
  // The server's own start writes its registration.
  static void SetUpTestSuite() {
    RemoveRegistration();
    auto_session_ = SetAutoSession(0);
    // The servers the system starts inherit the client's environment: they
    // write their start, their boxes and their end there.
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, directory);
    report_ = std::string(directory) + "\\e2e_server_report.txt";
    DeleteFileA(report_.c_str());
    SetEnvironmentVariableA("VYX_SERVER_REPORT", report_.c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char command[] = "vyx_automation_server.exe";
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    registration_process_ = pi.dwProcessId;
    registration_start_ended_ =
        WaitForSingleObject(pi.hProcess, DWORD(testkit::time_limit_ms(60000))) == WAIT_OBJECT_0;
    if (!registration_start_ended_) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const Registration found = ClassRegistration();
    user_clsid_ = found.clsid;
    user_server_ = found.server;
    user_progid_ = found.progid;
  }
  static void TearDownTestSuite() {
    RemoveRegistration();
    RestoreAutoSession(auto_session_);
  }

  void SetUp() override {
    ASSERT_TRUE(registration_start_ended_) << "the server's own start did not end";
    ASSERT_FALSE(user_server_.empty()) << "the server's start wrote no registration the class lookup finds";
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    before_ = ServerProcesses();
  }
  void TearDown() override {
    // A server a failed test left running is ended first, so that letting
    // its roots go cannot wait on it.
    for (DWORD id : ServerProcesses())
      if (!before_.count(id)) Ended(id, 1);
    for (IDispatch *root : roots_)
      if (root) root->Release();
    CoUninitialize();
  }

  // A root made as a client makes it: the class found by its name, created
  // as a local server.
  IDispatch *NewRoot() {
    CLSID clsid = {};
    EXPECT_EQ(S_OK, CLSIDFromProgID(L"TEV3.Session", &clsid));
    EXPECT_TRUE(IsEqualCLSID(clsid, kClsid));
    IDispatch *root = nullptr;
    // The system's activation service starts on demand: a request that
    // arrives while it is still starting finds no server to ask
    // (RPC_S_SERVER_UNAVAILABLE) and is made again, a few times.
    HRESULT hr = S_OK;
    for (int attempt = 0; attempt < 5; ++attempt) {
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void **>(&root));
      if (hr != HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)) break;
      Sleep(500);
    }
    EXPECT_EQ(S_OK, hr);
    roots_.push_back(root);
    return root;
  }
  // Asks the root's server to quit, lets the root go and waits for the
  // server to end.
  void Quit(IDispatch *&root, DWORD server) {
    VARIANT result;
    EXPECT_EQ(S_OK, Call(root, kQuitDebugger, DISPATCH_METHOD, {}, &result));
    VariantClear(&result);
    root->Release();
    std::replace(roots_.begin(), roots_.end(), root, static_cast<IDispatch *>(nullptr));
    root = nullptr;
    EXPECT_TRUE(Ended(server, 30000)) << "the server did not end after QuitDebugger within its time-out";
  }
  std::set<DWORD> NewServers() const {
    std::set<DWORD> made;
    for (DWORD id : ServerProcesses())
      if (!before_.count(id)) made.insert(id);
    return made;
  }

  static SavedSetting auto_session_;
  static std::string report_;
  static bool registration_start_ended_;
  static DWORD registration_process_;
  static std::string user_clsid_, user_server_, user_progid_;
  std::set<DWORD> before_;
  std::vector<IDispatch *> roots_;
};

SavedSetting AutomationEndToEnd::auto_session_;
std::string AutomationEndToEnd::report_;
bool AutomationEndToEnd::registration_start_ended_ = false;
DWORD AutomationEndToEnd::registration_process_ = 0;
std::string AutomationEndToEnd::user_clsid_;
std::string AutomationEndToEnd::user_server_;
std::string AutomationEndToEnd::user_progid_;

TEST_F(AutomationEndToEnd, TheProgramsStartRegistersTheClassPerUser) {
  EXPECT_EQ(kClsidText, user_clsid_);
  EXPECT_EQ(kProgId, user_progid_);
  std::string server = user_server_;
  for (char &c : server) c = char(tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(std::string::npos, server.find(kServer)) << user_server_;
  EXPECT_NE(std::string::npos, server.find("-automation")) << user_server_;
  // That start was no automation start; it showed no box.
  EXPECT_EQ((std::vector<std::string>{"start 1 register", "end"}), ServerReport(report_, registration_process_));
}

TEST_F(AutomationEndToEnd, AClientDrivesTheDebuggerByMemberIds) {
  IDispatch *root = NewRoot();
  ASSERT_NE(nullptr, root);
  std::set<DWORD> servers = NewServers();
  ASSERT_EQ(1u, servers.size());
  ASSERT_TRUE(TargetConnected(root)) << "the server's target did not connect within its time-out";

  // Processors, its Count and Item(0), the processor's Name.
  IDispatch *processors = CallObject(root, kProcessors);
  ASSERT_NE(nullptr, processors);
  EXPECT_EQ(1, CallNumber(processors, kCount));
  IDispatch *processor = CallObject(processors, kItem, {I4Variant(0)});
  processors->Release();
  ASSERT_NE(nullptr, processor);
  EXPECT_EQ("Qor core", CallText(processor, 2));
  processor->Release();

  // Threads walked through its enumerator after the collection was let go:
  // the one unit, named after its processor.
  IDispatch *threads = CallObject(root, kThreads);
  ASSERT_NE(nullptr, threads);
  VARIANT unknown;
  ASSERT_EQ(S_OK, Call(threads, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &unknown));
  threads->Release();
  ASSERT_EQ(VT_UNKNOWN, unknown.vt);
  IEnumVARIANT *walk = nullptr;
  ASSERT_EQ(S_OK, unknown.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&walk)));
  VariantClear(&unknown);
  std::vector<std::string> names;
  VARIANT item;
  VariantInit(&item);
  ULONG fetched = 0;
  for (int guard = 0; guard < 16 && walk->Next(1, &item, &fetched) == S_OK; guard++) {
    if (item.vt == VT_DISPATCH && item.pdispVal) names.push_back(CallText(item.pdispVal, 1));
    VariantClear(&item);
  }
  walk->Release();
  EXPECT_EQ(std::vector<std::string>{"Qor core"}, names);

  // A new breakpoint, not set, is in no list: deleting breakpoint 0 fails
  // with its text.
  IDispatch *point = CallObject(root, kCreateBreakPoint, {}, DISPATCH_METHOD);
  EXPECT_NE(nullptr, point);
  if (point) point->Release();
  VARIANT result;
  std::string error;
  EXPECT_EQ(DISP_E_EXCEPTION, Call(root, kDeleteBreakPoint, DISPATCH_METHOD, {I4Variant(0)}, &result, &error));
  EXPECT_EQ("Failed to locate specified breakpoint", error);
  VariantClear(&result);

  // The statistics: the live counters, then, after a snapshot "A" was
  // taken, the live counters and the increase since "A" (none).
  EXPECT_EQ((std::vector<std::string>{"$statistics|1000        25          "}), Statistics(root));
  EXPECT_EQ(1, CallNumber(root, kAddStatEntry, {TextVariant("A")}));
  EXPECT_EQ((std::vector<std::string>{"$statistics|1000        25          ", "A|0           0           "}),
            Statistics(root));

  // A source directory added at the end is the last of the search path.
  EXPECT_EQ(1, CallNumber(root, kAddSourceDir, {TextVariant("C:\\e2e\\src"), I4Variant(-1)}));
  std::string path = CallText(root, kSourceDir);
  const std::string added = "C:\\e2e\\src";
  ASSERT_GE(path.size(), added.size()) << path;
  EXPECT_EQ(added, path.substr(path.size() - added.size())) << path;

  // An existing file with a handle that is no processor's: FALSE.
  char module[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  EXPECT_EQ(0, CallNumber(root, kLoadImage, {TextVariant(module), I4Variant(0x7FFF1234)}));

  Quit(root, *servers.begin());
  // The server was an automation start, showed no box and ended through
  // its exit.
  EXPECT_EQ((std::vector<std::string>{"start 1 client", "end"}), ServerReport(report_, *servers.begin()));
}

TEST_F(AutomationEndToEnd, TheServerOutlivesItsLastClientUntilItsWindowIsClosed) {
  IDispatch *root = NewRoot();
  ASSERT_NE(nullptr, root);
  std::set<DWORD> servers = NewServers();
  ASSERT_EQ(1u, servers.size());
  const DWORD server = *servers.begin();
  ASSERT_TRUE(TargetConnected(root)) << "the server's target did not connect within its time-out";
  // The client lets its root go without asking the debugger to quit; the
  // release is a call the server has taken when it returns.
  root->Release();
  std::replace(roots_.begin(), roots_.end(), root, static_cast<IDispatch *>(nullptr));
  // The debugger goes on: its main window answers, and it has not ended.
  HWND main = MainWindowOf(server, false);
  ASSERT_NE(nullptr, main) << "the server's main window is gone";
  DWORD_PTR answer = 0;
  EXPECT_NE(0, SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, DWORD(testkit::time_limit_ms(30000)),
                                   &answer));
  EXPECT_EQ((std::vector<std::string>{"start 1 client"}), ServerReport(report_, server));
  // Until the user closes it.
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended(server, 30000)) << "the server did not end when its window was closed";
  EXPECT_EQ((std::vector<std::string>{"start 1 client", "end"}), ServerReport(report_, server));
}

TEST_F(AutomationEndToEnd, TwoClientsGetTwoServers) {
  IDispatch *first = NewRoot();
  IDispatch *second = NewRoot();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  std::set<DWORD> servers = NewServers();
  ASSERT_EQ(2u, servers.size());
  ASSERT_TRUE(TargetConnected(first)) << "the first server's target did not connect within its time-out";
  ASSERT_TRUE(TargetConnected(second)) << "the second server's target did not connect within its time-out";
  // Each answers for a session of its own.
  for (IDispatch *root : {first, second}) {
    IDispatch *processors = CallObject(root, kProcessors);
    ASSERT_NE(nullptr, processors);
    EXPECT_EQ(1, CallNumber(processors, kCount));
    processors->Release();
  }
  auto id = servers.begin();
  DWORD first_server = *id++;
  DWORD second_server = *id;
  // Which root lives in which process is not known here: both quit, then
  // both processes must have ended.
  VARIANT result;
  for (IDispatch *root : {first, second}) {
    EXPECT_EQ(S_OK, Call(root, kQuitDebugger, DISPATCH_METHOD, {}, &result));
    VariantClear(&result);
  }
  for (IDispatch *&root : roots_) {
    if (root) root->Release();
    root = nullptr;
  }
  EXPECT_TRUE(Ended(first_server, 30000)) << "a server did not end after QuitDebugger within its time-out";
  EXPECT_TRUE(Ended(second_server, 30000)) << "a server did not end after QuitDebugger within its time-out";
}

TEST_F(AutomationEndToEnd, ScriptsOfBothScriptEnginesDriveTheDebugger) {
  // The same client in each of the host's languages: the units walked with
  // the language's own loop, the processors counted, the exception's text
  // caught, then the debugger told to quit.
  const char *const scripts[] = {"e2e_client.vbs", "e2e_client.js"};
  const std::string expected =
      "thread Qor core\n"
      "processors 1\n"
      "error Failed to locate specified breakpoint\n"
      "quit\n";
  for (const char *script : scripts) {
    std::set<DWORD> earlier = ServerProcesses();
    const ClientStarts before = ClientStartsOf(report_);
    bool ended = false;
    // The script's own waits grow with the test time factor it is handed.
    EXPECT_EQ(expected, RunScript(std::string(script) + " " + TimeFactorText(), 120000, &ended)) << script;
    EXPECT_TRUE(ended) << script << ": the script host did not end within its time-out";
    for (DWORD id : ServerProcesses()) {
      if (!earlier.count(id)) {
        std::string shown;
        EXPECT_TRUE(Ended(id, 30000, &shown))
            << script << ": the server did not end after QuitDebugger within its time-out; it showed:\n"
            << shown;
      }
    }
    // One server was started for the script, and it ended through its exit.
    ClientStarts after = ClientStartsOf(report_);
    EXPECT_EQ(before.started + 1, after.started) << script;
    EXPECT_EQ(before.unended, after.unended) << script;
  }
}

}  // namespace automation_e2e_test
