// How much one watchpoint may hold: an item of target memory above 64 KB is
// refused with a text that names the limit and nothing is set; an item at
// the limit is watched, and its copy is read in the agent's blocks, when it
// is placed and after every stop, never word by word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "points_session.h"
#include "rdi_info.h"
#include "type_records.h"
#include "watch_internal.h"

namespace watch_size_test {
namespace {

// The agent takes transfers of up to 4 KB.
const uint32_t kAgentBlock = 0x1000;
const uint32_t Base = 0x10000;

struct Read {
  uint32_t address;
  uint32_t count;
  bool operator==(const Read &other) const { return address == other.address && count == other.count; }
};

std::vector<Read> agent_reads(PointsSession &points) {
  std::vector<Read> reads;
  for (const testkit::CallRecord &call : points.agent().log().records_of("RDI_Read"))
    reads.push_back({uint32_t(call.args[0]), uint32_t(call.args[1])});
  return reads;
}

// The blocks of [address, address + size) in order.
std::vector<Read> blocks_of(uint32_t address, uint32_t size) {
  std::vector<Read> blocks;
  for (uint32_t at = 0; at < size; at += kAgentBlock)
    blocks.push_back({address + at, size - at < kAgentBlock ? size - at : kAgentBlock});
  return blocks;
}

class WatchSize : public ::testing::Test {
 protected:
  void SetUp() override {
    points.agent().answer_info(RDIInfo_Target, 0, {DbgCapability_DownloadBlockSize});
    points.agent().answer_info(RDIInfo_DownloadBlockSize, 0, {kAgentBlock});
    points.start();
    ASSERT_NE(nullptr, points.state());
    state = points.state();
    points.agent().log().clear();
  }

  PointsSession points;
  DbgProcessorState *state = nullptr;
};

struct TooLargeRow {
  const char *expression;
};

TEST_F(WatchSize, AnItemAboveTheLimitIsRefusedAndNothingIsSet) {
  const TooLargeRow rows[] = {
      {"*(int(*)[0x10000000])0x10000"},  // a gigabyte
      {"*(int(*)[16385])0x10000"},       // one word more than 64 KB
      {"*(char(*)[65537])0x10001"},      // one byte more
  };
  for (const TooLargeRow &row : rows) {
    SCOPED_TRACE(row.expression);
    int result = Dbg_SetWatchPoint(state, nullptr, row.expression, nullptr, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(ErrMess_WatchTooLarge, result);
    EXPECT_EQ("Cannot watch an object larger than 65536 bytes", error_text(state, result));
    EXPECT_TRUE(points.watch_numbers().empty());
    EXPECT_TRUE(points.watch_notices.empty());
    EXPECT_EQ(0, state->controller->points.software_watchpoints);
    EXPECT_EQ(0u, points.agent().log().count_of("RDI_Read"));
    EXPECT_EQ(0u, points.agent().log().count_of("RDI_SetWatch"));
  }
}

TEST_F(WatchSize, AnItemAtTheLimitIsReadInTheAgentsBlocks) {
  const uint32_t size = 0x10000;
  ASSERT_EQ(0, Dbg_SetWatchPoint(state, nullptr, "*(int(*)[16384])0x10000", nullptr, 1, nullptr, nullptr, nullptr));
  ASSERT_EQ((std::vector<int>{1}), points.watch_numbers());
  EXPECT_EQ(uint32_t(DbgWatchPlace_Words), state->controller->points.watchpoints->placement & DbgWatchPlace_Words);
  EXPECT_EQ(16384, state->controller->points.watchpoints->compare_count);
  // Placing reads the old value: sixteen reads of 4 KB, not 16,384 of a word.
  EXPECT_EQ(blocks_of(Base, size), agent_reads(points));

  // After a stop the whole item is read again the same way; the last word
  // changed is a hit, and the copy now holds it.
  points.agent().log().clear();
  points.agent().store_word(Base + size - 4, 0x12345678);
  int kind = 0;
  EXPECT_EQ(0, dbg_check_watchpoints(state, &kind));
  EXPECT_EQ(DbgWatchKind_Changed, kind);
  EXPECT_EQ(blocks_of(Base, size), agent_reads(points));
  EXPECT_EQ(0x12345678u,
            reinterpret_cast<const uint32_t *>(dbg_watch_old_area(state->controller->points.watchpoints))[16383]);

  points.agent().log().clear();
  EXPECT_EQ(1, dbg_check_watchpoints(state, &kind));
  EXPECT_EQ(blocks_of(Base, size), agent_reads(points));
}

TEST_F(WatchSize, AnItemOfBytesAtAnOddAddressIsReadInBlocksToo) {
  const uint32_t size = 0xFFFF;
  ASSERT_EQ(0, Dbg_SetWatchPoint(state, nullptr, "*(char(*)[65535])0x10001", nullptr, 1, nullptr, nullptr, nullptr));
  EXPECT_EQ(0u, state->controller->points.watchpoints->placement & DbgWatchPlace_Words);
  EXPECT_EQ(65535, state->controller->points.watchpoints->compare_count);
  // Fifteen blocks of 4 KB and one of 4,095 bytes.
  EXPECT_EQ(blocks_of(Base + 1, size), agent_reads(points));
  points.agent().log().clear();
  points.agent().store_bytes(Base + 1 + 0x8000, {0x5A});
  int kind = 0;
  EXPECT_EQ(0, dbg_check_watchpoints(state, &kind));
  EXPECT_EQ(blocks_of(Base + 1, size), agent_reads(points));
  EXPECT_EQ(0x5A, dbg_watch_old_area(state->controller->points.watchpoints)[0x8000]);
}

}  // namespace
}  // namespace watch_size_test
