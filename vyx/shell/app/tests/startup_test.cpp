// Starts of the debugger, one a process (the start-up child over the fake
// engine), read through the report each child writes: the engine's calls
// in order, the windows' state, the boxes and the closing.  One start with
// an image loaded writes the main window's picture, vyx_main_window.png,
// beside the test programs, where it is kept.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework.h"

namespace {

struct ChildRun {
  bool ended = false;
  DWORD status = STILL_ACTIVE;  // the process's exit status
  std::multimap<std::string, std::string> lines;
  std::string one(const std::string &name) const {
    auto found = lines.find(name);
    return found == lines.end() ? "(none)" : found->second;
  }
  std::vector<std::string> all(const std::string &name) const {
    std::vector<std::string> values;
    for (auto [at, end] = lines.equal_range(name); at != end; ++at) values.push_back(at->second);
    return values;
  }
};

std::string ScratchFolder() {
  char folder[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + "vyx_startup_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

std::string CurrentDirectory() {
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);
  std::string path(directory);
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

std::string DumpLogFile() { return ScratchFolder() + "\\dump.txt"; }

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DefaultSessionFile();

// Runs the child with the command line and the variables (NAME=value);
// the profile folder is a scratch folder of the test program.  The default
// session file an earlier child saved at its closing is removed first
// (a start loads it), unless the test keeps the one it wrote.
ChildRun RunChild(const std::string &arguments, std::vector<std::string> variables = {},
                  bool keep_session_file = false) {
  std::string report = ScratchFolder() + "\\report.txt";
  DeleteFileA(report.c_str());
  if (!keep_session_file) DeleteFileA(DefaultSessionFile().c_str());
  variables.push_back("VYX_CHILD_REPORT=" + report);
  variables.push_back("USERPROFILE=" + ScratchFolder());
  variables.push_back("VYX_DUMP_LOG=" + DumpLogFile());
  // The child's environment: this process's, with the variables set.
  std::map<std::string, std::string> environment;
  for (char *block = GetEnvironmentStringsA(), *at = block; *at; at += std::strlen(at) + 1) {
    std::string entry(at);
    size_t equals = entry.find('=', 1);
    if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  for (const std::string &variable : variables) {
    size_t equals = variable.find('=');
    environment[variable.substr(0, equals)] = variable.substr(equals + 1);
  }
  std::string block;
  for (const auto &[name, value] : environment) block += name + "=" + value + '\0';
  block += '\0';

  std::string command = "vyx_startup_child.exe " + arguments;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  ChildRun run;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, &block[0], nullptr, &start, &process)) {
    run.ended = WaitForSingleObject(process.hProcess, 90000) == WAIT_OBJECT_0;
    if (!run.ended) TerminateProcess(process.hProcess, 1);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) {
    size_t equals = line.find('=');
    if (equals != std::string::npos) run.lines.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return run;
}

const std::string kProductKey = "Software\\Qor Limited\\Kestova\\v1.2";

std::string DefaultSessionFile() { return ScratchFolder() + "\\default-1-2-0-0.ses"; }

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

const char kMarker[] = "not a session";

void WriteMarker(const std::string &path) { std::ofstream(path, std::ios::binary) << kMarker; }

bool HasMarker(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text);
  return text == kMarker;
}

void MakeKey(const std::string &path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(key);
}

bool KeyExists(const std::string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The program's "Auto Session" setting, read when its main frame is made.
void SetAutoSession(DWORD on) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, (kProductKey + "\\VYX").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, "Auto Session", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&on), sizeof on);
    RegCloseKey(key);
  }
}

// Whether the calls (comma-separated) hold the wanted ones in this order.
bool InOrder(const std::string &calls, const std::vector<std::string> &wanted) {
  std::vector<std::string> list;
  for (size_t at = 0; at <= calls.size();) {
    size_t comma = calls.find(',', at);
    if (comma == std::string::npos) comma = calls.size();
    list.push_back(calls.substr(at, comma - at));
    at = comma + 1;
  }
  size_t next = 0;
  for (const std::string &call : list)
    if (next < wanted.size() && call == wanted[next]) next++;
  return next == wanted.size();
}

TEST(StartupTest, AnImageNamedIsLoadedOnTheConnectedTarget) {
  SetAutoSession(1);
  DeleteFileA(DefaultSessionFile().c_str());
  ChildRun run = RunChild("-nologo child.zof", {"VYX_CHILD_PICTURE=" + CurrentDirectory() + "vyx_main_window.png"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_TRUE(InOrder(run.one("engine"), {"32", "6", "7", "9"})) << run.one("engine");
  EXPECT_EQ(run.one("image_request"), CurrentDirectory() + "child.zof");
  EXPECT_EQ(run.one("pane5"), "Child target");
  EXPECT_EQ(run.one("pane7"), "child.zof");
  EXPECT_EQ(run.one("title").substr(0, 3), "VYX");
  // The frame's menu is the document menu exactly while a document is open
  // (the load may open the unit's main view).
  EXPECT_EQ(run.one("menu"), run.one(run.one("documents") == "0" ? "menu128" : "menu129"));
  EXPECT_EQ(run.one("toolbars"),
            "File:32772,32875,32876,0,33012,0,32872,32871,0,32879;"
            "Search:32877,32878;"
            "Processor Views:32810,32783,32880,32812,32813,32881,32814;"
            "System Views:32786,32787,32788,32792,32795,32926,32927;"
            "Execute:32840,32841,0,32843,32842,32844,32845,0,32846,0,32863,0,33009;"
            "Help:57667,57669");
  EXPECT_EQ(run.one("picture"), "written");
  EXPECT_TRUE(run.all("box").empty()) << run.one("box");
  // Closing: the engine's last calls delete the connection's items (the
  // list, the items, the list again); the application's objects are gone,
  // and with the frame's window its pointer too.
  std::string closing = run.one("closing_engine");
  ASSERT_GE(closing.size(), 5u);
  EXPECT_EQ(closing.substr(closing.size() - 5), "8,5,8") << closing;
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
  // The setting other programs set and read: 2 is taken, 7 gives 1; the
  // setting answers 0; the reader on the frame's thread gets the setting
  // at its address too.
  EXPECT_EQ(run.one("set2"), "0");
  EXPECT_EQ(run.one("get_after2"), "2");
  EXPECT_EQ(run.one("set7"), "0");
  EXPECT_EQ(run.one("get_after7"), "1");
  EXPECT_EQ(run.one("written"), "1");
  // Auto session saved the default session file through the instance key,
  // which the exit removed.
  EXPECT_EQ(run.one("instance_key_left"), "0");
  EXPECT_TRUE(FileExists(DefaultSessionFile()));
  // The session class's factory is registered while the program runs and
  // revoked at its exit, so that no stale entry outlives the process.
  EXPECT_EQ(run.all("session_factory"), (std::vector<std::string>{"registered", "revoked"}));
}

TEST(StartupTest, StatusPanesAndTheBusyIndicator) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=status"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("position"), "Line 10, Col 4");
  EXPECT_EQ(run.one("no_position"), "<No Pos>");
  EXPECT_EQ(run.one("empty_image_name"), "<No Image Name>");
  EXPECT_EQ(run.one("no_image"), "<No Image>");
  EXPECT_EQ(run.one("message"), "from another thread");
  EXPECT_EQ(run.one("progress_text"), "Loading Target ");
  EXPECT_EQ(run.one("progress_control"), "1");
  EXPECT_EQ(run.one("progress_control_after"), "0");
  EXPECT_EQ(run.one("progress_text_after"), "");
  EXPECT_EQ(run.one("prompt32958"), "Open file c:\\src\\b.c");
  EXPECT_EQ(run.one("prompt32972"), "Open file ");
}

// Closing with running processors: asked whether to close, then for each
// processor whether to stop it (6 Yes, 7 No).  A processor in the polled
// mode is stopped even when the answer is No, and started again before the
// site manager goes; one that does not leave its running state within the
// wait is not started again, and the dump log says so.
TEST(StartupTest, ProcessorsStoppedForClosingAreStartedAgainFirst) {
  {
    ChildRun run = RunChild("-nologo", {"VYX_CHILD_TARGET=two-running", "VYX_CHILD_ANSWERS=6,7,6"});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), "1");
    EXPECT_EQ(run.all("box"), (std::vector<std::string>{
                                  "A processor is still running. Continue closing the debugger?",
                                  "Current processor Qor core is still executing. Should execution be stopped?",
                                  "Current processor Qor core 2 is still executing. Should execution be stopped?"}));
    EXPECT_TRUE(InOrder(run.one("closing_engine"), {"19", "19", "17", "8"})) << run.one("closing_engine");
    EXPECT_EQ(run.one("go"), "main thread with the site manager");
    EXPECT_EQ(run.one("objects_left"), "");
  }
  {
    DeleteFileA(DumpLogFile().c_str());
    ChildRun run = RunChild("-nologo", {"VYX_CHILD_TARGET=one-stuck", "VYX_CHILD_ANSWERS=6,7"});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), "1");
    EXPECT_TRUE(InOrder(run.one("closing_engine"), {"19", "8"})) << run.one("closing_engine");
    EXPECT_EQ(run.one("closing_engine").find("17"), std::string::npos) << run.one("closing_engine");
    EXPECT_EQ(run.one("go"), "");
    EXPECT_NE(ReadFile(DumpLogFile()).find("Processor main thread still running after its stop: not restarted"),
              std::string::npos);
    EXPECT_EQ(run.one("end"), "1");
  }
}

// An automation client's quit while processors run asks nothing: each
// processor is stopped (19) and none is started again, as a Yes to every
// question would have it, and the program ends.
TEST(StartupTest, AQuitAskedByAutomationStopsTheRunningProcessorsAndAsksNothing) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_TARGET=two-running", "VYX_CHILD_CLOSE=quit"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.all("box"), std::vector<std::string>{});
  EXPECT_TRUE(InOrder(run.one("closing_engine"), {"19", "19", "8"})) << run.one("closing_engine");
  EXPECT_EQ(run.one("closing_engine").find("17"), std::string::npos) << run.one("closing_engine");
  EXPECT_EQ(run.one("go"), "");
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
}

// The close retry sent while the first target load waits: the load is
// abandoned (the configuration is not asked for again), the start goes on,
// and the frame closes through its close handling (which saves the session)
// once the connection has ended, not by ending the program at once.
TEST(StartupTest, ACloseRetryWhileTheTargetLoadsAbandonsTheLoadAndClosesTheFrame) {
  SetAutoSession(1);
  DeleteFileA(DefaultSessionFile().c_str());
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_TARGET=never", "VYX_CHILD_RETRY=1", "VYX_CHILD_CLOSE=none"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("retry_sent"), "1");
  EXPECT_EQ(run.one("frame_after_start"), "1");
  // The target never connected (the frame may have closed before its
  // panes were read).
  EXPECT_NE(run.one("pane5"), "Child target");
  std::string calls = run.one("engine");
  EXPECT_TRUE(InOrder(calls, {"32", "6", "7"})) << calls;
  EXPECT_FALSE(InOrder(calls, {"7", "7"})) << calls;
  // While the connection was under way the router was not idle:
  // GUI_ConfigureTarget and GUI_LoadSession were refused.
  EXPECT_EQ(run.one("connecting_actions"), "connecting 0 0");
  EXPECT_EQ(run.one("end"), "1");
  EXPECT_TRUE(FileExists(DefaultSessionFile()));
}

// The user closes the main window while the start-up still waits for the
// target's configuration: the close waits for the end of the start, then
// the frame closes through its close handling and the program ends with
// nothing left (the start once went on with the frame gone and failed).
TEST(StartupTest, AMainWindowClosedWhileTheStartUpConnectsClosesOnceTheStartIsOver) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_CLOSE_AT_CONFIG=1", "VYX_CHILD_CLOSE=none"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("frame_after_start"), "1");
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
}

// The image holds a function "main": its load sets a breakpoint there, of
// the loading processor's thread, in the program's action point list, whose
// host is the application.
TEST(StartupTest, TheImageLoadSetsItsBreakpointInTheProgramsActionPointList) {
  ChildRun run = RunChild("-nologo child.zof", {"VYX_CHILD_PROBE=actionpoints"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("action_points"), "main@main thread");
  EXPECT_EQ(run.one("point_host_list"), "1");
  EXPECT_EQ(run.one("point_host_target"), "1");
  EXPECT_EQ(run.one("point_host_settings"), "1");
  EXPECT_EQ(run.one("point_host_router"), "1");
  EXPECT_TRUE(run.all("box").empty()) << run.one("box");
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
}

// The frame's timers driven by their messages: the timed refresh, the
// request-done message, the run polling, the busy indicator's end while a
// processor runs, and the Loading Image dialog's delay measured by a
// counter the child sets (milliseconds).
TEST(StartupTest, TimersAndRouterMessages) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=timers"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  ASSERT_EQ(run.one("timers_thread"), "1");
  // A tick inside a broadcast tells no view; outside it every view open
  // gets SITE_RefreshAll with (0, 0).
  EXPECT_EQ(run.one("refresh_in_broadcast"), "");
  std::string outside = run.one("refresh_outside");
  ASSERT_FALSE(outside.empty());
  for (size_t at = 0; at < outside.size(); at += 4) EXPECT_EQ(outside.substr(at, 3), "0,0") << outside;
  EXPECT_EQ(run.one("refresh_on_after"), "0");
  // Event 37 only once the Command Line Interface has a bar.
  EXPECT_EQ(run.one("request_done_without_bar"), "");
  EXPECT_EQ(run.one("request_done_with_bar"), "0,0");
  // An inaccessible thread is not polled; once accessible it is, once.
  EXPECT_EQ(run.one("poll_inaccessible"), "");
  EXPECT_EQ(run.one("poll_kept"), "1");
  EXPECT_EQ(run.one("poll_accessible"), "33");
  EXPECT_EQ(run.one("poll_kept_after"), "0");
  EXPECT_EQ(run.one("end_running_busy"), "1");
  EXPECT_EQ(run.one("end_running_text"), "Running Image");
  EXPECT_EQ(run.one("end_idle_busy"), "0");
  // Made hidden; still hidden at 2.999 s (two whole seconds); shown at 3 s.
  EXPECT_EQ(run.one("loading_made"), "1");
  EXPECT_EQ(run.one("loading_visible_made"), "0");
  EXPECT_EQ(run.one("loading_visible_2999"), "0");
  EXPECT_EQ(run.one("loading_visible_3000"), "1");
  // Stop: the loading processor's thread stopped with break mode 1.
  EXPECT_EQ(run.one("loading_stop"), "19");
  EXPECT_EQ(run.one("loading_break_mode"), "1");
  EXPECT_EQ(run.one("loading_visible_stopped"), "0");
  EXPECT_EQ(run.one("loading_after_end"), "0");
  EXPECT_TRUE(run.all("box").empty()) << run.one("box");
  EXPECT_EQ(run.one("end"), "1");
}

// The command availability over the real command state and frame with a
// target of two running processors (the first lacking capability 64)
// connected, and engine processors of the child's own.
TEST(StartupTest, CommandAvailabilityWithATargetConnected) {
  ChildRun run =
      RunChild("-nologo", {"VYX_CHILD_TARGET=two-plain", "VYX_CHILD_PROBE=availability", "VYX_CHILD_ANSWERS=6,6,6"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  const struct {
    const char *line;
    const char *expected;
  } cases[] = {
      {"capability_flag", "1"},         // set by the connection: word 4 is 1
      {"avail40_all", "0"},             // every unit asked: the first lacks 64
      {"avail40_second", "1"},          // the second unit alone
      {"avail38_polled", "8"},          // polled and running: the running bit
      {"avail38_polled_warning", "0"},  // with the connect warning
      {"avail37_terminated", "0"},
      {"avail37_idle", "1"},
      {"avail39_kind3", "0"},  // a processor kind that cannot step
      {"avail39_kind0", "1"},
      {"avail8_without_flag", "0"},
      {"avail8_with_flag", "1"},  // the target's option bit 0x10
  };
  for (const auto &c : cases) EXPECT_EQ(run.one(c.line), c.expected) << c.line;
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
}

// Closing answered No: while an image loads (61599), and when the running
// processor's stop is refused (61584; the stop's error goes back to the
// engine).  The frame stays, not shutting down.
TEST(StartupTest, ClosingAnsweredNoKeepsTheFrame) {
  const struct {
    const char *name;
    const char *target;
    const char *probe;
    const char *answers;
    const char *calls;
    std::vector<std::string> boxes;
  } cases[] = {
      {"an image loads",
       "",
       "close-loading",
       "7",
       "",
       {"The debugger is loading an image, do you really want to quit?"}},
      {"the stop is refused",
       "stop-fails",
       "close-stop",
       "6,6,7",
       "19,5",
       {"A processor is still running. Continue closing the debugger?",
        "Current processor Qor core is still executing. Should execution be stopped?",
        "The target cannot be shut down properly. Should the application be terminated? Note that this may leave "
        "the target in an undefined state."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ChildRun run =
        RunChild("-nologo", {std::string("VYX_CHILD_TARGET=") + c.target, std::string("VYX_CHILD_PROBE=") + c.probe,
                             std::string("VYX_CHILD_ANSWERS=") + c.answers});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), "1");
    EXPECT_EQ(run.one("refused_close_calls"), c.calls);
    EXPECT_EQ(run.one("open_after_close"), "1");
    EXPECT_EQ(run.one("shutting_down_after_close"), "0");
    // The later close asks nothing more.
    EXPECT_EQ(run.all("box"), c.boxes);
    EXPECT_EQ(run.one("objects_left"), "");
    EXPECT_EQ(run.one("end"), "1");
  }
}

TEST(StartupTest, TheDocumentMenuWhileADocumentIsOpen) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=document"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("documents"), "0");
  EXPECT_EQ(run.one("menu"), run.one("menu128"));
  EXPECT_EQ(run.one("document_opened"), "1");
  EXPECT_EQ(run.one("menu_with_document"), run.one("menu129"));
  EXPECT_EQ(run.one("menu_after_document"), run.one("menu128"));
  EXPECT_NE(run.one("menu128"), run.one("menu129"));
}

// -script: the Command Line Interface is shown and, with the Control view,
// told of the script (SITE_SessionLoaded, the same text to both, no argument).
TEST(StartupTest, AScriptShowsTheCommandLineInterfaceAndTellsTheViews) {
  ChildRun run = RunChild("-nologo -script s.txt", {"VYX_CHILD_PROBE=script"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("script_bar_visible"), "1");
  EXPECT_EQ(run.one("script_views_told"), "2");
  EXPECT_EQ(run.one("script_text_given"), "1");
  EXPECT_TRUE(run.all("box").empty()) << run.one("box");
}

// Fatal engine errors answered No (configure the target with a new
// environment), Yes (configure it with the environment held from the last
// connection) and Cancel (close the debugger).
TEST(StartupTest, AFatalEngineErrorReconfiguresTheTargetOrCloses) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=fatal", "VYX_CHILD_ANSWERS=7,6,2"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  std::string first = run.one("fatal_first"), second = run.one("fatal_second");
  EXPECT_TRUE(InOrder(first, {"32", "6", "7"})) << first;
  EXPECT_EQ(run.one("fatal_first_open"), "1");
  EXPECT_EQ(run.one("fatal_first_pane5"), "Child target");
  EXPECT_TRUE(InOrder(second, {"6", "7"})) << second;
  EXPECT_FALSE(InOrder(second, {"32"})) << second;
  EXPECT_EQ(run.one("fatal_second_open"), "1");
  EXPECT_EQ(run.one("fatal_second_pane5"), "Child target");
  EXPECT_EQ(run.one("fatal_third_open"), "0");
  std::vector<std::string> boxes = run.all("box");
  ASSERT_EQ(boxes.size(), 3u);
  for (const std::string &box : boxes) EXPECT_NE(box.find("Cancel: close the debugger."), std::string::npos) << box;
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("end"), "1");
}

// Without the logo no splash window is shown at start-up; the About command
// with Ctrl held shows it instead of the About box, and that window stays
// at a mouse press or another key until Escape.
TEST(StartupTest, CtrlWithAboutShowsTheSplashWindowUntilEscape) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=about-splash"});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  const struct {
    const char *line;
    const char *expected;
  } cases[] = {
      {"splash_at_start", "0"},    {"about_dialogs", "0"},    {"splash_after_about", "1"},
      {"splash_after_press", "1"}, {"splash_after_key", "1"}, {"splash_after_escape", "0"},
  };
  for (const auto &c : cases) EXPECT_EQ(run.one(c.line), c.expected) << c.line;
  EXPECT_TRUE(run.all("box").empty()) << run.one("box");
  EXPECT_EQ(run.one("end"), "1");
}

TEST(StartupTest, HelpRequestsAreMapped) {
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_PROBE=help"});
  ASSERT_TRUE(run.ended);
  // Calls, then the last call's data and command (1 context).
  EXPECT_EQ(run.one("help129").substr(0, 2), "0 ");
  EXPECT_EQ(run.one("help98376"), "1 32840 1");
  EXPECT_EQ(run.one("help5"), "1 130 1");
}

TEST(StartupTest, CloseSessionMessageClosesAndAutoSessionOffSavesNothing) {
  SetAutoSession(0);
  DeleteFileA(DefaultSessionFile().c_str());
  ChildRun run = RunChild("-nologo", {"VYX_CHILD_CLOSE=session"});
  SetAutoSession(1);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.one("start"), "1");
  EXPECT_EQ(run.one("objects_left"), "");
  EXPECT_EQ(run.one("instance_key_left"), "0");
  EXPECT_EQ(run.one("end"), "1");
  EXPECT_FALSE(FileExists(DefaultSessionFile()));
}

// The start-up's sweep of the instance keys and -clear_registry: a stale
// digit-prefixed key, a key of a copy that still runs (its object held by
// this test), a key of no instance and the engine's tree.
TEST(StartupTest, InstanceKeysOfCopiesThatRunAreSpared) {
  const std::string application = kProductKey + "\\VYX";
  const std::string stale = application + "\\11-stale", live = application + "\\12-live",
                    other = application + "\\Kept Section", engine = kProductKey + "\\Debug engine\\Options";
  HANDLE live_object = CreateMutexA(nullptr, FALSE, "VYXInstance-12-live");
  const struct {
    const char *name;
    const char *arguments;
    bool hold_program_mutex;
    bool stale_left, live_left, other_left, engine_left, marker_left;
  } cases[] = {
      {"another copy runs", "-nologo", true, true, true, true, true, true},
      {"first copy", "-nologo", false, false, true, true, true, true},
      {"-clear_registry", "-nologo -clear_registry", true, false, true, false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string &key : {stale, live, other, engine}) MakeKey(key);
    SetAutoSession(0);  // closing writes no session file over the marker
    WriteMarker(DefaultSessionFile());
    HANDLE program = c.hold_program_mutex ? CreateMutexA(nullptr, FALSE, "VYXMutexObject") : nullptr;
    ChildRun run = RunChild(c.arguments, {}, true);
    if (program) CloseHandle(program);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), "1");
    EXPECT_EQ(KeyExists(stale), c.stale_left);
    EXPECT_EQ(KeyExists(live), c.live_left);
    EXPECT_EQ(KeyExists(other), c.other_left);
    EXPECT_EQ(KeyExists(engine), c.engine_left);
    EXPECT_EQ(HasMarker(DefaultSessionFile()), c.marker_left);
  }
  CloseHandle(live_object);
  SetAutoSession(1);
  RegDeleteTreeA(HKEY_CURRENT_USER, live.c_str());
  RegDeleteTreeA(HKEY_CURRENT_USER, other.c_str());
}

TEST(StartupTest, TheCommandLineConnectModeReachesTheConnection) {
  const struct {
    const char *arguments;
    const char *mode;
  } cases[] = {{"-nologo -nohalt -attach", "2"}, {"-nologo -halt", "1"}, {"-nologo -attach", "3"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments);
    ChildRun run = RunChild(c.arguments);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), "1");
    EXPECT_EQ(run.one("connect_mode"), c.mode);
  }
}

// A start that fails ends the program with status 1 once its box is
// answered; a start that goes on despite a box, and a normal end, with 0.
// The box of a failed start is the user's to answer: the splash window, whose
// timer ends it and the windows it owns, is gone before the box is shown.
TEST(StartupTest, FailedAndPartialStarts) {
  // The start without the engine names it; its box offers OK alone.
  const char kNoEngine[] =
      "VYX initialisation failed: the debug engine control (QorEngine.dll) could not be started. Ensure that it is "
      "installed and registered, then start the debugger again.";
  const struct {
    const char *arguments;
    const char *variable;
    const char *start;
    const char *box;
    DWORD status;
  } cases[] = {
      {"-nologo", "VYX_CHILD_ENGINE=none", "0", kNoEngine, 1},
      {"", "VYX_CHILD_ENGINE=none", "0", kNoEngine, 1},
      {"-nologo child.zof", "VYX_CHILD_TARGET=empty", "1", "Please select a processor.", 0},
      {"-exec", "", "1", "No file was specified on command line!", 0},
      {"-hal", "", "0", "Invalid option found: -hal", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments);
    ChildRun run = RunChild(c.arguments, {c.variable});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.one("start"), c.start);
    EXPECT_EQ(run.status, c.status);
    std::vector<std::string> boxes = run.all("box");
    ASSERT_EQ(boxes.size(), 1u) << run.one("box");
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    EXPECT_EQ(run.one("box_over_splash"), "0");
    if (c.box == kNoEngine) EXPECT_EQ(run.one("box_buttons"), std::to_string(MB_OK)) << "nothing to cancel";
  }
}

// ------------------------------------------------------------------ vyx.exe as a process
struct ShownBox {
  HWND window = nullptr;
  std::string caption, text;
};

struct BoxSearch {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK FindDialogOf(HWND window, LPARAM data) {
  BoxSearch *search = reinterpret_cast<BoxSearch *>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (owner == search->process_id && std::string(name) == "#32770" && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The first dialog window of the process (a message box) within the wait.
ShownBox FindBox(DWORD process_id) {
  BoxSearch search{process_id, nullptr};
  for (int tries = 0; tries < 600 && !search.found; tries++) {
    EnumWindows(&FindDialogOf, reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  ShownBox box;
  box.window = search.found;
  if (!box.window) return box;
  char text[1024] = "";
  GetWindowTextA(box.window, text, sizeof text);
  box.caption = text;
  // The box's text is its static control (id 0xFFFF).
  text[0] = '\0';
  GetDlgItemTextA(box.window, 0xFFFF, text, sizeof text);
  box.text = text;
  return box;
}

struct ProgramRun {
  ShownBox box;
  bool ended = false;
  bool windows_besides_box = false;
  DWORD status = STILL_ACTIVE;  // the process's exit status
};

// Runs a vyx.exe with the arguments in a folder, finds its box, presses OK
// and waits for the program to end.
ProgramRun RunProgram(const std::string &program, const std::string &arguments, const std::string &folder) {
  ProgramRun run;
  std::string command = "\"" + program + "\" " + arguments;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start, &process))
    return run;
  run.box = FindBox(process.dwProcessId);
  if (run.box.window) PostMessageA(run.box.window, WM_COMMAND, IDOK, 0);
  run.ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!run.ended) TerminateProcess(process.hProcess, 1);
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

TEST(ProgramTest, AnInvalidOptionShowsItsBoxAndTheProgramEnds) {
  ProgramRun run = RunProgram(CurrentDirectory() + "vyx.exe", "-hal", CurrentDirectory());
  ASSERT_NE(run.box.window, nullptr);
  EXPECT_EQ(run.box.text, "Invalid option found: -hal");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 1u);
}

TEST(ProgramTest, WithoutTheCustomLibraryTheProgramSaysSoAndEnds) {
  // The program and its libraries, but not custom.dll, in a folder of their own.
  std::string folder = ScratchFolder() + "\\nocustom";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::vector<std::string> copied;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((CurrentDirectory() + "*.dll").c_str(), &found);
  for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found) != 0) {
    std::string name = found.cFileName;
    if (lstrcmpiA(name.c_str(), "custom.dll") == 0) continue;
    std::string target = folder + "\\" + name;
    if (CopyFileA((CurrentDirectory() + name).c_str(), target.c_str(), FALSE)) copied.push_back(target);
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  std::string program = folder + "\\vyx.exe";
  ASSERT_TRUE(CopyFileA((CurrentDirectory() + "vyx.exe").c_str(), program.c_str(), FALSE));
  copied.push_back(program);
  ProgramRun run = RunProgram(program, "-nologo", folder);
  for (const std::string &file : copied) DeleteFileA(file.c_str());
  RemoveDirectoryA(folder.c_str());
  ASSERT_NE(run.box.window, nullptr);
  EXPECT_EQ(run.box.caption, "Shared Library Load Failure");
  EXPECT_NE(run.box.text.find("'custom.dll' could not be found"), std::string::npos) << run.box.text;
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.status, 1u);
}

}  // namespace
