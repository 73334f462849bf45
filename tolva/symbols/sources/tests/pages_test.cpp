// Text pages under the task's byte limit: a file that does not fit beside
// the others takes the pages of the file paged longest ago, which is then
// read from the disk; a file larger than the limit is not paged at all.
#include <cstdio>
#include <string>

#include "dbg_errors.h"
#include "source_fixture.h"

namespace source_test {
namespace {

// Line n of a 6000-byte file of 100 lines: 59 characters and a newline.
std::string numbered_line(int n) {
  char head[16];
  std::snprintf(head, sizeof head, "line %03d ", n);
  std::string text = head;
  text.resize(59, '.');
  return text + "\n";
}

std::string numbered_file(char filler) {
  std::string text;
  for (int n = 1; n <= 100; ++n) {
    std::string one = numbered_line(n);
    one[20] = filler;
    text += one;
  }
  return text;
}

TEST_F(SourceFiles, ASecondFileTakesThePagesOfTheFirstUnderTheLimit) {
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 8192, 1));
  const std::string first_text = numbered_file('a');
  const std::string second_text = numbered_file('b');
  ASSERT_EQ(6000u, first_text.size());
  const std::string first_path = write("first.c", first_text);
  const std::string second_path = write("second.c", second_text);

  Dbg_FileDetails first = {};
  ASSERT_EQ(0, details(first_path, &first));
  // 6000 bytes round up to 8192: two pages, all the limit allows.
  EXPECT_EQ(2, first.access->page_count);
  EXPECT_EQ(8192u, task()->sources.bytes_held);
  uint8_t *first_pages[2] = {first.access->pages[0], first.access->pages[1]};

  Dbg_FileDetails second = {};
  ASSERT_EQ(0, details(second_path, &second));
  EXPECT_EQ(2, second.access->page_count);
  EXPECT_EQ(nullptr, first.access->pages);
  EXPECT_EQ(0, first.access->page_count);
  EXPECT_EQ(8192u, task()->sources.bytes_held);
  EXPECT_EQ(nullptr, task()->sources.free_pages) << "the first file's pages were taken again";
  EXPECT_TRUE((second.access->pages[0] == first_pages[0] || second.access->pages[0] == first_pages[1]) &&
              (second.access->pages[1] == first_pages[0] || second.access->pages[1] == first_pages[1]));

  for (int n : {1, 68, 69, 100}) {  // line 69 starts at 4080 and runs into the second page
    std::string expected_first = numbered_line(n);
    expected_first[20] = 'a';
    std::string expected_second = numbered_line(n);
    expected_second[20] = 'b';
    int result = -1;
    EXPECT_EQ(expected_first, line(first.access, n, 80, &result)) << n;
    EXPECT_EQ(0, result);
    EXPECT_EQ(expected_second, line(second.access, n, 80, &result)) << n;
    EXPECT_EQ(0, result);
  }
}

TEST_F(SourceFiles, TheFilePagedLongestAgoGivesUpItsPagesFirst) {
  // Room for three pages; four files of one page each.
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 3 * 4096, 1));
  Dbg_FileAccess *records[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string path = write("file" + std::to_string(i) + ".c", std::string(4000, char('a' + i)));
    Dbg_FileDetails found = {};
    ASSERT_EQ(0, details(path, &found));
    records[i] = found.access;
  }
  EXPECT_EQ(nullptr, records[0]->pages) << "the oldest paged file";
  for (int i = 1; i < 4; ++i) EXPECT_EQ(1, records[i]->page_count) << i;
  EXPECT_EQ(3u * 4096, task()->sources.bytes_held);
}

TEST_F(SourceFiles, AFileLargerThanTheLimitIsNotPaged) {
  ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), 4096, 1));
  const std::string path = write("large.c", numbered_file('c'));
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  EXPECT_EQ(nullptr, found.access->pages);
  EXPECT_EQ(0u, task()->sources.bytes_held);
  EXPECT_EQ(100, found.line_count);
  std::string expected = numbered_line(77);
  expected[20] = 'c';
  int result = -1;
  EXPECT_EQ(expected, line(found.access, 77, 80, &result));
  EXPECT_EQ(0, result);
}

}  // namespace
}  // namespace source_test
