// A step that a pause cuts short goes on as the same step.  The program is
// the test kit's released program (released.c): main calls hold on line 16
// (`counted = hold();`), and hold's loop (lines 8 and 9) adds one to ticks
// until released is set; then hold returns to main at the rest of line 16,
// which stores the result, and line 17 follows.  A step over that line ends
// at line 17's start; a step over the call instruction by instruction, and a
// step out of hold, end at the call's return address, in line 16.  Each
// ends as a step done.  The step cannot end before the program is released,
// and the release is a write served in a pause of the step: every such step
// is paused at least once, and goes on after.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "released_program.h"
#include "scratch_file.h"
#include "time_limit.h"

namespace engine_control_test {
namespace paused_step {
namespace {

constexpr const char *kProgramFile = "engine_released.elf";

enum class StepKind { over, over_by_instruction, out };

struct StepCase {
  const char *name;
  StepKind kind;
  const char *end;  // the label where it ends, and its line
  long line;
};

const StepCase kSteps[] = {
    {"StepOverTheLineOfTheCall", StepKind::over, "main_return", 17},
    {"StepOverTheCallByInstruction", StepKind::over_by_instruction, "main_store", 16},
    {"StepOutOfTheCalledFunction", StepKind::out, "main_store", 16},
};

class EnginePausedStep : public EngineFixture, public ::testing::WithParamInterface<StepCase> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect_and_load(program_.name()));
  }
  // An engine value of a global of the program, made while it stands.
  CDBE_Value *Global(const char *name) {
    CDBE_Expression expression(name, thread());
    CDBEC_Single single;
    accept(DBE_METHOD_CreateItem, &expression, &single);
    return single.GetValueOut();
  }
  const testkit::sample::ReleasedProgram released_ = testkit::sample::build_released_program();
  testkit::ScratchFile program_{kProgramFile, program_bytes(released_)};
};

TEST_P(EnginePausedStep, ReleasedInAPauseItEndsWhereTheStepEnds) {
  const std::map<std::string, std::uint32_t> &labels = released_.labels;
  const StepKind kind = GetParam().kind;
  // Stopped on line 16 in main, at the call; or in hold for the step out.
  CQuillet *start = break_at_address(labels.at(kind == StepKind::out ? "hold" : "main_body"));
  ASSERT_NE(start, nullptr);
  run(DBE_METHOD_Go, thread());
  hand_back(start);
  CDBE_Value *ticks = Global("ticks");
  CDBE_Value *released = Global("released");
  ASSERT_NE(ticks, nullptr);
  ASSERT_NE(released, nullptr);

  thread()->SetStepMode(kind == StepKind::over_by_instruction ? DBE_STEP_Disassembly : DBE_STEP_StrongSource);
  const size_t starts = sink_.count(EV_ExecutionStarted), stops = sink_.count(EV_ExecutionStopped);
  ASSERT_NO_FATAL_FAILURE(accept(kind == StepKind::out ? DBE_METHOD_StepOut : DBE_METHOD_Step, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStarted, starts + 1));
  // The program counts in hold's loop: a read, served in a pause, finds
  // ticks grown, and the step goes on.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testkit::time_limit_ms(10000));
  unsigned long long counted = 0;
  while (counted == 0 && std::chrono::steady_clock::now() < until) {
    EXPECT_EQ(call_while_running(DBE_METHOD_GetData, ticks), 0);
    counted = ticks->GetData();
  }
  EXPECT_GT(counted, 0ull) << "the program did not count";
  EXPECT_EQ(sink_.count(EV_ExecutionStopped), stops) << "the step ended before its release";

  released->SetData(1);
  EXPECT_EQ(call_while_running(DBE_METHOD_SetData, released), 0);
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1)) << "the released step did not end";
  RecordedEvent stop = sink_.events().back();
  ASSERT_EQ(stop.kind, EV_ExecutionStopped);
  EXPECT_TRUE(stop.error_codes.empty());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_Position) << "a step done is told by its position";
  EXPECT_EQ(stop.causes[0].address, labels.at(GetParam().end));
  EXPECT_EQ(stop.causes[0].line, GetParam().line);
  EXPECT_EQ(sink_.count(EV_ExecutionStarted), starts + 1) << "one run, paused and gone on";
  EXPECT_FALSE(thread()->IsRunning());
  ASSERT_NE(thread()->GetAsmLine(), nullptr);
  EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("main"));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EnginePausedStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.name; });

}  // namespace
}  // namespace paused_step
}  // namespace engine_control_test
