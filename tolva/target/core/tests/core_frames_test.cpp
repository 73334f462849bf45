// The Qor core kind's dealings with the symbol and frame areas: registers as
// stack frames see them, the step-out breakpoint, the register variables it
// declares and what it does after an image is loaded.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core_fp_tables.h"
#include "core_session.h"
#include "dbg_int64.h"
#include "register_exports.h"

namespace {

// Starts a core with two frames. The outer frame has save slots in the agent's memory and the
// inner one has none, so the same register number can lead to a slot or to the processor. The log
// is cleared last, so the calls a test finds in it are its own and not those of the start.
class CoreFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    core.add_core_module();
    // Coprocessor 11's register 1 gets its low word first, then its high word, which together make
    // the double 1.5. The tests see it as register 65, because the double registers are numbered
    // from 64.
    core.agent().set_coprocessor_register(0, 11, 1, {0x00000000, 0x3FF80000});
    ASSERT_TRUE(core.start());
    state = core.state();
    core.agent().store_word(0x9000, 0xCAFE);
    core.agent().store_word(0x9004, 0x8888);
    core.agent().store_word(0x9010, 0x00000000);
    core.agent().store_word(0x9014, 0x40000000);
    core.services.frames = {&outer, &inner};
    core.clear_log();
  }
  Dbg_Environment *env(FakeFrame &frame) { return FakeKindServices::environment(&frame); }

  CoreSession core;
  DbgProcessorState *state = nullptr;
  // A slot pairs a register number with the address where the register was saved. Register 66 is a
  // double and takes two words, 0x9010 and 0x9014. The frame's address 0x8041 has bit 0 set, which
  // the step-out test relies on.
  FakeFrame outer = {0x8041, 0x2000, {{4, 0x9000}, {15, 0x9004}, {6, 0x9100}, {66, 0x9010}}};
  FakeFrame inner = {0x8000, 0x1F00, {}};
};

// A register with a slot is read from memory and one without comes from the processor: 4 gives
// 0xCAFE from 0x9000 in the outer frame but the live 0x104 in the inner. Register 6 has a slot in
// unreadable memory. That gives 0x101F with the caller's value untouched, and does not fall back
// to the processor's register.
TEST_F(CoreFrames, CoreRegistersComeFromTheirSaveSlotOrTheProcessor) {
  core.agent().add_unreadable_range(0x9100, 4);
  const struct {
    FakeFrame *frame;
    int number;
    int result;
    uint32_t value;
  } cases[] = {
      {&outer, 4, 0, 0xCAFE}, {&outer, 15, 0, 0x8888},  {&outer, 5, 0, 0x105},           {&outer, 13, 0, 0xD013},
      {&inner, 4, 0, 0x104},  {&inner, 15, 0, StartPc}, {&outer, 6, 0x101F, 0xEEEEEEEE},
  };
  for (const auto &c : cases) {
    uint32_t value = 0xEEEEEEEE;
    EXPECT_EQ(c.result, state->ops.read_frame_register(state, env(*c.frame), c.number, &value)) << c.number;
    EXPECT_EQ(c.value, value) << c.number;
  }
  uint32_t value = 0;
  // Reading with type code 8 gives the same word as the plain read.
  EXPECT_EQ(0, state->ops.read_frame_register_as(state, env(outer), 4, 8, &value));
  EXPECT_EQ(0xCAFEu, value);
}

// A floating point image has a 1 in word 0 and the high half of the double in word 2. Register 65
// has no slot and comes from the coprocessor, while 66 is put together from its two slot words.
// The general read and the floating point read must agree on this layout.
TEST_F(CoreFrames, FloatingPointRegistersComeFromTheirSaveSlotOrTheCoprocessor) {
  uint32_t image[4] = {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
  ASSERT_EQ(0, state->ops.read_frame_register(state, env(outer), 65, image));
  EXPECT_EQ(1u, image[0]);
  EXPECT_EQ(0x3FF80000u, image[2]);
  ASSERT_EQ(0, state->ops.read_frame_fp_register(state, env(outer), 66, image));
  EXPECT_EQ(1u, image[0]);
  EXPECT_EQ(0x40000000u, image[2]);
  ASSERT_EQ(0, state->ops.read_frame_fp_register(state, env(outer), 65, image));
  EXPECT_EQ(0x3FF80000u, image[2]);

  double value = 0;
  // Type code 11 delivers a host double instead of an image. The slot words 0x00000000 and
  // 0x40000000 make 2.0; comparing the halves as bits would show swapped words, which a slot of
  // equal halves would hide.
  ASSERT_EQ(0, state->ops.read_frame_register_as(state, env(outer), 66, 11, &value));
  Dbg_Int64 bits;
  memcpy(&bits, &value, sizeof bits);
  EXPECT_EQ(0x40000000, bits.hi);
  EXPECT_EQ(0u, bits.lo);
}

// A core register with a slot changes in memory alone. One without is written to the processor at
// once and the cache follows: register 5 goes out with mask 1 << 5 = 0x20 in the current mode,
// 0xff.
TEST_F(CoreFrames, WritesGoToTheSaveSlotOrTheProcessor) {
  uint32_t value = 0xBEEF;
  ASSERT_EQ(0, state->ops.write_frame_register(state, env(outer), 4, &value));
  EXPECT_EQ(0xBEEFu, core.agent().load_word(0x9000));
  EXPECT_TRUE(core.calls_of("RDI_CPUWrite").empty());
  value = 0x55;
  ASSERT_EQ(0, state->ops.write_frame_register(state, env(outer), 5, &value));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m0, 0xff, 0x20, 0x55) = 0"}, core.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0x55u, core.cache()->r[5]);

  // The image's high half, 0x3FF00000, must land in the second slot word, 0x9014. Register 67 has
  // no slot, so its write stays in the cache until fp_flush sends it, with mask 1 << (67 - 64) =
  // 0x8.
  uint32_t image[4] = {1, 0x00000000, 0x3FF00000, 0};
  ASSERT_EQ(0, state->ops.write_frame_register(state, env(outer), 66, image));
  EXPECT_EQ(0x3FF00000u, core.agent().load_word(0x9014));
  ASSERT_EQ(0, state->ops.write_frame_register(state, env(outer), 67, image));
  EXPECT_TRUE(core.calls_of("RDI_CPWrite").empty());
  ASSERT_EQ(0, state->ops.fp_flush(state));
  EXPECT_EQ(std::vector<std::string>{"RDI_CPWrite(m0, 0xb, 0x8, 0x0, 0x3ff00000) = 0"},
            core.calls_of("RDI_CPWrite"));
}

// Bit 0 of the frame's address is dropped, so 0x8041 gives a breakpoint at 0x8040. The instruction
// set comes from what the services say of the code at the address and not from that bit: the odd
// address gives 0, and 0x8000 gives 1 once it is listed in lisk_code. The record then describes
// the latest breakpoint.
TEST_F(CoreFrames, TheStepOutBreakpointIsAtTheFramesAddressInItsInstructionSet) {
  DbgStepOutBreak record = {};
  ASSERT_EQ(0, state->ops.return_position(state, env(outer), &record));
  core.services.lisk_code.insert(0x8000);
  ASSERT_EQ(0, state->ops.return_position(state, env(inner), &record));
  ASSERT_EQ(2u, core.services.temp_breaks.size());
  EXPECT_EQ(0x8040u, core.services.temp_breaks[0].address);
  EXPECT_EQ(0, core.services.temp_breaks[0].lisk);
  EXPECT_EQ(0x8000u, core.services.temp_breaks[1].address);
  EXPECT_EQ(1, core.services.temp_breaks[1].lisk);
  EXPECT_EQ(0x8000u, record.address);
  EXPECT_EQ(1, record.set);
}

// With no services installed, reads, writes and the step-out position all give 0x1020. The value
// keeps its filler, so a caller must look at the result before using it.
TEST_F(CoreFrames, WithoutTheFrameAreaNothingIsKnownOfAFrame) {
  dbg_install_kind_services(nullptr);
  uint32_t value = 0xEEEEEEEE;
  EXPECT_EQ(0x1020, state->ops.read_frame_register(state, env(outer), 4, &value));
  EXPECT_EQ(0x1020, state->ops.write_frame_register(state, env(outer), 4, &value));
  DbgStepOutBreak record = {};
  EXPECT_EQ(0x1020, state->ops.return_position(state, env(outer), &record));
  EXPECT_EQ(0xEEEEEEEEu, value);
}

// Builds the names in the order of declaration, since the tests compare whole lists. A failing
// name is looked for among f0 to f7 alone: with "f3" the list has f0 to f2, leaves out the rest of
// that set and fpsr, and goes on with d0. A failure in another set is not modelled here.
std::vector<std::string> expected_declarations(bool floating, const std::string &failing = "") {
  std::vector<std::string> names;
  for (int i = 0; i < 15; ++i) names.push_back("r" + std::to_string(i));
  for (const char *name : {"a1", "a2", "a3",  "a4", "v1",  "v2",   "v3",   "v4",  "v5", "v6",  "v7",   "fp",  "ip",
                           "sp", "lr", "r15", "pc", "psr", "cpsr", "spsr", "R15", "PC", "PSR", "CPSR", "SPSR"})
    names.push_back(name);
  if (!floating) return names;
  for (int i = 0; i < 8; ++i) {
    std::string name = "f" + std::to_string(i);
    if (name == failing) break;
    names.push_back(name);
  }
  if (failing.empty()) names.push_back("fpsr");
  for (int i = 0; i < 16; ++i) names.push_back("d" + std::to_string(i));
  for (int i = 0; i < 32; ++i) names.push_back("s" + std::to_string(i));
  for (const char *name : {"fpsid", "fpscr", "fpexc", "fpinst"}) names.push_back(name);
  return names;
}

std::vector<std::string> declared_names(const FakeKindServices &services) {
  std::vector<std::string> names;
  for (const DeclaredVariable &variable : services.declared) names.push_back(variable.name);
  return names;
}

// Matches the name exactly, because "pc" and "PC" are separate declarations. The pointer leads
// into the services' own list and is good until that list changes; an unknown name gives null.
const DeclaredVariable *declared(const FakeKindServices &services, const std::string &name) {
  for (const DeclaredVariable &variable : services.declared)
    if (variable.name == name) return &variable;
  return nullptr;
}

// The list was filled by the start in SetUp, and clearing the log leaves it alone. A number does
// not identify a variable by itself: CPSR and f0 both have 16, and are told apart by the accessor
// flag and the type code, 8 against 11.
TEST_F(CoreFrames, InitialisationDeclaresTheRegisterVariables) {
  EXPECT_EQ(expected_declarations(true), declared_names(core.services));
  const struct {
    const char *name;
    int number;
    int type_code;
    int access;
    const void *format;
  } cases[] = {
      {"r0", 0, 8, 0, nullptr},
      {"v6", 9, 8, 0, nullptr},
      {"sp", 13, 8, 0, nullptr},
      {"pc", 15, 8, DbgRegisterVariable_Accessor, nullptr},
      {"R15", 15, 8, DbgRegisterVariable_Accessor, nullptr},
      {"CPSR", 16, 8, DbgRegisterVariable_Accessor, nullptr},
      {"spsr", 17, 8, DbgRegisterVariable_Accessor, nullptr},
      {"f0", 16, 11, 0, nullptr},
      {"f7", 23, 11, 0, nullptr},
      {"fpsr", 24, 8, 0, kOstraFpsrFormat},
      {"d0", 64, 11, 0, kKynDoubleFormat},
      {"d15", 79, 11, 0, kKynDoubleFormat},
      {"s0", 32, 10, 0, kKynSingleFormat},
      {"s31", 63, 10, 0, kKynSingleFormat},
      {"fpsid", 80, 8, 0, kKynFpsidFormat},
      {"fpscr", 81, 8, 0, kKynFpscrFormat},
      {"fpexc", 82, 8, 0, kKynFpexcFormat},
      {"fpinst", 83, 8, 0, nullptr},
  };
  for (const auto &c : cases) {
    const DeclaredVariable *variable = declared(core.services, c.name);
    ASSERT_NE(nullptr, variable) << c.name;
    EXPECT_EQ(c.number, variable->number) << c.name;
    EXPECT_EQ(c.type_code, variable->type_code) << c.name;
    EXPECT_EQ(c.access, variable->access) << c.name;
    EXPECT_EQ(c.format, variable->format_arg) << c.name;
  }
}

// The result stays 0 in all three parts, so a failed declaration shows only in the list of names.
// The list is emptied before each part because the start has already filled it.
TEST_F(CoreFrames, AFailedDeclarationEndsOnlyItsOwnSet) {
  core.services.declared.clear();
  core.services.failing_declaration = "f3";
  EXPECT_EQ(0, state->ops.declare_registers(state));
  EXPECT_EQ(expected_declarations(true, "f3"), declared_names(core.services));

  core.services.declared.clear();
  core.services.failing_declaration = "";
  // With this feature set, the floating point names are left out and the core names remain.
  state->capabilities.features |= DbgFeature_SystemDescription;
  EXPECT_EQ(0, state->ops.declare_registers(state));
  EXPECT_EQ(expected_declarations(false), declared_names(core.services));
  // The feature is cleared again so that the empty list below can come only from the missing
  // services.
  state->capabilities.features &= ~uint32_t(DbgFeature_SystemDescription);

  core.services.declared.clear();
  dbg_install_kind_services(nullptr);
  EXPECT_EQ(0, state->ops.declare_registers(state));
  EXPECT_TRUE(core.services.declared.empty());
}

// A started core whose CPSR starts as given, for image loads.
struct ImageLoadSession {
  // The CPSR has to be in the agent before the start, which reads it into the cache. An ASSERT
  // cannot be used in a constructor, so the outcome is kept in started for the caller to check.
  explicit ImageLoadSession(uint32_t cpsr) {
    core.add_core_module();
    core.agent().set_register(0, 255, testkit::AgentReg_CPSR, cpsr);
    started = core.start();
    state = core.state();
    core.services.environments_made.clear();
    core.clear_log();
  }
  void load() { qor_image_loaded(state, nullptr, FakeKindServices::table()); }
  CoreSession core;
  bool started = false;
  DbgProcessorState *state = nullptr;
};

class CoreImageLoad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.started); }
  void load() { session.load(); }
  // The session must be declared before core and state, which are initialised from it in order of
  // declaration.
  ImageLoadSession session{StartCpsr};
  CoreSession &core = session.core;
  DbgProcessorState *state = session.state;
};

// Mask 0x30800 covers r11, the pc and the CPSR in one write. The new CPSR keeps the top flag bits,
// loses bits 8 and 9, sets 0xC0 and takes mode 0x13, or 0x03 for a 26-bit image: 0x311 becomes
// 0xD3. A change of mode number first rereads r13 and r14 (0x6000), or r8 to r14 (0x7f00) when
// leaving FIQ.
TEST(CoreImageLoadModes, AnImageWithAnEntryStartsInSupervisorModeAtItsEntry) {
  const struct {
    uint32_t cpsr;
    int width;
    const char *reread;
    const char *write;
    int mode;
  } cases[] = {
      {0x1D3, 32, nullptr, "RDI_CPUWrite(m0, 0xff, 0x30800, 0x0, 0x8100, 0xd3) = 0", 0x13},
      {0xF80001D3, 32, nullptr, "RDI_CPUWrite(m0, 0xff, 0x30800, 0x0, 0x8100, 0xf80000d3) = 0", 0x13},
      {0x1D3, 26, "RDI_CPURead(m0, 0x3, 0x6000) = 0", "RDI_CPUWrite(m0, 0xff, 0x30800, 0x0, 0x8100, 0xc3) = 0",
       0x03},
      {0x10, 32, "RDI_CPURead(m0, 0x13, 0x6000) = 0", "RDI_CPUWrite(m0, 0xff, 0x30800, 0x0, 0x8100, 0xd3) = 0",
       0x13},
      {0x311, 32, "RDI_CPURead(m0, 0x13, 0x7f00) = 0", "RDI_CPUWrite(m0, 0xff, 0x30800, 0x0, 0x8100, 0xd3) = 0",
       0x13},
  };
  for (const auto &c : cases) {
    ImageLoadSession session(c.cpsr);
    ASSERT_TRUE(session.started);
    CoreSession &core = session.core;
    DbgProcessorState *state = session.state;
    core.services.image = DbgImageEntry{1, 0x8100, c.width};
    session.load();
    std::vector<std::string> reads;
    if (c.reread) reads.push_back(c.reread);
    EXPECT_EQ(reads, core.calls_of("RDI_CPURead")) << c.cpsr;
    EXPECT_EQ(std::vector<std::string>{c.write}, core.calls_of("RDI_CPUWrite")) << c.cpsr;
    EXPECT_EQ(0x8100u, state->ops.current_pc(state));
    EXPECT_EQ(c.mode, Dbg_CurrentMode(state));
    EXPECT_EQ(0u, core.cache()->r[11]);
    for (int reg = 8; reg < 15; ++reg) {
      // r11 was set to zero by the load, so it no longer has its banked value.
      if (reg == 11) continue;
      EXPECT_EQ(banked_value(reg, c.mode), core.cache()->r[reg]) << c.cpsr << " r" << reg;
    }
    EXPECT_EQ(0x700u, core.cache()->kyn[33]);
    EXPECT_EQ(std::vector<uint32_t>{0x8100}, core.services.environments_made);
  }
}

// The first field says whether there is an entry. When it is 0 the address beside it is ignored,
// and the pc stays where the start left it.
TEST_F(CoreImageLoad, AnImageWithoutAnEntryChangesNothing) {
  core.services.image = DbgImageEntry{0, 0x8100, 32};
  load();
  EXPECT_TRUE(core.calls_of("RDI_CPUWrite").empty());
  EXPECT_TRUE(core.services.environments_made.empty());
  EXPECT_EQ(StartPc, state->ops.current_pc(state));
}

// An answer of 1 to Info 0xA02 means the target's pc stands. Then r11 alone is written (mask
// 0x800), and the entry 0x8100 is not used. The agent's pc is changed after the start, so finding
// 0x8200 shows that the load read it again instead of trusting the cache.
TEST_F(CoreImageLoad, ATargetThatKeepsItsOwnPcIsToldTwiceThroughTheHook) {
  state->capabilities.features |= DbgFeature_ImageNotify;
  core.agent().answer_info(0xA02, 0, {1});
  core.agent().set_register(0, 255, testkit::AgentReg_PC, 0x8200);
  core.services.image = DbgImageEntry{1, 0x8100, 32};
  hook_recorder.kinds = "pw";  // every call's handle, then the Info code or the mode
  load();
  int notices = 0;
  for (const HookCall &call : hook_recorder.calls)
    if (call.words[1] == 0xA02) ++notices;
  EXPECT_EQ(2, notices);
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m0, 0xff, 0x800, 0x0) = 0"}, core.calls_of("RDI_CPUWrite"));
  EXPECT_EQ(0x8200u, state->ops.current_pc(state));
  EXPECT_EQ(0x13, Dbg_CurrentMode(state));
  EXPECT_EQ(std::vector<uint32_t>{0x8200}, core.services.environments_made);
}

// An answer of 0 leads to the same pc as a target without the notice feature.
TEST_F(CoreImageLoad, ATargetThatDoesNotKeepItsPcGetsTheEntry) {
  state->capabilities.features |= DbgFeature_ImageNotify;
  core.agent().answer_info(0xA02, 0, {0});
  core.services.image = DbgImageEntry{1, 0x8100, 32};
  load();
  EXPECT_EQ(0x8100u, state->ops.current_pc(state));
}

}  // namespace
