// A thread of the simulator that runs: what its local options allow while
// it runs, and the stop request that ends a loop that never ends by itself.
// The program is the test kit's looping program (looping.c): main calls
// spin on line 13, and spin's loop (line 6, "for (;;)", around line 7,
// "ticks = ticks + 1;") never ends, so a stop lands on line 6 or 7 in spin,
// which main called, which _start called: _start (0x8000, no procedure of
// the debug data) sets sp and calls main from 0x8004, so its frame stands
// 8 bytes into it.
//
// The capability indexes are those the debugger's commands need while a
// processor runs: Stop needs 68 and Exit 56 (each its command's whole
// requirement), answered as the target runs (word 1); Toggle Breakpoint and
// the Breakpoints view need 0, 30, 34 and 38, and the changes of a point 0,
// served in a pause of the run (word 2); every other command that needs
// one reads or changes the target, which the engine does on its own
// thread, held by the run.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "looping_program.h"
#include "scratch_file.h"
#include "time_limit.h"

namespace engine_control_test {
namespace running {
namespace {

constexpr const char *kProgramFile = "engine_looping.elf";
constexpr int kCapabilityExit = 56, kCapabilityStop = 68;
constexpr unsigned kAsItRuns = 1, kInAPause = 2;
// The thread's status bit of a run the debugger polls with its run timer.
constexpr unsigned long kPolledRun = 0x20;

class EngineRunning : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(load_program(program_.name()));
  }
  // Starts the program and waits until the thread runs.
  void Start() {
    size_t started = sink_.count(EV_ExecutionStarted);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Go, thread()));
    ASSERT_TRUE(sink_.wait_for(EV_ExecutionStarted, started + 1));
  }
  // The capability words of the thread's local options that are not 0, by
  // index.
  std::map<int, unsigned> AllowedWhileRunning() {
    std::map<int, unsigned> allowed;
    const CDBE_LocalOptions *options = thread()->GetLocalOptions();
    for (int index = 0; options && index < CDBE_LocalOptions::kCapabilities; ++index)
      if (unsigned word = options->AllowedWhileRunning(index)) allowed[index] = word;
    return allowed;
  }
  // The names of the thread's call stack entries, innermost first.
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    CDBE_CallStack *stack = thread()->GetCallStack();
    CDBE_Index index(0);
    while (CDBE_CallStackEntry *entry = stack ? stack->GetNextStackEntry(index) : nullptr)
      names.push_back(static_cast<const char *>(entry->GetName()));
    return names;
  }

  // Calls a method from another thread while the program runs; a call
  // still waiting after the bound is a failure, and the program is then
  // stopped so that the call and the test end.
  long CallWhileRunning(int id, CQuillet *first) {
    std::future<long> answer = std::async(std::launch::async, [&] { return engine_.Call(id, first); });
    if (answer.wait_for(std::chrono::milliseconds(testkit::time_limit_ms(10000))) != std::future_status::ready) {
      ADD_FAILURE() << "method " << id << " waited for the running program";
      engine_.Call(DBE_METHOD_Stop, thread());
    }
    return answer.get();
  }

  const testkit::sample::LoopingProgram looping_ = testkit::sample::build_looping_program();
  testkit::ScratchFile program_{kProgramFile, program_bytes(looping_)};
};

TEST_F(EngineRunning, ARunningThreadAllowsItsStopClosingTheDebuggerAndItsBreakpointsAndNothingElse) {
  const std::map<int, unsigned> expected = {{0, kInAPause},
                                            {30, kInAPause},
                                            {34, kInAPause},
                                            {38, kInAPause},
                                            {kCapabilityExit, kAsItRuns},
                                            {kCapabilityStop, kAsItRuns}};
  ASSERT_NE(thread()->GetLocalOptions(), nullptr);
  EXPECT_EQ(thread()->GetLocalOptions()->GetThread(), thread());
  EXPECT_EQ(AllowedWhileRunning(), expected);
  ASSERT_NO_FATAL_FAILURE(Start());
  // The run is the engine's own, which tells its end by an event: it is
  // not one the debugger polls.
  EXPECT_TRUE(thread()->IsRunning());
  EXPECT_EQ(thread()->GetStatus() & kPolledRun, 0ul);
  EXPECT_EQ(AllowedWhileRunning(), expected);
  size_t stops = sink_.count(EV_ExecutionStopped);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Stop, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
  EXPECT_FALSE(thread()->IsRunning());
}

TEST_F(EngineRunning, AStopEndsTheEndlessLoopOnALineOfTheLoopingFunction) {
  // First into the loop, so that a stop that comes before the run has
  // executed anything still finds the program there (else it stands at its
  // entry, in _start).
  CQuillet *loop = break_at_address(looping_.labels.at("spin"));
  ASSERT_NE(loop, nullptr);
  run(DBE_METHOD_Go, thread());
  hand_back(loop);
  // Twice: a program stopped in its loop runs on and stops again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_FATAL_FAILURE(Start());
    size_t stops = sink_.count(EV_ExecutionStopped);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Stop, thread()));
    ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
    RecordedEvent stop = sink_.events().back();
    ASSERT_EQ(stop.kind, EV_ExecutionStopped);
    EXPECT_TRUE(stop.error_codes.empty());
    EXPECT_EQ(stop.threads, std::vector<CQuillet *>{thread()});
    ASSERT_EQ(stop.causes.size(), 1u);
    EXPECT_EQ(stop.causes[0].type, QC_Position) << "a stop request's cause is where it stopped";
    EXPECT_TRUE(stop.causes[0].line == 6 || stop.causes[0].line == 7) << stop.causes[0].line;
    EXPECT_FALSE(thread()->IsRunning());
    EXPECT_FALSE(thread()->IsTerminated());
    ASSERT_NE(thread()->GetAsmLine(), nullptr);
    EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("spin"));
    ASSERT_NE(thread()->GetFile(), nullptr);
    EXPECT_EQ(thread()->GetFile()->GetName(), "looping.c");
    ASSERT_NE(thread()->GetSourceLine(), nullptr);
    const unsigned long line = thread()->GetSourceLine()->GetLineNumber() + 1;
    EXPECT_TRUE(line == 6 || line == 7) << line;
    EXPECT_EQ(Stack(), (std::vector<std::string>{"spin", "main", "_start+0x8"}));
  }
}

TEST_F(EngineRunning, ARunPausesForTheCallersRequestsAndGoesOn) {
  const std::map<std::string, std::uint32_t> &labels = looping_.labels;
  // Line 14, after the call of spin, which never returns: never reached.
  CQuillet *never = break_at_address(labels.at("main_body") + 4);
  ASSERT_NE(never, nullptr);
  ASSERT_NO_FATAL_FAILURE(Start());
  const size_t stops = sink_.count(EV_ExecutionStopped);

  // Deleting a breakpoint is done as the target stands still, and the run
  // goes on without a stop.
  EXPECT_EQ(CallWhileRunning(DBE_METHOD_DeleteItem, never), 0);
  EXPECT_FALSE(CQuillet::IsLiveObject(never));
  EXPECT_TRUE(thread()->IsRunning());
  EXPECT_EQ(sink_.count(EV_ExecutionStopped), stops);

  // A request that would move the program under the run is refused at once.
  ErrorFacts refused = error_of(CallWhileRunning(DBE_METHOD_ReloadImage, image_));
  EXPECT_EQ(refused.texts, std::vector<std::string>{"The target is running"});
  EXPECT_TRUE(thread()->IsRunning());

  // A breakpoint set while the program runs is one the run stops at: spin's
  // loop, line 7.
  CQuillet *loop = break_at_address(labels.at("spin"));
  ASSERT_NE(loop, nullptr);
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
  RecordedEvent stop = sink_.events().back();
  EXPECT_TRUE(stopped_at(stop, loop, labels.at("spin")));
  ASSERT_NE(thread()->GetSourceLine(), nullptr);
  EXPECT_EQ(thread()->GetSourceLine()->GetLineNumber() + 1, 7ul);
  EXPECT_FALSE(thread()->IsRunning());
}

}  // namespace
}  // namespace running
}  // namespace engine_control_test
