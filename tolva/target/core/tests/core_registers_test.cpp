// The Qor core kind's registers over the scripted agent: set-up, the register
// cache, the registers of every mode and their 26-bit forms, register writes,
// mode names and register tables.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core_modes.h"
#include "core_session.h"
#include "register_exports.h"
#include "target_records.h"
#include "tolva/target.h"
#include "tolva/records.h"

namespace {

// Starts a core in SVC mode with its registers cached, then clears the log. A test that needs the
// hook's view of the start, another CPSR or untouched registers makes a session of its own.
class CoreRegisters : public ::testing::Test {
 protected:
  void SetUp() override {
    core.add_core_module();
    ASSERT_TRUE(core.start());
    state = core.state();
    core.clear_log();
  }
  CoreSession core;
  DbgProcessorState *state = nullptr;
};

// A new session is needed because the fixture's core has already started. The agent logs the first
// read, mask 0x27fff for r0 to r14 and CPSR, while the hook must not see it; the pc follows in a
// read of its own, mask 0x10000.
TEST_F(CoreRegisters, SetUpReadsTheCurrentModeWithoutTheHookAndFillsTheSlots) {
  CoreSession fresh;
  fresh.add_core_module();
  // Every call's handle, then the Info code or the mode; a register read of
  // the current mode (255, never an Info code) then its mask.
  hook_recorder.kinds = "pw";
  // The third word is recorded only for calls whose second word is 255. The check below looks at
  // the mask only after finding 255, so it does not use a word that was not recorded.
  hook_recorder.then = [](uintptr_t mode) { return mode == 255 ? "w" : ""; };
  ASSERT_TRUE(fresh.start());
  std::vector<std::string> reads = fresh.calls_of("RDI_CPURead");
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ("RDI_CPURead(m0, 0xff, 0x27fff) = 0", reads[0]);
  EXPECT_EQ("RDI_CPURead(m0, 0xff, 0x10000) = 0", reads[1]);
  // The hook saw no read of r0-r14 and CPSR: words are (handle, mode, mask).
  for (const HookCall &call : hook_recorder.calls) EXPECT_FALSE(call.words[1] == 255 && call.words[2] == 0x27FFF);

  DbgProcessorState *state = fresh.state();
  EXPECT_EQ(DbgDevice_QorCore, Dbg_GetDeviceType(state));
  EXPECT_STREQ("Qor_1", Dbg_DeviceName(state));
  EXPECT_EQ(uint32_t(DbgVector_Registers | DbgVector_FloatingPoint | DbgVector_Stepping), state->installed_vectors);
  EXPECT_EQ(StartPc, state->ops.current_pc(state));
  EXPECT_EQ(banked_value(13, 0x13), state->ops.current_sp(state));
  EXPECT_EQ(0x13, Dbg_CurrentMode(state));
  EXPECT_EQ(32, Dbg_CurrentInstructionSize(state));
  EXPECT_EQ(13, state->ops.sp_register_number(state));
  EXPECT_EQ(nullptr, state->ops.unknown_kind_hook);
  EXPECT_EQ(nullptr, state->ops.reload_coprocessors);  // the module offers no coprocessor descriptions
}

// A valid cache costs no agent call. The two reads logged come from the forced refresh and from
// the one after the invalidation.
TEST_F(CoreRegisters, RefreshReadsOnlyWhatIsNotValidUnlessForced) {
  EXPECT_EQ(0, state->ops.refresh_registers(state, 0));
  EXPECT_TRUE(core.calls_of("RDI_CPURead").empty());
  EXPECT_EQ(0, state->ops.refresh_registers(state, 1));
  state->ops.invalidate_registers(state);
  EXPECT_EQ(0, state->ops.refresh_registers(state, 0));
  EXPECT_EQ((std::vector<std::string>{"RDI_CPURead(m0, 0xff, 0x27fff) = 0", "RDI_CPURead(m0, 0xff, 0x27fff) = 0"}),
            core.calls_of("RDI_CPURead"));
}

// The agent's r0 is changed after the invalidation, so 0xAAAA can reach the block only through a
// fresh read. Each refusal covers one call, which is why it is set again before the second
// attempt.
TEST_F(CoreRegisters, AFailedReadLeavesTheCacheNotValidAndIsReturned) {
  state->ops.invalidate_registers(state);
  core.agent().set_register(0, 255, 0, 0xAAAA);
  core.agent().refuse_next(RDIEntry_CPURead, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, state->ops.refresh_registers(state, 0));
  EXPECT_EQ(0, core.cache()->general_valid);
  EXPECT_EQ(0, core.cache()->cpsr_valid);
  uint32_t block[18] = {};
  core.agent().refuse_next(RDIEntry_CPURead, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, Dbg_ReadRegisters(state, block, 255, 255));
  // The next refresh reads again and takes the target's values.
  EXPECT_EQ(0, Dbg_ReadRegisters(state, block, 255, 255));
  EXPECT_EQ(0xAAAAu, block[0]);
  EXPECT_EQ(1, core.cache()->general_valid);
}

// An edit marks the register in the cache and sends nothing. The flush writes just the marked
// register, mask 1 << 13 = 0x2000, and drops the mark, so the second flush has nothing to send.
TEST_F(CoreRegisters, OnlyChangedRegistersAreWrittenBack) {
  EXPECT_EQ(0, state->ops.flush_registers(state));
  EXPECT_TRUE(core.calls_of("RDI_CPUWrite").empty());
  state->ops.set_sp(state, 0x7F00);
  EXPECT_TRUE(core.calls_of("RDI_CPUWrite").empty());
  EXPECT_EQ(0x7F00u, state->ops.current_sp(state));
  EXPECT_EQ(0, state->ops.flush_registers(state));
  EXPECT_EQ(0, state->ops.flush_registers(state));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m0, 0xff, 0x2000, 0x7f00) = 0"}, core.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0x7F00u, core.agent().register_value(0, 255, 13));
}

// A mark is dropped only by a write that succeeded. Until then even a forced refresh must leave
// the edited sp alone, or the user's value would be lost to the target's old one. The refused call
// is in the log too, with its result 128.
TEST_F(CoreRegisters, AnEditWhoseWriteBackFailsIsKeptAndWrittenLater) {
  state->ops.set_sp(state, 0x7F00);
  core.agent().refuse_next(RDIEntry_CPUWrite, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, state->ops.flush_registers(state));
  // Neither a new reading of the registers nor the failure drops the edit.
  state->ops.invalidate_registers(state);
  EXPECT_EQ(0, state->ops.refresh_registers(state, 1));
  EXPECT_EQ(0x7F00u, state->ops.current_sp(state));
  EXPECT_EQ(0, state->ops.flush_registers(state));
  EXPECT_EQ(0x7F00u, core.agent().register_value(0, 255, 13));
  EXPECT_EQ((std::vector<std::string>{"RDI_CPUWrite(m0, 0xff, 0x2000, 0x7f00) = 128",
                                      "RDI_CPUWrite(m0, 0xff, 0x2000, 0x7f00) = 0"}),
            core.calls_of("RDI_CPUWrite"));
}

// The block of read_registers for each mode, as the agent banks them.
TEST_F(CoreRegisters, ReadsTheRegistersOfEveryModeAndItsTwentySixBitForm) {
  // One mode to read, with the bank and the agent call expected for it while the core is in SVC.
  struct Case {
    int mode;
    int bank;  // the mode whose banked registers the block holds
    bool has_spsr;
    const char *read;  // the agent read made, or null for the current mode's
  };
  // The agent is asked only for what the cache lacks. For SVC, and for 0x03, that is the SPSR
  // alone (0x40000). Other modes need r13 and r14 (0x6000), FIQ needs r8 to r14 (0x7f00), and the
  // SPSR bit is added where the mode has one: 0x7f00 + 0x40000 = 0x47f00. The mode goes to the
  // agent as given, so 0x01 is not turned into 0x11.
  const Case cases[] = {
      {0x13, 0x13, true, "RDI_CPURead(m0, 0xff, 0x40000) = 0"},
      {0x03, 0x13, true, "RDI_CPURead(m0, 0xff, 0x40000) = 0"},
      {0x10, 0x10, false, "RDI_CPURead(m0, 0x10, 0x6000) = 0"},
      {0x00, 0x10, false, "RDI_CPURead(m0, 0x0, 0x6000) = 0"},
      {0x1F, 0x10, false, "RDI_CPURead(m0, 0x1f, 0x6000) = 0"},
      {0x11, 0x11, true, "RDI_CPURead(m0, 0x11, 0x47f00) = 0"},
      {0x01, 0x11, true, "RDI_CPURead(m0, 0x1, 0x47f00) = 0"},
      {0x12, 0x12, true, "RDI_CPURead(m0, 0x12, 0x46000) = 0"},
      {0x02, 0x12, true, "RDI_CPURead(m0, 0x2, 0x46000) = 0"},
      {0x17, 0x17, true, "RDI_CPURead(m0, 0x17, 0x46000) = 0"},
      {0x1B, 0x1B, true, "RDI_CPURead(m0, 0x1b, 0x46000) = 0"},
  };
  for (const Case &c : cases) {
    core.clear_log();
    uint32_t block[18];
    // The filler shows which words were written. User and System modes have no SPSR, and their
    // last word must still hold it.
    for (uint32_t &word : block) word = 0xDEADDEAD;
    ASSERT_EQ(0, Dbg_ReadRegisters(state, block, c.mode, 255)) << c.mode;
    for (int reg = 0; reg < 15; ++reg) EXPECT_EQ(banked_value(reg, c.bank), block[reg]) << c.mode << " r" << reg;
    // The pc and CPSR belong to the processor and not to a bank, so the block has the current ones
    // whichever mode was asked for.
    EXPECT_EQ(StartPc, block[15]) << c.mode;
    EXPECT_EQ(StartCpsr, block[16]) << c.mode;
    EXPECT_EQ(c.has_spsr ? banked_value(17, c.bank) : 0xDEADDEADu, block[17]) << c.mode;
    EXPECT_EQ(std::vector<std::string>{c.read}, core.calls_of("RDI_CPURead")) << c.mode;
  }
}

// In FIQ the cached r8 to r12 are FIQ's own, so they cannot stand in for those of IRQ. The mask
// grows from 0x46000 to 0x47f00 for this reason. The second read shows that the cache still holds
// the FIQ bank afterwards.
TEST(CoreRegistersInFiq, AnotherModeReadFromFiqTakesItsOwnR8ToR12) {
  CoreSession core;
  core.add_core_module();
  core.agent().set_register(0, 255, testkit::AgentReg_CPSR, 0xD1);
  ASSERT_TRUE(core.start());
  DbgProcessorState *state = core.state();
  core.clear_log();
  uint32_t block[18] = {};
  ASSERT_EQ(0, Dbg_ReadRegisters(state, block, 0x12, 255));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPURead(m0, 0x12, 0x47f00) = 0"}, core.calls_of("RDI_CPURead"));
  for (int reg = 8; reg < 15; ++reg) EXPECT_EQ(banked_value(reg, 0x12), block[reg]) << reg;
  EXPECT_EQ(banked_value(17, 0x12), block[17]);
  ASSERT_EQ(0, Dbg_ReadRegisters(state, block, 255, 255));
  for (int reg = 8; reg < 15; ++reg) EXPECT_EQ(banked_value(reg, 0x11), block[reg]) << reg;
}

struct WrittenRecord {
  std::vector<Dbg_WrittenObject> objects;
};

// The argument is the WrittenRecord given at registration. The object is copied, so the test can
// look at it after the write has returned.
void record_written(DbgProcessorState *, void *arg, const Dbg_WrittenObject *object) {
  static_cast<WrittenRecord *>(arg)->objects.push_back(*object);
}

// Which registers of which modes go through the cache (mode 255) and which
// only to the target in their own mode; the current mode is SVC.
TEST_F(CoreRegisters, WritesRegistersThroughTheCacheOrStraightToTheirMode) {
  struct Case {
    int number;
    int mode;
    const char *write;
    bool cached;
  };
  // r0 to r7 are shared by all the modes and r8 to r12 by all but FIQ, so r8 for IRQ goes through
  // the cache and r8 for FIQ does not. r13 and r14 go through it only for the current mode, which
  // includes its 26-bit form 0x03. The SPSR of IRQ goes straight to the target.
  const Case cases[] = {
      {0, 0x13, "RDI_CPUWrite(m0, 0xff, 0x1, 0x1234) = 0", true},
      {7, 0x11, "RDI_CPUWrite(m0, 0xff, 0x80, 0x1234) = 0", true},
      {8, 0x12, "RDI_CPUWrite(m0, 0xff, 0x100, 0x1234) = 0", true},
      {8, 0x11, "RDI_CPUWrite(m0, 0x11, 0x100, 0x1234) = 0", false},
      {12, 0x01, "RDI_CPUWrite(m0, 0x1, 0x1000, 0x1234) = 0", false},
      {13, 0x13, "RDI_CPUWrite(m0, 0xff, 0x2000, 0x1234) = 0", true},
      {13, 0x03, "RDI_CPUWrite(m0, 0xff, 0x2000, 0x1234) = 0", true},
      {13, 255, "RDI_CPUWrite(m0, 0xff, 0x2000, 0x1234) = 0", true},
      {13, 0x12, "RDI_CPUWrite(m0, 0x12, 0x2000, 0x1234) = 0", false},
      {14, 0x10, "RDI_CPUWrite(m0, 0x10, 0x4000, 0x1234) = 0", false},
      {14, 0x00, "RDI_CPUWrite(m0, 0x0, 0x4000, 0x1234) = 0", false},
      {17, 0x12, "RDI_CPUWrite(m0, 0x12, 0x40000, 0x1234) = 0", false},
  };
  for (const Case &c : cases) {
    // A write changes the cache and the agent, so each case starts from a new session with the
    // original values.
    CoreSession fresh;
    fresh.add_core_module();
    ASSERT_TRUE(fresh.start());
    DbgProcessorState *state = fresh.state();
    WrittenRecord written;
    ASSERT_EQ(0, Dbg_OnObjectWrite(state, record_written, &written));
    fresh.clear_log();
    uint32_t value = 0x1234;
    ASSERT_EQ(0, Dbg_WriteRegister(state, c.number, &value, c.mode)) << c.number << " " << c.mode;
    EXPECT_EQ(std::vector<std::string>{c.write}, fresh.calls_of("RDI_CPUWrite")) << c.number << " " << c.mode;
    if (c.number < 15) {
      // A write to another bank must leave the cached register alone, since the cache holds SVC's
      // value.
      uint32_t expected = c.cached ? 0x1234u : banked_value(c.number, 0x13);
      EXPECT_EQ(expected, fresh.cache()->r[c.number]) << c.number << " " << c.mode;
    }
    // The notice names the actual mode where the caller gave 255, and drops bit 4: 255 becomes
    // 0x13 and is reported as 3.
    int mode = c.mode == 255 ? 0x13 : c.mode;
    ASSERT_EQ(1u, written.objects.size());
    EXPECT_EQ(uint32_t(DbgWritten_Register), written.objects[0].words[0]);
    EXPECT_EQ(uint32_t(mode & ~0x10), written.objects[0].words[2]) << c.number << " " << c.mode;
    EXPECT_EQ(uint32_t(c.number), written.objects[0].words[3]);
  }
}

// A bad mode gives 0x1068. A register number out of range, or the SPSR of a mode that has none,
// gives 0x102A. These are refused before the agent is called. The CPSR is one for the whole
// processor, so the mode given with it is not checked.
TEST_F(CoreRegisters, RefusesBadModesAndRegisterNumbers) {
  uint32_t value = 0;
  const struct {
    int number;
    int mode;
    int result;
  } cases[] = {
      {0, 0x14, 0x1068},  {0, 0x07, 0x1068},  {0, 0x20, 0x1068},  {17, 0x10, 0x102A},   {17, 0x1F, 0x102A},
      {17, 0x00, 0x102A}, {18, 0x13, 0x102A}, {-1, 0x13, 0x102A}, {1000, 0x13, 0x102A},
  };
  for (const auto &c : cases) EXPECT_EQ(c.result, Dbg_WriteRegister(state, c.number, &value, c.mode)) << c.number;
  EXPECT_TRUE(core.calls_of("RDI_CPUWrite").empty());
  // CPSR takes any mode value.
  value = StartCpsr;
  EXPECT_EQ(0, Dbg_WriteRegister(state, 16, &value, 0x14));
}

// A direct write that fails is not kept for later, unlike an edit made in the cache by set_sp. The
// flush therefore sends nothing, and the one call in the log is the refused one.
TEST_F(CoreRegisters, AFailedWriteIsTheResultWithNoNoticeAndNoCacheChange) {
  WrittenRecord written;
  ASSERT_EQ(0, Dbg_OnObjectWrite(state, record_written, &written));
  core.agent().refuse_next(RDIEntry_CPUWrite, RDIError_NotInitialised);
  uint32_t value = 0x9999;
  EXPECT_EQ(RDIError_NotInitialised, Dbg_WriteRegister(state, 3, &value, 255));
  EXPECT_TRUE(written.objects.empty());
  EXPECT_EQ(banked_value(3, 0x13), core.cache()->r[3]);
  EXPECT_EQ(0, state->ops.flush_registers(state));
  EXPECT_EQ(1u, core.calls_of("RDI_CPUWrite").size());
}

// The mode given with the write decides the mask, even though the core itself is in 32-bit SVC:
// for 0x03 and 0x00, 0xFFFFFFFF becomes 0x03FFFFFC, which keeps bits 2 to 25. The new frame
// environment is made from the masked pc.
TEST_F(CoreRegisters, ThePcKeepsTwentySixBitsInA26BitMode) {
  const struct {
    int mode;
    uint32_t written;
  } cases[] = {{0x13, 0xFFFFFFFF}, {255, 0xFFFFFFFF}, {0x03, 0x03FFFFFC}, {0x00, 0x03FFFFFC}, {0x12, 0xFFFFFFFF}};
  for (const auto &c : cases) {
    core.services.environments_made.clear();
    // Set again for each case, because the write before it has turned Stopped into Interrupted.
    state->program_state = DbgState_Stopped;
    uint32_t value = 0xFFFFFFFF;
    ASSERT_EQ(0, Dbg_WriteRegister(state, 15, &value, c.mode)) << c.mode;
    EXPECT_EQ(c.written, state->ops.current_pc(state)) << c.mode;
    EXPECT_EQ(c.written, core.agent().register_value(0, 255, testkit::AgentReg_PC)) << c.mode;
    EXPECT_EQ(std::vector<uint32_t>{c.written}, core.services.environments_made) << c.mode;
    EXPECT_EQ(DbgState_Interrupted, state->program_state);
  }
  // A program that is loaded but not yet run stays Loaded when its pc is moved.
  state->program_state = DbgState_Loaded;
  uint32_t value = 0x8004;
  ASSERT_EQ(0, Dbg_WriteRegister(state, 15, &value, 255));
  EXPECT_EQ(DbgState_Loaded, state->program_state);
}

// A change of mode through CPSR brings the new mode's banked registers into
// the cache: r8-r14 when FIQ is either mode, else r13 and r14.
TEST_F(CoreRegisters, ACpsrWriteSwitchesTheBankedCache) {
  // The steps build on each other, so the order matters. Leaving IRQ for FIQ (0xD1) and leaving
  // FIQ for System (0xDF) both fetch r8 to r14. The mode number decides, not the bank: System to
  // User, and 0x13 to 0x03, fetch r13 and r14 though the banks are the same. Changes to the
  // interrupt or flag bits alone fetch nothing.
  const struct {
    uint32_t cpsr;
    const char *reread;
  } steps[] = {
      {0xD2, "RDI_CPURead(m0, 0x12, 0x6000) = 0"},
      {0xD1, "RDI_CPURead(m0, 0x11, 0x7f00) = 0"},
      {0xDF, "RDI_CPURead(m0, 0x1f, 0x7f00) = 0"},
      {0xD0, "RDI_CPURead(m0, 0x10, 0x6000) = 0"},
      {0xD3, "RDI_CPURead(m0, 0x13, 0x6000) = 0"},
      {0x13, nullptr},
      {0xF0000013, nullptr},
      {0x03, "RDI_CPURead(m0, 0x3, 0x6000) = 0"},
  };
  for (const auto &step : steps) {
    core.clear_log();
    uint32_t value = step.cpsr;
    ASSERT_EQ(0, Dbg_WriteRegister(state, 16, &value, 255)) << step.cpsr;
    std::vector<std::string> expected;
    if (step.reread) expected.push_back(step.reread);
    EXPECT_EQ(expected, core.calls_of("RDI_CPURead")) << step.cpsr;
    int mode = int(step.cpsr & 0x1F);
    for (int reg = 8; reg < 15; ++reg) EXPECT_EQ(banked_value(reg, mode), core.cache()->r[reg]) << step.cpsr << reg;
    EXPECT_EQ(mode, Dbg_CurrentMode(state));
  }
}

// The pending sp has to be written out before the CPSR changes. Written afterwards it would land
// in IRQ's r13, and if simply replaced by the new bank it would be lost.
TEST_F(CoreRegisters, ARegisterChangedBeforeAModeSwitchGoesToTheOldMode) {
  state->ops.set_sp(state, 0x7F00);
  uint32_t value = 0xD2;
  ASSERT_EQ(0, Dbg_WriteRegister(state, 16, &value, 255));
  EXPECT_EQ(0x7F00u, core.agent().register_value(0, 0x13, 13));
  EXPECT_EQ(banked_value(13, 0x12), state->ops.current_sp(state));
}

// Bit 5 gives 16-bit instructions and bit 24 gives 8-bit ones; with both set, as in 0x01000033,
// bit 24 wins. The CPSR is changed behind the cache, so it must be invalidated for the new value
// to be seen.
TEST_F(CoreRegisters, InstructionSizeFollowsTheStateBits) {
  const struct {
    uint32_t cpsr;
    int size;
  } cases[] = {{0x13, 32}, {0x33, 16}, {0x01000013, 8}, {0x01000033, 8}};
  for (const auto &c : cases) {
    core.agent().set_register(0, 255, testkit::AgentReg_CPSR, c.cpsr);
    state->ops.invalidate_registers(state);
    EXPECT_EQ(c.size, Dbg_CurrentInstructionSize(state)) << c.cpsr;
  }
}

// Checks both ends of the ranges 16 to 23, 32 to 63 and 64 to 79. Numbers between or beyond them,
// and -1, fall back to class 8. A class is not the same as a declared type code: 16 has class 12,
// while the variable f0 is declared with 11.
TEST_F(CoreRegisters, RegisterClassesByNumber) {
  const struct {
    int number;
    int value_class;
  } cases[] = {{0, 8},   {15, 8},  {16, 12}, {23, 12}, {24, 8}, {31, 8},
               {32, 10}, {63, 10}, {64, 11}, {79, 11}, {80, 8}, {-1, 8}};
  for (const auto &c : cases) EXPECT_EQ(c.value_class, state->ops.register_class(c.number)) << c.number;
}

// Case does not matter, but the whole name must match, so "Sys" and "Userx" fail. A mode without a
// name is written Reserved_ and two hex digits. "Reserved_10" is refused, as 0x10 is User.
TEST_F(CoreRegisters, ModeNamesAndTheModeList) {
  const struct {
    const char *name;
    int mode;
  } cases[] = {{"svc", 0x13},      {"SVC", 0x13},   {"User", 0x10},   {"fiq", 0x11},         {"Irq", 0x12},
               {"abort", 0x17},    {"UNDEF", 0x1B}, {"system", 0x1F}, {"Reserved_14", 0x14}, {"reserved_0a", 0x0A},
               {"Reserved_00", 0}, {"Sys", -1},     {"", -1},         {"Userx", -1},         {"Reserved_10", -1}};
  for (const auto &c : cases) EXPECT_EQ(c.mode, Dbg_StringToMode(state, c.name)) << c.name;

  const Dbg_ModeDesc *modes = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_Modes(state, &modes, &count));
  ASSERT_EQ(7, count);
  // The list gives the numbers without bit 4: Undef, 0x1B, appears as 11 and System, 0x1F, as 15.
  const Dbg_ModeDesc expected[] = {{"User", 0},  {"FIQ", 1},    {"IRQ", 2},    {"SVC", 3},
                                   {"Abort", 7}, {"Undef", 11}, {"System", 15}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(expected[i].name, modes[i].name);
    EXPECT_EQ(expected[i].number, modes[i].number);
  }
}

std::vector<std::string> row_names(const RegisterDescriptor *table, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(table[i].name);
  return names;
}

TEST_F(CoreRegisters, RegisterTablesByModeAndView) {
  // The names are compared exactly, and "pc " has a trailing space in this view but not in the
  // other.
  const std::vector<std::string> plain = {"r0", "r1",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",   "r8",
                                          "r9", "r10", "r11", "r12", "r13", "r14", "pc ", "cpsr", "spsr"};
  const std::vector<std::string> pcs = {"a1",    "a2",    "a3", "a4", "v1", "v2", "v3", "v4",   "v5",
                                        "v6/sb", "v7/sl", "fp", "ip", "sp", "lr", "pc", "cpsr", "spsr"};
  // When the mode is the current one the whole table comes back, less the spsr row for User and
  // System. The comparison ignores bit 4, so 0x1F matches a current mode of 0x0F, and a current
  // mode of 255 stands for SVC here. For another mode only its banked rows are given, and they
  // keep their r names even in the "/qpcs" view.
  const struct {
    const char *view;
    int mode;
    int current;
    std::vector<std::string> names;
  } cases[] = {
      {nullptr, 255, 255, plain},
      {"", 0x13, 0x13, plain},
      {"/qpcs", 0x03, 255, pcs},
      {nullptr, 0x10, 0x10, std::vector<std::string>(plain.begin(), plain.end() - 1)},
      {"/qpcs", 0x1F, 0x0F, std::vector<std::string>(pcs.begin(), pcs.end() - 1)},
      {nullptr, 0x10, 255, {"r13", "r14"}},
      {nullptr, 0x1F, 0x13, {"r13", "r14"}},
      {"/qpcs", 0x11, 255, {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "spsr"}},
      {nullptr, 0x01, 0x13, {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "spsr"}},
      {nullptr, 0x12, 255, {"r13", "r14", "spsr"}},
      {nullptr, 0x1B, 0x10, {"r13", "r14", "spsr"}},
  };
  for (const auto &c : cases) {
    const RegisterDescriptor *table = nullptr;
    int count = -1;
    ASSERT_EQ(0, Dbg_RegistersOfMode(state, &table, &count, c.view, c.mode, c.current)) << c.mode;
    EXPECT_EQ(c.names, row_names(table, count)) << c.mode;
  }
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  // An unknown view is an error and does not fall back to the plain table.
  EXPECT_EQ(0x1069, Dbg_RegistersOfMode(state, &table, &count, "/gui", 255, 255));
  EXPECT_EQ(0x1069, Dbg_RegistersOfMode(state, &table, &count, "/raw", 255, 255));
}

// The table index equals the register number for the general registers and the spsr, and values
// are shown as eight hex digits.
TEST_F(CoreRegisters, TableRowsCarryTheirFlagsNumbersAndFormats) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_RegistersOfMode(state, &table, &count, nullptr, 255, 255));
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(0x23u, table[i].access);
    EXPECT_EQ(i, table[i].number);
    EXPECT_EQ(4u, table[i].size);
  }
  EXPECT_EQ(0x13u, table[15].access);
  EXPECT_EQ(0x3u, table[16].access);
  EXPECT_EQ(17, table[17].number);
  EXPECT_EQ("0x0000abcd", render(state, table[4], {0xABCD}));
  EXPECT_EQ("0x00008000", render(state, table[15], {0x8000}));
  // Z, C, I and F set, N, V, Q and T clear, SVC.
  EXPECT_EQ("%nZCvqIFt_SVC", render(state, table[16], {0x600000D3}));
  // A set bit gives a capital letter. 0x98000010 has bits 31, 28 and 27 set, which are N, V and Q,
  // and its low five bits, 0x10, give User.
  EXPECT_EQ("%NzcVQift_User", render(state, table[16], {0x98000010}));
  // 0x74 has bits 6 and 5 set, so F and T are capitals, and the remaining 0x14 has no mode name
  // and is shown as Reserved_14.
  EXPECT_EQ("%nzcvqiFT_Reserved_14", render(state, table[17], {0x00000074}));
}

// Names from both views are accepted in either case, and a row called "v6/sb" is found by its full
// name or by "v6". The mode matters for the spsr, which gives -1 in User and System and their
// 26-bit forms; 255 is taken as the current mode, SVC, and gives 17.
TEST_F(CoreRegisters, RegisterNamesToNumbers) {
  const struct {
    const char *name;
    int mode;
    int number;
  } cases[] = {
      {"r0", 0x13, 0},    {"R12", 0x13, 12},  {"a1", 0x13, 0},    {"v5", 0x13, 8},    {"SP", 0x13, 13},
      {"lr", 0x10, 14},   {"pc", 0x13, 15},   {"cpsr", 0x10, 16}, {"spsr", 0x13, 17}, {"spsr", 0x10, -1},
      {"spsr", 0x1F, -1}, {"spsr", 0x00, -1}, {"v6", 0x13, 9},    {"V7", 0x13, 10},   {"v6/sb", 0x13, 9},
      {"r15", 0x10, 15},  {"psr", 0x13, 16},  {"PSR", 0x10, 16},  {"r16", 0x13, -1},  {"", 0x13, -1},
      {"spsr", 255, 17},
  };
  for (const auto &c : cases) EXPECT_EQ(c.number, dbg_register_number(state, c.name, c.mode)) << c.name;
}

// A target number of -1 means not yet bound, and success copies the source's number into it. A
// target already bound to 3 is refused with 0x1020 and stays at 3. The register must exist in both
// modes, so the spsr of IRQ cannot be bound to a System target. A refusal leaves the target as it
// was.
TEST_F(CoreRegisters, RegisterLocationsAreBoundOnlyOnceAndOnlyToRegistersOfBothModes) {
  const struct {
    DbgRegisterLocation target;
    DbgRegisterLocation source;
    int result;
    int bound;
  } cases[] = {
      {{-1, 0x13}, {5, 0x12}, 0, 5},        {{-1, 0x11}, {17, 0x12}, 0, 17},
      {{-1, 255}, {16, 0x10}, 0, 16},       {{3, 0x13}, {5, 0x13}, 0x1020, 3},
      {{-1, 0x14}, {5, 0x13}, 0x1068, -1},  {{-1, 0x13}, {5, 0x07}, 0x1068, -1},
      {{-1, 0x13}, {17, 0x10}, 0x102A, -1}, {{-1, 0x1F}, {17, 0x12}, 0x102A, -1},
      {{-1, 0x13}, {18, 0x13}, 0x102A, -1}, {{-1, 0x13}, {-2, 0x13}, 0x102A, -1},
  };
  for (const auto &c : cases) {
    // The call may change the target, so it works on a copy of the case.
    DbgRegisterLocation target = c.target;
    EXPECT_EQ(c.result, state->ops.check_register_location(state, &target, &c.source)) << c.source.number;
    EXPECT_EQ(c.bound, target.number) << c.source.number;
  }
}

// Numbers 0 to 14 give the cached values. The CPSR cannot be had this way: 16 is refused with
// 0x101F, just as -1 is.
TEST_F(CoreRegisters, TheCoreRegisterOfAFrameIsTheCachedValueAndThePcIsRegisterFifteen) {
  uint32_t value = 0;
  for (int reg = 0; reg < 15; ++reg) {
    ASSERT_EQ(0, state->ops.read_core_register(state, &value, reg));
    EXPECT_EQ(banked_value(reg, 0x13), value);
  }
  ASSERT_EQ(0, state->ops.read_core_register(state, &value, 15));
  EXPECT_EQ(StartPc, value);
  EXPECT_EQ(0x101F, state->ops.read_core_register(state, &value, 16));
  EXPECT_EQ(0x101F, state->ops.read_core_register(state, &value, -1));
}

// The base is the lowest address that counts, and is itself included: 0x8000 is in the live stack
// and 0x7FFC is not. Without a base, or while the target is executing, no address tried here
// counts.
TEST_F(CoreRegisters, LiveStackNeedsAStackBaseAndAStoppedTarget) {
  EXPECT_EQ(0, state->ops.in_live_stack(state, 0x9000));
  core.services.stack_base = 0x8000;
  EXPECT_EQ(1, state->ops.in_live_stack(state, 0x9000));
  EXPECT_EQ(1, state->ops.in_live_stack(state, 0x8000));
  EXPECT_EQ(0, state->ops.in_live_stack(state, 0x7FFC));
  state->executing = 1;
  EXPECT_EQ(0, state->ops.in_live_stack(state, 0x9000));
  state->executing = 0;
}

}  // namespace
