// Callers running Lisk code (ring.c of the test kit): a return into Lisk code
// carries the instruction-set bit, so the caller is looked up inside its call
// only with that bit cleared first.  A standard compiler's callers stand at
// the line of their call; the maker's units keep their reading at the return
// address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "env_fixture.h"
#include "lisk_program.h"
#include "tolva/declarations.h"

namespace env_test {
namespace lisk_callers_test {
namespace {

using testkit::sample::Producer;

// Hand-worked from the program's assembly (Lisk instructions two bytes, BL
// four, Qor four): push at 0x801C (ring.c:9) and count at 0x802E (ring.c:15);
// fill at 0x8032 calls push by the BL at 0x8044 (line 27), which returns to
// the loop's increment at 0x8048 (line 26), and count by the BL at 0x8050
// (line 28), which returns to twice's inlined code at 0x8054 (line 20); main
// at 0x8058 calls fill by the BLX at 0x8068 (line 36), returning to 0x806C
// (line 37), and _start's call of main returns to 0x8008.  A Lisk BL leaves
// the return address with bit 0 set: 0x8049 and 0x8055.
constexpr uint32_t kPush = 0x801C;
constexpr uint32_t kCount = 0x802E;
constexpr uint32_t kBackFromPush = 0x8049;
constexpr uint32_t kBackFromCount = 0x8055;
constexpr uint32_t kBackIntoMain = 0x806C;
constexpr uint32_t kBackIntoStart = 0x8008;

// The stack at a stop in push or count (sp 0x80000 at _start): main pushes
// r4 and lr below 0x80000, fill r4-r7 and lr below 0x7FFF8; push and count
// push nothing.  The frames' canonical frame addresses are those tops.
constexpr uint32_t kLeafFrame = 0x7FFE4;
constexpr uint32_t kFillFrame = 0x7FFF8;
constexpr uint32_t kMainFrame = 0x80000;

struct Frame {
  const char *procedure;  // null: a pc in no procedure
  uint32_t address;
  uint32_t frame_address;
  int32_t line;  // of ring.c; 0 for a frame without a position
};

struct StopCase {
  const char *name;
  Producer producer;
  uint32_t pc;
  uint32_t link;
  std::vector<Frame> frames;  // innermost first, to the stack base
};

// clang-format off
const StopCase kStops[] = {
    {"StandardInPush", Producer::standard, kPush, kBackFromPush,
     {{"push", kPush, kLeafFrame, 9}, {"fill", kBackFromPush, kFillFrame, 27},
      {"main", kBackIntoMain, kMainFrame, 36}, {nullptr, kBackIntoStart, 0, 0}}},
    {"StandardInCount", Producer::standard, kCount, kBackFromCount,
     {{"count", kCount, kLeafFrame, 15}, {"fill", kBackFromCount, kFillFrame, 28},
      {"main", kBackIntoMain, kMainFrame, 36}, {nullptr, kBackIntoStart, 0, 0}}},
    // The maker's reading: the return address as it is, in the loop's
    // increment, and in the inlined code, whose holder is the placeholder.
    {"MakerInPush", Producer::maker, kPush, kBackFromPush,
     {{"push", kPush, kLeafFrame, 9}, {"fill", kBackFromPush, kFillFrame, 26},
      {"main", kBackIntoMain, kMainFrame, 37}, {nullptr, kBackIntoStart, 0, 0}}},
    {"MakerInCount", Producer::maker, kCount, kBackFromCount,
     {{"count", kCount, kLeafFrame, 15}, {"twice", kBackFromCount, kFillFrame, 20},
      {"...", kBackFromCount, kFillFrame, 0}, {"main", kBackIntoMain, kMainFrame, 37},
      {nullptr, kBackIntoStart, 0, 0}}},
};
// clang-format on

class LiskCallers : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    const StopCase &stop = GetParam();
    testkit::sample::LiskProgram program = testkit::sample::build_lisk_program(stop.producer);
    ASSERT_TRUE(program.ok()) << program.error;
    ASSERT_EQ(kPush, program.labels.at("push"));
    ASSERT_EQ(kCount, program.labels.at("count"));
    ASSERT_EQ(kBackFromPush, program.labels.at("fill_next") | 1);
    ASSERT_EQ(kBackFromCount, program.labels.at("fill_twice") | 1);
    ASSERT_EQ(kBackIntoMain, program.labels.at("main_back"));
    ASSERT_NE(nullptr, toolbox_.read_image("ring.elf", program.elf));
    toolbox_.store_word(0x7FFF4, kBackIntoMain);   // fill's saved lr
    toolbox_.store_word(0x7FFFC, kBackIntoStart);  // main's saved lr
    toolbox_.registers = {{0, 0xA000}, {4, 0}, {5, 0xA000}, {13, kLeafFrame}, {14, stop.link}};
    toolbox_.pc = stop.pc;
    ASSERT_EQ(0, dbg_env_set_current(toolbox_.state(), stop.pc));
  }

  Toolbox toolbox_;
};

TEST_P(LiskCallers, EachFrameStandsWhereItsProducerReadsIt) {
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
}

INSTANTIATE_TEST_SUITE_P(BothProducers, LiskCallers, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase> &info) {
                           return std::string(info.param.name);
                         });

// A procedure's frame named by text is found on the stack and stands where
// the walk shows it: fill at the line of its call.
TEST(LiskCallerText, AProcedureNamedByTextStandsAtTheLineOfItsCall) {
  struct Row {
    uint32_t pc;
    uint32_t link;
    int32_t line;
  };
  const Row rows[] = {{kPush, kBackFromPush, 27}, {kCount, kBackFromCount, 28}};
  testkit::sample::LiskProgram program = testkit::sample::build_lisk_program();
  ASSERT_TRUE(program.ok()) << program.error;
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "stop at 0x" << row.pc);
    Toolbox toolbox;
    ASSERT_NE(nullptr, toolbox.read_image("ring.elf", program.elf));
    toolbox.store_word(0x7FFF4, kBackIntoMain);
    toolbox.store_word(0x7FFFC, kBackIntoStart);
    toolbox.registers = {{13, kLeafFrame}, {14, row.link}};
    toolbox.pc = row.pc;
    ASSERT_EQ(0, dbg_env_set_current(toolbox.state(), row.pc));
    char text[] = "fill";
    Dbg_Environment env = {};
    ASSERT_EQ(0, Dbg_StringToEnv(toolbox.state(), text, &env, 1, nullptr));
    ASSERT_NE(nullptr, env.procedure);
    EXPECT_STREQ("fill", env.procedure->name);
    EXPECT_EQ(1, env.frame_known);
    EXPECT_EQ(kFillFrame, env.frame_address);
    EXPECT_EQ(row.link, env.address);
    EXPECT_EQ(row.line, env.position.line);
  }
}

}  // namespace
}  // namespace lisk_callers_test
}  // namespace env_test
