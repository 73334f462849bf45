// The rounding machinery on its own: the increment each mode asks for, and
// the second rounding of tiny results as the library defines it (the tie
// moved off by the first rounding, the flush, the far-below-range case).
#include "kynfp.h"
#include "kynfp_test_support.h"

#include <gtest/gtest.h>

namespace kynfp_round_test {

using kynfp_test::context_for;

constexpr uint64_t kHalf = 0x8000000000000000ull;

struct IncrementCase {
  int32_t sign;
  uint32_t mantissa_lo;
  uint64_t round;
  uint32_t mode;
  int expected;
};

const IncrementCase kIncrements[] = {
    {0, 0, 0, 0, 0},                                    // exact in every mode
    {1, 0, 0, 1, 0},          {0, 0, kHalf + 1, 0, 1},  // above half
    {0, 0, kHalf - 1, 0, -1},                           // below half
    {0, 1, kHalf, 0, 1},                                // tie, odd: up to even
    {0, 2, kHalf, 0, -1},                               // tie, even: stays
    {0, 0, 1, 1, 1},                                    // towards plus infinity
    {1, 0, 1, 1, -1},         {0, 0, 1, 2, -1},         // towards minus infinity
    {1, 0, 1, 2, 1},          {0, 0, ~0ull, 3, -1},     // towards zero
    {1, 0, ~0ull, 3, -1},
};

TEST(KynFPRoundTest, IncrementFollowsModeSignAndRoundWord) {
  for (const IncrementCase &c : kIncrements)
    EXPECT_EQ(c.expected, KynFP_RoundIncrement(c.sign, c.mantissa_lo, c.round, c.mode))
        << "sign " << c.sign << " lsb " << c.mantissa_lo << " round " << std::hex << c.round << " mode " << c.mode;
}

TEST(KynFPRoundTest, ApplyRoundingCarriesIntoTheExponent) {
  softfp_unpacked number = {0, 100, 0xFFFFFF, 0};
  EXPECT_EQ(1, KynFP_ApplyRounding(&number, kHalf, 0, &kKynFPSingle));
  EXPECT_EQ(101, number.exponent);
  EXPECT_EQ(0x800000u, number.mantissa_lo);
}

// A number already rounded once at full precision, handed to the tiny
// rounding: the single format, so a mantissa with bit 23 set.
struct TinyCase {
  const char *what;
  int32_t sign;
  int32_t exponent;
  uint32_t mantissa;
  int first_increment;
  uint32_t mode;
  uint32_t flush_to_zero;
  uint32_t expected_word;
  uint32_t expected_flags;
};

const TinyCase kTinyCases[] = {
    // 0x800001 >> 1 leaves exactly half: truncated first, the value lies
    // above the tie and rounds up; rounded up first, it lies below.
    {"tie after truncation goes up", 0, 0, 0x800001, -1, 0, 0, 0x00400001, 24},
    {"tie after rounding up goes down", 0, 0, 0x800001, 1, 0, 0, 0x00400000, 24},
    {"exact tie rounds to even", 0, 0, 0x800001, 0, 0, 0, 0x00400000, 24},
    // 0x800002 >> 1 loses nothing: exact here, inexact only if the first
    // rounding was.
    {"no bits lost, first exact", 0, 0, 0x800002, 0, 0, 0, 0x00400001, 0},
    {"no bits lost, first inexact", 1, 0, 0x800002, -1, 0, 0, 0x80400001, 16},
    // 0xFFFFFF >> 1 = 0x7FFFFF and half: rounds up into the smallest normal.
    {"rounds up to the smallest normal", 0, 0, 0xFFFFFF, 0, 0, 0, 0x00800000, 24},
    // Far below the range: only the directed mode away from zero gives the
    // smallest denormal.
    {"far below, nearest", 0, -100, 0x800000, 0, 0, 0, 0x00000000, 24},
    {"far below, towards plus", 0, -100, 0x800000, 0, 1, 0, 0x00000001, 24},
    {"far below negative, towards minus", 1, -100, 0x800000, 0, 2, 0, 0x80000001, 24},
    {"far below negative, towards plus", 1, -100, 0x800000, 0, 1, 0, 0x80000000, 24},
    // Flush-to-zero: +0 whatever the sign, no flags.
    {"flush drops the sign", 1, -3, 0x900000, -1, 0, 1, 0x00000000, 0},
    // Zero keeps its sign; a normal exponent passes unchanged.
    {"zero mantissa", 1, -5, 0, 0, 0, 0, 0x80000000, 0},
    {"normal passes", 0, 1, 0x800000, -1, 0, 0, 0x00800000, 0},
};

TEST(KynFPRoundTest, TinyResultsRoundAsTheLibraryDefines) {
  for (const TinyCase &c : kTinyCases) {
    KynFPContext context = context_for(c.mode, c.flush_to_zero);
    softfp_unpacked number = {c.sign, c.exponent, c.mantissa, 0};
    softfp_unpacked result;
    uint32_t flags = KynFP_RoundTiny(&context, &result, &number, c.first_increment, c.mode, &kKynFPSingle);
    EXPECT_EQ(c.expected_word, KynFP_PackSingle(result.sign, result.exponent, result.mantissa_lo)) << c.what;
    EXPECT_EQ(c.expected_flags, flags) << c.what;
  }
}

TEST(KynFPRoundTest, OverflowGivesInfinityOrTheLargestByModeAndSign) {
  // The exponent one above the largest finite: each mode and sign.
  struct Case {
    uint32_t mode;
    int32_t sign;
    uint32_t expected;
  } const cases[] = {
      {0, 0, 0x7F800000}, {0, 1, 0xFF800000}, {1, 0, 0x7F800000}, {1, 1, 0xFF7FFFFF},
      {2, 0, 0x7F7FFFFF}, {2, 1, 0xFF800000}, {3, 0, 0x7F7FFFFF}, {3, 1, 0xFF7FFFFF},
  };
  for (const auto &c : cases) {
    KynFPContext context = context_for(c.mode);
    softfp_unpacked number = {c.sign, 255, 0x800000, 0};
    softfp_unpacked result;
    EXPECT_EQ(20u, KynFP_Round(&result, &number, 0, &context, &kKynFPSingle));
    EXPECT_EQ(c.expected, KynFP_PackSingle(result.sign, result.exponent, result.mantissa_lo))
        << "mode " << c.mode << " sign " << c.sign;
  }
}

TEST(KynFPRoundTest, DescriptorsStoreAndReadStoredValues) {
  uint32_t value[2] = {0x80000000u, 0};
  EXPECT_EQ(1, KynFP_IsZeroRaw(&kKynFPDouble, value));
  value[1] = 1;  // the smallest double denormal, negative
  EXPECT_EQ(0, KynFP_IsZeroRaw(&kKynFPDouble, value));
  EXPECT_EQ(0, KynFP_IsDenormalFZ(&kKynFPDouble, value, 0));
  EXPECT_EQ(1, KynFP_IsDenormalFZ(&kKynFPDouble, value, 1));
  KynFPContext flushing = context_for(0, 1);
  EXPECT_EQ(0u, KynFP_CheckOperand(value, &kKynFPDouble, &flushing));
  EXPECT_EQ(0u, value[0]);
  EXPECT_EQ(0u, value[1]);

  uint32_t single = 0x80000200u;  // -2^-140: left alone without flush-to-zero
  KynFPContext plain = context_for(0, 0);
  KynFP_CheckOperand(&single, &kKynFPSingle, &plain);
  EXPECT_EQ(0x80000200u, single);
  KynFP_CheckOperand(&single, &kKynFPSingle, &flushing);
  EXPECT_EQ(0u, single);

  // The conversion descriptor reads a double and stores a single.
  uint32_t wide[2] = {0x3FF00000u, 0};
  softfp_unpacked number;
  kKynFPDoubleToSingle.raw_unpack(&number, wide);
  EXPECT_EQ(1023, number.exponent);
  uint32_t narrow = 0;
  softfp_unpacked one = {0, 127, 0x800000, 0};
  kKynFPDoubleToSingle.store(&narrow, &one);
  EXPECT_EQ(0x3F800000u, narrow);
}

}  // namespace kynfp_round_test
