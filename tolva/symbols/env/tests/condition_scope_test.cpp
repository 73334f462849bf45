// The scope a breakpoint's condition is parsed in: where the breakpoint
// stands, not where the program is.  Worked from sample.c and sample.s: the
// program stands in scale (whose parameter is value); line 30 of fill, whose
// locals are pt, i and total, starts at 0x8088.  Text after a whole
// condition is refused, as in any expression.
#include <gtest/gtest.h>

#include "break_services.h"
#include "dbg_errors.h"
#include "sample_stop.h"
#include "tolva/symbols.h"
#include "tolva/values.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

constexpr uint32_t kFillLine30 = 0x8088;

TEST(ConditionScope, AnAddressBreakpointsConditionNamesTheNamesWhereItStands) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  const struct {
    const char *name;
    uint32_t address;
    const char *condition;
    int result;
  } kCases[] = {
      {"fill's local on line 30", kFillLine30, "i == 2", 0},
      {"scale's parameter on line 30", kFillLine30, "value == 2", ErrMess_ExprNotFound},
      {"scale's parameter in scale", stopped.at("scale"), "value == 2", 0},
      {"a global on line 30", kFillLine30, "counter == 2", 0},
      {"a name no scope has", kFillLine30, "nosuch == 2", ErrMess_ExprNotFound},
      {"a word after the condition", kFillLine30, "i == 2 junk", ErrMess_BadlyTerminatedExpr},
      {"a number after a number", kFillLine30, "1 2", ErrMess_BadlyTerminatedExpr},
      {"blanks after the condition", kFillLine30, "i == 2  ", 0},
  };
  for (const auto &c : kCases) {
    DbgBreakPosition position = {};
    position.kind = DbgBreak_Address;
    position.words[0] = c.address;
    std::string text = c.condition;
    Dbg_Expr *tree = nullptr;
    EXPECT_EQ(dbg_point_services()->parse_condition(toolbox.state(), &position, &text[0], &tree), c.result)
        << c.name;
    if (tree) Dbg_FreeExpr(tree);
  }
}

}  // namespace
}  // namespace env_test
