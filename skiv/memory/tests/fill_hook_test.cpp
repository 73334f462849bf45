// Fill hooks: plug-ins register them through the flat memory's Info handler, the newest
// one gives a new chunk its first contents, and they can be removed again.
#include "memory_test_support.h"

#include "rdi_info.h"

namespace skiv_memory_test {
namespace {

struct HookLog {
  uint32_t pattern;
  int calls = 0;
  FillHook *hook = nullptr;
  uint32_t address = 0;
  uint32_t *buffer = nullptr;
  uint32_t length = 0;
};

int recording_fill(FillHook *hook, uint32_t address, uint32_t *buffer, uint32_t length) {
  HookLog *log = static_cast<HookLog *>(hook->argument);
  ++log->calls;
  log->hook = hook;
  log->address = address;
  log->buffer = buffer;
  log->length = length;
  for (uint32_t i = 0; i < length / 4; ++i) buffer[i] = log->pattern;
  return 0;
}

class FillHookTest : public FlatMemoryTest {
 protected:
  int add_hook(HookLog *log, void **handle) {
    CoreHookRequest request{FlatMemory_FillHookType, 0};
    CoreHookRecord descriptor{nullptr, reinterpret_cast<void *>(&recording_fill), log};
    const int result = FlatMem_InfoHandler(memory_, RDIInfo_AddCoreHook, &request, &descriptor);
    *handle = descriptor.next;
    return result;
  }
  int remove_hook(void *handle) {
    CoreHookRequest request{FlatMemory_FillHookType, 0};
    return FlatMem_InfoHandler(memory_, RDIInfo_RemoveCoreHook, &request, handle);
  }
};

TEST_F(FillHookTest, TheNewestHookFillsANewChunk) {
  HookLog older{0x11111111}, newer{0x5A5A5A5A};
  void *older_handle = nullptr, *newer_handle = nullptr;
  ASSERT_EQ(0, add_hook(&older, &older_handle));
  ASSERT_EQ(0, add_hook(&newer, &newer_handle));
  EXPECT_NE(nullptr, newer_handle);
  EXPECT_NE(older_handle, newer_handle);

  uint32_t value = 0x77;
  EXPECT_EQ(1, access_memory(0x00070003, &value, 0x113));
  EXPECT_EQ(0, older.calls);
  ASSERT_EQ(1, newer.calls);
  EXPECT_EQ(newer_handle, newer.hook);
  EXPECT_EQ(0x00070003u, newer.address);
  EXPECT_EQ(memory_->PageTable[7], newer.buffer);
  EXPECT_EQ(65536u, newer.length);
  EXPECT_EQ(0x775A5A5Au, read_word(0x00070000));
  EXPECT_EQ(0x5A5A5A5Au, read_word(0x0007FFFC));
  EXPECT_EQ(0xE7FF0010u, read_word(0x00080000)) << "a read allocated through the hook";
}

TEST_F(FillHookTest, RemovingAHookHandsChunksBackToTheOneBeforeIt) {
  HookLog log{0x5A5A5A5A};
  void *handle = nullptr;
  ASSERT_EQ(0, add_hook(&log, &handle));
  EXPECT_EQ(0, remove_hook(handle));
  EXPECT_EQ(164, remove_hook(handle));
  write_word(0x00070000, 1);
  EXPECT_EQ(0, log.calls);
  EXPECT_EQ(0xE800E800u, read_word(0x00070004));
}

TEST_F(FillHookTest, WithEveryHookRemovedChunksStillStartAsTheFillPattern) {
  EXPECT_EQ(0, remove_hook(memory_->FillHooks));
  EXPECT_EQ(nullptr, memory_->FillHooks);
  write_word(0x00070000, 1);
  EXPECT_EQ(0xE800E800u, read_word(0x00070004));
  EXPECT_EQ(0xE7FF0010u, read_word(0x00070008));
}

struct RequestCase {
  const char *name;
  int32_t stats_enabled;
  unsigned code;
  uint32_t sub_code;
  int expected;
};

const RequestCase kNotServed[] = {
    {"statistics_off_add", 0, RDIInfo_AddCoreHook, FlatMemory_FillHookType, 254},
    {"statistics_off_remove", 0, RDIInfo_RemoveCoreHook, FlatMemory_FillHookType, 254},
    {"other_sub_code", 1, RDIInfo_AddCoreHook, 14, 254},
    {"kind_list_sub_code", 1, RDIInfo_AddCoreHook, 6, 254},
    {"find_hook", 1, RDIInfo_FindCoreHook, FlatMemory_FillHookType, 254},
    {"other_code", 1, RDIInfo_Target, FlatMemory_FillHookType, 254},
};

TEST_F(FillHookTest, RequestsThatAreNotFillHooksPassOn) {
  HookLog log{0x5A5A5A5A};
  for (const RequestCase &c : kNotServed) {
    SCOPED_TRACE(c.name);
    memory_->MemStatsEnabled = c.stats_enabled;
    CoreHookRequest request{c.sub_code, 0};
    CoreHookRecord descriptor{nullptr, reinterpret_cast<void *>(&recording_fill), &log};
    EXPECT_EQ(c.expected, FlatMem_InfoHandler(memory_, c.code, &request, &descriptor));
    EXPECT_EQ(nullptr, descriptor.next);
    EXPECT_EQ(&FlatMem_DefaultFill, memory_->FillHooks->function);
  }
}

TEST_F(FillHookTest, AHookWithoutAFunctionIsRefused) {
  CoreHookRequest request{FlatMemory_FillHookType, 0};
  CoreHookRecord descriptor{nullptr, nullptr, nullptr};
  EXPECT_EQ(129, FlatMem_InfoHandler(memory_, RDIInfo_AddCoreHook, &request, &descriptor));
  EXPECT_EQ(129, FlatMem_InfoHandler(memory_, RDIInfo_AddCoreHook, &request, nullptr));
  EXPECT_EQ(&FlatMem_DefaultFill, memory_->FillHooks->function);
}

TEST(DefaultFill, WritesThePairOverWholeWordsOfTheLength) {
  uint32_t buffer[5] = {0, 0, 0, 0, 0x12345678};
  EXPECT_EQ(0, FlatMem_DefaultFill(nullptr, 0, buffer, 18));  // 18 bytes: four whole words
  EXPECT_EQ(0xE7FF0010u, buffer[0]);
  EXPECT_EQ(0xE800E800u, buffer[1]);
  EXPECT_EQ(0xE7FF0010u, buffer[2]);
  EXPECT_EQ(0xE800E800u, buffer[3]);
  EXPECT_EQ(0x12345678u, buffer[4]);
}

}  // namespace
}  // namespace skiv_memory_test
