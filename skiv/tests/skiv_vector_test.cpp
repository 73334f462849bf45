// The simulator's growable array and the name-matching helpers.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "skiv_vector.h"

namespace {

// Checks the growable array with uint32_t elements, and the lookup of a processor name in a list.
// Each array test starts with an empty vector from SetUp, fills it with append() and compares the
// copy that contents() makes; TearDown frees it. Elements go in and out by address, and the calls
// that can fail answer 0 for success, 128 for a read past the end and 129 for a write that would
// leave a gap.
class Vector : public ::testing::Test {
 protected:
  void SetUp() override { SkivVector_Init(&vector, sizeof(uint32_t)); }
  void TearDown() override { SkivVector_Free(&vector); }
  std::vector<uint32_t> contents() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < SkivVector_Count(&vector); ++i)
      out.push_back(*static_cast<uint32_t *>(SkivVector_At(&vector, i)));
    return out;
  }
  void append(std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) ASSERT_EQ(SkivVector_Append(&vector, &v), 0);
  }
  SkivVector vector;
};

// A full array grows to twice its count plus two: the first element takes it from 0 to 2, the
// third from 2 to 6 and the seventh from 6 to 14.
TEST_F(Vector, GrowsToTwiceTheCountPlusTwo) {
  append({1});
  EXPECT_EQ(vector.capacity, 2u);
  append({2, 3});
  EXPECT_EQ(vector.capacity, 6u);
  append({4, 5, 6, 7});
  EXPECT_EQ(vector.capacity, 14u);
  EXPECT_EQ(contents(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Vector, PutReplacesOrExtendsButNeverLeavesAGap) {
  append({1, 2});
  uint32_t v = 9;
  EXPECT_EQ(SkivVector_Put(&vector, 0, &v), 0);
  // An index equal to the count appends, so the array now holds three elements and index 4 below
  // would leave a gap at 3.
  EXPECT_EQ(SkivVector_Put(&vector, 2, &v), 0);
  // Beyond the count: the caller's broken invariant, loud here, 129 in the product.
  int beyond = 0;
  // The vector's own check reports a test failure, which this macro expects and absorbs; the call
  // must still return and answer 129.
  EXPECT_NONFATAL_FAILURE(beyond = SkivVector_Put(&vector, 4, &v), "index <= vector->count");
  EXPECT_EQ(beyond, 129);
  EXPECT_EQ(contents(), (std::vector<uint32_t>{9, 2, 9}));
}

TEST_F(Vector, InsertMovesTheTailUp) {
  append({1, 2, 3});
  uint32_t v = 7;
  EXPECT_EQ(SkivVector_Insert(&vector, 1, &v), 0);
  // Four elements by now, so index 4 is the end and the insert appends.
  EXPECT_EQ(SkivVector_Insert(&vector, 4, &v), 0);
  int beyond = 0;
  EXPECT_NONFATAL_FAILURE(beyond = SkivVector_Insert(&vector, 9, &v), "index <= vector->count");
  EXPECT_EQ(beyond, 129);
  EXPECT_EQ(contents(), (std::vector<uint32_t>{1, 7, 2, 3, 7}));
}

// Elements are matched by content, v being a variable outside the array. The matches lie at the
// start, middle and end, and the rest keep their order.
TEST_F(Vector, RemoveDeletesEveryEqualElement) {
  append({5, 1, 5, 2, 5});
  uint32_t v = 5;
  SkivVector_Remove(&vector, &v);
  EXPECT_EQ(contents(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(Vector, GetAtAndIndexOf) {
  append({10, 20});
  uint32_t out = 0;
  EXPECT_EQ(SkivVector_Get(&vector, 1, &out), 0);
  EXPECT_EQ(out, 20u);
  EXPECT_EQ(SkivVector_Get(&vector, 2, &out), 128);
  EXPECT_EQ(SkivVector_At(&vector, 2), nullptr);
  // Takes the address of an element inside the array, not a value to search for.
  EXPECT_EQ(SkivVector_IndexOf(&vector, SkivVector_At(&vector, 1)), 1u);
}

TEST_F(Vector, ForEachStopsAtTheFirstNonZeroAnswer) {
  append({1, 2, 3, 4});
  std::vector<uint32_t> seen;
  int result = SkivVector_ForEach(
      &vector,
      [](void *context, void *element) {
        auto *list = static_cast<std::vector<uint32_t> *>(context);
        list->push_back(*static_cast<uint32_t *>(element));
        // The answer at 3 ends the walk and becomes the result, so 4 is not visited.
        return *static_cast<uint32_t *>(element) == 3 ? 42 : 0;
      },
      &seen);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
}

struct MatchCase {
  const char *text;
  int index;
};

const MatchCase kMatchCases[] = {
    {"XSTRAL", 2},    {"xstral", 2},   {"XSTRAL-2", 2},   {"XSTRAL2", -1}, {"XSTRALX", -1},
    {"XSTRAL_B", -1}, {"CORVEL-A", 1}, {"Corvel-B.1", 0}, {"CORVEL", -1},  {"", -1},
};

class NameIndex : public ::testing::TestWithParam<MatchCase> {};

// Case is ignored, and the name must end the text or be followed by a character that cannot belong
// to a name: "XSTRAL-2" and "Corvel-B.1" match, while a digit, letter or underscore after the name
// gives -1. The null entry ends the list.
TEST_P(NameIndex, NameMustBeFollowedByANonNameCharacter) {
  static const char *const names[] = {"Corvel-B", "Corvel-A", "XSTRAL", nullptr};
  EXPECT_EQ(Skiv_NameIndex(names, GetParam().text), GetParam().index) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NameIndex, ::testing::ValuesIn(kMatchCases));

}  // namespace
