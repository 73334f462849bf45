// The registry key object over a scratch key of the current user
// (Software\VyxStorageTests\<process id>, removed after each test): statuses
// and their checking order, values of the wrong type, enumeration, the
// recursive deletion, the termination of strings read into a full buffer,
// and the product key of the current user created when missing.
// The fixture writes values of types the object cannot write (binary, texts
// without a terminator) with the registry calls themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage_test_strings.h"
#include "tev3_reg.h"
#include "tev3err.h"
#include "vyx_strings.h"

namespace {

// Parent shared by runs going on at the same time; each run works in its own child key named after
// its process id.
constexpr const char kScratchParent[] = "Software\\VyxStorageTests";

// Each test gets a fresh scratch key with three known values. The raw handle key_ is kept apart
// from the CTEV3Reg under test, so state can be planted and checked without relying on the code
// being tested.
class Tev3RegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::string(kScratchParent) + "\\" + std::to_string(GetCurrentProcessId());
    // Also opens a key left by an aborted run that had the same process id, so leftovers do not
    // make the set-up fail.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    SetDword("Number", 0x12345678);
    // Three bytes: the two digits and their NUL. That fits in the four bytes GetDWORD offers, so
    // the query succeeds and the type check has to refuse it.
    SetRaw("Text", REG_SZ, "12", 3);
    // Exactly as long as a DWORD, so only the type tells it from a 32-bit value.
    SetRaw("Bytes", REG_BINARY, "\x01\x02\x03\x04", 4);
  }
  void TearDown() override {
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    // The plain deletion, not the tree one: it refuses a key that has subkeys, which leaves
    // another run's scratch key alone.
    RegDeleteKeyA(HKEY_CURRENT_USER, kScratchParent);  // fails while another run still uses it
  }

  void SetDword(const char *name, DWORD value) {
    ASSERT_EQ(RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value),
              ERROR_SUCCESS);
  }
  // The size is passed apart from the data so that texts without a NUL, or with one in the middle,
  // can be stored as they are.
  void SetRaw(const char *name, DWORD type, const char *data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE *>(data), size), ERROR_SUCCESS);
  }
  // The path may name several levels: RegCreateKeyExA creates the missing ones in between, so
  // "Top\\Mid\\Low" makes three keys.
  void MakeKey(const std::string &relative) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key_, relative.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A key that cannot be opened for any reason counts as absent.
  bool KeyExists(const std::string &relative) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(key_, relative.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // Opens the scratch key into reg.
  void OpenScratch(CTEV3Reg &reg) { ASSERT_EQ(reg.OpenKey(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS), 16u); }

  std::string path_;
  HKEY key_ = nullptr;
};

// Close may be called any number of times. The read between the last two closes shows the handle
// was really given up: the value exists, yet the answer is 530.
TEST_F(Tev3RegTest, CloseWithoutKeyAndAfterOpenSucceedsAndHoldsNoKey) {
  CTEV3Reg reg;
  EXPECT_EQ(reg.Close(), 16u);
  OpenScratch(reg);
  EXPECT_EQ(reg.Close(), 16u);
  DWORD value = 0;
  EXPECT_EQ(reg.GetDWORD(value, IDS_TEST_NUMBER), 530u);  // no key open any more
  EXPECT_EQ(reg.Close(), 16u);
}

TEST_F(Tev3RegTest, GetDwordByValueKind) {
  struct Case {
    const char *what;
    int id;
    unsigned long status;
  };
  const Case cases[] = {
      {"a 32-bit value", IDS_TEST_NUMBER, 16},
      {"a missing value", IDS_TEST_MISSING, 530},
      {"a string value", IDS_TEST_TEXT, 18},
      {"four binary bytes", IDS_TEST_BYTES, 18},
      {"a name not in the string table", IDS_TEST_UNLISTED, 1810},
  };
  CTEV3Reg reg;
  OpenScratch(reg);
  for (const Case &c : cases) {
    // A marker the registry does not hold: a failed read must leave the caller's variable
    // untouched.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(reg.GetDWORD(value, c.id), c.status) << c.what;
    EXPECT_EQ(value, c.status == 16 ? 0x12345678u : 0xDEADBEEFu) << c.what;
  }
}

// Several things are wrong in each call, so the status shows which check comes first. Without a
// key the answer is 530 whatever the arguments; with a key, a null size or text (786) wins over an
// unknown name (1810).
TEST_F(Tev3RegTest, ReadsAndWritesCheckTheKeyFirstThenArgumentsThenTheName) {
  CTEV3Reg closed;
  DWORD value = 0, size = 8;
  char buffer[8];
  EXPECT_EQ(closed.GetDWORD(value, IDS_TEST_UNLISTED), 530u);
  EXPECT_EQ(closed.GetString(buffer, IDS_TEST_UNLISTED, nullptr), 530u);
  EXPECT_EQ(closed.SetDWORD(1, IDS_TEST_UNLISTED), 530u);
  EXPECT_EQ(closed.SetString(nullptr, IDS_TEST_UNLISTED, FALSE), 530u);
  EXPECT_EQ(closed.DeleteValue(IDS_TEST_UNLISTED), 530u);

  CTEV3Reg reg;
  OpenScratch(reg);
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_UNLISTED, nullptr), 786u);
  EXPECT_EQ(reg.SetString(nullptr, IDS_TEST_UNLISTED, FALSE), 786u);
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_UNLISTED, &size), 1810u);
  EXPECT_EQ(reg.SetString("x", IDS_TEST_UNLISTED, FALSE), 1810u);
  EXPECT_EQ(reg.SetDWORD(1, IDS_TEST_UNLISTED), 1810u);
  EXPECT_EQ(reg.DeleteValue(IDS_TEST_UNLISTED), 1810u);
}

// Every text read lands terminated in the caller's 8-byte buffer.
TEST_F(Tev3RegTest, GetStringTerminatesInsideTheBuffer) {
  struct Case {
    const char *what;
    DWORD type;
    const char *stored;  // the bytes written (followed by a non-NUL byte)
    DWORD storedSize;
    unsigned long status;
    const char *text;  // what the buffer holds afterwards
  };
  const Case cases[] = {
      {"filling the buffer without terminator", REG_SZ, "ABCDEFGHX", 8, 16, "ABCDEFG"},
      {"filling the buffer with terminator", REG_SZ, "ABCDEFG\0X", 8, 16, "ABCDEFG"},
      {"short without terminator", REG_SZ, "ABCX", 3, 16, "ABC"},
      {"empty", REG_SZ, "X", 0, 16, ""},
      {"a multi-string filling the buffer", REG_MULTI_SZ, "AB\0CDEFGX", 8, 16, "AB"},
  };
  for (const Case &c : cases) {
    // "Sized" has to match the string table's text for IDS_TEST_STRING, since the object reads by
    // id what is written here by name. Each case overwrites the value of the one before.
    SetRaw("Sized", c.type, c.stored, c.storedSize);
    CTEV3Reg reg;
    OpenScratch(reg);
    // One byte more than the object is told about; the ninth stays '#' unless the read runs past
    // the eight it was given.
    char buffer[9];
    std::fill(buffer, buffer + sizeof buffer, '#');
    DWORD size = 8;
    EXPECT_EQ(reg.GetString(buffer, IDS_TEST_STRING, &size), c.status) << c.what;
    EXPECT_STREQ(buffer, c.text) << c.what;
    EXPECT_LE(size, 8u) << c.what;
    EXPECT_EQ(buffer[8], '#') << c.what << ": written past the buffer";
  }
}

TEST_F(Tev3RegTest, GetStringFailures) {
  // Twelve letters and the NUL make 13 bytes against a buffer of 8.
  SetRaw("Sized", REG_SZ, "ABCDEFGHIJKL", 13);  // longer than the buffer
  CTEV3Reg reg;
  OpenScratch(reg);
  char buffer[8];
  DWORD size = sizeof buffer;
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_STRING, &size), 2066u);
  EXPECT_EQ(GetLastInternalError(), static_cast<DWORD>(ERROR_MORE_DATA));
  // The size is both input and output, so it is set again before each call; the failed read above
  // may have left the stored length in it.
  size = sizeof buffer;
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_MISSING, &size), 2066u);
  EXPECT_EQ(GetLastInternalError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  size = sizeof buffer;
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_NUMBER, &size), 18u);
  // A wrong type is no registry failure: the query itself succeeded, and the code left by the
  // previous call was cleared on entry.
  EXPECT_EQ(GetLastInternalError(), 0u);
}

// Uses the id of the value the fixture does not write, so the first write creates it and the
// deletion brings back the starting state.
TEST_F(Tev3RegTest, WritesReadBackAndDeletedValuesAreGone) {
  CTEV3Reg reg;
  OpenScratch(reg);
  EXPECT_EQ(reg.SetDWORD(0xFFFFFFFF, IDS_TEST_MISSING), 16u);
  DWORD value = 0;
  EXPECT_EQ(reg.GetDWORD(value, IDS_TEST_MISSING), 16u);
  EXPECT_EQ(value, 0xFFFFFFFFu);

  EXPECT_EQ(reg.SetString("one", IDS_TEST_TEXT, FALSE), 16u);
  char buffer[16];
  DWORD size = sizeof buffer;
  EXPECT_EQ(reg.GetString(buffer, IDS_TEST_TEXT, &size), 16u);
  EXPECT_STREQ(buffer, "one");
  EXPECT_EQ(size, 4u);  // with the terminator

  EXPECT_EQ(reg.SetString("two", IDS_TEST_STRING, TRUE), 16u);
  DWORD type = 0;
  // The type is asked of the registry directly because GetString accepts both string types and
  // does not say which one it found.
  ASSERT_EQ(RegQueryValueExA(key_, "Sized", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));

  EXPECT_EQ(reg.DeleteValue(IDS_TEST_MISSING), 16u);
  EXPECT_EQ(reg.GetDWORD(value, IDS_TEST_MISSING), 530u);
  EXPECT_EQ(reg.DeleteValue(IDS_TEST_MISSING), 2834u);
}

// The new key is opened before the held one is closed, so a failed open costs nothing: after three
// refusals the object still reads the scratch key's number.
TEST_F(Tev3RegTest, FailedOpenKeepsTheHeldKeyAndRecordsThePlatformCode) {
  CTEV3Reg reg;
  OpenScratch(reg);
  const std::string absent = path_ + "\\Absent";
  EXPECT_EQ(reg.OpenKey(HKEY_CURRENT_USER, absent.c_str(), KEY_READ), 3346u);
  EXPECT_EQ(GetLastInternalError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(reg.OpenOrCreate(HKEY_CURRENT_USER, path_.c_str(), 2), 786u);
  EXPECT_EQ(reg.OpenOrCreate(nullptr, "x", 0), 786u);
  DWORD value = 0;
  EXPECT_EQ(reg.GetDWORD(value, IDS_TEST_NUMBER), 16u);  // still the scratch key
  EXPECT_EQ(value, 0x12345678u);
}

// A key opened with too few rights refuses the write and the enumeration.
TEST_F(Tev3RegTest, KeysOpenedForLessAnswerWriteAndEnumerationFailures) {
  MakeKey("Child");
  CTEV3Reg reader;
  // Mode 0 asks for KEY_READ, which does not include the right to set values.
  ASSERT_EQ(reader.OpenOrCreate(HKEY_CURRENT_USER, path_.c_str(), 0), 16u);
  EXPECT_EQ(reader.SetDWORD(1, IDS_TEST_NUMBER), 2322u);
  EXPECT_EQ(GetLastInternalError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(reader.SetString("x", IDS_TEST_TEXT, FALSE), 2322u);

  CTEV3Reg values;
  // KEY_READ would include enumeration, so this key is opened through OpenKey with the query right
  // alone. The child made above rules out an answer of 17 for an empty key.
  ASSERT_EQ(values.OpenKey(HKEY_CURRENT_USER, path_.c_str(), KEY_QUERY_VALUE), 16u);
  char name[64];
  DWORD size = sizeof name;
  EXPECT_EQ(values.EnumSubkey(0, nullptr, name, &size, 2), 2578u);
  EXPECT_EQ(GetLastInternalError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The same call made twice tells creation from opening through the disposition. The 7 written into
// the child then proves that OpenSubkey reached it, since the parent's value of that name is
// 0x12345678.
TEST_F(Tev3RegTest, CreateKeyReportsDispositionAndOpenSubkeyFollowsOtherKey) {
  CTEV3Reg reg;
  const std::string child = path_ + "\\Level1";
  DWORD disposition = 0;
  EXPECT_EQ(reg.CreateKey(HKEY_CURRENT_USER, child.c_str(), nullptr, 0, KEY_ALL_ACCESS, nullptr, &disposition), 16u);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(reg.CreateKey(HKEY_CURRENT_USER, child.c_str(), nullptr, 0, KEY_ALL_ACCESS, nullptr, &disposition), 16u);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(reg.SetDWORD(7, IDS_TEST_NUMBER), 16u);

  CTEV3Reg parent, sub, unopened;
  EXPECT_EQ(sub.OpenSubkey(unopened, IDS_TEST_SUBKEY, 0), 786u);
  OpenScratch(parent);
  EXPECT_EQ(sub.OpenSubkey(parent, IDS_TEST_UNLISTED, 0), 1810u);
  EXPECT_EQ(sub.OpenSubkey(parent, IDS_TEST_SUBKEY, 0), 16u);
  DWORD value = 0;
  EXPECT_EQ(sub.GetDWORD(value, IDS_TEST_NUMBER), 16u);
  EXPECT_EQ(value, 7u);
}

// The parent's number is 1 and Beta's is 3, so the value read through the target shows which key
// it holds.
TEST_F(Tev3RegTest, EnumSubkeyWalksToTheEndAndOpensIntoTheTarget) {
  MakeKey("Alpha");
  MakeKey("Beta");
  SetDword("Number", 1);
  HKEY beta = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key_, "Beta", 0, KEY_ALL_ACCESS, &beta), ERROR_SUCCESS);
  DWORD three = 3;
  RegSetValueExA(beta, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&three), sizeof three);
  RegCloseKey(beta);

  CTEV3Reg reg;
  OpenScratch(reg);
  std::vector<std::string> names;
  char name[64];
  DWORD size = sizeof name;
  // The size is restored on every round: the call replaces it with the length of the name found,
  // and the next name would otherwise get only that much room.
  for (DWORD i = 0; reg.EnumSubkey(i, nullptr, name, &size, 2) == 16u; i++, size = sizeof name)
    names.push_back(name);
  // Sorted first, as the test does not rely on the order in which the registry lists subkeys.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
  size = sizeof name;
  // Two subkeys have indexes 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(reg.EnumSubkey(2, nullptr, name, &size, 2), 17u);

  // Modes 0 and 1 open the enumerated subkey into the target.
  DWORD index = 0;
  // Looks up Beta's index rather than assuming it, for the same reason the names were sorted.
  for (DWORD i = 0; i < 2; i++) {
    size = sizeof name;
    reg.EnumSubkey(i, nullptr, name, &size, 2);
    if (std::string(name) == "Beta") index = i;
  }
  CTEV3Reg target;
  size = sizeof name;
  EXPECT_EQ(reg.EnumSubkey(index, &target, name, &size, 0), 16u);
  DWORD value = 0;
  EXPECT_EQ(target.GetDWORD(value, IDS_TEST_NUMBER), 16u);
  EXPECT_EQ(value, 3u);

  size = sizeof name;
  EXPECT_EQ(reg.EnumSubkey(0, nullptr, name, &size, 0), 786u);  // no target
  size = sizeof name;
  EXPECT_EQ(reg.EnumSubkey(0, &target, name, &size, 3), 786u);  // no such mode
  EXPECT_EQ(reg.EnumSubkey(0, &target, name, nullptr, 2), 786u);
  CTEV3Reg unopened;
  size = sizeof name;
  EXPECT_EQ(unopened.EnumSubkey(0, nullptr, name, &size, 2), 786u);
}

// Siblings at two levels make the deletion both loop and recurse, and Keep shows that it stays
// inside the named tree.
TEST_F(Tev3RegTest, DeleteSubkeyRemovesAThreeLevelTree) {
  MakeKey("Top\\Mid\\Low");
  MakeKey("Top\\Mid\\Low2");
  MakeKey("Top\\Side");
  MakeKey("Keep");
  HKEY low = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key_, "Top\\Mid\\Low", 0, KEY_ALL_ACCESS, &low), ERROR_SUCCESS);
  DWORD one = 1;
  // A value in the deepest key: values do not hinder a key's deletion, only subkeys do.
  RegSetValueExA(low, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
  RegCloseKey(low);

  CTEV3Reg reg;
  OpenScratch(reg);
  EXPECT_EQ(reg.DeleteSubkey("Top"), 16u);
  EXPECT_FALSE(KeyExists("Top"));
  EXPECT_TRUE(KeyExists("Keep"));
  EXPECT_EQ(reg.DeleteSubkey("Top"), 3346u);  // gone: the open fails
  CTEV3Reg unopened;
  EXPECT_EQ(unopened.DeleteSubkey("Keep"), 786u);
}

// Level1 is the name behind IDS_TEST_SUBKEY. It has a child, so deletion by id must be recursive
// too.
TEST_F(Tev3RegTest, DeleteSubkeyByIdAndAtIndex) {
  MakeKey("Level1\\Below");
  MakeKey("Other");
  CTEV3Reg reg;
  OpenScratch(reg);
  EXPECT_EQ(reg.DeleteSubkeyById(IDS_TEST_UNLISTED), 1810u);
  EXPECT_EQ(reg.DeleteSubkeyById(IDS_TEST_SUBKEY), 16u);
  EXPECT_FALSE(KeyExists("Level1"));
  // With Level1 gone, Other has index 0; once it is deleted as well, the same index is past the
  // end and answers 17.
  EXPECT_EQ(reg.DeleteSubkeyAt(0), 16u);  // the one left
  EXPECT_FALSE(KeyExists("Other"));
  EXPECT_EQ(reg.DeleteSubkeyAt(0), 17u);
}

// The product key path of the current user, key by key from Software down.
const char *const kProductKeys[] = {
    "Software\\Qor Limited",
    "Software\\Qor Limited\\Kestova",
    "Software\\Qor Limited\\Kestova\\v1.2",
    "Software\\Qor Limited\\Kestova\\v1.2\\VYX",
};

// Used by the tests outside the fixture, which have no scratch key and work on the real product
// path.
bool UserKeyExists(const char *path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The same CString is passed three times: BuildKeyPath assigns the path and does not append to
// what was there. The refusals of OpenProductKey come before any registry call, so they do not
// depend on the product key being there.
TEST(Tev3RegProductKey, PathAndUnknownRootOrName) {
  CString path;
  EXPECT_EQ(CTEV3Reg::BuildKeyPath(path, -1), 16u);
  EXPECT_STREQ(path, "Software\\Qor Limited\\Kestova\\v1.2\\VYX");
  EXPECT_EQ(CTEV3Reg::BuildKeyPath(path, IDS_EDM_LIST_KEY), 16u);
  EXPECT_STREQ(path, "Software\\Qor Limited\\Kestova\\v1.2\\VYX\\EDMList");
  EXPECT_EQ(CTEV3Reg::BuildKeyPath(path, IDS_TEST_UNLISTED), 1810u);
  CTEV3Reg reg;
  EXPECT_EQ(reg.OpenProductKey(2, -1, 0), 786u);
  EXPECT_EQ(reg.OpenProductKey(-1, -1, 0), 786u);
  EXPECT_EQ(reg.OpenProductKey(1, IDS_TEST_UNLISTED, 0), 1810u);
}

// Works on the user's real product key, so it notes which levels were there before and removes
// only those it added.
TEST(Tev3RegProductKey, CreatedForTheCurrentUserWhenMissing) {
  bool existed[4];
  for (int i = 0; i < 4; i++) existed[i] = UserKeyExists(kProductKeys[i]);
  const std::string subkey = std::string(kProductKeys[3]) + "\\Level1";
  // A leftover subkey would hide whether the writes create it, and the final check could not be
  // trusted either.
  ASSERT_FALSE(UserKeyExists(subkey.c_str())) << "left from an earlier run";
  {
    // The block ends the lifetime of both objects, so their handles are closed before the keys are
    // deleted.
    CTEV3Reg reg;
    // Creating makes every missing level of the path at once; opening the same path for reading
    // must then succeed.
    EXPECT_EQ(reg.OpenProductKey(1, -1, 1), 16u);
    EXPECT_TRUE(UserKeyExists(kProductKeys[3]));
    EXPECT_EQ(reg.OpenProductKey(1, -1, 0), 16u);

    // The writes below a named subkey create it; the reads open it.
    EXPECT_EQ(reg.SetDWORDAt(1, IDS_TEST_SUBKEY, 42, IDS_TEST_NUMBER), 16u);
    EXPECT_EQ(reg.SetStringAt(1, IDS_TEST_SUBKEY, "text", IDS_TEST_TEXT, FALSE), 16u);
    DWORD value = 0;
    CTEV3Reg reader;
    EXPECT_EQ(reader.GetDWORDAt(1, IDS_TEST_SUBKEY, value, IDS_TEST_NUMBER), 16u);
    EXPECT_EQ(value, 42u);
    char buffer[16];
    DWORD size = sizeof buffer;
    EXPECT_EQ(reader.GetStringAt(1, IDS_TEST_SUBKEY, buffer, IDS_TEST_TEXT, &size), 16u);
    EXPECT_STREQ(buffer, "text");
    EXPECT_EQ(reader.GetDWORDAt(1, IDS_TEST_UNLISTED, value, IDS_TEST_NUMBER), 1810u);

    // The writes left reg holding Level1 itself. DeleteSubkeyById looks below the open key, so the
    // product key has to be opened again first.
    EXPECT_EQ(reg.OpenProductKey(1, -1, 0), 16u);
    EXPECT_EQ(reg.DeleteSubkeyById(IDS_TEST_SUBKEY), 16u);
  }
  // Remove what this test created, deepest first.
  for (int i = 3; i >= 0; i--) {
    // RegDeleteKeyA refuses a key that still has subkeys, hence the order; a level that gained
    // other subkeys meanwhile also stays.
    if (!existed[i]) RegDeleteKeyA(HKEY_CURRENT_USER, kProductKeys[i]);
  }
  EXPECT_FALSE(UserKeyExists(subkey.c_str()));
}

}  // namespace
