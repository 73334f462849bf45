// The library update over a scratch product key of the current user and
// scratch folders: resource-only libraries whose version resource carries
// a "FileVersion" text (update_version_*.dll beside the test program) stand
// for the installed and the newer libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dll_update.h"
#include "window_harness.h"

namespace {

// The version texts of the libraries beside the test program.
const char *LibraryOf(const std::string &version) {
  if (version == "1, 2, 0, 5") return "update_version_1205.dll";
  if (version == "1, 2, 1") return "update_version_121.dll";
  if (version == "2.0") return "update_version_20.dll";
  if (version == "1.9.9.9") return "update_version_1999.dll";
  if (version == "3.1.0.0") return "update_version_3100.dll";
  if (version == "1.2") return "update_version_12.dll";
  return nullptr;
}

std::string ScratchName() { return "QorTests\\DllUpdates-" + std::to_string(GetCurrentProcessId()); }

class DllUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    folder_ = std::string(folder) + "vyx_update_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    product_ = "Software\\" + ScratchName() + "\\Product";
    testkit::TestApp::boxes().clear();
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + ScratchName()).c_str());
    for (const std::string &file : files_) DeleteFileA(file.c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  std::string File(const std::string &name) {
    std::string path = folder_ + "\\" + name;
    files_.push_back(path);
    return path;
  }
  // A library of that version text at a path of the scratch folder.
  std::string Library(const std::string &name, const std::string &version) {
    std::string path = File(name);
    EXPECT_TRUE(CopyFileA(LibraryOf(version), path.c_str(), FALSE)) << name;
    return path;
  }
  void SetValue(const std::string &key_path, const char *name, const std::string &text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()), DWORD(text.size() + 1));
    RegCloseKey(key);
  }
  struct Entry {
    std::string name;
    std::string root, key, value_name, install_path, dll_name, dll_version, new_path;
    const char *missing = nullptr;  // a value left out
  };
  void AddEntry(const Entry &e) {
    std::string path = product_ + "\\DllUpdates\\" + e.name;
    const std::pair<const char *, std::string> values[] = {
        {"Install Root", e.root},         {"Install Key", e.key},   {"Install Value Name", e.value_name},
        {"Install Path", e.install_path}, {"Dll Name", e.dll_name}, {"Dll Version", e.dll_version},
        {"New Dll Path", e.new_path}};
    for (const auto &[name, text] : values)
      if (!e.missing || std::string(e.missing) != name) SetValue(path, name, text);
  }
  // The installation directory's key and value (HKEY_CURRENT_USER).
  std::string InstallKey(const std::string &directory) {
    std::string key = "Software\\" + ScratchName() + "\\Install";
    SetValue(key, "Dir", directory);
    return key;
  }
  void Run() {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, product_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    UpdateInstalledDlls(key);
    RegCloseKey(key);
  }
  static std::string VersionOf(const std::string &path) {
    char text[kDllUpdateTextSize] = "";
    return GetDllFileVersion(path.c_str(), text, sizeof text) ? text : "(none)";
  }
  static bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  std::string folder_, product_;
  std::vector<std::string> files_;
};

TEST_F(DllUpdateTest, VersionTextsAreReadFromTheVersionResource) {
  for (const char *version : {"1, 2, 0, 5", "1, 2, 1", "2.0", "3.1.0.0"})
    EXPECT_EQ(VersionOf(LibraryOf(version)), version);
  EXPECT_EQ(VersionOf("no such file.dll"), "(none)");
  char tiny[4];
  EXPECT_FALSE(GetDllFileVersion(LibraryOf("1, 2, 0, 5"), tiny, sizeof tiny));
}

TEST_F(DllUpdateTest, WithoutTheUpdatesKeyNothingHappens) {
  Run();
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

TEST_F(DllUpdateTest, AReplacementKeepsABackupAndNamesTheNewVersion) {
  std::string installed = Library("x.dll", "1, 2, 0, 5");
  std::string newer = Library("new.dll", "1, 2, 1");
  File("x.dll_0");
  AddEntry({"entry", "HKEY_CURRENT_USER", InstallKey(folder_), "Dir", "", "x.dll", "1, 2, 0, 5", newer});
  Run();
  EXPECT_EQ(VersionOf(installed), "1, 2, 1");
  EXPECT_EQ(VersionOf(installed + "_0"), "1, 2, 0, 5");
  EXPECT_EQ(testkit::TestApp::boxes(), std::vector<std::string>{"Updated x.dll to version 1, 2, 1"});
  // The entry no longer applies: a second start changes nothing.
  testkit::TestApp::boxes().clear();
  Run();
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

TEST_F(DllUpdateTest, VersionsThatAreNotNewerOrDoNotMatchAreKept) {
  const struct {
    const char *installed, *expected, *newer;
  } cases[] = {
      {"2.0", "2.0", "1.9.9.9"},
      {"3.1.0.0", "3.1.0.0", "3.1.0.0"},
      {"1.2", "1. 2", "2.0"},  // the installed text differs in spacing
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " / " + c.newer);
    RegDeleteTreeA(HKEY_CURRENT_USER, product_.c_str());
    std::string installed = Library("kept.dll", c.installed);
    std::string newer = Library("newer.dll", c.newer);
    AddEntry({"entry", "", "", "", folder_ + "\\", "kept.dll", c.expected, newer});
    Run();
    EXPECT_EQ(VersionOf(installed), c.installed);
    EXPECT_FALSE(Exists(installed + "_0"));
    EXPECT_TRUE(testkit::TestApp::boxes().empty());
  }
}

TEST_F(DllUpdateTest, EntriesThatCannotApplyArePassedOverAndTheNextIsHandled) {
  // Entries are visited in the key's order (a, b, c, ...); each of the first
  // four cannot apply, the last one does.
  std::string newer = Library("new.dll", "1, 2, 1");
  std::string missing = Library("missing.dll", "1, 2, 0, 5");
  std::string lower = Library("lower.dll", "1, 2, 0, 5");
  std::string plain = Library("plain.dll", "1, 2, 0, 5");
  std::string slash = Library("slash.dll", "1, 2, 0, 5");
  std::string install_key = InstallKey(folder_);
  std::string slash_key = "Software\\" + ScratchName() + "\\InstallSlash";
  SetValue(slash_key, "Dir", folder_ + "\\");
  Entry a{"a", "HKEY_CURRENT_USER", install_key, "Dir", "", "missing.dll", "1, 2, 0, 5", newer};
  a.missing = "Dll Version";
  AddEntry(a);
  AddEntry({"b", "hkey_current_user", install_key, "Dir", "", "lower.dll", "1, 2, 0, 5", newer});
  AddEntry({"c", "", "", "", folder_ + "\\", "plain.dll", "1, 2, 0, 5", newer});
  AddEntry({"d", "HKEY_CURRENT_USER", slash_key, "Dir", "", "slash.dll", "1, 2, 0, 5", newer});
  Run();
  EXPECT_EQ(VersionOf(missing), "1, 2, 0, 5");
  EXPECT_EQ(VersionOf(lower), "1, 2, 0, 5");
  // Empty root: the path is Install Path and Dll Name; a directory that
  // ends in "\" is used as it is.
  EXPECT_EQ(VersionOf(plain), "1, 2, 1");
  EXPECT_EQ(VersionOf(slash), "1, 2, 1");
  files_.push_back(plain + "_0");
  files_.push_back(slash + "_0");
  EXPECT_EQ(testkit::TestApp::boxes(), (std::vector<std::string>{"Updated plain.dll to version 1, 2, 1",
                                                                 "Updated slash.dll to version 1, 2, 1"}));
}

TEST_F(DllUpdateTest, TheBackupTakesTheFirstFreeNumber) {
  std::string installed = Library("y.dll", "1, 2, 0, 5");
  std::string newer = Library("new.dll", "1, 2, 1");
  for (const char *taken : {"y.dll_0", "y.dll_1"}) Library(taken, "2.0");
  File("y.dll_2");
  AddEntry({"entry", "", "", "", folder_ + "\\", "y.dll", "1, 2, 0, 5", newer});
  Run();
  EXPECT_EQ(VersionOf(installed + "_2"), "1, 2, 0, 5");
  EXPECT_EQ(VersionOf(installed + "_0"), "2.0");
  EXPECT_EQ(VersionOf(installed), "1, 2, 1");
}

TEST_F(DllUpdateTest, ALockedNewerFileLeavesTheLibraryAndTheNextEntryIsHandled) {
  std::string locked_new = Library("locked_new.dll", "1, 2, 1");
  std::string first = Library("first.dll", "1, 2, 0, 5");
  std::string second = Library("second.dll", "1, 2, 0, 5");
  std::string newer = Library("new.dll", "1, 2, 1");
  File("first.dll_0");
  File("second.dll_0");
  AddEntry({"a", "", "", "", folder_ + "\\", "first.dll", "1, 2, 0, 5", locked_new});
  AddEntry({"b", "", "", "", folder_ + "\\", "second.dll", "1, 2, 0, 5", newer});
  // The newer file is held open without sharing: the first entry leaves
  // its library as it was (no backup stays) and shows nothing.
  HANDLE lock = CreateFileA(locked_new.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  Run();
  CloseHandle(lock);
  EXPECT_EQ(VersionOf(first), "1, 2, 0, 5");
  EXPECT_FALSE(Exists(first + "_0"));
  EXPECT_EQ(VersionOf(second), "1, 2, 1");
  EXPECT_EQ(testkit::TestApp::boxes(), std::vector<std::string>{"Updated second.dll to version 1, 2, 1"});
}

// File operations where the copy fails, and so does the rename of a backup
// (a name with "_" and a number after ".dll") back to the library's name;
// other renames are done.
bool RenameUnlessBack(const char *from, const char *to) {
  std::string target(to);
  if (target.size() > 4 && target.compare(target.size() - 4, 4, ".dll") == 0 &&
      std::string(from).find(".dll_") != std::string::npos)
    return false;
  return MoveFileA(from, to) != 0;
}
bool CopyFails(const char *, const char *) { return false; }

// A copy that fails and a backup that cannot be put back: the library is
// left renamed, and the box asks to reinstall it.
TEST_F(DllUpdateTest, ABackupThatCannotBePutBackAsksToReinstall) {
  std::string installed = Library("z.dll", "1, 2, 0, 5");
  std::string newer = Library("new.dll", "1, 2, 1");
  File("z.dll_0");
  AddEntry({"entry", "", "", "", folder_ + "\\", "z.dll", "1, 2, 0, 5", newer});
  const DllUpdateFileOps failing = {&RenameUnlessBack, &CopyFails};
  SetDllUpdateFileOps(&failing);
  Run();
  SetDllUpdateFileOps(nullptr);
  EXPECT_FALSE(Exists(installed));
  EXPECT_EQ(VersionOf(installed + "_0"), "1, 2, 0, 5");
  EXPECT_EQ(testkit::TestApp::boxes(),
            std::vector<std::string>{"Error in automatic update of z.dll, please reinstall"});
}

}  // namespace
