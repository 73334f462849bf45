// Running the sample through the engine: a breakpoint at a source line and
// the stop's events, values, the call stack and registers at the stop, a
// step out, writes, a watchpoint's hit, the end of the program at the caught
// software interrupt (the user's catch) or at its exit call (without it),
// and a stop request during an endless loop; each on the
// simulator's timed execute loop (its default) and on its fast loop (a
// configuration of ACCURACY below 50).
//
// Hand-worked facts of sample.c and sample.s: fill(4) calls add_point(&pt)
// with pt = {i, 10} for i = 0..3 and add_point returns 2i + 10, so table
// ends as {10, 12, 14, 16} and counter as 4; line 30 of fill starts at
// 0x8088, main resumes after its call of fill at 0x80c8 (line 38), the
// start-up calls main from 0x800c (0x8010 after it), counter lies at 0xa000
// and the start-up's endless loop "halt" at 0x8020.
#include <gtest/gtest.h>

#include <stdio.h>

#include "engine_fixture.h"
#include "window_harness.h"

namespace engine_control_test {
namespace {

constexpr unsigned long kVectorSoftwareInterrupt = 1ul << 2;

// An execute loop of the simulator: the configuration file that selects it
// (none: the default configuration, the timed loop).
struct Loop {
  const char *name;
  const char *configuration;  // the file's text
};

const Loop kLoops[] = {
    {"TimedLoop", nullptr},
    {"FastLoop", "ACCURACY=10\n"},
};

constexpr const char *kConfigurationFile = "engine_test_loop.cnf";

class EngineExecution : public EngineFixture, public ::testing::WithParamInterface<Loop> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam().configuration) {
      FILE *file = fopen(kConfigurationFile, "wb");
      ASSERT_NE(file, nullptr);
      fputs(GetParam().configuration, file);
      fclose(file);
      const std::string data = std::string("CONFIG=") + kConfigurationFile + "\n";
      environment_.Reinstate(0x151, data.c_str(), int(data.size()));
    }
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(load_sample());
    // The program's exit call is caught at its vector, so that no run goes on for ever.
    thread()->SetExceptionCatchVector(kVectorSoftwareInterrupt, 0xFFFFFFFFul);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    remove(kConfigurationFile);
  }
  // Evaluates an expression in the thread's context: the engine's value.
  CDBE_Value *evaluate(const char *text, CDBE_Context *context = nullptr) {
    CDBE_Expression expression(text, context ? context : thread());
    CDBEC_Single single;
    accept(DBE_METHOD_CreateItem, &expression, &single);
    return single.GetValueOut();
  }
  // A breakpoint on a line of sample.c with a condition, count 1: the
  // engine's answer, and in `made` what it made.
  ErrorFacts set_conditional_break(unsigned long line, const char *condition, CDBEC_List &made) {
    CDBE_SourceLine source(line - 1);
    CDBE_BreakPoint asked;
    asked.SetPosition(image_, sample_c(), &source, 1);
    asked.SetThread(thread());
    asked.SetTargetCount(1);
    asked.SetCondition(condition);
    return error_of(engine_.Call(DBE_METHOD_ModifyItem, &asked, &made));
  }
  // A watchpoint on an expression, with the value it waits for (none when
  // empty), in the thread's context with count 1: the engine's answer, and
  // in `made` what it made.
  ErrorFacts set_watch(const char *expression, const char *value, CDBEC_List &made) {
    CDBE_WatchPoint asked;
    asked.SetExpr1(expression);
    asked.SetExpr2(value);
    asked.SetContext(thread());
    asked.SetTargetCount(1);
    return error_of(engine_.Call(DBE_METHOD_ModifyItem, &asked, &made));
  }
  // The same, which the engine sets: the watchpoint, null when none came.
  CDBE_WatchPoint *watch(const char *expression, const char *value = "") {
    CDBEC_List made;
    ErrorFacts answer = set_watch(expression, value, made);
    EXPECT_TRUE(answer.codes.empty()) << expression;
    CDBE_Index index(0);
    return static_cast<CDBE_WatchPoint *>(made.GetNextValue(index).GetObject());
  }
  std::vector<CQuillet *> list_of(int id, CQuillet *owner) {
    CDBEC_List list;
    accept(id, owner, &list);
    std::vector<CQuillet *> items;
    while (CDBE_Param item = list.GetNextValueOut()) items.push_back(item.GetObject());
    return items;
  }
};

TEST_P(EngineExecution, ABreakpointAtALineStopsThereWithItsCause) {
  CDBE_BreakPoint *point = break_at_line(30);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetState(), 0u) << "enabled";
  sink_.clear();
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  std::vector<RecordedEvent> events = sink_.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EV_ExecutionStarted);
  EXPECT_EQ(events[0].values, std::vector<CQuillet *>{thread()});
  EXPECT_TRUE(stop.error_codes.empty());
  EXPECT_EQ(stop.originator, thread());
  EXPECT_EQ(stop.threads, std::vector<CQuillet *>{thread()});
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_BreakPoint);
  EXPECT_EQ(stop.causes[0].object, point);
  EXPECT_FALSE(thread()->IsRunning());
  // The thread stands in fill at line 30.
  ASSERT_NE(thread()->GetAsmLine(), nullptr);
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8088u);
  EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("fill"));
  ASSERT_NE(thread()->GetSourceLine(), nullptr);
  EXPECT_EQ(thread()->GetSourceLine()->GetLineNumber(), 29u);
  EXPECT_EQ(thread()->GetFile(), sample_c());
  hand_back(point);
}

// The point's position is its own: the stops, which make the thread's
// positions anew (here on line 30, then in main at 0x80c8 after a step
// out), leave it naming line 30 of sample.c at 0x8088.
TEST_P(EngineExecution, ABreakpointKeepsItsPositionAcrossStops) {
  CDBE_BreakPoint *point = break_at_line(30);
  ASSERT_NE(point, nullptr);
  run(DBE_METHOD_Go, thread());
  run(DBE_METHOD_StepOut, thread());
  CDBE_Position *position = point->GetPosition();
  ASSERT_NE(position, nullptr);
  ASSERT_NE(position->GetAsmLine(), nullptr);
  EXPECT_EQ(position->GetAsmLine()->GetAddress(), 0x8088u);
  ASSERT_NE(position->GetSourceLine(), nullptr);
  EXPECT_EQ(position->GetSourceLine()->GetLineNumber(), 29u);
  EXPECT_EQ(position->GetFile(), sample_c());
  hand_back(point);
}

// A function's position, filled when its data is asked for, is its own too:
// after the same two stops fill still stands at its symbol, 0x8060, on the
// first line that sample.s marks for fill: line 23 of sample.c, its opening
// brace, which the engine's line record numbers 22 (it counts from 0, as
// the breakpoint at line 30 above stands on record 29).
TEST_P(EngineExecution, AFunctionKeepsItsPositionAcrossStops) {
  CDBE_Function *fill = nullptr;
  CDBE_Index index(0);
  while (CDBE_Function *function = image_->GetNextFunction(index))
    if (function->GetName() == "fill") fill = function;
  ASSERT_NE(fill, nullptr);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_GetData, fill));
  CDBE_BreakPoint *point = break_at_line(30);
  ASSERT_NE(point, nullptr);
  run(DBE_METHOD_Go, thread());
  run(DBE_METHOD_StepOut, thread());
  ASSERT_NE(fill->GetAsmLine(), nullptr);
  EXPECT_EQ(fill->GetAsmLine()->GetAddress(), 0x8060u);
  EXPECT_EQ(static_cast<const char *>(fill->GetAsmLine()->GetFunctionName()), std::string("fill"));
  ASSERT_NE(fill->GetSourceLine(), nullptr);
  EXPECT_EQ(fill->GetSourceLine()->GetLineNumber(), 22u);
  EXPECT_EQ(fill->GetFile(), sample_c());
  hand_back(point);
}

TEST_P(EngineExecution, AtTheStopValuesFramesAndRegistersAreRead) {
  CDBE_BreakPoint *point = break_at_line(30);
  run(DBE_METHOD_Go, thread());
  // pt holds two members, x 0 and y 10.
  CDBE_Value *pt = evaluate("pt");
  ASSERT_NE(pt, nullptr);
  EXPECT_TRUE(pt->IsValid());
  EXPECT_TRUE(pt->IsDereferenciable());
  EXPECT_EQ(pt->GetElementNumber(), 2);
  std::vector<CQuillet *> members = list_of(21, pt);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(static_cast<CDBE_Value *>(members[0])->GetName(), "x");
  EXPECT_EQ(static_cast<CDBE_Value *>(members[0])->GetData(), 0u);
  EXPECT_EQ(static_cast<CDBE_Value *>(members[1])->GetName(), "y");
  EXPECT_EQ(static_cast<CDBE_Value *>(members[1])->GetData(), 10u);
  for (CQuillet *member : members) hand_back(member);
  hand_back(pt);
  // The call stack: fill, main and the start-up.
  std::vector<CQuillet *> frames = list_of(22, thread());
  ASSERT_EQ(frames.size(), 3u);
  // Each entry's type: a procedure's declaration with "$SYMBOL" where its
  // name stands; the start-up, which the debug data does not describe, is
  // known by its low-level symbol alone.
  const char *const kFrames[] = {"fill", "main", "_start+0x10"};
  // The parameters of a procedure's entry with their values (main calls
  // fill(4); an int is shown in the toolbox's default form "0x%.8lx"); the
  // start-up's entry has none.
  const char *const kTypes[] = {"int $SYMBOL(int count)", "int $SYMBOL()", "$LLSYMBOL"};
  const char *const kParams[] = {"(count = 0x00000004)", "()", ""};
  // The source line of each entry carries its text (fill stands on line 30,
  // main on line 38, where it resumes); the start-up's entry has none.
  const char *const kTexts[] = {"        table[i] = add_point(&pt);", "    int result = fill(4);", nullptr};
  for (size_t i = 0; i < frames.size(); ++i) {
    CDBE_CallStackEntry *entry = static_cast<CDBE_CallStackEntry *>(frames[i]);
    EXPECT_EQ(entry->GetName(), kFrames[i]) << i;
    EXPECT_EQ(entry->GetTypeString(), kTypes[i]) << i;
    CString params;
    entry->GetParams(params);
    EXPECT_EQ(params, kParams[i]) << i;
    if (kTexts[i]) {
      ASSERT_NE(entry->GetSourceLine(), nullptr) << i;
      EXPECT_EQ(std::string(static_cast<const char *>(entry->GetSourceLine()->GetLine())), kTexts[i]) << i;
    }
  }
  ASSERT_NE(thread()->GetSourceLine(), nullptr);
  EXPECT_EQ(std::string(static_cast<const char *>(thread()->GetSourceLine()->GetLine())), kTexts[0]);
  EXPECT_EQ(static_cast<CDBE_CallStackEntry *>(frames[1])->GetAsmLine()->GetAddress(), 0x80c8u);
  // fill's variables: locals, then its parameter count.
  std::vector<CQuillet *> variables = list_of(22, frames[0]);
  std::vector<std::string> names;
  for (CQuillet *variable : variables)
    names.push_back(static_cast<const char *>(static_cast<CDBE_Value *>(variable)->GetName()));
  EXPECT_EQ(names, (std::vector<std::string>{"pt", "i", "total", "count"}));
  for (CQuillet *variable : variables) hand_back(variable);
  // The Current register bank holds the pc at line 30's address.
  std::vector<CQuillet *> banks = list_of(21, thread());
  ASSERT_FALSE(banks.empty());
  EXPECT_EQ(static_cast<CDBE_RegBank *>(banks[0])->GetName(), "Current");
  std::vector<CQuillet *> registers = list_of(21, banks[0]);
  CDBE_Reg *pc = nullptr;
  for (CQuillet *reg : registers)
    if (static_cast<CDBE_Reg *>(reg)->IsProgramCounter()) pc = static_cast<CDBE_Reg *>(reg);
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(pc->RegIsValid());
  EXPECT_EQ(pc->GetData(), 0x8088u);
  hand_back(point);
}

TEST_P(EngineExecution, StepOutStopsInMainAtLine38) {
  CDBE_BreakPoint *point = break_at_line(30);
  run(DBE_METHOD_Go, thread());
  hand_back(point);
  RecordedEvent stop = run(DBE_METHOD_StepOut, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_Position) << "a step done is told by its position";
  EXPECT_EQ(stop.causes[0].address, 0x80c8u);
  EXPECT_EQ(stop.causes[0].line, 38);
  EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("main"));
}

// A write of the pc register moves the thread: stopped on line 30 of fill
// (0x8088), the pc written as 0x80c8 puts the thread in main on line 38
// (record 37), its call stack made anew from there; a write of another
// register (r0) leaves the thread's position and call stack as they were.
TEST_P(EngineExecution, WritingThePCMovesTheThread) {
  CDBE_BreakPoint *point = break_at_line(30);
  run(DBE_METHOD_Go, thread());
  hand_back(point);
  std::vector<CQuillet *> banks = list_of(21, thread());
  ASSERT_FALSE(banks.empty());
  std::vector<CQuillet *> registers = list_of(21, banks[0]);
  CDBE_Reg *pc = nullptr, *r0 = nullptr;
  for (CQuillet *item : registers) {
    CDBE_Reg *reg = static_cast<CDBE_Reg *>(item);
    if (reg->IsProgramCounter()) pc = reg;
    if (reg->GetName() == "r0") r0 = reg;
  }
  ASSERT_TRUE(pc && r0);

  CDBE_CallStack *stack = thread()->GetCallStack();
  r0->SetData(0x1234);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, r0));
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8088u);
  EXPECT_EQ(thread()->GetCallStack(), stack) << "the call stack was made anew";

  pc->SetData(0x80c8);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, pc));
  ASSERT_NE(thread()->GetAsmLine(), nullptr);
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x80c8u);
  EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("main"));
  ASSERT_NE(thread()->GetSourceLine(), nullptr);
  EXPECT_EQ(thread()->GetSourceLine()->GetLineNumber(), 37u);
  std::vector<CQuillet *> frames = list_of(22, thread());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(static_cast<CDBE_CallStackEntry *>(frames[0])->GetName(), "main");
}

TEST_P(EngineExecution, WritingAValueChangesTheTarget) {
  CDBE_Value *counter = evaluate("counter");
  ASSERT_NE(counter, nullptr);
  counter->SetData(5);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, counter));
  CDBE_Value *again = evaluate("counter");
  EXPECT_EQ(again->GetData(), 5u);
  hand_back(again);
  hand_back(counter);
}

TEST_P(EngineExecution, AWatchpointStopsAtTheNextWriteWithOldAndNewValue) {
  CDBE_WatchPoint *watch = this->watch("counter");
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->GetMemoryAddress(), 0xa000u);
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  // The first call of add_point counts counter from 0 to 1.
  ASSERT_EQ(stop.causes.size(), 3u);
  EXPECT_EQ(stop.causes[0].type, QC_WatchPoint);
  EXPECT_EQ(stop.causes[0].object, watch);
  EXPECT_EQ(stop.causes[1].type, QC_Value);
  EXPECT_EQ(stop.causes[1].data, 0u) << "before";
  EXPECT_EQ(stop.causes[2].data, 1u) << "after";
  EXPECT_EQ(static_cast<const char *>(thread()->GetAsmLine()->GetFunctionName()), std::string("add_point"));
  hand_back(watch);
}

// A watchpoint on counter with the value 3 stops only where counter
// becomes 3 (the third call of add_point, from 2), not at its writes of 1,
// 2 and 4 (table[1] holds 12 by then, the second call's result): the run
// after it goes on to the program's end.  Its count (1) has run out at the
// stop: it reads 1 of 1.
TEST_P(EngineExecution, AWatchpointWithAValueStopsOnlyOnTheChangeToThatValueAndCountsTheHit) {
  CDBE_WatchPoint *watch = this->watch("counter", "3");
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->GetCurrentCount(), 0u);
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 3u);
  EXPECT_EQ(stop.causes[0].object, watch);
  EXPECT_EQ(stop.causes[2].data, 3u) << "after";
  CDBE_Value *table1 = evaluate("table[1]");
  ASSERT_NE(table1, nullptr);
  EXPECT_EQ(table1->GetData(), 12u) << "the stop is in the third call of add_point, after the second";
  hand_back(table1);
  EXPECT_EQ(watch->GetCurrentCount(), 1u);
  EXPECT_EQ(watch->GetTargetCount(), 1u);
  stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_Exception) << "the change to 4 is no hit";
  hand_back(watch);
}

// One item, one watchpoint, as one place has one breakpoint: a second on
// counter is refused, by its name or by its bytes (an int at 0xa000), with
// the words of a point that exists; one on another item is set.
TEST_P(EngineExecution, ASecondWatchpointOnAnItemIsRefused) {
  CDBE_WatchPoint *first = watch("counter");
  ASSERT_NE(first, nullptr);
  const struct {
    const char *expression;
    bool refused;
  } kCases[] = {
      {"counter", true},
      {"*(int *)0xa000", true},
      {"table[1]", false},
  };
  for (const auto &c : kCases) {
    CDBEC_List made;
    ErrorFacts answer = set_watch(c.expression, "", made);
    if (c.refused) {
      ASSERT_EQ(answer.texts.size(), 1u) << c.expression;
      EXPECT_EQ(answer.texts[0], "A point already exists at that position") << c.expression;
      EXPECT_EQ(made.GetNumEntries(), 0u) << c.expression;
    } else {
      EXPECT_TRUE(answer.codes.empty()) << c.expression;
    }
    while (CDBE_Param item = made.GetNextValueOut()) hand_back(item.GetObject());
  }
  hand_back(first);
}

// A condition is the whole text: text after it is refused as in any
// expression.  Where the program stands in the point's procedure (fill, at
// line 28 with i 0), a condition that cannot be evaluated there (10 / i)
// is refused with why; no point is set.
TEST_P(EngineExecution, AConditionThatCannotBeReadIsRefusedWithWhy) {
  CDBE_BreakPoint *first = break_at_line(28);
  ASSERT_NE(first, nullptr);
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  ASSERT_EQ(stop.causes[0].object, first);
  ASSERT_NE(thread()->GetSourceLine(), nullptr);
  ASSERT_EQ(thread()->GetSourceLine()->GetLineNumber(), 27u) << "line 28";
  const struct {
    unsigned long line;
    const char *condition;
    unsigned long code;
    const char *text;
  } kCases[] = {
      {30, "i == 2 junk", 0x01106442ul, "Badly terminated expression"},
      {31, "1 2", 0x01106442ul, "Badly terminated expression"},
      {30, "10 / i == 5", 0x01104A42ul, "Division by zero"},
  };
  for (const auto &c : kCases) {
    CDBEC_List made;
    ErrorFacts refused = set_conditional_break(c.line, c.condition, made);
    ASSERT_EQ(refused.codes.size(), 1u) << c.condition;
    EXPECT_EQ(refused.codes[0], c.code) << c.condition;
    EXPECT_EQ(refused.texts[0], c.text) << c.condition;
    EXPECT_EQ(made.GetNumEntries(), 0u) << c.condition;
  }
  hand_back(first);
}

// A condition that fails only at a hit: "10 / i == 5" on line 30, set
// while the program stands at its entry (not in fill, so not checked),
// cannot be evaluated at the first hit (i 0): the hit counts as if it held
// (the program stops there, 0x8088, with i 0), and the console, which the
// Output view shows, says why.
TEST_P(EngineExecution, AConditionThatFailsAtAHitStopsAndSaysWhy) {
  CDBEC_List made;
  ASSERT_TRUE(set_conditional_break(30, "10 / i == 5", made).codes.empty());
  CDBE_Index index(0);
  CQuillet *point = made.GetNextValue(index).GetObject();
  ASSERT_NE(point, nullptr);
  sink_.clear();
  ASSERT_TRUE(stopped_at(run(DBE_METHOD_Go, thread()), point, 0x8088));
  CDBE_Value *i = evaluate("i");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->GetData(), 0u);
  hand_back(i);
  const std::string said =
      "The condition \"10 / i == 5\" of the breakpoint at 0x00008088 cannot be evaluated here (Division by "
      "zero): the hit counts as if it held.\n";
  auto console = [this] {
    std::string text;
    for (const RecordedEvent &event : sink_.events())
      if (event.kind == EV_IORequest) text += event.text;
    return text;
  };
  EXPECT_TRUE(testkit::pump_until([&] { return console() == said; }, 10000)) << console();
  hand_back(point);
}

TEST_P(EngineExecution, TheEndIsTheCaughtSoftwareInterrupt) {
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_Exception);
  EXPECT_EQ(stop.causes[0].code, kVectorSoftwareInterrupt);
  EXPECT_FALSE(stop.causes[0].name.empty()) << "the toolbox's text of the stop";
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8u) << "the software-interrupt vector";
  CDBE_Value *table = evaluate("table");
  std::vector<CQuillet *> elements = list_of(21, table);
  ASSERT_EQ(elements.size(), 4u);
  const unsigned long long kTable[] = {10, 12, 14, 16};
  for (size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(static_cast<CDBE_Value *>(elements[i])->GetData(), kTable[i]) << i;
    hand_back(elements[i]);
  }
  hand_back(table);
}

// Without the user's catch of the software-interrupt vector (none, or the
// toolbox's all-ones mark of a catch never set): the program's exit call
// (SWI 0x123456 at 0x801c with r0 = 0x18, r1 = 0x20026) ends the run at the
// vector, 0x8, with the thread terminated and a position as the stop's
// cause; the target's catch is then none, and a new load of the program
// undoes the end.
TEST_P(EngineExecution, TheExitCallEndsTheProgramWithoutTheUsersCatch) {
  const unsigned long long kCatchesBefore[] = {
      0x0,         // none
      0xFFFFFFFF,  // never set
  };
  for (unsigned long long before : kCatchesBefore) {
    SCOPED_TRACE(before);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_ReloadImage, image_));
    CDBE_Value *vector = evaluate("$vector_catch");
    ASSERT_NE(vector, nullptr);
    vector->SetData(before);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, vector));
    hand_back(vector);
    // First to line 30 and a step, as a session does; then on to the end.
    CDBE_BreakPoint *point = break_at_line(30);
    ASSERT_NE(point, nullptr);
    run(DBE_METHOD_Go, thread());
    hand_back(point);
    run(DBE_METHOD_Step, thread());
    EXPECT_FALSE(thread()->IsTerminated());
    RecordedEvent stop = run(DBE_METHOD_Go, thread());
    ASSERT_EQ(stop.causes.size(), 1u);
    EXPECT_EQ(stop.causes[0].type, QC_Position);
    EXPECT_EQ(stop.causes[0].address, 0x8u);
    EXPECT_TRUE(thread()->IsTerminated());
    CDBE_Value *counter = evaluate("counter");
    EXPECT_EQ(counter->GetData(), 4u);
    hand_back(counter);
    vector = evaluate("$vector_catch");
    EXPECT_EQ(vector->GetData(), 0u);
    hand_back(vector);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_ReloadImage, image_));
    EXPECT_FALSE(thread()->IsTerminated());
  }
}

// Another software interrupt, one the user does not catch, goes on into its
// handler: the run ends at a breakpoint on the vector's loop at 0x8, and
// the program has not ended.
TEST_P(EngineExecution, AnotherSoftwareInterruptGoesOnIntoItsHandler) {
  thread()->SetExceptionCatchVector(0, 0xFFFFFFFFul);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  CDBE_AsmLine swi(0x801c);
  CDBEC_SetPCRequest request(thread());
  request.SetPC(image_, &swi);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetPC, &request, nullptr));
  CDBE_Value *r0 = evaluate("r0");
  ASSERT_NE(r0, nullptr);
  r0->SetData(0x17);  // not the exit report
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, r0));
  hand_back(r0);
  CQuillet *point = break_at_address(0x8);
  ASSERT_NE(point, nullptr);
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].object, point);
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8u);
  EXPECT_FALSE(thread()->IsTerminated());
  hand_back(point);
}

TEST_P(EngineExecution, StopEndsAnEndlessLoop) {
  // The start-up's loop after the exit call never ends by itself.
  CDBE_AsmLine halt(0x8020);
  CDBEC_SetPCRequest request(thread());
  request.SetPC(image_, &halt);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetPC, &request, nullptr));
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8020u);
  size_t stops = sink_.count(EV_ExecutionStopped);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Go, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStarted));
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Stop, thread()));
  ASSERT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
  RecordedEvent stop = sink_.events().back();
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].type, QC_Position);
  EXPECT_FALSE(stop.causes[0].name.empty()) << "the toolbox's text of a stop request";
  // Stopped, the thread answers Stop with the warning its callers pass over.
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_Stop, thread()));
  ASSERT_EQ(error.codes.size(), 1u);
  EXPECT_EQ(error.codes[0], 4673u);
}

TEST_P(EngineExecution, SetPCByAddressKeepsOrSetsTheStackPointer) {
  // The stack pointer as the Current register bank shows it.
  auto stack_pointer = [&](unsigned long long &value) {
    std::vector<CQuillet *> banks = list_of(21, thread());
    ASSERT_FALSE(banks.empty());
    std::vector<CQuillet *> registers = list_of(21, banks[0]);
    std::string names;
    bool found = false;
    for (CQuillet *item : registers) {
      CDBE_Reg *reg = static_cast<CDBE_Reg *>(item);
      std::string name = static_cast<const char *>(reg->GetName());
      names += name + " ";
      if (name == "sp" || name == "SP" || name == "r13" || name == "R13") {
        value = reg->GetData();
        found = true;
      }
    }
    EXPECT_TRUE(found) << names;
  };
  unsigned long long stack_before = 0;
  ASSERT_NO_FATAL_FAILURE(stack_pointer(stack_before));
  struct Case {
    DBE_SETPC_MODES mode;
    unsigned long long pc, frame_pointer;
    bool stack_set;
  };
  const Case cases[] = {
      {DBE_SETPC_RetainStack, 0x8020, 0x7000, false},
      {DBE_SETPC_UserStack, 0x8024, 0x7000, true},
  };
  for (const Case &c : cases) {
    CDBEC_SetPCRequest request(thread());
    request.SetMode(c.mode);
    request.SetPC(c.pc);
    request.SetFramePointer(c.frame_pointer);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetPC, &request, nullptr));
    EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), c.pc) << c.mode;
    unsigned long long stack = 0;
    ASSERT_NO_FATAL_FAILURE(stack_pointer(stack));
    EXPECT_EQ(stack, c.stack_set ? c.frame_pointer : stack_before) << c.mode;
  }
}

TEST_P(EngineExecution, AThreadWriteSetsOnlyTheCatchBitsOfItsMask) {
  // The target's vector catch written directly, past the thread's record.
  auto set_target = [this](unsigned long vector) {
    CDBE_Value *value = evaluate("$vector_catch");
    ASSERT_NE(value, nullptr);
    value->SetData(vector);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, value));
    hand_back(value);
  };
  auto target_vector = [this]() {
    CDBE_Value *value = evaluate("$vector_catch");
    unsigned long long vector = value ? value->GetData() : ~0ull;
    if (value) hand_back(value);
    return vector;
  };
  EXPECT_EQ(target_vector(), kVectorSoftwareInterrupt);  // the set-up's whole vector
  EXPECT_EQ(thread()->GetExceptionCatchMask(), 0ul);     // written

  struct Case {
    unsigned long target_before;
    unsigned long vector, mask;  // set on the thread before its write (mask 0: no set)
    unsigned long long target_after;
  };
  const Case kCases[] = {
      // target before, vector, mask, target after
      {0x14, 0x01, 0x01, 0x15},        // bit 0 joins, bits 2 and 4 stay
      {0x15, 0x00, 0x10, 0x05},        // bit 4 goes
      {0x20, 0x00, 0x00, 0x20},        // no set: the write leaves the vector
      {0x20, 0x0A, 0xFFFFFFFF, 0x0A},  // every bit
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.target_before);
    ASSERT_NO_FATAL_FAILURE(set_target(c.target_before));
    if (c.mask) thread()->SetExceptionCatchVector(c.vector, c.mask);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
    EXPECT_EQ(target_vector(), c.target_after);
  }
}

TEST_P(EngineExecution, ItemsGoneOrUnparsableAreErrors) {
  sink_.clear();
  // An expression that does not parse: the toolbox's code and text, no value.
  CDBE_Expression expression("(counter", thread());
  CDBEC_Single single;
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_CreateItem, &expression, &single));
  ASSERT_EQ(error.codes.size(), 1u);
  EXPECT_EQ(error.codes[0], ((0x10000ul + 0x105D) << 8) | 0x42) << "ErrMess_Brackets";
  EXPECT_FALSE(error.texts[0].empty());
  EXPECT_EQ(single.GetValue().GetObject(), nullptr);
  // An item handed back twice: the second time it no longer exists.
  CDBE_Value *value = evaluate("counter");
  unsigned long handle = value->Handle();
  hand_back(value);
  error = error_of(engine_.Call(DBE_METHOD_DeleteItem, long(handle), 0));
  ASSERT_EQ(error.codes.size(), 1u);
  EXPECT_EQ(error.texts[0], "The object passed to the debug engine no longer exists");
  EXPECT_TRUE(sink_.events().empty());
}

// A breakpoint's condition is read where the breakpoint stands, not where
// the program happens to be: one on line 30 naming fill's local i is taken
// while the program still stands at its entry, and the run stops there when
// i is 2, the third pass of fill's loop (counter 2, after add_point for i =
// 0 and 1).  A name that fill does not know is refused with the text that
// names it, and no point is set.
TEST_P(EngineExecution, AConditionNamesTheLocalsWhereItsBreakpointStands) {
  struct Asked {
    unsigned long line;
    const char *condition;
  };
  auto set = [this](const Asked &a, CDBEC_List &made) { return set_conditional_break(a.line, a.condition, made); };
  CDBEC_List unknown;
  ErrorFacts refused = set({31, "nosuch == 2"}, unknown);
  ASSERT_EQ(refused.codes.size(), 1u);
  EXPECT_EQ(refused.codes[0], 0x01101C42ul);
  EXPECT_EQ(refused.texts[0], "Name not found: nosuch");
  EXPECT_EQ(unknown.GetNumEntries(), 0u);
  CDBEC_List made;
  ErrorFacts taken = set({30, "i == 2"}, made);
  EXPECT_TRUE(taken.codes.empty()) << (taken.texts.empty() ? "" : taken.texts[0]);
  CDBE_Index index(0);
  CQuillet *point = made.GetNextValue(index).GetObject();
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(stopped_at(run(DBE_METHOD_Go, thread()), point, 0x8088));
  const struct {
    const char *name;
    unsigned long long value;
  } kValues[] = {{"i", 2}, {"counter", 2}};
  for (const auto &v : kValues) {
    CDBE_Value *value = evaluate(v.name);
    ASSERT_NE(value, nullptr) << v.name;
    EXPECT_EQ(value->GetData(), v.value) << v.name;
    hand_back(value);
  }
  hand_back(point);
}

INSTANTIATE_TEST_SUITE_P(Loops, EngineExecution, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<Loop> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_control_test
