// The flat MemoryInterface's record and service entries: control reads and writes, the
// callback block, the memory clock and cycle time, and the statistics record.
#include "memory_test_support.h"

namespace skiv_memory_test {
namespace {

TEST_F(FlatMemoryTest, SetUpFillsTheInterfaceAndItsCallbackBlock) {
  const MemoryInterface &flat = memory_->FlatMemory;
  EXPECT_EQ(memory_, flat.state);
  EXPECT_EQ(&memory_->FlatCallbacks, flat.callbacks);
  EXPECT_EQ(15u, flat.version);
  EXPECT_EQ(&FlatMem_Control, flat.control);
  EXPECT_EQ(&FlatMem_ReadClock, flat.read_clock);
  EXPECT_EQ(&FlatMem_Statistics, flat.statistics);
  EXPECT_EQ(&FlatMem_CycleTime, flat.cycle_time);
  EXPECT_EQ(&Skiv_FlatMemAccess, flat.access);
  EXPECT_EQ(nullptr, flat.fetch);
  EXPECT_EQ(nullptr, flat.data_read);
  EXPECT_EQ(nullptr, flat.data_write);

  EXPECT_EQ(&memory_->FlatMemory, memory_->FlatCallbacks.owner);
  EXPECT_EQ(memory_, memory_->FlatCallbacks.handle);
  EXPECT_EQ(&FlatMem_Callback, memory_->FlatCallbacks.function);

  EXPECT_EQ(&external_bus_, memory_->MemoryBus);
  EXPECT_EQ(1, memory_->MemStatsEnabled);
  EXPECT_EQ(1000000u, memory_->MemoryClock);
  EXPECT_EQ(0u, memory_->UseHostClock);
  ASSERT_NE(nullptr, memory_->FillHooks);
  EXPECT_EQ(&FlatMem_DefaultFill, memory_->FillHooks->function);
  EXPECT_EQ(nullptr, memory_->FillHooks->next);
  EXPECT_EQ(&FlatMem_InfoHandler, core_.registered_handler);
  EXPECT_EQ(memory_, core_.registered_handle);
}

struct ControlReadCase {
  const char *name;
  uint32_t selector;
  uint64_t bus_cycles;
  uint64_t memory_clock;
  int32_t stats_enabled;
  int expected_result;
  uint32_t expected[2];
};

const ControlReadCase kControlReads[] = {
    {"cycles_low_word_first", 1, 0x0000000100000005ull, 1000000, 1, 0, {5, 1}},
    {"memory_clock", 2, 0, 1000000, 1, 0, {1000000, 0}},
    {"memory_clock_above_32_bits", 2, 0, 0x123456789ull, 1, 0, {0x23456789, 1}},
    {"stats_on", 4, 0, 1000000, 1, 0, {1, 0}},
    {"stats_off", 4, 0, 1000000, 0, 0, {0, 0}},
    {"stats_sign_extended", 4, 0, 1000000, -1, 0, {0xFFFFFFFF, 0xFFFFFFFF}},
    {"selector_0_not_served", 0, 0, 1000000, 1, 254, {0xCCCCCCCC, 0xCCCCCCCC}},
    {"selector_5_not_served", 5, 0, 1000000, 1, 254, {0xCCCCCCCC, 0xCCCCCCCC}},
};

TEST_F(FlatMemoryTest, ControlReadsTheNamedValues) {
  for (const ControlReadCase &c : kControlReads) {
    SCOPED_TRACE(c.name);
    CoreBus_SetCycles(&external_bus_, c.bus_cycles);
    memory_->MemoryClock = c.memory_clock;
    memory_->MemStatsEnabled = c.stats_enabled;
    uint32_t value[2] = {0xCCCCCCCC, 0xCCCCCCCC};
    EXPECT_EQ(c.expected_result, memory_->FlatMemory.control(memory_, 0, &c.selector, value));
    EXPECT_EQ(c.expected[0], value[0]);
    EXPECT_EQ(c.expected[1], value[1]);
  }
}

TEST_F(FlatMemoryTest, ControlSelectorThreeGivesTheFlatInterface) {
  const uint32_t selector = 3;
  uint32_t value[2] = {0, 0};
  EXPECT_EQ(0, FlatMem_Control(memory_, 0, &selector, value));
  MemoryInterface *reported;
  memcpy(&reported, value, sizeof reported);
  EXPECT_EQ(&memory_->FlatMemory, reported);
}

struct ControlWriteCase {
  const char *name;
  uint32_t selector;
  uint32_t value;
  int expected_result;
  int32_t expected_stats_enabled;
};

const ControlWriteCase kControlWrites[] = {
    {"stats_off", 4, 0, 0, 0},
    {"stats_value_kept", 4, 7, 0, 7},
    {"cycles_refused", 1, 0, 254, 1},
    {"memory_clock_refused", 2, 0, 254, 1},
    {"flat_interface_refused", 3, 0, 254, 1},
};

TEST_F(FlatMemoryTest, ControlWritesOnlyTheStatisticsFlag) {
  for (const ControlWriteCase &c : kControlWrites) {
    SCOPED_TRACE(c.name);
    memory_->MemStatsEnabled = 1;
    uint32_t value[2] = {c.value, 0};
    EXPECT_EQ(c.expected_result, FlatMem_Control(memory_, 0x10, &c.selector, value));
    EXPECT_EQ(c.expected_stats_enabled, memory_->MemStatsEnabled);
    EXPECT_EQ(1000000u, memory_->MemoryClock);
  }
}

TEST_F(FlatMemoryTest, ControlRefusesMissingPointers) {
  const uint32_t selector = 1;
  uint32_t value[2];
  EXPECT_EQ(129, FlatMem_Control(memory_, 0, nullptr, value));
  EXPECT_EQ(129, FlatMem_Control(memory_, 0, &selector, nullptr));
}

struct CachedBlockSpy {
  int calls = 0;
  uint32_t code = 0;
  uint32_t selector = 0;
  static int control_function(void *handle, uint32_t code, const uint32_t *selector, uint32_t *) {
    CachedBlockSpy *spy = static_cast<CachedBlockSpy *>(handle);
    ++spy->calls;
    spy->code = code;
    spy->selector = *selector;
    return 77;
  }
};

TEST_F(FlatMemoryTest, CallbackBlockAnswersOneChangesTheMemoryBusAndPassesTheRestOn) {
  MemCallbackBlock *block = memory_->FlatMemory.callbacks;
  const uint32_t abort_selector = 1, bus_selector = 3, other_selector = 2;
  uint32_t value[3] = {0, 0, 0};
  EXPECT_EQ(0, block->function(block->handle, 22, &abort_selector, value));

  CoreBus other_bus{};
  CoreBus *other_bus_address = &other_bus;
  memcpy(value, &other_bus_address, sizeof other_bus_address);
  EXPECT_EQ(0, block->function(block->handle, 0, &bus_selector, value));
  EXPECT_EQ(&other_bus, memory_->MemoryBus);

  // The value is one pointer-sized word: a null bus is refused.
  CoreBus *null_bus = nullptr;
  uint32_t null_value[sizeof null_bus / 4];
  memcpy(null_value, &null_bus, sizeof null_bus);
  EXPECT_EQ(129, block->function(block->handle, 0, &bus_selector, null_value));
  EXPECT_EQ(&other_bus, memory_->MemoryBus);

  EXPECT_EQ(254, block->function(block->handle, 9, &other_selector, value));

  CachedBlockSpy spy;
  MemCallbackBlock cached{nullptr, &spy, CachedBlockSpy::control_function};
  memory_->CachedCallbacks = &cached;
  EXPECT_EQ(77, block->function(block->handle, 9, &other_selector, value));
  EXPECT_EQ(1, spy.calls);
  EXPECT_EQ(9u, spy.code);
  EXPECT_EQ(2u, spy.selector);
  EXPECT_EQ(0, block->function(block->handle, 22, &abort_selector, value));
  EXPECT_EQ(1, spy.calls) << "selector 1 was passed on";
}

struct ClockCase {
  const char *name;
  uint64_t memory_clock;
  uint64_t bus_cycles;
  uint64_t expected_micros;
  uint64_t expected_cycle_time;  // tenths of a nanosecond
};

const ClockCase kClocks[] = {
    {"1_MHz", 1000000, 1234, 1234, 10000},
    {"2_MHz", 2000000, 1234, 617, 5000},
    {"3_MHz_three_cycles_make_one_microsecond", 3000000, 3, 1, 3333},
    {"3_MHz_two_cycles_truncate_to_0", 3000000, 2, 0, 3333},
    {"3_MHz_beyond_32_bits", 3000000, 9000000000ull, 3000000000ull, 3333},
    {"200_MHz", 200000000, 200, 1, 50},
    {"48_MHz", 48000000, 100, 2, 208},
    {"7_Hz", 7, 10, 1428571, 1428571428},
};

TEST_F(FlatMemoryTest, TheMemoryClockGivesMicrosecondsAndCycleTime) {
  for (const ClockCase &c : kClocks) {
    SCOPED_TRACE(c.name);
    Skiv_FreeFlatMemory(memory_);
    FlatMemoryCore link = core_.core_link();
    ASSERT_EQ(0, Skiv_InitFlatMemory(memory_, &external_bus_, c.memory_clock, &link));
    EXPECT_EQ(0u, memory_->UseHostClock);
    CoreBus_SetCycles(&external_bus_, c.bus_cycles);
    EXPECT_EQ(c.expected_micros, memory_->FlatMemory.read_clock(memory_));
    EXPECT_EQ(c.expected_cycle_time, memory_->FlatMemory.cycle_time(memory_));
  }
}

TEST_F(FlatMemoryTest, WithoutAMemoryClockTheHostClockStandsIn) {
  Skiv_FreeFlatMemory(memory_);
  FlatMemoryCore link = core_.core_link();
  ASSERT_EQ(0, Skiv_InitFlatMemory(memory_, &external_bus_, 0, &link));
  EXPECT_EQ(1u, memory_->UseHostClock);
  EXPECT_EQ(0u, FlatMem_CycleTime(memory_));
  EXPECT_EQ(0u, Skiv_MemoryCyclesToMicros(memory_, 1000));
}

TEST_F(FlatMemoryTest, StatisticsRefreshTotalAndIdleCycles) {
  CoreBus_SetCycles(&external_bus_, 1000);
  memory_->MemStats.n_cycles = 100;
  memory_->MemStats.s_cycles = 200;
  memory_->MemStats.c_cycles = 50;
  MemStats *stats = memory_->FlatMemory.statistics(memory_);
  ASSERT_EQ(&memory_->MemStats, stats);
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(stats);
  uint64_t at[5];
  memcpy(at, bytes, sizeof at);  // plug-ins read the counters at 0, 8, 16, 24 and 32
  EXPECT_EQ(1000u, at[0]);
  EXPECT_EQ(100u, at[1]);
  EXPECT_EQ(200u, at[2]);
  EXPECT_EQ(650u, at[3]);
  EXPECT_EQ(50u, at[4]);

  CoreBus_SetCycles(&external_bus_, 1100);
  FlatMem_Statistics(memory_);
  EXPECT_EQ(1100u, stats->total);
  EXPECT_EQ(750u, stats->i_cycles);
}

TEST_F(FlatMemoryTest, ResetClearsTheWholeStatisticsRecord) {
  memset(&memory_->MemStats, 0xA5, sizeof memory_->MemStats);
  Skiv_ResetFlatMemory(memory_);
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&memory_->MemStats);
  for (size_t i = 0; i < sizeof(MemStats); ++i) ASSERT_EQ(0, bytes[i]) << "byte " << i;
}

}  // namespace
}  // namespace skiv_memory_test
