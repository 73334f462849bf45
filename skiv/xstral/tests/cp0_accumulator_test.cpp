// Coprocessor 0, the 40-bit accumulator: the accumulate forms at the edges of
// 40 bits, MAR and MRA with the accumulator's busy time, the access rule, the
// debugger's view, and the description requests of all three coprocessors.
#include <gtest/gtest.h>

#include <vector>

#include "cp_test_state.h"

namespace xstral_cp0_test {

using xstral_cp_test::CpState;

enum : uint32_t {
  Rs = 2,  // the registers the encodings below name
  Rm = 3,
  Answer_Done = 0
};

// MIA-family instruction: operation in bits 19-16, Rs in 15-12, slot in 7-5, Rm in 3-0.
uint32_t accumulate(uint32_t operation, uint32_t slot) {
  return 0xEE200010u | operation << 16 | Rs << 12 | slot << 5 | Rm;
}
// MAR (MCRR) and MRA (MRRC): the high register in bits 19-16, the low one in 15-12.
uint32_t mar(uint32_t slot) { return 0xEC400000u | 5u << 16 | 4u << 12 | slot << 5; }
uint32_t mra(uint32_t slot) { return 0xEC500000u | 5u << 16 | 4u << 12 | slot << 5; }

struct AccumulateCase {
  const char *name;
  uint32_t operation;
  uint32_t rs, rm;
  uint64_t before;  // slot 0 as stored (sign-extended from bit 39)
  uint64_t after;
};

const AccumulateCase kAccumulateCases[] = {
    // (-2^31) x (-2^31) = 2^62: bits 39-0 are all zero.
    {"MiaMostNegativeSquared", 0, 0x80000000u, 0x80000000u, 0, 0},
    // (2^31 - 1)^2 = 0x3FFFFFFF00000001: bits 39-0 = 0xFF00000001, bit 39 set.
    {"MiaLargestSquaredIsNegativeIn40Bits", 0, 0x7FFFFFFFu, 0x7FFFFFFFu, 0, 0xFFFFFFFF00000001ull},
    {"MiaSignedOperands", 0, 0xFFFFFFFFu, 5, 7, 2},
    // 0x7FFFFFFFFF + 1 wraps to -2^39.
    {"MiaWrapsAtPositiveEdge", 0, 1, 1, 0x0000007FFFFFFFFFull, 0xFFFFFF8000000000ull},
    // -2^39 - 1 wraps to 0x7FFFFFFFFF.
    {"MiaWrapsAtNegativeEdge", 0, 0xFFFFFFFFu, 1, 0xFFFFFF8000000000ull, 0x0000007FFFFFFFFFull},
    // 2 x 4 + 3 x (-1) = 5.
    {"MiaphSumsBothHalves", 8, 0x00030002u, 0xFFFF0004u, 10, 15},
    // (-2^15)^2 twice = 2^31: the sum is taken in 64 bits, not 32.
    {"MiaphSumDoesNotWrapAt32Bits", 8, 0x80008000u, 0x80008000u, 0, 0x80000000ull},
    // 12: low halves: (-1) x 3.
    {"MiaBottomBottom", 12, 0x0001FFFFu, 0x00020003u, 0, 0xFFFFFFFFFFFFFFFDull},
    // 13: bit 16 takes the high half of Rs: 5 x 11.
    {"MiaRsHighRmLow", 13, 0x00050007u, 0x0009000Bu, 0, 55},
    // 14: bit 17 takes the high half of Rm: 7 x 9.
    {"MiaRsLowRmHigh", 14, 0x00050007u, 0x0009000Bu, 0, 63},
    // 15: both high halves: 5 x 9.
    {"MiaBothHigh", 15, 0x00050007u, 0x0009000Bu, 0, 45},
    // -32768 x 32767 on top of a negative slot.
    {"MiaHalvesSigned", 15, 0x80000000u, 0x7FFF0000u, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFC0007FFFull},
};

class Accumulate : public ::testing::TestWithParam<AccumulateCase> {};

TEST_P(Accumulate, SlotHoldsThe40BitSum) {
  const AccumulateCase &c = GetParam();
  CpState state;
  state->AccSlots[0] = c.before;
  state->R[Rs] = c.rs;
  state->R[Rm] = c.rm;
  uint32_t unused = 0x12345678;  // the handler takes its operands from the registers
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, accumulate(c.operation, 0), &unused), int(Answer_Done));
  EXPECT_EQ(state->AccSlots[0], c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Accumulate, ::testing::ValuesIn(kAccumulateCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AccumulatorSlots, SlotFieldChoosesTheSlotAndOtherOperationsAreUndefined) {
  CpState state;
  state->R[Rs] = 6;
  state->R[Rm] = 7;
  uint32_t word = 0;
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, accumulate(0, 5), &word), int(Answer_Done));
  for (uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(state->AccSlots[slot], slot == 5 ? 42u : 0u) << slot;
  // Operations 1-7 and 9-11 have no instruction; bit 20 set is not the MCR form.
  for (uint32_t operation : {1u, 4u, 7u, 9u, 11u})
    EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, accumulate(operation, 5), &word), CoprocessorResult_Cannot)
        << operation;
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, accumulate(0, 5) | 1u << 20, &word), CoprocessorResult_Cannot);
  EXPECT_EQ(state->AccSlots[5], 42u);
}

struct MoveCase {
  const char *name;
  uint32_t low, high;  // MAR's two words
  uint32_t read_low, read_high;
};

const MoveCase kMoveCases[] = {
    // 0x80_0000_0000: bit 39 set, so bits 39-32 (0x80) read back sign-extended.
    {"MostNegative", 0, 0x80, 0, 0xFFFFFF80u},
    {"MostPositive", 0xFFFFFFFFu, 0x7F, 0xFFFFFFFFu, 0x7F},
    // Bits 63-40 of the written pair are dropped.
    {"HighBitsAbove39Dropped", 0x12345678u, 0xFFFFFF05u, 0x12345678u, 5},
    {"MinusOne", 0xFFFFFFFFu, 0xFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
};

class MoveAccumulator : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveAccumulator, MraReadsWhatMarWrote) {
  const MoveCase &c = GetParam();
  CpState state;
  uint32_t written[2] = {c.low, c.high};
  ASSERT_EQ(state.call(CoprocessorKind_MCRR, 0, mar(0), written), int(Answer_Done));
  uint32_t read[2] = {1, 1};
  ASSERT_EQ(state.call(CoprocessorKind_MRRC, 0, mra(0), read), int(Answer_Done));
  EXPECT_EQ(read[0], c.read_low);
  EXPECT_EQ(read[1], c.read_high);
  // The debugger sees the same two words.
  uint32_t debug[2] = {0, 0};
  EXPECT_EQ(state.debug_read(0, 0, debug), CoprocessorResult_Done);
  EXPECT_EQ(debug[0], c.read_low);
  EXPECT_EQ(debug[1], c.read_high);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveAccumulator, ::testing::ValuesIn(kMoveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AccumulatorTiming, MarWaitsForTheMraBeforeItAndEachKeepsTheAccumulatorTwoCycles) {
  CpState state;
  uint32_t words[2] = {0, 0};
  state.set_cycles(100);
  ASSERT_EQ(state.call(CoprocessorKind_MRRC, 0, mra(0), words), int(Answer_Done));
  EXPECT_EQ(state.cycles(), 100u) << "a free accumulator costs MRA nothing";
  EXPECT_EQ(state->AccReady, 102u);
  // MAR in the next cycle waits until 102, then is busy for two cycles.
  state.set_cycles(101);
  ASSERT_EQ(state.call(CoprocessorKind_MCRR, 0, mar(2), words), int(Answer_Done));
  EXPECT_EQ(state.cycles(), 104u);
  EXPECT_EQ(state->AccReady, 102u) << "MAR does not move the ready time";
  // An MRA of slot 1 is undefined, but it still waits and marks the accumulator busy.
  state->AccReady = 110;
  EXPECT_EQ(state.call(CoprocessorKind_MRRC, 0, mra(1), words), CoprocessorResult_Cannot);
  EXPECT_EQ(state.cycles(), 110u);
  EXPECT_EQ(state->AccReady, 112u);
}

TEST(AccumulatorTiming, MalformedMovesAreUndefinedWithoutWaiting) {
  CpState state;
  uint32_t words[2] = {7, 7};
  state.set_cycles(50);
  state->AccReady = 60;
  // Bits 3-0 must be zero in both forms.
  EXPECT_EQ(state.call(CoprocessorKind_MRRC, 0, mra(0) | 1u, words), CoprocessorResult_Cannot);
  EXPECT_EQ(state.call(CoprocessorKind_MCRR, 0, mar(0) | 1u, words), CoprocessorResult_Cannot);
  EXPECT_EQ(state.cycles(), 50u);
  EXPECT_EQ(state->AccReady, 60u);
  EXPECT_EQ(state->AccSlots[0], 0u);
}

struct AccessCase {
  const char *name;
  uint32_t mode;
  uint32_t cp_access;
  int answer;
};

const AccessCase kAccessCases[] = {
    {"UserWithoutAccessBit", xstral_cp_test::ModeUser, 0, CoprocessorResult_Cannot},
    {"UserWithOtherBitsOnly", xstral_cp_test::ModeUser, 0xFFFEu, CoprocessorResult_Cannot},
    {"UserWithAccessBit", xstral_cp_test::ModeUser, 1, Answer_Done},
    {"PrivilegedWithoutAccessBit", xstral_cp_test::ModeSupervisor, 0, Answer_Done},
};

class AccumulatorAccess : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccumulatorAccess, EveryInstructionFollowsTheRule) {
  const AccessCase &c = GetParam();
  CpState state;
  state.set_mode(c.mode);
  state->CpAccess = c.cp_access;
  state->R[Rs] = 2;
  state->R[Rm] = 3;
  uint32_t words[2] = {9, 0};
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, accumulate(0, 0), words), c.answer);
  EXPECT_EQ(state.call(CoprocessorKind_MCRR, 0, mar(1), words), c.answer);
  EXPECT_EQ(state.call(CoprocessorKind_MRRC, 0, mra(0), words), c.answer);
  const bool done = c.answer == Answer_Done;
  EXPECT_EQ(state->AccSlots[0], done ? 6u : 0u);
  EXPECT_EQ(state->AccSlots[1], done ? 9u : 0u);
  EXPECT_EQ(state.cycles(), done ? 3u : 1u) << "a refused MAR neither waits nor takes its two cycles";
}

INSTANTIATE_TEST_SUITE_P(Cases, AccumulatorAccess, ::testing::ValuesIn(kAccessCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AccumulatorDebugger, WritesSlotZeroAs40BitsAndIgnoresOtherRegisters) {
  CpState state;
  uint32_t words[2] = {5, 0x1FF};  // bits 39-32 = 0xFF: negative
  EXPECT_EQ(state.debug_write(0, 0, words), CoprocessorResult_Done);
  EXPECT_EQ(state->AccSlots[0], 0xFFFFFFFF00000005ull);
  uint32_t other[2] = {1, 2};
  EXPECT_EQ(state.debug_write(0, 1, other), CoprocessorResult_Done);
  EXPECT_EQ(state->AccSlots[0], 0xFFFFFFFF00000005ull);
  EXPECT_EQ(state.debug_read(0, 1, other), CoprocessorResult_Done);
  EXPECT_EQ(other[0], 1u);
  EXPECT_EQ(other[1], 2u);
}

// ---- the description requests of coprocessors 0, 13 and 14 ----

struct SizeCase {
  const char *name;
  uint32_t coprocessor;
  unsigned request;
  uint32_t reg;
  int answer;
};

const SizeCase kSizeCases[] = {
    {"Cp0Count", 0, CoprocessorRequest_RegisterCount, 0, 1},
    {"Cp0AccumulatorIsTwoWords", 0, CoprocessorRequest_RegisterSize, 0, 2},
    {"Cp0PastTable", 0, CoprocessorRequest_RegisterSize, 1, 139},
    {"Cp0NumberTakenModulo32", 0, CoprocessorRequest_RegisterSize, 32, 2},
    {"Cp0UnknownRequest", 0, 99, 0, 139},
    {"Cp14Count", 14, CoprocessorRequest_RegisterCount, 0, 4},
    {"Cp14LastCounter", 14, CoprocessorRequest_RegisterSize, 3, 1},
    {"Cp14PastTable", 14, CoprocessorRequest_RegisterSize, 4, 139},
    {"Cp14DebugControlHasNoDescription", 14, CoprocessorRequest_RegisterSize, 10, 139},
    {"Cp13Count", 13, CoprocessorRequest_RegisterCount, 0, 15},
    {"Cp13Source", 13, CoprocessorRequest_RegisterSize, 4, 1},
    {"Cp13GapHasNoSize", 13, CoprocessorRequest_RegisterSize, 5, 0},
    {"Cp13LastNumber", 13, CoprocessorRequest_RegisterSize, 14, 0},
    {"Cp13PastTable", 13, CoprocessorRequest_RegisterSize, 15, 139},
    {"Cp13HighestNumber", 13, CoprocessorRequest_RegisterSize, 31, 139},
};

class Description : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Description, AnswersFromTheTable) {
  const SizeCase &c = GetParam();
  CpState state;
  EXPECT_EQ(state.describe(c.coprocessor, c.request, c.reg), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, Description, ::testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A count word followed by 16-byte entries, as the debugger hands it over.
std::vector<uint32_t> buffer_for(uint32_t capacity) {
  std::vector<uint32_t> buffer(1 + 4 * capacity, 0);
  buffer[0] = capacity;
  return buffer;
}

TEST(Description, DescribesAndChecksTheRegisters) {
  CpState state;
  std::vector<uint32_t> cp0 = buffer_for(2);
  ASSERT_EQ(state.describe(0, CoprocessorRequest_Describe, 0, cp0.data()), 0);
  EXPECT_EQ(cp0[0], 1u);
  EXPECT_EQ(cp0[1], 0u) << "registers 0-0";
  EXPECT_EQ(cp0[2], 8u);
  EXPECT_EQ(cp0[3] & 0xFFu, 3u);

  std::vector<uint32_t> cp14 = buffer_for(4);
  ASSERT_EQ(state.describe(14, CoprocessorRequest_Describe, 0, cp14.data()), 0);
  EXPECT_EQ(cp14[0], 4u);
  EXPECT_EQ(cp14[1 + 4 * 3], 3u | 3u << 16) << "the last entry is register 3";
  EXPECT_EQ(cp14[2 + 4 * 3], 4u);

  // Coprocessor 13 has fifteen numbers, each its own entry.
  std::vector<uint32_t> cp13 = buffer_for(14);
  EXPECT_EQ(state.describe(13, CoprocessorRequest_Describe, 0, cp13.data()), 153);
  cp13 = buffer_for(15);
  ASSERT_EQ(state.describe(13, CoprocessorRequest_Describe, 0, cp13.data()), 0);
  EXPECT_EQ(cp13[0], 15u);
  EXPECT_EQ(cp13[1 + 4 * 8], 8u | 8u << 16);
  EXPECT_EQ(cp13[2 + 4 * 8], 4u);
  EXPECT_EQ(cp13[3 + 4 * 8] & 0xFFu, 3u);
  EXPECT_EQ(cp13[2 + 4 * 9], 0u);
  EXPECT_EQ(cp13[3 + 4 * 9] & 0xFFu, 0u);

  // Registers 0-3 of four bytes match coprocessor 14; eight bytes do not.
  uint32_t check[5] = {1, 0 | 3u << 16, 4, 3, 0};
  EXPECT_EQ(state.describe(14, CoprocessorRequest_CheckDescription, 0, check), 0);
  check[2] = 8;
  EXPECT_EQ(state.describe(14, CoprocessorRequest_CheckDescription, 0, check), 137);
}

}  // namespace xstral_cp0_test
