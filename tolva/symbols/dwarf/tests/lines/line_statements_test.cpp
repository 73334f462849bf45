// The first statement of a line as other compilers write their line tables:
// a line of several rows whose smallest column is not its first address, the
// same line in two sequences (two instances of one template), and a loop's
// line met twice in one sequence.  Worked out from the rows below.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_line.h"
#include "dwarf_fixture.h"
#include "line_sections.h"

namespace dwarf_test {
namespace {

using testkit::image::LineFile;
using testkit::image::LineProgram;
using testkit::image::LineRow;
using testkit::image::LineSequence;

// Sequence 1 (rows: address, line, column):
//   0x8628 125 14, 0x8630 125 9, 0x8638 125 14 (the call), 0x8640 125 5,
//   0x8644 126 5, 0x8648 127 9, 0x864C 126 5 (the loop's test again), 0x8650 128 1,
//   0x8654 130 5 and 0x8654 8 14 (code inlined from line 8 is all line 130 has);
// sequences 2 and 3, one template line compiled twice:
//   0x9000 40 16, 0x9004 40 9, 0x9008 41 1;  0x9100 40 16, 0x9104 40 9, 0x9108 41 1.
LineProgram vector_program() {
  LineProgram program;
  program.files = {LineFile{"vector.cpp", 0, 0, 0}};
  LineSequence body;
  body.rows = {LineRow{0x8628, 1, 125, 14}, LineRow{0x8630, 1, 125, 9}, LineRow{0x8638, 1, 125, 14},
               LineRow{0x8640, 1, 125, 5},  LineRow{0x8644, 1, 126, 5}, LineRow{0x8648, 1, 127, 9},
               LineRow{0x864C, 1, 126, 5},  LineRow{0x8650, 1, 128, 1}, LineRow{0x8654, 1, 130, 5},
               LineRow{0x8654, 1, 8, 14}};
  body.end_address = 0x8658;
  LineSequence first_instance;
  first_instance.rows = {LineRow{0x9000, 1, 40, 16}, LineRow{0x9004, 1, 40, 9}, LineRow{0x9008, 1, 41, 1}};
  first_instance.end_address = 0x900C;
  LineSequence second_instance;
  second_instance.rows = {LineRow{0x9100, 1, 40, 16}, LineRow{0x9104, 1, 40, 9}, LineRow{0x9108, 1, 41, 1}};
  second_instance.end_address = 0x910C;
  program.sequences = {body, first_instance, second_instance};
  return program;
}

// Parameter: the line-index switch (the cache on or off).
class LineStatements : public ::testing::TestWithParam<int> {
 protected:
  Dbg_SourceFile *read(bool maker) {
    Dbg_SymTable *table = toolbox_.new_table("vector");
    LinesRead read = read_lines(toolbox_, table, section_, {{"vector.cpp", 0, 0x0B, maker}});
    EXPECT_EQ(0, read.result);
    toolbox_.controller()->symbols.line_index_switch = GetParam();
    return read.unit_files.at(0);
  }
  void TearDown() override { dbg_address_set_discard(toolbox_.state()); }

  Toolbox toolbox_;
  Bytes section_ = encode(vector_program());
};

TEST_P(LineStatements, AStatementNumberCountsTheRowsOfTheLineInAddressOrder) {
  Dbg_SourceFile *file = read(false);
  const struct {
    int32_t line;
    uint16_t statement;
    int result;
    uint32_t address;
    uint16_t column;
  } cases[] = {
      {125, 1, 0, 0x8628, 14},  // the line's lowest address, not the row of column 5
      {125, 2, 0, 0x8630, 9},
      {125, 4, 0, 0x8640, 5},
      {125, 5, ErrMess_LineNotFound, 0, 0},
      {126, 1, 0, 0x8644, 5},                       // the loop's test, before the body
      {40, 1, 0, 0x9000, 16},                       // the first sequence that holds the line
      {130, 1, ErrMess_EmptyStatement, 0x8654, 5},  // the line's own row, whose code is line 8's
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " statement " << c.statement);
    DbgLineInfoPos position = {nullptr, c.line, c.statement, 0, 0};
    uint32_t address = 0;
    ASSERT_EQ(c.result, dwarf2_pos_to_addr(toolbox_.state(), file, &position, &address));
    if (c.result != 0 && c.result != ErrMess_EmptyStatement) continue;
    EXPECT_EQ(c.address, address);
    EXPECT_EQ(c.column, position.column);
  }
  // By column the nearest statement at or before it, as for every unit.
  DbgLineInfoPos by_column = {nullptr, 125, 0, 6, 0};
  uint32_t address = 0;
  ASSERT_EQ(0, dwarf2_pos_to_addr(toolbox_.state(), file, &by_column, &address));
  EXPECT_EQ(0x8640u, address);
}

TEST_P(LineStatements, ACollectionTakesTheFirstRowOfTheLineInEverySequence) {
  Dbg_SourceFile *file = read(false);
  const struct {
    int32_t line;
    int result;
    std::vector<uint32_t> addresses;
  } cases[] = {
      {40, ErrMess_Ambiguous, {0x9000, 0x9100}},  // both instances, each at its first row
      {125, 0, {0x8628}},                         // four rows, one sequence: one address
      {126, 0, {0x8644}},
      {130, 0, {0x8654}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(0, dbg_address_set_start(toolbox_.state()));
    DbgLineInfoPos position = {nullptr, c.line, 1, 0, 0};
    uint32_t address = 0;
    EXPECT_EQ(c.result, dwarf2_pos_to_addr(toolbox_.state(), file, &position, &address));
    std::vector<uint32_t> collected;
    for (int32_t i = 0; i < dbg_address_set_count(toolbox_.state()); ++i)
      collected.push_back(dbg_address_set_at(toolbox_.state(), i));
    EXPECT_EQ(c.addresses, collected);
    dbg_address_set_discard(toolbox_.state());
  }
}

TEST_P(LineStatements, TheMakersUnitsKeepTheStatementsOfTheLineIndex) {
  // The cache orders a line's statements by column: its first statement of
  // line 125 is the row of column 5; the program run counts rows in order.
  Dbg_SourceFile *file = read(true);
  DbgLineInfoPos position = {nullptr, 125, 1, 0, 0};
  uint32_t address = 0;
  ASSERT_EQ(0, dwarf2_pos_to_addr(toolbox_.state(), file, &position, &address));
  EXPECT_EQ(GetParam() ? 0x8640u : 0x8628u, address);
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, LineStatements, ::testing::Values(1, 0));

}  // namespace
}  // namespace dwarf_test
