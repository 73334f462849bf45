// Register descriptions made from a coprocessor's size table and checked
// against it: runs of registers, registers without access, a buffer too small,
// and the check of the description the debugger holds.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "coproc_description.h"
#include "rdi.h"

namespace {

// Checks both directions between a coprocessor's size table and the register description built
// from it. Describing merges neighbouring registers of equal size into one entry, and checking
// accepts a description when the registers it names have the sizes in the table. Both use a buffer
// whose first word is a count, followed by entries of four words. For describing, that word is the
// capacity on the way in and the number of entries on the way out.
const uint32_t kLike = CoprocessorSize_LikePrevious;

struct Entry {
  uint16_t first, last;
  uint32_t size;
  uint8_t access;
};

struct DescribeCase {
  const char *name;
  // The table {3, 4, kLike, 8} describes three registers: 0 and 1 of size 4, and 2 of size 8. A
  // kLike with no size before it yields no entry for that register.
  std::vector<uint32_t> table;  // count, then the sizes
  // Counted in entries, not words or registers: four like registers fit a capacity of 1 because
  // they form one run.
  uint32_t capacity;
  int result;
  // A register of size 0 still gets an entry, with access 0; those with a size are expected with
  // access 3.
  std::vector<Entry> entries;  // what the buffer holds on success
};

const DescribeCase kDescribeCases[] = {
    {"RunOfLikeRegisters", {3, 4, kLike, 8}, 8, 0, {{0, 1, 4, 3}, {2, 2, 8, 3}}},
    {"RegisterWithoutAccess", {2, 0, 4}, 8, 0, {{0, 0, 0, 0}, {1, 1, 4, 3}}},
    {"LongRun", {4, 8, kLike, kLike, kLike}, 1, 0, {{0, 3, 8, 3}}},
    {"LikeWithNothingBefore", {2, kLike, 4}, 8, 0, {{1, 1, 4, 3}}},
    {"ExactCapacity", {2, 4, 8}, 2, 0, {{0, 0, 4, 3}, {1, 1, 8, 3}}},
    {"BufferFull", {3, 4, kLike, 8}, 1, RDIError_BufferFull, {}},
    {"NoRegisters", {0}, 0, 0, {}},
};

class DescribeRegisters : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeRegisters, EntriesFromTheSizeTable) {
  const DescribeCase &c = GetParam();
  // One count word and room for eight entries, the largest capacity in the cases. A case with a
  // greater capacity needs a larger array.
  uint32_t buffer[1 + 4 * 8];
  // The fill must come before the capacity is stored, or it would overwrite it. The pattern later
  // shows which bytes of an entry were left alone.
  memset(buffer, 0xAB, sizeof buffer);
  buffer[0] = c.capacity;
  EXPECT_EQ(Copro_DescribeRegisters(c.table.data(), buffer), c.result);
  // After an error the contents of the buffer are not part of what is tested.
  if (c.result != 0) return;
  // Stops here on a wrong count, since the loop would otherwise compare entries that were never
  // written.
  ASSERT_EQ(buffer[0], c.entries.size());
  const CoprocessorRegisterDescription *entries =
      reinterpret_cast<const CoprocessorRegisterDescription *>(buffer + 1);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    EXPECT_EQ(entries[i].first_register, c.entries[i].first) << "entry " << i;
    EXPECT_EQ(entries[i].last_register, c.entries[i].last) << "entry " << i;
    EXPECT_EQ(entries[i].size, c.entries[i].size) << "entry " << i;
    EXPECT_EQ(entries[i].access, c.entries[i].access) << "entry " << i;
    for (uint8_t byte : entries[i].untouched)
      EXPECT_EQ(byte, 0xAB) << "entry " << i << " is written past its access";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DescribeRegisters, ::testing::ValuesIn(kDescribeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct CheckCase {
  const char *name;
  std::vector<Entry> entries;  // the description checked against {3, 4, kLike, 8}
  int result;
};

// The check goes register by register, not entry by entry: splitting a run or naming only some
// registers is accepted. Registers 0 to 2 with size 4 fail because register 2 has size 8, and
// register 3 fails because a table of three ends at 2.
const CheckCase kCheckCases[] = {
    {"WhatDescribeGives", {{0, 1, 4, 3}, {2, 2, 8, 3}}, 0},
    {"EntryPerRegister", {{0, 0, 4, 3}, {1, 1, 4, 3}, {2, 2, 8, 3}}, 0},
    {"PartOfTheRegisters", {{2, 2, 8, 3}}, 0},
    {"RunTooLong", {{0, 2, 4, 3}}, RDIError_BadCoProState},
    {"WrongSize", {{2, 2, 4, 3}}, RDIError_BadCoProState},
    {"BeyondTheTable", {{3, 3, 8, 3}}, RDIError_BadCoProState},
    {"Empty", {}, 0},
};

class CheckDescription : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckDescription, EveryRegisterOfEveryEntryHasItsSize) {
  const CheckCase &c = GetParam();
  const uint32_t table[] = {3, 4, kLike, 8};
  // With no entries the buffer still has one word, so the count can be stored and read.
  std::vector<uint32_t> buffer(1 + 4 * c.entries.size());
  buffer[0] = uint32_t(c.entries.size());
  CoprocessorRegisterDescription *entries = reinterpret_cast<CoprocessorRegisterDescription *>(buffer.data() + 1);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    entries[i].first_register = c.entries[i].first;
    entries[i].last_register = c.entries[i].last;
    entries[i].size = c.entries[i].size;
    entries[i].access = c.entries[i].access;
  }
  EXPECT_EQ(Copro_CheckDescription(table, buffer.data()), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckDescription, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoprocessorDescription, WithoutATableAnswers135) {
  uint32_t buffer[5] = {1, 0, 0, 0, 0};
  EXPECT_EQ(Copro_DescribeRegisters(nullptr, buffer), RDIError_UnknownCoPro);
  EXPECT_EQ(Copro_CheckDescription(nullptr, buffer), RDIError_UnknownCoPro);
  // The count word must survive both refused calls, so a caller's capacity is not lost when there
  // is no table.
  EXPECT_EQ(buffer[0], 1u);
}

}  // namespace
