// What the settings tests share: the application key of the test program's
// profile, raw registry access to check what the application object wrote,
// and scratch files beside the test program.  The settings under test are,
// by the shell kind the test is instantiated with (shell_kinds.h), a
// settings object of the test's own (over the fakes), or the program's
// application object's own (over the real shell: CTEV3App, the test
// program's application object).
#ifndef VYX_ENGINE_STORAGE_TESTS_SETTINGS_FIXTURE_H
#define VYX_ENGINE_STORAGE_TESTS_SETTINGS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instance_settings.h"
#include "shell_kinds.h"
#include "tev3_app.h"

namespace settings_test {

// Software\<scratch key>\<profile name>, below HKEY_CURRENT_USER.
std::string ApplicationKeyPath();

// A value as the registry holds it.
struct RawValue {
  bool present = false;
  DWORD type = 0;
  std::vector<uint8_t> data;
  std::string text() const { return std::string(data.begin(), data.end()); }
  DWORD dword() const {
    DWORD value = 0;
    if (data.size() == 4) memcpy(&value, data.data(), 4);
    return value;
  }
};

inline HKEY OpenPath(const std::string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

inline bool PathExists(const std::string &path) {
  HKEY key = OpenPath(path);
  if (key) RegCloseKey(key);
  return key != nullptr;
}

inline RawValue ReadRaw(const std::string &path, const char *name) {
  RawValue value;
  HKEY key = OpenPath(path);
  if (key == nullptr) return value;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    value.present = RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

inline void WriteRaw(HKEY parent, const std::string &subkey, const char *name, DWORD type, const void *data,
                     DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}
inline void WriteDword(HKEY parent, const std::string &subkey, const char *name, DWORD value) {
  WriteRaw(parent, subkey, name, REG_DWORD, &value, sizeof value);
}
inline void WriteText(HKEY parent, const std::string &subkey, const char *name, const std::string &text) {
  WriteRaw(parent, subkey, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
}
inline void MakeKey(HKEY parent, const std::string &subkey) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(parent, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

inline std::string ProgramDirectory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  return full.substr(0, full.find_last_of("\\/") + 1);
}
// A file beside the test program, named for this process.
inline std::string ScratchFile(const std::string &name) {
  return ProgramDirectory() + "settings_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}
inline std::string ReadFileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline void WriteFileText(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The application object's settings: a fresh settings object per test, or
// the program's application object's, with its instance subtree removed
// after each test.
class SettingsTest : public ::testing::TestWithParam<vyx_fakes::ShellKind> {
 protected:
  void TearDown() override {
    app_.DeleteInstanceKey();
    app_.SetHiveLoader(nullptr);
    for (const std::string &file : files_) DeleteFileA(file.c_str());
  }
  std::string InstancePath() const { return ApplicationKeyPath() + "\\" + std::string(app_.GetInstanceName()); }
  std::string File(const std::string &name) {
    files_.push_back(ScratchFile(name));
    return files_.back();
  }

  std::unique_ptr<CInstanceSettings> own_{GetParam() == vyx_fakes::ShellKind::kRealShell ? nullptr
                                                                                         : new CInstanceSettings};
  CInstanceSettings &app_ = own_ ? *own_ : static_cast<CTEV3App *>(AfxGetApp())->GetSettings();
  std::vector<std::string> files_;
};

}  // namespace settings_test

#endif
