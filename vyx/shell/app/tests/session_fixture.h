// The fixture of the settings and session tests: the program's main frame
// (made hidden from the program's resources) over a real router on the
// fake engine, the program's site manager and action point list, its
// instance settings in the test's scratch profile with a scripted hive
// loader, and a scratch folder for session files.
#ifndef VYX_SHELL_APP_TESTS_SESSION_FIXTURE_H
#define VYX_SHELL_APP_TESTS_SESSION_FIXTURE_H

#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "engine_fixture.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "session_hive.h"

namespace session_test {

// A folder of the program run below the temporary folder, emptied of the
// files a test made when it goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string &name) : path_(Home() + "\\" + name) {
    ::CreateDirectoryA(Home().c_str(), nullptr);
    ::CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAA found;
    HANDLE walk = ::FindFirstFileA((path_ + "\\*").c_str(), &found);
    if (walk != INVALID_HANDLE_VALUE) {
      do {
        ::DeleteFileA((path_ + "\\" + found.cFileName).c_str());
      } while (::FindNextFileA(walk, &found));
      ::FindClose(walk);
    }
    ::RemoveDirectoryA(path_.c_str());
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  std::string File(const std::string &name) const { return path_ + "\\" + name; }
  // Writes a file of bytes.
  std::string Write(const std::string &name, const std::string &bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }
  // The home folder of the program run (USERPROFILE of the tests).
  static std::string Home() {
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "vyx_sessions_" + std::to_string(::GetCurrentProcessId());
  }

 private:
  std::string path_;
};

// The hive loader of the tests: answers from a queue (ERROR_SUCCESS when
// empty), fills the key with one value of the session when it answers
// success, and runs a hook inside each call.
class ScriptedHiveLoader : public CSessionHiveLoader {
 public:
  LONG Restore(HKEY hKey, LPCSTR, DWORD) override {
    calls++;
    if (during) during();
    LONG answer = ERROR_SUCCESS;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (answer == ERROR_SUCCESS) {
      HKEY section = nullptr;
      ::RegCreateKeyExA(hKey, "Interface\\General", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &section, nullptr);
      DWORD value = 3;
      ::RegSetValueExA(section, "Target Connection", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                       sizeof value);
      ::RegCloseKey(section);
    }
    return answer;
  }
  std::deque<LONG> answers;
  std::function<void()> during;
  int calls = 0;
};

// The bytes of a session file in the registry hive form: its signature and
// bytes no text holds.
inline std::string HiveBytes() { return std::string("regf\x01\x00\x00\x00\x9a\x7f", 10); }

class SessionTest : public router_engine_test::EngineFixture {
 protected:
  SessionTest() : EngineFixture(vyx_fakes::ShellKind::kRealShell) {}

  void SetUp() override {
    router_engine_test::EngineFixture::SetUp();
    frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    Settings().SetHiveLoader(&loader);
    Settings().DeleteInstanceKey();
  }
  void TearDown() override {
    if (main_frame_.Host()) {
      Settings().SetHiveLoader(nullptr);
      Settings().DeleteInstanceKey();
      Settings().SetSessionPath(Settings().GetDefaultSessionPath());
    }
    router_engine_test::EngineFixture::TearDown();
  }

  CInstanceSettings &Settings() { return main_frame_.Host()->GetSettings(); }
  int Int(const char *section, const char *name, int missing = -7) {
    return int(Settings().GetSessionInt(section, name, missing));
  }
  std::string Text(const char *section, const char *name, const char *missing = "(missing)") {
    return static_cast<LPCSTR>(Settings().GetSessionString(section, name, missing));
  }
  // The engine calls of a dispatch id made so far.
  int EngineCalls(long dispid) const {
    int count = 0;
    for (const testkit::EngineCall &call : testkit::FakeEngineControl::Log()) count += call.dispid == dispid;
    return count;
  }
  // The texts of the boxes a sink took.
  static std::vector<std::string> Texts(const testkit::MessageBoxSink &sink) {
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  CMainFrame *frame = nullptr;
  ScriptedHiveLoader loader;
};

}  // namespace session_test

#endif
