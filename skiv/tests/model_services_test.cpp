// The core services as a model library uses them: a test model opened as a
// sub-agent on the processor's module record installs an event listener, an
// Info extension, a bus region, coprocessor 10, timed callbacks and hooks;
// the tests drive the simulator through its vectors and read back what the
// model saw.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "core_bus.h"
#include "test_model_protocol.h"
#include "test_support.h"

// Events compare and print by their three words.
static bool operator==(const CoreEvent &a, const CoreEvent &b) {
  return a.code == b.code && a.argument1 == b.argument1 && a.argument2 == b.argument2;
}

// Both operators stand outside the unnamed namespace, beside the event type, because the vector
// comparison and the test framework's printer find them by argument-dependent lookup.
static std::ostream &operator<<(std::ostream &out, const CoreEvent &e) {
  return out << "{" << std::hex << e.code << ", " << e.argument1 << ", " << e.argument2 << "}";
}

namespace {

using skivtest::Library;
using skivtest::processor_file;
using skivtest::Simulator;
using skivtest::WorkingSetup;

typedef std::vector<uint8_t> Bytes;

// The model is reached in two ways: model_info asks the model directly, while the simulator's own
// calls reach it through what it registered with the core.
class ModelServices : public ::testing::Test {
 protected:
  void open(std::initializer_list<std::pair<const char *, const char *>> extra = {}) {
    setup.reset(new WorkingSetup(processor_file("Corvel-B"), extra));
    ASSERT_EQ(simulator.open_agent(setup->config.tree()), 0) << simulator.host().text();
    // The processor is opened before the model, so its first reset is not among the events the
    // model records. The answer 240 is the little-endian one; open type 4 gives 241 in the
    // big-endian test below.
    ASSERT_EQ(simulator.open_processor(0), 240);
    ASSERT_TRUE(model_library.loaded());
    model_vector = model_library.sordi()->GetRDIVector();
    // The record names the processor's module entry and passes no loader, since this library was
    // loaded by the fixture itself.
    ModelOpenRecord record = {ModelOpenRecord_Size, &simulator.processor(), &simulator.processor(), nullptr};
    ASSERT_EQ(model_vector->open_agent(&model, 0, setup->config.tree(), simulator.host().hostif(), &record), 0);
  }
  void TearDown() override {
    // The simulator goes first: the model's listener and Info extension stay
    // registered with it until then.  The region comes off the bus before,
    // since the bus goes with the simulator.
    if (model) model_info(TestModel_RemoveRegion, nullptr, nullptr);
    simulator.close_agent();
    if (model) model_vector->close_agent(model);
  }
  int model_info(unsigned code, void *argument1, void *argument2) {
    return model_vector->info(model, code, argument1, argument2);
  }
  // Asks for the count first and then fetches the events one by one; the index travels as a number
  // inside the pointer argument and is never followed.
  std::vector<CoreEvent> events() {
    uint32_t count = 0;
    model_info(TestModel_EventCount, &count, nullptr);
    std::vector<CoreEvent> seen(count);
    for (uint32_t i = 0; i < count; ++i)
      model_info(TestModel_Event, reinterpret_cast<void *>(uintptr_t(i)), &seen[i]);
    return seen;
  }
  // Works as events() does, for the timed callbacks, in the order in which they ran.
  std::vector<TestModelCallback> callbacks() {
    uint32_t count = 0;
    model_info(TestModel_CallbackCount, &count, nullptr);
    std::vector<TestModelCallback> seen(count);
    for (uint32_t i = 0; i < count; ++i)
      model_info(TestModel_Callback, reinterpret_cast<void *>(uintptr_t(i)), &seen[i]);
    return seen;
  }
  // Returns the handle that TestModel_Deschedule takes. A period of 0 makes an event that runs
  // once; any other value repeats it at that distance.
  void *schedule(uint32_t tag, uint32_t how, uint32_t due, uint32_t period = 0) {
    TestModelSchedule plan = {tag, how, due, period};
    void *handle = nullptr;
    EXPECT_EQ(model_info(TestModel_Schedule, &plan, &handle), 0);
    return handle;
  }
  int write_core_value(uint32_t sub_code, uint32_t value) {
    // The service takes a pointer, so it is given the address of this method's own copy of the
    // value.
    return simulator.info_value(RDIInfo_WriteCoreValue, sub_code, &value);
  }
  uint32_t core_cycles() {
    uint32_t out[2] = {0, 0};
    simulator.info_value(RDIInfo_ReadCoreValue, RDIReadCore_CoreCycles, out);
    // The counter comes back as two words; the first is enough for the small counts used here.
    return out[0];
  }
  // How many times the model's extension was called with this code. It asks the model and not the
  // simulator, so it still works after the agent has closed.
  uint32_t code_seen(unsigned code) {
    uint32_t times = 0;
    model_info(TestModel_CodeSeen, reinterpret_cast<void *>(uintptr_t(code)), &times);
    return times;
  }

  std::unique_ptr<WorkingSetup> setup;
  // Members are destroyed in reverse order, so the library would go before the simulator; the
  // calls that need both alive therefore belong in TearDown.
  Simulator simulator;
  Library model_library{"skivtest_model.dll"};
  const RDI_ProcVec *model_vector = nullptr;
  RDI_AgentHandle model = nullptr;
};

TEST_F(ModelServices, ListenerSeesModeChangesAndTheReset) {
  open();
  uint32_t user = 0x10;
  simulator.cpu_write(255, RDIReg_CPSR, &user);
  EXPECT_EQ(simulator.open_processor(1), 240);
  // The first event is the debugger's write of user mode. Opening with type 1 then returns the
  // core to mode 0x13 and reports the reset, whose first argument is the open type.
  const std::vector<CoreEvent> expected = {{25, 8, 0x10}, {25, 8, 0x13}, {0x50002, 1, 0}};
  EXPECT_EQ(events(), expected);
}

TEST_F(ModelServices, ListenerSeesSignalAndResetLevelEvents) {
  open();
  EXPECT_EQ(write_core_value(206, 1), 0);
  uint32_t level = 7;
  EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), RDIInfo_ResetLevel, &level, nullptr), 0);
  EXPECT_EQ(simulator.agent_vector()->info(simulator.agent(), RDIInfo_AgentReady, nullptr, nullptr), 0);
  // The signal arrives under its sub-code plus 28473, with the written value as its argument; the
  // reset level is passed on as 7.
  const std::vector<CoreEvent> expected = {{206 + 28473, 1, 0}, {0x50007, 7, 0}, {0x50001, 0, 0}};
  EXPECT_EQ(events(), expected);
}

TEST_F(ModelServices, DebuggerAccessOfABigEndianInstanceSwitchesTheOrderForItsLength) {
  open();
  EXPECT_EQ(simulator.open_processor(4), 241);
  uint8_t bytes[4];
  uint32_t count = 4;
  simulator.processor_vector()->read(simulator.processor_handle(), 0x1000, bytes, &count, 0);
  // The two 0x50005 events enclose the one read, 1 before it and 0 after it, so the changed order
  // does not outlast the access. The reset carries the open type, 4.
  const std::vector<CoreEvent> expected = {{0x50002, 4, 0}, {0x50005, 1, 0}, {0x50005, 0, 0}};
  EXPECT_EQ(events(), expected);
}

TEST_F(ModelServices, ExtensionAnswersAndHearsTheAgentClose) {
  open();
  // The code goes to the simulator, not to the model, so the 5 shows that an unfamiliar code is
  // passed on to the extension.
  EXPECT_EQ(simulator.info(TestModel_Answer, nullptr, nullptr), 5);
  EXPECT_EQ(code_seen(RDIInfo_AgentClosing), 0u);
  EXPECT_EQ(simulator.close_agent(), 0);
  // The count is read after the agent is gone, which works because the model itself is closed only
  // in TearDown.
  EXPECT_EQ(code_seen(RDIInfo_AgentClosing), 1u);
}

TEST_F(ModelServices, BusRegionServesItsAddresses) {
  open();
  uint8_t bytes[4] = {0};
  uint32_t count = 4;
  // The processor open before the model came left an empty peripheral window:
  // the region is seen from the next reset on.
  ASSERT_EQ(simulator.processor_vector()->read(simulator.processor_handle(), 0x40000010, bytes, &count, 0), 0);
  // Read as a little-endian word this is 0xE7FF0010, the same as at 0x1000 further down, so plain
  // memory answered and not the region.
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x10, 0x00, 0xFF, 0xE7}));
  EXPECT_EQ(simulator.open_processor(1), 240);
  // The count goes in by pointer, so it is set again before each transfer and never carried over
  // from the one before.
  count = 4;
  ASSERT_EQ(simulator.processor_vector()->read(simulator.processor_handle(), 0x40000010, bytes, &count, 0), 0);
  // Now the word is 0xC0DE0010: the region has taken over this address.
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x10, 0x00, 0xDE, 0xC0}));
  const uint8_t written[4] = {0x78, 0x56, 0x34, 0x12};
  count = 4;
  ASSERT_EQ(simulator.processor_vector()->write(simulator.processor_handle(), written, 0x40000020, &count, 0), 0);
  TestModelWrites writes = {};
  model_info(TestModel_Writes, &writes, nullptr);
  // The four bytes must arrive as one word access. 78 56 34 12 in rising addresses is the
  // little-endian word 0x12345678.
  EXPECT_EQ(writes.count, 1u);
  EXPECT_EQ(writes.last_address, 0x40000020u);
  EXPECT_EQ(writes.last_value, 0x12345678u);
  EXPECT_EQ(writes.last_kind, 0x195u);
  // Memory outside the region stays memory.
  count = 4;
  ASSERT_EQ(simulator.processor_vector()->read(simulator.processor_handle(), 0x1000, bytes, &count, 0), 0);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x10, 0x00, 0xFF, 0xE7}));
}

TEST_F(ModelServices, InstalledCoprocessorServesTheDebugger) {
  open({{"RDI_LOG", "1"}});
  EXPECT_NE(simulator.host().text().find("Warning:Core doesn't understand coprocessor-function-tag 0f000000\n"),
            std::string::npos);
  // The text from opening is dropped, so the comparison below can be exact and covers only the two
  // transfers.
  simulator.host().clear();
  const RDI_ProcVec *vector = simulator.processor_vector();
  const uint32_t written[3] = {0xA, 0xB1, 0xB2};
  // Mask 3 selects registers 0 and 1. Register 0 takes one word and register 1 two, so three words
  // go over: 0xA, then 0xB1 and 0xB2.
  EXPECT_EQ(vector->cp_write(simulator.processor_handle(), TestModel_Coprocessor, 3, written), 0);
  // The fourth word is a guard: it must keep its value, since only three words are to be filled.
  uint32_t values[4] = {0, 0, 0, 0xEEEEEEEEu};
  EXPECT_EQ(vector->cp_read(simulator.processor_handle(), TestModel_Coprocessor, 3, values), 0);
  EXPECT_EQ(values[0], 0xAu);
  EXPECT_EQ(values[1], 0xB1u);
  EXPECT_EQ(values[2], 0xB2u);
  EXPECT_EQ(values[3], 0xEEEEEEEEu);
  EXPECT_EQ(simulator.host().text(),
            "Corvel_CPWrite: CPnum=10 mask=00000003\n 0 0000000a  1 000000b1 000000b2\n"
            "Corvel_CPRead: CPnum=10 mask=00000003\n 0 0000000a  1 000000b1 000000b2\n");
  // Mask 2 selects register 1 alone. Its words start at the front of the buffer; the register left
  // out leaves no gap.
  uint32_t selected[2] = {0, 0};
  EXPECT_EQ(vector->cp_read(simulator.processor_handle(), TestModel_Coprocessor, 2, selected), 0);
  EXPECT_EQ(selected[0], 0xB1u);
  EXPECT_EQ(selected[1], 0xB2u);
  uint32_t number = TestModel_Coprocessor;
  uint32_t buffer[8] = {0};
  EXPECT_EQ(simulator.info(RDIInfo_DescribeCoPro, &number, buffer), 0);
  EXPECT_EQ(simulator.info(RDIInfo_RequestCoProDesc, &number, buffer), 139);
}

TEST_F(ModelServices, ScaledEventRunsAtTheCoreCycleOfItsMemoryCycle) {
  open({{"MCCFG", "3"}});
  EXPECT_NE(schedule(1, TestModelSchedule_Scaled, 5), nullptr);
  EXPECT_EQ(write_core_value(249, 1), 0);
  const std::vector<TestModelCallback> ran = callbacks();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].tag, 1u);
  // With MCCFG at 3 one memory cycle lasts three core cycles, so memory cycle 5 falls on core
  // cycle 5 * 3 = 15.
  EXPECT_EQ(ran[0].cycle, 15u);
  EXPECT_EQ(core_cycles(), 15u);
}

TEST_F(ModelServices, EventsDueTogetherRunNewestFirst) {
  open();
  schedule(2, TestModelSchedule_At, 100);
  schedule(3, TestModelSchedule_At, 100);
  schedule(4, TestModelSchedule_At, 40);
  // Sub-code 249 moves time on to the pending events and runs them, without executing instructions
  // for it.
  EXPECT_EQ(write_core_value(249, 1), 0);
  const std::vector<TestModelCallback> ran = callbacks();
  ASSERT_EQ(ran.size(), 3u);
  // The due cycle decides first, so tag 4 runs at 40 although it was scheduled last. Tags 3 and 2
  // share cycle 100, and there the later one goes first.
  EXPECT_EQ(ran[0].tag, 4u);
  EXPECT_EQ(ran[0].cycle, 40u);
  EXPECT_EQ(ran[1].tag, 3u);
  EXPECT_EQ(ran[1].cycle, 100u);
  EXPECT_EQ(ran[2].tag, 2u);
  EXPECT_EQ(ran[2].cycle, 100u);
}

TEST_F(ModelServices, AdvanceStopsAfterAThousandEvents) {
  open();
  schedule(5, TestModelSchedule_At, 100, 10);
  EXPECT_EQ(write_core_value(249, 1), 0);
  const std::vector<TestModelCallback> ran = callbacks();
  // A repeating event always has a successor, so without a limit the advance would never end. The
  // thousandth run is at 100 + 999 * 10 = 10090.
  ASSERT_EQ(ran.size(), 1000u);
  EXPECT_EQ(ran[0].cycle, 100u);
  EXPECT_EQ(ran[1].cycle, 110u);
  EXPECT_EQ(ran[999].cycle, 10090u);
  EXPECT_EQ(core_cycles(), 10090u);
}

TEST_F(ModelServices, AdvanceWaitsWhileAnInterruptLineIsActive) {
  open();
  schedule(6, TestModelSchedule_At, 100);
  EXPECT_EQ(write_core_value(206, 1), 0);
  // The request is accepted but moves nothing: no callback, and the cycle count still at 0.
  EXPECT_EQ(write_core_value(249, 1), 0);
  EXPECT_TRUE(callbacks().empty());
  EXPECT_EQ(core_cycles(), 0u);
  // Once the line is released, the same event is still queued and runs on the next advance.
  EXPECT_EQ(write_core_value(206, 0), 0);
  EXPECT_EQ(write_core_value(249, 1), 0);
  EXPECT_EQ(callbacks().size(), 1u);
}

TEST_F(ModelServices, DescheduledEventNeverRuns) {
  open();
  void *handle = schedule(7, TestModelSchedule_At, 50);
  EXPECT_EQ(model_info(TestModel_Deschedule, handle, nullptr), 0);
  // The handle is spent after the first removal, and a second attempt is answered with 160 instead
  // of touching the queue.
  EXPECT_EQ(model_info(TestModel_Deschedule, handle, nullptr), 160);
  void *ran = schedule(8, TestModelSchedule_At, 60);
  EXPECT_EQ(write_core_value(249, 1), 0);
  const std::vector<TestModelCallback> seen = callbacks();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, 8u);
  // An event that has run is gone in the same way as a removed one, so its handle gives 160 too.
  EXPECT_EQ(model_info(TestModel_Deschedule, ran, nullptr), 160);
}

TEST_F(ModelServices, KeyedHookLists) {
  open();
  TestModelKeyedHooks answers = {};
  EXPECT_EQ(model_info(TestModel_KeyedHooks, &answers, nullptr), 0);
  EXPECT_EQ(answers.add, 0);
  EXPECT_EQ(answers.find, 0);
  EXPECT_EQ(answers.found_own_record, 1);
  EXPECT_EQ(answers.remove, 0);
  // Removing the same key twice is reported with 165; the first removal answered 0.
  EXPECT_EQ(answers.remove_again, 165);
  EXPECT_EQ(answers.find_pass_through, 0);
  EXPECT_EQ(answers.pass_through_present, 1);
}

TEST_F(ModelServices, HookListsByKind) {
  open();
  // The answers start at -5, so a 0 below must have been written by the model.
  int answers[2] = {-5, -5};
  EXPECT_EQ(model_info(TestModel_KindHook, answers, nullptr), 0);
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], 0);
}

}  // namespace
