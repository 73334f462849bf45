// A caller whose last instruction is its call of a function that never
// returns (noreturn.c of the test kit, Qor and Lisk code at -O0 and -O2, as a
// standard compiler writes it): the return address is the first address of
// the next procedure, so the caller's call-frame rules and frame base are
// looked up inside its call, where its procedure and line are, and the walk
// goes on through every caller to the stack base.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "env_fixture.h"
#include "noreturn_program.h"
#include "tolva/declarations.h"

namespace env_test {
namespace noreturn_walk_test {
namespace {

using testkit::sample::CodeSet;
using testkit::sample::Optimisation;

struct Frame {
  const char *procedure;  // null: _start, in no procedure
  uint32_t address;
  uint32_t frame_address;  // = the frame base in every procedure of the program
  int32_t line;            // of noreturn.c; 0: not checked
};

// Hand-worked from the assembly (the start-up ends at 0x801C, where fail
// starts; Qor instructions 4 bytes, Lisk ones 2 and BL 4) and from the stack
// each program builds (sp 0x80000 at _start's call of main, 0x8008 its
// return address), stopped in fail's endless branch during twice(3) ->
// check(3) -> fail(3).
struct StopCase {
  const char *name;
  CodeSet code;
  Optimisation level;
  uint32_t pc;                                            // fail's endless branch
  std::vector<std::pair<int, uint32_t>> registers;        // at the stop
  std::vector<std::pair<uint32_t, uint32_t>> memory;      // the words the prologues pushed
  std::vector<std::pair<const char *, uint32_t>> labels;  // the assembly as worked out
  std::vector<Frame> frames;                              // innermost first, to the stack base
};

// clang-format off
const StopCase kStops[] = {
    // -O0, Qor: fail pushes r11 (fp = 0x7FFCC, CFA = fp + 4); check pushes
    // r11 and lr below 0x7FFE0, twice r4, r11 and lr below 0x7FFF8, main
    // r11 and lr below 0x80000; each sets fp = CFA - 4.  check's BL fail at
    // 0x8064 returns to 0x8068, twice's start.
    {"QorO0", CodeSet::qor, Optimisation::o0, 0x802C,
     {{0, 3}, {11, 0x7FFCC}, {13, 0x7FFC0}, {14, 0x8068}},
     {{0x7FFC4, 3}, {0x7FFCC, 0x7FFDC},
      {0x7FFD4, 3}, {0x7FFD8, 0x7FFF4}, {0x7FFDC, 0x8080},
      {0x7FFE4, 3}, {0x7FFEC, 0}, {0x7FFF0, 0x7FFFC}, {0x7FFF4, 0x80C0},
      {0x7FFF8, 0}, {0x7FFFC, 0x8008}},
     {{"fail_loop", 0x802C}, {"check_call", 0x8064}, {"check_end", 0x8068}, {"twice", 0x8068},
      {"twice_first", 0x8080}, {"main_second", 0x80C0}},
     {{"fail", 0x802C, 0x7FFD0, 7}, {"check", 0x8068, 0x7FFE0, 14}, {"twice", 0x8080, 0x7FFF8, 19},
      {"main", 0x80C0, 0x80000, 25}, {nullptr, 0x8008, 0, 0}}},
    // -O2, Qor: fail pushes nothing; check pushes r4 and lr below 0x7FFE8
    // only on its way to fail, twice r4-r6 and lr below 0x7FFF8, main r4
    // and lr below 0x80000.  check's BL fail at 0x8030 returns to 0x8034.
    {"QorO2", CodeSet::qor, Optimisation::o2, 0x801C,
     {{0, 3}, {4, 3}, {13, 0x7FFE0}, {14, 0x8034}},
     {{0x7FFE0, 3}, {0x7FFE4, 0x8040},
      {0x7FFE8, 0}, {0x7FFEC, 0}, {0x7FFF0, 0}, {0x7FFF4, 0x8068},
      {0x7FFF8, 0}, {0x7FFFC, 0x8008}},
     {{"fail_loop", 0x801C}, {"check_call", 0x8030}, {"check_end", 0x8034}, {"twice", 0x8034},
      {"twice_first", 0x8040}, {"main_second", 0x8068}},
     {{"fail", 0x801C, 0x7FFE0, 0}, {"check", 0x8034, 0x7FFE8, 14}, {"twice", 0x8040, 0x7FFF8, 19},
      {"main", 0x8068, 0x80000, 25}, {nullptr, 0x8008, 0, 0}}},
    // -O0, Lisk: fail pushes r7 and makes 12 bytes of room (fp = r7 =
    // 0x7FFC0, CFA = fp + 16); check pushes r7 and lr below 0x7FFE0 and 8
    // bytes more, twice r4, r7 and lr below 0x7FFF8 and 12 bytes more; main
    // (Qor code) pushes r11 and lr below 0x80000.  A Lisk BL returns with
    // bit 0 set: check's BL fail at 0x8044 returns to 0x8049, twice's start.
    {"LiskO0", CodeSet::lisk, Optimisation::o0, 0x8024,
     {{0, 3}, {7, 0x7FFC0}, {11, 0x7FFFC}, {13, 0x7FFC0}, {14, 0x8049}},
     {{0x7FFC4, 3}, {0x7FFCC, 0x7FFD0},
      {0x7FFD4, 3}, {0x7FFD8, 0x7FFE0}, {0x7FFDC, 0x8059},
      {0x7FFE4, 3}, {0x7FFEC, 0}, {0x7FFF0, 0}, {0x7FFF4, 0x8088},
      {0x7FFF8, 0}, {0x7FFFC, 0x8008}},
     {{"fail_loop", 0x8024}, {"check_call", 0x8044}, {"check_end", 0x8048}, {"twice", 0x8048},
      {"twice_first", 0x8058}, {"main_second", 0x8088}},
     {{"fail", 0x8024, 0x7FFD0, 7}, {"check", 0x8049, 0x7FFE0, 14}, {"twice", 0x8059, 0x7FFF8, 19},
      {"main", 0x8088, 0x80000, 25}, {nullptr, 0x8008, 0, 0}}},
    // -O2, Lisk: as at -O2 in Qor code; check's BL fail at 0x8028 returns to
    // 0x802D, twice's start with bit 0 set.
    {"LiskO2", CodeSet::lisk, Optimisation::o2, 0x801C,
     {{0, 3}, {4, 3}, {13, 0x7FFE0}, {14, 0x802D}},
     {{0x7FFE0, 3}, {0x7FFE4, 0x8035},
      {0x7FFE8, 0}, {0x7FFEC, 0}, {0x7FFF0, 0}, {0x7FFF4, 0x8054},
      {0x7FFF8, 0}, {0x7FFFC, 0x8008}},
     {{"fail_loop", 0x801C}, {"check_call", 0x8028}, {"check_end", 0x802C}, {"twice", 0x802C},
      {"twice_first", 0x8034}, {"main_second", 0x8054}},
     {{"fail", 0x801C, 0x7FFE0, 0}, {"check", 0x802D, 0x7FFE8, 14}, {"twice", 0x8035, 0x7FFF8, 19},
      {"main", 0x8054, 0x80000, 25}, {nullptr, 0x8008, 0, 0}}},
};
// clang-format on

class NoreturnWalk : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    const StopCase &stop = GetParam();
    testkit::sample::NoreturnProgram program = testkit::sample::build_noreturn_program(stop.code, stop.level);
    ASSERT_TRUE(program.ok()) << program.error;
    for (const auto &label : stop.labels) ASSERT_EQ(label.second, program.labels.at(label.first)) << label.first;
    table_ = toolbox_.read_image("noreturn.elf", program.elf);
    ASSERT_NE(nullptr, table_);
    for (const auto &word : stop.memory) toolbox_.store_word(word.first, word.second);
    for (const auto &reg : stop.registers) toolbox_.registers[reg.first] = reg.second;
    toolbox_.pc = stop.pc;
    ASSERT_EQ(0, dbg_env_set_current(toolbox_.state(), stop.pc));
  }

  Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
};

TEST_P(NoreturnWalk, EveryCallerIsWalkedToTheStackBase) {
  DbgProcessorState *state = toolbox_.state();
  Dbg_Environment env;
  ASSERT_EQ(0, Dbg_CurrentEnvironment(state, &env));
  const std::vector<Frame> &frames = GetParam().frames;
  for (size_t level = 0; level < frames.size(); ++level) {
    SCOPED_TRACE(testing::Message() << "frame " << level);
    if (level > 0) {
      ASSERT_EQ(0, Dbg_PrevFrame(state, &env));
    }
    const Frame &frame = frames[level];
    EXPECT_EQ(frame.address, env.address);
    EXPECT_EQ(frame.frame_address, env.frame_address);
    EXPECT_EQ(frame.frame_address, env.frame_base);
    Dbg_DeclItem *procedure = nullptr;
    if (!frame.procedure) {
      EXPECT_EQ(ErrMess_LLPos, Dbg_EnvToProcItem(state, &env, &procedure));
      continue;
    }
    ASSERT_NE(nullptr, env.procedure);
    EXPECT_STREQ(frame.procedure, env.procedure->name);
    if (frame.line > 0) {
      EXPECT_EQ(frame.line, env.position.line);
    }
  }
  EXPECT_EQ(ErrMess_AtStackBase, Dbg_PrevFrame(state, &env));

  // Inward again from the outermost frame, each frame as it was walked
  // outward.
  for (size_t level = frames.size() - 1; level-- > 0;) {
    SCOPED_TRACE(testing::Message() << "inward to frame " << level);
    ASSERT_EQ(0, Dbg_NextFrame(state, &env));
    EXPECT_EQ(frames[level].address, env.address);
    EXPECT_EQ(frames[level].frame_address, env.frame_address);
    EXPECT_EQ(frames[level].frame_address, env.frame_base);
  }
  EXPECT_EQ(ErrMess_AtStackTop, Dbg_NextFrame(state, &env));
  // The frame descriptions are read without a remark.
  EXPECT_EQ("", toolbox_.printed());
}

// The activation search finds each procedure's frame on that stack.
TEST_P(NoreturnWalk, EachProcedureIsFoundOnTheStack) {
  for (const Frame &frame : GetParam().frames) {
    if (!frame.procedure) continue;
    SCOPED_TRACE(frame.procedure);
    Dbg_Environment env = {};
    env.procedure = procedure_named(table_, frame.procedure);
    ASSERT_NE(nullptr, env.procedure);
    env.table = table_;
    ASSERT_EQ(0, dbg_env_locate_frame(toolbox_.state(), &env));
    EXPECT_EQ(frame.address, env.address);
    EXPECT_EQ(frame.frame_address, env.frame_address);
    EXPECT_EQ(frame.frame_address, env.frame_base);
  }
}

INSTANTIATE_TEST_SUITE_P(BothCodeSetsBothLevels, NoreturnWalk, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace noreturn_walk_test
}  // namespace env_test
