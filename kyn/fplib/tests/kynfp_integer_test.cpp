// Conversions between floating point and 32-bit integers: rounding by mode,
// the small-magnitude rule, and the signed and unsigned saturations.
#include "kynfp.h"
#include "kynfp_test_support.h"

#include <gtest/gtest.h>

namespace kynfp_integer_test {

using kynfp_test::context_for;

// Checks conversions and saturation against tables of literal words. The first test uses Op to
// choose a conversion routine for each row, runs it in a context built for the row's mode, and
// compares the result and the combined flags. The second test skips the conversions and gives a
// magnitude and sign straight to the signed and unsigned saturation functions, whose flag word is
// both input and output. Rows are filled by position, so field order in the structs must match the
// tables.
enum Op { ToSigned, ToUnsigned, FromSigned, FromUnsigned, DoubleToSigned, DoubleToUnsigned };

struct Case {
  const char *what;
  Op op;
  uint64_t a;  // a single in the low word, or a double
  // 0 rounds to nearest with ties to even, 1 towards plus infinity, 2 towards minus infinity, 3
  // towards zero.
  uint32_t mode;
  // Raw bits: an integer for the To and Double rows, a single for the From rows. Thus -3 appears
  // as 0xFFFFFFFD and -1.0 as 0xBF800000.
  uint32_t expected;
  // 1 is invalid and 16 is inexact. A saturated row expects 1 alone, even when a fraction was lost
  // too.
  uint32_t expected_flags;
};

const Case kCases[] = {
    {"2^31 saturates", ToSigned, 0x4F000000, 0, 0x7FFFFFFF, 1},
    {"-2^31 fits", ToSigned, 0xCF000000, 0, 0x80000000, 0},
    {"-(2^31 + 256) saturates", ToSigned, 0xCF000001, 0, 0x80000000, 1},
    {"2.5 to nearest", ToSigned, 0x40200000, 0, 2, 16},
    {"2.5 towards plus", ToSigned, 0x40200000, 1, 3, 16},
    {"3.5 to nearest", ToSigned, 0x40600000, 0, 4, 16},
    {"-2.5 towards minus", ToSigned, 0xC0200000, 2, 0xFFFFFFFD, 16},
    {"-2.5 towards zero", ToSigned, 0xC0200000, 3, 0xFFFFFFFE, 16},
    {"0.4 to nearest", ToSigned, 0x3ECCCCCD, 0, 0, 16},
    {"0.4 towards plus", ToSigned, 0x3ECCCCCD, 1, 1, 16},
    {"0.5 to nearest", ToSigned, 0x3F000000, 0, 0, 16},
    {"0.5 towards plus", ToSigned, 0x3F000000, 1, 1, 16},
    {"2^-149 towards minus", ToSigned, 0x00000001, 2, 0, 16},
    {"-2^-149 towards minus", ToSigned, 0x80000001, 2, 0xFFFFFFFF, 16},
    {"+inf", ToSigned, 0x7F800000, 0, 0x7FFFFFFF, 1},
    {"-inf", ToSigned, 0xFF800000, 0, 0x80000000, 1},
    {"NaN", ToSigned, 0xFFC00000, 0, 0, 1},
    {"-0", ToSigned, 0x80000000, 0, 0, 0},
    {"2^32 saturates", ToUnsigned, 0x4F800000, 0, 0xFFFFFFFF, 1},
    {"+inf unsigned", ToUnsigned, 0x7F800000, 0, 0xFFFFFFFF, 1},
    {"-inf unsigned", ToUnsigned, 0xFF800000, 0, 0, 1},
    {"NaN unsigned", ToUnsigned, 0x7FC00000, 0, 0, 1},
    {"-0.3 rounds to -0", ToUnsigned, 0xBE99999A, 0, 0, 16},
    {"-0.7 rounds to -1", ToUnsigned, 0xBF333333, 0, 0, 1},
    {"2^31 unsigned", ToUnsigned, 0x4F000000, 0, 0x80000000, 0},
    {"-2^31 from signed", FromSigned, 0x80000000, 0, 0xCF000000, 0},
    {"2^31 - 1 from signed", FromSigned, 0x7FFFFFFF, 0, 0x4F000000, 16},
    {"2^31 - 1 towards zero", FromSigned, 0x7FFFFFFF, 3, 0x4EFFFFFF, 16},
    {"-1 from signed", FromSigned, 0xFFFFFFFF, 0, 0xBF800000, 0},
    {"0 from signed", FromSigned, 0, 0, 0x00000000, 0},
    {"2^32 - 1 from unsigned", FromUnsigned, 0xFFFFFFFF, 0, 0x4F800000, 16},
    {"2^32 - 1 towards zero", FromUnsigned, 0xFFFFFFFF, 3, 0x4F7FFFFF, 16},
    {"2^24 + 1 ties to even", FromUnsigned, 0x01000001, 0, 0x4B800000, 16},
    {"2^31 - 0.5 to nearest ties up and saturates", DoubleToSigned, 0x41DFFFFFFFE00000, 0, 0x7FFFFFFF, 1},
    {"2^31 - 0.5 towards zero", DoubleToSigned, 0x41DFFFFFFFE00000, 3, 0x7FFFFFFF, 16},
    {"-2^31 - 0.5 towards zero", DoubleToSigned, 0xC1E0000000100000, 3, 0x80000000, 16},
    {"-2^31 - 0.5 towards minus", DoubleToSigned, 0xC1E0000000100000, 2, 0x80000000, 1},
    {"2^32 - 0.5 to nearest saturates", DoubleToUnsigned, 0x41EFFFFFFFF00000, 0, 0xFFFFFFFF, 1},
    {"2^32 - 0.5 towards zero", DoubleToUnsigned, 0x41EFFFFFFFF00000, 3, 0xFFFFFFFF, 16},
    {"2^64 double", DoubleToUnsigned, 0x43F0000000000000, 0, 0xFFFFFFFF, 1},
};

TEST(KynFPIntegerTest, ConversionsRoundAndSaturate) {
  for (const Case &c : kCases) {
    KynFPContext context = context_for(c.mode);
    // No row expects this word, so a routine that leaves the result unwritten fails the
    // comparison.
    uint32_t result = 0xDEADBEEF;
    uint32_t flags = 0;
    // 0x41DFFFFFFFE00000 splits into high 0x41DFFFFF and low 0xFFE00000; single and integer rows
    // use the low word alone.
    uint32_t high = uint32_t(c.a >> 32), low = uint32_t(c.a);
    switch (c.op) {
      case ToSigned: flags = KynFP_FTOSIS(&result, low, &context); break;
      case ToUnsigned: flags = KynFP_FTOUIS(&result, low, &context); break;
      case FromSigned: flags = KynFP_FSITOS(&result, low, &context); break;
      case FromUnsigned: flags = KynFP_FUITOS(&result, low, &context); break;
      case DoubleToSigned: flags = KynFP_FTOSID(&result, high, low, &context); break;
      case DoubleToUnsigned: flags = KynFP_FTOUID(&result, high, low, &context); break;
    }
    EXPECT_EQ(c.expected, result) << c.what << std::hex << ": got 0x" << result;
    // Flags count whether the routine returns them or leaves them in the context.
    EXPECT_EQ(c.expected_flags, flags | context.flags) << c.what;
  }
}

struct SaturationCase {
  uint64_t magnitude;
  int32_t sign;
  // Saturating replaces this value with 1 rather than adding to it (5 becomes 1); a value that
  // fits leaves it alone (16 stays 16).
  uint32_t flags_in;
  uint32_t signed_result, signed_flags;
  uint32_t unsigned_result, unsigned_flags;
};

const SaturationCase kSaturations[] = {
    {0x80000000, 1, 0, 0x80000000, 0, 0, 1},
    {0x80000001, 1, 16, 0x80000000, 1, 0, 1},
    {0x100000000, 1, 0, 0x80000000, 1, 0, 1},
    {~0ull, 1, 5, 0x80000000, 1, 0, 1},
    {5, 1, 16, 0xFFFFFFFB, 16, 0, 1},
    {0, 1, 16, 0, 16, 0, 16},
    {0x7FFFFFFF, 0, 0, 0x7FFFFFFF, 0, 0x7FFFFFFF, 0},
    {0x80000000, 0, 16, 0x7FFFFFFF, 1, 0x80000000, 16},
    {0xFFFFFFFF, 0, 0, 0x7FFFFFFF, 1, 0xFFFFFFFF, 0},
    {0x100000000, 0, 16, 0x7FFFFFFF, 1, 0xFFFFFFFF, 1},
    {~0ull, 0, 5, 0x7FFFFFFF, 1, 0xFFFFFFFF, 1},
    {0, 0, 1, 0, 1, 0, 1},  // a NaN
};

TEST(KynFPIntegerTest, SaturationTable) {
  for (const SaturationCase &c : kSaturations) {
    uint32_t flags = c.flags_in;
    EXPECT_EQ(c.signed_result, KynFP_SaturateSigned(c.magnitude, c.sign, &flags)) << std::hex << c.magnitude;
    EXPECT_EQ(c.signed_flags, flags) << std::hex << c.magnitude << " sign " << c.sign;
    // The signed call may have overwritten flags: for 0x80000000 with sign 0 it leaves 1, while
    // the unsigned call must start from 16 again.
    flags = c.flags_in;
    EXPECT_EQ(c.unsigned_result, KynFP_SaturateUnsigned(c.magnitude, c.sign, &flags)) << std::hex << c.magnitude;
    EXPECT_EQ(c.unsigned_flags, flags) << std::hex << c.magnitude << " sign " << c.sign;
  }
}

}  // namespace kynfp_integer_test
