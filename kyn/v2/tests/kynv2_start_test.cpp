// Start-up (cold and warm open), the agent's Info, the core events and the
// debugger's register access of the Kynv2 model.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "kynv2_model.h"
#include "rdi_info.h"
#include "sordi.h"

namespace kynv2_test {
namespace {

TEST(Kynv2Start, ColdOpenResetsInstallsAndPrintsTheBanner) {
  Kynv2Model model;
  ASSERT_EQ(model.open_result, RDIError_NoError);
  EXPECT_EQ(model.host.text, ", Kynv2 (no support code)");
  EXPECT_EQ(model.core.install_count, 2u);
  EXPECT_EQ(model.core.event_class, 48u);
  EXPECT_EQ(model.core.contexts[10], model.state);
  EXPECT_EQ(model.core.contexts[11], model.state);
  EXPECT_EQ(model.debug_read(11, 18), 0u);           // FPEXC: EN clear
  EXPECT_EQ(model.debug_read(11, 19), 0xE0000000u);  // FPINST
  EXPECT_EQ(model.debug_read(11, 20), 0u);           // FPINST2
  EXPECT_EQ(model.debug_read(11, 17), 0u);           // FPSCR
  EXPECT_EQ(model.state->fp_context.support_code, 1u);
  // The own module: type "KYN", the name exactly the 8 bytes of "untitled".
  EXPECT_EQ(memcmp(model.state->own_module.name, "untitled", 8), 0);
  EXPECT_EQ(std::string(model.state->own_module.type), "KYN");
  EXPECT_EQ(model.state->own_module.handle, model.state);
}

TEST(Kynv2Start, FPSIDFollowsTheConfiguration) {
  struct Case {
    const char *name;
    std::initializer_list<std::pair<const char *, const char *>> config;
    uint32_t fpsid;
  };
  // Bits 7:4 read 9 with the interface key: bits 6 and 5 cleared, 7 and 4 set.
  const Case cases[] = {
      {"no configuration", {}, 0x410101A0u},
      {"interface key", {{"BelvoCoprocessorInterface", "TRUE"}}, 0x41010190u},
      {"interface key false", {{"BelvoCoprocessorInterface", "FALSE"}}, 0x410101A0u},
      {"configured FPSID", {{"FPSID", "0x12345678"}}, 0x12345678u},
      {"configured FPSID with the key",
       {{"FPSID", "0x12345678"}, {"BelvoCoprocessorInterface", "TRUE"}},
       0x12345698u},
      {"configured bits 7:4 clear with the key",
       {{"FPSID", "0xFFFFFF0F"}, {"BelvoCoprocessorInterface", "TRUE"}},
       0xFFFFFF9Fu},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model(c.config);
    ASSERT_EQ(model.open_result, RDIError_NoError);
    EXPECT_EQ(model.debug_read(11, 16), c.fpsid);
  }
}

// A failed coprocessor-bus request answers the core's result, frees the
// state, clears the handle, and installs and prints nothing.
TEST(Kynv2Start, FailedBusRequestFreesTheStateAndClearsTheHandle) {
  kyn_model_test::StandInCore core;
  core.bus_answer = RDIError_UnimplementedMessage;
  kyn_model_test::CollectingHost host;
  kyn_model_test::Config config;
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  RDI_AgentHandle handle = nullptr;
  EXPECT_EQ(kKynv2AgentVector.open_agent(&handle, 0, config.tree(), host.host(), &record),
            RDIError_UnimplementedMessage);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(core.install_count, 0u);
  EXPECT_EQ(core.event_handler, nullptr);
  EXPECT_EQ(host.text, "");
}

TEST(Kynv2Start, WarmOpenKeepsTheState) {
  Kynv2Model model;
  model.debug_write(10, 5, 0x3F800000u);
  model.debug_write(11, 17, 0x00C00000u);
  model.debug_write(11, 18, 0x40000000u);
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  scoreboard->pending_mask = 0x21u;
  model.host.text.clear();
  RDI_AgentHandle handle = model.state;
  EXPECT_EQ(model.reopen(1, &handle), RDIError_NoError);
  EXPECT_EQ(handle, model.state);
  EXPECT_EQ(model.host.text, "\n***WARMBOOT***\n");
  EXPECT_EQ(model.core.install_count, 2u);  // nothing installed again
  EXPECT_EQ(model.debug_read(10, 5), 0x3F800000u);
  EXPECT_EQ(model.debug_read(11, 17), 0x00C00000u);
  EXPECT_EQ(model.debug_read(11, 18), 0x40000000u);
  EXPECT_EQ(scoreboard->pending_mask, 0x21u);
}

// A cold open clears the pending and read masks and the busy time but keeps
// the ready times and the flags time of the library's scoreboard.
TEST(Kynv2Start, ColdOpenClearsOnlyTheMasksOfTheScoreboard) {
  Kynv2Model first;
  Kynv2Scoreboard *scoreboard = Kynv2_Scoreboard();
  scoreboard->pending_mask = 0xFFu;
  scoreboard->ready_times[3] = 77;
  scoreboard->result_pending_until = 50;
  scoreboard->flags_ready_at = 60;
  RDI_AgentHandle handle = nullptr;
  ASSERT_EQ(first.reopen(0, &handle), RDIError_NoError);
  EXPECT_EQ(scoreboard->pending_mask, 0u);
  EXPECT_EQ(scoreboard->result_pending_until, 0u);
  EXPECT_EQ(scoreboard->ready_times[3], 77u);
  EXPECT_EQ(scoreboard->flags_ready_at, 60u);
  kKynv2AgentVector.close_agent(handle);
}

// A warm open takes only a live state of this library: no state and a freed
// one both get the memory message and 154, and the handle is cleared.
TEST(Kynv2Start, WarmOpenWithoutALiveStateFails) {
  Kynv2Model model;
  RDI_AgentHandle stale = nullptr;
  ASSERT_EQ(model.reopen(0, &stale), RDIError_NoError);
  kKynv2AgentVector.close_agent(stale);
  int foreign_record = 0;
  struct Case {
    const char *name;
    RDI_AgentHandle handle;
  };
  const Case cases[] = {
      {"no state", nullptr},
      {"freed state", stale},
      {"not a state of this library", &foreign_record},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    model.host.text.clear();
    RDI_AgentHandle handle = c.handle;
    EXPECT_EQ(model.reopen(1, &handle), RDIError_OutOfStore);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(model.host.text.find("Kynv2model could not allocate memory"), 0u);
  }
  EXPECT_EQ(foreign_record, 0);
}

TEST(Kynv2Info, AnswersTargetModulesAndNothingElse) {
  Kynv2Model model;
  uint32_t word = 0xFFFFFFFFu;
  EXPECT_EQ(kKynv2AgentVector.info(model.state, RDIInfo_Target, &word, nullptr), RDIError_NoError);
  EXPECT_EQ(word, 0x80000u);
  EXPECT_EQ(kKynv2AgentVector.info(model.state, 5, &word, nullptr), RDIError_UnimplementedMessage);
  EXPECT_EQ(kKynv2AgentVector.info(nullptr, RDIInfo_Target, &word, nullptr), RDIError_NotInitialised);
}

// The modules answer is read from this build's own state: its own module
// entry and its configuration.
TEST(Kynv2Info, ModulesAnswerComesFromTheKynv2State) {
  for (bool describe : {false, true}) {
    SCOPED_TRACE(describe ? "described" : "not described");
    Kynv2Model model({{"VANTOR_DESCRIBE_BUILT_IN_MODULES", describe ? "TRUE" : "FALSE"}});
    RDIModuleEntry entry = {};
    uint32_t count = 1;
    EXPECT_EQ(kKynv2AgentVector.info(model.state, RDIInfo_Modules, &count, &entry), RDIError_NoError);
    EXPECT_EQ(count, describe ? 1u : 0u);
    if (describe) {
      EXPECT_EQ(entry.handle, model.state);
      EXPECT_EQ(entry.rdi, &kKynModelModuleVector);
      EXPECT_EQ(std::string(entry.type, 3), "KYN");
      EXPECT_EQ(std::string(entry.name, 8), "untitled");
    }
  }
}

TEST(Kynv2Info, EventsSetByteOrderAndDebuggerCall) {
  Kynv2Model model;
  model.event(CoreEvent_ByteOrder, 1);
  EXPECT_EQ(model.state->big_endian, 1u);
  model.event(CoreEvent_DebuggerCallStart, 0);
  EXPECT_EQ(model.state->debugger_call, 1u);
  model.event(CoreEvent_DebuggerCallEnd, 0);
  EXPECT_EQ(model.state->debugger_call, 0u);
  model.event(CoreEvent_ByteOrder, 0);
  EXPECT_EQ(model.state->big_endian, 0u);
}

TEST(Kynv2Debug, SystemRegisterWritesKeepTheirMasks) {
  struct Case {
    uint32_t number;
    uint32_t written;
    uint32_t read;
  };
  const Case cases[] = {
      {16, 0x00000000u, 0x410101A0u},  // FPSID is not written
      {17, 0xFFFFFFFFu, 0xF3F79F9Fu},  // FPSCR
      {17, 0x0C080060u, 0x00000000u},  // only bits outside the FPSCR mask
      {18, 0xFFFFFFFFu, 0xD000078Du},  // FPEXC
      {18, 0x2FFFF872u, 0x00000000u},  // only bits outside the FPEXC mask
      {19, 0x12345678u, 0x12345678u},  // FPINST: the whole word
      {20, 0x9ABCDEF0u, 0x9ABCDEF0u},  // FPINST2
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    Kynv2Model model;
    model.debug_write(11, c.number, c.written);
    EXPECT_EQ(model.debug_read(11, c.number), c.read);
  }
}

// FPSCR writes carry the rounding mode (bits 23:22) and flush-to-zero (bit
// 24) into the library context.
TEST(Kynv2Debug, FPSCRWriteSetsTheLibraryModes) {
  Kynv2Model model;
  model.debug_write(11, 17, 0x01800000u);
  EXPECT_EQ(model.state->fp_context.rounding_mode, 2u);
  EXPECT_EQ(model.state->fp_context.flush_to_zero, 1u);
  model.debug_write(11, 17, 0x00400000u);
  EXPECT_EQ(model.state->fp_context.rounding_mode, 1u);
  EXPECT_EQ(model.state->fp_context.flush_to_zero, 0u);
}

TEST(Kynv2Debug, RegisterWritesReachBothBanks) {
  Kynv2Model model;
  model.debug_write(10, 9, 0x3F800000u);
  EXPECT_EQ(model.state->regs[9], 0x3F800000u);
  EXPECT_EQ(model.state->visible_regs[9], 0x3F800000u);
  uint32_t words[2] = {0x00000001u, 0x40000000u};  // low word, high word
  model.debug(11, CoprocessorKind_DebugWrite, 3, words);
  EXPECT_EQ(model.state->visible_regs[6], 0x00000001u);
  EXPECT_EQ(model.state->visible_regs[7], 0x40000000u);
  EXPECT_EQ(model.debug_read(10, 7), 0x40000000u);
  uint32_t back[2] = {};
  model.debug(11, CoprocessorKind_DebugRead, 3, back);
  EXPECT_EQ(back[0], 0x00000001u);
  EXPECT_EQ(back[1], 0x40000000u);
}

// Numbers outside the tables are ignored: nothing past the bank is touched.
TEST(Kynv2Debug, NumbersOutsideTheTablesAreIgnored) {
  Kynv2Model model;
  const Kynv2State before = *model.state;
  uint32_t words[2] = {0x11111111u, 0x22222222u};
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugWrite, 32, words), CoprocessorResult_Done);
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugWrite, 0xFFFFFFFFu, words), CoprocessorResult_Done);
  EXPECT_EQ(model.debug(11, CoprocessorKind_DebugWrite, 21, words), CoprocessorResult_Done);
  EXPECT_EQ(memcmp(&before, model.state, sizeof before), 0);
  uint32_t out = 0x5A5A5A5Au;
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugRead, 40, &out), CoprocessorResult_Done);
  EXPECT_EQ(out, 0x5A5A5A5Au);
  EXPECT_EQ(model.debug(11, CoprocessorKind_DebugRead, 21, &out), CoprocessorResult_Done);
  EXPECT_EQ(out, 0u);
}

// Coprocessor 11 describes 21 registers: D0-D15 of two words, then FPSID,
// FPSCR, FPEXC, FPINST and FPINST2 of one.
TEST(Kynv2Debug, RegisterDescriptions) {
  Kynv2Model model;
  CoprocessorHandler *describe10 = model.core.handler(10, CoprocessorTag_Describe);
  CoprocessorHandler *describe = model.core.handler(11, CoprocessorTag_Describe);
  ASSERT_NE(describe10, nullptr);
  ASSERT_NE(describe, nullptr);
  EXPECT_EQ(describe10(model.state, CoprocessorRequest_RegisterCount, 0, nullptr), 32);
  EXPECT_EQ(describe(model.state, CoprocessorRequest_RegisterCount, 0, nullptr), 21);
  EXPECT_EQ(describe(model.state, CoprocessorRequest_RegisterSize, 15, nullptr), 2);
  EXPECT_EQ(describe(model.state, CoprocessorRequest_RegisterSize, 20, nullptr), 1);
  EXPECT_EQ(describe(model.state, CoprocessorRequest_RegisterSize, 21, nullptr), 0);
}

}  // namespace
}  // namespace kynv2_test
