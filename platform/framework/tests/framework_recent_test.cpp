// The recent-file list: adding to the top, moving a name already there, the
// last dropping off, one file named two ways as one entry, and names shown
// relative to a folder and shortened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework.h"

namespace framework_recent_test {

std::vector<std::string> names(CRecentFileList &list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); i++) out.push_back(list[i].operator LPCSTR());
  return out;
}

TEST(RecentFiles, AddMovesUpAndDropsTheLast) {
  CRecentFileList list(0, "RecentFileList", "File_%d", 3);
  list.Add("C:\\a.c");
  list.Add("C:\\b.c");
  list.Add("C:\\c.c");
  EXPECT_EQ(names(list), (std::vector<std::string>{"C:\\c.c", "C:\\b.c", "C:\\a.c"}));
  list.Add("c:\\A.C");  // already there (without regard to case): moves to the top
  EXPECT_EQ(names(list), (std::vector<std::string>{"c:\\A.C", "C:\\c.c", "C:\\b.c"}));
  list.Add("C:\\d.c");  // the last drops off
  EXPECT_EQ(names(list), (std::vector<std::string>{"C:\\d.c", "c:\\A.C", "C:\\c.c"}));
  list.Remove(1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"C:\\d.c", "C:\\c.c", ""}));
}

// One file named by its bare name in the current folder and by its full
// path is one entry, kept as its full path: a bare name stays the file it
// named when the current folder moves.
TEST(RecentFiles, OneFileNamedTwoWaysIsOneEntryKeptAsItsFullPath) {
  char dir[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, dir);
  const std::string full = std::string(dir) + "\\sample.elf";
  const std::string under = std::string(dir) + "\\sub\\loop.elf";
  CRecentFileList list(0, "RecentImageList", "File_%d", 4);
  list.Add(full.c_str());
  list.Add("C:\\other.elf");
  list.Add("sample.elf");
  EXPECT_EQ(names(list), (std::vector<std::string>{full, "C:\\other.elf", "", ""}));
  list.Add("sub\\loop.elf");
  EXPECT_EQ(names(list), (std::vector<std::string>{under, full, "C:\\other.elf", ""}));
}

TEST(RecentFiles, DisplayNamesRelativeAndShortened) {
  CRecentFileList list(0, "RecentFileList", "File_%d", 4, 20);
  list.Add("C:\\dir1\\dir2\\dir3\\file.c");
  list.Add("C:\\work\\src\\a.c");
  CString name;
  ASSERT_TRUE(list.GetDisplayName(name, 0, "C:\\work\\", 8));
  EXPECT_STREQ(name, "src\\a.c");
  // 24 characters: the drive, "...", and the trailing folders that fit in 20.
  ASSERT_TRUE(list.GetDisplayName(name, 1, "C:\\other\\", 9));
  EXPECT_STREQ(name, "C:\\...\\dir3\\file.c");
  EXPECT_FALSE(list.GetDisplayName(name, 2, nullptr, 0));  // an unused slot
  struct Case {
    const char *path;
    int length;
    const char *expected;
  };
  const Case cases[] = {
      {"C:\\short.c", 20, "C:\\short.c"},
      {"C:\\a\\b\\c\\d\\e\\f.c", 12, "C:\\...\\e\\f.c"},              // 12 characters exactly
      {"C:\\a\\very_long_file_name.c", 10, "very_long_file_name.c"},  // at least the name
  };
  for (const Case &c : cases) EXPECT_STREQ(AfxAbbreviateName(c.path, c.length), c.expected) << c.path;
}

}  // namespace framework_recent_test
