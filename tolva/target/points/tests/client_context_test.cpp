// Moving the execution context to a new stack pointer and pc through the
// register expressions: the registers change, and what watches register
// writes is told of both.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "points_session.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/target.h"
#include "tolva/values.h"

namespace client_context_test {
namespace {

struct Writes {
  std::vector<uintptr_t> kinds;
  static void proc(DbgProcessorState *, void *arg, const Dbg_WrittenObject *object) {
    static_cast<Writes *>(arg)->kinds.push_back(object->words[0]);
  }
};

uint32_t register_value(DbgProcessorState *state, const char *name) {
  Dbg_Environment env = {};
  EXPECT_EQ(0, Dbg_CurrentEnvironment(state, &env));
  std::vector<char> text(name, name + strlen(name) + 1);
  Dbg_Value value = {};
  EXPECT_EQ(0, Dbg_EvalExpr(state, &env, text.data(), DbgParse_HeapNodes, &value)) << name;
  Dbg_ImmediateValue read = {};
  EXPECT_EQ(0, Dbg_DereferenceValue(state, &value, &read)) << name;
  return read.contents[0];
}

TEST(ClientContext, TheStackPointerAndPcAreAssignedThroughTheirExpressions) {
  PointsSession points;
  points.start();
  DbgProcessorState *state = points.state();
  ASSERT_NE(nullptr, state);
  Writes writes;
  ASSERT_EQ(0, Dbg_OnObjectWrite(state, &Writes::proc, &writes));

  uint32_t sp = 0x7F00;
  EXPECT_EQ(0, Dbgcpp_SetCurrentContext(state, 1, &sp, 1, 0x8010));
  EXPECT_EQ(0x7F00u, register_value(state, "sp"));
  EXPECT_EQ(0x8010u, register_value(state, "PC"));
  EXPECT_EQ(0x8010u, Dbg_CurrentPC(state));
  // The stack pointer's write is told first; the pc (reached through its
  // accessor) is told after it.
  ASSERT_GE(writes.kinds.size(), 2u);
  EXPECT_EQ(uintptr_t(DbgWritten_Register), writes.kinds[0]);

  // Only the pc: the stack pointer stays.
  writes.kinds.clear();
  EXPECT_EQ(0, Dbgcpp_SetCurrentContext(state, 0, &sp, 1, 0x8020));
  EXPECT_EQ(0x7F00u, register_value(state, "sp"));
  EXPECT_EQ(0x8020u, Dbg_CurrentPC(state));
  EXPECT_FALSE(writes.kinds.empty());
  Dbg_RemoveOnObjectWrite(state, &Writes::proc, &writes);
}

}  // namespace
}  // namespace client_context_test
