// Tests of the scripted RDI agent, driven through its vectors as a debug
// controller drives an agent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "agent_vector.h"
#include "capturing_hostif.h"
#include "scripted_agent.h"

namespace testkit {
namespace {

// An agent with two Qor modules, opened through its vector.
class OpenedAgent : public ::testing::Test {
 protected:
  // Adds both modules before opening the agent. Module numbers follow the order of adding, so
  // core0 is module 0 and the second is module 1; the tests address them by these numbers.
  void SetUp() override {
    ModuleSetup first;
    first.name = "core0";
    agent.add_module(first);
    ModuleSetup second;
    // The two modules differ on purpose: this one has a long name, kept outside the 8-byte name
    // field, and no vector of its own, so calls for it have to go through the agent's vector.
    second.long_name = "the second core";
    second.own_vector = false;
    agent.add_module(second);
    // Type 0 lacks the reopen bit, so this opens the newest ScriptedAgent alive, which is the
    // fixture's own. The ASSERT keeps the test body from running with a null handle.
    ASSERT_EQ(RDIError_NoError, agent.vector()->open_agent(&handle, 0, nullptr, nullptr, nullptr));
  }

  // The vector through which a controller reaches module m.
  const RDI_ProcVec *vector_of(int m) {
    // The entry is a local copy, but the vector it points to is not, so the returned pointer stays
    // good after this function ends. Module 0 gives its own vector, module 1 the agent's.
    const RDIModuleEntry entry = agent.module_entry(m);
    return entry.rdi ? entry.rdi : agent.vector();
  }

  // GoogleTest builds a new fixture for each test, so memory, points, scripted stops and the log
  // start afresh every time.
  ScriptedAgent agent;
  RDI_AgentHandle handle = nullptr;
};

TEST_F(OpenedAgent, ColdOpenHandsOutTheAgentHandleAndListsTheModules) {
  EXPECT_EQ(agent.handle(), handle);
  EXPECT_TRUE(agent.opened());

  // Count 0 asks for the size only.
  uint32_t count = 0;
  // The count is read and written by the call: 0 goes in, 2 comes out, and with no room asked for
  // the entry pointer may be null.
  ASSERT_EQ(RDIError_NoError, agent.vector()->info(handle, RDIInfo_Modules, &count, nullptr));
  EXPECT_EQ(2u, count);

  RDIModuleEntry entries[32];
  // Cleared first so that the last check below can tell whether a third entry was written.
  std::memset(entries, 0, sizeof entries);
  // Now the count goes in as the room in the array, 32, and comes back as the number of entries
  // filled.
  count = 32;
  ASSERT_EQ(RDIError_NoError, agent.vector()->info(handle, RDIInfo_Modules, &count, entries));
  ASSERT_EQ(2u, count);
  EXPECT_STREQ("Qor", entries[0].type);
  // Compared as 8 raw bytes because the name is a fixed field: "core0" takes five and the other
  // three must be zero.
  EXPECT_EQ(0, std::memcmp(entries[0].name, "core0\0\0\0", 8));
  EXPECT_NE(nullptr, entries[0].rdi);
  EXPECT_EQ(agent.module_handle(0), entries[0].handle);
  EXPECT_STREQ("the second core", RDIModuleEntry_LongName(&entries[1]));
  EXPECT_EQ(nullptr, entries[1].rdi);  // reached through the agent's own vector
  EXPECT_EQ(agent.module_handle(1), entries[1].handle);
  EXPECT_EQ(0, std::memcmp(&entries[2], "\0\0\0\0\0\0\0\0", 8));  // nothing past the list
}

struct ByteOrderCase {
  bool big_endian;
  uint8_t bytes[4];  // 0x11223344 as the target holds it
};

// Checks both directions for each order: a word stored by the test and read through module 0, then
// bytes written through module 1 and loaded by the test. This works across modules because they
// share one memory.
TEST_F(OpenedAgent, MemoryHoldsWordsInTheTargetByteOrder) {
  const ByteOrderCase cases[] = {
      {false, {0x44, 0x33, 0x22, 0x11}},
      {true, {0x11, 0x22, 0x33, 0x44}},
  };
  for (const ByteOrderCase &c : cases) {
    SCOPED_TRACE(c.big_endian ? "big-endian" : "little-endian");
    // The order must be set before the word is stored, because storing lays the bytes out in the
    // order then in force.
    agent.set_big_endian(c.big_endian);
    agent.store_word(0x8000, 0x11223344u);

    uint8_t read_back[4] = {};
    uint32_t count = 4;
    ASSERT_EQ(RDIError_NoError,
              vector_of(0)->read(agent.module_handle(0), 0x8000, read_back, &count, RDIAccess_Word));
    EXPECT_EQ(4u, count);
    EXPECT_EQ(0, std::memcmp(c.bytes, read_back, 4));

    // Bytes written through RDI_Write read back as the same word.
    count = 4;
    ASSERT_EQ(RDIError_NoError,
              vector_of(1)->write(agent.module_handle(1), c.bytes, 0x9000, &count, RDIAccess_Word));
    EXPECT_EQ(0x11223344u, agent.load_word(0x9000));
    // A halfword takes the first two bytes at the address: 11 22 gives 0x1122 in big-endian order,
    // 44 33 gives 0x3344 in little-endian order.
    EXPECT_EQ(c.big_endian ? 0x1122u : 0x3344u, agent.load_half(0x9000));
  }
}

TEST_F(OpenedAgent, ReadStopsAtAnUnreadableRangeWithTheFaultResult) {
  // The eight bytes run from 0x8FFC to 0x9003, so the first four lie below the range refused on
  // the next line and the last four inside it.
  agent.store_bytes(0x8FFC, {1, 2, 3, 4, 5, 6, 7, 8});
  agent.add_unreadable_range(0x9000, 0x100);
  uint8_t buffer[8] = {};
  uint32_t count = 8;
  EXPECT_EQ(RDIError_DataAbort, vector_of(0)->read(agent.module_handle(0), 0x8FFC, buffer, &count, 0));
  // Besides the fault result, the caller learns from the count how much arrived: 4 of the 8 bytes
  // asked for. The rest of the buffer keeps its zeros.
  EXPECT_EQ(4u, count);
  const uint8_t delivered[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(delivered, buffer, 8));

  agent.set_memory_fault_result(RDIError_AddressException);
  count = 1;
  // 0x90FF is the last byte of the range 0x9000 to 0x90FF, so the read is refused at once and the
  // count falls from 1 to 0.
  EXPECT_EQ(RDIError_AddressException, vector_of(0)->read(agent.module_handle(0), 0x90FF, buffer, &count, 0));
  EXPECT_EQ(0u, count);
}

TEST_F(OpenedAgent, RegistersAreBankedByMode) {
  const RDI_ProcVec *v = vector_of(0);
  RDI_ModuleHandle m = agent.module_handle(0);
  // The module starts in Supervisor mode.
  ASSERT_EQ(0x13u, agent.register_value(0, RDIMode_Current, AgentReg_CPSR) & 0x1F);

  // r8 to r14 written in Supervisor mode, then r8 and r13 of other modes.
  const uint32_t svc_values[7] = {8, 9, 10, 11, 12, 13, 14};
  // Mask 0x7F00 has bits 8 to 14 set, and the values are taken from the lowest bit up, so each
  // register receives its own number: r8 gets 8 and r14 gets 14.
  ASSERT_EQ(RDIError_NoError, v->cpu_write(m, 0x13, 0x7F00, svc_values));
  const uint32_t irq_r13 = 0x1313;
  ASSERT_EQ(RDIError_NoError, v->cpu_write(m, 0x12, 1u << 13, &irq_r13));
  const uint32_t fiq_r8 = 0x0808;
  ASSERT_EQ(RDIError_NoError, v->cpu_write(m, 0x11, 1u << 8, &fiq_r8));

  struct BankCase {
    unsigned mode;
    unsigned reg;
    uint32_t expected;
  };
  // Each row reads one register after the three writes above. Rows that expect a Supervisor value
  // or 0 show that a write to one bank did not leak into another.
  const BankCase cases[] = {
      {0x12, 13, 0x1313},            // IRQ r13: its own bank
      {0x13, 13, 13},                // Supervisor r13 unchanged by the IRQ write
      {0x12, 8, 8},                  // IRQ r8: shared with Supervisor
      {0x11, 8, 0x0808},             // FIQ r8: the FIQ bank
      {0x10, 13, 0},                 // User r13: bank 0, never written
      {0x1F, 14, 0},                 // System shares User's bank
      {0x10, AgentReg_SPSR, 0x1D3},  // User has no SPSR: reads the CPSR
  };
  for (const BankCase &c : cases) {
    uint32_t value = 0xDEADBEEF;
    // A mask with one bit delivers one word. The 0xDEADBEEF put there beforehand would show up if
    // the call answered success without storing anything.
    ASSERT_EQ(RDIError_NoError, v->cpu_read(m, c.mode, 1u << c.reg, &value));
    EXPECT_EQ(c.expected, value) << "mode " << c.mode << " register " << c.reg;
  }

  // Switching the current mode to FIQ through CPSR makes the FIQ bank current.
  const uint32_t fiq_cpsr = 0xD1;
  // The low five bits of 0xD1 are 0x11, the FIQ mode. RDIReg_CPSR is already a mask bit, whereas
  // AgentReg numbers have to be shifted into one.
  ASSERT_EQ(RDIError_NoError, v->cpu_write(m, RDIMode_Current, RDIReg_CPSR, &fiq_cpsr));
  uint32_t r8 = 0;
  ASSERT_EQ(RDIError_NoError, v->cpu_read(m, RDIMode_Current, 1u << 8, &r8));
  // The same register read before the switch would have given Supervisor's 8.
  EXPECT_EQ(0x0808u, r8);
}

// Only the program counter is set, yet it comes back twice, since the R15 and PC mask bits both
// name it. Each bit still takes a word of its own, so CPSR lands in the third.
TEST_F(OpenedAgent, RegisterMaskPacksR15PcAndCpsrInBitOrder) {
  agent.set_register(0, RDIMode_Current, AgentReg_PC, 0x8000);
  uint32_t values[3] = {};
  ASSERT_EQ(RDIError_NoError, vector_of(0)->cpu_read(agent.module_handle(0), RDIMode_Current,
                                                     RDIReg_R15 | RDIReg_PC | RDIReg_CPSR, values));
  EXPECT_EQ(0x8000u, values[0]);
  EXPECT_EQ(0x8000u, values[1]);
  EXPECT_EQ(0x1D3u, values[2]);
}

TEST_F(OpenedAgent, CoprocessorRegistersArePackedBySize) {
  // The sizes are in words, by register number: registers 0 and 2 take one word, register 1 takes
  // two.
  agent.define_coprocessor(0, 11, {1, 2, 1});
  agent.set_coprocessor_register(0, 11, 1, {0xA, 0xB});
  agent.set_coprocessor_register(0, 11, 2, {0xC});
  uint32_t values[3] = {};
  RDI_ModuleHandle m = agent.module_handle(0);
  // Mask 0x6 picks registers 1 and 2. Register 1 fills the first two words and register 2 the
  // third; register 0 is skipped and leaves no gap.
  ASSERT_EQ(RDIError_NoError, vector_of(0)->cp_read(m, 11, 0x6, values));
  EXPECT_EQ(0xAu, values[0]);
  EXPECT_EQ(0xBu, values[1]);
  EXPECT_EQ(0xCu, values[2]);

  const uint32_t written[3] = {1, 2, 3};
  // Mask 0x3 picks registers 0 and 1, so the first word goes to register 0 and the next two to
  // register 1.
  ASSERT_EQ(RDIError_NoError, vector_of(0)->cp_write(m, 11, 0x3, written));
  EXPECT_EQ(std::vector<uint32_t>{1}, agent.coprocessor_register(0, 11, 0));
  EXPECT_EQ((std::vector<uint32_t>{2, 3}), agent.coprocessor_register(0, 11, 1));
  // Coprocessor 10 was never defined for this module, so the read is refused.
  EXPECT_EQ(RDIError_UnknownCoPro, vector_of(0)->cp_read(m, 10, 1, values));
}

TEST_F(OpenedAgent, PointsTakeConfiguredHandlesAndRefusals) {
  // Handles start at 0x100 and grow by 4, which gives 0x100 to the breakpoint and 0x104 to the
  // watchpoint.
  agent.set_point_handles(0x100, 4);
  agent.refuse_point_at(0x8010, RDIError_CantSetPoint);
  RDI_ModuleHandle m = agent.module_handle(0);
  const RDI_ProcVec *v = vector_of(0);

  RDI_PointHandle first = RDI_NoPointHandle, second = RDI_NoPointHandle, refused = RDI_NoPointHandle;
  EXPECT_EQ(RDIError_NoError, v->set_break(m, 0x8000, RDIPoint_Exact, 0, nullptr, &first));
  EXPECT_EQ(RDIError_NoError, v->set_watch(m, 0x9000, RDIPoint_Range, RDIWatch_DataWrites, 4, nullptr, &second));
  EXPECT_EQ(RDIError_CantSetPoint, v->set_break(m, 0x8010, RDIPoint_Lisk, 0, nullptr, &refused));
  EXPECT_EQ(0x100u, first);
  EXPECT_EQ(0x104u, second);
  EXPECT_EQ(RDI_NoPointHandle, refused);

  // The refused point is not kept, so two remain, in the order they were set; index 1 is the
  // watchpoint.
  ASSERT_EQ(2u, agent.points().size());
  EXPECT_TRUE(agent.points()[1].watch);
  EXPECT_EQ(RDIWatch_DataWrites, agent.points()[1].data_type);

  EXPECT_EQ(RDIError_NoSuchPoint, v->clear_break(m, second));  // a watch handle is no breakpoint
  EXPECT_EQ(RDIError_NoError, v->clear_watch(m, second));
  // The clear just before removed the point, so its handle no longer leads to anything.
  EXPECT_EQ(RDIError_NoSuchPoint, v->clear_watch(m, second));
  EXPECT_EQ(1u, agent.points().size());
}

TEST_F(OpenedAgent, ScriptedStopsAreTakenInOrderByExecuteAndStep) {
  // The run below names module 0, but this stop reports module 1, so the program counter 0x8004
  // goes to module 1 and the caller's module handle is changed to match.
  ScriptedStop at_breakpoint = ScriptedStop::with(RDIError_BreakpointReached, 0x8004u, 7);
  at_breakpoint.module = 1;
  agent.script_stop(at_breakpoint);
  agent.script_stop(ScriptedStop::with(RDIError_NoError, 0x8008u));

  RDI_ModuleHandle module = agent.module_handle(0);
  RDI_PointHandle point = 0;
  EXPECT_EQ(RDIError_BreakpointReached, agent.vector()->execute(handle, &module, 0, &point));
  EXPECT_EQ(7u, point);
  EXPECT_EQ(agent.module_handle(1), module);  // the stop names the module that stopped
  EXPECT_EQ(0x8004u, agent.register_value(1, RDIMode_Current, AgentReg_PC));

  // The handle variable now holds module 1, as the run above left it. The second stop names no
  // module, so it applies to the one passed in and sets module 1's program counter.
  EXPECT_EQ(RDIError_NoError, agent.vector()->step(handle, &module, 0, 1, &point));
  EXPECT_EQ(RDI_NoPointHandle, point);
  EXPECT_EQ(0x8008u, agent.register_value(1, RDIMode_Current, AgentReg_PC));

  // With the script used up a run answers 0 and leaves everything alone.
  point = 3;
  // The point handle was preset to 3 to show that it is overwritten with RDI_NoPointHandle even
  // when no stop is left; the program counter is what stays as it was.
  EXPECT_EQ(RDIError_NoError, agent.vector()->execute(handle, &module, 0, &point));
  EXPECT_EQ(RDI_NoPointHandle, point);
  EXPECT_EQ(0x8008u, agent.register_value(1, RDIMode_Current, AgentReg_PC));
  EXPECT_EQ(0u, agent.scripted_stops_left());
}

TEST_F(OpenedAgent, BlockingExecuteEndsWhenAnotherThreadSendsTheStopRequest) {
  agent.script_stop(ScriptedStop::until_stop_request(0x8100u));
  RDI_ModuleHandle module = agent.module_handle(0);
  RDI_PointHandle point = 0;
  int run_result = -1;
  // The run blocks until the stop request arrives, so it needs its own thread. It writes the
  // locals by reference, and they may be read here only after the join.
  std::thread runner([&] { run_result = agent.vector()->execute(handle, &module, 0, &point); });

  // Without this wait the request could be sent before the run had begun to wait for it.
  agent.wait_until_running();
  uint32_t signal = RDISignal_Stop;
  EXPECT_EQ(RDIError_NoError, agent.vector()->info(module, RDIInfo_Signal, &signal, nullptr));
  runner.join();

  EXPECT_EQ(RDIError_UserInterrupt, run_result);
  EXPECT_EQ(RDI_NoPointHandle, point);
  EXPECT_EQ(0x8100u, agent.register_value(0, RDIMode_Current, AgentReg_PC));
  // The log keeps the order of the calls: the run began before the request.
  std::vector<CallRecord> calls = agent.log().records();
  // Guards the index size() - 2 below, which would wrap round on a shorter log.
  ASSERT_LE(2u, calls.size());
  EXPECT_EQ("RDI_Execute(m0, 0x0) = 147", calls[calls.size() - 2].text());
  // The signal is logged by its value, not by the address of the variable: 0x93 is 147, the same
  // number the run returns.
  EXPECT_EQ("RDI_Info(m0, 0x100, 0x93) = 0", calls.back().text());
}

TEST_F(OpenedAgent, InfoTableAnswersByModuleThenForAnyHandle) {
  // With no module given, this answer serves every handle that has no entry of its own. The next
  // line adds one for the agent handle, which then gets 0x8005 while module 0 still gets 0x8000.
  agent.answer_info(RDIInfo_Target, RDIError_NoError, {0x8000});
  agent.answer_info(RDIInfo_Target, RDIError_NoError, {0x8005}, {}, kAgentTarget);
  // A handler writes through the arguments itself and can tell the modules apart by the request's
  // module number.
  agent.on_info(RDIInfo_Points, [](const InfoRequest &request) {
    *static_cast<uint32_t *>(request.arg1) = request.module == 1 ? 4355u : 4607u;
    return RDIError_NoError;
  });
  struct InfoCase {
    RDI_ModuleHandle target;
    unsigned code;
    int result;
    uint32_t word;
  };
  const InfoCase cases[] = {
      {handle, RDIInfo_Target, RDIError_NoError, 0x8005},
      {agent.module_handle(0), RDIInfo_Target, RDIError_NoError, 0x8000},
      {agent.module_handle(0), RDIInfo_Points, RDIError_NoError, 4607},
      {agent.module_handle(1), RDIInfo_Points, RDIError_NoError, 4355},
      {agent.module_handle(0), RDIInfo_Step, RDIError_UnimplementedMessage, 0xFFFFFFFF},
      {agent.module_handle(0), RDIInfo_Modules, RDIError_UnimplementedMessage, 0xFFFFFFFF},
  };
  for (const InfoCase &c : cases) {
    // The preset shows whether an answer was written. The last two cases expect it untouched:
    // RDIInfo_Step has no entry, and the module list is not answered on a module handle.
    uint32_t word = 0xFFFFFFFF;
    EXPECT_EQ(c.result, agent.vector()->info(c.target, c.code, &word, nullptr)) << c.code;
    EXPECT_EQ(c.word, word) << c.code;
  }
}

// Objects with static storage lie in the program's image, which the 64-bit
// configuration places above 4 GiB: a pointer to them cut to 32 bits would
// differ from the pointer.
const uint32_t kFeatureRecord[9] = {0, 0, 0, 0, 0, 0, 0, 5, 0};
ToolConf static_config;

TEST_F(OpenedAgent, PointerArgumentsAndAnswersKeepTheWholePointer) {
  agent.answer_info_pointer(RDIInfo_AllowedWhileRunning, RDIError_NoError, kFeatureRecord);
  const uint32_t *answer = nullptr;
  // The call gets the address of a pointer variable and must store a full pointer there, not a
  // 32-bit word.
  ASSERT_EQ(RDIError_NoError, agent.vector()->info(handle, RDIInfo_AllowedWhileRunning, &answer, nullptr));
  EXPECT_EQ(kFeatureRecord, answer);

  RDI_ModuleHandle m = agent.module_handle(0);
  ASSERT_EQ(RDIError_NoError, vector_of(0)->open(m, 0x0A, &static_config, nullptr, nullptr));
  std::vector<CallRecord> opens = agent.log().records_of("RDI_Open");
  ASSERT_EQ(1u, opens.size());
  // The logged arguments start after the handle: the type, the configuration pointer and the null
  // host interface.
  EXPECT_EQ((std::vector<uintptr_t>{0x0A, reinterpret_cast<uintptr_t>(&static_config), 0}), opens[0].args);
  std::vector<CallRecord> infos = agent.log().records_of("RDI_Info");
  ASSERT_EQ(1u, infos.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&answer), infos[0].args[1]);
  char expected[64];
  // The expected text is built at run time because the address of static_config is not known
  // beforehand.
  std::snprintf(expected, sizeof expected, "RDI_Open(m0, 0xa, 0x%llx, 0x0) = 0",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&static_config)));
  EXPECT_EQ(expected, opens[0].text());
}

TEST_F(OpenedAgent, RefusedCallsAnswerTheirResultOnceAndChangeNothing) {
  agent.store_word(0x8000, 0x12345678);
  agent.refuse_next(RDIEntry_Read, RDIError_UnimplementedMessage);
  uint32_t word = 0;
  uint32_t count = 4;
  RDI_ModuleHandle m = agent.module_handle(0);
  EXPECT_EQ(RDIError_UnimplementedMessage, vector_of(0)->read(m, 0x8000, &word, &count, RDIAccess_Word));
  EXPECT_EQ(0u, word);
  // The count is not set again, so this read also relies on the refused call having left 4 in it.
  EXPECT_EQ(RDIError_NoError, vector_of(0)->read(m, 0x8000, &word, &count, 0));
  EXPECT_EQ(0x12345678u, word);  // the test host is little-endian, as is the agent
}

TEST_F(OpenedAgent, EveryCallIsLoggedWithItsArguments) {
  // Drops the record of the opening in SetUp, so that the whole log text can be compared.
  agent.log().clear();
  uint8_t buffer[4];
  uint32_t count = 4;
  RDI_ModuleHandle m = agent.module_handle(1);
  vector_of(1)->read(m, 0x8000, buffer, &count, RDIAccess_Word);
  const uint32_t r0 = 5;
  // Mask 1 selects r0, and the log shows the value written, 0x5, not the address it came from.
  vector_of(1)->cpu_write(m, 0x10, 1, &r0);
  RDI_PointHandle point;
  vector_of(1)->set_break(m, 0x8004, RDIPoint_Lisk, 0, nullptr, &point);
  agent.vector()->close_agent(handle);
  // 0x10 is no handle of this agent, so the log shows "?" and the answer is 128. A null handle
  // would not do here, as it leads to the first module.
  agent.vector()->info(reinterpret_cast<void *>(0x10), RDIInfo_Target, nullptr, nullptr);

  EXPECT_EQ(
      "RDI_Read(m1, 0x8000, 0x4, 0x3) = 0\n"
      "RDI_CPUWrite(m1, 0x10, 0x1, 0x5) = 0\n"
      "RDI_SetBreak(m1, 0x8004, 0x10, 0x0, 0x0) = 0\n"
      "RDI_CloseAgent(agent) = 0\n"
      "RDI_Info(?, 0x0, 0x0, 0x0) = 128\n",
      agent.log().text());
  EXPECT_EQ(1u, agent.log().count_of("RDI_CPUWrite"));
  EXPECT_FALSE(agent.opened());
}

TEST(ScriptedAgentVector, WithheldEntriesAreNullInTheirVectorOnly) {
  ScriptedAgent agent;
  agent.add_module(ModuleSetup());
  // Withholds read from module 0's vector; the next line names no module and so takes load_agent
  // out of the agent's vector. Each must leave the other vector's entries in place.
  agent.withhold_entry(RDIEntry_Read, 0);
  agent.withhold_entry(RDIEntry_LoadAgent);
  EXPECT_EQ(nullptr, agent.module_entry(0).rdi->read);
  EXPECT_NE(nullptr, agent.module_entry(0).rdi->write);
  EXPECT_NE(nullptr, agent.vector()->read);
  EXPECT_EQ(nullptr, agent.vector()->load_agent);
  EXPECT_EQ(0, std::memcmp(agent.vector()->name, "SCRIPTED\0\0\0\0", 12));
}

TEST_F(OpenedAgent, ABlockingRunPrintsThroughTheHostInterfaceWhileItWaits) {
  CapturingHostIF host;
  RDI_AgentHandle reopened = handle;
  // SetUp opened the agent without a host interface, so it is opened again with one for the run to
  // print through.
  ASSERT_EQ(RDIError_NoError, agent.vector()->open_agent(&reopened, 1, nullptr, host.hostif(), nullptr));
  ScriptedStop stop = ScriptedStop::until_stop_request();
  stop.print_every_ms = 5;
  agent.script_stop(stop);
  RDI_ModuleHandle module = agent.module_handle(0);
  RDI_PointHandle point = 0;
  std::thread runner([&] { agent.vector()->execute(handle, &module, 0, &point); });
  agent.wait_until_running();
  while (host.text().size() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  uint32_t signal = RDISignal_Stop;
  EXPECT_EQ(RDIError_NoError, agent.vector()->info(module, RDIInfo_Signal, &signal, nullptr));
  runner.join();
  // How many dots arrive depends on timing, so the test checks that there is nothing but dots. The
  // join above ensures that printing has ended.
  EXPECT_EQ(std::string::npos, host.text().find_first_not_of('.')) << host.text();
}

TEST_F(OpenedAgent, AScriptedFaultIsRaisedInsideTheNextCall) {
  uint32_t word = 0, count = 4;
  // The fault is used up by one call: the first read throws std::runtime_error out of the vector
  // entry, and the same read then succeeds.
  agent.fault_next(RDIEntry_Read, ScriptedAgent::Fault::language);
  EXPECT_THROW(vector_of(0)->read(agent.module_handle(0), 0, &word, &count, 0), std::runtime_error);
  EXPECT_EQ(RDIError_NoError, vector_of(0)->read(agent.module_handle(0), 0, &word, &count, 0));
}

TEST(ScriptedAgentGroups, GroupedRegistersAreKeptByModeAndFailAsScripted) {
  ScriptedAgent agent;
  ModuleSetup setup;
  setup.type = "Fiddock";
  setup.grouped_registers = true;
  agent.add_module(setup);
  // Register 31 is set in modes 3 and 4 with different values, which would overwrite each other if
  // the modes shared registers.
  agent.set_register(0, 3, 31, 0xAB);
  agent.set_register(0, 4, 31, 0xCD);
  const RDI_ProcVec *vector = agent.module_entry(0).rdi;
  uint32_t values[2] = {};
  // Bits 0 and 31: register 0 (never set, 0) and register 31 of the mode.
  ASSERT_EQ(RDIError_NoError, vector->cpu_read(agent.module_handle(0), 3, 0x80000001u, values));
  EXPECT_EQ(0u, values[0]);
  EXPECT_EQ(0xABu, values[1]);
  uint32_t written[2] = {0x11, 0x22};
  // Mask 0x30 has bits 4 and 5 set, so 0x11 goes to register 4 and 0x22 to register 5 of mode 7.
  ASSERT_EQ(RDIError_NoError, vector->cpu_write(agent.module_handle(0), 7, 0x30, written));
  EXPECT_EQ(0x11u, agent.register_value(0, 7, 4));
  EXPECT_EQ(0x22u, agent.register_value(0, 7, 5));
  EXPECT_EQ(0xCDu, agent.register_value(0, 4, 31));
  // Queues one failure for mode 3. The first read of that mode takes it; the later reads of modes
  // 4 and 3 succeed.
  agent.fail_register_read(0, 3, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, vector->cpu_read(agent.module_handle(0), 3, 1, values));
  EXPECT_EQ(RDIError_NoError, vector->cpu_read(agent.module_handle(0), 4, 1, values));
  EXPECT_EQ(RDIError_NoError, vector->cpu_read(agent.module_handle(0), 3, 1, values));
}

TEST(ScriptedAgentRdi10, TheOlderFaceActsOnTheFirstModule) {
  ScriptedAgent agent;
  agent.add_module({});
  agent.set_cpu_names({"Corvel-A", "Tarn"});
  // Calls through this vector carry no handle, so the agent must exist before they are made, and
  // they act on its module 0.
  RDI10ProcVec vector = scripted_agent_vector10();
  EXPECT_STREQ("SCRIPTED10", vector.name);
  // Zeroing the block leaves its text words null, which the agent records as empty optionals; only
  // target_name is given a text.
  RDI10ConfigBlock block = {};
  block.processor = 1;
  block.target_name = "bench";
  EXPECT_EQ(RDIError_NoError, vector.open(0, &block, nullptr, nullptr));
  ASSERT_EQ(1u, agent.rdi10_opens().size());
  EXPECT_EQ(1u, agent.rdi10_opens()[0].block.processor);
  EXPECT_EQ(std::optional<std::string>("bench"), agent.rdi10_opens()[0].target_name);
  EXPECT_EQ(std::nullopt, agent.rdi10_opens()[0].config_to_load);
  EXPECT_TRUE(agent.module_opened(0));
  agent.store_word(0x200, 0x01020304);
  uint32_t word = 0, count = 4;
  EXPECT_EQ(RDIError_NoError, vector.read(0x200, &word, &count));
  EXPECT_EQ(0x01020304u, word);
  uint32_t pc = 0x8888;
  EXPECT_EQ(RDIError_NoError, vector.cpu_write(RDIMode_Current, 1u << AgentReg_PC, &pc));
  EXPECT_EQ(0x8888u, agent.register_value(0, RDIMode_Current, AgentReg_PC));
  RDI_PointHandle point = RDI_NoPointHandle;
  EXPECT_EQ(RDIError_NoError, vector.set_break(0x8000, 0, 0, &point));
  ASSERT_EQ(1u, agent.points().size());
  EXPECT_EQ(0x8000u, agent.points()[0].address);
  // The stop reuses the handle that set_break returned, so the run can be checked to report the
  // same point.
  agent.script_stop(ScriptedStop::with(RDIError_BreakpointReached, 0x8000u, point));
  RDI_PointHandle hit = RDI_NoPointHandle;
  EXPECT_EQ(RDIError_BreakpointReached, vector.execute(&hit));
  EXPECT_EQ(point, hit);
  const RDI_NameList *names = vector.cpu_names();
  ASSERT_NE(nullptr, names);
  EXPECT_STREQ("Tarn", names->names[1]);
  // No driver names were set, and the answer is then a null list, not an empty one.
  EXPECT_EQ(nullptr, vector.driver_names());
  EXPECT_EQ(RDIError_NoError, vector.close());
  EXPECT_FALSE(agent.module_opened(0));
}

}  // namespace
}  // namespace testkit
