// Data processing of the Kyn_nosup model: the bounce rules (one row each),
// vectors with the iteration field and FPINST, the closing steps with
// trap_time, and the scoreboard's stalls of the coprocessor bus.
#include <gtest/gtest.h>

#include <vector>

#include "nosup_model.h"

namespace kyn_nosup_test {
namespace {

using kyn_model_test::cdp_double;
using kyn_model_test::cdp_single;
using kyn_model_test::extension_double;
using kyn_model_test::extension_single;
using kyn_model_test::fmrx;
using kyn_model_test::fmsr;
using kyn_model_test::transfer;

typedef std::vector<std::pair<uint32_t, uint32_t>> Words;  // (S index, value)

const uint32_t kUntouched0 = 0x12345678u, kUntouched1 = 0x9ABCDEF0u;

struct Row {
  const char *name;
  uint32_t fpscr;
  Words setup;
  uint32_t instruction;
  uint32_t ex;    // FPEXC.EX after the instruction
  uint32_t code;  // FPEXC bits 3:0 (and bit 4 for the inexact code 16)
  Words expect;   // S0 and S1 unless listed
};

// Single operations: Sd = S0, Sn = S2, Sm = S4; double ones: Dd = D0, Dn =
// D1 (S3 high, S2 low), Dm = D2 (S5 high, S4 low).
uint32_t s_op(uint32_t opcode) { return cdp_single(opcode, 0, 2, 4); }
uint32_t s_ext(uint32_t extension) { return extension_single(extension, 0, 4); }
uint32_t d_op(uint32_t opcode) { return cdp_double(opcode, 0, 1, 2); }
uint32_t d_ext(uint32_t extension) { return extension_double(extension, 0, 2); }

const uint32_t kOne = 0x3F800000u, kTwo = 0x40000000u, kThree = 0x40400000u, kInfinity = 0x7F800000u,
               kNaN = 0x7FC00000u, kFTZ = 0x01000000u;

TEST(NosupCdp, BounceRules) {
  // name, fpscr, setup, instruction, ex, code, expect
  // clang-format off
  const Row rows[] = {
      {"FADDS 1 + 2 is computed", 0, {{2, kOne}, {4, kTwo}}, s_op(6), 0, 0, {{0, kThree}}},
      {"FADDS with an infinity: code 1, nothing written", 0, {{2, kInfinity}, {4, kOne}}, s_op(6), 1, 1, {}},
      {"FADDS with a NaN: code 1", 0, {{2, kOne}, {4, kNaN}}, s_op(6), 1, 1, {}},
      {"FADDS with a denormal, flush-to-zero clear: code 1", 0, {{2, 1}, {4, kOne}}, s_op(6), 1, 1, {}},
      {"FADDS with a denormal, flush-to-zero set: it counts as +0", kFTZ, {{2, 1}, {4, kOne}}, s_op(6), 0, 0, {{0, kOne}}},
      {"FADDS of exponents 20 and -25: predicted underflow", 0, {{2, 0x0A000000u}, {4, 0x8C800000u}}, s_op(6), 1, 8, {}},
      // 2^-107 - 2^-102 = -(31/32) 2^-102 = -1.9375 x 2^-103: exponent 24.
      {"the same with flush-to-zero: computed", kFTZ, {{2, 0x0A000000u}, {4, 0x8C800000u}}, s_op(6), 0, 0, {{0, 0x8C780000u}}},
      {"FADDS of exponent 253: predicted overflow", 0, {{2, 0x7E800000u}, {4, kOne}}, s_op(6), 1, 4, {}},
      {"FSUBS of exponents 20 and 25: an effective subtraction", 0, {{2, 0x0A000000u}, {4, 0x0C800000u}}, s_op(7), 1, 8, {}},
      {"FMULS of exponents 190 and 191 (estimate 254): code 4", 0, {{2, 0x5F000000u}, {4, 0x5F800000u}}, s_op(4), 1, 4, {}},
      {"FMULS of two smallest normals (estimate below 1): code 8", 0, {{2, 0x00800000u}, {4, 0x00800000u}}, s_op(4), 1, 8, {}},
      {"FMULS 2 x 3", 0, {{2, kTwo}, {4, kThree}}, s_op(4), 0, 0, {{0, 0x40C00000u}}},
      {"FNMULS 2 x 3", 0, {{2, kTwo}, {4, kThree}}, s_op(5), 0, 0, {{0, 0xC0C00000u}}},
      {"FDIVS 1 / 0: code 2, nothing written", 0, {{2, kOne}, {4, 0}}, s_op(8), 1, 2, {}},
      {"FDIVS 0 / 0: code 1", 0, {{2, 0}, {4, 0}}, s_op(8), 1, 1, {}},
      {"FDIVS 6 / 3", 0, {{2, 0x40C00000u}, {4, kThree}}, s_op(8), 0, 0, {{0, kTwo}}},
      {"FDIVS of exponent 253 by 0.5 (estimate 254): code 4", 0, {{2, 0x7E800000u}, {4, 0x3F000000u}}, s_op(8), 1, 4, {}},
      // The library's default NaN has the lowest fraction bit set.
      {"FSQRTS of -1: code 1, the default NaN written", 0, {{4, 0xBF800000u}}, s_ext(3), 1, 1, {{0, 0x7FC00001u}}},
      {"FSQRTS of 4 is exact", 0, {{4, 0x40800000u}}, s_ext(3), 0, 0, {{0, kTwo}}},
      {"FSQRTS of 2: inexact, code 16 without a bounce", 0, {{4, kTwo}}, s_ext(3), 0, 16, {{0, 0x3FB504F3u}}},
      {"FTOUIS of -0: code 1", 0, {{4, 0x80000000u}}, s_ext(24), 1, 1, {}},
      {"FTOUIS of an infinity: code 1", 0, {{4, kInfinity}}, s_ext(24), 1, 1, {}},
      {"FTOSIS of 2^30 (nearest): code 1, saturated", 0, {{4, 0x4E800000u}}, s_ext(26), 1, 1, {{0, 0x7FFFFFFFu}}},
      {"FTOSIZS of 2^30 is converted", 0, {{4, 0x4E800000u}}, s_ext(27), 0, 0, {{0, 0x40000000u}}},
      {"FTOUIS of 2^31 (nearest): code 1", 0, {{4, 0x4F000000u}}, s_ext(24), 1, 1, {{0, 0xFFFFFFFFu}}},
      {"FTOUIZS of 2^31 is converted", 0, {{4, 0x4F000000u}}, s_ext(25), 0, 0, {{0, 0x80000000u}}},
      {"FSITOS of -1", 0, {{4, 0xFFFFFFFFu}}, s_ext(17), 0, 0, {{0, 0xBF800000u}}},
      {"FCVTDS of 1 into D0", 0, {{4, kOne}}, s_ext(15), 0, 0, {{0, 0}, {1, 0x3FF00000u}}},
      {"FMACS 1 + 2 x 3", 0, {{0, kOne}, {2, kTwo}, {4, kThree}}, s_op(0), 0, 0, {{0, 0x40E00000u}}},
      {"FNMACS 1 - 2 x 3", 0, {{0, kOne}, {2, kTwo}, {4, kThree}}, s_op(1), 0, 0, {{0, 0xC0A00000u}}},
      {"FMSCS -1 + 2 x 3", 0, {{0, kOne}, {2, kTwo}, {4, kThree}}, s_op(2), 0, 0, {{0, 0x40A00000u}}},
      {"FNMSCS -1 - 2 x 3", 0, {{0, kOne}, {2, kTwo}, {4, kThree}}, s_op(3), 0, 0, {{0, 0xC0E00000u}}},
      {"FMACS with an accumulator of exponent 253: code 4", 0, {{0, 0x7E800000u}, {2, kOne}, {4, kOne}}, s_op(0), 1, 4, {{0, 0x7E800000u}}},
      {"FMACS whose product underflows into an overflowing accumulator: code 12", 0, {{0, 0x7E800000u}, {2, 0x00800000u}, {4, 0x00800000u}}, s_op(0), 1, 12, {{0, 0x7E800000u}}},
      // 2^-100 + 2^-50 x -2^-50: estimate 27, opposite signs.
      {"FMACS of tiny opposite addends: code 8", 0, {{0, 0x0D800000u}, {2, 0x26800000u}, {4, 0xA6800000u}}, s_op(0), 1, 8, {{0, 0x0D800000u}}},
      {"FMACS with a NaN accumulator: code 1", 0, {{0, kNaN}, {2, kOne}, {4, kOne}}, s_op(0), 1, 1, {{0, kNaN}}},
      {"FCMPS with a NaN: code 1", 0, {{0, kOne}, {4, kNaN}}, extension_single(8, 0, 4), 1, 1, {{0, kOne}}},
      {"FADDD 1 + 2", 0, {{3, 0x3FF00000u}, {2, 0}, {5, 0x40000000u}, {4, 0}}, d_op(6), 0, 0, {{1, 0x40080000u}, {0, 0}}},
      {"FADDD with an infinity: code 1", 0, {{3, 0x7FF00000u}, {2, 0}, {5, 0x40000000u}, {4, 0}}, d_op(6), 1, 1, {}},
      {"FMULD of exponents 1534 and 1534 (estimate 2045): code 4", 0, {{3, 0x5FE00000u}, {2, 0}, {5, 0x5FE00000u}, {4, 0}}, d_op(4), 1, 4, {}},
      {"FDIVD 1 / 0: code 2, the infinity written", 0, {{3, 0x3FF00000u}, {2, 0}, {5, 0}, {4, 0}}, d_op(8), 1, 2, {{1, 0x7FF00000u}, {0, 0}}},
      {"FCVTSD of 1e300: code 4", 0, {{5, 0x7E37E43Cu}, {4, 0x8800759Cu}}, d_ext(15), 1, 4, {}},
      {"FCVTSD of 1e-300 with flush-to-zero: +0", kFTZ, {{5, 0x01A56E1Fu}, {4, 0xC2F8F359u}}, d_ext(15), 0, 0, {{0, 0}}},
      {"FCVTSD of 1e-300 without flush-to-zero: code 8", 0, {{5, 0x01A56E1Fu}, {4, 0xC2F8F359u}}, d_ext(15), 1, 8, {}},
      {"FCVTSD of 1", 0, {{5, 0x3FF00000u}, {4, 0}}, d_ext(15), 0, 0, {{0, kOne}}},
      {"FSITOD of -2^31", 0, {{4, 0x80000000u}}, d_ext(17), 0, 0, {{1, 0xC1E00000u}, {0, 0}}},
      {"FUITOD of 2^32 - 1", 0, {{4, 0xFFFFFFFFu}}, d_ext(16), 0, 0, {{1, 0x41EFFFFFu}, {0, 0xFFE00000u}}},
      {"FTOUID of -1: code 1", 0, {{5, 0xBFF00000u}, {4, 0}}, d_ext(24), 1, 1, {}},
      {"FTOSID of 2^30 (nearest): code 1", 0, {{5, 0x41D00000u}, {4, 0}}, d_ext(26), 1, 1, {{0, 0x7FFFFFFFu}}},
      {"FTOSIZD of 2^30 is converted", 0, {{5, 0x41D00000u}, {4, 0}}, d_ext(27), 0, 0, {{0, 0x40000000u}}},
  };
  // clang-format on
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    NosupModel model;
    model.enable();
    model.set_fpscr(row.fpscr);
    model.set_s(0, kUntouched0);
    model.set_s(1, kUntouched1);
    for (const auto &word : row.setup) model.set_s(word.first, word.second);
    EXPECT_EQ(model.cdp(row.instruction), CoprocessorResult_Done);
    EXPECT_EQ(model.state->fpexc_ex, row.ex);
    EXPECT_EQ(model.state->fpexc_3_0, row.code);
    uint32_t expect0 = kUntouched0, expect1 = kUntouched1;
    for (const auto &word : row.setup) {
      if (word.first == 0) expect0 = word.second;
      if (word.first == 1) expect1 = word.second;
    }
    for (const auto &word : row.expect) (word.first == 0 ? expect0 : expect1) = word.second;
    EXPECT_EQ(model.s(0), expect0);
    EXPECT_EQ(model.s(1), expect1);
  }
}

TEST(NosupCdp, CompareFlags) {
  struct Case {
    const char *name;
    uint32_t fd, fm;
    uint32_t instruction;
    uint32_t nzcv;
  };
  const Case cases[] = {
      {"1 with 1: Z and C", kOne, kOne, extension_single(8, 8, 4), 0x6},
      {"1 with 2: N", kOne, kTwo, extension_single(8, 8, 4), 0x8},
      {"2 with 1: C", kTwo, kOne, extension_single(9, 8, 4), 0x2},
      {"-1 with zero: N", 0xBF800000u, 0, extension_single(10, 8, 4), 0x8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NosupModel model;
    model.enable();
    // Fd = S8, outside bank 0, with a vector length: a compare is not
    // repeated (S9 = 0 with S4 would change the flags).
    model.set_fpscr(0x00030000u);
    model.set_s(8, c.fd);
    model.set_s(4, c.fm);
    EXPECT_EQ(model.cdp(c.instruction), CoprocessorResult_Done);
    const uint32_t nzcv =
        model.state->fpscr_n << 3 | model.state->fpscr_z << 2 | model.state->fpscr_c << 1 | model.state->fpscr_v;
    EXPECT_EQ(nzcv, c.nzcv);
    EXPECT_EQ(model.state->fpexc_ex, 0u);
  }
}

TEST(NosupCdp, RefusesWhileDisabledBouncedOrRepeated) {
  NosupModel model;
  EXPECT_EQ(model.cdp(s_op(6)), CoprocessorResult_Cannot);  // disabled
  model.enable();
  EXPECT_EQ(model.call(CoprocessorKind_CDP, CoprocessorPhase_Repeat, s_op(6)), CoprocessorResult_Cannot);
  EXPECT_EQ(model.cdp(cdp_single(9, 0, 2, 4)), CoprocessorResult_Cannot);     // opcode 9
  EXPECT_EQ(model.cdp(extension_single(5, 0, 4)), CoprocessorResult_Cannot);  // extension 5
  model.set_s(2, kInfinity);
  EXPECT_EQ(model.cdp(s_op(6)), CoprocessorResult_Done);
  EXPECT_EQ(model.cdp(s_op(6)), CoprocessorResult_Cannot);  // bounced
}

// A vector FADDS of four (S8-S11 = S16-S19 + S24-S27) whose third element
// has a NaN: two elements written, the third bounces, the fourth never runs.
TEST(NosupCdp, VectorBounceLeavesTheIterationFieldAndFPINST) {
  NosupModel model;
  model.enable();
  model.set_fpscr(0x00030000u);  // LEN 3: four iterations
  for (uint32_t k = 0; k < 4; ++k) {
    model.set_s(8 + k, kUntouched0);
    model.set_s(16 + k, kOne);
    model.set_s(24 + k, kTwo);
  }
  model.set_s(18, kNaN);
  EXPECT_EQ(model.cdp(cdp_single(6, 8, 16, 24)), CoprocessorResult_Done);
  EXPECT_EQ(model.s(8), kThree);
  EXPECT_EQ(model.s(9), kThree);
  EXPECT_EQ(model.s(10), kUntouched0);
  EXPECT_EQ(model.s(11), kUntouched0);
  // EX, EN, iteration field (4 - 2 - 2) & 7 = 0, code 1.
  EXPECT_EQ(model.fpexc(), 0xC0000001u);
  // Opcode bits 21 and 20; Fn = S18 (bits 19:16 = 9), Fd = S10 (15:12 = 5),
  // Fm = S26 (3:0 = 13).
  EXPECT_EQ(model.fpinst(), 0xEE395A0Du);
  uint32_t word;
  EXPECT_EQ(model.mrc(fmrx(1, 0), &word), CoprocessorResult_Cannot);  // FPSCR refused while bounced
}

TEST(NosupCdp, VectorSquareRootsCompleteThoughInexact) {
  NosupModel model;
  model.enable();
  model.set_fpscr(0x00010000u);  // LEN 1: two iterations
  model.set_s(12, kTwo);
  model.set_s(13, kThree);
  EXPECT_EQ(model.cdp(extension_single(3, 8, 12)), CoprocessorResult_Done);
  EXPECT_EQ(model.s(8), 0x3FB504F3u);  // sqrt 2 = 1.4142135..., rounded to nearest
  EXPECT_EQ(model.s(9), 0x3FDDB3D7u);  // sqrt 3 = 1.7320508...
  EXPECT_EQ(model.state->fpexc_ex, 0u);
  EXPECT_EQ(model.state->fpexc_3_0, 16u);
  // Field B on the last iteration: (2 - 1 - 1) & 7.
  EXPECT_EQ(model.state->fpexc_10_8, 0u);
}

TEST(NosupCdp, InexactTrapExecutesNothing) {
  NosupModel model;
  model.enable();
  model.set_fpscr(0x00001000u);
  model.set_s(0, kUntouched0);
  model.set_s(2, kOne);
  model.set_s(4, kTwo);
  EXPECT_EQ(model.cdp(s_op(6)), CoprocessorResult_Done);
  EXPECT_EQ(model.s(0), kUntouched0);
  EXPECT_EQ(model.state->fpexc_ex, 1u);
}

TEST(NosupCdp, ConversionTowardsZeroRestoresTheRoundingMode) {
  NosupModel model;
  model.enable();
  model.set_fpscr(0x00400000u);  // towards plus infinity
  model.set_s(4, kInfinity);
  EXPECT_EQ(model.cdp(s_ext(25)), CoprocessorResult_Done);
  EXPECT_EQ(model.state->fpexc_3_0, 1u);
  EXPECT_EQ(model.state->fp_context.rounding_mode, 1u);
}

TEST(NosupCdp, DoubleDivideWritesItsLineThroughTheHost) {
  NosupModel model;
  model.enable();
  model.host.text.clear();
  model.set_fpscr(0x00010000u);  // two iterations from D4
  model.set_d(6, 0x3FF00000u, 0);
  model.set_d(7, 0x3FF00000u, 0);
  model.set_d(5, 0x40000000u, 0);
  EXPECT_EQ(model.cdp(cdp_double(8, 4, 6, 5)), CoprocessorResult_Done);
  EXPECT_EQ(model.host.text, "read registers\nread registers\n");
}

// An enabled trap whose flag is set ends every computed instruction with EX
// and trap_time; a load proceeds until trap_time.
TEST(NosupCdp, TrapTimeAndTheLoadThatProceedsUntilIt) {
  struct Case {
    const char *name;
    uint32_t fpexc;  // written before the instruction (EN and a code)
    uint64_t bus;
    uint32_t fpscr;
    uint32_t fn;
    uint64_t trap_time;
  };
  const Case cases[] = {
      // Issue 50, one iteration: 51; code bit 0 clear: + 1.
      {"overflow trap with its flag set", 0x40000000u, 50, 0x00000404u, kOne, 52},
      // Code 1 from the operand check: issue - 1.
      {"a bounce with code 1 under the trap", 0x40000000u, 50, 0x00000404u, kInfinity, 50},
      // Nothing executes under the inexact trap: issue 0; the earlier code's
      // bit 0 asks for issue - 1, which stays 0.
      {"issue time 0 never wraps", 0x40000001u, 0, 0x00001010u, kOne, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NosupModel model;
    model.mcr(kyn_model_test::fmxr(8, 0), c.fpexc);
    model.set_fpscr(c.fpscr);
    model.set_s(2, c.fn);
    model.set_s(4, kTwo);
    model.set_bus(c.bus);
    ASSERT_EQ(model.cdp(s_op(6)), CoprocessorResult_Done);
    EXPECT_EQ(model.state->fpexc_ex, 1u);
    EXPECT_EQ(model.state->trap_time, c.trap_time);
    const uint32_t flds = transfer(false, 0xC, 6, 1);
    if (c.trap_time > c.bus) {
      EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, flds), CoprocessorResult_Done);
      model.set_bus(c.trap_time - 1);
      EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, flds), CoprocessorResult_Done);
      model.set_bus(c.trap_time);
    }
    EXPECT_EQ(model.call(CoprocessorKind_LDC, CoprocessorPhase_First, flds), CoprocessorResult_Cannot);
  }
}

// The scoreboard stalls the core by raising the bus count; times are worked
// from the rules: results ready at bus + i + 4 (divides bus + 14 i - 1), the
// unit busy until bus + count, system transfers at least 3 after that and 3
// more, FMSTAT at the compare's bus + 4.
TEST(NosupCdp, ScoreboardStalls) {
  struct Case {
    const char *name;
    std::vector<std::pair<uint64_t, uint32_t>> steps;  // (bus time set before, CDP or transfer)
    uint64_t bus_after;
  };
  const uint32_t fadds = s_op(6), fmrs_s0 = fmsr(0, 1) | 0x00100000u, fmrx_fpsid = fmrx(0, 1), fmstat = fmrx(1, 15),
                 fcmps = extension_single(8, 0, 4), fdivs = s_op(8), fmsr_s2 = fmsr(2, 1),
                 fadds_from_s2 = cdp_single(6, 6, 2, 4);
  const Case cases[] = {
      {"a transfer waits for a result", {{100, fadds}, {100, fmrs_s0}}, 104},
      {"a system transfer waits for the unit and 3 more", {{100, fadds}, {100, fmrx_fpsid}}, 104 + 3},
      {"FMSTAT waits for the compare's flags only", {{200, fcmps}, {200, fmstat}}, 204},
      {"an operand waits for an FMSR result", {{10, fmsr_s2}, {10, fadds_from_s2}}, 14},
      {"a divide's first result is ready a cycle before its issue, held at 0", {{0, fdivs}, {0, fmrs_s0}}, 0},
      {"the next data processing waits for the divide unit", {{0, fdivs}, {0, fadds_from_s2}}, 14},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NosupModel model;
    model.enable();
    model.set_s(2, kOne);
    model.set_s(4, kTwo);
    for (const auto &step : c.steps) {
      model.set_bus(step.first);
      const uint32_t word = step.second;
      uint32_t data = kOne;
      if ((word & 0x0E000010u) == 0x0E000000u)
        EXPECT_EQ(model.cdp(word), CoprocessorResult_Done);
      else if (word & 0x00100000u)
        EXPECT_EQ(model.mrc(word, &data), CoprocessorResult_Done);
      else
        EXPECT_EQ(model.mcr(word, data), CoprocessorResult_Done);
    }
    EXPECT_EQ(model.bus(), c.bus_after);
  }
}

// The scoreboard belongs to the library: a re-opened model still waits for a
// compare made under the earlier one.
TEST(NosupCdp, ScoreboardIsSharedByEveryOpen) {
  {
    NosupModel first;
    first.enable();
    first.set_bus(300);
    first.set_s(0, kOne);
    first.set_s(4, kOne);
    ASSERT_EQ(first.cdp(extension_single(8, 0, 4)), CoprocessorResult_Done);
  }
  NosupModel second({}, false);
  second.enable();
  second.set_bus(10);
  uint32_t word;
  EXPECT_EQ(second.mrc(fmrx(1, 15), &word), CoprocessorResult_Done);
  EXPECT_EQ(second.bus(), 304u);
}

}  // namespace
}  // namespace kyn_nosup_test
