// The routines without support code (the context's support_code clear): the
// prediction answers that a model without support code bounces on, and
// whether the result is written.  Every expected word is worked by hand
// from the exponent fields.
#include "kynfp.h"

#include <gtest/gtest.h>

namespace kynfp_prediction_test {

// Checks what the routines answer when they may refuse an operation instead of computing it. The
// main test runs each row with support_code clear and compares the answer and the first result
// word, so it tells a refusal that writes nothing from one that still stores a value. The other
// tests set support_code for operands refused before, try the operand check under both switches,
// and convert integers to double, where both result words matter.
enum Op { MulS, DivS, AddS, SubS, ToSignedS, ToUnsignedS, MulD, CvtDS, CvtSD };

// Preloaded into result words; as an expected value it means the routine must leave the word
// untouched.
const uint32_t kSentinel = 0xCAFEF00Du;

struct Case {
  const char *what;
  Op op;
  uint32_t a, b;  // single words, or the high words of doubles (low words 0)
  uint32_t mode, flush_to_zero, multiply_accumulate;
  // 0 means the result was computed; 1 is invalid, 4 predicted overflow, 8 predicted underflow.
  uint32_t answer;
  uint32_t result;  // the result word (single) or high word; kSentinel: not written
};

// Exponent fields: 0x5F000000 190, 0x5F800000 191, 0x00800000 1,
// 0x7E800000 253, 0x3F000000 126 (0.5), 0x01000000 2, 0x40000000 128 (2.0),
// 0x4E800000 157 (2^30), 0x4F000000 158 (2^31), 0x4F800000 159 (2^32),
// 0x0A000000 20, 0x8C800000 25 negative, 0x8D800000 27 negative (-2^-100),
// 0x2B800000 87 (2^-40); doubles 0x5FE00000 1534.
const Case kCases[] = {
    {"product estimate 190 + 191 - 127 = 254: overflow, nothing written", MulS, 0x5F000000, 0x5F800000, 0, 0, 0, 4,
     kSentinel},
    {"product estimate 1 + 1 - 127 below 1: underflow, nothing written", MulS, 0x00800000, 0x00800000, 0, 0, 0, 8,
     kSentinel},
    {"the same with flush-to-zero: computed, flushed", MulS, 0x00800000, 0x00800000, 0, 1, 0, 0, 0x00000000},
    {"a zero operand is not predicted", MulS, 0x00000000, 0x7F000000, 0, 0, 0, 0, 0x00000000},
    {"2 x 3", MulS, 0x40000000, 0x40400000, 0, 0, 0, 0, 0x40C00000},
    {"double product estimate 1534 + 1534 - 1023 = 2045: overflow", MulD, 0x5FE00000, 0x5FE00000, 0, 0, 0, 4,
     kSentinel},
    {"quotient estimate 253 - 126 + 127 = 254: overflow, 2^127 stored", DivS, 0x7E800000, 0x3F000000, 0, 0, 0, 4,
     0x7F000000},
    {"quotient estimate 2 - 128 + 127 = 1: underflow, 2^-126 stored", DivS, 0x01000000, 0x40000000, 0, 0, 0, 8,
     0x00800000},
    {"signed 2^30 to nearest reaches the limit 157: saturated, invalid", ToSignedS, 0x4E800000, 0, 0, 0, 0, 1,
     0x7FFFFFFF},
    {"signed -2^30 to nearest: saturated negative", ToSignedS, 0xCE800000, 0, 0, 0, 0, 1, 0x80000000},
    {"signed 2^30 towards zero (limit 158) is converted", ToSignedS, 0x4E800000, 0, 3, 0, 0, 0, 0x40000000},
    {"unsigned 2^31 to nearest reaches the limit 158", ToUnsignedS, 0x4F000000, 0, 0, 0, 0, 1, 0xFFFFFFFF},
    {"unsigned 2^31 towards zero (limit 159) is converted", ToUnsignedS, 0x4F000000, 0, 3, 0, 0, 0, 0x80000000},
    {"unsigned 2^32 towards zero reaches the limit 159", ToUnsignedS, 0x4F800000, 0, 3, 0, 0, 1, 0xFFFFFFFF},
    {"a multiply-accumulate product below the range under flush-to-zero is a signed zero", MulS, 0x8D800000,
     0x2B800000, 0, 1, 1, 0, 0x80000000},
    {"sum with an exponent of 253: overflow, the first operand left", AddS, 0x7E800000, 0x3F800000, 0, 0, 0, 4,
     0x7E800000},
    {"the same inside a multiply-accumulate is computed", AddS, 0x7E800000, 0x3F800000, 0, 0, 1, 0, 0x7E800000},
    {"effective subtraction below exponent 32: underflow", AddS, 0x0A000000, 0x8C800000, 0, 0, 0, 8, 0x0A000000},
    {"the same difference by subtraction", SubS, 0x0A000000, 0x0C800000, 0, 0, 0, 8, 0x0A000000},
    {"+0 + -0 is no underflow", AddS, 0x00000000, 0x80000000, 0, 0, 0, 0, 0x00000000},
    {"widening an infinity is refused", CvtDS, 0x7F800000, 0, 0, 0, 0, 1, kSentinel},
    {"narrowing a NaN is refused", CvtSD, 0x7FF80000, 0, 0, 0, 0, 1, kSentinel},
};

// Predictions rest on exponent fields, so they can refuse a result that would fit: 2^63 x 2^64 is
// a finite 2^127, yet its estimate of 254 answers 4. What is left behind depends on the operation.
// In the refused rows a product keeps the sentinel, a quotient is stored, a sum or difference
// leaves the first operand, and an integer conversion stores its saturated limit.
TEST(KynFPPrediction, AnswersWithoutSupportCode) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The empty braces zero every member, so the ones not assigned below, flags among them, start
    // clear in each row.
    KynFPContext context = {};
    context.rounding_mode = c.mode;
    context.flush_to_zero = c.flush_to_zero;
    context.multiply_accumulate = c.multiply_accumulate;
    context.support_code = 0;
    // Two words, because the double routines take a pair with the high word first; single results
    // are read from the first.
    uint32_t result[2] = {kSentinel, kSentinel};
    uint32_t answer = 0;
    switch (c.op) {
      case MulS: answer = KynFP_FMULS(result, c.a, c.b, &context); break;
      case DivS: answer = KynFP_FDIVS(result, c.a, c.b, &context); break;
      case AddS: answer = KynFP_FADDS(result, c.a, c.b, &context); break;
      case SubS: answer = KynFP_FSUBS(result, c.a, c.b, &context); break;
      case ToSignedS: answer = KynFP_FTOSIS(result, c.a, &context); break;
      case ToUnsignedS: answer = KynFP_FTOUIS(result, c.a, &context); break;
      // The double rows carry high words only, so zeros are passed for the low ones: 0x5FE00000
      // and 0 make 2^511.
      case MulD: answer = KynFP_FMULD(result, c.a, 0, c.b, 0, &context); break;
      case CvtDS: answer = KynFP_FCVTDS(result, c.a, &context); break;
      case CvtSD: answer = KynFP_FCVTSD(result, c.a, 0, &context); break;
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(result[0], c.result);
  }
}

// With support code the same operands are computed in full: no prediction.
TEST(KynFPPrediction, SupportCodeComputesInFull) {
  // These operands were refused in the table above: the product at estimate 254, and 2^30 to
  // nearest at the limit 157. One context and one result serve both calls, so each value is
  // checked before the next call overwrites it.
  KynFPContext context = {};
  context.support_code = 1;
  uint32_t result = kSentinel;
  EXPECT_EQ(KynFP_FMULS(&result, 0x5F000000, 0x5F800000, &context), 0u);
  EXPECT_EQ(result, 0x7F000000u);  // 2^63 x 2^64 = 2^127, the largest power of two
  EXPECT_EQ(KynFP_FTOSIS(&result, 0x4E800000, &context), 0u);
  EXPECT_EQ(result, 0x40000000u);
}

// Flush-to-zero is decided first: the denormal becomes 0 and the answer is 0 whichever way
// support_code is set. Without flushing the value stays as it was, and the answer is 1 only when
// support_code is clear.
TEST(KynFPPrediction, OperandCheck) {
  struct Row {
    uint32_t support_code, flush_to_zero, answer, value;
  };
  const Row rows[] = {{0, 0, 1, 0x00000001}, {0, 1, 0, 0}, {1, 0, 0, 0x00000001}, {1, 1, 0, 0}};
  for (const Row &row : rows) {
    KynFPContext context = {};
    context.support_code = row.support_code;
    context.flush_to_zero = row.flush_to_zero;
    // Set again for each row, since the check rewrites the operand in place.
    uint32_t value = 0x00000001;  // the smallest denormal
    EXPECT_EQ(KynFP_CheckOperand(&value, &kKynFPSingle, &context), row.answer);
    EXPECT_EQ(value, row.value);
  }
}

// A double holds 53 significant bits, so any 32-bit integer fits exactly. For 2^32 - 1 the
// exponent field is 1023 + 31 = 0x41E, and the 31 fraction ones split into 20 in the high word and
// 11 in the low word, giving 0xFFE00000.
TEST(KynFPPrediction, IntegersToDoubleAreExact) {
  struct Row {
    uint32_t value;
    // Chooses the routine, and so the meaning of the word: 0xFFFFFFFF is -1 when signed and 2^32 -
    // 1 when not.
    bool is_signed;
    uint32_t high, low;
  };
  const Row rows[] = {
      {0, true, 0, 0},
      {0xFFFFFFFFu, true, 0xBFF00000u, 0},             // -1
      {0x80000000u, true, 0xC1E00000u, 0},             // -2^31
      {0xFFFFFFFFu, false, 0x41EFFFFFu, 0xFFE00000u},  // 2^32 - 1
      {7, false, 0x401C0000u, 0},                      // 7 = 1.75 x 2^2
  };
  for (const Row &row : rows) {
    KynFPContext context = {};
    context.rounding_mode = KynFP_RoundZero;  // no rounding happens, so the mode does not matter
    // With both words preloaded, an expected low word of 0 passes only if the routine really
    // writes it.
    uint32_t result[2] = {kSentinel, kSentinel};
    const uint32_t answer = row.is_signed ? KynFP_FSITOD(result, int32_t(row.value), &context)
                                          : KynFP_FUITOD(result, row.value, &context);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(result[0], row.high);
    EXPECT_EQ(result[1], row.low);
  }
}

}  // namespace kynfp_prediction_test
