// The line operations of the older tables over line fragments of versions 2
// and 3: addresses to positions (with the nearest flag), positions to
// addresses by statement and by column, line ranges, and the holds checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "dwarf_info_fixture.h"
#include "oldsym_reader.h"
#include "oldsym_writer.h"
#include "scratch_stream.h"

namespace oldsym_lines_test {
namespace {

using namespace dwarf_info_test;
namespace old = testkit::image::oldsym;
using testkit::image::ByteOrder;

const int kLost = 0x1043;
const int kNotFound = 0x103E;
const int kTableVersion = 0x100F;

// A table holding one file of the fragments, read from a one-area list.
class Lines {
 public:
  Lines(uint8_t version, std::vector<old::Fragment> fragments) {
    table_ = toolbox_.new_table();
    old::SectionFields fields;
    fields.version = version;
    fields.code_start = 0x8000;
    fields.code_size = 0x1000;
    fields.name = "lines.c";
    old::AreaWriter w(ByteOrder::little, fields);
    w.file_info({{"lines.c", fragments}});
    Bytes area = w.take();
    FILE *file = testkit::scratch_stream();
    if (!file) throw std::runtime_error("no scratch file");
    std::fwrite(area.data(), 1, area.size(), file);
    std::fflush(file);
    DbgDebugSectionLists lists;
    debug_sections_init(&lists);
    debug_sections_add(&lists, DbgSections_Older, "C$$debug", 0, uint32_t(area.size()));
    DbgProducerRecord producer = {0, 0, 0};
    int result = oldsym_read(toolbox_.state(), file, table_, lists.heads[DbgSections_Older], &producer);
    debug_sections_free(&lists);
    std::fclose(file);
    if (result != 0) throw std::runtime_error("area not read");
    file_ = source_file(table_, "lines.c");
    if (!file_ || file_->line_info != &kOldsymLineInfo) throw std::runtime_error("no line data");
  }
  int to_pos(uint32_t address, bool nearest, DbgLineInfoPos *pos, Dbg_AddressRange *range) {
    return file_->line_info->address_to_pos(toolbox_.state(), file_, address, nearest ? 1 : 0, pos, range, 1);
  }
  int to_address(int32_t line, uint16_t statement, uint16_t column, uint32_t *address) {
    DbgLineInfoPos pos = {file_, line, statement, column, 0};
    return file_->line_info->pos_to_address(toolbox_.state(), file_, &pos, address);
  }
  struct Range {
    int32_t first;
    int32_t last;
    uint32_t start;
    uint32_t end;
    bool operator==(const Range &o) const {
      return first == o.first && last == o.last && start == o.start && end == o.end;
    }
  };
  int ranges(int32_t first, int32_t last, std::vector<Range> *out) {
    out->clear();
    return file_->line_info->address_ranges(toolbox_.state(), file_, first, last, collect, out, nullptr);
  }
  int holds_line(int32_t line) { return file_->line_info->holds_line(toolbox_.state(), file_, line); }
  int holds_address(uint32_t address) { return file_->line_info->holds_address(toolbox_.state(), file_, address); }

 private:
  static int collect(void *arg, int32_t first, int32_t last, const Dbg_AddressRange *range) {
    static_cast<std::vector<Range> *>(arg)->push_back(Range{first, last, range->start, range->end});
    return 0;
  }
  Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
  Dbg_SourceFile *file_ = nullptr;
};

// Version 3.  Fragment A, lines 10 to 14 over [0x8000, 0x8020):
//   0x8000 line 10 column 0 statement 1 (short 4, 1)
//   0x8004 line 11 column 1 statement 1 (short 4, 66: same line, column + 2)
//   0x8008 line 11 column 3 statement 2 (extended: line + 2, 8 bytes, column 7)
//   0x8010 line 13 column 7 statement 1 (long: line + 1, 0x10 bytes)
// Fragment B, lines 20 to 21 over [0x8040, 0x8048):
//   0x8040 line 20 column 0, then 0x8044 line 21 column 1.
std::vector<old::Fragment> version3() {
  return {{10,
           14,
           0x8000,
           0x20,
           {old::short_entry(4, 1), old::short_entry(4, 66), old::extended_entry(2, 8, 7),
            old::long_entry(1, 0x10)}},
          {20, 21, 0x8040, 8, {old::short_entry(4, 1), old::short_entry(4, 0)}}};
}

TEST(OldsymLines, AddressesToPositions) {
  Lines lines(3, version3());
  struct Case {
    uint32_t address;
    int32_t line;
    uint16_t statement;
    uint16_t column;
    uint32_t start;
    uint32_t end;
  } cases[] = {{0x8000, 10, 1, 0, 0x8000, 0x8004},
               {0x8006, 11, 1, 1, 0x8004, 0x8008},
               {0x800C, 11, 2, 3, 0x8008, 0x8010},
               {0x801F, 13, 1, 7, 0x8010, 0x8020},
               {0x8044, 21, 1, 1, 0x8044, 0x8048}};
  for (const Case &c : cases) {
    DbgLineInfoPos pos = {};
    Dbg_AddressRange range = {};
    ASSERT_EQ(lines.to_pos(c.address, false, &pos, &range), 0) << std::hex << c.address;
    EXPECT_EQ(pos.line, c.line) << std::hex << c.address;
    EXPECT_EQ(pos.statement, c.statement) << std::hex << c.address;
    EXPECT_EQ(pos.column, c.column) << std::hex << c.address;
    EXPECT_EQ(range.start, c.start) << std::hex << c.address;
    EXPECT_EQ(range.end, c.end) << std::hex << c.address;
  }
}

TEST(OldsymLines, NearestLineOutsideEveryFragment) {
  Lines lines(3, version3());
  DbgLineInfoPos pos = {};
  Dbg_AddressRange range = {1, 2};
  EXPECT_EQ(lines.to_pos(0x8030, false, &pos, &range), kLost);
  // {address, line}: before the later fragment, before the first, after the last.
  struct Case {
    uint32_t address;
    int32_t line;
  } cases[] = {{0x8030, 19}, {0x7000, 9}, {0x9000, 22}};
  for (const Case &c : cases) {
    pos = DbgLineInfoPos{nullptr, 0, 9, 9, 0};
    ASSERT_EQ(lines.to_pos(c.address, true, &pos, &range), 0) << std::hex << c.address;
    EXPECT_EQ(pos.line, c.line) << std::hex << c.address;
    EXPECT_EQ(pos.statement, 1);
    EXPECT_EQ(pos.column, 0);
  }
  EXPECT_EQ(range.start, 1u);  // left as it was
  EXPECT_EQ(range.end, 2u);
}

TEST(OldsymLines, PositionsToAddresses) {
  Lines lines(3, version3());
  struct Case {
    int32_t line;
    uint16_t statement;
    uint16_t column;
    int result;
    uint32_t address;
  } cases[] = {
      {11, 2, 0, 0, 0x8008},     // by statement number
      {11, 0, 0, 0, 0x8004},     // neither asks for statement 1
      {11, 0, 2, 0, 0x8004},     // column 2 lies in [1, 3)
      {11, 0, 3, 0, 0x8008},     // the line's last statement takes every later column
      {11, 0, 40, 0, 0x8008},    //
      {13, 1, 0, 0, 0x8010},     //
      {11, 3, 0, kNotFound, 0},  // no third statement
      {12, 1, 0, kNotFound, 0},  // inside the fragment's lines, no statement
      {30, 1, 0, kNotFound, 0},  // in no fragment
      {20, 1, 0, 0, 0x8040},     //
  };
  for (const Case &c : cases) {
    uint32_t address = 0xDEAD;
    EXPECT_EQ(lines.to_address(c.line, c.statement, c.column, &address), c.result) << c.line << "." << c.statement;
    EXPECT_EQ(address, c.address) << c.line << "." << c.statement << " col " << c.column;
  }
}

TEST(OldsymLines, LineRanges) {
  Lines lines(3, version3());
  std::vector<Lines::Range> got;
  // A fragment wholly inside is reported with the asked lines and not counted.
  EXPECT_EQ(lines.ranges(10, 14, &got), 0);
  EXPECT_EQ(got, (std::vector<Lines::Range>{{10, 14, 0x8000, 0x8020}}));
  // A partly covered fragment is walked, reported and counted.
  EXPECT_EQ(lines.ranges(11, 12, &got), 1);
  EXPECT_EQ(got, (std::vector<Lines::Range>{{11, 13, 0x8004, 0x8010}}));
  // Fragment A has no statement at 14 or above; B is covered from 20.
  EXPECT_EQ(lines.ranges(14, 20, &got), 1);
  EXPECT_EQ(got, (std::vector<Lines::Range>{{20, 21, 0x8040, 0x8044}}));
  EXPECT_EQ(lines.ranges(1, 30, &got), 0);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(lines.ranges(15, 19, &got), 0);
  EXPECT_TRUE(got.empty());
}

TEST(OldsymLines, HoldsLinesAndAddresses) {
  Lines lines(3, version3());
  struct Case {
    int32_t line;
    int held;
  } line_cases[] = {{0, 1}, {10, 1}, {12, 1}, {14, 1}, {15, 0}, {20, 1}, {22, 0}};
  for (const Case &c : line_cases) EXPECT_EQ(lines.holds_line(c.line), c.held) << c.line;
  struct AddressCase {
    uint32_t address;
    int held;
  } address_cases[] = {{0x7FFF, 0}, {0x8000, 1}, {0x801F, 1}, {0x8020, 0}, {0x8047, 1}, {0x8048, 0}};
  for (const AddressCase &c : address_cases) EXPECT_EQ(lines.holds_address(c.address), c.held) << c.address;
}

// Version 2: (0, 64) is an ordinary short entry (line + 64, no code), a long
// entry keeps the column at 0, and there are no columns to ask for.
TEST(OldsymLines, Version2Entries) {
  Lines lines(2, {{5, 80, 0x9000, 0x10, {old::short_entry(0, 64), old::short_entry(4, 1), old::long_entry(2, 8)}}});
  DbgLineInfoPos pos = {};
  Dbg_AddressRange range = {};
  ASSERT_EQ(lines.to_pos(0x9002, false, &pos, &range), 0);
  EXPECT_EQ(pos.line, 69);
  EXPECT_EQ(pos.column, 0);
  EXPECT_EQ(range.start, 0x9000u);
  EXPECT_EQ(range.end, 0x9004u);
  ASSERT_EQ(lines.to_pos(0x900A, false, &pos, &range), 0);
  EXPECT_EQ(pos.line, 70);
  EXPECT_EQ(pos.column, 0);
  EXPECT_EQ(range.end, 0x900Cu);
  uint32_t address = 0;
  EXPECT_EQ(lines.to_address(5, 0, 5, &address), kTableVersion);
  EXPECT_EQ(lines.to_address(70, 1, 0, &address), 0);
  EXPECT_EQ(address, 0x9004u);
  // The walk ends with the entries: line 72 has no statement.
  EXPECT_EQ(lines.to_address(72, 1, 0, &address), kNotFound);
  // Line 5 holds only the statement without code: the fragment's start.
  EXPECT_EQ(lines.to_address(5, 1, 0, &address), 0);
  EXPECT_EQ(address, 0x9000u);
}

}  // namespace
}  // namespace oldsym_lines_test
