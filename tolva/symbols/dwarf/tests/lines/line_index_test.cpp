// The line-index cache: filling a slot from a sequence, the lookups by column
// and by statement number, eviction of the least used slot, and release.
#include <gtest/gtest.h>

#include <vector>

#include "dwarf2_frame_state.h"
#include "dwarf2_line.h"
#include "dwarf2_line_index.h"
#include "dwarf_fixture.h"
#include "line_sections.h"

namespace dwarf_test {
namespace {

using testkit::image::LineFile;
using testkit::image::LineProgram;
using testkit::image::LineRow;
using testkit::image::LineSequence;

// Eleven sequences of one file; sequence k holds line 100 + k at 0x1000 * (k + 1),
// the first one also a line with a loop: line 7 at columns 4, 9, 4 and 2.
LineProgram eleven_sequences() {
  LineProgram program;
  program.files = {LineFile{"d.c", 0, 0, 0}};
  for (uint32_t k = 0; k < 11; ++k) {
    LineSequence sequence;
    uint32_t base = 0x1000 * (k + 1);
    sequence.rows = {LineRow{base, 1, 100 + k, 1, true}};
    if (k == 0)
      sequence.rows.insert(sequence.rows.end(),
                           {LineRow{base + 4, 1, 7, 4, true}, LineRow{base + 8, 1, 7, 9, true},
                            LineRow{base + 12, 1, 7, 4, true}, LineRow{base + 16, 1, 7, 2, true},
                            LineRow{base + 20, 1, 8, 1, false}});
    sequence.end_address = base + 24;
    program.sequences.push_back(sequence);
  }
  return program;
}

class LineIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 0; slot < LineIdx_Slots; ++slot) lineidx_release(slot);
    table_ = toolbox_.new_table("eleven");
    read_ = read_lines(toolbox_, table_, section_, {{"d.c", 0, 0}});
    ASSERT_EQ(0, read_.result);
    sequences_ = sequences_of(read_.unit_files[0]);
    ASSERT_EQ(11u, sequences_.size());
  }
  void TearDown() override { dbg_address_set_discard(toolbox_.state()); }

  int fill(int k) {
    Dbg_LineRow row;
    return lineidx_fill(toolbox_.state(), sequences_[k], &row);
  }

  Toolbox toolbox_;
  Bytes section_ = encode(eleven_sequences());
  Dbg_SymTable *table_ = nullptr;
  LinesRead read_;
  std::vector<Dbg_LineSequence *> sequences_;
};

TEST_F(LineIndex, LookupsByColumnAndByStatementNumber) {
  ASSERT_EQ(1, fill(0));
  int slot = sequences_[0]->cache_slot;
  ASSERT_EQ(0, slot);
  const struct {
    int32_t line;
    int32_t has_column;
    uint16_t column;
    uint16_t statement;
    int result;
    uint16_t found_column;
    uint32_t address;
    uint16_t end_column;
  } cases[] = {
      // Line 7's statements by column: 2 (0x1010), 4 (0x1004, 0x100C), 9 (0x1008).
      {7, 1, 4, 0, LineIdx_Found, 4, 0x1004, 9},
      {7, 1, 8, 0, LineIdx_Found, 4, 0x1004, 9},  // the last group not above column 8
      {7, 1, 9, 0, LineIdx_Found, 9, 0x1008, 0},
      {7, 1, 2, 0, LineIdx_Found, 2, 0x1010, 4},
      {7, 1, 1, 0, LineIdx_NotFound, 0, 0, 0},
      {7, 0, 0, 1, LineIdx_Found, 2, 0x1010, 4},  // statements counted in column order
      {7, 0, 0, 2, LineIdx_Found, 4, 0x1004, 9},
      {7, 0, 0, 3, LineIdx_Found, 4, 0x1004, 9},  // the second node of column 4's group
      {7, 0, 0, 4, LineIdx_Found, 9, 0x1008, 0},
      {7, 0, 0, 5, LineIdx_NotFound, 0, 0, 0},
      {8, 0, 0, 1, LineIdx_NotFound, 0, 0, 0},  // line 8 has no statement
      {100, 0, 0, 1, LineIdx_Found, 1, 0x1000, 0},
      {101, 0, 0, 1, LineIdx_NotFound, 0, 0, 0},  // another sequence's line
  };
  for (const auto &c : cases) {
    DbgLineIndexQuery query = {};
    query.file = "d.c";
    query.line = c.line;
    query.has_column = c.has_column;
    query.column = c.column;
    query.statement = c.statement;
    ASSERT_EQ(c.result, lineidx_lookup(toolbox_.state(), slot, &query))
        << c.line << " " << c.column << " " << c.statement;
    if (c.result != LineIdx_Found) continue;
    EXPECT_EQ(c.found_column, query.found_column);
    EXPECT_EQ(c.address, query.address);
    EXPECT_EQ(c.end_column, query.end_column);
  }
  // Every lookup counted once more on the slot's use count.
  EXPECT_EQ(1 + int32_t(sizeof cases / sizeof cases[0]), lineidx_use_count(slot));

  DbgLineIndexQuery other_file = {};
  other_file.file = "e.c";
  other_file.line = 7;
  other_file.statement = 1;
  EXPECT_EQ(LineIdx_NotFound, lineidx_lookup(toolbox_.state(), slot, &other_file));
  EXPECT_EQ(LineIdx_NotFound, lineidx_lookup(toolbox_.state(), lineidx_invalid_slot(), &other_file));
}

TEST_F(LineIndex, InCollectModeEveryAddressOfTheGroupGoesToTheAddressSet) {
  ASSERT_EQ(1, fill(0));
  ASSERT_EQ(0, dbg_address_set_start(toolbox_.state()));
  DbgLineIndexQuery query = {};
  query.file = "d.c";
  query.line = 7;
  query.has_column = 1;
  query.column = 4;
  EXPECT_EQ(LineIdx_FoundSeveral, lineidx_lookup(toolbox_.state(), sequences_[0]->cache_slot, &query));
  ASSERT_EQ(2, dbg_address_set_count(toolbox_.state()));
  EXPECT_EQ(0x1004u, dbg_address_set_at(toolbox_.state(), 0));
  EXPECT_EQ(0x100Cu, dbg_address_set_at(toolbox_.state(), 1));
  query.column = 9;
  EXPECT_EQ(LineIdx_Found, lineidx_lookup(toolbox_.state(), sequences_[0]->cache_slot, &query));
  EXPECT_EQ(3, dbg_address_set_count(toolbox_.state()));
}

TEST_F(LineIndex, TheEleventhSequenceTakesTheLeastUsedSlotLowestIndexFirst) {
  for (int k = 0; k < 10; ++k) {
    ASSERT_EQ(1, fill(k));
    EXPECT_EQ(k, sequences_[k]->cache_slot);
    EXPECT_EQ(1, lineidx_use_count(k));
  }
  // Every slot but 4 and 7 is used once more.
  for (int slot = 0; slot < 10; ++slot) {
    if (slot == 4 || slot == 7) continue;
    DbgLineIndexQuery query = {};
    query.file = "d.c";
    query.line = 100 + slot;
    query.statement = 1;
    ASSERT_EQ(LineIdx_Found, lineidx_lookup(toolbox_.state(), slot, &query));
  }
  ASSERT_EQ(1, fill(10));
  EXPECT_EQ(4, sequences_[10]->cache_slot);
  EXPECT_EQ(-1, sequences_[4]->cache_slot);
  EXPECT_EQ(sequences_[10], lineidx_owner(4));
  EXPECT_EQ(1, lineidx_use_count(4));
  EXPECT_EQ(7, sequences_[7]->cache_slot);

  // A filled sequence is ready as it is.
  ASSERT_EQ(1, fill(10));
  EXPECT_EQ(4, sequences_[10]->cache_slot);
}

TEST_F(LineIndex, ReleasingTheTableFreesItsSlots) {
  ASSERT_EQ(1, fill(0));
  ASSERT_EQ(1, fill(3));
  lineidx_release_table(table_->source_files);
  EXPECT_EQ(-1, sequences_[0]->cache_slot);
  EXPECT_EQ(-1, sequences_[3]->cache_slot);
  EXPECT_EQ(0, lineidx_use_count(0));
  EXPECT_EQ(0, lineidx_use_count(1));
  EXPECT_EQ(nullptr, lineidx_owner(0));
  // The table's release hook is this release.
  EXPECT_EQ(&lineidx_release_table, table_->release_hook);
}

TEST_F(LineIndex, ResettingASequencesSlotForgetsIt) {
  ASSERT_EQ(1, fill(2));
  dbg_line_cache_slot_reset(sequences_[2]);
  EXPECT_EQ(-1, sequences_[2]->cache_slot);
  EXPECT_EQ(-1, lineidx_invalid_slot());
}

}  // namespace
}  // namespace dwarf_test
