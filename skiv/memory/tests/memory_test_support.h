// Small fixtures for the memory tests: a flat memory over an external bus with a
// decoder, a recording core link, and peripheral regions built in code.
#ifndef SKIV_MEMORY_TEST_SUPPORT_H
#define SKIV_MEMORY_TEST_SUPPORT_H

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bus.h"
#include "flat_memory.h"

namespace skiv_memory_test {

// What the flat memory asked of its core.
struct CoreRecord {
  std::vector<int> stops;
  std::vector<std::string> fatal_texts;
  FlatMemoryInfoHandler *registered_handler = nullptr;
  void *registered_handle = nullptr;

  static void stop(void *context, int reason) { static_cast<CoreRecord *>(context)->stops.push_back(reason); }
  static void fatal(void *context, const char *text) {
    static_cast<CoreRecord *>(context)->fatal_texts.push_back(text);
  }
  static void add_info_extension(void *context, FlatMemoryInfoHandler *handler, void *handle) {
    CoreRecord *record = static_cast<CoreRecord *>(context);
    record->registered_handler = handler;
    record->registered_handle = handle;
  }
  FlatMemoryCore core_link() { return FlatMemoryCore{this, stop, fatal, add_info_extension}; }
};

// A flat memory whose external bus routes through a memory-map decoder.
class FlatMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Bus_Init(&external_bus_, 1, Bus_DecoderRoute, nullptr, Bus_DecoderRequest, nullptr, nullptr));
    memory_ = static_cast<FlatMemoryModel *>(calloc(1, sizeof(FlatMemoryModel)));
    ASSERT_NE(nullptr, memory_);
    FlatMemoryCore link = core_.core_link();
    ASSERT_EQ(0, Skiv_InitFlatMemory(memory_, &external_bus_, 1000000, &link));
  }
  void TearDown() override {
    if (memory_ != nullptr) {
      Skiv_FreeFlatMemory(memory_);
      free(memory_);
    }
    if (external_bus_.destroy != nullptr) external_bus_.destroy(&external_bus_);
  }

  int access_memory(uint32_t address, uint32_t *data, MemAccessKind kind) {
    return memory_->FlatMemory.access(memory_->FlatMemory.state, address, data, kind);
  }
  uint32_t read_word(uint32_t address) {
    uint32_t data = 0;
    EXPECT_EQ(1, access_memory(address, &data, 0x105));
    return data;
  }
  void write_word(uint32_t address, uint32_t value) { EXPECT_EQ(1, access_memory(address, &value, 0x115)); }
  bool page_is_fill(uint32_t address) { return memory_->PageTable[address >> 16] == Skiv_FillPage(); }

  CoreBus external_bus_{};
  FlatMemoryModel *memory_ = nullptr;
  CoreRecord core_;
};

// What a peripheral region saw and how it answers.
struct RegionLog {
  int answer = 1;            // what the handler returns
  bool writes_data = false;  // a read gets data_value
  uint32_t data_value = 0;
  int calls = 0;
  uint32_t last_address = 0;
  MemAccessKind last_kind = 0;
  uint32_t last_decode_count = 0;
  uint32_t *last_data = nullptr;

  static int region_handler(void *state, BusTransaction *transaction) {
    RegionLog *log = static_cast<RegionLog *>(state);
    ++log->calls;
    log->last_address = transaction->address;
    log->last_kind = transaction->kind;
    log->last_decode_count = transaction->decode_count;
    log->last_data = transaction->data;
    if (log->writes_data) transaction->data[0] = log->data_value;
    return log->answer;
  }
};

// A region record with room for its criteria, owned by the test as a plug-in owns its own.
class TestRegion {
 public:
  TestRegion(CoreBus *bus, RegionLog *log, const std::vector<BusCriterion> &criteria, int32_t priority = 0,
             int32_t weight = 0, uint32_t flags = 0) {
    const size_t bytes =
        offsetof(BusRegion, criteria) + criteria.size() * sizeof(BusCriterion) + sizeof(BusCriterion);
    region_ = static_cast<BusRegion *>(calloc(1, bytes));
    region_->handler = RegionLog::region_handler;
    region_->handler_state = log;
    region_->flags = flags;
    region_->bus = bus;
    region_->priority = priority;
    region_->weight = weight;
    region_->criteria_count = static_cast<uint32_t>(criteria.size());
    BusCriterion *first = const_cast<BusCriterion *>(BusRegion_Criterion(region_, 0));
    for (size_t i = 0; i < criteria.size(); ++i) first[i] = criteria[i];
  }
  ~TestRegion() { free(region_); }
  TestRegion(const TestRegion &) = delete;
  TestRegion &operator=(const TestRegion &) = delete;

  BusRegion *get() const { return region_; }

 private:
  BusRegion *region_;
};

// An address range [low, high] as a first criterion.
inline BusCriterion range(uint32_t low, uint32_t high) { return BusCriterion{0xFFFFFFFFu, low, high}; }

}  // namespace skiv_memory_test

#endif
