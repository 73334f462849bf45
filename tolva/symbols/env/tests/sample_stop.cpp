// The sample program stopped in scale, with the stack its calls built.
#include "sample_stop.h"

#include <gtest/gtest.h>

#include "dbg_environment.h"

namespace env_test {

using testkit::image::ByteOrder;

// Loads the sample and stops it in scale with the stack above.
void stop_in_scale(Toolbox &toolbox, Stopped &stopped, ByteOrder order) {
  stopped.sample = testkit::sample::build_sample(order);
  ASSERT_TRUE(stopped.sample.ok()) << stopped.sample.error;
  stopped.table = toolbox.read_image(order == ByteOrder::big ? "sample_be.elf" : "sample.elf", stopped.sample.elf);
  ASSERT_NE(nullptr, stopped.table);
  // add_point's pushed r4 (fill's i) and lr.
  toolbox.store_word(0x7FFD4, 2);
  toolbox.store_word(0x7FFD8, stopped.return_into_fill());
  // fill's pushed r4, r5, r6, r11 and lr (main's registers).
  toolbox.store_word(0x7FFE4, 0x44);
  toolbox.store_word(0x7FFE8, 0x55);
  toolbox.store_word(0x7FFEC, 0x66);
  toolbox.store_word(0x7FFF0, 0x11);
  toolbox.store_word(0x7FFF4, stopped.return_into_main());
  // main's pushed r4 and lr.
  toolbox.store_word(0x7FFF8, 0x4444);
  toolbox.store_word(0x7FFFC, stopped.return_into_start());
  toolbox.registers = {{0, 6},
                       {4, 0x7FFDC},
                       {5, 4},
                       {6, 12},
                       {11, kFillFramePointer},
                       {13, kScaleSp},
                       {14, stopped.return_into_add_point()}};
  toolbox.pc = stopped.at("scale");
  ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), toolbox.pc));
}

}  // namespace env_test
