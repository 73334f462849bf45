// Measures operations per second of the soft-float arithmetic and of the
// number-text conversions over fixed pseudo-random operands.
#include <stdint.h>
#include <stdio.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench_configuration.h"
#include "fpconv.h"
#include "softfp.h"

namespace {

// Size of one pass; measure reads the clock only between passes, so its cost is spread over 4096
// calls.
constexpr size_t kOperands = 4096;
constexpr double kSecondsPerCase = 0.5;

// texts[i] is the printed form of doubles[i]; singles are drawn separately and match neither.
struct Operands {
  std::vector<Dbg_Int64> doubles;
  std::vector<uint32_t> singles;
  std::vector<std::vector<char>> texts;
};

Operands make_operands() {
  // The fixed seed makes repeated runs of one build time the same operands.
  std::mt19937_64 random(20240601);
  Operands operands;
  for (size_t i = 0; i < kOperands; ++i) {
    // Finite values of moderate size, both signs.
    uint64_t bits = (random() & 0x800FFFFFFFFFFFFFull) | (uint64_t(1023 - 40 + random() % 80) << 52);
    // Low word first, then the high word with the sign. The biased exponent is 983 to 1062, so
    // magnitudes run from 2^-40 to just under 2^40: no operand is zero, and no product or quotient
    // overflows.
    operands.doubles.push_back(Dbg_Int64{uint32_t(bits), int32_t(uint32_t(bits >> 32))});
    // Same scheme with biased exponents 107 to 146: 2^-20 to just under 2^20.
    uint32_t single = (uint32_t(random()) & 0x807FFFFF) | (uint32_t(127 - 20 + random() % 40) << 23);
    operands.singles.push_back(single);
  }
  for (size_t i = 0; i < kOperands; ++i) {
    std::vector<char> text(64);
    fpconv_format_double(text.data(), text.size(), "%.17g", &operands.doubles[i]);
    operands.texts.push_back(text);
  }
  return operands;
}

// Runs `step` over the operands until the time is spent; prints the rate.
template <typename Step>
void measure(const char *name, Step step) {
  using Clock = std::chrono::steady_clock;
  uint64_t operations = 0;
  uint64_t sink = 0;
  Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    // Summing the results keeps the calls from being optimised away; a negative one just wraps in
    // the unsigned sum.
    for (size_t i = 0; i < kOperands; ++i) sink += uint64_t(step(i));
    operations += kOperands;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSecondsPerCase);
  // The check value grows with the number of passes, so it can differ between runs. The loop ends
  // only at half a second or more, so the divisor is never zero.
  printf("%-28s %12.0f operations per second (check %llu)\n", name, double(operations) / elapsed,
         static_cast<unsigned long long>(sink & 0xFF));
}

}  // namespace

int main() {
  bench_print_configuration();
  Operands operands = make_operands();
  const std::vector<Dbg_Int64> &d = operands.doubles;
  const std::vector<uint32_t> &s = operands.singles;
  // Pairs each operand with its neighbour; 4095 wraps to 0.
  auto next = [](size_t i) { return (i + 1) % kOperands; };

  measure("double add", [&](size_t i) {
    Dbg_Int64 r;
    // Adding the result's low bit makes the stored value count as used, not just the return code.
    return softfp_double_add(&r, &d[i], &d[next(i)]) + int(r.lo & 1);
  });
  measure("double multiply", [&](size_t i) {
    Dbg_Int64 r;
    return softfp_double_mul(&r, &d[i], &d[next(i)]) + int(r.lo & 1);
  });
  measure("double divide", [&](size_t i) {
    Dbg_Int64 r;
    return softfp_double_div(&r, &d[i], &d[next(i)]) + int(r.lo & 1);
  });
  measure("double compare", [&](size_t i) { return softfp_double_compare(&d[i], &d[next(i)]); });
  measure("single add", [&](size_t i) {
    uint32_t r;
    return softfp_single_add(&r, &s[i], &s[next(i)]) + int(r & 1);
  });
  measure("single divide", [&](size_t i) {
    uint32_t r;
    return softfp_single_div(&r, &s[i], &s[next(i)]) + int(r & 1);
  });
  // Every double here lies within the normal range of a single, so this times rounding, not
  // overflow.
  measure("double to single", [&](size_t i) {
    uint32_t r;
    return softfp_double_to_single(&d[i], &r) + int(r & 1);
  });
  measure("format %.17g", [&](size_t i) {
    char text[64];
    return fpconv_format_double(text, sizeof text, "%.17g", &d[i]);
  });
  measure("format %g", [&](size_t i) {
    char text[64];
    return fpconv_format_double(text, sizeof text, "%g", &d[i]);
  });
  measure("parse 17 digits", [&](size_t i) {
    Dbg_Int64 r;
    return fpconv_parse_double(operands.texts[i].data(), &r, nullptr) + int(r.lo & 1);
  });
  return 0;
}
