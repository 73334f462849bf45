// Start-up and shut-down of the toolbox over a scripted agent: modules as
// processor states, names, byte orders, refusals, probes and settings.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "dbg_buf.h"
#include "fake_kind_services.h"
#include "target_records.h"
#include "target_session.h"
#include "test_module_kinds.h"

namespace {

using testkit::kAgentTarget;

// Collects the linked list in its own order so that tests can index it. The pointers hold only as
// long as the session's states do.
std::vector<DbgProcessorState *> states_of(DbgProcessorState *first) {
  std::vector<DbgProcessorState *> states;
  for (DbgProcessorState *state = first; state; state = state->next) states.push_back(state);
  return states;
}

// Error 0 with no state asks for the text of the last failure, so this works even after a start
// that left no state. The text is copied out before the buffer is freed.
std::string last_error_text() {
  Dbg_Buf *buffer = nullptr;
  Dbg_NewBuf(&buffer, 256);
  Dbg_ErrorToChars(nullptr, 0, buffer);
  std::string text(buffer->data, size_t(buffer->length));
  Dbg_FreeBuf(buffer);
  return text;
}

// Modules without a name get their type and a number, Qor_1 and Qor_2. "'A7" is joined to the type
// and becomes QorA7, the longer quoted name stands alone without its apostrophe, and "core3" is
// taken as it is. The type is matched without regard to case.
TEST(StartUp, SeveralModulesBecomeNamedProcessorStatesInModuleOrder) {
  TargetSession session;
  session.add_module("Qor");
  session.add_module("Qor");
  session.add_module("Qor", "'A7");
  session.add_module("Qor", "'main processor core");
  session.add_module("qor", "core3");
  ASSERT_EQ(0, session.start());

  std::vector<DbgProcessorState *> states = states_of(session.state());
  ASSERT_EQ(5u, states.size());
  const char *names[] = {"Qor_1", "Qor_2", "QorA7", "main processor core", "core3"};
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_STREQ(names[i], Dbg_DeviceName(states[i])) << i;
    EXPECT_EQ(DbgDevice_QorCore, Dbg_GetDeviceType(states[i])) << i;
    EXPECT_EQ(DbgState_Stopped, states[i]->program_state) << i;
    EXPECT_EQ(session.agent.module_handle(int(i)), states[i]->handle) << i;
  }
  EXPECT_EQ(0x0Au, session.agent.open_type());
  EXPECT_EQ(session.config, session.agent.opened_config());
  EXPECT_EQ(session.host.hostif(), session.agent.opened_hostif());
  // The test sets neither of these; start-up writes back the byte order it settled on and whether
  // a module was found running.
  EXPECT_EQ("L", session.setting("BYTESEX"));
  EXPECT_EQ("FALSE", session.setting("CONTROLLER_STARTEDNONSTOP"));
}

// A module whose name field is "'" alone is named by the pointer in the
// field's second word (bytes 12-15 of the record, or 16-23 with 8-byte
// pointers).  The words after the name field, the module's vector and handle,
// are still read from their own places: each module is opened through the
// vector its record names, with its own handle, and carries its long name.
TEST(StartUp, ModulesWithLongNamesKeepTheirVectorsHandlesAndNames) {
  // The three modules cover a long name with a vector of its own, a long name with a null vector
  // word, and a name too long for the device name, where 200 characters are cut to 127.
  TargetSession session;
  testkit::ModuleSetup own_vector;
  own_vector.long_name = "the application processor";
  session.agent.add_module(own_vector);
  testkit::ModuleSetup agent_vector;
  agent_vector.long_name = "the signal processor beside it";
  agent_vector.own_vector = false;  // a null vector word: the agent's vector
  session.agent.add_module(agent_vector);
  testkit::ModuleSetup too_long;
  too_long.long_name = std::string(200, 'n');
  session.agent.add_module(too_long);
  ASSERT_EQ(0, session.start());

  std::vector<DbgProcessorState *> states = states_of(session.state());
  ASSERT_EQ(3u, states.size());
  // The device name holds 127 characters and its terminator.
  const std::string names[] = {"the application processor", "the signal processor beside it", std::string(127, 'n')};
  for (size_t i = 0; i < states.size(); ++i) {
    const int module = int(i);
    const RDIModuleEntry entry = session.agent.module_entry(module);
    EXPECT_EQ(names[i], Dbg_DeviceName(states[i])) << i;
    EXPECT_EQ(DbgDevice_QorCore, Dbg_GetDeviceType(states[i])) << i;
    EXPECT_EQ(session.agent.module_handle(module), states[i]->handle) << i;
    // A null vector word in the record means the state must use the agent's own vector.
    EXPECT_EQ(entry.rdi ? entry.rdi : session.agent.vector(), states[i]->rdi) << i;
    EXPECT_TRUE(session.agent.module_opened(module)) << i;
  }
  // Makes sure that the second record really holds a null vector, so that the check above has
  // covered that path.
  EXPECT_EQ(nullptr, session.agent.module_entry(1).rdi);
  std::vector<testkit::CallRecord> opens = session.agent.log().records_of("RDI_Open");
  ASSERT_EQ(3u, opens.size());
  for (size_t i = 0; i < opens.size(); ++i) EXPECT_EQ(int(i), opens[i].module) << "the open of module " << i;
}

// The start flag 0x01 adds 0x100 to the usual open type, turning 0x0A into 0x10A for the agent,
// while the modules are opened with 10. With two modules, each gets a host interface at its own
// address whose print procedure and handle equal the client's.
TEST(StartUp, ModulesOpenInStopModeEachWithItsOwnHostInterfaceCopy) {
  TargetSession session;
  session.add_module();
  session.add_module();
  ASSERT_EQ(0, session.start(0x01));
  EXPECT_EQ(0x10Au, session.agent.open_type());
  std::vector<testkit::CallRecord> opens = session.agent.log().records_of("RDI_Open");
  ASSERT_EQ(2u, opens.size());
  std::vector<DbgProcessorState *> states = states_of(session.state());
  for (size_t i = 0; i < opens.size(); ++i) {
    EXPECT_EQ(10u, opens[i].args[0]);
    const HostIF *copy = states[i]->hostif;
    // The third argument of RDI_Open is the host interface, so the module must have been given the
    // very copy that its state keeps.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy), opens[i].args[2]);
    EXPECT_NE(session.host.hostif(), copy);
    EXPECT_EQ(session.host.hostif()->print, copy->print);
    EXPECT_EQ(session.host.hostif()->print_handle, copy->print_handle);
  }
  EXPECT_NE(states[0]->hostif, states[1]->hostif);
}

// With a single module no copy is made, and the state points at the client's own structure.
TEST(StartUp, OneModuleIsOpenedWithTheClientsHostInterface) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  EXPECT_EQ(session.host.hostif(), session.state()->hostif);
}

// `name` and `device_type` are compared only for types that are accepted.
struct KindCase {
  const char *type;
  const char *rdi_version;
  int result;
  const char *name;
  int device_type;
};

// The version setting can decide the outcome: "Vexa" is taken as an unknown device at 151 but
// refused at 150. A failure from a kind's own setup, as with "Prizm", comes out of the start
// unchanged.
TEST(StartUp, TypeNameChoosesTheModuleKind) {
  const KindCase cases[] = {
      {"QOR", nullptr, 0, "Qor_1", DbgDevice_QorCore},
      {"_trace", nullptr, 0, "Unkn_1", DbgDevice_Unknown},
      {"Vexa", "151", 0, "Unkn_1", DbgDevice_Unknown},
      {"Vexa", "150", 0x101B, nullptr, 0},
      {"Fiddock", nullptr, 0x101B, nullptr, 0},
      {"XSTRACE", nullptr, 0x101B, nullptr, 0},
      {"Prizm", nullptr, kTestPrizmSetupFailure, nullptr, 0},
  };
  for (const KindCase &c : cases) {
    TargetSession session;
    session.add_module(c.type);
    if (c.rdi_version) session.set("CONTROLLER_RDIVERSION", c.rdi_version);
    ASSERT_EQ(c.result, session.start()) << c.type;
    if (c.result != 0) {
      // A refused module leaves the caller a zero `inout`, so there is no state to look at and the
      // case ends here.
      EXPECT_EQ(0u, session.inout()) << c.type;
      EXPECT_FALSE(session.agent.module_opened(0)) << c.type;
      continue;
    }
    EXPECT_STREQ(c.name, Dbg_DeviceName(session.state())) << c.type;
    EXPECT_EQ(c.device_type, Dbg_GetDeviceType(session.state())) << c.type;
  }
}

// `host_word` tells whether the state swaps: 0x11223344 comes back as it is for a little-endian
// target and as 0x44332211 for a big-endian one.
struct OrderCase {
  int agent_result;
  const char *bytesex;
  int module_result;
  int result;
  const char *written;
  uint32_t host_word;  // Dbg_HostWord of 0x11223344
};

// An open result of 240 means little-endian and 241 big-endian. A result of 0 leaves the choice to
// BYTESEX, where "b" and "Big" give big, and "l", "x" or no setting give little. An agent and a
// module that name different orders end the start with 0x1031.
TEST(StartUp, ByteOrderComesFromTheOpenResultsOrBytesex) {
  const OrderCase cases[] = {
      {0, "b", 0, 0, "B", 0x44332211},         {0, "Big", 0, 0, "B", 0x44332211},
      {0, "l", 0, 0, "L", 0x11223344},         {0, "x", 0, 0, "L", 0x11223344},
      {0, nullptr, 0, 0, "L", 0x11223344},     {240, nullptr, 0, 0, "L", 0x11223344},
      {241, nullptr, 0, 0, "B", 0x44332211},   {241, nullptr, 170, 0, "B", 0x44332211},
      {169, nullptr, 169, 0, "L", 0x11223344}, {240, nullptr, 241, 0x1031, nullptr, 0},
      {241, nullptr, 240, 0x1031, nullptr, 0},
  };
  for (const OrderCase &c : cases) {
    TargetSession session;
    session.agent.set_open_result(c.agent_result);
    if (c.bytesex) session.set("BYTESEX", c.bytesex);
    testkit::ModuleSetup setup;
    setup.open_result = c.module_result;
    session.agent.add_module(setup);
    std::string label = std::to_string(c.agent_result) + "/" + std::to_string(c.module_result);
    ASSERT_EQ(c.result, session.start()) << label;
    if (c.result != 0) {
      EXPECT_FALSE(session.agent.opened()) << label;
      continue;
    }
    // The chosen order is written back as a single letter, even when the setting was missing or
    // held something else.
    EXPECT_EQ(c.written, session.setting("BYTESEX")) << label;
    EXPECT_EQ(c.host_word, Dbg_HostWord(session.state(), 0x11223344)) << label;
  }
}

// One module that is already executing, here by open result 168, is enough to set the setting to
// TRUE; the other module is still stopped.
TEST(StartUp, AnExecutingModuleIsWaitingAndReportedAsStartedNonStop) {
  TargetSession session;
  testkit::ModuleSetup running;
  running.open_result = 168;
  session.agent.add_module(running);
  session.add_module();
  ASSERT_EQ(0, session.start());
  std::vector<DbgProcessorState *> states = states_of(session.state());
  EXPECT_EQ("TRUE", session.setting("CONTROLLER_STARTEDNONSTOP"));
  EXPECT_EQ(1, states[0]->executing);
  EXPECT_EQ(DbgState_Waiting, states[0]->program_state);
  EXPECT_EQ(DbgState_Stopped, states[1]->program_state);
}

// The last argument directs the answer to module 1, so the first module must stay plainly stopped.
TEST(StartUp, AModuleAnsweringStoppedOnConnectIsInterrupted) {
  TargetSession session;
  session.add_module();
  session.add_module();
  session.agent.answer_info(20, 0, {}, {}, 1);
  ASSERT_EQ(0, session.start());
  std::vector<DbgProcessorState *> states = states_of(session.state());
  EXPECT_EQ(DbgState_Stopped, states[0]->program_state);
  EXPECT_EQ(DbgState_Interrupted, states[1]->program_state);
}

// The single module answers call 0 with the word 0x80000 and ends up deselected. Such a state has
// no cache, and copy_state keeps to the same rule when it copies one into a new task.
TEST(StartUp, AModuleThatIsNotSelectableIsDeselectedWithoutACache) {
  TargetSession session;
  session.add_module();
  session.agent.answer_info(0, 0, {0x80000});
  ASSERT_EQ(0, session.start());
  EXPECT_EQ(DbgState_Deselected, session.state()->program_state);
  EXPECT_EQ(nullptr, session.state()->cache.buckets);
}

// `text` is the wording that must remain as the last error once the start has failed.
struct RefusalCase {
  const char *what;
  int result;
  const char *text;
};

// Each refusal leaves no state, the agent and every module closed, and the
// failure's text in the last-error text.
void expect_refused(TargetSession &session, const RefusalCase &c) {
  // The start happens here, so the caller must have finished scripting the session.
  EXPECT_EQ(c.result, session.start()) << c.what;
  EXPECT_EQ(0u, session.inout()) << c.what;
  EXPECT_FALSE(session.agent.opened()) << c.what;
  for (size_t i = 0; i < session.agent.module_count(); ++i)
    EXPECT_FALSE(session.agent.module_opened(int(i))) << c.what << " module " << i;
  // Read after everything has been closed, so the closing calls must not overwrite the text of the
  // failure itself.
  EXPECT_EQ(c.text, last_error_text()) << c.what;
}

// Each block breaks the start at a different stage. Where two modules are used the second one is
// at fault, so the good one before it must end up closed as well.
TEST(StartUp, RefusalsCloseEverythingAndKeepTheirText) {
  {
    TargetSession session;
    session.add_module();
    session.agent.set_open_result(129);
    expect_refused(session, {"agent open", 129, "Target cannot be initialised"});
  }
  {
    TargetSession session;
    session.add_module();
    testkit::ModuleSetup soft;
    // 242 is a failure when it comes from a module's open or from the module list below, though
    // the agent's own open may answer it.
    soft.open_result = 242;
    session.agent.add_module(soft);
    expect_refused(session, {"module open 242", 242, "Target initialised with errors"});
  }
  {
    TargetSession session;
    session.add_module();
    // kAgentTarget directs the answer to the agent itself and not to one of its modules.
    session.agent.answer_info(28, 242, {}, {}, kAgentTarget);
    expect_refused(session, {"module list 242", 242, "Target initialised with errors"});
  }
  {
    TargetSession session;
    session.add_module();
    // At version 150 forced non-stop is refused before anything is opened, hence the check that
    // there was no RDI_Open call.
    session.set("CONTROLLER_RDIVERSION", "150");
    session.set("CONTROLLER_FORCENONSTOP", "TRUE");
    expect_refused(session, {"forced non-stop", 0x108B, "Neither stop-mode nor non-stop debugging is possible"});
    EXPECT_TRUE(session.calls_of("RDI_Open").empty());
  }
  {
    TargetSession session;
    session.add_module();
    // At 151 the outcome depends on what the module answers to call 0. A zero word offers no
    // non-stop debugging, and the start ends in the same error.
    session.set("CONTROLLER_RDIVERSION", "151");
    session.set("CONTROLLER_FORCENONSTOP", "yes");
    session.agent.answer_info(0, 0, {0});
    expect_refused(session, {"no non-stop module", 0x108B, "Neither stop-mode nor non-stop debugging is possible"});
  }
  {
    TargetSession session;
    session.add_module("Qor");
    session.add_module("Vexa");
    expect_refused(session, {"unknown type", 0x101B, "Device not found"});
  }
  {
    TargetSession session;
    session.add_module("Qor");
    session.add_module("Fiddock");
    expect_refused(session, {"kind without slots", 0x101B, "Device not found"});
  }
  {
    TargetSession session;
    session.agent.set_open_result(240);
    testkit::ModuleSetup big;
    big.open_result = 241;
    // The agent says little-endian and the module big-endian.
    session.agent.add_module(big);
    expect_refused(session, {"byte order", 0x1031, "Byte order does not match the target"});
  }
  {
    TargetSession session;
    expect_refused(session, {"no modules", 0x101B, "Device not found"});
  }
  {
    TargetSession session;
    for (int i = 0; i < 33; ++i) session.add_module();
    expect_refused(session, {"33 modules", 0x1032, "Debug interface error"});
  }
}

// The counterpart of the refusals above: from the agent's open, 242 still gives a usable state.
TEST(StartUp, AnAgentOpenOf242IsAccepted) {
  TargetSession session;
  session.add_module();
  session.agent.set_open_result(242);
  EXPECT_EQ(0, session.start());
  EXPECT_NE(nullptr, session.state());
}

// The whole sequence is compared, so a probe added, dropped or moved in start-up must be changed
// here too. Code 0 appears twice, the second time just before 0x187, whose answer of 512 becomes
// the task's download block size.
TEST(StartUp, CapabilityProbesAreAskedInTheirFixedOrder) {
  TargetSession session;
  session.add_module();
  session.agent.answer_info(0, 0, {0x1000}, {}, kAgentTarget);
  session.agent.answer_info(0x187, 0, {512}, {}, kAgentTarget);
  ASSERT_EQ(0, session.start());
  const std::vector<uint32_t> expected = {28, 0,      1,      2,      6,      5,    7,    4,     0,  0x187,
                                          13, 0x8012, 0x8190, 0x8A01, 0x8A03, 0x32, 0x29, 0x600, 20, 23};
  EXPECT_EQ(expected, session.info_codes());
  EXPECT_EQ(512u, session.state()->task->download_block_size);
}

// Pairs an info code with the one feature bit that its answer must set.
struct ProbeCase {
  unsigned code;
  uint32_t feature;
};

// One probe is answered in each session and the complete feature word is compared, so a bit set by
// mistake fails the case as well.
TEST(StartUp, EachAnsweredProbeSetsItsFeatureBit) {
  const ProbeCase cases[] = {{6, 0x4},       {5, 0x2},       {7, 0x8},       {4, 0x1},        {13, 0x10},
                             {0x8012, 0x20}, {0x8190, 0x40}, {0x8A01, 0x80}, {0x8A03, 0x100}, {0x600, 0x200}};
  for (const ProbeCase &c : cases) {
    TargetSession session;
    session.add_module();
    session.agent.answer_info(c.code, 0);
    ASSERT_EQ(0, session.start()) << c.code;
    EXPECT_EQ(c.feature, session.state()->capabilities.features) << c.code;
  }
}

TEST(StartUp, TheDebugFeatureRecordSetsBitsFromItsEighthAndNinthWords) {
  // The record is passed by address, so it must outlive the start.
  static const uint32_t record[9] = {0, 0, 0, 0, 0, 0, 0, 5, 0};
  TargetSession session;
  session.add_module();
  session.agent.answer_info_pointer(0x32, 0, record);
  // The answered word is kept lowest byte first: 0x01010302 becomes 02 03 01 01.
  session.agent.answer_info(0x29, 0, {0x01010302});
  ASSERT_EQ(0, session.start());
  // The 5 in the eighth word, with zero in the ninth, gives exactly 0x800.
  EXPECT_EQ(0x800u, session.state()->capabilities.features);
  const uint8_t layout[4] = {0x02, 0x03, 0x01, 0x01};
  EXPECT_EQ(0, memcmp(layout, session.state()->call_layer.bank_layout, 4));
}

// With no answers the layout is 0, 0, 1, 1 and the download block size is 256.
TEST(StartUp, BankLayoutDefaultsWhenTheModuleDoesNotAnswer) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  const uint8_t layout[4] = {0, 0, 1, 1};
  EXPECT_EQ(0, memcmp(layout, session.state()->call_layer.bank_layout, 4));
  EXPECT_EQ(256u, session.state()->task->download_block_size);
}

TEST(StartUp, TheCurrentEnvironmentIsMadeAtTheProgramCounterTheAgentReports) {
  // Declared before the session, so it is in place during the start and is destroyed after the
  // session.
  FakeKindServices services;
  TargetSession session;
  session.add_module("Qor");
  session.agent.set_register(0, 255, testkit::AgentReg_PC, 0x8124);
  ASSERT_EQ(0, session.start());
  // Comparing the complete list also proves that the environment is made once and not again for a
  // later step.
  EXPECT_EQ(std::vector<uint32_t>{0x8124}, services.environments_made);
}

// A module asks by answering call 23, and the pointer then travels as the argument of call 26.
// Both sessions are given the pointer, so the answer alone makes the difference.
TEST(StartUp, ExtraPointerIsSentOnlyToAModuleThatAsksForIt) {
  int extra = 0;
  for (bool asks : {false, true}) {
    TargetSession session;
    session.add_module();
    if (asks) session.agent.answer_info(23, 0);
    ASSERT_EQ(0, session.start(0, &extra));
    std::vector<testkit::CallRecord> sent;
    for (const testkit::CallRecord &record : session.agent.log().records_of("RDI_Info"))
      if (record.args[0] == 26) sent.push_back(record);
    ASSERT_EQ(asks ? 1u : 0u, sent.size());
    if (asks) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(&extra), sent[0].args[1]);
    }
  }
}

// The counters must stand at exactly 1, so a second declaration or reload during start-up fails
// the test. The reload count is checked for the first state.
TEST(StartUp, DevicesAreToldToDeclareTheirRegistersAndReloadCoprocessors) {
  TargetSession session;
  session.add_module();
  session.add_module();
  ASSERT_EQ(0, session.start());
  std::vector<DbgProcessorState *> states = states_of(session.state());
  EXPECT_EQ(1, test_core_data(states[0])->declarations);
  EXPECT_EQ(1, test_core_data(states[1])->declarations);
  EXPECT_EQ(1, test_core_data(states[0])->coprocessor_reloads);
  EXPECT_EQ(1, states[0]->call_layer.access_argument);
  EXPECT_EQ(1, states[1]->call_layer.access_argument);
}

// Unlike a refusal, this start returns an error but keeps the state, with the real cause in
// init_status. The named file does not exist, yet the status is 0x106D and not a file error, so
// support is checked before the file is opened.
TEST(StartUp, ConfigurationFileWithoutConfigurationSupportLeavesAKeptStatus) {
  TargetSession session;
  session.add_module();
  session.set("CONFIGTOLOAD", "no-such-configuration.bin");
  EXPECT_EQ(0x1012, session.start());
  ASSERT_NE(nullptr, session.state());
  EXPECT_EQ(0x106D, session.state()->init_status);
  // Code 0x1012 has no fixed wording here: its text is that of the kept status.
  EXPECT_EQ("The target does not support this", error_text(session.state(), 0x1012));
}

TEST(StartUp, ConfigurationFileIsSentWhenTheTargetTakesConfigurations) {
  const char *path = "startup_config.bin";
  // The first four bytes are the mark 0x01234567, lowest byte first, and the next four the length
  // of 12, which counts this 8-byte header and the four letters.
  const unsigned char block[12] = {0x67, 0x45, 0x23, 0x01, 12, 0, 0, 0, 'a', 'b', 'c', 'd'};
  FILE *file = fopen(path, "wb");
  ASSERT_NE(nullptr, file);
  fwrite(block, 1, sizeof block, file);
  fclose(file);
  TargetSession session;
  session.add_module();
  session.agent.answer_info(4, 0);
  session.set("CONFIGTOLOAD", path);
  EXPECT_EQ(0, session.start());
  std::vector<testkit::ConfigBlock> blocks = session.agent.config_blocks();
  ASSERT_EQ(1u, blocks.size());
  EXPECT_EQ(12u, blocks[0].declared_size);
  // The agent receives the header as part of the block's data, so all 12 bytes are compared.
  EXPECT_EQ(std::vector<uint8_t>(block, block + 12), blocks[0].data);
  remove(path);
}

// A null tag stands for a session with no setting, which gives the defaults.
struct SettingCase {
  const char *tag;
  const char *value;
  int mixed_long_long, mixed_doubles, fp_kind, strict_dwarf2;
};

// Each case sets one tag and compares all four fields, so a setting that leaks into another shows.
// Turning on mixed doubles also changes fp_kind from 1 to 2. "TRUE", "high" and "1" switch their
// settings on, and "off" does not.
TEST(StartUp, MixedEndianAndStrictDwarfSettingsAreRead) {
  const SettingCase cases[] = {
      {nullptr, nullptr, 0, 0, 1, 0},        {"MIXEDENDDOUBLE", "TRUE", 0, 1, 2, 0},
      {"MIXEDENDDOUBLE", "off", 0, 0, 1, 0}, {"MIXEDENDLONGLONG", "high", 1, 0, 1, 0},
      {"STRICTDWARF2", "1", 0, 0, 1, 1},
  };
  for (const SettingCase &c : cases) {
    TargetSession session;
    session.add_module();
    if (c.tag) session.set(c.tag, c.value);
    ASSERT_EQ(0, session.start());
    const DbgController *controller = session.state()->controller;
    const char *what = c.tag ? c.tag : "none";
    EXPECT_EQ(c.mixed_long_long, controller->mixed_long_long) << what;
    EXPECT_EQ(c.mixed_doubles, controller->mixed_doubles) << what;
    EXPECT_EQ(c.fp_kind, controller->fp_kind) << what;
    EXPECT_EQ(c.strict_dwarf2, controller->strict_dwarf2) << what;
    // From here on the values are the same in every case, whichever setting was given.
    EXPECT_EQ(10, controller->radix) << what;
    EXPECT_EQ(32, controller->error_detail.capacity) << what;
    EXPECT_EQ(1, controller->symbols.line_index_switch) << what;
  }
}

// The argument 0 says that the target is still alive, so it is closed without an RDI_TargetIsDead
// call.
TEST(ShutDown, ClosesEveryModuleAndTheAgent) {
  TargetSession session;
  session.add_module();
  session.add_module();
  ASSERT_EQ(0, session.start());
  session.finish(0);
  EXPECT_FALSE(session.agent.opened());
  EXPECT_FALSE(session.agent.module_opened(0));
  EXPECT_FALSE(session.agent.module_opened(1));
  EXPECT_TRUE(session.calls_of("RDI_TargetIsDead").empty());
}

// With 1 the target is reported dead, and told so once although it has a module as well as the
// agent.
TEST(ShutDown, ADeadTargetIsToldSo) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  session.finish(1);
  EXPECT_EQ(1u, session.calls_of("RDI_TargetIsDead").size());
}

// The message texts must last while a controller still needs them. The second controller goes
// while the first is running, and the first must still find its text. The third starts after both
// have gone and must find the messages available again.
TEST(ShutDown, OneControllerGoingLeavesTheMessagesOfAnotherInPlace) {
  TargetSession first;
  first.add_module();
  ASSERT_EQ(0, first.start());
  {
    TargetSession second;
    second.add_module();
    ASSERT_EQ(0, second.start());
    EXPECT_EQ("Data abort", error_text(second.state(), 5));
    second.finish();
  }
  EXPECT_EQ("Data abort", error_text(first.state(), 5));
  first.finish();
  TargetSession third;
  third.add_module();
  ASSERT_EQ(0, third.start());
  EXPECT_EQ("Data abort", error_text(third.state(), 5));
}

}  // namespace
