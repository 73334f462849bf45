// The numbers of the simulator's configuration as an instance takes them: a
// value that is no number, is negative, does not fit in 32 bits or lies
// outside what its key allows is reported through the host interface with the
// key, the value and what is used instead, and the default is used; nothing
// wraps.  Good values are taken without a word.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "capturing_hostif.h"
#include "instance.h"
#include "scripted_copro_protocol.h"
#include "sordi_target.h"
#include "test_support.h"

namespace config_numbers_test {
namespace {

using skivtest::processor_file;
using skivtest::WorkingSetup;

// The banner line, which ends the line the processor name began.
const char *const kNumbersBanner = "\nQor Instruction Set Simulator for Kestova v1.2 [Build number 848] \n";

// What an instance made from the configuration holds.
typedef uint32_t TakenValue(const SkivState *state);

uint32_t taken_core_clock(const SkivState *s) { return s->CoreClockHz; }
uint32_t taken_memory_clock(const SkivState *s) { return uint32_t(s->Memory.MemoryClock); }
uint32_t taken_external_ratio(const SkivState *s) { return s->Buses.ExternalBus.clock_ratio; }
uint32_t taken_prefetch_width_code(const SkivState *s) { return s->Buses.PrefetchBus.width_code; }
uint32_t taken_load_store_width_code(const SkivState *s) { return s->Buses.LoadStoreBus.width_code; }
uint32_t taken_external_width_code(const SkivState *s) { return s->Buses.ExternalBus.width_code; }
uint32_t taken_accuracy(const SkivState *s) { return s->Accuracy; }
uint32_t taken_early_stm_writeback(const SkivState *s) { return uint32_t(s->EarlyStmWriteback); }
uint32_t taken_id_register(const SkivState *s) { return s->IDRegister; }
uint32_t taken_log_flags(const SkivState *s) { return s->RdiLogFlags; }

// A hundred-digit frequency: the message shows its first 64 characters.
const std::string kHundredDigits = "1" + std::string(99, '0');

struct NumberValueCase {
  const char *name;
  std::vector<std::pair<const char *, std::string>> settings;  // given to the simulator
  std::string messages;                                        // what the host shows before the processor's name
  const char *clock;                                           // what follows the name on the banner line
  TakenValue *taken;
  uint32_t value;  // what the instance uses
};

// name, settings, messages, clock, taken, value
// clang-format off
const NumberValueCase kNumberValueCases[] = {
    // Core clock: FCLK, CPUSPEED, DEFAULT_CPUSPEED, the first good one wins,
    // else 1 MHz.  A core clock below 3 Hz has a period that does not fit.
    {"CpuSpeedBeyond32Bits", {{"CPUSPEED", "99999999999999999999G"}}, "SKIV: CPUSPEED=99999999999999999999G lies outside 3 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"CpuSpeedOneBeyond", {{"CPUSPEED", "4294967296"}}, "SKIV: CPUSPEED=4294967296 lies outside 3 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"CpuSpeedLargest", {{"CPUSPEED", "4294967295"}}, "", ", 4.29GHz core clock", taken_core_clock, 4294967295u},
    {"CpuSpeedWithUnit", {{"CPUSPEED", "200MHz"}}, "", ", 200.00MHz core clock", taken_core_clock, 200000000},
    {"CpuSpeedBlankBeforeSuffix", {{"CPUSPEED", "100 M"}}, "", ", 100.00MHz core clock", taken_core_clock, 100000000},
    {"CpuSpeedWord", {{"CPUSPEED", "fast"}}, "SKIV: CPUSPEED=fast is not a frequency; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"CpuSpeedTextAfterSuffix", {{"CPUSPEED", "100Mx"}}, "SKIV: CPUSPEED=100Mx is not a frequency; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"CpuSpeedRefusedDefaultCpuSpeedUsed", {{"CPUSPEED", "abc"}, {"DEFAULT_CPUSPEED", "50M"}}, "SKIV: CPUSPEED=abc is not a frequency; DEFAULT_CPUSPEED=50M is used instead.\n", "", taken_core_clock, 50000000},
    {"DefaultCpuSpeedZero", {{"DEFAULT_CPUSPEED", "0"}}, "SKIV: DEFAULT_CPUSPEED=0 lies outside 3 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"DefaultCpuSpeedMinusOne", {{"DEFAULT_CPUSPEED", "-1"}}, "SKIV: DEFAULT_CPUSPEED=-1 lies outside 3 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    {"FclkTooSlow", {{"FCLK", "2"}, {"DEFAULT_CPUSPEED", "3k"}}, "SKIV: FCLK=2 lies outside 3 to 4294967295 Hz; DEFAULT_CPUSPEED=3k is used instead.\n", "", taken_core_clock, 3000},
    {"FclkSlowest", {{"FCLK", "3"}}, "", "", taken_core_clock, 3},
    {"LongValueShownCut", {{"CPUSPEED", kHundredDigits}}, "SKIV: CPUSPEED=" + kHundredDigits.substr(0, 64) + "... lies outside 3 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_core_clock, 1000000},
    // Memory clock: MCLK, else the core clock.
    {"MclkZero", {{"MCLK", "0"}}, "SKIV: MCLK=0 lies outside 1 to 4294967295 Hz; the default 1000000 is used.\n", "", taken_memory_clock, 1000000},
    {"MclkWordWithCoreClock", {{"MCLK", "slow"}, {"FCLK", "20M"}}, "SKIV: MCLK=slow is not a frequency; the default 20000000 is used.\n", "", taken_memory_clock, 20000000},
    // MCCFG: any 32-bit divider, 0 taken as 1 by the external bus.
    {"MccfgMinusOne", {{"MCCFG", "-1"}}, "SKIV: MCCFG=-1 lies outside 0 to 4294967295; the default 0 is used.\n", "", taken_external_ratio, 1},
    {"MccfgBeyond32Bits", {{"MCCFG", "4294967296"}}, "SKIV: MCCFG=4294967296 lies outside 0 to 4294967295; the default 0 is used.\n", "", taken_external_ratio, 1},
    {"MccfgHexadecimal", {{"MCCFG", "0x2"}}, "", "", taken_external_ratio, 2},
    // Bus widths: 8, 16, 32 or 64 bits, kept as their logarithms.
    {"PfuWidthZero", {{"PFU_WIDTH", "0"}}, "SKIV: PFU_WIDTH=0 is not a bus width of 8, 16, 32 or 64 bits; the default 32 is used.\n", "", taken_prefetch_width_code, 5},
    {"LsuWidthSeven", {{"LSU_WIDTH", "7"}}, "SKIV: LSU_WIDTH=7 is not a bus width of 8, 16, 32 or 64 bits; the default 32 is used.\n", "", taken_load_store_width_code, 5},
    {"BusWidthBeyond32Bits", {{"BUS_WIDTH", "4294967296"}}, "SKIV: BUS_WIDTH=4294967296 is not a bus width of 8, 16, 32 or 64 bits; the default 32 is used.\n", "", taken_external_width_code, 5},
    {"BusWidth128", {{"BUS_WIDTH", "128"}}, "SKIV: BUS_WIDTH=128 is not a bus width of 8, 16, 32 or 64 bits; the default 32 is used.\n", "", taken_external_width_code, 5},
    {"BusWidthWord", {{"BUS_WIDTH", "wide"}}, "SKIV: BUS_WIDTH=wide is not a bus width of 8, 16, 32 or 64 bits; the default 32 is used.\n", "", taken_external_width_code, 5},
    {"BusWidthHexadecimal64", {{"BUS_WIDTH", "0x40"}}, "", "", taken_external_width_code, 6},
    {"LsuWidth8", {{"LSU_WIDTH", "8"}}, "", "", taken_load_store_width_code, 3},
    {"PfuWidth16", {{"PFU_WIDTH", "16"}}, "", "", taken_prefetch_width_code, 4},
    // ACCURACY: 0 to 100, 100 taken as 99.
    {"AccuracyWord", {{"ACCURACY", "abc"}}, "SKIV: ACCURACY=abc is not a number; the default 100 is used.\n", "", taken_accuracy, 99},
    {"AccuracyEmpty", {{"ACCURACY", ""}}, "SKIV: ACCURACY= is not a number; the default 100 is used.\n", "", taken_accuracy, 99},
    {"Accuracy101", {{"ACCURACY", "101"}}, "SKIV: ACCURACY=101 lies outside 0 to 100; the default 100 is used.\n", "", taken_accuracy, 99},
    {"AccuracyMinusOne", {{"ACCURACY", "-1"}}, "SKIV: ACCURACY=-1 lies outside 0 to 100; the default 100 is used.\n", "", taken_accuracy, 99},
    {"AccuracyFraction", {{"ACCURACY", "50.5"}}, "SKIV: ACCURACY=50.5 is not a number; the default 100 is used.\n", "", taken_accuracy, 99},
    {"Accuracy100", {{"ACCURACY", "100"}}, "", "", taken_accuracy, 99},
    {"AccuracyZero", {{"ACCURACY", "0"}}, "", "", taken_accuracy, 0},
    // The other numbers of the instance.
    {"EarlyStmWritebackTwo", {{"EARLY_STM_WRITEBACK", "2"}}, "SKIV: EARLY_STM_WRITEBACK=2 lies outside 0 to 1; the default 1 is used.\n", "", taken_early_stm_writeback, 1},
    {"EarlyStmWritebackZero", {{"EARLY_STM_WRITEBACK", "0"}}, "", "", taken_early_stm_writeback, 0},
    {"IdRegisterBeyond32Bits", {{"CP15_IDREGVALUE", "0x100000000"}}, "SKIV: CP15_IDREGVALUE=0x100000000 lies outside 0x00000000 to 0xffffffff; the default 0x4104a200 is used.\n", "", taken_id_register, 0x4104A200u},
    {"IdRegisterGiven", {{"CP15_IDREGVALUE", "0x69052100"}}, "", "", taken_id_register, 0x69052100u},
    {"RdiLogWord", {{"RDI_LOG", "lots"}}, "SKIV: RDI_LOG=lots is not a number; the default 0x00000000 is used.\n", "", taken_log_flags, 0},
};
// clang-format on

class NumberValues : public ::testing::TestWithParam<NumberValueCase> {
 protected:
  void SetUp() override { Sordi_ResetGlobals(); }
  void TearDown() override { Sordi_ResetGlobals(); }
  testkit::CapturingHostIF host;
};

TEST_P(NumberValues, ReportedWithTheValueUsed) {
  const NumberValueCase &c = GetParam();
  WorkingSetup setup(processor_file("Corvel-A"));
  for (const auto &setting : c.settings) setup.config.set(setting.first, setting.second.c_str());
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(state, nullptr) << host.text();
  EXPECT_EQ(host.text(), c.messages + "MYCORE" + c.clock + kNumbersBanner);
  EXPECT_EQ(c.taken(state), c.value);
  Skiv_FreeInstance(state);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberValues, ::testing::ValuesIn(kNumberValueCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NumberValuesInTheProcessorTable, AValueFromAConfigurationFileIsReportedToo) {
  // The processor's own table, read from its file, as the shipped files set
  // the bus widths and MCCFG.
  Sordi_ResetGlobals();
  testkit::CapturingHostIF host;
  WorkingSetup setup(processor_file("Corvel-A", {"LSU_WIDTH=48", "MCCFG=two"}));
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(state, nullptr) << host.text();
  EXPECT_EQ(host.text(), std::string("SKIV: MCCFG=two is not a number; the default 0 is used.\n"
                                     "SKIV: LSU_WIDTH=48 is not a bus width of 8, 16, 32 or 64 bits; the default 32 "
                                     "is used.\n"
                                     "MYCORE") +
                             kNumbersBanner);
  EXPECT_EQ(state->Buses.LoadStoreBus.width_code, 5u);
  EXPECT_EQ(state->Buses.ExternalBus.clock_ratio, 1u);
  Skiv_FreeInstance(state);
  Sordi_ResetGlobals();
}

TEST(NumberValuesOfAModel, CapabilitiesThatCannotBeTakenAreReportedAndNoneOffered) {
  // The capabilities word the core offers a plug-in model's entry table.
  Sordi_ResetGlobals();
  skivtest::Library model("skivtest_copro.dll");
  ScriptedCountersProc *counters_of =
      reinterpret_cast<ScriptedCountersProc *>(model.symbol("ScriptedModel_Counters"));
  ASSERT_NE(counters_of, nullptr);
  const ScriptedCounters before = *counters_of();
  testkit::CapturingHostIF host;
  WorkingSetup setup(processor_file("Corvel-A", {"{ META_COPRO=SCRIPTED", "MODEL_DLL_FILENAME=skivtest_copro",
                                                 "TARGET_CONTROLLER_CAPABILITIES=-1", "}"}));
  SkivState *state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
  ASSERT_NE(state, nullptr) << host.text();
  EXPECT_NE(host.text().find("SKIV: TARGET_CONTROLLER_CAPABILITIES=-1 lies outside 0x00000000 to 0xffffffff; the "
                             "default 0x00000000 is used.\n"),
            std::string::npos)
      << host.text();
  EXPECT_EQ(counters_of()->capability_calls, before.capability_calls + 1);
  EXPECT_EQ(counters_of()->capability_value, 0u) << "not the wrapped 0xffffffff";
  Skiv_FreeInstance(state);
  Sordi_ResetGlobals();
}

}  // namespace
}  // namespace config_numbers_test
