// The client's questions about an address of the sample program: its
// procedure, line and column, whether it begins its statement, the addresses
// of that statement, and the table whose code holds it.  Lines and addresses
// follow sample.s: fill_loop (line 28) is one instruction; line 29 is the
// MOV and STR after it, line 30 begins 12 bytes after fill_loop.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "sample_stop.h"
#include "tolva/declarations.h"

namespace address_positions_test {
namespace {

using env_test::Stopped;
using env_test::Toolbox;
using testkit::image::ByteOrder;

TEST(AddressPositions, AnAddressGivesItsProcedureLineAndStatement) {
  Toolbox toolbox(false);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(env_test::stop_in_scale(toolbox, stopped, ByteOrder::little));
  DbgProcessorState *state = toolbox.state();
  const uint32_t loop = stopped.at("fill_loop");
  struct Case {
    const char *name;
    uint32_t address;
    int32_t line;
    uint16_t column;
    int at_start;
    Dbg_AddressRange limits;
  };
  const Case cases[] = {
      {"the loop's first statement", loop, 28, 9, 1, {loop, loop + 4}},
      {"pt.y = 10 at its start", loop + 4, 29, 9, 1, {loop + 4, loop + 12}},
      {"pt.y = 10 inside", loop + 8, 29, 9, 0, {loop + 4, loop + 12}},
      {"the call of add_point", loop + 12, 30, 9, 1, {loop + 12, loop + 28}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Dbgcpp_ProcPos position = {};
    int at_start = -1;
    ASSERT_EQ(0, Dbgcpp_AddressToProcPos(state, c.address, &position, &at_start, 1));
    EXPECT_STREQ("fill", position.position.procedure_name);
    EXPECT_STREQ("sample.c", position.position.file_name);
    EXPECT_EQ(stopped.table, position.position.table);
    EXPECT_EQ(c.line, position.position.line);
    EXPECT_EQ(c.column, position.position.column);
    EXPECT_EQ(c.at_start, at_start);
    Dbg_AddressRange limits = {};
    ASSERT_EQ(0, Dbgcpp_AddressToLimits(state, c.address, &limits));
    EXPECT_EQ(c.limits.start, limits.start);
    EXPECT_EQ(c.limits.end, limits.end);
    const char *name = nullptr;
    EXPECT_EQ(0, Dbgcpp_AddressToProcedureName(state, c.address, &name));
    EXPECT_STREQ("fill", name);
    EXPECT_EQ(stopped.table, Dbgcpp_CodeToST(state, c.address));
  }
  // Outside every procedure: no name, and still 0.
  const char *name = "unset";
  EXPECT_EQ(0, Dbgcpp_AddressToProcedureName(state, 0x100, &name));
  EXPECT_EQ(nullptr, name);
}

}  // namespace
}  // namespace address_positions_test
