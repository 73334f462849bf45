// The application object's per-instance settings: the instance name's form,
// the typed access landing in the instance subtree (64-bit values as "Lo"
// and "Hi"), deleting sections and the subtree, the stale-key sweep that
// spares running copies, the session paths and the held automation root.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "settings_fixture.h"

namespace settings_access_test {

using settings_test::ApplicationKeyPath;
using settings_test::PathExists;
using settings_test::RawValue;
using settings_test::ReadRaw;
using settings_test::SettingsTest;

// The end of an instance name: the thread id as eight capital hex digits, zero-filled, so id 0x1A4
// gives "-thr0x000001A4". That is 14 characters, well within the buffer.
std::string ThreadPart(DWORD thread_id) {
  char text[20];
  std::snprintf(text, sizeof text, "-thr0x%08lX", static_cast<unsigned long>(thread_id));
  return text;
}

TEST_P(SettingsTest, InstanceNameIsDateTimeAndConstructingThread) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string name(app_.GetInstanceName());
  // The checks by position below rest on this form: 8 digits, 4 and 5 with two hyphens between
  // them take 19 characters, so the thread part begins at index 19.
  ASSERT_TRUE(std::regex_match(name, std::regex("[0-9]{8}-[0-9]{4}-[0-9]{5}-thr0x[0-9A-F]{8}"))) << name;
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d", now.wYear, now.wMonth);
  EXPECT_EQ(name.substr(0, 6), date);  // the year in full, then the month
  EXPECT_EQ(name.substr(19), ThreadPart(GetCurrentThreadId()));

  // Made on another thread, the name carries that thread's id.
  std::string other;
  DWORD other_id = 0;
  // MakeInstanceName takes the id of the thread that calls it, not of the one that made the
  // object. The captured variables are read only after join, when the thread has finished with
  // them.
  std::thread maker([&] {
    other_id = GetCurrentThreadId();
    other = std::string(app_.MakeInstanceName());
  });
  maker.join();
  EXPECT_EQ(other.substr(19), ThreadPart(other_id));
  EXPECT_EQ(std::string(app_.GetInstanceName()), name);  // fixed for the object's life
}

TEST_P(SettingsTest, TypedValuesLandInTheInstanceSubtree) {
  const std::string general = InstancePath() + "\\Interface\\General";
  // Stored as a DWORD, so -2 becomes 0xFFFFFFFE and GetSessionInt gives it back unsigned.
  EXPECT_TRUE(app_.WriteSessionInt("Interface\\General", "Width", -2));
  EXPECT_TRUE(app_.WriteSessionString("Interface\\General", "Title", "Main"));
  BYTE bytes[] = {0x00, 0xFF, 0x10};
  EXPECT_TRUE(app_.WriteSessionBinary("Interface\\General", "Data", bytes, 3));
  // The low half is passed first, then the high half.
  EXPECT_TRUE(app_.WriteSessionInt64("Interface\\General", "Start", 0x89ABCDEF, 0x01234567));

  RawValue width = ReadRaw(general, "Width");
  EXPECT_EQ(width.type, DWORD(REG_DWORD));
  EXPECT_EQ(width.dword(), 0xFFFFFFFEu);
  EXPECT_EQ(ReadRaw(general, "Title").type, DWORD(REG_SZ));
  EXPECT_EQ(ReadRaw(general, "Data").type, DWORD(REG_BINARY));
  EXPECT_EQ(ReadRaw(general, "StartLo").dword(), 0x89ABCDEFu);
  EXPECT_EQ(ReadRaw(general, "StartHi").dword(), 0x01234567u);
  // The name of a 64-bit value is only a stem; nothing is stored under it without "Lo" or "Hi".
  EXPECT_FALSE(ReadRaw(general, "Start").present);

  EXPECT_EQ(app_.GetSessionInt("Interface\\General", "Width", 7), 0xFFFFFFFEu);
  EXPECT_EQ(app_.GetSessionInt("Interface\\General", "Missing", 7), 7u);
  // A missing section gives the default just as a missing value does.
  EXPECT_EQ(app_.GetSessionInt("No Section", "Width", 9), 9u);
  EXPECT_EQ(std::string(app_.GetSessionString("Interface\\General", "Title", "x")), "Main");
  EXPECT_EQ(std::string(app_.GetSessionString("Interface\\General", "Missing", "dflt")), "dflt");
  EXPECT_EQ(app_.GetSessionInt64("Interface\\General", "Start", 1, 2), 0x0123456789ABCDEFull);
  // The defaults come in the same order as in writing, low then high: 5 and 6 make
  // 0x0000000600000005.
  EXPECT_EQ(app_.GetSessionInt64("Interface\\General", "Missing", 5, 6), 0x0000000600000005ull);

  LPBYTE data = nullptr;
  UINT size = 0;
  ASSERT_TRUE(app_.GetSessionBinary("Interface\\General", "Data", &data, &size));
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bytes, bytes + 3));
  // The buffer belongs to the caller after a successful read and has to be given back through the
  // settings object.
  app_.FreeSessionBuffer(data);
  EXPECT_FALSE(app_.GetSessionBinary("Interface\\General", "Missing", &data, &size));
  // The pointer still held the freed buffer's address before the failed read, so this shows that a
  // failure sets it to null.
  EXPECT_EQ(data, nullptr);
}

// Each half falls back to its own default. With only BaseHi = 0x10 stored the low default 0x2000
// fills in, giving 0x0000001000002000; with only EndLo = 0x40 the high default 0x30 does.
TEST_P(SettingsTest, SixtyFourBitValueWithOnlyOneHalfStored) {
  ASSERT_TRUE(app_.WriteSessionInt("Memory", "BaseHi", 0x10));
  EXPECT_EQ(app_.GetSessionInt64("Memory", "Base", 0x2000, 0x30), 0x0000001000002000ull);
  ASSERT_TRUE(app_.WriteSessionInt("Memory", "EndLo", 0x40));
  EXPECT_EQ(app_.GetSessionInt64("Memory", "End", 0x2000, 0x30), 0x0000003000000040ull);
}

TEST_P(SettingsTest, DeletingSectionsAndTheSubtree) {
  ASSERT_TRUE(app_.WriteSessionInt("Breakpoints\\1", "Line", 10));
  ASSERT_TRUE(app_.WriteSessionInt("Breakpoints\\2\\Condition", "Count", 3));
  ASSERT_TRUE(app_.WriteSessionInt("Watchpoints", "Count", 1));
  // A null section deletes nothing; it is not taken as the whole subtree.
  app_.DeleteSessionSection(nullptr);
  EXPECT_TRUE(PathExists(InstancePath() + "\\Breakpoints\\1"));
  // The section has no values of its own, only subkeys, one of them two levels deep, and all of it
  // has to go.
  app_.DeleteSessionSection("Breakpoints");
  EXPECT_FALSE(PathExists(InstancePath() + "\\Breakpoints"));
  EXPECT_TRUE(PathExists(InstancePath() + "\\Watchpoints"));

  EXPECT_EQ(app_.DeleteInstanceKey(), ERROR_SUCCESS);
  EXPECT_FALSE(PathExists(InstancePath()));
  // The handle is the caller's to close.
  HKEY key = app_.GetInstanceKey();  // made again when asked for
  ASSERT_NE(key, nullptr);
  RegCloseKey(key);
  EXPECT_TRUE(PathExists(InstancePath()));
}

// The sweep of the first running copy: keys of copies that ended without
// removing their subtree go, and so do left-over probe keys; the key of a
// copy that still runs (holding the object of its instance name) stays, as
// do keys whose names do not begin with two digits.
TEST_P(SettingsTest, SweepSparesTheKeysOfRunningCopies) {
  // A second running copy: its application object made on a thread of its
  // own, so that its instance name differs from ours.
  CInstanceSettings *second = nullptr;
  // The join ends the thread before "second" is read; the object itself lives on until the delete
  // below.
  std::thread([&] { second = new CInstanceSettings; }).join();
  ASSERT_NE(std::string(second->GetInstanceName()), std::string(app_.GetInstanceName()));
  // Writing a value makes each copy's subtree, so that the sweep has something to spare.
  ASSERT_TRUE(app_.WriteSessionInt("Interface", "Mine", 1));
  ASSERT_TRUE(second->WriteSessionInt("Interface", "Theirs", 2));

  HKEY app_key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ApplicationKeyPath().c_str(), 0, KEY_ALL_ACCESS, &app_key),
            ERROR_SUCCESS);
  // In the form of an instance name, but no running copy holds an object of that name, which is
  // how a copy that crashed looks.
  const std::string crashed = "20010203-0405-06007-thr0x00000010";
  settings_test::WriteDword(app_key, crashed + "\\Interface", "Old", 1);
  settings_test::MakeKey(app_key, "00VYXTemp-thr0x00000020");
  settings_test::MakeKey(app_key, "Recent Sessions");
  // One digit and then a letter: the nearest a name can come to two digits and still be left
  // alone.
  settings_test::MakeKey(app_key, "7z");
  RegCloseKey(app_key);

  // Sparing the keys of running copies does not count as a failure.
  EXPECT_TRUE(app_.DeleteStaleInstanceKeys());
  const std::string base = ApplicationKeyPath() + "\\";
  EXPECT_FALSE(PathExists(base + crashed));
  EXPECT_FALSE(PathExists(base + "00VYXTemp-thr0x00000020"));
  EXPECT_TRUE(PathExists(base + "Recent Sessions"));
  EXPECT_TRUE(PathExists(base + "7z"));
  EXPECT_EQ(app_.GetSessionInt("Interface", "Mine", 0), 1u);
  EXPECT_EQ(second->GetSessionInt("Interface", "Theirs", 0), 2u);

  // Once the second copy has ended without removing its subtree, the next
  // sweep takes it.
  const std::string second_path = base + std::string(second->GetInstanceName());
  delete second;
  // Deleting the object ends its claim to the name but leaves its subtree in the registry.
  EXPECT_TRUE(PathExists(second_path));
  app_.DeleteStaleInstanceKeys();
  EXPECT_FALSE(PathExists(second_path));
  EXPECT_EQ(app_.GetSessionInt("Interface", "Mine", 0), 1u);
  // TearDown removes only the instance subtree of app_, so the keys the sweep spares have to be
  // removed here.
  RegDeleteTreeA(HKEY_CURRENT_USER, (base + "Recent Sessions").c_str());
  RegDeleteTreeA(HKEY_CURRENT_USER, (base + "7z").c_str());
}

// Sets an environment variable for the length of a scope and puts the earlier state back at the
// end; a null value removes the variable. The name is kept as a pointer, so it has to outlive the
// object, as a literal does.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char *name, const char *value) : name_(name) {
    char old[1024];
    DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    // 0 means the variable is unset or empty; a result as large as the buffer means the value did
    // not fit and the buffer holds no usable text. The text is taken only between the two.
    had_ = n > 0 && n < sizeof old;
    if (had_) old_ = old;
    SetEnvironmentVariableA(name, value);
  }
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, had_ ? old_.c_str() : nullptr); }

 private:
  const char *name_;
  bool had_ = false;
  std::string old_;
};

// One trailing separator of either kind is dropped before the file name is joined on, so
// "D:\home/" gives "D:\home\default-1-2-0-0.ses". Without a home directory the Windows directory
// is used. Each case has a block of its own so that the variable is restored before the next.
TEST_P(SettingsTest, DefaultSessionPathFromTheHomeDirectory) {
  {
    EnvironmentVariable home("USERPROFILE", "C:\\Users\\me\\");
    EXPECT_EQ(std::string(app_.MakeDefaultSessionPath()), "C:\\Users\\me\\default-1-2-0-0.ses");
  }
  {
    EnvironmentVariable home("USERPROFILE", "D:\\home/");
    EXPECT_EQ(std::string(app_.MakeDefaultSessionPath()), "D:\\home\\default-1-2-0-0.ses");
  }
  {
    EnvironmentVariable home("USERPROFILE", nullptr);
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
    std::string expected(windows, n);
    // A directory that is a drive root ends in a backslash already; without this the expected path
    // would have two.
    if (expected.back() == '\\') expected.pop_back();
    EXPECT_EQ(std::string(app_.MakeDefaultSessionPath()), expected + "\\default-1-2-0-0.ses");
  }
}

TEST_P(SettingsTest, CurrentSessionPathStartsAsTheDefault) {
  EXPECT_EQ(std::string(app_.GetSessionPath()), std::string(app_.GetDefaultSessionPath()));
  // Only the end is compared, as the directory depends on the account that runs the test.
  EXPECT_NE(std::string(app_.GetDefaultSessionPath()).find("\\default-1-2-0-0.ses"), std::string::npos);
  app_.SetSessionPath("C:\\work\\one.ses");
  EXPECT_EQ(std::string(app_.GetSessionPath()), "C:\\work\\one.ses");
  // The current path and the default are kept apart, so choosing a session leaves the default as
  // it was.
  EXPECT_NE(std::string(app_.GetDefaultSessionPath()), "C:\\work\\one.ses");
}

TEST_P(SettingsTest, StartDirectoryIsTheCurrentDirectory) {
  char current[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
  // Emptied first, so that an entry left by an earlier test cannot fail the last check.
  testkit::TestApp::boxes().clear();
  EXPECT_TRUE(app_.InitStartDirectory());
  EXPECT_EQ(std::string(app_.GetStartDirectory()), std::string(current, n));
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

// The first two patterns match the file just written, so a plain file search would find it; the
// refusal has to come from the wildcard characters themselves.
TEST_P(SettingsTest, SessionFileExistsRefusesWildcards) {
  const std::string file = File("exists.ses");
  settings_test::WriteFileText(file, "[Root]\r\n");
  const std::string folder = settings_test::ProgramDirectory();
  EXPECT_TRUE(app_.SessionFileExists(file.c_str()));
  EXPECT_FALSE(app_.SessionFileExists((folder + "*.ses").c_str()));
  EXPECT_FALSE(app_.SessionFileExists((folder + "settings_?*").c_str()));
  EXPECT_FALSE(app_.SessionFileExists("C:\\*.ses"));
  EXPECT_FALSE(app_.SessionFileExists((folder + "no such file.ses").c_str()));
  EXPECT_FALSE(app_.SessionFileExists(nullptr));
}

TEST_P(SettingsTest, PrivilegesOnlyByTheirNames) {
  EXPECT_EQ(app_.GetPlatformId(), DWORD(VER_PLATFORM_WIN32_NT));
  // No system knows this name, so the answer does not depend on the rights of the account running
  // the test.
  EXPECT_FALSE(app_.EnablePrivilege("SeNoSuchPrivilege", TRUE));
}

// Over the real shell the tests share one settings object and so one instance name; only the
// registry subtree is removed between them.
VYX_TEST_OVER_SHELLS(SettingsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace settings_access_test
