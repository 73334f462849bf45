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
#include "time_limit.h"

namespace automation_user_check_test {

using namespace automation_e2e;

const char kProgram[] = "vyx.exe";

// A control library of the programs' folder registered for the current
// user through its own entry point.
HRESULT RegisterLibrary(const char *name) {
  HMODULE library = LoadLibraryA(name);
  if (!library) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT(WINAPI *)()>(reinterpret_cast<void *>(GetProcAddress(library, "DllRegisterServer")));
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
  const std::string output =
      RunScript("user_check.js \"" + sample + "\" " + TimeFactorText(), 240000, &ended);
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

}  // namespace automation_user_check_test
