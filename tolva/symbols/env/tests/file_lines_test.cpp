// Source files that hold a line, the address ranges of a range of lines, and
// the last-file cache: answered again for the same text of a file name, never
// for another text in the same buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dbg_errors.h"
#include "sample_stop.h"
#include "scope_text.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

struct Range {
  int32_t first_line;
  int32_t last_line;
  uint32_t start;
  uint32_t end;
  bool operator==(const Range &other) const {
    return first_line == other.first_line && last_line == other.last_line && start == other.start &&
           end == other.end;
  }
};

int collect(void *arg, int32_t first_line, int32_t last_line, const Dbg_AddressRange *range) {
  static_cast<std::vector<Range> *>(arg)->push_back(Range{first_line, last_line, range->start, range->end});
  return 0;
}

class FileLines : public ::testing::TestWithParam<ByteOrder> {
 protected:
  void SetUp() override {
    toolbox_.reset(new Toolbox(GetParam() == ByteOrder::big));
    ASSERT_NO_FATAL_FAILURE(stop_in_scale(*toolbox_, stopped_, GetParam()));
  }

  int map(const char *name, int32_t first, int32_t last, std::vector<Range> *ranges) {
    return Dbg_MapAddressRangesForFileRange(toolbox_->state(), stopped_.table, name, first, last, collect, ranges);
  }

  std::unique_ptr<Toolbox> toolbox_;
  Stopped stopped_;
};

TEST_P(FileLines, TheFileThatHoldsALine) {
  Dbg_SourceFile *file = nullptr;
  void *unit = nullptr;
  ASSERT_EQ(0, dbg_dec_find_file_lines(toolbox_->state(), stopped_.table, "sample.c", 30, &file, &unit));
  ASSERT_NE(nullptr, file);
  EXPECT_STREQ("sample.c", file->name);
  ASSERT_NE(nullptr, unit);
  EXPECT_STREQ("sample.c", static_cast<Dbg_DeclItem *>(unit)->name);
  EXPECT_EQ(ErrMess_NoFileData,
            dbg_dec_find_file_lines(toolbox_->state(), stopped_.table, "other.c", 30, &file, &unit));
}

TEST_P(FileLines, TheRangesOfLinesAndTheirCache) {
  // Lines 28 to 30 are one run of code: fill_loop up to the LDR after the call.
  std::vector<Range> ranges;
  EXPECT_EQ(0, map("sample.c", 28, 30, &ranges));
  const Range loop = {28, 30, stopped_.at("fill_loop"), stopped_.at("fill_loop") + 28};
  EXPECT_EQ(std::vector<Range>{loop}, ranges);

  // Line 27 has two runs: "i = 0" and the "i++; i < count" at the loop's end.
  ranges.clear();
  EXPECT_EQ(ErrMess_Ambiguous, map("sample.c", 27, 27, &ranges));
  const Range start = {27, 27, stopped_.at("fill_count_kept") + 4, stopped_.at("fill_loop")};
  const Range end = {27, 27, stopped_.at("fill_loop") + 36, stopped_.at("fill_test") + 8};
  EXPECT_EQ((std::vector<Range>{start, end}), ranges);

  // The same lines again: the cache answers with the range it kept for them.
  ranges.clear();
  EXPECT_EQ(0, map("sample.c", 27, 27, &ranges));
  EXPECT_EQ(std::vector<Range>{end}, ranges);
}

TEST_P(FileLines, TheCacheIsKeyedByTheTextOfTheName) {
  std::vector<Range> ranges;
  char first[16];
  std::strcpy(first, "sample.c");
  EXPECT_EQ(ErrMess_Ambiguous, map(first, 27, 27, &ranges));

  // The same text in another buffer is the same file: answered from the cache.
  char second[16];
  std::strcpy(second, "sample.c");
  ranges.clear();
  EXPECT_EQ(0, map(second, 27, 27, &ranges));
  EXPECT_EQ(1u, ranges.size());

  // The first buffer now names another file: not answered from the cache.
  std::strcpy(first, "other.c");
  ranges.clear();
  EXPECT_EQ(0, map(first, 27, 27, &ranges));
  EXPECT_TRUE(ranges.empty());

  // A file found by its lines is cached the same way.
  Dbg_SourceFile *file = nullptr;
  void *unit = nullptr;
  std::strcpy(first, "sample.c");
  ASSERT_EQ(0, dbg_dec_find_file_lines(toolbox_->state(), stopped_.table, first, 30, &file, &unit));
  std::strcpy(first, "other.c");
  EXPECT_EQ(ErrMess_NoFileData, dbg_dec_find_file_lines(toolbox_->state(), stopped_.table, first, 30, &file, &unit));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, FileLines, ::testing::Values(ByteOrder::little, ByteOrder::big));

// The scanner of scope-qualified names in expressions.
TEST(QualifiedNames, TheScannerFindsTheEndOfAQualifiedName) {
  struct Row {
    const char *text;
    int found;
    size_t end;
  };
  const Row rows[] = {
      {"counter", 1, 7},
      {"counter+1", 1, 7},
      {"fill:pt.x", 1, 7},
      {"fill\\-1:pt", 1, 10},
      {"#counter", 1, 8},
      {"#^x", 1, 3},
      {"#[sample.elf]fill:pt", 1, 20},
      {"$statistics", 1, 11},
      {"@main", 1, 5},
      {"_x1$", 1, 4},
      {"^fill:pt", 1, 8},
      {"fill:30:total", 1, 13},
      {"fill:30.2(sample.c):i", 1, 21},
      {"30", 0, 0},
      {"30:31", 0, 0},
      {"fill:30(sample.c", 0, 0},
      {"#[sample.elf", 0, 0},
      {"+x", 0, 0},
      {"", 0, 0},
      // A C++ qualified name is one name; "::" not followed by a name ends it.
      {"a::b", 1, 4},
      {"Colour::Green+1", 1, 13},
      {"geom::Vec::x:pt", 1, 15},
      {"a::", 1, 1},
      {"a::1", 1, 1},
  };
  for (const Row &row : rows) {
    const char *end = nullptr;
    EXPECT_EQ(row.found, dbg_dec_scan_qualified_name(row.text, &end)) << row.text;
    if (row.found) {
      EXPECT_EQ(row.text + row.end, end) << row.text;
    }
  }
}

}  // namespace
}  // namespace env_test
