// Tests of the chunked growable arrays: growth by chunks, iteration newest
// chunk first, stable and zero-filled elements, and sizes taken as 16 bits.
#include "containers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DynArr, FiveAddsToChunksOfTwoIterateNewestChunkFirst) {
  dynarr *array = dynarr_new(2, sizeof(int));
  ASSERT_NE(array, nullptr);
  int *elements[5];
  for (int i = 0; i < 5; ++i) {
    // The array is passed by address because an add that finds the newest chunk full puts a new
    // chunk at the head and moves the caller's pointer to it.
    elements[i] = static_cast<int *>(dynarr_add(&array));
    ASSERT_NE(elements[i], nullptr);
    EXPECT_EQ(*elements[i], 0);
    *elements[i] = i + 1;
  }
  std::vector<int> used;
  // Walking from the head meets the fifth element's chunk first, then the two full ones: 1, 2, 2.
  for (dynarr *chunk = array; chunk; chunk = chunk->next) used.push_back(chunk->used);
  EXPECT_EQ(used, (std::vector<int>{1, 2, 2}));

  std::vector<int> order;
  dynarr *cursor = array;
  int index = 0;
  while (int *element = static_cast<int *>(dynarr_next(&cursor, &index))) order.push_back(*element);
  // Within a chunk the order is that of the adds, so 3 comes before 4 although their chunk is
  // visited before that of 1 and 2.
  EXPECT_EQ(order, (std::vector<int>{5, 3, 4, 1, 2}));
  // A finished cursor stays finished when asked again.
  EXPECT_EQ(dynarr_next(&cursor, &index), nullptr);
  // Elements stay where they were handed out.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*elements[i], i + 1);
  EXPECT_EQ(dynarr_free(array), nullptr);
}

TEST(DynArr, AFreshArrayYieldsNothing) {
  dynarr *array = dynarr_new(4, 8);
  ASSERT_NE(array, nullptr);
  dynarr *cursor = array;
  int index = 0;
  // The first chunk exists from the start but has no used elements, so the walk must go by the
  // used count and not by the capacity.
  EXPECT_EQ(dynarr_next(&cursor, &index), nullptr);
  dynarr_free(array);
}

TEST(DynArr, CountsAreTakenAs16BitsAndEmptyChunksRefused) {
  // A capacity of 0x10000 has 0 in its low 16 bits and is refused like a plain 0, while 0x10002
  // becomes 2.
  const struct {
    int capacity, element_size;
    bool made;
    int taken_capacity, taken_size;
  } rows[] = {
      {0, 4, false, 0, 0},       {4, 0, false, 0, 0},
      {0x10000, 4, false, 0, 0}, {0x10000 + 2, 0x10000 + 12, true, 2, 12},
      {100, 20, true, 100, 20},
  };
  for (const auto &row : rows) {
    dynarr *array = dynarr_new(row.capacity, row.element_size);
    EXPECT_EQ(array != nullptr, row.made) << row.capacity << "," << row.element_size;
    if (!array) continue;
    EXPECT_EQ(array->capacity, row.taken_capacity);
    EXPECT_EQ(array->element_size, row.taken_size);
    dynarr_free(array);
  }
}

TEST(DynArr, ElementsOfAChunkAreSpacedByTheElementSize) {
  dynarr *array = dynarr_new(3, 12);
  char *first = static_cast<char *>(dynarr_add(&array));
  char *second = static_cast<char *>(dynarr_add(&array));
  // Both elements lie in one chunk of three, so their distance is the bare element size, with no
  // rounding of 12 up to 16.
  EXPECT_EQ(second - first, 12);
  dynarr_free(array);
}

// An array made where a freed one's chunks were written all over still hands
// out zero-filled elements.
TEST(DynArr, ElementsAreZeroWhereTheMemoryWasWrittenBefore) {
  // The second round can get back memory that the first left full of 0xA5. Ten elements in chunks
  // of four need three chunks, so chunks added by growth are checked too.
  for (int round = 0; round < 2; ++round) {
    dynarr *array = dynarr_new(4, 24);
    ASSERT_NE(array, nullptr);
    for (int element = 0; element < 10; ++element) {
      unsigned char *bytes = static_cast<unsigned char *>(dynarr_add(&array));
      ASSERT_NE(bytes, nullptr);
      for (int i = 0; i < 24; ++i)
        ASSERT_EQ(bytes[i], 0) << "round " << round << " element " << element << " byte " << i;
      for (int i = 0; i < 24; ++i) bytes[i] = 0xA5;
    }
    dynarr_free(array);
  }
}

}  // namespace
