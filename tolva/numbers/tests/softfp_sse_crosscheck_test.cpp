// Randomised cross-check of the soft-float library against the host's SSE2
// arithmetic (this file is compiled for SSE2 scalar floating point): every
// result that is not a NaN must agree bit for bit.  The seed is fixed.
#include "softfp.h"

#include <stdint.h>
#include <string.h>
#include <xmmintrin.h>

#include <random>

#include <gtest/gtest.h>

namespace {

// Draws random operands from a seeded source, runs each operation on the host and in the library,
// and compares the bits. OperandSource supplies raw bits, the bits_of, double_of, float_of and
// pair_of helpers move them between forms, and the noinline host functions give the expected
// values. Wherever the host's result is a NaN the comparison is skipped. Each test runs up to this
// many rounds and starts no new one after ten failures. Only results are compared here, not the
// codes the functions return.
constexpr int kRounds = 200000;

// The copy keeps the exact bits; a cast would convert the value. The overloads let one name serve
// double, float and Dbg_Int64, and the width returned picks the matching is_nan.
uint64_t bits_of(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

uint32_t bits_of(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

double double_of(uint64_t bits) {
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

float float_of(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

// The low word comes first in Dbg_Int64 and the high word is signed.
Dbg_Int64 pair_of(uint64_t bits) { return Dbg_Int64{uint32_t(bits), int32_t(uint32_t(bits >> 32))}; }
uint64_t bits_of(const Dbg_Int64 &pair) { return (uint64_t(uint32_t(pair.hi)) << 32) | pair.lo; }

// An all-ones exponent with a zero fraction is infinity, not NaN, so infinite results are still
// compared.
bool is_nan(uint64_t bits) { return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0; }
bool is_nan(uint32_t bits) { return ((bits >> 23) & 0xFF) == 0xFF && (bits & 0x7FFFFF) != 0; }

// Operands drawn to reach every region: any bits, denormals, small and large
// exponents, and pairs of nearby magnitudes (for cancellation).
class OperandSource {
 public:
  explicit OperandSource(uint64_t seed) : random_(seed) {}

  // Cases 0 to 3 keep the random sign and fraction and choose the exponent field: 0, 1 to 80, 1967
  // to 2046, or 993 to 1052 (2^-30 to 2^29). The remaining two of six outcomes return the bits as
  // drawn, which is where infinities and NaNs can come from.
  uint64_t next_double() {
    uint64_t bits = random_();
    uint64_t sign_and_fraction = bits & 0x800FFFFFFFFFFFFFull;
    switch (random_() % 6) {
      case 0: return sign_and_fraction;                                                 // denormal
      case 1: return sign_and_fraction | (uint64_t(1 + random_() % 80) << 52);          // tiny
      case 2: return sign_and_fraction | (uint64_t(2046 - random_() % 80) << 52);       // huge
      case 3: return sign_and_fraction | (uint64_t(1023 - 30 + random_() % 60) << 52);  // near 1
      default: return bits;
    }
  }

  // The two masks share no bits, so the exclusive or simply joins the old exponent to a new sign
  // and fraction. With equal exponents, an add or subtract can cancel leading bits and force a
  // long renormalising shift.
  uint64_t near_double(uint64_t other) {
    // Same exponent region, fresh fraction, random sign.
    return (other & 0x7FF0000000000000ull) ^ (random_() & 0x800FFFFFFFFFFFFFull);
  }

  // Same scheme with an 8-bit exponent field: 0, 1 to 30, 225 to 254, or 115 to 138 (2^-12 to
  // 2^11).
  uint32_t next_single() {
    uint32_t bits = uint32_t(random_());
    uint32_t sign_and_fraction = bits & 0x807FFFFF;
    switch (random_() % 6) {
      case 0: return sign_and_fraction;
      case 1: return sign_and_fraction | (uint32_t(1 + random_() % 30) << 23);
      case 2: return sign_and_fraction | (uint32_t(254 - random_() % 30) << 23);
      case 3: return sign_and_fraction | (uint32_t(127 - 12 + random_() % 24) << 23);
      default: return bits;
    }
  }

  uint32_t near_single(uint32_t other) { return (other & 0x7F800000) ^ (uint32_t(random_()) & 0x807FFFFF); }

  // True about once in one_in draws; one_in must not be 0, as it is the divisor.
  bool coin(int one_in) { return random_() % unsigned(one_in) == 0; }

 private:
  // Every draw advances this one engine, so adding, removing or reordering a call changes all
  // later operands of that test, even with the same seed.
  std::mt19937_64 random_;
};

// The host operations, kept out of line so that nothing is folded.
__attribute__((noinline)) double host_double(int op, double a, double b) {
  switch (op) {
    case 0: return a + b;
    case 1: return a - b;
    case 2: return a * b;
    default: return a / b;
  }
}

__attribute__((noinline)) float host_single(int op, float a, float b) {
  switch (op) {
    case 0: return a + b;
    case 1: return a - b;
    case 2: return a * b;
    default: return a / b;
  }
}

// Indexed by the same op number as host_double, host_single and the ops tables; all must keep the
// order add, subtract, multiply, divide.
const char *const kOpNames[] = {"add", "sub", "mul", "div"};

// The mask leaves out the six low bits, which are sticky exception flags that earlier arithmetic
// may have set. 0x1F80 has all exceptions masked and the rounding, flush-to-zero and
// denormals-are-zero bits clear; in another mode the host would be no fair reference.
TEST(SoftfpCrossCheck, HostRoundsToNearestWithDenormals) {
  // Round to nearest, no flush-to-zero, no denormals-are-zero.
  EXPECT_EQ(_mm_getcsr() & 0xFFC0u, 0x1F80u);
}

TEST(SoftfpCrossCheck, DoubleArithmetic) {
  using DoubleOp = int (*)(Dbg_Int64 *, const Dbg_Int64 *, const Dbg_Int64 *);
  const DoubleOp ops[] = {softfp_double_add, softfp_double_sub, softfp_double_mul, softfp_double_div};
  OperandSource source(0x5EED0001);
  int failures = 0;
  for (int round = 0; round < kRounds && failures < 10; ++round) {
    uint64_t a = source.next_double();
    // About a third of the pairs share an exponent, which independent draws would seldom do.
    uint64_t b = source.coin(3) ? source.near_double(a) : source.next_double();
    Dbg_Int64 pa = pair_of(a), pb = pair_of(b);
    for (int op = 0; op < 4; ++op) {
      uint64_t want = bits_of(host_double(op, double_of(a), double_of(b)));
      // A NaN operand makes the host result NaN too, so this also passes over such inputs, along
      // with cases like 0 / 0.
      if (is_nan(want)) continue;
      Dbg_Int64 result;
      ops[op](&result, &pa, &pb);
      // Comparing bits rather than values tells +0 from -0.
      if (bits_of(result) != want) {
        ++failures;
        ADD_FAILURE() << kOpNames[op] << std::hex << " a=0x" << a << " b=0x" << b << " got 0x" << bits_of(result)
                      << " want 0x" << want;
      }
    }
  }
}

TEST(SoftfpCrossCheck, SingleArithmetic) {
  using SingleOp = int (*)(uint32_t *, const uint32_t *, const uint32_t *);
  const SingleOp ops[] = {softfp_single_add, softfp_single_sub, softfp_single_mul, softfp_single_div};
  OperandSource source(0x5EED0002);
  int failures = 0;
  for (int round = 0; round < kRounds && failures < 10; ++round) {
    uint32_t a = source.next_single();
    uint32_t b = source.coin(3) ? source.near_single(a) : source.next_single();
    for (int op = 0; op < 4; ++op) {
      uint32_t want = bits_of(host_single(op, float_of(a), float_of(b)));
      if (is_nan(want)) continue;
      uint32_t result;
      ops[op](&result, &a, &b);
      if (result != want) {
        ++failures;
        ADD_FAILURE() << kOpNames[op] << std::hex << " a=0x" << a << " b=0x" << b << " got 0x" << result
                      << " want 0x" << want;
      }
    }
  }
}

__attribute__((noinline)) float host_narrow(double value) { return float(value); }
__attribute__((noinline)) double host_widen(float value) { return double(value); }
__attribute__((noinline)) double host_from_int32(int32_t value) { return double(value); }
// The cast is undefined for values that do not fit int32_t, so the caller must check the range
// first.
__attribute__((noinline)) int32_t host_to_int32(double value) { return int32_t(value); }

TEST(SoftfpCrossCheck, Conversions) {
  OperandSource source(0x5EED0003);
  int failures = 0;
  for (int round = 0; round < kRounds && failures < 10; ++round) {
    // One draw serves three checks: narrowing, truncation to int32, and, through bits 7 to 38, the
    // int32 source. Those bits all lie in the fraction, so the integer is evenly spread whatever
    // exponent was chosen.
    uint64_t d = source.next_double();
    Dbg_Int64 pd = pair_of(d);
    // Narrowing to single.
    uint32_t want_single = bits_of(host_narrow(double_of(d)));
    uint32_t single;
    softfp_double_to_single(&pd, &single);
    if (!is_nan(want_single) && single != want_single) {
      ++failures;
      ADD_FAILURE() << std::hex << "narrow 0x" << d << " got 0x" << single << " want 0x" << want_single;
    }
    // Widening to double.
    uint32_t s = source.next_single();
    uint64_t want_double = bits_of(host_widen(float_of(s)));
    Dbg_Int64 widened;
    softfp_single_to_double(&s, &widened);
    if (!is_nan(want_double) && bits_of(widened) != want_double) {
      ++failures;
      ADD_FAILURE() << std::hex << "widen 0x" << s << " got 0x" << bits_of(widened) << " want 0x" << want_double;
    }
    // 32-bit integers both ways, inside the range the host converts.
    int32_t i = int32_t(uint32_t(d >> 7));
    Dbg_Int64 from_int;
    softfp_int32_to_double(&from_int, &i);
    // No NaN check is needed, since an integer never converts to one.
    if (bits_of(from_int) != bits_of(host_from_int32(i))) {
      ++failures;
      ADD_FAILURE() << "from int32 " << i;
    }
    double value = double_of(d);
    // Keeps the host cast defined. The test is on the value before truncation: 2147483647.5 passes
    // and becomes 2147483647, while -2^31 itself is left out.
    if (!is_nan(d) && value > -2147483648.0 && value < 2147483648.0) {
      int32_t truncated;
      softfp_double_to_int32(&truncated, &pd);
      if (truncated != host_to_int32(value)) {
        ++failures;
        ADD_FAILURE() << std::hex << "to int32 0x" << d << " got " << std::dec << truncated;
      }
    }
  }
}

TEST(SoftfpCrossCheck, Comparison) {
  OperandSource source(0x5EED0004);
  int failures = 0;
  for (int round = 0; round < kRounds && failures < 10; ++round) {
    uint64_t a = source.next_double();
    // One round in four derives b from a, flipping either the sign or the lowest bit. For a =
    // 0x3FF0000000000000 the latter gives the next double above 1, so the wanted answer is -1.
    uint64_t b = source.coin(4) ? a ^ (source.coin(2) ? 0x8000000000000000ull : 1) : source.next_double();
    // NaNs have no order, so want would come out as 0 without meaning equality.
    if (is_nan(a) || is_nan(b)) continue;
    double x = double_of(a), y = double_of(b);
    // The host treats +0 and -0 as equal, so the library must answer 0 for that pair although the
    // bits differ.
    int want = x < y ? -1 : (x > y ? 1 : 0);
    Dbg_Int64 pa = pair_of(a), pb = pair_of(b);
    int got = softfp_double_compare(&pa, &pb);
    if (got != want) {
      ++failures;
      ADD_FAILURE() << std::hex << "compare 0x" << a << " 0x" << b << " got " << std::dec << got << " want " << want;
    }
  }
}

}  // namespace
