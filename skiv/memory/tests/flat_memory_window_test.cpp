// The peripheral window of the flat memory: which accesses are offered to the external
// bus's decoder, how the regions' answers come back, and when the window is recomputed.
#include "memory_test_support.h"

namespace skiv_memory_test {
namespace {

class PeripheralWindowTest : public FlatMemoryTest {
 protected:
  int register_region(const TestRegion &region) { return external_bus_.request(BusRequest_Register, region.get()); }
};

TEST_F(PeripheralWindowTest, BeforeTheFirstResetEveryAccessIsOffered) {
  EXPECT_EQ(0u, memory_->PeripheralLow);
  EXPECT_EQ(0xFFFFFFFFu, memory_->PeripheralHigh);
  RegionLog log;
  log.answer = -2;  // declines: the flat memory serves
  TestRegion region(&external_bus_, &log, {range(0x00001000, 0x00001FFF)});
  ASSERT_EQ(0, register_region(region));

  EXPECT_EQ(0xE800E800u, read_word(0x00001004));
  EXPECT_EQ(1, log.calls);
  EXPECT_EQ(0x00001004u, log.last_address);
}

TEST_F(PeripheralWindowTest, AfterAResetWithoutRegionsTheWindowIsEmpty) {
  Skiv_ResetFlatMemory(memory_);
  EXPECT_EQ(0xFFFFFFFFu, memory_->PeripheralLow);
  EXPECT_EQ(0u, memory_->PeripheralHigh);

  RegionLog log;
  TestRegion everywhere(&external_bus_, &log, {BusCriterion{0, 0, 0}});  // matches every address
  ASSERT_EQ(0, register_region(everywhere));
  EXPECT_EQ(0xE7FF0010u, read_word(0x00001000));
  EXPECT_EQ(0, log.calls);
}

TEST_F(PeripheralWindowTest, ARegionInsideTheWindowServesTheAccess) {
  RegionLog log;
  log.writes_data = true;
  log.data_value = 0x12345678;
  TestRegion region(&external_bus_, &log, {range(0xA0000000, 0xA000FFFF)});
  ASSERT_EQ(0, register_region(region));
  Skiv_ResetFlatMemory(memory_);
  EXPECT_EQ(0xA0000000u, memory_->PeripheralLow);
  EXPECT_EQ(0xA000FFFFu, memory_->PeripheralHigh);

  uint32_t data = 0;
  EXPECT_EQ(1, access_memory(0xA0000010, &data, 0x105));
  EXPECT_EQ(0x12345678u, data);
  EXPECT_EQ(1, log.calls);
  EXPECT_EQ(0xA0000010u, log.last_address);
  EXPECT_EQ(0x105u, log.last_kind);
  EXPECT_EQ(1u, log.last_decode_count);
  EXPECT_EQ(&data, log.last_data);

  uint32_t value = 0x77;
  EXPECT_EQ(1, access_memory(0xA0000020, &value, 0x115));
  EXPECT_EQ(0x115u, log.last_kind);
  EXPECT_TRUE(page_is_fill(0xA0000000)) << "a write the region took reached memory";

  EXPECT_EQ(0xE800E800u, read_word(0x9FFFFFFC));
  EXPECT_EQ(0xE7FF0010u, read_word(0xA0010000));
  EXPECT_EQ(2, log.calls) << "an access outside the window reached the decoder";
}

struct AnswerCase {
  const char *name;
  int region_answer;
  int expected;
};

const AnswerCase kAnswers[] = {
    {"done", 1, 1},
    {"wait_state", 0, 0},
    {"abort", -1, -1},
    {"double_word", 2, 2},
};

TEST_F(PeripheralWindowTest, ARegionsAnswerIsReturnedUnchanged) {
  RegionLog log;
  TestRegion region(&external_bus_, &log, {range(0xA0000000, 0xA000FFFF)});
  ASSERT_EQ(0, register_region(region));
  Skiv_ResetFlatMemory(memory_);
  for (const AnswerCase &c : kAnswers) {
    SCOPED_TRACE(c.name);
    log.answer = c.region_answer;
    uint32_t data = 0;
    EXPECT_EQ(c.expected, access_memory(0xA0000000, &data, 0x105));
  }
}

TEST_F(PeripheralWindowTest, ADecliningRegionLeavesTheAccessToMemory) {
  RegionLog log;
  log.answer = -2;
  TestRegion region(&external_bus_, &log, {range(0xA0000000, 0xA000FFFF)});
  ASSERT_EQ(0, register_region(region));
  Skiv_ResetFlatMemory(memory_);
  write_word(0xA0000004, 0xFEEDFACE);
  EXPECT_EQ(0xFEEDFACEu, read_word(0xA0000004));
  EXPECT_EQ(2, log.calls);
  EXPECT_FALSE(page_is_fill(0xA0000000));
}

TEST_F(PeripheralWindowTest, ALaterRegionOutsideTheWindowWaitsForTheNextRecomputation) {
  RegionLog first_log, later_log;
  TestRegion first(&external_bus_, &first_log, {range(0xA0000000, 0xA000FFFF)});
  ASSERT_EQ(0, register_region(first));
  Skiv_ResetFlatMemory(memory_);

  later_log.writes_data = true;
  later_log.data_value = 0xB0B0B0B0;
  TestRegion later(&external_bus_, &later_log, {range(0xB0000000, 0xB000FFFF)});
  ASSERT_EQ(0, register_region(later));
  EXPECT_EQ(0xE7FF0010u, read_word(0xB0000000));
  EXPECT_EQ(0, later_log.calls);

  Skiv_SetMemStatsEnabled(memory_, 1);  // what a write of the memory-services core value does
  EXPECT_EQ(0xA0000000u, memory_->PeripheralLow);
  EXPECT_EQ(0xB000FFFFu, memory_->PeripheralHigh);
  EXPECT_EQ(0xB0B0B0B0u, read_word(0xB0000000));
  EXPECT_EQ(1, later_log.calls);
}

TEST_F(PeripheralWindowTest, IdleCyclesAndBadWidthsNeverReachTheDecoder) {
  RegionLog log;
  TestRegion region(&external_bus_, &log, {BusCriterion{0, 0, 0}}, 0, 0, BusRegion_TakesIdleCycles);
  ASSERT_EQ(0, register_region(region));
  uint32_t data = 0;
  EXPECT_EQ(1, access_memory(0x00000000, &data, 0x40));
  EXPECT_EQ(-1, access_memory(0x00000000, &data, 0x107));
  EXPECT_EQ(0, log.calls);
}

}  // namespace
}  // namespace skiv_memory_test
