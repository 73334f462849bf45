// What the parts of the engine benchmark share: the sample program's facts,
// how many of each operation are timed, and how the times are printed.
#ifndef BENCH_ENGINE_BENCH_FIGURES_H
#define BENCH_ENGINE_BENCH_FIGURES_H

#include <stdint.h>

#include <chrono>
#include <vector>

namespace engine_bench {

using Clock = std::chrono::steady_clock;

// The sample program (sample.elf beside the benchmark): line 30 of fill,
// where pt is in scope, and the start-up's endless loop "halt: B halt".
constexpr const char *kSampleImage = "sample.elf";
constexpr uint32_t kFillLine30 = 0x8088;
constexpr uint32_t kHalt = 0x8020;

constexpr int kRoundTrips = 100000;
constexpr int kEvaluations = 10000;
constexpr int kBreakpointRuns = 1000;

double seconds_since(Clock::time_point start);
// The median, mean and slowest of a set of times.
void print_spread(const char *what, std::vector<double> seconds);

#ifdef _WIN32
// The engine control's figures (engine_bench_control.cpp); false when a
// part could not measure what it should.
bool control_figures();
#endif

}  // namespace engine_bench

#endif
