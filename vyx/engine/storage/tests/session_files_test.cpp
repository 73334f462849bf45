// Session files: the instance subtree written as INI text and read back,
// the lines each value type becomes, the sections a tree gives, what a
// round trip keeps and loses, hand-written files with merged "Root"
// sections, odd binary texts and texts with tabs and non-ASCII letters, the
// hive form told by its signature and handed to the hive loader (a fake
// here), and the copy of a registry tree.  Expected file texts are written
// out by hand from the format.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "session_hive.h"
#include "settings_fixture.h"

namespace session_files_test {

using settings_test::RawValue;
using settings_test::ReadFileText;
using settings_test::ReadRaw;
using settings_test::SettingsTest;
using settings_test::WriteFileText;

// A hive loader that records what it was given and answers a set code.
class FakeHiveLoader : public CSessionHiveLoader {
 public:
  // Only records the call. Neither the key nor the file is touched, so whatever a test then finds
  // in the key did not come from a hive restore.
  LONG Restore(HKEY hKey, LPCSTR lpszPath, DWORD nFlags) override {
    calls.push_back({hKey, lpszPath, nFlags});
    return answer;
  }
  struct Call {
    HKEY key;
    // A string of its own, so a test can still compare the path after the pointer given to Restore
    // has gone.
    std::string path;
    DWORD flags;
  };
  std::vector<Call> calls;
  LONG answer = ERROR_SUCCESS;
};

// Runs each test with key_ open on the instance subtree and with the fake in place of the system's
// hive loader, so no test needs the restore privilege or a real hive file.
class SessionFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    key_ = app_.GetInstanceKey();
    ASSERT_NE(key_, nullptr);
    app_.SetHiveLoader(&loader_);
  }
  // The handle is closed before the base deletes the subtree it refers to. The base also takes the
  // loader away from the settings, which has to happen while loader_ still exists: over the real
  // shell the settings outlive the test.
  void TearDown() override {
    RegCloseKey(key_);
    SettingsTest::TearDown();
  }
  // Empties the instance subtree and opens it again, as loading a session
  // does.
  void EmptyInstance() {
    // A handle to a deleted key cannot be used any more, so the old one is closed and key_ is
    // taken afresh from GetInstanceKey, which makes the key again.
    RegCloseKey(key_);
    ASSERT_EQ(app_.DeleteInstanceKey(), ERROR_SUCCESS);
    key_ = app_.GetInstanceKey();
    ASSERT_NE(key_, nullptr);
  }
  // An empty section stands for the instance key itself, so no backslash is added for it.
  std::string Path(const std::string &section) const {
    return section.empty() ? InstancePath() : InstancePath() + "\\" + section;
  }

  HKEY key_ = nullptr;
  FakeHiveLoader loader_;
};

TEST_P(SessionFileTest, SubtreeWithTopValuesStartsWithRoot) {
  using settings_test::WriteDword;
  using settings_test::WriteRaw;
  using settings_test::WriteText;
  // Numbers are saved as signed decimals, so 0xFFFFFFFF has to come out as -1.
  WriteDword(key_, "", "Count", 0xFFFFFFFF);
  // Each byte becomes two letters, A for 0 up to P for 15, the low half first: 00 gives AA, FF
  // gives PP and 10 gives AB, together AAPPAB. The size is passed because the data begins with a
  // zero byte.
  WriteRaw(key_, "", "Data", REG_BINARY, "\x00\xFF\x10", 3);
  WriteText(key_, "", "Name", "Main");
  WriteText(key_, "", "Empty", "");
  // Five bytes: two strings with their terminators and the empty string that ends the list, which
  // is the literal's own closing zero.
  WriteRaw(key_, "", "List", REG_MULTI_SZ, "a\0b\0", 5);
  WriteDword(key_, "Interface\\General", "Width", 300);
  WriteText(key_, "Breakpoints\\3", "Expr", "x > 1");
  const std::string file = File("root.ses");
  WriteFileText(file, "[Old]\r\nStale=1\r\n");  // saving starts a new file

  EXPECT_EQ(app_.SaveSessionFile(key_, file.c_str()), ERROR_SUCCESS);
  // Values in the order written; subkeys in the registry's (name) order;
  // keys without values of their own (Breakpoints, Interface) give no
  // section; the empty string and the multi-string are not written.
  EXPECT_EQ(ReadFileText(file),
            "[Root]\r\n"
            "dwCount=-1\r\n"
            "biData=AAPPAB\r\n"
            "Name=Main\r\n"
            "[Breakpoints\\3]\r\n"
            "Expr=x > 1\r\n"
            "[Interface\\General]\r\n"
            "dwWidth=300\r\n");
}

// With no value directly in the saved key the file starts at the first subkey that has one, with
// no empty [Root] line before it.
TEST_P(SessionFileTest, SubtreeWithoutTopValuesHasNoRoot) {
  settings_test::WriteDword(key_, "Interface", "Left", 4);
  const std::string file = File("noroot.ses");
  EXPECT_EQ(app_.SaveSessionFile(key_, file.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(ReadFileText(file), "[Interface]\r\ndwLeft=4\r\n");
}

// The type of a value lives only in the prefix of its name in the file, so a string whose own name
// starts with a prefix comes back as another type under a shorter name.
TEST_P(SessionFileTest, RoundTripKeepsTypesAndLosesEmptyStrings) {
  using settings_test::WriteDword;
  using settings_test::WriteRaw;
  using settings_test::WriteText;
  WriteDword(key_, "", "Count", 0xFFFFFFFF);
  WriteRaw(key_, "", "Data", REG_BINARY, "\x00\xFF\x10", 3);
  WriteText(key_, "Interface\\General", "Title", "Main window");
  WriteText(key_, "Interface\\General", "Empty", "");
  // Strings named like the prefixes of numbers and bytes.
  WriteText(key_, "Names", "dwarf", "12");
  WriteText(key_, "Names", "binder", "MD");
  WriteText(key_, "Names", "dw", "5");
  WriteText(key_, "Names", "bi", "AB");
  const std::string file = File("trip.ses");
  ASSERT_EQ(app_.SaveSessionFile(key_, file.c_str()), ERROR_SUCCESS);

  // Without this the checks below could be met by the values written above instead of by those
  // read from the file.
  EmptyInstance();
  EXPECT_EQ(app_.LoadTextSessionFile(key_, file.c_str()), ERROR_SUCCESS);

  RawValue count = ReadRaw(Path(""), "Count");
  EXPECT_EQ(count.type, DWORD(REG_DWORD));
  EXPECT_EQ(count.dword(), 0xFFFFFFFFu);
  EXPECT_EQ(app_.GetSessionInt("", "Count", 0), 0xFFFFFFFFu);
  RawValue data = ReadRaw(Path(""), "Data");
  EXPECT_EQ(data.type, DWORD(REG_BINARY));
  EXPECT_EQ(data.data, (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
  EXPECT_EQ(std::string(app_.GetSessionString("Interface\\General", "Title", "")), "Main window");
  // An empty string gives no line in the file, so after loading the value is missing and a reader
  // gets its own default instead of an empty text.
  EXPECT_FALSE(ReadRaw(Path("Interface\\General"), "Empty").present);
  EXPECT_EQ(std::string(app_.GetSessionString("Interface\\General", "Empty", "dflt")), "dflt");

  // The string was saved as dwarf=12, the same line a number named "arf" would give, and is loaded
  // as that number.
  RawValue arf = ReadRaw(Path("Names"), "arf");
  EXPECT_EQ(arf.type, DWORD(REG_DWORD));
  EXPECT_EQ(arf.dword(), 12u);
  // binder=MD reads as bytes named "nder": M is 12 and D is 3, low half first, which makes 0x3C.
  RawValue nder = ReadRaw(Path("Names"), "nder");
  EXPECT_EQ(nder.type, DWORD(REG_BINARY));
  EXPECT_EQ(nder.data, std::vector<uint8_t>{0x3C});
  EXPECT_FALSE(ReadRaw(Path("Names"), "dwarf").present);
  // A name that is nothing but the prefix leaves no name for the value, so "dw" and "bi" stay
  // strings. The stored text is two bytes long, the terminator included.
  RawValue dw = ReadRaw(Path("Names"), "dw");
  EXPECT_EQ(dw.type, DWORD(REG_SZ));
  EXPECT_EQ(dw.text(), std::string("5\0", 2));
  EXPECT_EQ(ReadRaw(Path("Names"), "bi").type, DWORD(REG_SZ));
}

TEST_P(SessionFileTest, HandWrittenFileWithRootInAnyCaseAndOddBinary) {
  const std::string file = File("hand.ses");
  WriteFileText(file,
                "[ROOT]\r\n"
                "Top=1\r\n"
                "[Interface]\r\n"
                "biOdd=AAPPA\r\n"
                "dwNeg=-2\r\n"
                "[root]\r\n"
                "Second=2\r\n");
  // Both spellings of the section mean the instance key itself. The second one adds to the first,
  // and neither makes a subkey of that name.
  EXPECT_EQ(app_.LoadTextSessionFile(key_, file.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(ReadRaw(Path(""), "Top").text(), std::string("1\0", 2));
  EXPECT_EQ(ReadRaw(Path(""), "Second").text(), std::string("2\0", 2));
  EXPECT_FALSE(settings_test::PathExists(Path("ROOT")));
  EXPECT_FALSE(settings_test::PathExists(Path("root")));
  // AA gives 00 and PP gives FF; the fifth letter has no partner and is dropped without failing
  // the load.
  EXPECT_EQ(ReadRaw(Path("Interface"), "Odd").data, (std::vector<uint8_t>{0x00, 0xFF}));
  // The minus sign is accepted on reading too: -2 is stored as 0xFFFFFFFE.
  EXPECT_EQ(ReadRaw(Path("Interface"), "Neg").dword(), 0xFFFFFFFEu);
}

// A tab or a byte above 0x7F must not make a file count as a hive. Such bytes turn up in ordinary
// session files through user names in paths.
TEST_P(SessionFileTest, TextWithTabsAndNonAsciiLettersIsText) {
  const std::string file = File("letters.ses");
  const std::string path_text = "C:\\Users\\J\xF6rg\\M\xE9moire\\main.c";
  WriteFileText(file, "[Root]\r\nTitle=Main\twindow\r\nSource=" + path_text + "\r\n");
  EXPECT_FALSE(app_.IsHiveSessionFile(file.c_str()));
  EXPECT_EQ(app_.ReadSessionFile(key_, file.c_str()), ERROR_SUCCESS);
  EXPECT_TRUE(loader_.calls.empty());
  EXPECT_EQ(std::string(app_.GetSessionString("", "Title", "")), "Main\twindow");
  EXPECT_EQ(std::string(app_.GetSessionString("", "Source", "")), path_text);
}

TEST_P(SessionFileTest, FileBeginningWithTheHiveSignatureGoesToTheHiveLoader) {
  const std::string file = File("hive.ses");
  // Read as text, the lines after the signature would be a value.
  WriteFileText(file, "regf\r\n[Root]\r\nName=text\r\n");
  EXPECT_TRUE(app_.IsHiveSessionFile(file.c_str()));
  // A code other than success shows that the loader's answer is passed on as it is.
  loader_.answer = 1017;  // the registry's answer for a file that is no hive
  EXPECT_EQ(app_.ReadSessionFile(key_, file.c_str()), 1017);
  ASSERT_EQ(loader_.calls.size(), 1u);
  EXPECT_EQ(loader_.calls[0].key, key_);
  EXPECT_EQ(loader_.calls[0].path, file);
  EXPECT_EQ(loader_.calls[0].flags, 0u);
  // After the loader's failure the file is not tried again as text; otherwise Name would be here.
  EXPECT_FALSE(ReadRaw(Path(""), "Name").present);
}

// Only the exact four characters at the very start make a hive: not the same letters later in the
// file, not capitals, not the first three alone. An empty or missing file is no hive either.
TEST_P(SessionFileTest, WhatCountsAsText) {
  const std::string late = File("late.ses");
  WriteFileText(late, "[Root]\r\nName=regf\r\n");
  const std::string empty = File("empty.ses");
  WriteFileText(empty, "");
  const std::string upper = File("upper.ses");
  WriteFileText(upper, "REGF");
  const std::string short_file = File("short.ses");
  WriteFileText(short_file, "reg");
  // Named without File(), since it is never created and needs no removal.
  const std::string missing = settings_test::ScratchFile("missing.ses");
  for (const std::string &file : {late, empty, upper, short_file, missing})
    EXPECT_FALSE(app_.IsHiveSessionFile(file.c_str())) << file;
  EXPECT_EQ(app_.LoadTextSessionFile(key_, missing.c_str()), 5);
  // A missing file counts as text, so ReadSessionFile gives the text loader's code and the hive
  // loader is not asked.
  EXPECT_EQ(app_.ReadSessionFile(key_, missing.c_str()), 5);
  // A file that exists but holds nothing is a valid session without values, unlike a missing one.
  EXPECT_EQ(app_.LoadTextSessionFile(key_, empty.c_str()), ERROR_SUCCESS);
  EXPECT_TRUE(loader_.calls.empty());
}

TEST_P(SessionFileTest, WritingOneKeyReplacesItsSectionOnly) {
  const std::string file = File("part.ses");
  WriteFileText(file, "[Root]\r\nKeep=1\r\n[Interface\\General]\r\nOld=1\r\n[Other]\r\nx=2\r\n");
  settings_test::WriteDword(key_, "Interface\\General", "Width", 5);
  HKEY general = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key_, "Interface\\General", 0, KEY_READ, &general), ERROR_SUCCESS);
  // The section name is passed beside the key because the file needs the path below the instance
  // key, which the handle alone does not show.
  EXPECT_EQ(app_.WriteTextSessionFile(general, "Interface\\General", file.c_str()), ERROR_SUCCESS);
  RegCloseKey(general);
  // The old section goes as a whole, Old=1 with it, and the new one is put at the end, while the
  // other sections keep their lines and their order.
  EXPECT_EQ(ReadFileText(file), "[Root]\r\nKeep=1\r\n[Other]\r\nx=2\r\n[Interface\\General]\r\ndwWidth=5\r\n");
}

TEST_P(SessionFileTest, WritingSingleValues) {
  const std::string file = File("values.ses");
  // Least significant byte first: 0x2C + 0x01 * 256 = 300.
  const BYTE number[] = {0x2C, 0x01, 0x00, 0x00};
  // 3C gives MD and 01 gives BA, low half first, hence MDBA.
  const BYTE bytes[] = {0x3C, 0x01};
  // An empty section name writes under [Root], the counterpart of loading [Root] into the instance
  // key itself.
  EXPECT_EQ(app_.WriteSessionValue("", "Width", REG_DWORD, number, 4, file.c_str()), 0);
  EXPECT_EQ(app_.WriteSessionValue("View", "Mask", REG_BINARY, bytes, 2, file.c_str()), 0);
  EXPECT_EQ(app_.WriteSessionValue("View", "Name", REG_SZ, reinterpret_cast<const BYTE *>("Regs"), 5, file.c_str()),
            0);
  // The empty string here and the unsupported type below answer 0 although neither leaves a line
  // in the file, so 0 does not prove that something was written.
  EXPECT_EQ(app_.WriteSessionValue("View", "Blank", REG_SZ, reinterpret_cast<const BYTE *>(""), 1, file.c_str()), 0);
  EXPECT_EQ(app_.WriteSessionValue("View", "Q", REG_QWORD, bytes, 2, file.c_str()), 0);
  // The same name again replaces its line.
  EXPECT_EQ(app_.WriteSessionValue("View", "Name", REG_SZ, reinterpret_cast<const BYTE *>("Mem"), 4, file.c_str()),
            0);
  EXPECT_EQ(ReadFileText(file), "[Root]\r\ndwWidth=300\r\n[View]\r\nbiMask=MDBA\r\nName=Mem\r\n");
}

TEST_P(SessionFileTest, CopyRegistryTreeCopiesValuesAndSubkeys) {
  using settings_test::WriteDword;
  using settings_test::WriteRaw;
  using settings_test::WriteText;
  WriteDword(key_, "From", "Count", 3);
  WriteText(key_, "From\\A", "Name", "first");
  WriteRaw(key_, "From\\A\\B", "Data", REG_BINARY, "\x01\x02", 2);
  // A value already in the target, to show that the copy merges into the key and does not empty it
  // first.
  WriteText(key_, "To", "Kept", "yes");
  HKEY from = nullptr, to = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key_, "From", 0, KEY_READ, &from), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(key_, "To", 0, KEY_ALL_ACCESS, &to), ERROR_SUCCESS);
  // The target comes first and the source second. The source handle has read access only, so the
  // copy must not need more of it.
  EXPECT_EQ(app_.CopyRegistryTree(to, from), ERROR_SUCCESS);
  RegCloseKey(from);
  RegCloseKey(to);
  EXPECT_EQ(ReadRaw(Path("To"), "Count").dword(), 3u);
  EXPECT_EQ(ReadRaw(Path("To"), "Kept").text(), std::string("yes\0", 4));
  EXPECT_EQ(ReadRaw(Path("To\\A"), "Name").text(), std::string("first\0", 6));
  // Two levels below the source, so the copy has to descend through A to reach it, and the type
  // has to come along with the bytes.
  RawValue data = ReadRaw(Path("To\\A\\B"), "Data");
  EXPECT_EQ(data.type, DWORD(REG_BINARY));
  EXPECT_EQ(data.data, (std::vector<uint8_t>{0x01, 0x02}));
}

// The parameter decides whose settings the fixture uses: over the fakes each test has an object of
// its own, over the real shell they share the application's.
VYX_TEST_OVER_SHELLS(SessionFileTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace session_files_test
