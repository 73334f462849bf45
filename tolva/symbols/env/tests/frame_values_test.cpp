// Variables of the frames of the sample program stopped in scale, read by
// the expression evaluator: registers saved by callees, registers still in
// the processor, frame-base offsets and globals, in both byte orders.
#include <gtest/gtest.h>

#include <cstdio>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "sample_stop.h"
#include "value_ops.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

class FrameValues : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(FrameValues, EachFrameReadsItsOwnVariables) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, GetParam()));
  toolbox.store_word(stopped.at("counter"), 7);
  toolbox.store_word(stopped.at("table") + 8, 30);
  toolbox.store_word(0x7FFDC, 3);   // fill's pt.x, 8 bytes below its frame base
  toolbox.store_word(0x7FFE0, 10);  // pt.y
  // The registers are the core module kind's, read from the agent.
  ASSERT_TRUE(toolbox.use_core_kind());
  ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), toolbox.state()->ops.current_pc(toolbox.state())));
  Dbg_Environment current;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &current));

  struct Row {
    const char *text;
    uint32_t value;
  };
  const Row rows[] = {
      {"value", 6},    // scale's parameter, in r0
      {"counter", 7},  // a global
      {"table[2]", 30},
      {"fill:i", 2},       // r4 of fill's frame, saved by add_point
      {"fill:count", 4},   // r5, still in the processor
      {"fill:total", 12},  // r6, still in the processor
      {"fill:pt.x", 3},    // on the stack at fill's frame base - 8
      {"fill:pt.y", 10},
      {"add_point:p->y", 10},  // r4 of add_point's frame: the address of pt
      {"fill:pt.x + fill:i", 5},
  };
  for (const Row &row : rows) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", row.text);
    Dbg_Value value = {};
    ASSERT_EQ(0, Dbg_EvalExpr(toolbox.state(), &current, text, 0, &value)) << row.text;
    Dbg_ImmediateValue immediate = {};
    ASSERT_EQ(0, Dbg_DereferenceValue(toolbox.state(), &value, &immediate)) << row.text;
    EXPECT_EQ(row.value, immediate.contents[0]) << row.text;
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, FrameValues, ::testing::Values(ByteOrder::little, ByteOrder::big));

}  // namespace
}  // namespace env_test
