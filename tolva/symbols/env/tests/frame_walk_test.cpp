// Walking the call stack of the sample program stopped in scale, called from
// add_point, fill, main and _start: each frame's procedure, pc, frame address,
// frame base, source line and saved registers, in both byte orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "env_fixture.h"
#include "sample_stop.h"

namespace env_test {
namespace {

using testkit::image::ByteOrder;

struct Frame {
  const char *procedure;  // null: a pc in no procedure
  uint32_t pc;
  uint32_t frame_address;
  uint32_t frame_base;
  int32_t line;  // of sample.c, -1 for none
};

std::vector<Frame> expected_frames(const Stopped &s) {
  return {
      {"scale", s.at("scale"), 0x7FFD4, 0x7FFD4, 12},
      {"add_point", s.return_into_add_point(), 0x7FFDC, 0x7FFDC, 17},
      {"fill", s.return_into_fill(), 0x7FFF8, kFillFramePointer, 30},
      {"main", s.return_into_main(), 0x80000, 0x80000, 38},
      {nullptr, s.return_into_start(), 0, 0, -1},
  };
}

void expect_frame(DbgProcessorState *state, const Dbg_Environment &env, const Frame &frame, size_t level) {
  SCOPED_TRACE(testing::Message() << "frame " << level);
  EXPECT_EQ(frame.pc, env.address);
  EXPECT_EQ(frame.frame_address, env.frame_address);
  EXPECT_EQ(frame.frame_base, env.frame_base);
  EXPECT_EQ(1, env.frame_known);
  Dbg_DeclItem *procedure = nullptr;
  if (frame.procedure) {
    ASSERT_EQ(0, Dbg_EnvToProcItem(state, &env, &procedure));
    EXPECT_STREQ(frame.procedure, procedure->name);
    ASSERT_NE(nullptr, env.position.file);
    EXPECT_STREQ("sample.c", env.position.file->name);
    EXPECT_EQ(frame.line, env.position.line);
  } else {
    EXPECT_EQ(ErrMess_LLPos, Dbg_EnvToProcItem(state, &env, &procedure));
  }
}

class FrameWalk : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(FrameWalk, OutwardThroughEveryCallerToTheStackBase) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, GetParam()));
  std::vector<Frame> frames = expected_frames(stopped);

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  expect_frame(toolbox.state(), env, frames[0], 0);
  for (size_t level = 1; level < frames.size(); ++level) {
    ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env)) << "to frame " << level;
    expect_frame(toolbox.state(), env, frames[level], level);
  }
  EXPECT_EQ(ErrMess_AtStackBase, Dbg_PrevFrame(toolbox.state(), &env));
}

TEST_P(FrameWalk, InwardFromTheOutermostFrameToTheCurrentOne) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, GetParam()));
  std::vector<Frame> frames = expected_frames(stopped);

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  for (size_t level = 1; level < frames.size(); ++level) ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  // The outermost frame has no frame address: it is found again as the
  // caller of main.
  for (size_t level = frames.size() - 1; level-- > 0;) {
    ASSERT_EQ(0, Dbg_NextFrame(toolbox.state(), &env)) << "to frame " << level;
    expect_frame(toolbox.state(), env, frames[level], level);
  }
  EXPECT_EQ(ErrMess_AtStackTop, Dbg_NextFrame(toolbox.state(), &env));
}

TEST_P(FrameWalk, RegistersAreFoundWhereTheCalleesSavedThem) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, GetParam()));

  // Where a register of a frame (by its frame address) was saved by the
  // frames inside it: 0 while the register still holds the frame's value.
  struct Saved {
    uint32_t frame_address;
    int reg;
    uint32_t address;
  };
  const Saved table[] = {
      {0x7FFD4, 14, 0},  // the current frame: its registers are the processor's
      {0x7FFDC, 4, 0},   // add_point's caller scale saves nothing
      {0x7FFDC, 14, 0},
      {0x7FFF8, 4, 0x7FFD4},  // fill's r4 and lr, pushed by add_point
      {0x7FFF8, 14, 0x7FFD8},
      {0x7FFF8, 5, 0},
      {0x7FFF8, 11, 0},
      {0x80000, 4, 0x7FFE4},  // main's registers, pushed by fill
      {0x80000, 5, 0x7FFE8},
      {0x80000, 6, 0x7FFEC},
      {0x80000, 11, 0x7FFF0},
      {0x80000, 14, 0x7FFF4},
      {0, 4, 0},         // no frame address: nothing is known
      {0x80000, 64, 0},  // not a register of the call-frame information
  };
  // Asked in an order that selects frames back and forth.
  for (const Saved &row : table)
    EXPECT_EQ(row.address, dbg_frame_saved_reg_address(toolbox.state(), row.reg, row.frame_address))
        << "frame " << std::hex << row.frame_address << " r" << std::dec << row.reg;
  for (size_t i = sizeof table / sizeof table[0]; i-- > 0;)
    EXPECT_EQ(table[i].address, dbg_frame_saved_reg_address(toolbox.state(), table[i].reg, table[i].frame_address))
        << "again: frame " << std::hex << table[i].frame_address << " r" << std::dec << table[i].reg;
}

TEST_P(FrameWalk, PositionsOfTheFramesAreSourceOrLowLevel) {
  Toolbox toolbox(GetParam() == ByteOrder::big);
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, GetParam()));

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  Dbg_Pos position;
  ASSERT_EQ(0, Dbg_EnvironmentToPos(toolbox.state(), &env, &position));
  EXPECT_EQ(DbgPos_Source, position.kind);
  EXPECT_EQ(stopped.at("scale"), position.address);
  EXPECT_STREQ("sample.c", position.u.source.file_name);
  EXPECT_STREQ("scale", position.u.source.procedure_name);
  EXPECT_EQ(12, position.u.source.line);
  EXPECT_EQ(1, position.u.source.statement);
  EXPECT_EQ(5, position.u.source.column);

  for (int level = 0; level < 4; ++level) ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  ASSERT_EQ(0, Dbg_EnvironmentToPos(toolbox.state(), &env, &position));
  EXPECT_EQ(DbgPos_LowLevel, position.kind);
  EXPECT_EQ(stopped.return_into_start(), position.address);
  EXPECT_STREQ("_start", position.u.low_level.name);
  EXPECT_EQ(8, position.u.low_level.offset);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, FrameWalk, ::testing::Values(ByteOrder::little, ByteOrder::big));

// A stack whose frames do not move outward ends every walk outward instead of
// running on: a caller's frame below its callee's, or a frame met again (the
// same frame address and pc).  A caller at its callee's frame address with
// another pc is walked on.  Here fill's frame pointer puts its frame (frame
// pointer + 0x14) at add_point's frame address 0x7FFDC, or below it; the
// frame pointer fill saved (0x7FFD4, add_point's pushed r4) puts the next
// caller's frame far below, or at 0x7FFDC again with fill's pc (its saved lr
// at 0x7FFD8 is the return into fill).  The walk ends at the caller's step,
// for the frames inward beyond it, a register saved there and the activation
// search.
TEST(CorruptStack, AFrameBelowItsCalleesOrMetAgainEndsTheWalk) {
  struct Row {
    const char *shape;
    uint32_t frame_pointer;
    uint32_t saved_frame_pointer;
    bool fill_walked;  // whether fill's frame is reached before the walk ends
  };
  const Row rows[] = {
      {"a frame below its callee's", 0x7FF00, 2, false},
      {"a caller at its callee's frame address, then one far below it", 0x7FFC8, 2, true},
      {"a caller at its callee's frame address, then that frame again", 0x7FFC8, 0x7FFC8, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.shape);
    Toolbox toolbox;
    Stopped stopped;
    ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
    toolbox.registers[11] = row.frame_pointer;
    toolbox.store_word(0x7FFD4, row.saved_frame_pointer);
    ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), toolbox.pc));

    Dbg_Environment env;
    ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
    ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
    EXPECT_EQ(0x7FFDCu, env.frame_address);
    if (row.fill_walked) {
      ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
      EXPECT_EQ(0x7FFDCu, env.frame_address);
      EXPECT_EQ(stopped.return_into_fill(), env.address);
      ASSERT_NE(nullptr, env.procedure);
      EXPECT_STREQ("fill", env.procedure->name);
    }
    EXPECT_EQ(ErrMess_BadStack, Dbg_PrevFrame(toolbox.state(), &env));

    // A frame beyond the corrupt one cannot be reached from inside either.
    Dbg_Environment outer = env;
    outer.frame_address = 0x80000;
    EXPECT_EQ(ErrMess_BadStack, Dbg_NextFrame(toolbox.state(), &outer));
    EXPECT_EQ(0u, dbg_frame_saved_reg_address(toolbox.state(), 4, 0x80000));

    // main's activation lies beyond the corrupt step; fill's before it when
    // its frame is walked.
    Dbg_Environment main = {};
    main.procedure = procedure_named(stopped.table, "main");
    ASSERT_NE(nullptr, main.procedure);
    main.table = stopped.table;
    EXPECT_EQ(ErrMess_BadStack, dbg_env_locate_frame(toolbox.state(), &main));
    Dbg_Environment fill = {};
    fill.procedure = procedure_named(stopped.table, "fill");
    ASSERT_NE(nullptr, fill.procedure);
    fill.table = stopped.table;
    EXPECT_EQ(row.fill_walked ? 0 : ErrMess_BadStack, dbg_env_locate_frame(toolbox.state(), &fill));
    EXPECT_EQ(row.fill_walked ? 0x7FFDCu : 0u, fill.frame_address);
  }
}

TEST(CorruptStack, AReturnAddressThatCannotBeReadEndsTheWalk) {
  Toolbox toolbox;
  Stopped stopped;
  ASSERT_NO_FATAL_FAILURE(stop_in_scale(toolbox, stopped, ByteOrder::little));
  toolbox.agent().add_unreadable_range(0x7FFD8, 4);  // add_point's saved lr

  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(toolbox.state(), &env));
  ASSERT_EQ(0, Dbg_PrevFrame(toolbox.state(), &env));
  EXPECT_EQ(ErrMess_BadStack, Dbg_PrevFrame(toolbox.state(), &env));
}

}  // namespace
}  // namespace env_test
