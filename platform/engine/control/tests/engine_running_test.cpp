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
#include <thread>
#include <tuple>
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
    ASSERT_NO_FATAL_FAILURE(connect_and_load(program_.name()));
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
  EXPECT_EQ(call_while_running(DBE_METHOD_DeleteItem, never), 0);
  EXPECT_FALSE(CQuillet::IsLiveObject(never));
  EXPECT_TRUE(thread()->IsRunning());
  EXPECT_EQ(sink_.count(EV_ExecutionStopped), stops);

  // A request that would move the program under the run is refused at once.
  ErrorFacts refused = error_of(call_while_running(DBE_METHOD_ReloadImage, image_));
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

// The target's load while a run goes on is refused at once, and the run
// goes on; the engine's end stops a run that never ends and ends: the
// control is destroyed while the program runs, and the test goes on (the
// sink, bound to the control, hears nothing more).
TEST_F(EngineRunning, ALoadOfTheTargetIsRefusedAndTheEnginesEndStopsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const size_t stops = sink_.count(EV_ExecutionStopped);
  ErrorFacts refused = error_of(call_while_running(DBE_METHOD_LoadTarget, connection_));
  EXPECT_EQ(refused.texts, std::vector<std::string>{"The target is running"});
  EXPECT_TRUE(thread()->IsRunning());
  EXPECT_EQ(sink_.count(EV_ExecutionStopped), stops);
  // Before, the engine's end waited for the run: this call never returned.
  EXPECT_TRUE(engine_.DestroyWindow());
}

// A vector catch written while the program runs is served in a pause and
// is the catch after the run: the run, which holds the software-interrupt
// vector (bit 2) for the program's exit call, gives back the catch written
// meanwhile, not the one it found.  Before the run nothing is caught.
struct CatchCase {
  const char *name;
  unsigned long vector;
  unsigned long mask;
  unsigned long long after;  // $vector_catch after the run
};

const CatchCase kCatches[] = {
    {"TheUndefinedInstruction", 0x2, 0x2, 0x2},
    {"TheSoftwareInterrupt", 0x4, 0x4, 0x4},
    {"TheUndefinedInstructionAndTheSoftwareInterruptInPlaceOfAll", 0x6, 0xFFFFFFFF, 0x6},
};

class EngineRunningCatch : public EngineRunning, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(EngineRunningCatch, WrittenWhileTheProgramRunsItHoldsAfterTheRun) {
  thread()->SetExceptionCatchVector(0, 0xFFFFFFFFul);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  ASSERT_NO_FATAL_FAILURE(Start());
  const size_t stops = sink_.count(EV_ExecutionStopped);
  thread()->SetExceptionCatchVector(GetParam().vector, GetParam().mask);
  EXPECT_EQ(call_while_running(DBE_METHOD_SetData, thread()), 0);
  EXPECT_TRUE(thread()->IsRunning());
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Stop, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
  CDBE_Expression expression("$vector_catch", thread());
  CDBEC_Single single;
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_CreateItem, &expression, &single));
  CDBE_Value *caught = single.GetValueOut();
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->GetData() & 0xFFFFFFFFull, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(EveryCatch, EngineRunningCatch, ::testing::ValuesIn(kCatches),
                         [](const ::testing::TestParamInfo<CatchCase> &info) { return info.param.name; });

// ------------------------------------------------------------------ requests while each kind of run goes on

// The runs that never end by themselves in the looping program: from main's
// call of spin (line 13) a Go, a Run To line 14 (after the call, never
// reached), a step over the call by statement; from spin's loop a step out
// of it (its return to line 14 never comes).
enum class RunKind { go, run_to, step_over, step_out };
struct RunCase {
  const char *name;
  RunKind kind;
};
const RunCase kRuns[] = {
    {"Go", RunKind::go},
    {"RunTo", RunKind::run_to},
    {"StepOverACallThatNeverReturns", RunKind::step_over},
    {"StepOutOfAFunctionThatNeverReturns", RunKind::step_out},
};

// The requests made from another thread while the run goes on: served in a
// pause of the run, or refused at once because they would load or move the
// program under it or start it again, or remake the records of the last
// stop (the thread's place, call stack and scope).
enum class Request { delete_point, set_point, read, load, set_pc, go, thread };
struct RequestCase {
  const char *name;
  Request request;
  bool served;
};
const RequestCase kRequests[] = {
    {"DeleteABreakpoint", Request::delete_point, true},
    {"SetABreakpoint", Request::set_point, true},
    {"ReadAVariable", Request::read, true},
    {"LoadAnImage", Request::load, false},
    {"SetThePC", Request::set_pc, false},
    {"ASecondGo", Request::go, false},
    {"ReadTheThreadsPlace", Request::thread, false},
};

class EngineRunningRequests : public EngineRunning,
                              public ::testing::WithParamInterface<std::tuple<RunCase, RequestCase>> {
 protected:
  // Line 15 of main, after the call of spin: never reached (nor is line
  // 14, where the request sets a point).
  std::uint32_t Unreached() { return looping_.labels.at("main_body") + 8; }

  // Stops the program where the run starts: on line 13 in main, or in
  // spin's loop for a step out; then starts the run.
  void StartRun(RunKind kind) {
    CQuillet *start = break_at_address(looping_.labels.at(kind == RunKind::step_out ? "spin" : "main_body"));
    ASSERT_NE(start, nullptr);
    run(DBE_METHOD_Go, thread());
    hand_back(start);
    thread()->SetStepMode(DBE_STEP_StrongSource);
    starts_ = sink_.count(EV_ExecutionStarted);
    stops_ = sink_.count(EV_ExecutionStopped);
    switch (kind) {
      case RunKind::go: ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Go, thread())); break;
      case RunKind::step_over: ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Step, thread())); break;
      case RunKind::step_out: ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_StepOut, thread())); break;
      case RunKind::run_to: {
        CDBE_AsmLine line(looping_.labels.at("main_body") + 4);
        CDBEC_RunToRequest request(thread());
        request.SetPosition(image_, &line);
        ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_RunTo, &request));
        break;
      }
    }
    ASSERT_TRUE(sink_.wait_for(EV_ExecutionStarted, starts_ + 1));
  }

  // The program's counter, ticks, read from this thread: each read is
  // served in a pause of the run.
  unsigned long long Ticks() {
    if (!ticks_) {
      CDBE_Expression expression("ticks", thread());
      CDBEC_Single single;
      EXPECT_EQ(engine_.Call(DBE_METHOD_CreateItem, &expression, &single), 0);
      ticks_ = static_cast<CDBE_Value *>(single.GetValueOut());
      if (!ticks_) return 0;
    } else {
      EXPECT_EQ(engine_.Call(DBE_METHOD_GetData, ticks_), 0);
    }
    return ticks_->GetData();
  }
  // Whether the counter grows past its present value within the bound: the
  // program runs.  The reads leave the program a moment between them.
  ::testing::AssertionResult TicksGrow() {
    const unsigned long long from = Ticks();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testkit::time_limit_ms(10000));
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Ticks() > from) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "ticks stayed " << from;
  }

  // Makes the request from another thread: the engine's answer; what it
  // made or named is kept in `made_`.
  long Ask(Request request) {
    return call_while_running([this, request]() -> long {
      switch (request) {
        case Request::delete_point: return engine_.Call(DBE_METHOD_DeleteItem, unreached_);
        case Request::set_point: return ask_break_at_address(looping_.labels.at("main_body") + 4, made_);
        case Request::read: {
          CDBE_Expression expression("ticks", thread());
          CDBEC_Single single;
          long answer = engine_.Call(DBE_METHOD_CreateItem, &expression, &single);
          made_ = single.GetValueOut();
          return answer;
        }
        case Request::load: {
          CDBEC_FileRequest load(program_.name().c_str());
          load.AddProcessor(processor());
          return engine_.Call(DBE_METHOD_LoadImage, &load);
        }
        case Request::set_pc: {
          CDBEC_SetPCRequest set(thread());
          set.SetMode(DBE_SETPC_Address);
          set.SetPC(looping_.labels.at("main_body"));
          return engine_.Call(DBE_METHOD_SetPC, &set);
        }
        case Request::go: return engine_.Call(DBE_METHOD_Go, thread());
        case Request::thread: return engine_.Call(DBE_METHOD_GetData, thread());
      }
      return -1;
    });
  }

  size_t starts_ = 0;
  size_t stops_ = 0;
  CQuillet *unreached_ = nullptr;  // a point set before the run, never reached
  CDBE_Value *ticks_ = nullptr;
  CQuillet *made_ = nullptr;
};

// Each request is answered within the bound; one served leaves the program
// running on after the pause it was served in (its counter grows before and
// after), one refused is refused with "The target is running" and the run
// goes on; and a Stop then holds: nothing starts the program again.
TEST_P(EngineRunningRequests, IsServedInAPauseOrRefusedAtOnceAndAStopThenHolds) {
  const RunCase run_case = std::get<0>(GetParam());
  const RequestCase request = std::get<1>(GetParam());
  unreached_ = break_at_address(Unreached());
  ASSERT_NE(unreached_, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartRun(run_case.kind));

  EXPECT_TRUE(TicksGrow()) << "before the request";
  const long answer = Ask(request.request);
  const ErrorFacts error = error_of(answer);
  if (request.served) {
    EXPECT_EQ(answer, 0) << (error.texts.empty() ? "" : error.texts[0]);
    switch (request.request) {
      case Request::delete_point: EXPECT_FALSE(CQuillet::IsLiveObject(unreached_)); break;
      case Request::set_point: EXPECT_NE(made_, nullptr); break;
      case Request::read:
        ASSERT_NE(made_, nullptr);
        EXPECT_GT(static_cast<CDBE_Value *>(made_)->GetData(), 0ull) << "the counter as the pause found it";
        break;
      default: break;
    }
  } else {
    EXPECT_EQ(error.texts, std::vector<std::string>{"The target is running"});
  }
  EXPECT_TRUE(TicksGrow()) << "after the request";
  EXPECT_TRUE(thread()->IsRunning());
  EXPECT_EQ(sink_.count(EV_ExecutionStopped), stops_) << "the run went on without a stop";

  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Stop, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops_ + 1));
  EXPECT_FALSE(thread()->IsRunning());
  // Every call has been answered: nothing waits that could start the
  // program again.  The engine takes a request for a stopped target, and
  // the counter stands still.
  const unsigned long long stopped = Ticks();
  CDBEC_SetPCRequest stay(thread());
  stay.SetMode(DBE_SETPC_Address);
  ASSERT_NE(thread()->GetAsmLine(), nullptr);
  stay.SetPC(thread()->GetAsmLine()->GetAddress());
  EXPECT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetPC, &stay));
  EXPECT_EQ(Ticks(), stopped);
  EXPECT_EQ(sink_.count(EV_ExecutionStarted), starts_ + 1);
  EXPECT_FALSE(thread()->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(EveryRunAndRequest, EngineRunningRequests,
                         ::testing::Combine(::testing::ValuesIn(kRuns), ::testing::ValuesIn(kRequests)),
                         [](const ::testing::TestParamInfo<std::tuple<RunCase, RequestCase>> &info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace running
}  // namespace engine_control_test
