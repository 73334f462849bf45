// The sample program of the test kit read into a table and stopped in scale,
// called from add_point, fill, main and _start, with its stack in target memory.
#ifndef TOLVA_ENV_TESTS_SAMPLE_STOP_H
#define TOLVA_ENV_TESTS_SAMPLE_STOP_H

#include <cstdint>
#include <string>

#include "env_fixture.h"
#include "sample_image.h"

namespace env_test {

// The stack as the sample builds it (full descending, sp 0x80000 at _start):
// main pushes {r4, lr} below 0x80000, fill {r4, r5, r6, r11, lr} below
// 0x7FFF8 and sets r11 = 0x7FFE4, add_point {r4, lr} below 0x7FFDC; scale
// pushes nothing.  In the registers: scale's value (r0) 6, add_point's p
// (r4) the address of fill's pt, fill's count (r5) 4 and total (r6) 12.
const uint32_t kScaleSp = 0x7FFD4;
const uint32_t kFillFramePointer = 0x7FFE4;

struct Stopped {
  testkit::sample::SampleImage sample;
  Dbg_SymTable *table = nullptr;
  uint32_t at(const std::string &label) const { return symbol_address(sample.image, label); }
  uint32_t return_into_add_point() const { return at("add_point_p_kept") + 8; }  // after BL scale
  uint32_t return_into_fill() const { return at("fill_loop") + 20; }             // after BL add_point
  uint32_t return_into_main() const { return at("main_body") + 8; }              // after BL fill
  uint32_t return_into_start() const { return at("_start") + 8; }                // after BL main
};

// Loads the sample and stops it in scale with the stack above (gtest
// failures when that cannot be done).
void stop_in_scale(Toolbox &toolbox, Stopped &stopped, testkit::image::ByteOrder order);

}  // namespace env_test

#endif
