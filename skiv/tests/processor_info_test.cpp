// The processor's Info requests as a controller and a model make them: the
// fixed answers and their log lines, counters and their names, core values and
// signals, target variables, the extension chain and the run entries.
#include <gtest/gtest.h>

#include <string.h>

#include "core_bus.h"
#include "skiv_state.h"
#include "test_support.h"

namespace {

using skivtest::processor_file;
using skivtest::Simulator;
using skivtest::WorkingSetup;

// Fixture for the tests that run on a Corvel-B processor. A test calls open first, since the
// simulator member has no agent or processor until then, and afterwards sends its requests through
// simulator or the two core value helpers.
class ProcessorInfo : public ::testing::Test {
 protected:
  // The extra pairs are configuration settings laid over the processor file, such as RDI_LOG or
  // ACCURACY. Opening processor 0 is expected to answer 240, not 0. The host text is cleared last,
  // so a test that compares the whole text sees just what its own requests printed. The function
  // returns void because ASSERT_EQ can be used only in such functions.
  void open(std::initializer_list<std::pair<const char *, const char *>> extra = {}) {
    setup.reset(new WorkingSetup(processor_file("Corvel-B"), extra));
    ASSERT_EQ(simulator.open_agent(setup->config.tree()), 0) << simulator.host().text();
    ASSERT_EQ(simulator.open_processor(0), 240);
    simulator.host().clear();
  }
  // Both words start as 0xEEEEEEEE, so a request that answers 0 without writing shows up as that
  // filler and not as a plausible zero. The low word is returned; second receives the other one,
  // which matters for the two-word values such as the cycle counts.
  uint32_t core_value(uint32_t sub_code, uint32_t *second = nullptr) {
    uint32_t out[2] = {0xEEEEEEEEu, 0xEEEEEEEEu};
    EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, sub_code, out), 0);
    if (second) *second = out[1];
    return out[0];
  }
  // The status goes back unchecked, because some callers assert on it and others merely expect it.
  // The request gets the address of the parameter itself, so exactly one word is on offer.
  int write_core_value(uint32_t sub_code, uint32_t value) {
    return simulator.info_value(RDIInfo_WriteCoreValue, sub_code, &value);
  }

  // Declared before simulator, so it is destroyed after it: members go in reverse order, and the
  // simulator was opened on this set-up's configuration tree.
  std::unique_ptr<WorkingSetup> setup;
  Simulator simulator;
};

// One request with its expected status, result word and log text. An empty log means the request
// prints nothing even though logging is on.
struct FixedCase {
  const char *name;
  unsigned code;
  int expected;
  // False means the caller's word must stay untouched; the word field is then ignored.
  bool writes_word;
  uint32_t word;
  const char *log;
};

// Rows expecting 254 are requests that the processor does not serve. ErrorBlock expects a written
// 0, which differs from a row whose writes_word is false: there the filler has to survive.
const FixedCase kFixedCases[] = {
    {"Target", RDIInfo_Target, 0, true, 0x8000u, "RDIInfo_Target\n"},
    {"PointsWithWatchSupport", RDIInfo_Points, 0, true, 4607u, "RDIInfo_Points\n"},
    {"Step", RDIInfo_Step, 0, true, 4u, "RDIInfo_Step\n"},
    {"Mmu", RDIInfo_MMU, 0, true, 0x6E6F6E65u, "RDIInfo_MMU\n"},
    {"CoprocessorDescriptions", RDIInfo_HasCoproDescriptions, 0, false, 0, ""},
    {"ErrorBlock", RDIError, 0, true, 0u, "RDIError returns 0\n"},
    {"TargetVariablesPresent", RDIInfo_TargetVarsPresent, 0, false, 0, ""},
    {"Code1856", 1856, 0, false, 0, ""},
    {"Code1897", 1897, 254, false, 0, ""},
    {"HasClock", RDIInfo_HasClock, 0, false, 0, ""},
    {"HasCycleDescriptions", RDIInfo_HasCycleDescs, 0, false, 0, "RDIInfo_RequestCyclesDesc\n"},
    {"ReadLog", RDIInfo_Log, 0, true, 1u, ""},
    {"UnknownCode", 0x6543, 254, false, 0, ""},
    {"AgentReadyIsAgentLevel", RDIInfo_AgentReady, 254, false, 0, ""},
};

class ProcessorFixedInfo : public ProcessorInfo, public ::testing::WithParamInterface<FixedCase> {};

// The log is switched on through RDI_LOG so that the lines appear. The word starts as 0xEEEEEEEE
// and is compared in both cases: a row that writes must replace it, a row that does not must leave
// it alone.
TEST_P(ProcessorFixedInfo, AnswerWordAndLogLine) {
  const FixedCase &c = GetParam();
  open({{"RDI_LOG", "1"}});
  uint32_t word = 0xEEEEEEEEu;
  EXPECT_EQ(simulator.info(c.code, &word, nullptr), c.expected);
  EXPECT_EQ(word, c.writes_word ? c.word : 0xEEEEEEEEu);
  EXPECT_EQ(simulator.host().text(), c.log);
}

// The row names become part of the test names, so they must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessorFixedInfo, ::testing::ValuesIn(kFixedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Nothing has run since opening, so the time is zero. Both words start at 1 to prove that they are
// written; the first argument takes the nanoseconds and the second the seconds.
TEST_F(ProcessorInfo, ClockReadsMicrosecondsOfMemoryTimeAsSecondsAndNanoseconds) {
  open({{"RDI_LOG", "1"}});
  uint32_t nanoseconds = 1, seconds = 1;
  EXPECT_EQ(simulator.info(RDIRead_Clock, &nanoseconds, &seconds), 0);
  EXPECT_EQ(nanoseconds, 0u);
  EXPECT_EQ(seconds, 0u);
  EXPECT_EQ(simulator.host().text(), "RDIRead_Clock\n");
}

// The mask is logged as eight hexadecimal digits, so 0x40 appears as 00000040. The command is a
// char array and not a literal because info takes pointers to writable data.
TEST_F(ProcessorInfo, VectorCatchAndCommandLineAreLogged) {
  open({{"RDI_LOG", "1"}});
  uint32_t mask = 0x40;
  EXPECT_EQ(simulator.info(RDIVector_Catch, &mask, nullptr), 0);
  char command[] = "go fast";
  EXPECT_EQ(simulator.info(RDI_Set_Cmdline, command, nullptr), 0);
  EXPECT_EQ(simulator.host().text(), "RDIVector_Catch 00000040\nRDI_Set_Cmdline go fast\n");
}

// Six counters of two words each make the 12 words. The index word starts at 99 and must come back
// as 12, so it is set and not added to. Word 12 keeps its filler, which shows that nothing is
// written past the last counter.
TEST_F(ProcessorInfo, CyclesAreInstructionsCoreCyclesAndTheMemoryCounters) {
  open();
  uint32_t words[16];
  memset(words, 0xEE, sizeof words);
  uint32_t next = 99;
  EXPECT_EQ(simulator.info(RDIInfo_Cycles, words, &next), 0);
  EXPECT_EQ(next, 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], 0u) << i;
  EXPECT_EQ(words[12], 0xEEEEEEEEu);

  // Without memory statistics the six counters are still delivered, the
  // memory model's four as 0, so that they match the six names.
  EXPECT_EQ(write_core_value(RDIWriteCore_MemoryServices, 0), 0);
  // The first request left zeros in the buffer, so it is filled again; otherwise a second request
  // that wrote nothing would still pass.
  memset(words, 0xEE, sizeof words);
  next = 99;
  EXPECT_EQ(simulator.info(RDIInfo_Cycles, words, &next), 0);
  EXPECT_EQ(next, 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], 0u) << i;
  EXPECT_EQ(words[12], 0xEEEEEEEEu);
}

// The second argument is optional and the buffer is not. The refusal is checked only as a nonzero
// status, so its exact code is left open here.
TEST_F(ProcessorInfo, CyclesWithoutAnIndexWordStillFillTheCounters) {
  open();
  uint32_t words[16];
  memset(words, 0xEE, sizeof words);
  EXPECT_EQ(simulator.info(RDIInfo_Cycles, words, nullptr), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], 0u) << i;
  EXPECT_EQ(words[12], 0xEEEEEEEEu);
  EXPECT_NE(simulator.info(RDIInfo_Cycles, nullptr, nullptr), 0) << "no buffer: refused";
}

// One request for counter names. The number of slots goes in and the number of names delivered
// comes out through the same word, hence the separate offered and count fields.
struct NamesCase {
  const char *name;
  bool statistics;
  // May not exceed 8, the number of slots in the test's buffer.
  uint32_t offered;
  int expected;
  uint32_t count;
  std::vector<std::string> names;
};

// name, statistics, offered, expected, count, names
// clang-format off
const NamesCase kNamesCases[] = {
    {"AllSix", true, 8, 0, 6, {"Instructions", "Core_Cycles", "S_Cycles", "N_Cycles", "I_Cycles", "C_Cycles"}},
    {"BufferFull", true, 4, 153, 4, {"Instructions", "Core_Cycles", "S_Cycles", "N_Cycles"}},
    {"OneSlot", true, 1, 153, 1, {"Instructions"}},
    {"WithoutStatistics", false, 8, 0, 6, {"Instructions", "Core_Cycles", "S_Cycles", "N_Cycles", "I_Cycles", "C_Cycles"}},
};
// clang-format on

class CycleNames : public ProcessorInfo, public ::testing::WithParamInterface<NamesCase> {};

// A slot is 32 bytes: a length byte, then the characters. Too few slots still yield the names that
// fit: with 4 offered the status is 153, the count is 4 and the first four names are in place.
TEST_P(CycleNames, NamesFillTheFreeSlots) {
  const NamesCase &c = GetParam();
  open();
  // Switching the statistics off must not change the names: this row expects the same six as
  // AllSix.
  if (!c.statistics) {
    ASSERT_EQ(write_core_value(RDIWriteCore_MemoryServices, 0), 0);
  }
  uint8_t slots[8][32];
  memset(slots, 0x55, sizeof slots);
  uint32_t count = c.offered;
  EXPECT_EQ(simulator.info(RDIInfo_RequestCyclesDesc, &count, slots), c.expected);
  EXPECT_EQ(count, c.count);
  for (size_t i = 0; i < c.names.size(); ++i) {
    EXPECT_EQ(slots[i][0], c.names[i].size()) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(&slots[i][1]), slots[i][0]), c.names[i]);
  }
  // Offered slots beyond the last name get a zero length. With 8 offered and 6 names, slots 6 and
  // 7 must lose their 0x55 filler. When every offered slot holds a name, the loop does not run.
  for (size_t i = c.names.size(); i < c.offered; ++i) {
    EXPECT_EQ(slots[i][0], 0) << "slot " << i << " cleared";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CycleNames, ::testing::ValuesIn(kNamesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// RDI_LOG in the configuration takes precedence: the request to set 0 is accepted with status 0,
// yet the flags still read back as 1.
TEST_F(ProcessorInfo, ConfiguredLogFlagsStayWhateverIsAsked) {
  open({{"RDI_LOG", "1"}});
  uint32_t flags = 0;
  EXPECT_EQ(simulator.info(RDIInfo_SetLog, &flags, nullptr), 0);
  EXPECT_EQ(simulator.info(RDIInfo_Log, &flags, nullptr), 0);
  EXPECT_EQ(flags, 1u);
}

// Without RDI_LOG the requested flags 5 are stored. The variable is zeroed before the read so that
// the 5 can only come from the simulator, and the Step line then shows that logging took effect in
// an agent opened without it.
TEST_F(ProcessorInfo, LogFlagsFollowTheRequestWithoutAConfiguredValue) {
  open();
  uint32_t flags = 5;
  EXPECT_EQ(simulator.info(RDIInfo_SetLog, &flags, nullptr), 0);
  flags = 0;
  EXPECT_EQ(simulator.info(RDIInfo_Log, &flags, nullptr), 0);
  EXPECT_EQ(flags, 5u);
  uint32_t word;
  simulator.info(RDIInfo_Step, &word, nullptr);
  EXPECT_EQ(simulator.host().text(), "RDIInfo_Step\n");
}

// FCLK 200M means a 5 ns core period, or 50 tenths of a nanosecond, and MCCFG 3 multiplies it to
// give the memory clock period. The cycle counts are zero because nothing has run.
TEST_F(ProcessorInfo, CoreValues) {
  open({{"FCLK", "200M"}, {"MCCFG", "3"}});
  EXPECT_EQ(core_value(RDIReadCore_Accuracy), 99u);  // ACCURACY 100 is capped
  uint32_t high = 1;
  EXPECT_EQ(core_value(RDIReadCore_CoreCycles, &high), 0u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(core_value(RDIReadCore_MemoryClockPeriod), 150u);  // 3 x 50 tenths of a nanosecond
  // The clock is a two-word value; 200000000 fits in the low word, so the high word must be 0.
  EXPECT_EQ(core_value(RDIReadCore_CoreClock, &high), 200000000u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(core_value(RDIReadCore_MemoryBusCycles, &high), 0u);
  EXPECT_EQ(write_core_value(RDIWriteCore_Accuracy, 49), 0);
  EXPECT_EQ(core_value(RDIReadCore_Accuracy), 49u);
}

// Without FCLK the clock is 1 MHz, whose period is 1000 ns, or 10000 tenths of a nanosecond.
TEST_F(ProcessorInfo, DefaultClockGivesTheLongestPeriod) {
  open();
  EXPECT_EQ(core_value(RDIReadCore_CoreClock), 1000000u);
  EXPECT_EQ(core_value(RDIReadCore_MemoryClockPeriod), 10000u);
}

// 206 is the IRQ signal and 207 the FIQ signal. Setting one leaves the other alone, and the 9
// written to 207 reads back as 1, so a latch keeps on or off and not the written word.
TEST_F(ProcessorInfo, InterruptSignalsSetAndReadTheLatches) {
  open();
  EXPECT_EQ(write_core_value(206, 1), 0);
  EXPECT_EQ(core_value(206), 1u);
  EXPECT_EQ(core_value(207), 0u);
  EXPECT_EQ(write_core_value(207, 9), 0);
  EXPECT_EQ(core_value(207), 1u);
  EXPECT_EQ(write_core_value(206, 0), 0);
  EXPECT_EQ(core_value(206), 0u);
  EXPECT_EQ(simulator.host().text(), "");
}

// A signal request that fails, with the text it must print. Status and text are separate because a
// failing read still answers 0: only the message tells it from a good one.
struct SignalErrorCase {
  const char *name;
  unsigned code;
  uint32_t sub_code;
  int expected;
  const char *message;
};

// The messages are compared character by character, including the different number formats of set
// and get: 208l=0xd0 against 208=0x000000d0.
const SignalErrorCase kSignalErrors[] = {
    {"UnknownSet", RDIInfo_WriteCoreValue, 208, 254, "Skiv_SetSignal does not understand 208l=0xd0\n"},
    {"UnknownGet", RDIInfo_ReadCoreValue, 208, 0, "Skiv_GetSignal does not understand 208=0x000000d0\n"},
    {"ControlSet", RDIInfo_WriteCoreValue, 223, 254,
     "Skiv_SetSignal: signal 223 needs the system control coprocessor, which this processor does not have\n"},
    {"ControlGet", RDIInfo_ReadCoreValue, 248, 0,
     "Skiv_GetSignal: signal 248 needs the system control coprocessor, which this processor does not have\n"},
};

class SignalErrors : public ProcessorInfo, public ::testing::WithParamInterface<SignalErrorCase> {};

// The value has two words because a read may deliver two. One failed request must cause exactly
// one message and one pause.
TEST_P(SignalErrors, ReportedThroughTheHostWithAPause) {
  const SignalErrorCase &c = GetParam();
  open();
  uint32_t value[2] = {1, 0};
  EXPECT_EQ(simulator.info_value(c.code, c.sub_code, value), c.expected);
  EXPECT_EQ(simulator.host().text(), c.message);
  EXPECT_EQ(simulator.host().pauses(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalErrors, ::testing::ValuesIn(kSignalErrors),
                         [](const auto &info) { return std::string(info.param.name); });

// With CP15 the control signals write the control register at once: one
// bit (223: bit 7, the big-end bit, which also switches the byte order) or
// the whole word (248), whose bits 3-6 always read as one.
TEST(ControlSignals, WriteTheControlRegister) {
  // Built by hand because the fixture's open is tied to Corvel-B, which lacks the control
  // coprocessor. The set-up is declared first so that it outlives the simulator.
  WorkingSetup setup(processor_file("Corvel-A", {"HASMMU=TRUE"}));
  Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  simulator.open_processor(0);
  uint32_t value[2] = {1, 0};
  EXPECT_EQ(simulator.info_value(RDIInfo_WriteCoreValue, 223, value), 0);
  // Cleared so that the 1 read next comes from the control register and not from the word just
  // written.
  value[0] = 0;
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 223, value), 0);
  EXPECT_EQ(value[0], 1u);
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 248, value), 0);
  // Bit 7, set through signal 223, is 0x80 and bits 3-6 are 0x78; together they make 0xF8.
  EXPECT_EQ(value[0], 0xF8u);
  // The whole word is replaced, so bit 7 goes too: 0x2000 with the fixed 0x78 reads as 0x2078, and
  // signal 223 then reads 0.
  value[0] = 0x2000;
  EXPECT_EQ(simulator.info_value(RDIInfo_WriteCoreValue, 248, value), 0);
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 248, value), 0);
  EXPECT_EQ(value[0], 0x2078u);
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 223, value), 0);
  EXPECT_EQ(value[0], 0u);
}

// 0xFFFF0000 is target variable index 0, the built-in accuracy, which has no callback to reach by
// that route. Unlike the unknown signal 208, whose read answers 0 with a message, these numbers
// are refused with 254.
TEST_F(ProcessorInfo, CoreValuesNobodyServesAnswer254) {
  open();
  uint32_t value[2] = {0, 0};
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 250, value), 254);
  EXPECT_EQ(simulator.info_value(RDIInfo_WriteCoreValue, RDIWriteCore_HostIF, value), 254);
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 0xFFFF0000u, value), 254);
}

// A group record is 200 bytes: the group number at 0, the name at 4, the description at 64 and the
// number of variables at 192. Group 0 holds three variables, group 1 exists but is empty, and
// group 2 answers 160. The words are copied out with memcpy because the record is a plain byte
// buffer.
TEST_F(ProcessorInfo, TargetVariableGroups) {
  open();
  uint8_t record[200];
  ASSERT_EQ(simulator.info_value(RDIInfo_TargetVarCount, 0, record), 0);
  uint32_t word;
  memcpy(&word, record, 4);
  EXPECT_EQ(word, 0u);
  EXPECT_STREQ(reinterpret_cast<char *>(record + 4), "SKIV");
  EXPECT_STREQ(reinterpret_cast<char *>(record + 64), "SKIV Gear Levers");
  memcpy(&word, record + 192, 4);
  EXPECT_EQ(word, 3u);
  memcpy(&word, record + 196, 4);
  EXPECT_EQ(word, 0u);
  ASSERT_EQ(simulator.info_value(RDIInfo_TargetVarCount, 1, record), 0);
  memcpy(&word, record, 4);
  EXPECT_EQ(word, 1u);
  memcpy(&word, record + 192, 4);
  EXPECT_EQ(word, 0u);
  memcpy(&word, record + 196, 4);
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(simulator.info_value(RDIInfo_TargetVarCount, 2, record), 160);
}

// The request fills one 228-byte description for each variable of the group and is given no buffer
// size, so the array must have room for the whole group. The name is at 0, the description at 60
// and the number at 188; 206 and 207 are the same numbers the interrupt signals use.
TEST_F(ProcessorInfo, BuiltInTargetVariables) {
  open();
  uint8_t descriptions[3][228];
  ASSERT_EQ(simulator.info_value(RDIInfo_TargetVarDescriptions, 0, descriptions), 0);
  struct Expected {
    const char *name;
    const char *description;
    uint32_t number;
  } expected[3] = {{"accuracy", "Accuracy - 0 to 100 (%)", 110},
                   {"irq", "Assert an IRQ", 206},
                   {"fiq", "Assert a FIQ", 207}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(reinterpret_cast<char *>(descriptions[i]), expected[i].name);
    EXPECT_STREQ(reinterpret_cast<char *>(descriptions[i] + 60), expected[i].description);
    uint32_t number, at200, at208;
    memcpy(&number, descriptions[i] + 188, 4);
    memcpy(&at200, descriptions[i] + 200, 4);
    memcpy(&at208, descriptions[i] + 208, 4);
    EXPECT_EQ(number, expected[i].number);
    EXPECT_EQ(at200, 1u);
    EXPECT_EQ(at208, 32u);
  }
  // An empty group is still a success; only a group that does not exist answers 160.
  EXPECT_EQ(simulator.info_value(RDIInfo_TargetVarDescriptions, 1, descriptions), 0);
  EXPECT_EQ(simulator.info_value(RDIInfo_TargetVarDescriptions, 2, descriptions), 160);
}

// Holds the arguments of the latest callback and a running total of calls, so a test can check
// each call and also that there were no extra ones.
struct VariableCalls {
  unsigned request;
  uint32_t variable;
  void *argument;
  int calls;
};

// The context is the pointer that was registered beside the function. Its 0 is the status the
// requests in the test expect back.
int variable_callback(void *context, unsigned request, uint32_t variable, void *argument) {
  VariableCalls *calls = static_cast<VariableCalls *>(context);
  *calls = {request, variable, argument, calls->calls + 1};
  return 0;
}

TEST_F(ProcessorInfo, RegisteredTargetVariableIsReachedThroughItsNumber) {
  open();
  VariableCalls calls = {0, 0, nullptr, 0};
  // The 228-byte description, then the callback record: three pointer-sized
  // words (function, context, a zero word), 12 bytes or 24 with 8-byte pointers.
  void *callback[3] = {reinterpret_cast<void *>(variable_callback), &calls, nullptr};
  // The zero fill leaves the number at offset 188 as 0, which is what makes the simulator assign
  // one.
  uint8_t record[228 + sizeof callback] = {0};
  strcpy(reinterpret_cast<char *>(record), "speed");
  memcpy(record + 228, callback, sizeof callback);
  uint32_t group = 1;
  EXPECT_EQ(simulator.info(RDIInfo_RegisterTargetVar, &group, record), 254) << "only group 0 takes variables";
  group = 0;
  ASSERT_EQ(simulator.info(RDIInfo_RegisterTargetVar, &group, record), 0);

  // One description more than the three built-in ones: the new variable takes index 3, hence the
  // number 0xFFFF0003.
  uint8_t descriptions[4][228];
  ASSERT_EQ(simulator.info_value(RDIInfo_TargetVarDescriptions, 0, descriptions), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(descriptions[3]), "speed");
  uint32_t number;
  memcpy(&number, descriptions[3] + 188, 4);
  EXPECT_EQ(number, 0xFFFF0003u) << "a description without a number gets 0xFFFF0000 + its index";

  // Pairs a core request with the request number the callback must see for it.
  struct {
    unsigned code;
    unsigned request;
  } const routes[] = {{RDIInfo_ReadCoreValue, 5},
                      {RDIInfo_ReadCoreString, 15},
                      {RDIInfo_WriteCoreValue, 21},
                      {RDIInfo_WriteCoreString, 31}};
  uint32_t value[2] = {0, 0};
  // The callback gets the bare index, 0xFFFF0003 less 0xFFFF0000, which is 3, and the caller's own
  // value pointer.
  for (const auto &route : routes) {
    EXPECT_EQ(simulator.info_value(route.code, 0xFFFF0003u, value), 0);
    EXPECT_EQ(calls.request, route.request);
    EXPECT_EQ(calls.variable, 3u);
    EXPECT_EQ(calls.argument, static_cast<void *>(value));
  }
  // One call for each route, so neither registering nor listing the variable called back.
  EXPECT_EQ(calls.calls, 4);
  // The built-in variables have no callback behind their index.
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 0xFFFF0001u, value), 254);
  // Index 4 is one past the last variable.
  EXPECT_EQ(simulator.info_value(RDIInfo_ReadCoreValue, 0xFFFF0004u, value), 254);
}

// ---- the Info extension chain ----

struct ExtensionAnswers {
  // The one request an extension reacts to; for others it answers 254 and leaves the count alone,
  // so the notice on closing does not disturb it.
  unsigned code;
  int answer;
  int calls;
};

// Closes the agent when a test ends, before the answers its extensions were
// registered with go: closing tells every extension.
struct CloseBeforeAnswersGo {
  skivtest::Simulator &simulator;
  ~CloseBeforeAnswersGo() { simulator.close_agent(); }
};

// 254 passes the request on to the next handler. Even a handler whose own answer is 254 counts the
// matching call, which lets a test see that it was asked.
int extension(void *context, unsigned code, void *, void *) {
  ExtensionAnswers *answers = static_cast<ExtensionAnswers *>(context);
  if (code != answers->code) return 254;
  answers->calls++;
  return answers->answer;
}

// The second handler ends the walk with 5, so the first can have a count of 1 only if it was asked
// before it: handlers run in the order they were registered.
TEST_F(ProcessorInfo, FirstExtensionAnswerOtherThan254Wins) {
  open();
  ExtensionAnswers first = {0x6600, 254, 0};
  ExtensionAnswers second = {0x6600, 5, 0};
  // Must be declared after the answers. Locals are destroyed in reverse order, so the agent is
  // closed while both contexts still exist.
  CloseBeforeAnswersGo close_first{simulator};
  ASSERT_EQ(simulator.info(RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(extension), &first), 0);
  ASSERT_EQ(simulator.info(RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(extension), &second), 0);
  EXPECT_EQ(simulator.info(0x6600, nullptr, nullptr), 5);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
}

// The same two handlers give different results by route: the agent passes over the 0 and returns
// 7, while the processor takes the 0 as the final answer.
TEST_F(ProcessorInfo, AgentRequestsWalkPastAnswersEqualToTheirDefault) {
  open();
  ExtensionAnswers first = {RDIInfo_ResetLevel, 0, 0};
  ExtensionAnswers second = {RDIInfo_ResetLevel, 7, 0};
  CloseBeforeAnswersGo close_first{simulator};
  simulator.info(RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(extension), &first);
  simulator.info(RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(extension), &second);
  uint32_t level = 1;
  // The agent's request runs the whole chain with default 0: the first
  // handler's 0 does not end it.
  EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), RDIInfo_ResetLevel, &level, nullptr), 7);
  // The processor's default routing stops at the first answer other than 254.
  EXPECT_EQ(simulator.info(RDIInfo_ResetLevel, &level, nullptr), 0);
}

TEST_F(ProcessorInfo, ExtensionRegistrationIsLogged) {
  open({{"RDI_LOG", "1"}});
  ExtensionAnswers answers = {0, 0, 0};
  CloseBeforeAnswersGo close_first{simulator};
  EXPECT_EQ(simulator.info(RDIInfo_RegisterInfoExtension, reinterpret_cast<void *>(extension), &answers), 0);
  EXPECT_EQ(simulator.host().text(), "SKIV_OpenAgent: RegisterRDIInfoExtensiontype\n");
}

// ---- buses, memory interfaces and core services ----

TEST_F(ProcessorInfo, BusesByName) {
  // MCCFG appears as the clock ratio of bus A and LSU_WIDTH as the width code of bus C, where 64
  // gives 6. An empty name finds the same bus as A, while C is a separate one with ratio 1.
  open({{"MCCFG", "3"}, {"LSU_WIDTH", "64"}});
  CoreBus *bus = nullptr;
  EXPECT_EQ(simulator.info(RDIInfo_GetBus, const_cast<char *>("A"), &bus), 0);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->clock_ratio, 3u);
  EXPECT_EQ(bus->width_code, 5u);
  CoreBus *external = bus;
  bus = nullptr;
  EXPECT_EQ(simulator.info(RDIInfo_GetBus, const_cast<char *>(""), &bus), 0);
  EXPECT_EQ(bus, external);
  EXPECT_EQ(simulator.info(RDIInfo_GetBus, const_cast<char *>("C"), &bus), 0);
  ASSERT_NE(bus, nullptr);
  EXPECT_NE(bus, external);
  EXPECT_EQ(bus->clock_ratio, 1u);
  EXPECT_EQ(bus->width_code, 6u);
  EXPECT_EQ(simulator.info(RDIInfo_GetBus, const_cast<char *>("B"), &bus), 254);
}

TEST_F(ProcessorInfo, MemoryInterfaces) {
  open();
  struct Interface {
    void *state;
    void *callbacks;
    uint32_t version;
  } *memory = nullptr;
  for (uint32_t which : {2u, 3u}) {
    // Reset before each request so that a pointer from the previous round cannot satisfy the
    // check.
    memory = nullptr;
    EXPECT_EQ(simulator.info(RDIInfo_GetMemoryInterface, &which, &memory), 0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->version, 15u);
  }
  // 1: the cached interface the core sees.
  uint32_t cached = 1;
  memory = nullptr;
  EXPECT_EQ(simulator.info(RDIInfo_GetMemoryInterface, &cached, &memory), 0);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->version, 14u);
  uint32_t unknown = 4;
  EXPECT_EQ(simulator.info(RDIInfo_GetMemoryInterface, &unknown, &memory), 254);
}

TEST_F(ProcessorInfo, CoreServicesByExactName) {
  open();
  struct Service {
    void *function;
    void *state;
  } service = {nullptr, nullptr};
  // The service comes back as a function and the state to call it with, here the processor handle.
  // Names are case-sensitive, as the lower-case request further down shows.
  for (const char *name : {"Core:Scheduler", "Core:Descheduler", "CoprocessorAccess"}) {
    service = {nullptr, nullptr};
    EXPECT_EQ(simulator.info(RDIInfo_GetCoreService, const_cast<char *>(name), &service), 0) << name;
    EXPECT_NE(service.function, nullptr);
    EXPECT_EQ(service.state, simulator.processor_handle());
  }
  EXPECT_EQ(simulator.info(RDIInfo_GetCoreService, const_cast<char *>("core:scheduler"), &service), 254);

  // Fetched again so that the call does not depend on what the refused request left in the pair.
  EXPECT_EQ(simulator.info(RDIInfo_GetCoreService, const_cast<char *>("CoprocessorAccess"), &service), 0);
  // The type must match the function behind the pointer, since the cast is unchecked. The call
  // answers 135, as cp_read does for a coprocessor without a model.
  typedef int Access(void *, uint32_t, unsigned, uint32_t, uint32_t *);
  EXPECT_EQ(reinterpret_cast<Access *>(service.function)(service.state, 3, 13, 0, nullptr), 135);
}

// ---- points, coprocessors and run entries without a loop ----

TEST_F(ProcessorInfo, UnknownPointHandles) {
  open();
  // No point has been set in this test, so the handle belongs to none.
  RDI_PointHandle handle = 0x1234;
  uint32_t status = 0;
  EXPECT_EQ(simulator.info(RDIInfo_WatchStatus, &handle, &status), 145);
  EXPECT_EQ(simulator.info(RDIInfo_PointStatus, &handle, &status), 145);
}

TEST_F(ProcessorInfo, CoprocessorWithoutModel) {
  open();
  uint32_t values[4] = {0};
  const RDI_ProcVec *vector = simulator.processor_vector();
  EXPECT_EQ(vector->cp_read(simulator.processor_handle(), 5, 1, values), 135);
  // With 0 as the third argument no register is asked for, so even a coprocessor without a model
  // succeeds.
  EXPECT_EQ(vector->cp_read(simulator.processor_handle(), 5, 0, values), 0);
  EXPECT_EQ(vector->cp_read(simulator.processor_handle(), 16, 1, values), 135);
  uint32_t number = 5;
  EXPECT_EQ(simulator.info(RDIInfo_DescribeCoPro, &number, values), 135);
  number = 16;
  EXPECT_EQ(simulator.info(RDIInfo_RequestCoProDesc, &number, values), 135);
}

TEST_F(ProcessorInfo, CoprocessorDescriptionsAreTheControllersWithSdm) {
  // With this setting the processor declines with 254 instead of answering 135 for the same
  // coprocessor number.
  open({{"TARGET_CONTROLLER_CAPABILITY_SDM", "TRUE"}});
  uint32_t number = 5, values[4] = {0};
  EXPECT_EQ(simulator.info(RDIInfo_DescribeCoPro, &number, values), 254);
}

// ACCURACY below 50 runs the fast loop: a step at the reset PC runs the
// instruction there (memory is all zeros: ANDEQ r0,r0,r0) in one cycle, the
// fetch less one plus its own, and the log shows the step succeeding.
TEST_F(ProcessorInfo, LowAccuracyRunsOnTheFastLoop) {
  open({{"RDI_LOG", "1"}, {"ACCURACY", "49"}});
  const RDI_ProcVec *vector = simulator.processor_vector();
  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  EXPECT_EQ(vector->step(simulator.agent(), &module, 0, 1, &point), 0);
  EXPECT_EQ(simulator.read_register(RDIMode_Current, 15), 4u);
  EXPECT_EQ(core_value(RDIReadCore_CoreCycles), 1u);
  // The text is searched and not compared whole because logging is on and adds lines of its own.
  EXPECT_EQ(simulator.host().text().find("not part of this simulator build"), std::string::npos)
      << simulator.host().text();
}

// The accuracy written at run time selects the loop of the next run: each
// loop steps its instruction (MOV r0,#1; MOV r1,#2; MOV r2,#3 at 0x8000).
TEST_F(ProcessorInfo, AccuracyWrittenAtRunTimeSwitchesTheLoop) {
  open({{"ACCURACY", "49"}});
  const uint32_t program[3] = {0xE3A00001u, 0xE3A01002u, 0xE3A02003u};
  // The count is in bytes, 12 for the three instructions, and is passed by address.
  uint32_t count = sizeof program, pc = 0x8000;
  simulator.processor_vector()->write(simulator.processor_handle(), program, 0x8000, &count, 0);
  // The mask has one bit for each register; bit 15 selects the PC.
  simulator.cpu_write(RDIMode_Current, 1u << 15, &pc);
  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  EXPECT_EQ(simulator.processor_vector()->step(simulator.agent(), &module, 0, 1, &point), 0);
  // 50 is the lowest accuracy that leaves the fast loop, and the later 0 returns to it. The
  // registers and the PC must carry over both changes: three steps of 4 bytes end at 0x800C.
  ASSERT_EQ(write_core_value(RDIWriteCore_Accuracy, 50), 0);
  EXPECT_EQ(core_value(RDIReadCore_Accuracy), 50u);
  EXPECT_EQ(simulator.processor_vector()->step(simulator.agent(), &module, 0, 1, &point), 0);
  ASSERT_EQ(write_core_value(RDIWriteCore_Accuracy, 0), 0);
  EXPECT_EQ(simulator.processor_vector()->step(simulator.agent(), &module, 0, 1, &point), 0);
  EXPECT_EQ(simulator.read_register(RDIMode_Current, 0), 1u);
  EXPECT_EQ(simulator.read_register(RDIMode_Current, 1), 2u);
  EXPECT_EQ(simulator.read_register(RDIMode_Current, 2), 3u);
  EXPECT_EQ(simulator.read_register(RDIMode_Current, 15), 0x800Cu);
  EXPECT_EQ(simulator.host().text(), "");
}

// The accepted form of step, as used in the tests above, has 0 as third and 1 as fourth argument;
// a different value in either place gives 254. A null agent gives 128, and none of the refusals
// prints anything.
TEST_F(ProcessorInfo, RunEntriesRefuseWhatTheyCannotDo) {
  open();
  const RDI_ProcVec *vector = simulator.processor_vector();
  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle point = 0;
  EXPECT_EQ(vector->execute(simulator.agent(), &module, 1, &point), 254);
  EXPECT_EQ(vector->step(simulator.agent(), &module, 0, 2, &point), 254);
  EXPECT_EQ(vector->step(simulator.agent(), &module, 1, 1, &point), 254);
  EXPECT_EQ(vector->execute(nullptr, nullptr, 0, &point), 128);
  EXPECT_EQ(simulator.host().text(), "");
}

// No run is in progress, yet the stop request succeeds through both the processor and the agent,
// with null arguments.
TEST_F(ProcessorInfo, StopRequestsAreAccepted) {
  open();
  EXPECT_EQ(simulator.info(RDIInfo_Signal, nullptr, nullptr), 0);
  EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), RDIInfo_Signal, nullptr, nullptr), 0);
}

TEST_F(ProcessorInfo, DebuggerCallRequests) {
  open();
  // Twelve words: six 32-bit ones, the three pointers, then three more 32-bit
  // ones (words 9 and 10 are the call flags and the word that must be zero).
  SkivDebuggerCallRequest request = {};
  EXPECT_EQ(simulator.info(RDIInfo_DebuggerCall, &request, nullptr), 0);  // no instructions: nothing to do
  request.instruction_count = 1;
  // The call flags are still 0 here, which alone would give 154, so the answer 134 shows that this
  // field is checked first.
  request.flags = 4;
  EXPECT_EQ(simulator.info(RDIInfo_DebuggerCall, &request, nullptr), 134);
  request.flags = 0;
  request.call_flags = 0;
  EXPECT_EQ(simulator.info(RDIInfo_DebuggerCall, &request, nullptr), 154);
  request.call_flags = 1;
  request.must_be_zero = 1;
  EXPECT_EQ(simulator.info(RDIInfo_DebuggerCall, &request, nullptr), 154);
  EXPECT_EQ(simulator.host().text(), "");
  request.must_be_zero = 0;
  // At ACCURACY 49 the fast loop runs the call: MOV r0,#6 hands back 6.
  ASSERT_EQ(write_core_value(RDIWriteCore_Accuracy, 49), 0);
  const uint32_t instruction = 0xE3A00006u;
  uint32_t output = 0;
  // Mode 0x13 is supervisor mode. The refused requests above had no instruction pointer, so they
  // had to be turned down before any instruction was read; from here on the pointers and the
  // output count must be valid, as one result word is written to output.
  request.mode = 0x13;
  request.instructions = &instruction;
  request.output_count = 1;
  request.outputs = &output;
  EXPECT_EQ(simulator.info(RDIInfo_DebuggerCall, &request, nullptr), 0);
  EXPECT_EQ(output, 6u);
  EXPECT_EQ(simulator.host().text(), "");
}

}  // namespace
