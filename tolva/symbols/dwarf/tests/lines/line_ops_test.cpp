// The six line operations of a DWARF 2 source file over the sequences of
// main_program() (line_sections.h), with answers worked out from its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "decl_items.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_line.h"
#include "dwarf2_line_index.h"
#include "dwarf_constants.h"
#include "dwarf_fixture.h"
#include "line_sections.h"

namespace dwarf_test {
namespace {

namespace dw = testkit::image::dw;
using testkit::image::LineFile;
using testkit::image::LineProgram;
using testkit::image::LineRow;
using testkit::image::LineSequence;

// Checks the conversion of addresses to source positions, of positions to addresses and of line
// spans to code ranges against answers fixed in tables. A fixture encodes a line program to
// section bytes, reads them into a new symbol table and keeps the resulting source file, which the
// tests query through the dwarf2_ functions or its line_info. LineOps works on main_program(),
// OtherLines on other_program() with a hand-made unit and procedure attached to the file. Position
// lookups also run with line_index_switch at 1 and at 0 and must agree. Starting an address set
// changes what a position lookup returns, so tests that need both kinds make the plain lookup
// first.
class LineOps : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = toolbox_.new_table("main");
    read_ = read_lines(toolbox_, table_, section_, {{"main.c", 0, 0x0B}});
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with
    // file_ still null.
    ASSERT_EQ(0, read_.result);
    file_ = read_.unit_files[0];
  }
  Toolbox toolbox_;
  Bytes section_ = encode(main_program());
  Dbg_SymTable *table_ = nullptr;
  LinesRead read_;
  Dbg_SourceFile *file_ = nullptr;
};

// One address with the position and range expected for it. When result is an error code the
// remaining fields are placeholders, because the test moves on before comparing them.
struct AddressCase {
  uint32_t address;
  int result;
  int32_t line;
  uint16_t statement;
  uint16_t column;
  uint16_t end_column;
  uint32_t range_start;
  uint32_t range_end;
  const char *file;
};

const AddressCase kAddressCases[] = {
    {0x8000, 0, 10, 1, 1, 0, 0x8000, 0x8004, "main.c"},
    {0x8005, 0, 11, 1, 5, 9, 0x8004, 0x8008, "main.c"},      // the next row is on the same line
    {0x8009, 0, 11, 2, 9, 0, 0x8008, 0x800C, "main.c"},      // the second statement of line 11
    {0x800C, 0, 3, 1, 1, 0, 0x800C, 0x8010, "inc\\util.h"},  // a row of the header file
    {0x8013, 0, 12, 1, 1, 0, 0x8010, 0x8014, "main.c"},      // the end of the sequence ends the range
    {0x9003, 0, 19, 1, 3, 0, 0x9002, 0x9006, "main.c"},
    {0x8014, ErrMess_Lost, 0, 0, 0, 0, 0, 0, nullptr},  // the end address is outside
    {0x7FFF, ErrMess_Lost, 0, 0, 0, 0, 0, 0, nullptr},
};

TEST_F(LineOps, AddressToPositionGivesTheLastRowAtOrBelowTheAddress) {
  for (const AddressCase &c : kAddressCases) {
    SCOPED_TRACE(c.address);
    DbgLineInfoPos position = {};
    Dbg_AddressRange range = {};
    ASSERT_EQ(c.result, dwarf2_addr_to_pos(toolbox_.state(), file_, c.address, 0, &position, &range, 0));
    if (c.result != 0) continue;
    EXPECT_EQ(c.line, position.line);
    EXPECT_EQ(c.statement, position.statement);
    EXPECT_EQ(c.column, position.column);
    EXPECT_EQ(c.end_column, position.end_column);
    EXPECT_EQ(c.range_start, range.start);
    EXPECT_EQ(c.range_end, range.end);
    ASSERT_NE(nullptr, position.file);
    // The name is that of the row's own file, not of the file asked: 0x800C is looked up through
    // main.c and answers with the header.
    EXPECT_STREQ(c.file, position.file->name);
    // With the flag the end column comes from the line-index cache: the same here.
    DbgLineInfoPos cached = {};
    ASSERT_EQ(0, file_->line_info->address_to_pos(toolbox_.state(), file_, c.address, 1, &cached, nullptr, 1));
    EXPECT_EQ(c.end_column, cached.end_column);
  }
}

// One position query and its answer. The queries use either a statement number with column 0, or
// statement 0 with a column; found_column and end_column are what the lookup writes back into the
// position.
struct PositionCase {
  int32_t line;
  uint16_t statement;
  uint16_t column;
  int result;
  uint32_t address;
  uint16_t found_column;
  uint16_t end_column;
};

const PositionCase kPositionCases[] = {
    {10, 1, 0, 0, 0x8000, 1, 0},
    {11, 1, 0, 0, 0x8004, 5, 9},
    {11, 2, 0, 0, 0x8008, 9, 0},
    {11, 0, 5, 0, 0x8004, 5, 9},   // by column: the exact column
    {11, 0, 12, 0, 0x8008, 9, 0},  // the nearest statement with a smaller column
    {11, 0, 7, 0, 0x8004, 5, 9},
    {11, 3, 0, ErrMess_LineNotFound, 0, 0, 0},  // line 11 has two statements
    {11, 0, 4, ErrMess_LineNotFound, 0, 0, 0},  // no statement at or before column 4
    {12, 1, 0, 0, 0x8010, 1, 0},
    {19, 1, 0, 0, 0x9002, 3, 0},
    {13, 1, 0, ErrMess_LineNotFound, 0, 0, 0},  // no sequence spans line 13
    {3, 1, 0, ErrMess_LineNotFound, 0, 0, 0},   // line 3 is util.h's, not main.c's
};

// Joins the main_program() fixture with an int parameter, the value given to line_index_switch, so
// that one table of answers holds for both settings.
class LinePositions : public LineOps, public ::testing::WithParamInterface<int> {};

TEST_P(LinePositions, PositionToAddressFindsTheStatementByNumberOrColumn) {
  toolbox_.controller()->symbols.line_index_switch = GetParam();
  for (const PositionCase &c : kPositionCases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " statement " << c.statement << " column "
                                      << c.column);
    // Built anew for each case because the lookup writes into it: a query for column 12 comes back
    // with column 9. The fields are file, line, statement, column and end column; the file stays
    // null, as the source file is passed separately.
    DbgLineInfoPos position = {nullptr, c.line, c.statement, c.column, 0};
    uint32_t address = 0;
    ASSERT_EQ(c.result, file_->line_info->pos_to_address(toolbox_.state(), file_, &position, &address));
    if (c.result != 0) continue;
    EXPECT_EQ(c.address, address);
    EXPECT_EQ(c.found_column, position.column);
    EXPECT_EQ(c.end_column, position.end_column);
  }
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, LinePositions, ::testing::Values(1, 0));

TEST_F(LineOps, HoldsLineAndHoldsAddressFollowTheSequences) {
  const struct {
    int32_t line;
    int holds;
  } lines[] = {{0, 1}, {3, 1}, {12, 1}, {13, 0}, {18, 0}, {19, 1}, {21, 1}, {22, 0}};
  for (const auto &c : lines) EXPECT_EQ(c.holds, dwarf2_has_line(toolbox_.state(), file_, c.line)) << c.line;
  const struct {
    uint32_t address;
    int holds;
  } addresses[] = {{0x7FFF, 0}, {0x8000, 1}, {0x8013, 1}, {0x8014, 0}, {0x9009, 1}, {0x900A, 0}};
  for (const auto &c : addresses)
    EXPECT_EQ(c.holds, dwarf2_has_addr(toolbox_.state(), file_, c.address)) << c.address;
}

struct ReportedRange {
  int32_t first_line;
  int32_t last_line;
  uint32_t start;
  uint32_t end;
  // Comparing two vectors of ranges with == needs this; it makes the tests check the order of the
  // reports as well as their bounds.
  bool operator==(const ReportedRange &o) const {
    return first_line == o.first_line && last_line == o.last_line && start == o.start && end == o.end;
  }
};

// Callback for dwarf2_line_ranges; arg is the vector the test passes next to it. The bounds are
// copied out, so the range pointer is not kept after the call. Returning 0 lets the walk go on to
// further ranges.
int record_range(void *arg, int32_t first_line, int32_t last_line, const Dbg_AddressRange *range) {
  static_cast<std::vector<ReportedRange> *>(arg)->push_back({first_line, last_line, range->start, range->end});
  return 0;
}

TEST_F(LineOps, LineRangesGatherTheCodeOfTheLinesIntoDisjointRanges) {
  const struct {
    int32_t first, last;
    std::vector<ReportedRange> ranges;
  } cases[] = {
      // Lines 10 and 11 run from 0x8000 up to the util.h row at 0x800C.
      {10, 11, {{10, 11, 0x8000, 0x800C}}},
      {19, 19, {{19, 19, 0x9002, 0x9006}}},
      // Line 12 in sequence 1 and lines 19 to 21 in sequence 2.
      {12, 21, {{12, 21, 0x8010, 0x8014}, {12, 21, 0x9000, 0x900A}}},
      {13, 18, {}},
  };
  for (const auto &c : cases) {
    std::vector<ReportedRange> seen;
    int count = dwarf2_line_ranges(toolbox_.state(), file_, c.first, c.last, record_range, &seen, nullptr);
    EXPECT_EQ(int(c.ranges.size()), count) << c.first;
    EXPECT_TRUE(seen == c.ranges) << c.first;
  }
}

// The map carries the memory from one call to the next, so both calls must get the same variable.
// It starts null, and the caller frees it. The second call returns 0 and leaves the vector at one
// entry.
TEST_F(LineOps, ARangeAlreadyInTheAddressSetMapIsNotReportedAgain) {
  ihash_table *map = nullptr;
  std::vector<ReportedRange> seen;
  EXPECT_EQ(1, dwarf2_line_ranges(toolbox_.state(), file_, 10, 11, record_range, &seen, &map));
  EXPECT_EQ(0, dwarf2_line_ranges(toolbox_.state(), file_, 10, 11, record_range, &seen, &map));
  EXPECT_EQ(1u, seen.size());
  ihash_free(map);
}

TEST_F(LineOps, TheFileOfADeclarationPositionIsWrittenFromTheFileTable) {
  const struct {
    uint32_t position;
    int written;
    const char *text;
    int32_t line;
  } cases[] = {
      {(0u << 16) | 7, 1, "main.c", 7}, {(1u << 16) | 8, 1, "main.c", 8}, {(2u << 16) | 9, 1, "inc\\util.h", 9},
      {(2u << 16) | 0, 0, "", 0},  // line 0 names no position
      {(3u << 16) | 9, 0, "", 0},  // beyond the file table
  };
  for (const auto &c : cases) {
    // A fresh buffer for each case, so that the empty text expected when nothing is written cannot
    // be mixed up with text from the case before.
    Dbg_Buf *buffer = nullptr;
    ASSERT_EQ(0, Dbg_NewBuf(&buffer, 64));
    int32_t line = 0;
    EXPECT_EQ(c.written, file_->line_info->declaration_file(toolbox_.state(), file_, c.position, &line, buffer))
        << c.position;
    EXPECT_STREQ(c.text, buffer->data) << c.position;
    EXPECT_EQ(c.line, line);
    Dbg_FreeBuf(buffer);
  }
}

// A program of its own for the remaining constructs: a directory with '/',
// rows at one address, a line met by two sequences and a loop's line met twice.
LineProgram other_program() {
  LineProgram program;
  program.include_directories = {"src/inc"};
  // Rows name files by position counted from 1, so 1 is b.c and 2 is b.h. The second field is the
  // directory, counted likewise: b.h lies in src/inc, and 0 gives b.c none.
  program.files = {LineFile{"b.c", 0, 0, 0}, LineFile{"b.h", 1, 0, 0}};
  LineSequence shared;
  // 0xA000 holds line 5 and line 40: line 40 lies outside the procedure at 0xA000.
  shared.rows = {LineRow{0xA000, 1, 5, 1, true}, LineRow{0xA000, 1, 40, 1, true}, LineRow{0xA004, 1, 6, 1, true}};
  shared.end_address = 0xA008;
  LineSequence first_copy;
  first_copy.rows = {LineRow{0xB000, 1, 50, 1, true}};
  first_copy.end_address = 0xB004;
  LineSequence second_copy;
  second_copy.rows = {LineRow{0xC000, 1, 50, 1, true}};
  second_copy.end_address = 0xC004;
  LineSequence loop;
  loop.rows = {LineRow{0xE000, 1, 60, 3, true}, LineRow{0xE004, 1, 61, 1, true}, LineRow{0xE008, 1, 60, 3, true},
               LineRow{0xE00C, 2, 1, 1, true}};
  loop.end_address = 0xE010;
  program.sequences = {shared, first_copy, second_copy, loop};
  return program;
}

class OtherLines : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = toolbox_.new_table("other");
    read_ = read_lines(toolbox_, table_, section_, {{"b.c", 0, 0x0B}});
    ASSERT_EQ(0, read_.result);
    file_ = read_.unit_files[0];
    // The compile unit with one procedure over 0xA000-0xA008 declared on line 5 of file 1.
    unit_.block.start = 0xA000;
    unit_.block.end = 0xF000;
    unit_.block.procedures = &procedure_;
    procedure_.block.start = 0xA000;
    procedure_.block.end = 0xA008;
    procedure_.position = (1u << 16) | 5;
    // The file points at the fixture's own unit_, so a test can change build_number or the
    // procedure's position in place and the next lookup sees it.
    file_->unit_item = &unit_;
    // The same-address filter is the maker's units' reading.
    file_->flags |= DbgSourceFile_FromMaker;
  }
  // Some tests start an address set and leave it active; discarding it here keeps collect mode
  // from outlasting the test.
  void TearDown() override { dbg_address_set_discard(toolbox_.state()); }

  Toolbox toolbox_;
  Bytes section_ = encode(other_program());
  Dbg_SymTable *table_ = nullptr;
  LinesRead read_;
  Dbg_SourceFile *file_ = nullptr;
  DbgProcItem unit_{};
  DbgProcItem procedure_{};
};

TEST_F(OtherLines, TheSameAddressFilterPassesOverRowsOutsideTheProcedure) {
  const struct {
    uint32_t build_number;
    uint32_t position;
    int32_t line;
  } cases[] = {
      {0, (1u << 16) | 5, 5},    // line 40 is outside [5, 5): passed over
      {0, (2u << 16) | 5, 5},    // declared in file 2: the row of file 1 is passed over
      {0, 0, 40},                // no declared position: no filter
      {700, (1u << 16) | 5, 40}  // a unit with a build number: no filter
  };
  for (const auto &c : cases) {
    unit_.build_number = c.build_number;
    procedure_.position = c.position;
    DbgLineInfoPos position = {};
    ASSERT_EQ(0, dwarf2_addr_to_pos(toolbox_.state(), file_, 0xA002, 0, &position, nullptr, 0));
    EXPECT_EQ(c.line, position.line) << c.build_number << " " << c.position;
  }
}

TEST_F(OtherLines, OfAnotherCompilersRowsAtOneAddressTheLastHolds) {
  // Whatever the unit's build number and the procedure's declared position.
  file_->flags &= ~uint32_t(DbgSourceFile_FromMaker);
  const struct {
    uint32_t build_number;
    uint32_t position;
  } cases[] = {{0, (1u << 16) | 5}, {0, (2u << 16) | 5}, {0, 0}, {700, (1u << 16) | 5}};
  for (const auto &c : cases) {
    unit_.build_number = c.build_number;
    procedure_.position = c.position;
    DbgLineInfoPos position = {};
    Dbg_AddressRange range = {};
    ASSERT_EQ(0, dwarf2_addr_to_pos(toolbox_.state(), file_, 0xA002, 0, &position, &range, 0));
    EXPECT_EQ(40, position.line) << c.build_number << " " << c.position;
    EXPECT_EQ(0xA000u, range.start);
    EXPECT_EQ(0xA004u, range.end);
  }
  // Line 5's row has no code of its own: its address stands for line 40.
  DbgLineInfoPos position = {nullptr, 5, 1, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(ErrMess_LineNotFound, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
}

TEST_F(OtherLines, AStatementFollowedByARowAtItsAddressHasNoCode) {
  DbgLineInfoPos position = {nullptr, 5, 1, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(ErrMess_EmptyStatement, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  EXPECT_EQ(0xA000u, address);
  // Without the filter the address converts back to line 40: the candidate is dropped.
  unit_.build_number = 1;
  position = {nullptr, 5, 1, 0, 0};
  EXPECT_EQ(ErrMess_LineNotFound, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
}

// Without an address set the first sequence's address is the answer. With one started, both
// addresses are gathered in sequence order and the result is the ambiguity error. The end column
// then comes back as 1, not the 0 that a line's last statement gives in a plain lookup.
TEST_F(OtherLines, InCollectModeALineOfTwoSequencesIsAmbiguous) {
  DbgLineInfoPos position = {nullptr, 50, 1, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(0, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  EXPECT_EQ(0xB000u, address);

  ASSERT_EQ(0, dbg_address_set_start(toolbox_.state()));
  position = {nullptr, 50, 0, 1, 0};
  EXPECT_EQ(ErrMess_Ambiguous, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  EXPECT_EQ(1, position.end_column);
  ASSERT_EQ(2, dbg_address_set_count(toolbox_.state()));
  EXPECT_EQ(0xB000u, dbg_address_set_at(toolbox_.state(), 0));
  EXPECT_EQ(0xC000u, dbg_address_set_at(toolbox_.state(), 1));
}

TEST_F(OtherLines, InCollectModeOneNewAddressIsTheAnswer) {
  ASSERT_EQ(0, dbg_address_set_start(toolbox_.state()));
  DbgLineInfoPos position = {nullptr, 6, 1, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(0, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  EXPECT_EQ(0xA004u, address);
  EXPECT_EQ(1, dbg_address_set_count(toolbox_.state()));
  position = {nullptr, 99, 1, 0, 0};
  EXPECT_EQ(ErrMess_LineNotFound, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
}

class LoopLine : public OtherLines, public ::testing::WithParamInterface<int> {};

// Here the ambiguity comes from inside a single sequence. The plain lookup must run before the set
// is started, since it settles on the first statement, 0xE000, while collecting takes 0xE008 as
// well. Both settings of the switch must give the same addresses in the same order.
TEST_P(LoopLine, TheStatementsOfOneColumnAreAllCollected) {
  toolbox_.controller()->symbols.line_index_switch = GetParam();
  DbgLineInfoPos position = {nullptr, 60, 0, 3, 0};
  uint32_t address = 0;
  EXPECT_EQ(0, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  EXPECT_EQ(0xE000u, address);
  ASSERT_EQ(0, dbg_address_set_start(toolbox_.state()));
  position = {nullptr, 60, 0, 3, 0};
  EXPECT_EQ(ErrMess_Ambiguous, dwarf2_pos_to_addr(toolbox_.state(), file_, &position, &address));
  ASSERT_EQ(2, dbg_address_set_count(toolbox_.state()));
  EXPECT_EQ(0xE000u, dbg_address_set_at(toolbox_.state(), 0));
  EXPECT_EQ(0xE008u, dbg_address_set_at(toolbox_.state(), 1));
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, LoopLine, ::testing::Values(1, 0));

TEST_F(OtherLines, LinesOfALoopGiveTwoRangesAndADirectoryWithSlashJoinsWithSlash) {
  std::vector<ReportedRange> seen;
  EXPECT_EQ(2, dwarf2_line_ranges(toolbox_.state(), file_, 60, 60, record_range, &seen, nullptr));
  EXPECT_TRUE(seen == (std::vector<ReportedRange>{{60, 60, 0xE000, 0xE004}, {60, 60, 0xE008, 0xE00C}}));

  Dbg_Buf *buffer = nullptr;
  ASSERT_EQ(0, Dbg_NewBuf(&buffer, 64));
  int32_t line = 0;
  EXPECT_EQ(1, dwarf2_file_of_pos(toolbox_.state(), file_, (2u << 16) | 4, &line, buffer));
  EXPECT_STREQ("src/inc/b.h", buffer->data);
  Dbg_FreeBuf(buffer);
}

TEST(LineRanges, AnAscendingSequenceGivesOneRangeUpToTheFirstLineBeyond) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("ascending");
  LineProgram program;
  program.files = {LineFile{"c.c", 0, 0, 0}};
  LineSequence sequence;
  sequence.rows = {LineRow{0xD000, 1, 1, 0, true}, LineRow{0xD004, 1, 2, 0, true}, LineRow{0xD008, 1, 3, 0, true}};
  sequence.end_address = 0xD00C;
  program.sequences = {sequence};
  Bytes section = encode(program);
  LinesRead read = read_lines(toolbox, table, section, {{"c.c", 0, 0}});
  ASSERT_EQ(0, read.result);
  // Makes sure the reader marked the sequence as ascending; without this the cases below could
  // pass without testing such a sequence.
  ASSERT_EQ(1, sequences_of(read.unit_files[0])[0]->lines_ascending);
  const struct {
    int32_t first, last;
    uint32_t start, end;
  } cases[] = {{2, 2, 0xD004, 0xD008}, {2, 5, 0xD004, 0xD00C}, {1, 1, 0xD000, 0xD004}};
  for (const auto &c : cases) {
    std::vector<ReportedRange> seen;
    EXPECT_EQ(1, dwarf2_line_ranges(toolbox.state(), read.unit_files[0], c.first, c.last, record_range, &seen,
                                    nullptr));
    EXPECT_TRUE(seen == (std::vector<ReportedRange>{{c.first, c.last, c.start, c.end}})) << c.first << "-" << c.last;
  }
}

}  // namespace
}  // namespace dwarf_test
