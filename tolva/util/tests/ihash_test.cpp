// Tests of the integer-keyed hash tables: bucket choice, newest-first chains,
// replacing and removing, iteration order and the end of an iteration.
#include "containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Frees the table when its Table goes out of scope, also when a failed ASSERT leaves the test
// early. The values stay with the tests, which store addresses of their own locals.
struct TableDeleter {
  void operator()(ihash_table *t) const { ihash_free(t); }
};
using Table = std::unique_ptr<ihash_table, TableDeleter>;

// The bucket whose chain holds the key, or -1.
int bucket_holding(ihash_table *table, int32_t key) {
  // Walks the chains directly instead of calling ihash_lookup, so a key filed in the wrong bucket
  // is still found and its real place reported.
  for (int b = 0; b < table->bucket_count; ++b)
    for (ihash_node *n = table->buckets[b]; n; n = n->next)
      if (n->key == key) return b;
  return -1;
}

// Bucket = (key ^ (key >> 16 unsigned)) & 0xFFFF, modulo the bucket count.
TEST(IHash, KeysGoToTheirBuckets) {
  const struct {
    int buckets;
    int32_t key;
    int bucket;
  } rows[] = {
      {7, 0, 0},
      {7, 0x10001, 0},  // 0x10001 ^ 0x1 = 0x10000, low half 0
      {7, 100, 2},
      {17, 5, 5},
      {17, 0x12345678, 8},       // 0x5678 ^ 0x1234 = 0x444C = 17484 = 17 * 1028 + 8
      {17, -1, 0},               // 0xFFFFFFFF ^ 0xFFFF = 0xFFFF0000
      {17, -2, 1},               // 0xFFFFFFFE ^ 0xFFFF = 0xFFFF0001
      {37, 0x10000, 1},          // 0x10000 ^ 0x1 = 0x10001
      {6011, 0x7FFF0000, 2712},  // 0x7FFF = 32767 = 5 * 6011 + 2712
  };
  for (const auto &row : rows) {
    // A new table for each row keeps keys of earlier rows out of the chains.
    Table t(ihash_new(row.buckets));
    ASSERT_TRUE(t);
    int value = 0;
    ASSERT_EQ(ihash_insert(t.get(), row.key, &value), 1);
    EXPECT_EQ(bucket_holding(t.get(), row.key), row.bucket) << row.key << " in " << row.buckets;
  }
}

TEST(IHash, KeysOfOneBucketChainNewestFirst) {
  Table t(ihash_new(7));
  int a = 1, b = 2;
  // Both keys fold to 0 and share bucket 0, so the second insert must become the head and link to
  // the first.
  ihash_insert(t.get(), 0x10001, &a);
  ihash_insert(t.get(), 0, &b);
  ASSERT_NE(t->buckets[0], nullptr);
  EXPECT_EQ(t->buckets[0]->key, 0);
  ASSERT_NE(t->buckets[0]->next, nullptr);
  EXPECT_EQ(t->buckets[0]->next->key, 0x10001);
  EXPECT_EQ(ihash_lookup(t.get(), 0x10001), &a);
  EXPECT_EQ(ihash_lookup(t.get(), 0), &b);
  EXPECT_EQ(t->entry_count, 2);
}

TEST(IHash, AKeyInsertedTwiceShowsItsNewerValueUntilRemoved) {
  Table t(ihash_new(17));
  int a = 1, b = 2, c = 3;
  ihash_insert(t.get(), 5, &a);
  // Inserting does not look for an existing key: it adds a second node that hides the first.
  // Removing takes away only the newest one, so the older value shows again.
  ihash_insert(t.get(), 5, &b);
  EXPECT_EQ(ihash_lookup(t.get(), 5), &b);
  EXPECT_EQ(ihash_remove(t.get(), 5), 1);
  EXPECT_EQ(ihash_lookup(t.get(), 5), &a);
  // Setting changes the value of the existing node and adds none, so a single remove afterwards
  // empties the table. For an absent key it returns 0 and creates nothing.
  EXPECT_EQ(ihash_set(t.get(), 5, &c), 1);
  ihash_node *node = ihash_find(t.get(), 5);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->key, 5);
  EXPECT_EQ(node->value, &c);
  EXPECT_EQ(ihash_remove(t.get(), 5), 1);
  EXPECT_EQ(ihash_lookup(t.get(), 5), nullptr);
  EXPECT_EQ(ihash_find(t.get(), 5), nullptr);
  EXPECT_EQ(ihash_remove(t.get(), 5), 0);
  EXPECT_EQ(ihash_set(t.get(), 5, &a), 0);
  EXPECT_EQ(t->entry_count, 0);
}

TEST(IHash, IterationRunsBucketsUpwardsNewestFirst) {
  Table t(ihash_new(7));
  // Only the addresses serve as distinct values; the contents are never read.
  int values[5];
  // Buckets: 3 gets 3 then 10; 1 gets 1 then 8; 6 gets 6.
  const int32_t keys[] = {3, 10, 1, 8, 6};
  for (int i = 0; i < 5; ++i) ihash_insert(t.get(), keys[i], &values[i]);
  ihash_iter it;
  // This only positions the iterator and tells whether there is an entry; the first ihash_next
  // delivers it.
  ASSERT_EQ(ihash_first(t.get(), &it), 1);
  std::vector<int32_t> seen;
  std::vector<int> answers;
  int answer;
  // The answer tells whether more entries follow, not whether this call gave one. The fifth call
  // yields key 6 and answers 0, so a loop that tested the answer before using the key would lose
  // the last entry.
  do {
    int32_t key = -1;
    void *value = nullptr;
    answer = ihash_next(&it, &key, &value);
    seen.push_back(key);
    answers.push_back(answer);
    int index = int(std::find(keys, keys + 5, key) - keys);
    EXPECT_EQ(value, &values[index]) << key;
  } while (answer == 1);
  EXPECT_EQ(seen, (std::vector<int32_t>{8, 1, 10, 3, 6}));
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1, 0}));
}

TEST(IHash, OneEntryIteratesOnceAndAnEmptyTableNotAtAll) {
  Table t(ihash_new(37));
  ihash_iter it;
  EXPECT_EQ(ihash_first(t.get(), &it), 0);
  EXPECT_EQ(it.node, nullptr);
  int value = 7;
  // 36 modulo 37 is 36, the last bucket, so the search for the first entry has to cross all the
  // empty buckets before it.
  ihash_insert(t.get(), 36, &value);
  ASSERT_EQ(ihash_first(t.get(), &it), 1);
  int32_t key = 0;
  void *got = nullptr;
  EXPECT_EQ(ihash_next(&it, &key, &got), 0);
  EXPECT_EQ(key, 36);
  EXPECT_EQ(got, &value);
  // Past the end nothing more is yielded.
  key = -1;
  // The answer is 0 here as it was for the last entry, so only the untouched key shows that
  // nothing was delivered.
  EXPECT_EQ(ihash_next(&it, &key, &got), 0);
  EXPECT_EQ(key, -1);
}

TEST(IHash, TheBucketCountIsTakenAs16BitsAndZeroIsRefused) {
  EXPECT_EQ(ihash_new(0), nullptr);
  EXPECT_EQ(ihash_new(0x10000), nullptr);
  // 0x10007 keeps its low 16 bits, 7, while 0x10000 above keeps 0 and is refused.
  Table t(ihash_new(0x10000 + 7));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->bucket_count, 7);
}

}  // namespace
