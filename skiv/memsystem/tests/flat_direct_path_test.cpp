// The direct path for plain flat RAM under the bus access: byte and halfword
// lanes in both byte orders, and the accesses it must leave to the full path
// (the peripheral window with its wait states, the first write to a page,
// which a fill hook fills, and stores a watchpoint hook must see), each with
// the memory cycles the bus access counts for it.
#include <gtest/gtest.h>

#include <vector>

#include "bare_state.h"
#include "bus_access.h"
#include "flat_memory.h"
#include "points.h"

namespace {

using skivtest::BareState;

constexpr uint32_t kWindowLow = 0x40000000u;
constexpr uint32_t kWindowHigh = 0x4000FFFFu;

constexpr MemAccessKind kByteRead = MemAccess_Byte | MemAccess_DataSide;
constexpr MemAccessKind kHalfRead = MemAccess_Halfword | MemAccess_DataSide;
constexpr MemAccessKind kWordRead = MemAccess_Word | MemAccess_DataSide;
constexpr MemAccessKind kByteWrite = kByteRead | MemAccess_Write;
constexpr MemAccessKind kWordWrite = kWordRead | MemAccess_Write;

// A peripheral on the external bus: answers from a script (the listed answers
// in turn, then 1) and records what reached it.
struct Peripheral {
  std::vector<int> answers;
  size_t next = 0;
  std::vector<uint32_t> addresses;
  std::vector<uint32_t> written;
  uint32_t read_value = 0xCAFEF00Du;

  static int access(CoreBus *bus, BusTransaction *transaction) {
    Peripheral *self = static_cast<Peripheral *>(bus->access_state);
    self->addresses.push_back(transaction->address);
    const int answer = self->next < self->answers.size() ? self->answers[self->next++] : MemAccess_Done;
    if (answer != MemAccess_Done) return answer;
    if (transaction->kind & MemAccess_Write)
      self->written.push_back(*transaction->data);
    else
      *transaction->data = self->read_value;
    return answer;
  }
};

// A fill hook giving every new chunk the word 0x5A5A5A5A and counting its calls.
struct CountingFill {
  FillHook hook{};
  int calls = 0;
  uint32_t last_address = 0;

  static int fill(FillHook *hook, uint32_t address, uint32_t *buffer, uint32_t length) {
    CountingFill *self = static_cast<CountingFill *>(hook->argument);
    self->calls++;
    self->last_address = address;
    for (uint32_t i = 0; i < length / 4; ++i) buffer[i] = 0x5A5A5A5Au;
    return 0;
  }
};

class FlatDirectPath : public ::testing::Test {
 protected:
  FlatDirectPath() {
    const FlatMemoryCore core{};
    init_answer = Skiv_InitFlatMemory(&state->Memory, &state->Buses.ExternalBus, 1000000, &core);
    state->Memory.PeripheralLow = kWindowLow;
    state->Memory.PeripheralHigh = kWindowHigh;
    state->Buses.ExternalBus.access = Peripheral::access;
    state->Buses.ExternalBus.access_state = &peripheral;
    state->Buses.LoadStoreBus.clock_ratio = 1;
    Skiv_InvalidateDataPaths(state.get());
    Skiv_InvalidateFetchPath(state.get());
  }
  ~FlatDirectPath() override {
    // The test's own fill hook is not the memory's to free.
    if (state->Memory.FillHooks == &fill.hook) state->Memory.FillHooks = fill.hook.next;
    Skiv_FreeFlatMemory(&state->Memory);
  }

  void add_fill_hook() {
    fill.hook.function = CountingFill::fill;
    fill.hook.argument = &fill;
    fill.hook.next = state->Memory.FillHooks;
    state->Memory.FillHooks = &fill.hook;
  }
  // One access from the load/store-unit bus at cycle 0 with the memory bus at
  // 0: the cycle the bus access reports it completed at.
  uint64_t access(uint32_t address, uint32_t *data, MemAccessKind kind) {
    CoreBus_SetCycles(&state->Buses.LoadStoreBus, 0);
    CoreBus_SetCycles(&state->Buses.ExternalBus, 0);
    return Skiv_BusAccess(state.get(), &state->Buses.LoadStoreBus, address, data, kind);
  }
  uint32_t read_word(uint32_t address) {
    uint32_t data = 0;
    access(address, &data, kWordRead);
    return data;
  }
  void write_word(uint32_t address, uint32_t value) { access(address, &value, kWordWrite); }

  BareState state;
  int init_answer = -1;
  Peripheral peripheral;
  CountingFill fill;
};

// The word 0x11223344 at 0x8000; lanes by hand.  Little-endian: byte 0 is
// 0x44, byte 3 is 0x11, halfword 2 is 0x1122; big-endian the other way round.
// A byte store of 0xEE at 0x8001 lands in bits 8-15 (little-endian) or 16-23.
struct LaneCase {
  const char *name;
  uint32_t big_endian;
  uint32_t byte0, byte3, half0, half2;
  uint32_t after_byte_store;
};

const LaneCase kLaneCases[] = {
    {"LittleEndian", 0, 0x44, 0x11, 0x3344, 0x1122, 0x1122EE44u},
    {"BigEndian", 1, 0x11, 0x44, 0x1122, 0x3344, 0x11EE3344u},
};

class FlatDirectLanes : public FlatDirectPath, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(FlatDirectLanes, LanesFollowTheByteOrderInOneCycle) {
  ASSERT_EQ(init_answer, 0);
  const LaneCase &c = GetParam();
  state->Memory.MemBigEndian = c.big_endian;
  write_word(0x8000, 0x11223344u);
  uint32_t data = 0;
  EXPECT_EQ(access(0x8000, &data, kByteRead), 1u);
  EXPECT_EQ(data, c.byte0);
  access(0x8003, &data, kByteRead);
  EXPECT_EQ(data, c.byte3);
  access(0x8000, &data, kHalfRead);
  EXPECT_EQ(data, c.half0);
  access(0x8002, &data, kHalfRead);
  EXPECT_EQ(data, c.half2);
  uint32_t stored = 0x123456EEu;  // only the low byte is stored
  EXPECT_EQ(access(0x8001, &stored, kByteWrite), 1u);
  EXPECT_EQ(read_word(0x8000), c.after_byte_store);
  EXPECT_TRUE(peripheral.addresses.empty()) << "plain RAM reached the peripheral bus";
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatDirectLanes, ::testing::ValuesIn(kLaneCases),
                         [](const ::testing::TestParamInfo<LaneCase> &info) { return info.param.name; });

// In the window the peripheral answers: two wait states make the access end
// at memory cycle 3, and the data are the peripheral's.  Just outside the
// window (0x40010000) memory answers in one cycle and the peripheral sees nothing.
TEST_F(FlatDirectPath, PeripheralWindowAccessReachesTheBusWithItsWaitStates) {
  ASSERT_EQ(init_answer, 0);
  peripheral.answers = {MemAccess_Wait, MemAccess_Wait};
  uint32_t data = 0;
  EXPECT_EQ(access(0x40000010u, &data, kWordRead), 3u);
  EXPECT_EQ(data, 0xCAFEF00Du);
  EXPECT_EQ(peripheral.addresses.size(), 3u);

  uint32_t value = 0x00000077u;
  EXPECT_EQ(access(kWindowHigh - 3, &value, kWordWrite), 1u);
  ASSERT_EQ(peripheral.written.size(), 1u);
  EXPECT_EQ(peripheral.written[0], 0x77u);
  EXPECT_EQ(state->Memory.PageTable[0x4000], Skiv_FillPage()) << "a peripheral's write went to memory";

  peripheral.addresses.clear();
  EXPECT_EQ(access(kWindowHigh + 1, &data, kWordRead), 1u);
  EXPECT_EQ(data, FlatMemory_FillWordEven);
  EXPECT_TRUE(peripheral.addresses.empty());
}

// A window address no region takes is memory after all: the word written
// there is read back, and each access was offered to the peripheral first.
TEST_F(FlatDirectPath, WindowAddressNoRegionTakesIsMemory) {
  ASSERT_EQ(init_answer, 0);
  peripheral.answers = {MemAccess_NotDecoded, MemAccess_NotDecoded};
  write_word(0x40000100u, 0x600DF00Du);
  EXPECT_EQ(read_word(0x40000100u), 0x600DF00Du);
  EXPECT_EQ(peripheral.addresses.size(), 2u);
}

// The first store to an unwritten page gives it a chunk that the newest fill
// hook fills (once); the store lands on top: byte 0xAB at 0x00123457 is lane 3
// little-endian, lane 0 big-endian.  Later stores to the page call no hook.
struct FillCase {
  const char *name;
  uint32_t big_endian;
  uint32_t stored_word;
};

const FillCase kFillCases[] = {
    {"LittleEndian", 0, 0xAB5A5A5Au},
    {"BigEndian", 1, 0x5A5A5AABu},
};

class FlatDirectFill : public FlatDirectPath, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FlatDirectFill, FirstStoreToAPageCallsTheFillHookOnce) {
  ASSERT_EQ(init_answer, 0);
  const FillCase &c = GetParam();
  state->Memory.MemBigEndian = c.big_endian;
  add_fill_hook();
  EXPECT_EQ(read_word(0x00123454u), FlatMemory_FillWordOdd) << "a read made a chunk";
  EXPECT_EQ(fill.calls, 0);

  uint32_t value = 0xAB;
  EXPECT_EQ(access(0x00123457u, &value, kByteWrite), 1u);
  EXPECT_EQ(fill.calls, 1);
  EXPECT_EQ(fill.last_address >> 16, 0x0012u);
  EXPECT_EQ(read_word(0x00123454u), c.stored_word);
  EXPECT_EQ(read_word(0x00123458u), 0x5A5A5A5Au);

  write_word(0x0012FFFCu, 0x01020304u);
  EXPECT_EQ(fill.calls, 1);
  EXPECT_EQ(read_word(0x0012FFFCu), 0x01020304u);
  EXPECT_EQ(read_word(0x00130000u), FlatMemory_FillWordEven) << "the next page was touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatDirectFill, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase> &info) { return info.param.name; });

// A data-access hook (as a watchpoint installs) sees a store to a page the
// direct path serves, with its address, data and kind, and the store is made.
struct SeenAccess {
  uint32_t address;
  uint32_t data;
  uint32_t kind;
};

std::vector<SeenAccess> g_seen;

int record_access(CoreHookRecord *, uint32_t address, uint32_t *data, uint32_t kind) {
  g_seen.push_back({address, *data, kind});
  return 0;
}

TEST_F(FlatDirectPath, WatchedStoreOnPlainRamIsSeenByTheHook) {
  ASSERT_EQ(init_answer, 0);
  write_word(0x2000, 0);  // the page has its chunk: the direct path serves it
  g_seen.clear();
  CoreHookRecord hook{nullptr, reinterpret_cast<void *>(record_access), nullptr};
  state->DataAccessHooks = &hook;
  uint32_t value = 0x00000077u;
  uint64_t time = 0;
  CoreBus_SetCycles(&state->Buses.LoadStoreBus, 0);
  Skiv_CachedDataWrite(state.get(), 0x2004, &value, kWordWrite, &time);
  state->DataAccessHooks = nullptr;
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].address, 0x2004u);
  EXPECT_EQ(g_seen[0].data, 0x77u);
  EXPECT_NE(g_seen[0].kind & MemAccess_Write, 0u);
  EXPECT_EQ(read_word(0x2004), 0x77u);
}

}  // namespace
