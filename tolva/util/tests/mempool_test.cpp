// Tests of the bump pools: pieces rounded to multiples of 4, new blocks for
// what does not fit, blocks larger than the default, sizes that would wrap, and
// pieces handed out zero-filled even from memory that was written before.
#include "containers.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <vector>

namespace {

// Pieces are multiples of 4 bytes in the 32-bit configuration and of 8 (a
// pointer) in the 64-bit one.
constexpr bool kPointers32 = sizeof(void *) == 4;
constexpr uint32_t kGrain = kPointers32 ? 4 : 8;

TEST(MemPool, PiecesAreRoundedUpToMultiplesOfTheGrain) {
  struct Row {
    uint32_t count;
    uint32_t used_after;
  };
  const std::vector<Row> rows = kPointers32 ? std::vector<Row>{{1, 4}, {5, 12}, {8, 20}, {0, 20}, {3, 24}}
                                            : std::vector<Row>{{1, 8}, {5, 16}, {8, 24}, {0, 24}, {3, 32}};
  mempool *pool = mempool_new(64);
  ASSERT_NE(pool, nullptr);
  char *previous_end = static_cast<char *>(pool->data);
  for (const auto &row : rows) {
    char *piece = static_cast<char *>(mempool_alloc(&pool, row.count));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece, previous_end) << row.count;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % kGrain, 0u);
    EXPECT_EQ(pool->used, row.used_after) << row.count;
    previous_end = static_cast<char *>(pool->data) + pool->used;
  }
  EXPECT_EQ(pool->next, nullptr);
  EXPECT_EQ(mempool_free(pool), nullptr);
}

TEST(MemPool, ABlockThatIsFullGivesWayToANewOne) {
  mempool *pool = mempool_new(16);
  mempool *first = pool;
  EXPECT_NE(mempool_alloc(&pool, 16), nullptr);
  EXPECT_EQ(pool, first);
  EXPECT_EQ(first->used, 16u);
  unsigned char *piece = static_cast<unsigned char *>(mempool_alloc(&pool, 2));
  ASSERT_NE(piece, nullptr);
  EXPECT_NE(pool, first);
  EXPECT_EQ(pool->next, first);
  EXPECT_EQ(pool->size, 16u);
  EXPECT_EQ(pool->used, kGrain);
  EXPECT_EQ(piece[0] | piece[1] | piece[2] | piece[3], 0);
  mempool_free(pool);
}

TEST(MemPool, ALargeRequestGetsABlockOfExactlyItsRoundedSize) {
  mempool *pool = mempool_new(16);
  mempool *first = pool;
  mempool_alloc(&pool, 4);
  ASSERT_NE(mempool_alloc(&pool, 98), nullptr);
  const uint32_t rounded = kPointers32 ? 100 : 104;
  EXPECT_EQ(pool->size, rounded);
  EXPECT_EQ(pool->used, rounded);
  EXPECT_EQ(pool->default_size, 16u);
  EXPECT_EQ(first->used, kGrain);  // the rest of the old block stays unused
  // The next small piece does not fit the full large block: a default one.
  ASSERT_NE(mempool_alloc(&pool, 4), nullptr);
  EXPECT_EQ(pool->size, 16u);
  mempool_free(pool);
}

TEST(MemPool, CountsThatWouldWrapAreRefusedAndLeaveThePoolAlone) {
  // Counts within kGrain - 1 of 2^32 wrap when rounded up: 0xFFFFFFFD and up
  // in the 32-bit configuration, 0xFFFFFFF9 and up in the 64-bit one.  There
  // 0xFFFFFFFC and 0xFFFFFFF9 would round to 0xFFFFFFFC, whose block and
  // header pass the end of the 32-bit address space: refused as well.
  const uint32_t counts[] = {0xFFFFFFFFu, 0xFFFFFFFDu, 0xFFFFFFFCu, 0xFFFFFFF9u};
  mempool *pool = mempool_new(32);
  mempool *first = pool;
  for (uint32_t count : counts) {
    EXPECT_EQ(mempool_alloc(&pool, count), nullptr) << count;
    EXPECT_EQ(pool, first);
    EXPECT_EQ(pool->used, 0u);
  }
  mempool_free(pool);
  EXPECT_EQ(mempool_alloc(nullptr, 4), nullptr);
}

// A pool made where a freed one's blocks were written all over (the
// allocator is likely to hand the same memory back) still gives out pieces of
// zero bytes, the first of a block and those after it alike.
TEST(MemPool, PiecesAreZeroWhereTheMemoryWasWrittenBefore) {
  for (int round = 0; round < 2; ++round) {
    mempool *pool = mempool_new(256);
    ASSERT_NE(pool, nullptr);
    for (int piece = 0; piece < 12; ++piece) {
      unsigned char *bytes = static_cast<unsigned char *>(mempool_alloc(&pool, 40));
      ASSERT_NE(bytes, nullptr);
      for (int i = 0; i < 40; ++i)
        ASSERT_EQ(bytes[i], 0) << "round " << round << " piece " << piece << " byte " << i;
      for (int i = 0; i < 40; ++i) bytes[i] = 0xA5;
    }
    mempool_free(pool);
  }
}

// Uncleared pieces follow the same rounding and block rules as cleared ones
// and share their blocks; a cleared piece that follows uncleared ones in
// memory written before is still all zero.
TEST(MemPool, UnclearedPiecesShareTheBlocksAndRulesOfClearedOnes) {
  struct Row {
    bool cleared;
    uint32_t count;
    uint32_t used_after;  // in the newest block
    bool new_block;
  };
  const std::vector<Row> rows =
      kPointers32 ? std::vector<Row>{{false, 5, 8, false}, {true, 7, 16, false}, {false, 40, 56, false},
                                     {true, 8, 64, false}, {false, 1, 4, true},  {true, 30, 36, false}}
                  : std::vector<Row>{{false, 5, 8, false}, {true, 7, 16, false}, {false, 40, 56, false},
                                     {true, 8, 64, false}, {false, 1, 8, true},  {true, 30, 40, false}};
  for (int round = 0; round < 2; ++round) {
    mempool *pool = mempool_new(64);
    ASSERT_NE(pool, nullptr);
    for (const Row &row : rows) {
      mempool *before = pool;
      unsigned char *bytes = static_cast<unsigned char *>(row.cleared ? mempool_alloc(&pool, row.count)
                                                                      : mempool_alloc_uncleared(&pool, row.count));
      ASSERT_NE(bytes, nullptr);
      EXPECT_EQ(pool != before, row.new_block) << row.count;
      EXPECT_EQ(pool->used, row.used_after) << row.count;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % kGrain, 0u);
      if (row.cleared) {
        for (uint32_t i = 0; i < row.count; ++i) ASSERT_EQ(bytes[i], 0) << "round " << round << " byte " << i;
      }
      for (uint32_t i = 0; i < row.count; ++i) bytes[i] = 0xA5;
    }
    mempool_free(pool);
  }
  mempool *pool = mempool_new(16);
  EXPECT_EQ(mempool_alloc_uncleared(&pool, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(pool->used, 0u);
  mempool_free(pool);
  EXPECT_EQ(mempool_alloc_uncleared(nullptr, 4), nullptr);
}

}  // namespace
