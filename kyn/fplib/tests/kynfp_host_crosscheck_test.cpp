// Seeded cross-check of the floating-point library against the host
// processor's own floating-point unit, in all four rounding modes, on random
// and boundary operands.  Every result that is not a NaN must agree bit for
// bit and the flags must agree, except the underflow flag of results in the
// denormal range: the library's tiny rule leaves it clear where a result
// rounded once at full precision needs no second rounding.  Flush-to-zero is
// off here (the host unit's flush keeps the sign and raises flags).
#include "kynfp.h"
#include "kynfp_test_support.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace kynfp_host_crosscheck_test {

using kynfp_test::context_for;

// The number of draws per rounding mode; the arithmetic and conversion tests make four times as
// many, the comparison test only this many.
constexpr int kRounds = 40000;
// Indexed by the library's mode number: nearest, plus, minus, zero. The order must stay as it is,
// because the same index is given to context_for, and a swap would compare results rounded in
// different directions.
constexpr int kHostModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// Copying the bytes gives the stored bits without breaking the aliasing rules. The overloads here
// and below are picked by operand width, so a 64-bit pattern must not be narrowed before the call.
uint32_t bits_of(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}
uint64_t bits_of(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}
float float_of(uint32_t bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}
double double_of(uint64_t bits) {
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}
// All exponent bits set with a nonzero fraction; with a zero fraction the value is an infinity,
// which is still compared bit for bit.
bool is_nan(uint32_t bits) { return (bits & 0x7F800000) == 0x7F800000 && (bits & 0x7FFFFF) != 0; }
bool is_nan(uint64_t bits) { return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0; }
// An exponent field of 0 also covers the two zeros, so a result that rounded down to zero counts
// as being in this range.
bool in_denormal_range(uint32_t bits) { return (bits & 0x7F800000) == 0; }
bool in_denormal_range(uint64_t bits) { return ((bits >> 52) & 0x7FF) == 0; }

// The host's accumulated status in the library's flag bits.
uint32_t host_flags() {
  // The host's status is sticky, so callers must clear it immediately before the operation they
  // want to observe.
  uint32_t flags = 0;
  if (fetestexcept(FE_INVALID)) flags |= KynFP_Invalid;
  if (fetestexcept(FE_DIVBYZERO)) flags |= KynFP_DivideByZero;
  if (fetestexcept(FE_OVERFLOW)) flags |= KynFP_Overflow;
  if (fetestexcept(FE_UNDERFLOW)) flags |= KynFP_Underflow;
  if (fetestexcept(FE_INEXACT)) flags |= KynFP_Inexact;
  return flags;
}

// Operands drawn to reach every region: any bits, denormals, the extremes
// of the exponent range, values near 1, boundary values, and pairs of nearby
// magnitudes (for cancellation and ties).
class Operands {
 public:
  // The generator's sequence is fixed by the seed, so a failing operand pair turns up again on the
  // next run.
  explicit Operands(uint64_t seed) : random_(seed) {}

  uint32_t single() {
    uint32_t bits = uint32_t(random_());
    // Clears the exponent field and keeps the random sign and fraction, so that the cases below
    // can put in an exponent of their choice.
    uint32_t sign_and_fraction = bits & 0x807FFFFF;
    switch (random_() % 7) {
      case 0: return sign_and_fraction;                                         // denormal
      // Fields 1 to 30, just above the denormals, where products and quotients easily underflow.
      // The shift binds tighter than the OR, so the field is in place before it is merged.
      case 1: return sign_and_fraction | uint32_t(1 + random_() % 30) << 23;    // tiny
      // Fields 225 to 254. 254 is the largest finite exponent; 255 would make an infinity or a
      // NaN.
      case 2: return sign_and_fraction | uint32_t(254 - random_() % 30) << 23;  // huge
      // Fields 120 to 134, that is magnitudes from 2^-7 up to just below 2^8.
      case 3: return sign_and_fraction | uint32_t(120 + random_() % 15) << 23;  // near 1
      case 4: {
        // Both zeros and infinities, the largest finite value, the smallest normal, denormals at
        // both ends of their range, 1.0, plus and minus 0.5, and the integer limits 2^31, -2^31
        // and 2^32.
        static const uint32_t kBoundaries[] = {0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0x7F7FFFFF,
                                               0x00800000, 0x00000001, 0x807FFFFF, 0x3F800000, 0x4F000000,
                                               0xCF000000, 0x4F800000, 0x3F000000, 0xBF000000};
        return kBoundaries[random_() % (sizeof kBoundaries / sizeof kBoundaries[0])];
      }
      case 5: return bits;
      // Moves the remembered bit pattern by -2 to +2. The unsigned arithmetic wraps, so a step
      // below 0x00000000 gives a NaN pattern, which is also a valid operand. Only
      // single_pair_member updates the remembered value.
      default: return previous_single_ + uint32_t(random_() % 5) - 2;  // a neighbour of the last one
    }
  }

  uint64_t dbl() {
    uint64_t bits = random_();
    uint64_t sign_and_fraction = bits & 0x800FFFFFFFFFFFFFull;
    switch (random_() % 7) {
      case 0: return sign_and_fraction;
      case 1: return sign_and_fraction | uint64_t(1 + random_() % 60) << 52;
      // Fields 1987 to 2046, the top of the finite range; 2047 is kept for infinities and NaNs.
      case 2: return sign_and_fraction | uint64_t(2046 - random_() % 60) << 52;
      case 3: return sign_and_fraction | uint64_t(1010 + random_() % 30) << 52;
      case 4: {
        // Besides the limits of the double format, this holds 2^31, -2^31 and 2^32 for the integer
        // conversions, and the largest single, 2^-149 and 2^-126 for the narrowing.
        static const uint64_t kBoundaries[] = {0,
                                               0x8000000000000000ull,
                                               0x7FF0000000000000ull,
                                               0xFFF0000000000000ull,
                                               0x7FEFFFFFFFFFFFFFull,
                                               0x0010000000000000ull,
                                               1,
                                               0x3FF0000000000000ull,
                                               0x41E0000000000000ull,
                                               0xC1E0000000000000ull,
                                               0x41F0000000000000ull,
                                               0x47EFFFFFE0000000ull,
                                               0x36A0000000000000ull,
                                               0x3810000000000000ull};
        return kBoundaries[random_() % (sizeof kBoundaries / sizeof kBoundaries[0])];
      }
      case 5: {  // a value on the edge of the single range (for narrowing)
        // Fields 873 to 902 are 2^-150 to 2^-121, on both sides of the smallest single denormal,
        // 2^-149, and the smallest normal, 2^-126.
        uint64_t exponent = 1023 - 150 + random_() % 30;
        // Half of the draws go to the other end instead, 2^100 to 2^159, on both sides of the
        // single overflow at 2^128.
        if (random_() % 2) exponent = 1023 + 100 + random_() % 60;
        return sign_and_fraction | exponent << 52;
      }
      default: return bits;
    }
  }

  // Remembers the operand so that the next may be its neighbour.
  uint32_t single_pair_member() { return previous_single_ = single(); }

  uint32_t integer() {
    // Several of these do not fit in the 24 bits of a single: 0x01000001 is an exact tie, while
    // 0xFFFFFF7F lies just below the middle of two neighbours 256 apart.
    static const uint32_t kBoundaries[] = {0,          1,          0xFFFFFFFF, 0x80000000, 0x7FFFFFFF,
                                           0x01000001, 0x00FFFFFF, 0x02000003, 0xFFFFFF7F};
    if (random_() % 4 == 0) return kBoundaries[random_() % (sizeof kBoundaries / sizeof kBoundaries[0])];
    // The random shift of 0 to 31 spreads the values over all bit lengths; without it nearly all
    // would be close to 2^32.
    return uint32_t(random_()) >> (random_() % 32);
  }

  uint64_t next() { return random_(); }

 private:
  std::mt19937_64 random_;
  // Starts at 1.0, so a neighbour drawn before anything has been remembered is still an ordinary
  // number.
  uint32_t previous_single_ = 0x3F800000;
};

// Counts the results that were really compared, so that a test cannot pass by leaving out most
// draws as NaNs.
struct Tally {
  int compared = 0;
};

void expect_same(uint32_t ours, uint32_t ours_flags, uint32_t host, uint32_t host_flags_seen, const char *op,
                 uint32_t a, uint32_t b, int mode, Tally *tally) {
  // NaN payloads may differ between the host and the library, so only being a NaN is required. The
  // flags are not checked and the draw is not counted.
  if (is_nan(host)) {
    EXPECT_TRUE(is_nan(ours)) << op << std::hex << " a=" << a << " b=" << b << " mode " << mode;
    return;
  }
  // The bit is removed from both sides, so the remaining flags, inexact among them, must still
  // agree.
  if (in_denormal_range(host)) {
    ours_flags &= ~uint32_t(KynFP_Underflow);
    host_flags_seen &= ~uint32_t(KynFP_Underflow);
  }
  ++tally->compared;
  // A fatal failure leaves only this helper, so callers must test HasFatalFailure to stop their
  // own loop.
  ASSERT_EQ(host, ours) << op << std::hex << " a=0x" << a << " b=0x" << b << " mode " << mode;
  ASSERT_EQ(host_flags_seen, ours_flags) << op << std::hex << " a=0x" << a << " b=0x" << b << " mode " << mode;
}

// The same rules for double results. The width of the result chooses the overload, and with it the
// exponent and fraction masks.
void expect_same(uint64_t ours, uint32_t ours_flags, uint64_t host, uint32_t host_flags_seen, const char *op,
                 uint64_t a, uint64_t b, int mode, Tally *tally) {
  if (is_nan(host)) {
    EXPECT_TRUE(is_nan(ours)) << op << std::hex << " a=" << a << " b=" << b << " mode " << mode;
    return;
  }
  if (in_denormal_range(host)) {
    ours_flags &= ~uint32_t(KynFP_Underflow);
    host_flags_seen &= ~uint32_t(KynFP_Underflow);
  }
  ++tally->compared;
  ASSERT_EQ(host, ours) << op << std::hex << " a=0x" << a << " b=0x" << b << " mode " << mode;
  ASSERT_EQ(host_flags_seen, ours_flags) << op << std::hex << " a=0x" << a << " b=0x" << b << " mode " << mode;
}

// The host's conversion to a 32-bit integer in the current mode, saturated:
// what the coprocessor's conversions must give.
template <typename Float>
void host_to_integer(Float value, bool is_signed, uint32_t *result, uint32_t *flags) {
  // A NaN converts to 0 with invalid. It has to be handled first, because it would pass both range
  // tests below and reach the integer cast.
  if (std::isnan(value)) {
    *result = 0;
    *flags = KynFP_Invalid;
    return;
  }
  // nearbyint rounds in the host's current mode without raising inexact, so that flag is worked
  // out from whether the value changed.
  volatile Float rounded = std::nearbyint(value);
  *flags = rounded != value ? KynFP_Inexact : 0;
  // The bounds are doubles, which hold 2147483647 exactly; as a float it would become 2^31 and let
  // an operand of 2^31 through.
  double low = is_signed ? -2147483648.0 : 0.0;
  double high = is_signed ? 2147483647.0 : 4294967295.0;
  // The range is tested after rounding: 4294967295.5 fits towards zero but becomes 2^32 to nearest
  // and saturates. The tests also protect the casts below, since converting a double that is out
  // of range is undefined. Saturating replaces inexact with invalid alone.
  if (double(rounded) < low) {
    *result = is_signed ? 0x80000000u : 0;
    *flags = KynFP_Invalid;
  } else if (double(rounded) > high) {
    *result = is_signed ? 0x7FFFFFFFu : 0xFFFFFFFFu;
    *flags = KynFP_Invalid;
  } else {
    *result = is_signed ? uint32_t(int32_t(double(rounded))) : uint32_t(double(rounded));
  }
}

class KynFPHostCrossCheck : public ::testing::Test {
 protected:
  // The rounding mode outlives a test, so it is put back here, which also runs when a test stops
  // at a fatal failure.
  void TearDown() override { fesetround(FE_TONEAREST); }
};

TEST_F(KynFPHostCrossCheck, SingleArithmeticAgreesInEveryMode) {
  Operands operands(0x5EED0001);
  Tally tally;
  for (int mode = 0; mode < 4; ++mode) {
    ASSERT_EQ(0, fesetround(kHostModes[mode]));
    for (int round = 0; round < kRounds; ++round) {
      // The declarators are evaluated from left to right, so a is already remembered when b is
      // drawn and b may be its neighbour.
      uint32_t a = operands.single_pair_member(), b = operands.single();
      // The volatile operands make the host compute at run time, in the mode set above, instead of
      // having the results folded at compile time.
      volatile float x = float_of(a), y = float_of(b);
      int op = int(operands.next() % 6);
      // Cleared after the operands are ready, so that the status read below belongs to the
      // operation alone.
      feclearexcept(FE_ALL_EXCEPT);
      volatile float host = 0;
      switch (op) {
        case 0: host = x + y; break;
        case 1: host = x - y; break;
        case 2: host = x * y; break;
        case 3: host = x / y; break;
        case 4: host = std::sqrt(x); break;
        case 5: host = float(double(x) * double(y)); break;  // a double product narrowed
      }
      uint32_t host_seen = host_flags();
      KynFPContext context = context_for(uint32_t(mode));
      uint32_t ours = 0, flags = 0;
      // Indexed by op, so the order must follow the cases of both switches.
      static const char *const kNames[] = {"FADDS", "FSUBS", "FMULS", "FDIVS", "FSQRTS", "FCVTSD"};
      switch (op) {
        case 0: flags = KynFP_FADDS(&ours, a, b, &context); break;
        case 1: flags = KynFP_FSUBS(&ours, a, b, &context); break;
        case 2: flags = KynFP_FMULS(&ours, a, b, &context); break;
        case 3: flags = KynFP_FDIVS(&ours, a, b, &context); break;
        case 4: flags = KynFP_FSQRTS(&ours, a, &context); break;
        case 5: {
          // The product of two singles is exact as a double; its narrowing
          // is the rounding under test.
          volatile double wide = double(x) * double(y);
          uint64_t w = bits_of(double(wide));
          // Clears what the first pass through the host's switch left behind, so that only the
          // narrowing is seen. host and host_seen are then both replaced.
          feclearexcept(FE_ALL_EXCEPT);
          host = float(double(wide));
          host_seen = host_flags();
          flags = KynFP_FCVTSD(&ours, uint32_t(w >> 32), uint32_t(w), &context);
          break;
        }
      }
      expect_same(ours, flags | context.flags, bits_of(float(host)), host_seen, kNames[op], a, b, mode, &tally);
      if (HasFatalFailure()) return;
    }
  }
  // Of the 160000 draws more than 80000 must have been compared; the rest may be NaN results.
  EXPECT_GT(tally.compared, 4 * kRounds / 2);
}

TEST_F(KynFPHostCrossCheck, DoubleArithmeticAgreesInEveryMode) {
  Operands operands(0x5EED0002);
  Tally tally;
  for (int mode = 0; mode < 4; ++mode) {
    ASSERT_EQ(0, fesetround(kHostModes[mode]));
    for (int round = 0; round < kRounds; ++round) {
      uint64_t a = operands.dbl(), b = operands.dbl();
      // Moves the 64-bit pattern of a by -2 to +2, so a subtraction leaves only the last few bits
      // or an exact zero.
      if (operands.next() % 4 == 0) b = a + operands.next() % 5 - 2;  // a neighbour: cancellation
      volatile double x = double_of(a), y = double_of(b);
      int op = int(operands.next() % 5);
      feclearexcept(FE_ALL_EXCEPT);
      volatile double host = 0;
      switch (op) {
        case 0: host = x + y; break;
        case 1: host = x - y; break;
        case 2: host = x * y; break;
        case 3: host = x / y; break;
        case 4: host = std::sqrt(x); break;
      }
      uint32_t host_seen = host_flags();
      KynFPContext context = context_for(uint32_t(mode));
      uint32_t ours[2] = {0, 0};
      uint32_t flags = 0;
      uint32_t ah = uint32_t(a >> 32), al = uint32_t(a), bh = uint32_t(b >> 32), bl = uint32_t(b);
      static const char *const kNames[] = {"FADDD", "FSUBD", "FMULD", "FDIVD", "FSQRTD"};
      switch (op) {
        case 0: flags = KynFP_FADDD(ours, ah, al, bh, bl, &context); break;
        case 1: flags = KynFP_FSUBD(ours, ah, al, bh, bl, &context); break;
        case 2: flags = KynFP_FMULD(ours, ah, al, bh, bl, &context); break;
        case 3: flags = KynFP_FDIVD(ours, ah, al, bh, bl, &context); break;
        case 4: flags = KynFP_FSQRTD(ours, ah, al, &context); break;
      }
      // Joins the two words, high word first, to compare them with the host's 64 bits.
      uint64_t result = (uint64_t(ours[0]) << 32) | ours[1];
      expect_same(result, flags | context.flags, bits_of(double(host)), host_seen, kNames[op], a, b, mode, &tally);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(tally.compared, 4 * kRounds / 2);
}

TEST_F(KynFPHostCrossCheck, ConversionsAgreeInEveryMode) {
  Operands operands(0x5EED0003);
  Tally tally;
  for (int mode = 0; mode < 4; ++mode) {
    ASSERT_EQ(0, fesetround(kHostModes[mode]));
    for (int round = 0; round < kRounds; ++round) {
      KynFPContext context = context_for(uint32_t(mode));
      int op = int(operands.next() % 7);
      uint32_t flags = 0, ours = 0, host = 0, host_seen = 0;
      uint64_t a = 0;
      const char *name = "";
      if (op == 0) {  // double to single
        a = operands.dbl();
        volatile double x = double_of(a);
        feclearexcept(FE_ALL_EXCEPT);
        volatile float narrow = float(double(x));
        host = bits_of(float(narrow));
        host_seen = host_flags();
        flags = KynFP_FCVTSD(&ours, uint32_t(a >> 32), uint32_t(a), &context);
        name = "FCVTSD";
      } else if (op == 1) {  // single to double: exact
        a = operands.single();
        uint32_t wide[2];
        flags = KynFP_FCVTDS(wide, uint32_t(a), &context);
        feclearexcept(FE_ALL_EXCEPT);
        volatile double converted = double(float_of(uint32_t(a)));
        uint64_t host_wide = bits_of(double(converted));
        uint32_t host_wide_seen = host_flags();
        // The joined value is 64 bits wide and selects the double overload, so this branch
        // finishes here instead of falling through to the single comparison at the end.
        expect_same((uint64_t(wide[0]) << 32) | wide[1], flags | context.flags, host_wide, host_wide_seen, "FCVTDS",
                    a, 0, mode, &tally);
        if (HasFatalFailure()) return;
        continue;
      } else if (op == 2 || op == 3) {  // integers to single
        a = operands.integer();
        feclearexcept(FE_ALL_EXCEPT);
        volatile float converted;
        if (op == 2) {
          // The signed cast makes the host read the same word that KynFP_FSITOS takes, so
          // 0xFFFFFFFF is -1 on both sides.
          volatile int32_t value = int32_t(uint32_t(a));
          converted = float(value);
        } else {
          volatile uint32_t value = uint32_t(a);
          converted = float(value);
        }
        host = bits_of(float(converted));
        host_seen = host_flags();
        flags = op == 2 ? KynFP_FSITOS(&ours, uint32_t(a), &context) : KynFP_FUITOS(&ours, uint32_t(a), &context);
        name = op == 2 ? "FSITOS" : "FUITOS";
      } else if (op == 4 || op == 5) {  // single to integers
        a = operands.single();
        host_to_integer(float_of(uint32_t(a)), op == 4, &host, &host_seen);
        flags = op == 4 ? KynFP_FTOSIS(&ours, uint32_t(a), &context) : KynFP_FTOUIS(&ours, uint32_t(a), &context);
        name = op == 4 ? "FTOSIS" : "FTOUIS";
      } else {  // double to integers
        a = operands.dbl();
        // Few doubles drawn by dbl have a fraction and lie within 32 bits. Half of the draws are
        // therefore replaced by an integer plus 0, 0.5 or 1, which gives exact ties and values
        // around both limits.
        if (operands.next() % 2) a = bits_of(double(int32_t(operands.integer())) + 0.5 * (operands.next() % 3));
        bool is_signed = operands.next() % 2;
        host_to_integer(double_of(a), is_signed, &host, &host_seen);
        flags = is_signed ? KynFP_FTOSID(&ours, uint32_t(a >> 32), uint32_t(a), &context)
                          : KynFP_FTOUID(&ours, uint32_t(a >> 32), uint32_t(a), &context);
        name = is_signed ? "FTOSID" : "FTOUID";
        ++tally.compared;
        ASSERT_EQ(host, ours) << name << std::hex << " a=0x" << a << " mode " << mode;
        ASSERT_EQ(host_seen, flags | context.flags) << name << std::hex << " a=0x" << a << " mode " << mode;
        continue;
      }
      // Only ops 4 and 5 get here. expect_same would read these integers as floating-point bits:
      // 0x7FFFFFFF has the pattern of a NaN and would go uncompared.
      if (op >= 4) {  // integer results: no NaN or denormal to leave out
        ++tally.compared;
        ASSERT_EQ(host, ours) << name << std::hex << " a=0x" << a << " mode " << mode;
        ASSERT_EQ(host_seen, flags | context.flags) << name << std::hex << " a=0x" << a << " mode " << mode;
        continue;
      }
      expect_same(ours, flags | context.flags, host, host_seen, name, uint32_t(a), 0, mode, &tally);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(tally.compared, 4 * kRounds / 2);
}

TEST_F(KynFPHostCrossCheck, ComparesAgree) {
  Operands operands(0x5EED0004);
  for (int round = 0; round < kRounds; ++round) {
    uint32_t a = operands.single_pair_member(), b = operands.single();
    volatile float x = float_of(a), y = float_of(b);
    feclearexcept(FE_ALL_EXCEPT);
    // These built-ins are the quiet comparisons: a quiet NaN raises nothing on the host, which
    // matches KynFP_FCMPS rather than KynFP_FCMPES. The unordered case is asked first, because
    // both of the others are false for a NaN and would end in 0.
    int host = __builtin_isunordered(x, y) ? 128 : __builtin_isless(x, y) ? -1 : __builtin_isgreater(x, y) ? 1 : 0;
    uint32_t host_seen = host_flags();
    KynFPContext context = context_for(0);
    int32_t ours = 0;
    uint32_t flags = KynFP_FCMPS(&ours, a, b, &context);
    ASSERT_EQ(host, ours) << std::hex << "a=0x" << a << " b=0x" << b;
    // Invalid is the only flag taken from the host, and it must equal the whole returned answer,
    // so any other flag from the library fails the test.
    ASSERT_EQ(host_seen & KynFP_Invalid, flags) << std::hex << "a=0x" << a << " b=0x" << b;
  }
}

}  // namespace kynfp_host_crosscheck_test
