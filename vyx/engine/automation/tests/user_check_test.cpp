// The debugger's automation as a user meets it: vyx.exe itself over the
// debug engine (QorEngine.dll) and the default display-format control
// (GenericEDM.dll), both registered for the user as the debugger finds them,
// on the simulator.  The user starts the debugger once, which registers
// "TEV3.Session" where the system's class lookup finds it, and closes it;
// then a script run by the system's script host (user_check.js) creates the
// root, which starts the debugger as its server, loads the sample program,
// sets a breakpoint on line 30 of sample.c, runs to it, reads pt.y and ends
// the debugger.  The test reads what the script wrote.
//
// Worked from sample.c: line 30 is "table[i] = add_point(&pt);" inside fill;
// the first time the program stops there pt.y has just been set to 10
// (line 29), and the stack's top entry is fill.  Loading an image sets the
// debugger's own breakpoint on main: two breakpoints, and the first run
// stops in main.  The debugger's start writes
// the registration while its main window exists; closing that window ends
// it.  Until view controls are registered for its views, each start shows
// a box saying that a view's window could not be made; the test answers it
// as the user would.  Every wait has a bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "looping_program.h"
#include "time_limit.h"

namespace automation_user_check_test {

using namespace automation_e2e;

const char kProgram[] = "vyx.exe";

// A control library of the programs' folder registered for the current
// user through its own entry point.
HRESULT RegisterLibrary(const char *name) {
  HMODULE library = LoadLibraryA(name);
  if (!library) return E_FAIL;
  auto entry =
      reinterpret_cast<HRESULT(WINAPI *)()>(reinterpret_cast<void *>(GetProcAddress(library, "DllRegisterServer")));
  return entry ? entry() : E_FAIL;
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Polls a condition every 100 ms within a bound (grown by the time factor).
template <class Condition>
bool WaitUntil(Condition condition, unsigned long usual_ms) {
  const DWORD bound = DWORD(testkit::time_limit_ms(usual_ms));
  for (DWORD start = GetTickCount();;) {
    if (condition()) return true;
    if (GetTickCount() - start > bound) return condition();
    Sleep(100);
  }
}

// The box a debugger shows at each start while no view control is
// registered for its views (the Control view opens at the start).
const char kNoViewControl[] = "Failed to create a window for the requested view.";

// Answers that box with OK, as a user would, for as long as it lives; any
// other box is left for the test to show.
class ViewBoxAnswerer {
 public:
  ViewBoxAnswerer() : worker_([this] { Run(); }) {}
  ~ViewBoxAnswerer() {
    stop_ = true;
    worker_.join();
  }

 private:
  // Answers the box when it is one of a debugger's.
  static BOOL CALLBACK Answer(HWND window, LPARAM data) {
    WindowWalk &walk = *reinterpret_cast<WindowWalk *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != walk.process || !IsWindowVisible(window)) return TRUE;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770") return TRUE;
    WindowWalk texts{walk.process, true, nullptr, ""};
    EnumChildWindows(window, &AddChildText, reinterpret_cast<LPARAM>(&texts));
    if (texts.text.find(kNoViewControl) != std::string::npos) PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      for (DWORD id : ProcessesOf(kProgram)) {
        WindowWalk walk{id, true, nullptr, ""};
        EnumWindows(&Answer, reinterpret_cast<LPARAM>(&walk));
      }
      Sleep(100);
    }
  }

  std::atomic<bool> stop_{false};
  std::thread worker_;
};

class UserCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveRegistration();
    auto_session_ = SetAutoSession(0);
  }
  void TearDown() override {
    // No debugger outlives the test.
    for (DWORD id : ProcessesOf(kProgram))
      if (!before_.count(id)) Ended(id, 1);
    RemoveRegistration();
    RestoreAutoSession(auto_session_);
  }

  // The user's first start of the debugger: it writes the registration;
  // once its main window is up and the start is over, the user closes it.
  void StartAndCloseOnce() {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + ProgramFolder() + kProgram + "\" -nologo";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    const DWORD id = pi.dwProcessId;
    bool registered = WaitUntil([] { return !ClassRegistration().server.empty(); }, 120000);
    HWND main = nullptr;
    bool shown = registered && WaitUntil([&] { return (main = MainWindowOf(id)) != nullptr; }, 120000);
    // The start is over when the program first waits for input.
    if (shown) WaitForInputIdle(pi.hProcess, DWORD(testkit::time_limit_ms(120000)));
    CloseHandle(pi.hProcess);
    if (main) PostMessageA(main, WM_CLOSE, 0, 0);
    std::string windows;
    bool ended = Ended(id, 60000, &windows);
    ASSERT_TRUE(registered) << "the debugger's start wrote no registration the class lookup finds";
    ASSERT_TRUE(shown) << "the debugger's main window did not come up";
    ASSERT_TRUE(ended) << "the debugger did not end when its main window was closed; it showed:\n" << windows;
  }

  SavedSetting auto_session_;
  std::set<DWORD> before_ = ProcessesOf(kProgram);
};

TEST_F(UserCheck, AScriptDebugsTheSampleThroughTheDebuggersAutomation) {
  ASSERT_EQ(S_OK, RegisterLibrary("QorEngine.dll"));
  ASSERT_EQ(S_OK, RegisterLibrary("GenericEDM.dll"));
  ViewBoxAnswerer answerer;
  ASSERT_NO_FATAL_FAILURE(StartAndCloseOnce());
  EXPECT_EQ(kClsidText, ClassRegistration().clsid);

  const std::set<DWORD> earlier = ProcessesOf(kProgram);
  bool ended = false;
  const std::string sample = ProgramFolder() + "sample.elf";
  const std::string output = RunScript("user_check.js \"" + sample + "\" " + TimeFactorText(), 240000, &ended);
  std::string windows;
  bool server_ended = true;
  for (DWORD id : ProcessesOf(kProgram))
    if (!earlier.count(id)) server_ended = Ended(id, 60000, &windows) && server_ended;
  EXPECT_EQ(
      "processors 1\n"
      "loaded sample.elf\n"
      "line 30\n"
      "breakpoints 2\n"
      "stopped in main\n"
      "stopped in fill\n"
      "pt.y 10\n"
      "quit\n",
      output);
  EXPECT_TRUE(ended) << "the script host did not end within its time-out";
  EXPECT_TRUE(server_ended) << "the debugger did not end after QuitDebugger within its time-out; it showed:\n"
                            << windows;
}

// The registration the program writes on request: "/regserver" writes it
// where the class lookup finds it, "/unregserver" removes it; neither opens
// a window.
bool RunRegistration(const char *option) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string command = "\"" + ProgramFolder() + kProgram + "\" " + option;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  bool ended = WaitForSingleObject(pi.hProcess, DWORD(testkit::time_limit_ms(60000))) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ended;
}

TEST_F(UserCheck, RegserverWritesTheRegistrationTheClassLookupFindsAndUnregserverRemovesIt) {
  ASSERT_TRUE(RunRegistration("/regserver"));
  Registration found = ClassRegistration();
  EXPECT_EQ(kClsidText, found.clsid);
  EXPECT_EQ(kProgId, found.progid);
  EXPECT_NE(std::string::npos, found.server.find(kProgram)) << found.server;
  ASSERT_TRUE(RunRegistration("/unregserver"));
  EXPECT_EQ("", ClassRegistration().clsid);
  EXPECT_EQ("", ClassRegistration().server);
}

// A whole session, as a user writes it in each of the script host's two
// languages (session_check.js and session_check.vbs), against the
// registration the program wrote itself on "/regserver".  Worked from
// sample.c (a file's Lines count from 0, so the scripts' points on "line 12"
// and "line 30" stand on lines 13 and 31): the load's point on main takes a
// count of 1 and still stops there first; the point in scale with a count
// of 2 stops at the second call, scale(1) from add_point from fill from
// main; a point set again there is refused with the engine's words that a
// point is there, and changing it says that the point exists (no
// question); the point on line 31 with the condition i == 2 (fill's local,
// taken while the program stands at its entry) stops after the third call
// of add_point: counter 3, table[1] = 2*1 + 10 = 12 (its low byte at offset
// 4 of table's 16 bytes), pt.y 10, a member whose parent is pt; with
// counter set to 40, a symbol load of a missing file changes nothing, and
// running to the end of the loop calls add_point once more: total = 10 + 12
// + 14 + 16 = 52 and counter 41.  The VBScript session fails a symbol load
// before it runs and puts counter == 3 on line 31: it stops for i = 2,
// table[2] = 14.  A function's type is its declaration up to its name and
// its parameters follow the name: "int fill(int count)", whose code starts
// on line 23 (line numbers count from 0 here: 22), "int main()" on line 37
// (36); a variable's type likewise stops at its name ("int table[4]" gives
// "int "); the stack entry of fill, which main called as fill(4), reads
// "int fill(count = 0x00000004)" (an int in the toolbox's form
// "0x%.8lx").  Every bad call answers at once with its reason: the
// debugger's own text with its status (top bit set) or the engine's text
// with its code, a name not found named in it; none waits on a box.  A
// change a point cannot take (a watchpoint's member on a breakpoint, a
// size or a count it does not take) is refused and leaves the point as it
// was: keeps i == 2, size 0 and count 1.
struct SessionScript {
  const char *script;
  std::string expected;
};

const char kWrongKind[] =
    "0x8000034E The object is not connected to the debug engine, or is not of the kind the member needs.\n";

const char kBadValue[] =
    "0x8000084E The value is not one the member takes (a count from 1, a breakpoint size of 0, 16 or 32).\n";

const char kPointExists[] = "A point already exists at that position (0x00004542)\n";

const char kNameNotFound[] = "0x81101C42 Name not found: no_such_name (0x01101C42)\n";

const char kNoSymbols[] = "symbols: 0x81100342 File not found: no_such_file.elf (0x01100342)\n";

const char kRangeError[] = "0x8000074E The range is empty or too large (at most 16777216 bytes, 32767 lines).\n";

const SessionScript kSessions[] = {
    {"session_check.js", std::string("processors 1\n"
                                     "loaded sample.elf, sample.c\n"
                                     "function int fill(int count), line 22\n"
                                     "variable int table\n"
                                     "breakpoints 3\n"
                                     "condition true i == 2\n"
                                     "count true 0/2\n"
                                     "size true, thread true\n"
                                     "main true 0/1\n"
                                     "breakpoints 3, enabled true\n"
                                     "set again: 0x80004542 Failed to set breakpoint(s).\n") +
                             kPointExists +
                             "again with a count: 0x80004542 You were trying to set a breakpoint that already "
                             "exists.\n" +
                             kPointExists +
                             "breakpoints 3\n"
                             "stopped in scale: hits 2/2, stack scale add_point fill main\n"
                             "stopped in fill: counter 3, table[1] 12\n"
                             "stack entry int fill(count = 0x00000004)\n"
                             "pt.y 10, parent pt\n"
                             "counter 40\n"
                             "memory 12 16\n" +
                             kNoSymbols + "line 33: total 52, counter 41\n"},
    {"session_check.vbs", std::string("processors 1\n"
                                      "loaded sample.elf, sample.c\n"
                                      "function int main(), line 36\n"
                                      "variable int counter\n"
                                      "condition True counter == 3\n"
                                      "breakpoints 2\n") +
                              kNoSymbols +
                              "stopped in fill: counter 3, table[2] 14\n"
                              "stack entry int fill(count = 0x00000004)\n"
                              "counter 7\n"},
};

std::string JsErrors() {
  return std::string("memory -1: ") + kRangeError + "memory 2147483647: " + kRangeError + "fill -1: " + kRangeError +
         "range 32 MB: " + kRangeError + "dump 32 MB: " + kRangeError + "lines 0: " + kRangeError +
         "expression: " + kNameNotFound +
         "file to memory: 0x81100342 File not found: no_such_file.bin (0x01100342)\n"
         "condition nosuch: 0x81101C42 Name not found: nosuch (0x01101C42)\n"
         "value of a breakpoint: " +
         kWrongKind + "watch size of a breakpoint: " + kWrongKind + "breakpoint size -3: " + kBadValue +
         "count -1: " + kBadValue +
         "line 30: i == 2, size 0, count 1\n"
         "aci: 0x81101C42 Name not found: $aci_command (0x01101C42)\n"
         "breakpoints 0\n"
         "quit\n";
}

std::string VbsErrors() {
  return std::string("memory -16: ") + kRangeError + "fill 2147483647: " + kRangeError +
         "expression: " + kNameNotFound +
         "file to memory: 0x81100342 File not found: no_such_file.bin (0x01100342)\n"
         "quit\n";
}

TEST_F(UserCheck, AWholeSessionInEachScriptLanguageGivesTheSamplesValuesAndEveryErrorWithItsReason) {
  ASSERT_EQ(S_OK, RegisterLibrary("QorEngine.dll"));
  ASSERT_EQ(S_OK, RegisterLibrary("GenericEDM.dll"));
  ViewBoxAnswerer answerer;
  ASSERT_TRUE(RunRegistration("/regserver"));
  const std::string sample = ProgramFolder() + "sample.elf";
  for (const SessionScript &session : kSessions) {
    SCOPED_TRACE(session.script);
    const std::set<DWORD> earlier = ProcessesOf(kProgram);
    bool ended = false;
    const std::string output =
        RunScript(std::string(session.script) + " \"" + sample + "\" " + TimeFactorText(), 240000, &ended);
    std::string windows;
    bool server_ended = true;
    for (DWORD id : ProcessesOf(kProgram))
      if (!earlier.count(id)) server_ended = Ended(id, 60000, &windows) && server_ended;
    const bool js = std::string(session.script).find(".js") != std::string::npos;
    EXPECT_EQ(session.expected + (js ? JsErrors() : VbsErrors()), output);
    EXPECT_TRUE(ended) << "the script host did not end within its time-out";
    EXPECT_TRUE(server_ended) << "the debugger did not end after QuitDebugger; it showed:\n" << windows;
  }
}

// A script stops a program that never ends: the test kit's looping program
// (written with its source into a folder of the test's own), whose main
// calls spin, whose loop (lines 6 and 7 of looping.c) never ends.  The load
// sets the debugger's own breakpoint on main: the first run stops there,
// every later one runs for ever.  A step to line 13 and a step over its
// call of spin, which never returns: deleting every breakpoint (the one on
// main) while that step goes on is answered (served as the step pauses),
// and Break stops it in spin.  While it runs, reading the program's state
// (creating an expression, action 148) is refused with the reason, the
// running target (the debugger's code 2382 with the top bit set); Break
// stops it in spin's loop.  Twice; then a breakpoint set on line 7 while
// the program runs stops it there, and so does the same point, disabled,
// enabled while the program runs.  Last, QuitDebugger while the program
// runs ends the debugger without a question (any box would keep it up).
TEST_F(UserCheck,
       AScriptBreaksAProgramThatNeverEndsSetsBreakpointsWhileItRunsAndQuitsThroughTheDebuggersAutomation) {
  ASSERT_EQ(S_OK, RegisterLibrary("QorEngine.dll"));
  ASSERT_EQ(S_OK, RegisterLibrary("GenericEDM.dll"));
  ViewBoxAnswerer answerer;
  ASSERT_TRUE(RunRegistration("/regserver"));
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "vyx-stop-check-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_EQ(testkit::sample::write_looping_program(folder), "");

  const std::set<DWORD> earlier = ProcessesOf(kProgram);
  bool ended = false;
  const std::string output =
      RunScript("stop_check.js \"" + folder + "\\looping.elf\" " + TimeFactorText(), 240000, &ended);
  std::string windows;
  bool server_ended = true;
  for (DWORD id : ProcessesOf(kProgram))
    if (!earlier.count(id)) server_ended = Ended(id, 60000, &windows) && server_ended;
  for (const char *name : {"looping.elf", "looping.c"}) DeleteFileA((folder + "\\" + name).c_str());
  RemoveDirectoryA(folder.c_str());
  const std::string round =
      "running: reading refused: 0x8000094E Not allowed while the target is running: stop it first.\n"
      "stopped in spin, in its loop\n";
  const std::string step =
      "stepped to line 13, breakpoints 1\n"
      "stepping over spin: breakpoints deleted, 0 left\n"
      "stopped in spin\n";
  EXPECT_EQ("loaded looping.elf\nstopped in main\n" + step + round + round +
                "running: a breakpoint set on line 7 stopped it there\n"
                "running: the point enabled stopped it on line 7\n"
                "quit while running\n",
            output);
  EXPECT_TRUE(ended) << "the script host did not end within its time-out";
  EXPECT_TRUE(server_ended) << "the debugger did not end after QuitDebugger within its time-out; it showed:\n"
                            << windows;
}

}  // namespace automation_user_check_test
