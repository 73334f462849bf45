// Lines of a source file, with caching off and on and with and without text
// pages: line lengths and texts (a long line read in pieces of 2047
// characters counts as several lines), lines out of range, areas too small,
// empty files, and a file that changed on disk indexed again.
#include <string>

#include "dbg_errors.h"
#include "source_fixture.h"

namespace source_test {
namespace {

struct Access {
  uint32_t byte_limit;
  int caching;
  const char *label;
};

void PrintTo(const Access &access, std::ostream *out) { *out << access.label; }

std::string PrintAccess(const ::testing::TestParamInfo<Access> &info) { return info.param.label; }

class SourceLines : public SourceFiles, public ::testing::WithParamInterface<Access> {
 protected:
  void SetUp() override {
    SourceFiles::SetUp();
    ASSERT_EQ(0, Dbg_ControlSourceFileAccess(state(), GetParam().byte_limit, GetParam().caching));
  }
  bool paged() const { return GetParam().byte_limit != 0; }
};

// "first", an empty line, 5000 characters, then "last" without a newline.
const std::string kLongLineText = "first\n\n" + std::string(5000, 'x') + "\nlast";

TEST_P(SourceLines, LinesAreCountedReadAndMeasured) {
  const std::string path = write("long.c", kLongLineText);
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  // 5000 characters and a newline are read as 2047, 2047 and 906 + 1.
  EXPECT_EQ(6, found.line_count);
  EXPECT_EQ(5012u, found.access->file_size);
  // 5012 bytes take two pages.
  EXPECT_EQ(paged() ? 2 : 0, found.access->page_count);

  struct Row {
    int line;
    std::string text;
  };
  const Row rows[] = {
      {1, "first\n"},
      {2, "\n"},
      {3, std::string(2047, 'x')},
      {4, std::string(2047, 'x')},  // bytes 2054 to 4100: across the first page's end
      {5, std::string(906, 'x') + "\n"},
      {6, "last"},
  };
  for (const Row &row : rows) {
    int32_t length = -1;
    EXPECT_EQ(0, Dbg_FileLineLength(state(), found.access, row.line, &length)) << row.line;
    EXPECT_EQ(int32_t(row.text.size()), length) << row.line;
    int result = -1;
    EXPECT_EQ(row.text, line(found.access, row.line, 4096, &result)) << row.line;
    EXPECT_EQ(0, result) << row.line;
  }
  // Twice in a row, and then the first again.
  int result = -1;
  EXPECT_EQ("last", line(found.access, 6, 4096, &result));
  EXPECT_EQ("first\n", line(found.access, 1, 4096, &result));
}

TEST_P(SourceLines, LinesOutOfRangeAndSmallAreas) {
  const std::string path = write("long.c", kLongLineText);
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  for (int number : {0, -1, 7}) {
    int32_t length = -1;
    EXPECT_EQ(ErrMess_FileLineNotFound, Dbg_FileLineLength(state(), found.access, number, &length)) << number;
    int result = -1;
    EXPECT_EQ("", line(found.access, number, 80, &result)) << number;
    EXPECT_EQ(ErrMess_FileLineNotFound, result) << number;
  }

  struct Row {
    int line;
    int size;
    std::string text;
  };
  const Row rows[] = {
      {1, 4, "fir"},      // size - 1 characters
      {1, 1, ""},         // room for the terminator only
      {1, 7, "first\n"},  // exactly room for the line
      {2, 80, "\n"},
      {3, 100, std::string(99, 'x')},
      {4, 3000, std::string(2047, 'x')},  // no more than the line, though there is room
  };
  for (const Row &row : rows) {
    int result = -1;
    EXPECT_EQ(row.text, line(found.access, row.line, row.size, &result)) << row.line << " " << row.size;
    EXPECT_EQ(0, result);
  }
  Dbg_LineBuffer no_room = {nullptr, 0, 0};
  EXPECT_EQ(ErrMess_BufferFull, Dbg_GetFileLine_fr(state(), found.access, 1, &no_room));
}

TEST_P(SourceLines, AnEmptyFileHasNoLines) {
  const std::string path = write("empty.c", "");
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  EXPECT_EQ(0, found.line_count);
  int32_t length = -1;
  EXPECT_EQ(ErrMess_FileLineNotFound, Dbg_FileLineLength(state(), found.access, 1, &length));
  int result = -1;
  EXPECT_EQ("", line(found.access, 1, 80, &result));
  EXPECT_EQ(ErrMess_FileLineNotFound, result);
}

TEST_P(SourceLines, AFileChangedOnDiskIsIndexedAgainByTheNextAccess) {
  const std::string path = write("grows.c", "one\ntwo\n");
  Dbg_FileDetails found = {};
  ASSERT_EQ(0, details(path, &found));
  EXPECT_EQ(2, found.line_count);

  write("grows.c", "one\ntwo\nthree\n", kFileTime + 100);
  int result = -1;
  EXPECT_EQ("three\n", line(found.access, 3, 80, &result));
  EXPECT_EQ(ErrMess_FileNewerThanImage, result);
  EXPECT_EQ(3, found.access->line_count);
  int32_t length = -1;
  EXPECT_EQ(0, Dbg_FileLineLength(state(), found.access, 3, &length));
  EXPECT_EQ(6, length);
  EXPECT_EQ("one\n", line(found.access, 1, 80, &result));
  EXPECT_EQ(0, result) << "unchanged since";

  // An access started with caching on looks at the file too.
  write("grows.c", "1\n", kFileTime + 200);
  EXPECT_EQ(GetParam().caching ? ErrMess_FileNewerThanImage : 0, Dbg_StartFileAccess(state(), found.access));
  EXPECT_EQ("1\n", line(found.access, 1, 80, &result));
  EXPECT_EQ(GetParam().caching ? 0 : ErrMess_FileNewerThanImage, result);
  EXPECT_EQ(1, found.access->line_count);
  EXPECT_EQ(0, Dbg_EndFileAccess(state(), found.access));
}

INSTANTIATE_TEST_SUITE_P(Settings, SourceLines,
                         ::testing::Values(Access{0, 0, "CachingOff"}, Access{0, 1, "CachingOn"},
                                           Access{1u << 20, 0, "PagedCachingOff"},
                                           Access{1u << 20, 1, "PagedCachingOn"}),
                         PrintAccess);

}  // namespace
}  // namespace source_test
