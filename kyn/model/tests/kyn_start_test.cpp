// Start-up of the Kyn model on a stand-in core: the configuration it reads,
// what it installs, its Info answers and events, and a failed bus request.
#include <string.h>

#include <gtest/gtest.h>

#include "rdi_info.h"
#include "sordi.h"
#include "stand_in_core.h"

namespace kyn_start_test {

using namespace kyn_model_test;

constexpr uint32_t kFPSID = 0, kFPSCR = 1, kFPEXC = 8;

TEST(KynStartTest, InstallsBothCoprocessorsAndTheEventHandler) {
  OpenModel model;
  ASSERT_EQ(0, model.open_result);
  ASSERT_NE(nullptr, model.state);
  EXPECT_EQ(2u, model.core.install_count);
  for (uint32_t coprocessor : {10u, 11u}) {
    EXPECT_EQ(model.state, model.core.contexts[coprocessor]);
    ASSERT_EQ(10u, model.core.pairs[coprocessor].size()) << coprocessor;
    // The slot order and the tags of the install list.
    const uint32_t tags[10] = {0x0E000000, 0x0E000010, 0x0E100010, 0x0C400000, 0x0C500000,
                               0x0C300000, 0x0C200000, 3,          2,          1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tags[i], model.core.pairs[coprocessor][size_t(i)].tag);
  }
  // The data handlers are shared; the debugger and description ones are not.
  EXPECT_EQ(model.core.handler(10, CoprocessorTag_CDP), model.core.handler(11, CoprocessorTag_CDP));
  // The two coprocessors number their registers differently, single words on 10 and doubles on 11,
  // so these handlers cannot be shared.
  EXPECT_NE(model.core.handler(10, CoprocessorTag_DebugRead), model.core.handler(11, CoprocessorTag_DebugRead));
  EXPECT_EQ(48u, model.core.event_class);
  EXPECT_EQ(model.state, model.core.event_data);
  EXPECT_NE(std::string::npos, model.host.text.find(", KYN"));
}

// One configuration and the three system registers as FMRX returns them after opening. A null
// fpsid stands for the default text, which the test fills in.
struct ConfigCase {
  const char *what;
  const char *belvo;
  const char *fpsid;
  const char *runfast;
  uint32_t expected_fpsid, expected_fpscr, expected_fpexc;
  const char *banner;
};

// With the Belvo interface 0x12345678 becomes 0x12345698: the 7 in bits 7:4 turns into 9 and the
// other bits stay. Run-fast mode sets FPSCR bits 24 and 25, hence 0x03000000. FPEXC starts as
// 0x40000000, so the coprocessor is enabled from the start.
const ConfigCase kConfigs[] = {
    {"defaults", "FALSE", nullptr, "FALSE", 0x410000A0, 0x00000000, 0x40000000, ", KYN"},
    {"Belvo interface forces bits 7:4 to 9", "TRUE", nullptr, "FALSE", 0x41000090, 0, 0x40000000, ", KYN"},
    {"Belvo keeps the other bits", "TRUE", "0x12345678", "FALSE", 0x12345698, 0, 0x40000000, ", KYN"},
    {"configured FPSID", "FALSE", "0x12345678", "FALSE", 0x12345678, 0, 0x40000000, ", KYN"},
    {"run-fast: flush-to-zero and default NaN", "FALSE", nullptr, "TRUE", 0x410000A0, 0x03000000, 0x40000000,
     ", Kynv2 (runfast mode)"},
};

TEST(KynStartTest, ConfigurationSetsFPSIDAndRunFastMode) {
  for (const ConfigCase &c : kConfigs) {
    OpenModel model(
        {{"BELVOCOPROCESSORINTERFACE", c.belvo}, {"KYNR2", c.runfast}, {"FPSID", c.fpsid ? c.fpsid : "0x410000A0"}});
    ASSERT_EQ(0, model.open_result) << c.what;
    uint32_t word = 0;
    EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSID, 0), &word)) << c.what;
    EXPECT_EQ(c.expected_fpsid, word) << c.what;
    EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPSCR, 0), &word)) << c.what;
    EXPECT_EQ(c.expected_fpscr, word) << c.what;
    EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmrx(kFPEXC, 0), &word)) << c.what;
    EXPECT_EQ(c.expected_fpexc, word) << c.what;
    EXPECT_NE(std::string::npos, model.host.text.find(c.banner)) << c.what;
    EXPECT_EQ(100u, model.state->bounce_cycles);
  }
}

TEST(KynStartTest, FailedBusRequestKeepsNothing) {
  StandInCore core;
  core.bus_answer = RDIError_Error;
  CollectingHost host;
  Config config;
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  // A non-null starting value, so that the clearing of the handle can be seen.
  RDI_AgentHandle handle = reinterpret_cast<RDI_AgentHandle>(uintptr_t(0x1234));
  EXPECT_EQ(RDIError_Error, kKynAgentVector.open_agent(&handle, 0, config.tree(), host.host(), &record));
  // The loader never closes a model whose open failed: its state is freed
  // (the sanitizers of the native build see a leak otherwise) and the
  // handle cleared.
  EXPECT_EQ(nullptr, handle);
  // Nothing may stay registered with the core, since a handler called later would get the freed
  // state as its context.
  EXPECT_EQ(0u, core.install_count);
  EXPECT_EQ(nullptr, core.event_handler);
  // (The console writer drops a line break at the start of a line.)
  EXPECT_NE(std::string::npos, host.text.find("Error:KYN failed to get CP-bus from core.\n"));
}

TEST(KynStartTest, ModulesAnswerFollowsTheConfiguration) {
  OpenModel described({{"VANTOR_DESCRIBE_BUILT_IN_MODULES", "TRUE"}});
  RDIModuleEntry entry;
  // The fill pattern shows whether the call wrote to the entry.
  memset(&entry, 0xAB, sizeof entry);
  uint32_t count = 0;
  EXPECT_EQ(0, kKynAgentVector.info(described.state, RDIInfo_Modules, &count, &entry));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0xAB, uint8_t(entry.type[0]));  // a count of 0 asks only for the count
  count = 1;
  EXPECT_EQ(0, kKynAgentVector.info(described.state, RDIInfo_Modules, &count, &entry));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(0, memcmp(entry.type, "KYN\0\0\0\0\0", 8));
  EXPECT_EQ(0, memcmp(entry.name, "untitled", 8));  // all eight bytes, no terminating zero
  EXPECT_EQ(described.state, entry.handle);
  ASSERT_NE(nullptr, entry.rdi);
  EXPECT_STREQ("KYN", entry.rdi->name);
  EXPECT_EQ(nullptr, entry.rdi->info);

  OpenModel plain;
  // A count other than 0 going in proves that the answer overwrites it when the modules are not
  // described.
  count = 5;
  EXPECT_EQ(0, kKynAgentVector.info(plain.state, RDIInfo_Modules, &count, &entry));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(RDIError_UnimplementedMessage, kKynAgentVector.info(plain.state, RDIInfo_Modules + 1, &count, nullptr));
  EXPECT_EQ(RDIError_NotInitialised, kKynAgentVector.info(nullptr, RDIInfo_Modules, &count, nullptr));
  EXPECT_EQ(nullptr, kKynAgentVector.cpu_names(plain.state));
}

TEST(KynStartTest, EventsSetByteOrderAndDebuggerCall) {
  OpenModel model;
  CoreEvent event = {CoreEvent_ByteOrder, 1, 0};
  model.core.event_handler(model.core.event_data, &event);
  EXPECT_EQ(1u, model.state->big_endian);
  // Its argument is 0 while the flag is 1, so a handler that ignored the event code would clear
  // the flag.
  event = {0x50006, 0, 0};  // another code changes nothing
  model.core.event_handler(model.core.event_data, &event);
  EXPECT_EQ(1u, model.state->big_endian);
  event = {CoreEvent_ByteOrder, 0, 0};
  model.core.event_handler(model.core.event_data, &event);
  EXPECT_EQ(0u, model.state->big_endian);
  // The code alone carries the meaning here: the argument is 0 for both the start and the end.
  event = {CoreEvent_DebuggerCallStart, 0, 0};
  model.core.event_handler(model.core.event_data, &event);
  EXPECT_EQ(1u, model.state->debugger_call);
  event = {CoreEvent_DebuggerCallEnd, 0, 0};
  model.core.event_handler(model.core.event_data, &event);
  EXPECT_EQ(0u, model.state->debugger_call);
}

TEST(KynStartTest, UnansweredTimeReadsAllOnesAndNeverWaits) {
  OpenModel model;
  model.core.answers_time = false;
  EXPECT_EQ(~uint64_t(0), Kyn_CurrentTime(model.core.entry()));
  // S3 is marked as not ready until time 1000. The all-ones time is later than that, so the read
  // goes through at the first call.
  model.state->pending_mask = 1u << 3;
  model.state->ready_times[3] = 1000;
  uint32_t word = 0, busy = 0;
  EXPECT_EQ(6, model.run(CoprocessorKind_MRC, fmsr(3, 0), &word, &busy));
  EXPECT_EQ(0u, busy);
}

}  // namespace kyn_start_test
