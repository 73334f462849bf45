// The branch target buffer's entries and prediction states, the cycles of a
// correctly predicted taken branch, and the multiplier's early termination.
#include <gtest/gtest.h>

#include "bare_state.h"
#include "branch_target_buffer.h"
#include "timed_loop.h"

namespace {

using skivtest::BareState;

// Drives the branch predictor and two cycle-cost functions directly on a bare simulator state,
// without running a program. The buffer tests feed outcomes through BTB_Update, then read both the
// raw entry and the answer of BTB_Predict, so a wrong state shows even where the prediction
// happens to agree. Each starts from a cleared buffer, and the order of updates within a test
// matters because every step builds on the state left by the one before. The cost tests are table
// driven: one sets up the last PC write by hand, the other passes an operand alone.
class BranchTargetBuffer : public ::testing::Test {
 protected:
  void SetUp() override { BTB_Clear(state.get()); }
  // Indexes by word address modulo 128 and does not compare BranchAddress, so 0x1000 and 0x1200
  // (word addresses 1024 and 1152) give the same entry.
  const SkivBtbEntry &entry(uint32_t address) { return state->Btb[(address >> 2) & 127]; }
  BareState state;
};

TEST_F(BranchTargetBuffer, FirstTakenBranchIsPredictedTaken) {
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 0u);
  BTB_Update(state.get(), 0x2000, 0x1000, 1);
  EXPECT_EQ(entry(0x1000).State, 0u);
  EXPECT_EQ(entry(0x1000).Target, 0x2000u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 1u);
}

// States 0 and 1 predict taken, 2 and 3 not taken. One not-taken outcome in state 0 goes straight
// to 3, and two taken ones are then needed before the prediction turns back.
TEST_F(BranchTargetBuffer, StatesMoveByOutcome) {
  BTB_Update(state.get(), 0x2000, 0x1000, 1);  // new entry: 0
  BTB_Update(state.get(), 0x2000, 0x1000, 0);  // 0 -> 3
  EXPECT_EQ(entry(0x1000).State, 3u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 0u);
  BTB_Update(state.get(), 0x2000, 0x1000, 0);  // 3 stays
  EXPECT_EQ(entry(0x1000).State, 3u);
  BTB_Update(state.get(), 0x2000, 0x1000, 1);  // 3 -> 2
  EXPECT_EQ(entry(0x1000).State, 2u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 0u);
  BTB_Update(state.get(), 0x2400, 0x1000, 1);  // 2 -> 0, the target follows
  EXPECT_EQ(entry(0x1000).State, 0u);
  EXPECT_EQ(entry(0x1000).Target, 0x2400u);
  BTB_Update(state.get(), 0x2400, 0x1000, 1);  // 0 -> 1
  EXPECT_EQ(entry(0x1000).State, 1u);
  BTB_Update(state.get(), 0x2400, 0x1000, 1);  // 1 stays
  EXPECT_EQ(entry(0x1000).State, 1u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 1u);
  BTB_Update(state.get(), 0x2400, 0x1000, 0);  // 1 -> 0
  EXPECT_EQ(entry(0x1000).State, 0u);
  // Goes round through 3 and 2 again to reach the one move not yet covered, a not-taken outcome in
  // state 2.
  BTB_Update(state.get(), 0x2400, 0x1000, 0);  // 0 -> 3
  BTB_Update(state.get(), 0x2400, 0x1000, 1);  // 3 -> 2
  BTB_Update(state.get(), 0x2400, 0x1000, 0);  // 2 -> 3
  EXPECT_EQ(entry(0x1000).State, 3u);
}

TEST_F(BranchTargetBuffer, NotTakenWithoutAnEntryChangesNothing) {
  BTB_Update(state.get(), 0x2000, 0x1000, 0);
  EXPECT_EQ(entry(0x1000).Valid, 0u);
}

// 0x1000 and 0x1200 share entry 0: a taken branch takes the entry over, a
// not-taken one leaves it.
TEST_F(BranchTargetBuffer, SharedEntryIsTakenOverByATakenBranch) {
  BTB_Update(state.get(), 0x2000, 0x1000, 1);
  BTB_Update(state.get(), 0x3000, 0x1200, 0);
  EXPECT_EQ(entry(0x1000).BranchAddress, 0x1000u);
  BTB_Update(state.get(), 0x3000, 0x1200, 1);
  EXPECT_EQ(entry(0x1200).BranchAddress, 0x1200u);
  // The entry is valid and in state 0, yet 0x1000 gets no prediction, since the entry now carries
  // the address 0x1200.
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 0u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1200), 1u);
}

// The two branches fall in neighbouring entries, 0 and 1, so clearing just the first would fail
// here.
TEST_F(BranchTargetBuffer, ClearInvalidatesEveryEntry) {
  BTB_Update(state.get(), 0x2000, 0x1000, 1);
  BTB_Update(state.get(), 0x2000, 0x1004, 1);
  BTB_Clear(state.get());
  EXPECT_EQ(BTB_Predict(state.get(), 0x1000), 0u);
  EXPECT_EQ(BTB_Predict(state.get(), 0x1004), 0u);
}

// The cost of a correctly predicted taken branch by the cycles since the last
// PC write and bit 2 of that write's target; the link bit where the table says so.
struct TakenBranch {
  uint64_t since;
  uint32_t target;
  uint32_t link;
  uint64_t cycles;
};

class TakenBranchCycles : public ::testing::TestWithParam<TakenBranch> {};

TEST_P(TakenBranchCycles, FollowTheTable) {
  BareState state;
  const TakenBranch &row = GetParam();
  state->BranchPrediction = 1;
  // The count must be at least the largest `since` in the table (50), or the unsigned subtraction
  // below would wrap.
  Skiv_SetCoreCycles(state.get(), 100);
  state->LastBranchTime = 100 - row.since;
  state->LastBranchTarget = row.target;
  EXPECT_EQ(SkivTimed_TakenBranchCycles(state.get(), row.link), row.cycles);
}

// With `since` 3 and target 0x1000 the last write is placed at cycle 97; the link bit alone then
// makes the cost 1 instead of 0.
const TakenBranch kTakenBranches[] = {
    {0, 0x1004, 0, 2}, {0, 0x1000, 0, 4}, {1, 0x1004, 0, 4}, {1, 0x1000, 0, 1},
    {2, 0x1004, 0, 1}, {2, 0x1000, 0, 4}, {3, 0x1004, 1, 4}, {3, 0x1000, 1, 1},
    {3, 0x1000, 0, 0}, {4, 0x1004, 1, 1}, {4, 0x1000, 0, 0}, {50, 0x1004, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, TakenBranchCycles, ::testing::ValuesIn(kTakenBranches));

TEST(TakenBranchCyclesWithoutPrediction, AlwaysFour) {
  BareState state;
  state->BranchPrediction = 0;
  state->LastBranchTime = Skiv_CoreCycles(state.get());
  state->LastBranchTarget = 0x1004;
  EXPECT_EQ(SkivTimed_TakenBranchCycles(state.get(), 1), 4u);
}

struct MultiplierOperand {
  uint32_t value;
  uint32_t cycles;
};

class MultiplierCycles : public ::testing::TestWithParam<MultiplierOperand> {};

TEST_P(MultiplierCycles, CountOneWhenABitAbove15DiffersFromBit31) {
  EXPECT_EQ(Skiv_MultiplierCycles(GetParam().value), GetParam().cycles) << std::hex << GetParam().value;
}

// Bit 15 takes no part: 0x00008000 and 0xFFFF7FFF cost 0, while 0x00010000 and 0xFFFEFFFF, whose
// bit 16 differs from bit 31, cost 1.
const MultiplierOperand kMultiplierOperands[] = {
    {0, 0},          {0xFFFFFFFF, 0}, {0x0000FFFF, 0}, {0x00010000, 1}, {0xFFFF8000, 0},
    {0xFFFF7FFF, 0}, {0xFFFEFFFF, 1}, {0x7FFFFFFF, 1}, {0x80000000, 1}, {0x00008000, 0},
};

INSTANTIATE_TEST_SUITE_P(Operands, MultiplierCycles, ::testing::ValuesIn(kMultiplierOperands));

}  // namespace
