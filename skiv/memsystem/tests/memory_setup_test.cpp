// The memory system's set-up and its failures: the byte order a processor
// configuration fixes for memory, storage that cannot be had (a cache
// section block, an image page, the write-buffer FIFO), and access widths
// the caches do not know.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "cache_model.h"
#include "cached_access.h"
#include "capturing_hostif.h"
#include "cp15.h"
#include "instance.h"
#include "loop_test_support.h"
#include "memory_allocation.h"
#include "processor.h"
#include "rdi_info.h"
#include "skiv_state.h"
#include "sordi_target.h"
#include "test_support.h"

namespace memory_setup_test {

using looptest::Machine;

struct ByteOrderCase {
  const char *name;
  const char *line1, *line2;  // processor configuration (HASMMU=TRUE as a filler)
  bool signal_big;            // the program turns control bit B on first
  uint32_t word;              // the word after a byte store of 0x11 at its address
};

// A byte at address 0x1000 lies in the low lane of the word in little-endian
// memory and in the high lane in big-endian memory.
const ByteOrderCase kByteOrderCases[] = {
    {"NoOrderConfigured", "HASMMU=TRUE", "HASMMU=TRUE", false, 0x11},
    {"NoOrderMemoryFollowsTheSignal", "HASMMU=TRUE", "HASMMU=TRUE", true, 0x11000000},
    {"BigOrder", "ENDIANNESS=B", "HASMMU=TRUE", false, 0x11000000},
    {"BigOrderInLowerCase", "ENDIANNESS=big", "HASMMU=TRUE", false, 0x11000000},
    {"LittleOrderKeptWhenTheSignalTurnsBig", "ENDIANNESS=L", "HASMMU=TRUE", true, 0x11},
    // The signal already matches the big order; the control write switches it
    // again, and memory must stay big-endian.
    {"BigOrderKeptWhenTheSignalIsSwitched", "ENDIANNESS=B", "HASMMU=TRUE", true, 0x11000000},
    {"BigOrderLeftToTheHardware", "ENDIANNESS=B", "TARGET_HW_ENDIAN=TRUE", false, 0x11},
    {"OtherLetterFollowsTheSignal", "ENDIANNESS=X", "HASMMU=TRUE", true, 0x11000000},
};

class ByteOrder : public ::testing::TestWithParam<ByteOrderCase> {};

TEST_P(ByteOrder, ByteStoreLandsInTheLaneOfTheMemorysOrder) {
  const ByteOrderCase &c = GetParam();
  Machine machine("Corvel-B", {c.line1, c.line2});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  machine.write_word(0x1000, 0);
  ASSERT_EQ(machine.load(std::string(c.signal_big ? "mrc p15, 0, r0, c1, c0, 0\n"
                                                    "orr r0, r0, #0x80\n"
                                                    "mcr p15, 0, r0, c1, c0, 0\n"
                                                  : "") +
                         "strb r1, [r3]\nldr r2, [r3]\nswi 0\n"),
            "");
  machine.set_registers({{1, 0x11}, {3, 0x1000}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), c.word);
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteOrder, ::testing::ValuesIn(kByteOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An instance made in this process (not through the simulator DLL), so that
// the memory system's allocator can be replaced for it.
const char *g_failing = nullptr;  // the storage the allocator refuses
int g_stop = 0;

void *failing_allocator(size_t size, const char *what) {
  if (g_failing && strcmp(what, g_failing) == 0) return nullptr;
  return calloc(1, size);
}

void record_stop(SkivState *, int reason) { g_stop = reason; }

class MemoryFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    Sordi_ResetGlobals();
    g_failing = nullptr;
    g_stop = 0;
    Skiv_SetMemoryAllocator(failing_allocator);
  }
  void TearDown() override {
    if (state) Skiv_FreeInstance(state);
    Skiv_SetMemoryAllocator(nullptr);
    Sordi_ResetGlobals();
  }
  // An instance after core reset, its data cache on without the MMU (the
  // off-MMU data attributes cacheable), every stop recorded.
  void create() {
    state = Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr);
    ASSERT_NE(state, nullptr) << host.text();
    Skiv_ResetCore(state, 0);
    state->StopOp = record_stop;
    state->FlatDEntry->Cacheable = 1;
    CP15_SetControl(state, 0x4);
    ASSERT_EQ(state->DCacheEnabled, 1u);
    uint32_t value = 0x12345678;
    Skiv_CachedAccess(state, 0x1000, &value, MemAccess_Word | MemAccess_DataSide | MemAccess_Write);
    host.clear();
  }
  uint32_t read(uint32_t address, MemAccessKind kind = MemAccess_Word) {
    uint32_t words[2] = {0, 0};  // room for a double word
    uint64_t time = 0;
    state->CachedMemory->data_read(state, address, words, kind | MemAccess_DataSide, &time);
    return words[0];
  }
  testkit::CapturingHostIF host;
  skivtest::WorkingSetup setup{skivtest::processor_file("Corvel-B", {"HASMMU=TRUE"})};
  SkivState *state = nullptr;
};

// The read is served from memory uncached; no line is marked anywhere, so
// the shared block every untouched megabyte uses stays empty.
TEST_F(MemoryFailures, SectionBlockThatCannotBeHadStopsWith154) {
  create();
  g_failing = "cache-section";
  EXPECT_EQ(read(0x1000), 0x12345678u);
  EXPECT_EQ(g_stop, 154);
  EXPECT_EQ(host.text(), "Skiv cannot allocate memory for cache-section.\n");
  EXPECT_FALSE(Cache_DValid(state, 0x1000));
  EXPECT_FALSE(Cache_DValid(state, 0x301000));
}

// The read is served from memory uncached; the shared page that every
// untouched image page points at keeps the fill pattern.
TEST_F(MemoryFailures, ImagePageThatCannotBeHadStopsWith154) {
  create();
  g_failing = "physical memory chunk";
  EXPECT_EQ(read(0x1000), 0x12345678u);
  EXPECT_EQ(g_stop, 154);
  EXPECT_EQ(host.text(), "Skiv cannot allocate memory for physical memory chunk.\n");
  EXPECT_FALSE(Cache_DValid(state, 0x1000));
  const uint8_t *shared = CacheImage_Page(state, state->DCacheImage, 0x51000, false);
  uint32_t words[2];
  memcpy(words, shared + 0x1000, sizeof words);
  EXPECT_EQ(words[0], 0xE7FF0010u);
  EXPECT_EQ(words[1], 0xE800E800u);
}

TEST_F(MemoryFailures, WriteBufferThatCannotBeHadFailsTheCreation) {
  g_failing = "write-buffer";
  EXPECT_EQ(Skiv_CreateInstance(0, setup.config.tree(), host.hostif(), nullptr), nullptr);
  EXPECT_NE(host.text().find("Skiv cannot allocate memory for write-buffer.\n"), std::string::npos) << host.text();
  EXPECT_EQ(Skiv_LiveInstances(), 0u);
}

// Widths 3-6 (byte to double word) are served from the cached line; any
// other stops the run with 129.
TEST_F(MemoryFailures, CachedLineRefusesUnknownWidths) {
  create();
  EXPECT_EQ(read(0x1000), 0x12345678u);
  ASSERT_TRUE(Cache_DValid(state, 0x1000));
  const struct {
    uint32_t width;
    int stop;
  } cases[] = {{0, 129}, {1, 129}, {2, 129}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 129}, {15, 129}};
  for (const auto &c : cases) {
    g_stop = 0;
    read(0x1000, MemAccessKind(c.width));
    EXPECT_EQ(g_stop, c.stop) << "read width " << c.width;
    g_stop = 0;
    uint32_t words[2] = {0x12345678, 0};
    uint64_t time = 0;
    state->CachedMemory->data_write(state, 0x1000, words,
                                    MemAccessKind(c.width) | MemAccess_DataSide | MemAccess_Write, &time);
    EXPECT_EQ(g_stop, c.stop) << "write width " << c.width;
  }
}

}  // namespace memory_setup_test

namespace memory_setup_test {

// The cached interface a plug-in asks for: version 14, the core's cycles and
// the memory clock through its control entry, the clock read at the core's
// cycles, and a callback block whose selector 1 raises the memory abort.
TEST(CachedInterface, ControlClockAndAbortCallback) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("mov r0, #0x1000\nloop: subs r0, r0, #1\nbne loop\nswi 0\n"), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  MemoryInterface *memory = nullptr;
  uint32_t which = 1;
  ASSERT_EQ(machine.info(RDIInfo_GetMemoryInterface, &which, &memory), 0);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->version, 14u);
  const uint64_t cycles = machine.cycles();
  ASSERT_GT(cycles, 0x1000u);
  uint32_t value[2] = {0, 0};
  const uint32_t cycles_selector = MemControl_Cycles, clock_selector = MemControl_MemoryClock;
  EXPECT_EQ(memory->control(memory->state, 0, &cycles_selector, value), 0);
  EXPECT_EQ(value[0] | (uint64_t(value[1]) << 32), cycles);
  // The memory clock is the flat memory's; one cycle lasts 10^10 / clock
  // tenths of a nanosecond, and the clock reads the core's cycles in
  // microseconds at that length.
  MemoryInterface *flat = nullptr;
  uint32_t flat_which = 2;
  ASSERT_EQ(machine.info(RDIInfo_GetMemoryInterface, &flat_which, &flat), 0);
  uint32_t flat_clock[2] = {0, 0};
  EXPECT_EQ(flat->control(flat->state, 0, &clock_selector, flat_clock), 0);
  EXPECT_EQ(memory->control(memory->state, 0, &clock_selector, value), 0);
  EXPECT_EQ(value[0], flat_clock[0]);
  EXPECT_EQ(value[1], flat_clock[1]);
  ASSERT_NE(value[0], 0u);
  const uint64_t tenths = 10000000000ull / value[0];
  EXPECT_EQ(memory->cycle_time(memory->state), tenths);
  EXPECT_EQ(memory->read_clock(memory->state), cycles * tenths / 10000);

  SkivState *state = static_cast<SkivState *>(machine.simulator().processor_handle());
  state->AbortFlag = 0;
  uint32_t data = 0x1234;
  uint32_t *data_pointer = &data;
  uint32_t abort_value[2 + sizeof(void *) / 4] = {MemAccess_Word | MemAccess_DataSide, 0};
  memcpy(abort_value + 2, &data_pointer, sizeof data_pointer);
  const uint32_t abort_selector = MemCallback_Abort, other_selector = 2;
  MemCallbackBlock *callbacks = memory->callbacks;
  ASSERT_NE(callbacks, nullptr);
  EXPECT_EQ(callbacks->owner, memory);
  EXPECT_EQ(callbacks->function(callbacks->handle, 22, &abort_selector, abort_value), 0);
  EXPECT_EQ(state->AbortFlag, 1u);
  state->AbortFlag = 0;
  EXPECT_EQ(callbacks->function(callbacks->handle, 22, &other_selector, abort_value), 254);
  EXPECT_EQ(state->AbortFlag, 0u);
}

}  // namespace memory_setup_test
