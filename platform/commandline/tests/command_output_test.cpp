// The shared output forms: "ADDRESS [COUNT]" taken apart, register columns
// and rows of memory words.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "command_output.h"

namespace command_line {
namespace command_output_test {
namespace {

struct SplitCase {
  const char *name;
  const char *arguments;
  bool has_count;
  const char *address;
  const char *count;
};

const SplitCase kSplitCases[] = {
    {"AddressOnly", "0x8000", false, "0x8000", ""},
    {"AddressAndCount", "0x8000 16", true, "0x8000", "16"},
    {"ExpressionKeepsItsInnerBlanks", "buffer + 4\t 8", true, "buffer + 4", "8"},
    {"BlanksAround", "  &table  32 ", true, "&table", "32"},
    {"CountNotANumberStillSplit", "0x8000 many", true, "0x8000", "many"},
    {"Empty", "", false, "", ""},
};

class SplitAddressAndCount : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAddressAndCount, LastWordIsTheCount) {
  const SplitCase &c = GetParam();
  std::string address = "stale", count = "stale";
  EXPECT_EQ(split_address_and_count(c.arguments, address, count), c.has_count);
  EXPECT_EQ(address, c.address);
  EXPECT_EQ(count, c.count);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SplitAddressAndCount, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Register columns: names in 5 and values in 12 characters, four a line, a
// value of 12 characters or more ending its line; floating-point registers
// in 7 and 26, two a line.  Blanks at a line's end are dropped.
struct ColumnsCase {
  const char *name;
  const ColumnLayout *layout;
  std::vector<RegisterText> registers;
  std::vector<std::string> lines;
};

// clang-format off
const ColumnsCase kColumnsCases[] = {
    {"FourThenTheRest", &kRegisterColumns, {{"r0", "0x00000001"}, {"r1", "0x00000002"}, {"r2", "0x00000003"}, {"r3", "0x00000004"}, {"r4", "0x00000005"}}, {"r0   0x00000001  r1   0x00000002  r2   0x00000003  r3   0x00000004", "r4   0x00000005"}},
    {"ExactlyFour", &kRegisterColumns, {{"r8", "0x00000008"}, {"r9", "0x00000009"}, {"r10", "0x0000000a"}, {"r11", "0x0000000b"}}, {"r8   0x00000008  r9   0x00000009  r10  0x0000000a  r11  0x0000000b"}},
    {"WideValueEndsItsLine", &kRegisterColumns, {{"r0", "0x00000001"}, {"d0", "0x0000000100000002"}, {"r1", "0x00000003"}}, {"r0   0x00000001  d0   0x0000000100000002", "r1   0x00000003"}},
    {"TwelveCharactersEndTheLine", &kRegisterColumns, {{"r0", "0x0000000001"}, {"r1", "0x00000002"}}, {"r0   0x0000000001", "r1   0x00000002"}},
    {"LongNameNotCut", &kRegisterColumns, {{"spsr_fiq", "0x000000d3"}, {"pc", "0x00008000"}}, {"spsr_fiq0x000000d3  pc   0x00008000"}},
    {"NoRegisters", &kRegisterColumns, {}, {}},
    {"FloatingPointTwoALine", &kFPRegisterColumns, {{"f0", "1.0"}, {"f1", "2.5"}, {"fpsr", "0x01000000"}}, {"f0     1.0                       f1     2.5", "fpsr   0x01000000"}},
    {"FloatingPointWideValueNotCut", &kFPRegisterColumns, {{"d0", "123456789012345678901234567890"}, {"d1", "2"}}, {"d0     123456789012345678901234567890d1     2"}},
};
// clang-format on

class RegisterLines : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(RegisterLines, LaidOutInColumns) {
  const ColumnsCase &c = GetParam();
  EXPECT_EQ(register_lines(c.registers, *c.layout), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterLines, ::testing::ValuesIn(kColumnsCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A caller prints each line as it is completed: add says when, and finish
// gives only what is left.
TEST(RegisterColumns, EachLineOnceWhenComplete) {
  RegisterColumns columns(kFPRegisterColumns);
  std::string line = "stale";
  EXPECT_FALSE(columns.add("f0", "1.0", line));
  EXPECT_TRUE(columns.add("f1", "2.0", line));
  EXPECT_EQ(line, "f0     1.0                       f1     2.0");
  EXPECT_FALSE(columns.finish(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(columns.add("f2", "3.0", line));
  EXPECT_TRUE(columns.finish(line));
  EXPECT_EQ(line, "f2     3.0");
}

// Rows of memory: the address of the row's first word, then up to four
// words, all in lowercase hexadecimal of eight digits.
struct MemoryCase {
  const char *name;
  uint32_t address;
  std::vector<uint32_t> words;
  std::vector<std::string> lines;
};

// clang-format off
const MemoryCase kMemoryCases[] = {
    {"FourThenOne", 0x8000, {0x04030201, 0xdeadbeef, 0, 0x10, 0x11}, {"0x00008000: 04030201 deadbeef 00000000 00000010", "0x00008010: 00000011"}},
    {"OneWordLowercase", 0x9000, {0xABCDEF01}, {"0x00009000: abcdef01"}},
    {"EightWordsTwoFullRows", 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {"0x00000020: 00000001 00000002 00000003 00000004", "0x00000030: 00000005 00000006 00000007 00000008"}},
    {"AddressWrapsPastTheTop", 0xfffffff8, {1, 2, 3, 4, 5, 6}, {"0xfffffff8: 00000001 00000002 00000003 00000004", "0x00000008: 00000005 00000006"}},
    {"NoWords", 0x8000, {}, {}},
};
// clang-format on

class MemoryLines : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLines, FourWordsALine) {
  const MemoryCase &c = GetParam();
  EXPECT_EQ(memory_lines(c.address, c.words), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Memory, MemoryLines, ::testing::ValuesIn(kMemoryCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace command_output_test
}  // namespace command_line
