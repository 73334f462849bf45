// Tests of the bump pools: pieces rounded to multiples of 4, new blocks for
// what does not fit, blocks larger than the default, and sizes that would wrap.
#include "containers.h"

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

TEST(MemPool, PiecesAreRoundedUpToMultiplesOfFour) {
  const struct {
    uint32_t count;
    uint32_t used_after;
  } rows[] = {{1, 4}, {5, 12}, {8, 20}, {0, 20}, {3, 24}};
  mempool *pool = mempool_new(64);
  ASSERT_NE(pool, nullptr);
  char *previous_end = static_cast<char *>(pool->data);
  for (const auto &row : rows) {
    char *piece = static_cast<char *>(mempool_alloc(&pool, row.count));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece, previous_end) << row.count;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % 4, 0u);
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
  EXPECT_EQ(pool->used, 4u);
  EXPECT_EQ(piece[0] | piece[1] | piece[2] | piece[3], 0);
  mempool_free(pool);
}

TEST(MemPool, ALargeRequestGetsABlockOfExactlyItsRoundedSize) {
  mempool *pool = mempool_new(16);
  mempool *first = pool;
  mempool_alloc(&pool, 4);
  ASSERT_NE(mempool_alloc(&pool, 98), nullptr);
  EXPECT_EQ(pool->size, 100u);
  EXPECT_EQ(pool->used, 100u);
  EXPECT_EQ(pool->default_size, 16u);
  EXPECT_EQ(first->used, 4u);  // the rest of the old block stays unused
  // The next small piece does not fit the full large block: a default one.
  ASSERT_NE(mempool_alloc(&pool, 4), nullptr);
  EXPECT_EQ(pool->size, 16u);
  mempool_free(pool);
}

TEST(MemPool, CountsThatWouldWrapAreRefusedAndLeaveThePoolAlone) {
  const uint32_t counts[] = {0xFFFFFFFFu, 0xFFFFFFFDu, 0xFFFFFFFCu};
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

} // namespace
