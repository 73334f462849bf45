// Start-up, agent and debugger access of the Kyn_nosup model.
#include <gtest/gtest.h>

#include "nosup_model.h"
#include "rdi_info.h"
#include "sordi.h"

namespace kyn_nosup_test {
namespace {

using kyn_model_test::cdp_single;
using kyn_model_test::fmrx;
using kyn_model_test::fmsr;

// Reads FPEXC, FPINST and FPSID before enable(), which works because these three registers answer
// even while the coprocessor is disabled.
TEST(NosupStart, StartsDisabledWithItsResetRegistersAndBanner) {
  NosupModel model;
  ASSERT_EQ(model.open_result, RDIError_NoError);
  EXPECT_EQ(model.fpexc(), 0u);
  EXPECT_EQ(model.fpinst(), 0xE0000000u);
  uint32_t fpsid = 0;
  EXPECT_EQ(model.mrc(fmrx(0, 0), &fpsid), CoprocessorResult_Done);
  EXPECT_EQ(fpsid, 0x410000A0u);
  EXPECT_EQ(model.host.text, ", KYN (no support code)");
  EXPECT_EQ(model.core.event_class, 48u);
  EXPECT_EQ(model.core.install_count, 2u);
  // Disabled: data processing and register transfers refuse until FPEXC.EN.
  const uint32_t fmacs = cdp_single(0, 0, 2, 4);
  // The same FMACS word is tried before and after enable(), so the change from Cannot to Done can
  // come only from the EN bit.
  EXPECT_EQ(model.cdp(fmacs), CoprocessorResult_Cannot);
  uint32_t word;
  EXPECT_EQ(model.mrc(fmsr(0, 1), &word), CoprocessorResult_Cannot);
  model.enable();
  EXPECT_EQ(model.fpexc(), 0x40000000u);
  EXPECT_EQ(model.cdp(fmacs), CoprocessorResult_Done);
}

// Reads fpsid and runfast straight from the state, so no case has to enable the coprocessor first.
// The banner must be the same under each key.
TEST(NosupStart, ConfigurationKeys) {
  struct Case {
    const char *name;
    std::initializer_list<std::pair<const char *, const char *>> config;
    uint32_t fpsid;
    uint32_t runfast;
  };
  // The braces initialize each config member directly, which keeps its backing array alive as long
  // as cases. Giving Case a constructor that takes the list would leave config dangling by the
  // time the loop reads it.
  const Case cases[] = {
      {"belvo interface: FPSID bits 7:4 become 9", {{"BELVOCOPROCESSORINTERFACE", "TRUE"}}, 0x41000090u, 0},
      {"configured FPSID", {{"FPSID", "0x12345678"}}, 0x12345678u, 0},
      {"run-fast mode keeps the banner", {{"KYNR2", "TRUE"}}, 0x410000A0u, 1},
  };
  for (const Case &c : cases) {
    NosupModel model(c.config);
    SCOPED_TRACE(c.name);
    ASSERT_EQ(model.open_result, RDIError_NoError);
    EXPECT_EQ(model.state->fpsid, c.fpsid);
    EXPECT_EQ(model.state->runfast, c.runfast);
    EXPECT_EQ(model.host.text, ", KYN (no support code)");
  }
}

// Nothing writes FPSCR here: bits 24 and 25 appear in FMRX because run-fast mode is on, while the
// debugger's register 17 leaves them out.
TEST(NosupStart, RunFastFlagsShowInFMRXButNotInTheDebuggerView) {
  NosupModel model({{"KYNR2", "TRUE"}});
  model.enable();
  uint32_t fpscr = 0;
  ASSERT_EQ(model.mrc(fmrx(1, 0), &fpscr), CoprocessorResult_Done);
  EXPECT_EQ(fpscr, 0x03000000u);
  // Starts with all bits set, so the zero expected below must have been written by the handler.
  uint32_t debugger = 0xFFFFFFFFu;
  model.debug(11, CoprocessorKind_DebugRead, 17, &debugger);
  EXPECT_EQ(debugger, 0u);
}

// A failed coprocessor-bus request answers the core's result, keeps nothing
// and installs nothing.
TEST(NosupStart, FailedBusRequestFreesTheStateAndClearsTheHandle) {
  // Built from the separate parts because NosupModel opens in its constructor, which would be too
  // early to set bus_answer.
  kyn_model_test::StandInCore core;
  core.bus_answer = RDIError_UnimplementedMessage;
  kyn_model_test::CollectingHost host;
  kyn_model_test::Config config;
  ModelOpenRecord record = {ModelOpenRecord_Size, core.entry(), core.entry(), nullptr};
  // A non-null start value is what makes the later null check meaningful: the failing open itself
  // must clear the handle.
  RDI_AgentHandle handle = reinterpret_cast<RDI_AgentHandle>(uintptr_t(1));
  EXPECT_EQ(kKynNosupAgentVector.open_agent(&handle, 0, config.tree(), host.host(), &record),
            RDIError_UnimplementedMessage);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(core.install_count, 0u);
  EXPECT_EQ(core.event_handler, nullptr);
  EXPECT_EQ(host.text, "");
}

TEST(NosupStart, ModulesAnswerFollowsTheDescribeKey) {
  for (bool describe : {false, true}) {
    NosupModel model({{"VANTOR_DESCRIBE_BUILT_IN_MODULES", describe ? "TRUE" : "FALSE"}});
    RDIModuleEntry entry = {};
    // Starts at 1, so the 0 expected with the key off shows that the call writes the count even
    // when it has no module to report.
    uint32_t count = 1;
    EXPECT_EQ(kKynNosupAgentVector.info(model.state, RDIInfo_Modules, &count, &entry), RDIError_NoError);
    EXPECT_EQ(count, describe ? 1u : 0u);
    if (describe) {
      EXPECT_EQ(entry.handle, model.state);
      // Exactly three and eight characters are compared, so the fields need no terminator and
      // whatever follows these characters is not checked.
      EXPECT_EQ(std::string(entry.type, 3), "KYN");
      EXPECT_EQ(std::string(entry.name, 8), "untitled");
    }
    EXPECT_EQ(kKynNosupAgentVector.info(model.state, RDIInfo_Modules + 1, &count, &entry),
              RDIError_UnimplementedMessage);
  }
}

// Reads back through MRC rather than s(), because s() looks only at regs and would miss a visible
// bank that was not refreshed.
TEST(NosupDebug, WritesRefreshTheVisibleBank) {
  NosupModel model;
  model.enable();
  model.set_d(3, 0x40000000u, 0x00000001u);
  uint32_t low = 0, high = 0;
  // fmsr() builds the word without the MRC bit, yet this reads: the handler that is called sets
  // the direction. D3 is the pair S6 (low) and S7 (high).
  EXPECT_EQ(model.mrc(fmsr(6, 0), &low), CoprocessorResult_Done);
  EXPECT_EQ(model.mrc(fmsr(7, 0), &high), CoprocessorResult_Done);
  EXPECT_EQ(low, 0x00000001u);
  EXPECT_EQ(high, 0x40000000u);
  model.set_s(9, 0x3F800000u);
  uint32_t s9 = 0;
  model.mrc(fmsr(9, 0), &s9);
  EXPECT_EQ(s9, 0x3F800000u);
}

TEST(NosupDebug, SystemRegisters) {
  NosupModel model;
  // Every FPSCR field set, bit 19 of LEN and bits 24 (FZ) and 25 (DN) too,
  // bits 15:13 as well: FZ and DN are not written and not shown, LEN keeps
  // four bits.
  uint32_t word = 0xF3FFFF1Fu;
  model.debug(11, CoprocessorKind_DebugWrite, 17, &word);
  EXPECT_EQ(model.state->fpscr_len, 0xFu);
  EXPECT_EQ(model.state->fp_context.flush_to_zero, 0u);
  uint32_t back = 0;
  model.debug(11, CoprocessorKind_DebugRead, 17, &back);
  // 0xF3FFFF1F loses bits 25:24 and 15:13 and becomes 0xF0FF1F1F. LEN keeps bit 19 here, while
  // FMXR FPSCR cuts it to three bits.
  EXPECT_EQ(back, 0xF0FF1F1Fu);
  word = 0xC0000000u;
  model.debug(11, CoprocessorKind_DebugWrite, 18, &word);
  model.debug(11, CoprocessorKind_DebugRead, 18, &back);
  EXPECT_EQ(back, 0xC0000000u);
  // Register 19 gives back the whole word, with no bits masked or forced.
  word = 0x12345678u;
  model.debug(11, CoprocessorKind_DebugWrite, 19, &word);
  model.debug(11, CoprocessorKind_DebugRead, 19, &back);
  EXPECT_EQ(back, 0x12345678u);
  // Zero differs from the reset FPSID, so a write that got through would show in the read below.
  word = 0;
  model.debug(11, CoprocessorKind_DebugWrite, 16, &word);  // FPSID is not written
  model.debug(11, CoprocessorKind_DebugRead, 16, &back);
  EXPECT_EQ(back, 0x410000A0u);
}

// Numbers outside the tables are ignored: nothing past the bank is touched.
TEST(NosupDebug, NumbersOutsideTheTablesAreIgnored) {
  NosupModel model;
  const KynNosupState before = *model.state;
  uint32_t words[2] = {0x11111111u, 0x22222222u};
  // 32 is the first number after S31, and 0xFFFFFFFF would turn negative in a signed bounds check.
  // On coprocessor 11, 20 is the first number after the system registers 16 to 19. Ignored writes
  // still answer Done.
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugWrite, 32, words), CoprocessorResult_Done);
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugWrite, 0xFFFFFFFFu, words), CoprocessorResult_Done);
  EXPECT_EQ(model.debug(11, CoprocessorKind_DebugWrite, 20, words), CoprocessorResult_Done);
  EXPECT_EQ(memcmp(&before, model.state, sizeof before), 0);
  uint32_t out = 0x5A5A5A5Au;
  EXPECT_EQ(model.debug(10, CoprocessorKind_DebugRead, 40, &out), CoprocessorResult_Done);
  // The two coprocessors differ on an unknown number: a read through 10 leaves the caller's word
  // alone, while a read through 11 stores zero in it.
  EXPECT_EQ(out, 0x5A5A5A5Au);
  EXPECT_EQ(model.debug(11, CoprocessorKind_DebugRead, 20, &out), CoprocessorResult_Done);
  EXPECT_EQ(out, 0u);
}

// Start and end are separate events that set and clear one flag, and their argument is 0 in both.
// For the byte order the argument carries the value.
TEST(NosupDebug, EventsSetByteOrderAndDebuggerCall) {
  NosupModel model;
  model.event(CoreEvent_ByteOrder, 1);
  EXPECT_EQ(model.state->big_endian, 1u);
  model.event(CoreEvent_DebuggerCallStart, 0);
  EXPECT_EQ(model.state->debugger_call, 1u);
  model.event(CoreEvent_DebuggerCallEnd, 0);
  EXPECT_EQ(model.state->debugger_call, 0u);
}

}  // namespace
}  // namespace kyn_nosup_test
