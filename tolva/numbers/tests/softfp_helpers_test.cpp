// The unpacked-number helpers that the model libraries share: normalising, the
// class tests, the default NaN and the infinity, under both formats and under
// a longer descriptor that begins with the same five words.
#include "softfp.h"

#include <gtest/gtest.h>

namespace {

// Checks the helpers on unpacked numbers, which hold a sign, a biased exponent and a mantissa in
// two words with the hidden bit written out. U builds such a number, high mantissa word first, and
// same compares two of them. The tables pair each input with a format descriptor, so one helper is
// tried on double, single and the model layout.
softfp_unpacked U(int32_t sign, int32_t exponent, uint32_t high, uint32_t low) {
  softfp_unpacked number;
  number.sign = sign;
  number.exponent = exponent;
  number.mantissa_lo = low;
  number.mantissa_hi = high;
  return number;
}

::testing::AssertionResult same(const softfp_unpacked &got, const softfp_unpacked &want) {
  // All four fields must match, so two forms of one value that differ in normalisation count as
  // different.
  if (got.sign == want.sign && got.exponent == want.exponent && got.mantissa_hi == want.mantissa_hi &&
      got.mantissa_lo == want.mantissa_lo)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got {" << got.sign << ", " << got.exponent << ", " << std::hex << "0x"
                                       << got.mantissa_hi << "_" << got.mantissa_lo << "}";
}

// A model library's descriptor: the five words, then its own slots.
struct ModelFormat {
  // The helpers receive the address of this member alone, so they see a plain softfp_format and
  // not the slots after it.
  softfp_format words;
  void *slots[3];
};

// The low hidden word comes before the high one. Bit 52 is bit 20 of the high word, hence 0,
// 0x100000.
const ModelFormat kModelDouble = {{2047, 1023, 52, 0, 0x100000}, {nullptr, nullptr, nullptr}};

// The hidden bit sits just above the fraction: bit 52 for double, in the high word, and bit 23 for
// single, in the low word. The sizes pin the structures to four and five 32-bit words with no
// padding.
TEST(SoftfpHelpers, FormatDescriptors) {
  EXPECT_EQ(kSoftfpDoubleFormat.max_exponent, 2047);
  EXPECT_EQ(kSoftfpDoubleFormat.bias, 1023);
  EXPECT_EQ(kSoftfpDoubleFormat.fraction_bits, 52);
  EXPECT_EQ(kSoftfpDoubleFormat.hidden_lo, 0u);
  EXPECT_EQ(kSoftfpDoubleFormat.hidden_hi, 0x00100000u);
  EXPECT_EQ(kSoftfpSingleFormat.max_exponent, 255);
  EXPECT_EQ(kSoftfpSingleFormat.bias, 127);
  EXPECT_EQ(kSoftfpSingleFormat.fraction_bits, 23);
  EXPECT_EQ(kSoftfpSingleFormat.hidden_lo, 0x00800000u);
  EXPECT_EQ(kSoftfpSingleFormat.hidden_hi, 0u);
  EXPECT_EQ(sizeof(softfp_unpacked), 16u);
  EXPECT_EQ(sizeof(softfp_format), 20u);
}

// A mantissa below the hidden bit is shifted up to it, and the exponent becomes 1 minus the shift,
// because exponent 0 has the same scale as exponent 1. Mantissa 1 in double needs 52 shifts and
// gives -51; mantissa 3 needs 51 and gives -50. Zero has no bit to bring up and must come back
// unchanged.
TEST(SoftfpHelpers, Normalise) {
  struct Row {
    const char *what;
    const softfp_format *format;
    int32_t sign, exponent;
    uint64_t mantissa;
    softfp_unpacked result;
  } rows[] = {
      {"smallest double denormal", &kSoftfpDoubleFormat, 1, 0, 1, U(1, -51, 0x00100000, 0)},
      {"denormal one shift short", &kSoftfpDoubleFormat, 0, 0, uint64_t(1) << 51, U(0, 0, 0x00100000, 0)},
      {"normal unchanged", &kSoftfpDoubleFormat, 0, 5, 0x0018000000000000ull, U(0, 5, 0x00180000, 0)},
      {"zero unchanged", &kSoftfpDoubleFormat, 1, 0, 0, U(1, 0, 0, 0)},
      {"single denormal", &kSoftfpSingleFormat, 0, 0, 0x400000, U(0, 0, 0, 0x800000)},
      {"smallest single denormal", &kSoftfpSingleFormat, 0, 0, 1, U(0, -22, 0, 0x800000)},
      {"through a model descriptor", &kModelDouble.words, 0, 0, 3, U(0, -50, 0x00180000, 0)},
  };
  for (const auto &row : rows) {
    // No row expects a 9 in any field, so a field left unwritten shows up.
    softfp_unpacked result = U(9, 9, 9, 9);
    EXPECT_EQ(softfp_normalise(&result, row.sign, row.exponent, row.mantissa, row.format), &result) << row.what;
    EXPECT_TRUE(same(result, row.result)) << row.what;
  }
}

// With the exponent all ones, the hidden bit alone means infinity, the bit below it marks a quiet
// NaN, and other fraction bits without it a signalling one. An all-ones exponent with an empty
// mantissa belongs to no class.
TEST(SoftfpHelpers, ClassTests) {
  struct Row {
    const char *what;
    const softfp_format *format;
    softfp_unpacked number;
    int snan, qnan, infinity, zero;
  } rows[] = {
      {"double signalling NaN", &kSoftfpDoubleFormat, U(0, 2047, 0x00100000, 1), 1, 0, 0, 0},
      {"double quiet NaN", &kSoftfpDoubleFormat, U(1, 2047, 0x00180000, 0), 0, 1, 0, 0},
      {"double infinity", &kSoftfpDoubleFormat, U(1, 2047, 0x00100000, 0), 0, 0, 1, 0},
      {"double zero", &kSoftfpDoubleFormat, U(1, 0, 0, 0), 0, 0, 0, 1},
      {"double one", &kSoftfpDoubleFormat, U(0, 1023, 0x00100000, 0), 0, 0, 0, 0},
      {"double denormal", &kSoftfpDoubleFormat, U(0, 0, 0, 1), 0, 0, 0, 0},
      {"all-ones exponent without mantissa", &kSoftfpDoubleFormat, U(0, 2047, 0, 0), 0, 0, 0, 0},
      {"single signalling NaN", &kSoftfpSingleFormat, U(0, 255, 0, 0x00800001), 1, 0, 0, 0},
      {"single quiet NaN", &kSoftfpSingleFormat, U(0, 255, 0, 0x00C00000), 0, 1, 0, 0},
      {"single infinity", &kSoftfpSingleFormat, U(0, 255, 0, 0x00800000), 0, 0, 1, 0},
      {"model descriptor quiet NaN", &kModelDouble.words, U(0, 2047, 0x00180000, 0), 0, 1, 0, 0},
  };
  for (const auto &row : rows) {
    // The answers are compared as numbers, so a helper must return exactly 1 for yes, not just
    // something nonzero.
    EXPECT_EQ(softfp_is_snan(&row.number, row.format), row.snan) << row.what;
    EXPECT_EQ(softfp_is_qnan(&row.number, row.format), row.qnan) << row.what;
    EXPECT_EQ(softfp_is_infinity(&row.number, row.format), row.infinity) << row.what;
    EXPECT_EQ(softfp_is_zero(&row.number, row.format), row.zero) << row.what;
  }
}

// The default NaN is positive and quiet with bit 0 set; in single, 0x00C00001 without its hidden
// bit packs to 0x7FC00001.
TEST(SoftfpHelpers, DefaultNaNAndInfinity) {
  softfp_unpacked result = U(1, 1, 1, 1);
  EXPECT_EQ(softfp_default_nan(&result, &kSoftfpDoubleFormat), &result);
  EXPECT_TRUE(same(result, U(0, 2047, 0x00180000, 1)));
  // The variable still holds the double result, so the single form must also clear the high
  // mantissa word.
  softfp_default_nan(&result, &kSoftfpSingleFormat);
  EXPECT_TRUE(same(result, U(0, 255, 0, 0x00C00001)));
  EXPECT_EQ(softfp_infinity(&result, &kSoftfpDoubleFormat), &result);
  EXPECT_TRUE(same(result, U(0, 2047, 0x00100000, 0)));
  softfp_infinity(&result, &kSoftfpSingleFormat);
  EXPECT_TRUE(same(result, U(0, 255, 0, 0x00800000)));
}

}  // namespace
