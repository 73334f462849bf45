// Helpers of the number tests: doubles written high word first as they are
// read, and comparisons that print the bits on failure.
#ifndef QOR_NUMBERS_TEST_UTIL_H
#define QOR_NUMBERS_TEST_UTIL_H

#include <stdint.h>

#include <gtest/gtest.h>

#include "dbg_int64.h"

namespace numbers_test {

// A double pair from its high and low words.
inline Dbg_Int64 D(uint32_t high, uint32_t low) { return Dbg_Int64{low, int32_t(high)}; }

inline ::testing::AssertionResult same_bits(const Dbg_Int64 &got, const Dbg_Int64 &want) {
  if (got.lo == want.lo && got.hi == want.hi) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "got 0x" << uint32_t(got.hi) << "_" << got.lo << ", want 0x"
                                       << uint32_t(want.hi) << "_" << want.lo;
}

// Frequently used doubles.
const Dbg_Int64 kZero = D(0x00000000, 0);
const Dbg_Int64 kNegZero = D(0x80000000, 0);
const Dbg_Int64 kOne = D(0x3FF00000, 0);
const Dbg_Int64 kNegOne = D(0xBFF00000, 0);
const Dbg_Int64 kTwo = D(0x40000000, 0);
const Dbg_Int64 kThree = D(0x40080000, 0);
const Dbg_Int64 kHalf = D(0x3FE00000, 0);
const Dbg_Int64 kOneAndHalf = D(0x3FF80000, 0);
const Dbg_Int64 kTenth = D(0x3FB99999, 0x9999999A);
const Dbg_Int64 kFifth = D(0x3FC99999, 0x9999999A);
const Dbg_Int64 kLargest = D(0x7FEFFFFF, 0xFFFFFFFF);
const Dbg_Int64 kSmallestNormal = D(0x00100000, 0);
const Dbg_Int64 kLargestDenormal = D(0x000FFFFF, 0xFFFFFFFF);
const Dbg_Int64 kSmallestDenormal = D(0x00000000, 1);
const Dbg_Int64 kInfinity = D(0x7FF00000, 0);
const Dbg_Int64 kNegInfinity = D(0xFFF00000, 0);
const Dbg_Int64 kDefaultNaN = D(0x7FF80000, 1);
const Dbg_Int64 kSignallingNaN = D(0x7FF00000, 1);
const Dbg_Int64 kQuietNaN = D(0x7FF80000, 0x1234);

}  // namespace numbers_test

#endif
