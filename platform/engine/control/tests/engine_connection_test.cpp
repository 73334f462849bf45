// Connecting the engine to the simulator and what it answers of the target,
// and the errors of methods it does not take and objects it does not know.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "window_harness.h"

namespace engine_control_test {
namespace {

using EngineConnection = EngineFixture;

// The engine's codes carry a toolbox result r as ((0x10000 + r) << 8) | 0x40
// | severity; its own failures have numbers from 0x2000.
constexpr unsigned long kNotSupported = (0x2001ul << 8) | 0x42;
constexpr unsigned long kNoSuchObject = (0x2002ul << 8) | 0x42;
constexpr unsigned long kNoTrace = (0x2004ul << 8) | 0x42;

TEST_F(EngineConnection, TheSimulatorGivesOneProcessorWithOneThread) {
  ASSERT_NO_FATAL_FAILURE(connect());
  EXPECT_TRUE(target()->IsComplete());
  ASSERT_EQ(target()->GetNumProcessors(), 1);
  CDBE_Processor *first = processor();
  // qor_processors.dsc names CORVEL_A as the simulator's default processor.
  EXPECT_EQ(static_cast<const char *>(first->GetName()), std::string("CORVEL_A"));
  EXPECT_TRUE(first->IsProcessorQor());
  EXPECT_EQ(first->GetTarget(), target());
  ASSERT_EQ(first->GetMemBanks(), 1);
  CDBE_Index banks(0);
  EXPECT_FALSE(first->GetNextMemBank(banks)->IsBigEndian());
  CDBE_Thread *only = thread();
  ASSERT_NE(only, nullptr);
  EXPECT_TRUE(only->IsDefaultThread());
  EXPECT_FALSE(only->IsRunning());
  EXPECT_EQ(only->GetParent(), first);
  // The trace commands are greyed: the thread may not trace.
  ASSERT_NE(only->GetLocalOptions(), nullptr);
  EXPECT_FALSE(only->GetLocalOptions()->IsTraceOK());
  // The Current bank first, holding the pc.
  CDBE_Index index(0);
  CDBE_RegBank *current = only->GetNextRegBank(index);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(static_cast<const char *>(current->GetName()), std::string("Current"));
  bool pc = false;
  CDBE_Index regs(0);
  while (CDBE_Reg *reg = current->GetNextReg(regs)) pc = pc || reg->IsProgramCounter();
  EXPECT_TRUE(pc);
  // The configuration was raised once, on a thread of the engine's; the
  // simulator's banner, printed while the engine connected, came as console
  // output once the job that printed it had ended (no caller waited for it
  // then), whole lines.
  auto console_text = [this] {
    std::string text;
    for (const RecordedEvent &event : sink_.events())
      if (event.kind == EV_IORequest) text += event.text;
    return text;
  };
  EXPECT_TRUE(testkit::pump_until([&] { return console_text().find("CORVEL_A") != std::string::npos; }, 10000))
      << console_text();
  std::string console;
  std::vector<RecordedEvent> configurations;
  for (const RecordedEvent &event : sink_.events()) {
    if (event.kind == EV_IORequest) {
      EXPECT_EQ(event.io_kind, 6) << "output shown before the engine goes on";
      EXPECT_EQ(event.text.back(), '\n');
      console += event.text;
    } else {
      configurations.push_back(event);
    }
  }
  ASSERT_EQ(configurations.size(), 1u);
  EXPECT_EQ(configurations[0].kind, EV_GotTargetConfig);
  EXPECT_NE(configurations[0].thread, ::GetCurrentThreadId());
  EXPECT_NE(console.find("CORVEL_A"), std::string::npos) << console;
}

TEST_F(EngineConnection, TheEnvironmentNamesTheConfiguration) {
  // An environment whose data names a processor configuration of its own.
  const char kData[] = "CONFIG=engine_test_b.cnf\n";
  FILE *file = fopen("engine_test_b.cnf", "wb");
  ASSERT_NE(file, nullptr);
  fputs("PROCESSOR=CORVEL_B\n", file);
  fclose(file);
  environment_.Reinstate(0x151, kData, int(sizeof kData - 1));
  ASSERT_NO_FATAL_FAILURE(connect());
  EXPECT_EQ(static_cast<const char *>(processor()->GetName()), std::string("CORVEL_B"));
  // The engine answers the environment it works with.
  CDBEC_Single current;
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetEnvironment, nullptr, &current));
  CDBE_Environment *answered = current.GetValueOut();
  ASSERT_NE(answered, nullptr);
  hand_back(answered);
  remove("engine_test_b.cnf");
}

TEST_F(EngineConnection, AnEnvironmentWithAnUnknownOptionIsRefused) {
  const char kData[] = "SPEED=9\n";
  environment_.Reinstate(0x151, kData, int(sizeof kData - 1));
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_Connect, &environment_, &single_));
  ASSERT_EQ(error.codes.size(), 1u);
  EXPECT_EQ(error.codes[0] & 3, 2u);
  EXPECT_EQ(error.texts[0], "the environment has no option 'SPEED'");
  EXPECT_EQ(single_.GetValue().GetObject(), nullptr);
}

struct RefusedCase {
  const char *name;
  int id;
  unsigned long code;
  const char *text;
};

const RefusedCase kRefused[] = {
    {"Method26", 26, kNotSupported, "The debug engine does not support this method"},
    {"Method27", 27, kNotSupported, "The debug engine does not support this method"},
    {"Method28", 28, kNotSupported, "The debug engine does not support this method"},
    {"Method29", 29, kNotSupported, "The debug engine does not support this method"},
    {"Method31", 31, kNotSupported, "The debug engine does not support this method"},
    {"TraceRequest", 35, kNoTrace, "The target has no trace"},
    {"LoadTraceData", 36, kNoTrace, "The target has no trace"},
};

TEST_F(EngineConnection, MethodsWithoutAnActionAnswerTheirError) {
  ASSERT_NO_FATAL_FAILURE(connect());
  sink_.clear();
  for (const RefusedCase &c : kRefused) {
    ErrorFacts error = error_of(engine_.Call(c.id, processor(), nullptr));
    ASSERT_EQ(error.codes.size(), 1u) << c.name;
    EXPECT_EQ(error.codes[0], c.code) << c.name;
    EXPECT_EQ(error.texts[0], c.text) << c.name;
  }
  // The format-file list is empty.
  CDBEC_List files;
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_GetFormatFiles, processor(), &files));
  EXPECT_EQ(files.GetNumEntries(), 0);
  EXPECT_TRUE(sink_.events().empty()) << "no event comes of an error";
}

// The control's methods by name: a client that looks a method up by its
// name finds its dispatch id.
struct NamedMethod {
  const wchar_t *name;
  DISPID id;
};
const NamedMethod kNamedMethods[] = {
    {L"GetData", 1},
    {L"SetData", 2},
    {L"CreateItem", 3},
    {L"ModifyItem", 4},
    {L"DeleteItem", 5},
    {L"Connect", 6},
    {L"LoadTarget", 7},
    {L"GetItemList", 8},
    {L"LoadImage", 9},
    {L"ReloadImage", 10},
    {L"LoadSymbols", 11},
    {L"LoadMemory", 12},
    {L"DumpMemory", 13},
    {L"StepIn", 14},
    {L"Step", 15},
    {L"StepOut", 16},
    {L"Go", 17},
    {L"RunTo", 18},
    {L"Stop", 19},
    {L"SetPC", 20},
    {L"ExpandList", 21},
    {L"GetInternalList", 22},
    {L"OpenFile", 23},
    {L"GetLines", 24},
    {L"InterleaveFile", 25},
    {L"Method26", 26},
    {L"Method27", 27},
    {L"Method28", 28},
    {L"Method29", 29},
    {L"Profile", 30},
    {L"Method31", 31},
    {L"SetEnvironment", 32},
    {L"PollExecution", 33},
    {L"GetFormatFiles", 34},
    {L"TraceRequest", 35},
    {L"LoadTraceData", 36},
};

TEST_F(EngineConnection, EachMethodIsFoundByItsName) {
  LPDISPATCH dispatch = engine_.GetControlDispatch();
  ASSERT_NE(dispatch, nullptr);
  for (const NamedMethod &c : kNamedMethods) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << c.id;
    EXPECT_EQ(id, c.id);
  }
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Method1");
  DISPID id = 0;
  EXPECT_NE(dispatch->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), S_OK);
}

TEST_F(EngineConnection, AHandleThatNamesNothingIsAnError) {
  ASSERT_NO_FATAL_FAILURE(connect());
  CDBE_Processor *gone = new CDBE_Processor("gone");
  unsigned long handle = gone->Handle();
  delete gone;
  ErrorFacts error = error_of(engine_.Call(DBE_METHOD_GetData, long(handle), 0));
  ASSERT_EQ(error.codes.size(), 1u);
  EXPECT_EQ(error.codes[0], kNoSuchObject);
  EXPECT_EQ(error.texts[0], "The object passed to the debug engine no longer exists");
}

}  // namespace
}  // namespace engine_control_test
