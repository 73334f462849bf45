// Data processing of the Kyn model on a stand-in core: operations with their
// hand-worked results, short vectors with their register stepping, the
// latencies seen by the next instruction, compares, enabled exceptions, and
// the host floating-point unit left as it was.
#include <string.h>

#include <gtest/gtest.h>

#include "kyn_host_fpu.h"
#include "stand_in_core.h"

namespace kyn_cdp_test {

using namespace kyn_model_test;

constexpr uint32_t kFPSCR = 1, kFPEXC = 8, kFPINST = 9;

// Sets S registers in both banks, as a completed instruction would leave them.
void set_s(KynState *state, uint32_t s, uint32_t value) {
  // Neither the pending mask nor the ready times change, so operands set this way cause no
  // interlock wait.
  state->regs[s] = value;
  state->visible_regs[s] = value;
}

void set_d(KynState *state, uint32_t d, uint64_t value) {
  // The low word goes in the even register: D5 occupies S10 and S11.
  set_s(state, 2 * d, uint32_t(value));
  set_s(state, 2 * d + 1, uint32_t(value >> 32));
}

uint64_t d_of(const KynState *state, uint32_t d) {
  return (uint64_t(state->regs[2 * d + 1]) << 32) | state->regs[2 * d];
}

void write_fpscr(OpenModel &model, uint32_t value) {
  // 6 is the answer of a completed instruction and 7 a refusal throughout these tests. A failed
  // ASSERT here leaves only this helper, and the calling test carries on.
  ASSERT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPSCR, 0), &value));
}

struct SingleCase {
  const char *what;
  uint32_t instruction;
  uint32_t expected;  // S0
  // Cumulative exception bits as FPSCR lays them out: 1 is invalid operation and 16 is inexact.
  uint32_t expected_flags;
};

// S0 = 1.0 (the accumulator), S1 = 2.0, S2 = 3.0.
const SingleCase kSingles[] = {
    {"FMACS 1 + 2 x 3", cdp_single(0, 0, 1, 2), 0x40E00000, 0},
    {"FNMACS 1 - 2 x 3", cdp_single(1, 0, 1, 2), 0xC0A00000, 0},
    {"FMSCS 2 x 3 - 1", cdp_single(2, 0, 1, 2), 0x40A00000, 0},
    {"FNMSCS -(1 + 2 x 3)", cdp_single(3, 0, 1, 2), 0xC0E00000, 0},
    {"FMULS", cdp_single(4, 0, 1, 2), 0x40C00000, 0},
    {"FNMULS", cdp_single(5, 0, 1, 2), 0xC0C00000, 0},
    {"FADDS", cdp_single(6, 0, 1, 2), 0x40A00000, 0},
    {"FSUBS", cdp_single(7, 0, 1, 2), 0xBF800000, 0},
    {"FDIVS 2 / 3", cdp_single(8, 0, 1, 2), 0x3F2AAAAB, 16},
    {"FCPYS", extension_single(0, 0, 2), 0x40400000, 0},
    {"FABSS of -5", extension_single(1, 0, 3), 0x40A00000, 0},
    {"FNEGS", extension_single(2, 0, 1), 0xC0000000, 0},
    {"FSQRTS of 3", extension_single(3, 0, 2), 0x3FDDB3D7, 16},
    {"FSQRTS of -0 is -0", extension_single(3, 0, 4), 0x80000000, 0},
    {"FUITOS of 2^32 - 1", extension_single(16, 0, 5), 0x4F800000, 16},
    {"FSITOS of -1", extension_single(17, 0, 5), 0xBF800000, 0},
    {"FTOSIS of -2.7 to nearest", extension_single(26, 0, 6), 0xFFFFFFFD, 16},
    {"FTOSIZS of -2.7 towards zero", extension_single(27, 0, 6), 0xFFFFFFFE, 16},
    {"FTOUIS of -2.7", extension_single(24, 0, 6), 0x00000000, 1},
    {"FTOUIZS of 3", extension_single(25, 0, 2), 0x00000003, 0},
    {"FNMULS of a NaN inverts its sign", cdp_single(5, 0, 7, 1), 0xFFC00000, 0},
};

TEST(KynCDPTest, SingleOperationsGiveHandWorkedResults) {
  for (const SingleCase &c : kSingles) {
    // A new model for each case keeps the flags of one operation from showing up in the next.
    OpenModel model;
    KynState *state = model.state;
    set_s(state, 0, 0x3F800000);
    set_s(state, 1, 0x40000000);
    set_s(state, 2, 0x40400000);
    // The remaining operands are -5 in S3, -0 in S4, all ones in S5, -2.7 in S6 and a quiet NaN in
    // S7.
    set_s(state, 3, 0xC0A00000);
    set_s(state, 4, 0x80000000);
    // One pattern serves both conversions: unsigned it is 2^32 - 1, which needs 32 bits and rounds
    // to 2^32 with the inexact flag; signed it is -1, which is exact.
    set_s(state, 5, 0xFFFFFFFF);
    // -2.7 separates the rounding forms: to nearest gives -3, towards zero gives -2. The unsigned
    // form cannot hold it and gives 0 with invalid operation.
    set_s(state, 6, 0xC02CCCCD);
    set_s(state, 7, 0x7FC00000);
    EXPECT_EQ(6, model.run(CoprocessorKind_CDP, c.instruction)) << c.what;
    EXPECT_EQ(c.expected, state->visible_regs[0]) << c.what << std::hex << ": got 0x" << state->visible_regs[0];
    EXPECT_EQ(c.expected_flags, state->fp_context.flags) << c.what;
    // Conversions that always round towards zero must not leave that mode behind in the context.
    EXPECT_EQ(0u, state->fp_context.rounding_mode) << c.what;
  }
}

struct DoubleCase {
  const char *what;
  uint32_t instruction;
  uint32_t result_s;  // the S index of the result's low word (or of a single result)
  uint64_t expected;  // a single result in the low word
  bool single_result;
};

// D1 = 1.0, D2 = 3.0, S8 = 2^32 - 1 (D4's low word), D5 = -2.5 (S11 read as a
// single is -2.0625).
const DoubleCase kDoubles[] = {
    {"FADDD", cdp_double(6, 0, 1, 2), 0, 0x4010000000000000, false},
    {"FDIVD 1 / 3", cdp_double(8, 0, 1, 2), 0, 0x3FD5555555555555, false},
    {"FMACD 1 + 1 x 3", cdp_double(0, 1, 1, 2), 2, 0x4010000000000000, false},
    {"FSQRTD of 1", extension_double(3, 0, 1), 0, 0x3FF0000000000000, false},
    {"FNEGD", extension_double(2, 0, 1), 0, 0xBFF0000000000000, false},
    {"FUITOD of 2^32 - 1", extension_double(16, 0, 4), 0, 0x41EFFFFFFFE00000, false},
    {"FSITOD of -1", extension_double(17, 0, 4), 0, 0xBFF0000000000000, false},
    {"FCVTSD of 3 into S5", extension_double(15, 2, 2) | 1u << 22, 5, 0x40400000, true},
    {"FCVTDS of S11 (-2.0625) into D3", extension_single(15, 6, 11), 6, 0xC000800000000000, false},
    {"FTOSID of -2.5 to nearest into S1", extension_double(26, 0, 5) | 1u << 22, 1, 0xFFFFFFFE, true},
    {"FTOSIZD of -2.5 into S1", extension_double(27, 0, 5) | 1u << 22, 1, 0xFFFFFFFE, true},
    {"FTOUID of 3", extension_double(24, 0, 2), 0, 3, true},
};

TEST(KynCDPTest, DoubleOperationsGiveHandWorkedResults) {
  for (const DoubleCase &c : kDoubles) {
    OpenModel model;
    KynState *state = model.state;
    set_d(state, 1, 0x3FF0000000000000);
    set_d(state, 2, 0x4008000000000000);
    // As the low word of D4 this is the integer source of FUITOD and FSITOD. A double has 53 bits
    // of precision, so 2^32 - 1 converts exactly.
    set_s(state, 8, 0xFFFFFFFF);
    set_s(state, 9, 0);
    // -2.5 is a tie, and rounding to nearest picks the even -2, the same as towards zero; hence
    // both conversions expect 0xFFFFFFFE. The high word 0xC0040000 lies in S11, where FCVTDS reads
    // it as the single -2.0625.
    set_d(state, 5, 0xC004000000000000);
    EXPECT_EQ(6, model.run(CoprocessorKind_CDP, c.instruction)) << c.what;
    // A single result is compared alone; the register above it is not part of the result.
    uint64_t got = c.single_result
                       ? state->visible_regs[c.result_s]
                       : (uint64_t(state->visible_regs[c.result_s + 1]) << 32) | state->visible_regs[c.result_s];
    EXPECT_EQ(c.expected, got) << c.what << std::hex << ": got 0x" << got;
  }
}

TEST(KynCDPTest, VectorAddWithScalarSecondOperand) {
  OpenModel model;
  KynState *state = model.state;
  write_fpscr(model, 3u << 16);                                                 // LEN 3: four elements, STRIDE 0
  const uint32_t values[4] = {0x3F800000, 0x40000000, 0x40400000, 0x40800000};  // 1, 2, 3, 4
  for (uint32_t i = 0; i < 4; ++i) set_s(state, 16 + i, values[i]);
  set_s(state, 4, 0x3F000000);  // 0.5, the scalar
  set_s(state, 5, 0x42C80000);  // 100: would be added if Fm stepped
  // S4 lies in the first bank, S0 to S7, which makes Fm a scalar used for all four elements, while
  // the destination runs S8 to S11 and Fn S16 to S19.
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(6, 8, 16, 4)));
  const uint32_t expected[4] = {0x3FC00000, 0x40200000, 0x40600000, 0x40900000};  // 1.5, 2.5, 3.5, 4.5
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(expected[i], state->visible_regs[8 + i]) << "S" << 8 + i;
}

TEST(KynCDPTest, VectorStepsStayInsideTheirBank) {
  // Both vectors start at S14 in the bank S8 to S15. STRIDE 0 steps by one, giving 14, 15, then 8
  // and 9 after the wrap; STRIDE 3 steps by two, giving 14, 8, 10, 12.
  struct Case {
    uint32_t stride;
    uint32_t written[4];
  } const cases[] = {
      {0, {14, 15, 8, 9}},
      {3, {14, 8, 10, 12}},
  };
  for (const auto &c : cases) {
    OpenModel model;
    KynState *state = model.state;
    write_fpscr(model, c.stride << 20 | 3u << 16);
    // Each register gets its own value, such as 2.75 in S22, and adding +0 keeps it, so a result
    // shows which source it came from.
    for (uint32_t s = 16; s < 24; ++s) set_s(state, s, 0x3F800000 + (s << 19));  // distinct non-zero values
    ASSERT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(6, 14, 22, 0)));      // + S0 (= +0), a scalar
    uint32_t written = 0;
    // A non-zero register counts as written, which relies on S8 to S15 being zero when the model
    // is opened.
    for (uint32_t s = 8; s < 16; ++s)
      if (state->visible_regs[s] != 0) written |= 1u << s;
    uint32_t expected = 0;
    for (uint32_t s : c.written) expected |= 1u << s;
    EXPECT_EQ(expected, written) << "stride " << c.stride;
    // The source steps the same way from S22.
    EXPECT_EQ(state->visible_regs[22], state->visible_regs[c.written[0]]);
    // The second source element is S23 with a step of one, and S16 with a step of two, because S24
    // would be outside the bank S16 to S23.
    EXPECT_EQ(state->visible_regs[c.stride ? 16 : 23], state->visible_regs[c.written[1]]);
  }
}

TEST(KynCDPTest, VectorDoubleStepsInBanksOfFour) {
  OpenModel model;
  KynState *state = model.state;
  write_fpscr(model, 2u << 16);  // three elements
  set_d(state, 5, 0x3FF0000000000000);
  set_d(state, 6, 0x4000000000000000);
  set_d(state, 7, 0x4008000000000000);
  // The destination runs D7, D4, D5 while the source runs D5, D6, D7. The first element overwrites
  // D7, yet the third must still copy its old value 3, so the sources have to be read before any
  // result lands.
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_double(0, 7, 5)));  // FCPYD D7.. from D5..
  EXPECT_EQ(0x3FF0000000000000u, d_of(state, 7));
  EXPECT_EQ(0x4000000000000000u, d_of(state, 4));
  EXPECT_EQ(0x4008000000000000u, d_of(state, 5));  // read before the instruction wrote D5
}

TEST(KynCDPTest, VectorCompareComparesOnePair) {
  OpenModel model;
  KynState *state = model.state;
  write_fpscr(model, 3u << 16);
  set_s(state, 8, 0x3F800000);  // 1 < 2
  set_s(state, 16, 0x40000000);
  set_s(state, 9, 0x40400000);  // 3 > 1, never compared
  set_s(state, 17, 0x3F800000);
  model.core.time = 10;
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_single(8, 8, 16)));
  uint32_t word = 0;
  // Rd 15 makes this the flags transfer, which waits for flags_ready_at rather than for the end of
  // data processing.
  ASSERT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 15), &word));
  // N alone means less than, from 1 < 2. Comparing the second pair, 3 and 1, would have given 2
  // instead.
  EXPECT_EQ(0x8u, word >> 28);
  EXPECT_EQ(11u, state->result_pending_until);  // one element
  EXPECT_EQ(14u, model.core.time);              // the flags were ready 4 cycles after
}

struct CompareCase {
  const char *what;
  uint32_t extension;
  uint32_t d, m;
  // The condition flags as a four-bit number: 8 is less than (N), 6 equal (Z and C), 2 greater (C)
  // and 3 unordered (C and V).
  uint32_t nzcv;
  // The quiet forms raise invalid operation only for a signalling NaN, the signalling forms for a
  // quiet one too.
  uint32_t flags;
};

const CompareCase kCompares[] = {
    {"quiet NaN, quiet form", 8, 0x7FC00000, 0x3F800000, 0x3, 0},
    {"signalling NaN, quiet form", 8, 0x3F800000, 0x7F800001, 0x3, 1},
    {"quiet NaN, signalling form", 9, 0x7FC00000, 0x3F800000, 0x3, 1},
    {"quiet NaN with zero, quiet form", 10, 0xFFC00000, 0, 0x3, 0},
    {"quiet NaN with zero, signalling form", 11, 0xFFC00000, 0, 0x3, 1},
    {"-0 with zero", 10, 0x80000000, 0, 0x6, 0},
    {"equal", 8, 0x40000000, 0x40000000, 0x6, 0},
    {"greater", 9, 0x40000000, 0x3F800000, 0x2, 0},
    {"less than zero", 11, 0xBF800000, 0, 0x8, 0},
};

TEST(KynCDPTest, CompareSetsTheConditionFlags) {
  for (const CompareCase &c : kCompares) {
    OpenModel model;
    set_s(model.state, 2, c.d);
    set_s(model.state, 3, c.m);
    ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_single(c.extension, 2, 3))) << c.what;
    uint32_t word = 0;
    ASSERT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word)) << c.what;
    EXPECT_EQ(c.nzcv, word >> 28) << c.what;
    EXPECT_EQ(c.flags, word & 0x1F) << c.what;
  }
}

TEST(KynCDPTest, FourElementDivideKeepsTheNextCDPWaiting) {
  OpenModel model;
  KynState *state = model.state;
  write_fpscr(model, 3u << 16);
  // Every quotient is 2 / 2, so the test turns on timing alone.
  for (uint32_t s = 16; s < 32; ++s) set_s(state, s, 0x40000000);
  model.core.time = 100;
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(8, 8, 16, 24)));
  // Four divides hold the unit for 56 cycles, 14 for each element: 100 + 56 = 156.
  EXPECT_EQ(156u, state->result_pending_until);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(100u + i + 4, state->ready_times[8 + i]);
  model.core.time = 101;
  uint32_t busy = 0;
  // This add shares no register with the divide, so its wait comes from result_pending_until and
  // not from an operand: 156 - 101 = 55 cycles.
  EXPECT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(6, 0, 1, 2), nullptr, &busy));
  EXPECT_EQ(156u, model.core.time);
  EXPECT_EQ(55u, busy);
}

TEST(KynCDPTest, PendingOperandDelaysTheInstruction) {
  OpenModel model;
  model.core.time = 50;
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(4, 3, 1, 2)));  // FMULS S3: ready at 54
  uint32_t busy = 0;
  model.core.time = 52;
  // S3 is the operand still pending. Issued at 52 with the result ready at 54, the add waits 2
  // cycles.
  EXPECT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(6, 4, 3, 3), nullptr, &busy));
  EXPECT_EQ(54u, model.core.time);
  EXPECT_EQ(2u, busy);
}

TEST(KynCDPTest, ResultsRecordedAtTimeZeroAreReadyAtOnce) {
  // Ready times of one cycle before now stay at 0 at time 0 rather than
  // wrapping round to the end of time.
  OpenModel model;
  // The operand is 4.0, so the root read back below is exactly 2.0.
  set_s(model.state, 2, 0x40800000);
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_single(3, 1, 2)));  // FSQRTS S1
  EXPECT_EQ(0u, model.state->ready_times[1]);
  uint32_t word = 0, busy = 0;
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmsr(1, 0), &word, &busy));
  EXPECT_EQ(0u, busy);
  EXPECT_EQ(0x40000000u, word);
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_double(3, 2, 1)));  // FSQRTD D2
  // Reads the high half of D2, so the ready time of a double's upper word is covered as well.
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmdhr(2, 0), &word, &busy));
  EXPECT_EQ(0u, busy);
}

TEST(KynCDPTest, EnabledExceptionSetsEXAndFPINSTThenRefuses) {
  OpenModel model;
  KynState *state = model.state;
  write_fpscr(model, 1u << 10);  // overflow enabled
  // The largest finite single times 2 overflows to plus infinity, 0x7F800000.
  set_s(state, 1, 0x7F7FFFFF);
  set_s(state, 2, 0x40000000);
  const uint32_t fmuls_eq = cdp_single(4, 0, 1, 2) & 0x0FFFFFFF;  // condition EQ
  // The instruction that raises the exception still completes and writes its result; the refusal
  // falls on the next one.
  EXPECT_EQ(6, model.run(CoprocessorKind_CDP, fmuls_eq));
  EXPECT_EQ(0x7F800000u, state->visible_regs[0]);
  uint32_t word = 0;
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPEXC, 0), &word));
  // EX in bit 31 and EN in bit 30 are both set.
  EXPECT_EQ(0xC0000000u, word);
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPINST, 0), &word));
  // FPINST holds the instruction with its condition replaced by always: the EQ field 0 becomes
  // 0xE.
  EXPECT_EQ(fmuls_eq | 0xE0000000u, word);
  EXPECT_EQ(7, model.run(CoprocessorKind_CDP, cdp_single(6, 0, 1, 2)));
  // FPSCR needs an enabled unit, so it is refused while EX is set, although FPEXC and FPINST were
  // readable just above.
  EXPECT_EQ(7, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word));
  // Support code clears EX; the instructions work again.
  word = 0x40000000;
  // EX has to be cleared before FPSCR is written, since that write would be refused too.
  EXPECT_EQ(6, model.run(CoprocessorKind_MCR, fmxr(kFPEXC, 0), &word));
  word = 0;
  write_fpscr(model, 0);
  EXPECT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(6, 0, 1, 2)));
}

TEST(KynCDPTest, UndefinedOpcodesAndPhasesAreRefused) {
  OpenModel model;
  EXPECT_EQ(7, model.run(CoprocessorKind_CDP, cdp_single(9, 0, 1, 2)));
  EXPECT_EQ(7, model.run(CoprocessorKind_CDP, extension_single(4, 0, 1)));
  EXPECT_EQ(7, model.run(CoprocessorKind_CDP, extension_double(31, 0, 1)));
  // The opcode is a valid FADDS; it is the load phase that a data-processing call must refuse.
  EXPECT_EQ(7, model.call(CoprocessorKind_CDP, CoprocessorPhase_LoadStart, cdp_single(6, 0, 1, 2)));
  EXPECT_EQ(0u, model.state->fp_context.flags);
}

TEST(KynCDPTest, FlushToZeroAppliesToTheSquareRootOperand) {
  OpenModel model;
  // Bit 24 turns flush-to-zero on.
  write_fpscr(model, 1u << 24);
  // This is 2^-147, whose true root is far from zero, so a zero result shows that the operand was
  // flushed first.
  set_s(model.state, 2, 0x00000004);  // a denormal
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_single(3, 1, 2)));
  EXPECT_EQ(0u, model.state->visible_regs[1]);
  EXPECT_EQ(0u, model.state->fp_context.flags);
}

TEST(KynCDPTest, HostUnitIsLeftAsItWas) {
  // Taken before the model is opened, so that opening it is covered by the final comparison too.
  const KynHostControl before = Kyn_HostSave();
  OpenModel model;
  set_s(model.state, 4, 0x80000001);
  write_fpscr(model, 1u << 22);                                              // towards plus infinity
  // S4 read as signed is -2147483647, which a double holds exactly, so the directed rounding mode
  // does not alter the expected value.
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, extension_double(17, 0, 2)));  // FSITOD D0, S4
  EXPECT_EQ(0xC1DFFFFFFFC00000u, d_of(model.state, 0));
  ASSERT_EQ(6, model.run(CoprocessorKind_CDP, cdp_single(8, 1, 2, 3)));
  uint32_t fpscr = 2u << 22;
  // A debugger write of FPSCR changes the model's rounding mode to 2, and the host's control word
  // must stay as it was after this path as well.
  model.request(11, CoprocessorKind_DebugWrite, CoprocessorRequest_DebugWrite, 17, &fpscr);
  EXPECT_EQ(2u, model.state->fp_context.rounding_mode);
  EXPECT_EQ(before.word, Kyn_HostSave().word);
}

}  // namespace kyn_cdp_test
