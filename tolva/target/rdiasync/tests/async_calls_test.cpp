// Calls through the "RDI151ASYNC" vector: made on the worker thread, the
// host interface relayed, entries the target lacks, faults inside the
// target, the converter's own texts, the Info codes it answers or changes,
// module vectors routed through the handle table, and threads without a
// converter.
#include <string.h>

#include <thread>

#include "async_fixture.h"
#include "host_services.h"
#include "rdi_info.h"

namespace async_test {
namespace {

using Calls = AsyncFixture;

constexpr char kBanner[] = "Qor RDI 1.5.1 -> ASYNC RDI Protocol Converter Kva v1.2 [Build number 848].\n";

TEST_F(Calls, CreationHandsOutTheVectorAndTheServiceProcedure) {
  ASSERT_NE(nullptr, converter);
  ASSERT_NE(nullptr, vector);
  EXPECT_STREQ("RDI151ASYNC", vector->name);
  EXPECT_EQ(converter, registered);
  EXPECT_NE(nullptr, service);
  // Every entry is offered.
  const void *const *entries = reinterpret_cast<const void *const *>(&vector->open_agent);
  for (int i = 0; i < RDIEntry_Count; ++i) EXPECT_NE(nullptr, entries[i]) << i;
}

TEST_F(Calls, TheTargetIsCalledOnTheWorkerWithARelayOfTheHostInterface) {
  uint32_t caller = thread_current_id(), seen = 0;
  agent.on_info(0x777, [&](const testkit::InfoRequest &) {
    seen = thread_current_id();
    return 0;
  });
  ASSERT_EQ(0, open_agent());
  EXPECT_EQ(agent.handle(), handle);
  const HostIF *relay = agent.opened_hostif();
  ASSERT_NE(nullptr, relay);
  EXPECT_NE(host.hostif(), relay);
  EXPECT_EQ(kBanner, host.text());
  EXPECT_EQ(0, vector->info(handle, 0x777, nullptr, nullptr));
  EXPECT_NE(0u, seen);
  EXPECT_NE(caller, seen);
  // What the target prints through the relay reaches the controller.
  host.clear();
  EXPECT_EQ(3, relay->write_text(relay->console_handle, "abc", 3));
  relay->write_char(relay->console_handle, 'd');
  EXPECT_EQ("abcd", host.text());
}

TEST_F(Calls, EntriesTheTargetLacksAnswer254AndNoList) {
  ASSERT_EQ(0, open_agent());
  agent.withhold_entry(RDIEntry_Read);
  agent.withhold_entry(RDIEntry_DriverNames);
  agent.withhold_entry(RDIEntry_ErrMess);
  uint32_t word = 0, count = 4;
  EXPECT_EQ(254, vector->read(handle, 0, &word, &count, 0));
  EXPECT_EQ(nullptr, vector->driver_names(handle));
  char text[16] = "unchanged";
  EXPECT_EQ(0, vector->err_mess(handle, text, sizeof text, 5));
  EXPECT_STREQ("unchanged", text);
  agent.set_cpu_names({"Corvel-A", "Tarn"});
  const RDI_NameList *names = vector->cpu_names(handle);
  ASSERT_NE(nullptr, names);
  EXPECT_EQ(2, names->count);
}

TEST_F(Calls, AFaultInsideTheTargetGives4095AndItsText) {
  ASSERT_EQ(0, open_agent());
  agent.store_word(0x100, 0x11223344);
  uint32_t word = 0, count = 4;
  agent.fault_next(RDIEntry_Read, testkit::ScriptedAgent::Fault::language);
  EXPECT_EQ(4095, vector->read(handle, 0x100, &word, &count, 0));
#if defined(_WIN32)
  // A structured exception (an access violation) is caught as well.
  agent.fault_next(RDIEntry_CPURead, testkit::ScriptedAgent::Fault::access_violation);
  EXPECT_EQ(4095, vector->cpu_read(handle, 255, 1, &word));
#endif
  // The worker goes on with the next request.
  count = 4;
  EXPECT_EQ(0, vector->read(handle, 0x100, &word, &count, 0));
  EXPECT_EQ(0x11223344u, word);
  char text[128] = {};
  const char *expected = "ASYNC RDI wrapper caught unknown exception in target DLL. Target may not be debuggable.";
  EXPECT_EQ(int(strlen(expected)), vector->err_mess(handle, text, sizeof text, 4095));
  EXPECT_STREQ(expected, text);
  uint32_t code = 4095, kind = 0;
  EXPECT_EQ(0, vector->info(handle, 58, &code, &kind));
  EXPECT_EQ(1u, kind);
}

TEST_F(Calls, TheConvertersOwnTextsAreCutToTheBuffer) {
  ASSERT_EQ(0, open_agent());
  agent.set_error_text(5, "target five");
  struct Case {
    int code;
    int length;
    const char *text;
  };
  const Case cases[] = {
      {4093, 64, "ASYNC RDI wrapper: RDI call was not properly synchronized."},
      {4094, 64, "ASYNC RDI wrapper was not properly initialised."},
      {4094, 9, "ASYNC RDI"},
      {5, 64, "target five"},
  };
  for (const Case &c : cases) {
    char text[80];
    memset(text, 0, sizeof text);
    int copied = vector->err_mess(handle, text, c.length, c.code);
    EXPECT_EQ(std::string(c.text), std::string(text, strnlen(text, sizeof text))) << c.code;
    if (c.code >= 4093) {
      EXPECT_EQ(int(strlen(c.text)), copied) << c.code;
    }
  }
}

TEST_F(Calls, InfoAnswersTheConverterRewrites) {
  ASSERT_EQ(0, open_agent());
  struct Capability {
    uint32_t target_word;
    uint32_t seen;
  };
  for (const Capability &c : {Capability{0x80000, 0x480000}, Capability{0x1, 0x800001}}) {
    agent.answer_info(RDIInfo_Target, 0, {c.target_word});
    uint32_t capabilities = 0, level = 0;
    EXPECT_EQ(0, vector->info(handle, RDIInfo_Target, &capabilities, &level));
    EXPECT_EQ(c.seen, capabilities) << std::hex << c.target_word;
  }
  // Info 51, which the target does not answer.
  agent.answer_info(RDIInfo_Target, 0, {0xFFFFFFFF});
  uint32_t which = 0, answer = 0;
  EXPECT_EQ(0, vector->info(handle, 51, &which, &answer));
  EXPECT_EQ(0x107FFu, answer);
  which = 1;
  answer = 9;
  EXPECT_EQ(0, vector->info(handle, 51, &which, &answer));
  EXPECT_EQ(0u, answer);
  which = 2;
  EXPECT_EQ(166, vector->info(handle, 51, &which, &answer));
  // Info 50 refused: the converter's own answer, named after the target, with its Info entry.
  const RDI_ProcVec *allowed = nullptr;
  EXPECT_EQ(254, vector->info(handle, 50, &allowed, nullptr));
  ASSERT_NE(nullptr, allowed);
  EXPECT_STREQ(agent.vector()->name, allowed->name);
  EXPECT_EQ(agent.vector()->info, allowed->info);
  EXPECT_EQ(nullptr, allowed->read);
  EXPECT_EQ(nullptr, allowed->execute);
  EXPECT_EQ(0, vector->info(handle, 0x750, nullptr, nullptr));
  // Info 58 of another code is the target's.
  agent.answer_info(58, 7);
  uint32_t code = 12, kind = 0;
  EXPECT_EQ(7, vector->info(handle, 58, &code, &kind));
  // Input refusal: Info 43 sets it, and Info 0x751 then answers 163.
  EXPECT_EQ(0, vector->info(handle, RDIASyncInfo_ReRead, nullptr, nullptr));
  agent.answer_info(43, 0);
  EXPECT_EQ(0, vector->info(handle, 43, nullptr, nullptr));
  EXPECT_EQ(163, vector->info(handle, RDIASyncInfo_ReRead, nullptr, nullptr));
}

TEST_F(Calls, ModuleVectorsAreHiddenAndReachedThroughTheHandleTable) {
  ASSERT_EQ(0, open_agent());
  RDIModuleEntry entries[4] = {};
  uint32_t count = 4;
  ASSERT_EQ(0, vector->info(handle, RDIInfo_Modules, &count, entries));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(nullptr, entries[0].rdi);
  EXPECT_EQ(agent.module_handle(0), entries[0].handle);
  // The agent's own vector lacks the register read; the module's has it.
  agent.withhold_entry(RDIEntry_CPURead);
  uint32_t value = 0;
  EXPECT_EQ(0, vector->cpu_read(entries[0].handle, 255, 1, &value));
  EXPECT_EQ(254, vector->cpu_read(handle, 255, 1, &value));
  // A count of zero asks only for the number: nothing is entered or hidden.
  agent.add_module({});
  count = 0;
  EXPECT_EQ(0, vector->info(handle, RDIInfo_Modules, &count, entries));
  EXPECT_EQ(2u, count);
}

TEST_F(Calls, AThreadWithoutAConverterGets4094) {
  ASSERT_EQ(0, open_agent());
  int result = 0;
  std::thread other([&] {
    uint32_t value = 0;
    result = vector->cpu_read(handle, 255, 1, &value);
  });
  other.join();
  EXPECT_EQ(4094, result);
  EXPECT_TRUE(calls_of("RDI_CPURead").empty());
}

TEST_F(Calls, AThreadBelongsToTheNewestConverterUntilItIsFreed) {
  ASSERT_EQ(0, open_agent());
  RDIAsyncConverter *second = RDIASyncConv_WINRDI_151ToASync(agent.vector(), nullptr, nullptr);
  ASSERT_NE(nullptr, second);
  // The test thread now belongs to the second converter.
  uint32_t value = 0;
  EXPECT_EQ(0, vector->cpu_read(agent.module_handle(0), 255, 1, &value));
  EXPECT_EQ(1, RDIASyncConv_Free(second));
  // The thread left the registry with it.
  EXPECT_EQ(4094, vector->cpu_read(agent.module_handle(0), 255, 1, &value));
  EXPECT_EQ(1, RDIASyncConv_Free(converter));
  converter = nullptr;
}

}  // namespace
}  // namespace async_test
