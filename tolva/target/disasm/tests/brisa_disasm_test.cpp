// Brisa bytecodes: mnemonics, operand bytes, lengths, the switches, wide,
// and what happens when the bytes given end inside an instruction.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

namespace brisa_disasm_test {
namespace {

using disasm_test::brisa;
using disasm_test::line;

// Feeds byte vectors and an address to the Brisa decoder and compares both the text and the length
// it returns. The rows go through one check helper, and two builders assemble the switch
// instructions, whose size depends on their address and contents. Operands start at column 25, or
// one blank after a mnemonic too long for that. When an instruction can't be decoded whole, the
// expected result is a note and a length of 1.
constexpr size_t kColumn = 25;

// The expected length counts the opcode byte, any pad and all operand bytes, so it can be smaller
// than the number of bytes supplied.
struct BrisaCase {
  std::vector<uint8_t> bytes;
  uint32_t address;
  std::string expected;
  unsigned length;
};

void check(const std::vector<BrisaCase> &cases) {
  for (const BrisaCase &c : cases) {
    // The opcode is widened to unsigned so that it prints as a number and not as a character; an
    // empty vector is traced as 0 instead of reading its first element.
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << unsigned(c.bytes.empty() ? 0 : c.bytes[0]));
    unsigned length = 0;
    EXPECT_EQ(brisa(c.bytes, c.address, &length), c.expected);
    EXPECT_EQ(length, c.length);
  }
}

TEST(Brisa, OperandBytesFollowAtColumn25) {
  // Operands are raw bytes, not decoded values: goto_w shows its offset as 0xff 0xff 0xff 0xf0. A
  // blank follows each byte, the last one too. The first two rows spell out the padding, so the
  // column is also checked without the line helper.
  check({
      {{0x10, 0x05}, 0, "bipush                   0x05 ", 2},
      {{0x00}, 0, "nop                      ", 1},
      {{0x11, 0x12, 0x34}, 0, line("sipush", "0x12 0x34 ", kColumn), 3},
      {{0x84, 0x01, 0xFF}, 0, line("iinc", "0x01 0xff ", kColumn), 3},
      {{0xB9, 0x00, 0x07, 0x02, 0x00}, 0, line("invokeinterface", "0x00 0x07 0x02 0x00 ", kColumn), 5},
      {{0xC5, 0x00, 0x03, 0x02}, 0, line("multianewarray", "0x00 0x03 0x02 ", kColumn), 4},
      {{0xC8, 0xFF, 0xFF, 0xFF, 0xF0}, 0, line("goto_w", "0xff 0xff 0xff 0xf0 ", kColumn), 5},
      {{0xA9, 0x03}, 0, line("ret", "0x03 ", kColumn), 2},
      {{0xBC, 0x0A}, 0, line("newarray", "0x0a ", kColumn), 2},
  });
}

TEST(Brisa, TableRowsOutsideThePublishedSet) {
  // The mnemonic of 0xD9 is 27 characters long, past the operand column, so a single blank
  // separates it from its bytes. For 0xBA the two bytes that follow are not consumed: the length
  // stays 1.
  check({
      {{0xBA, 0x00, 0x00}, 0, line("xxxunusedxxx", "", kColumn), 1},
      {{0xCA}, 0, line("breakpoint", "", kColumn), 1},
      {{0xCB, 0x00, 0x04}, 0, line("getfield_quick [kvm]", "0x00 0x04 ", kColumn), 3},
      {{0xD4, 0x00, 0x04}, 0, line("putstatic2_quick", "0x00 0x04 ", kColumn), 3},
      {{0xD5}, 0, line("Undefined", "", kColumn), 1},
      {{0xD9, 0x01, 0x02, 0x03, 0x04}, 0, "invokeinterface_quick [kvm] 0x01 0x02 0x03 0x04 ", 5},
      {{0xDC, 0x00, 0x02, 0x01}, 0, line("multianewarray_quick [kvm]", "0x00 0x02 0x01 ", kColumn), 4},
      {{0xDF}, 0, line("customcode [kvm]", "", kColumn), 1},
      {{0xE0}, 0, line("Undefined", "", kColumn), 1},
      {{0xFF}, 0, line("Undefined", "", kColumn), 1},
  });
}

// A sample of the published rows: mnemonic and length.
TEST(Brisa, PublishedRows) {
  struct Row {
    uint8_t opcode;
    const char *mnemonic;
    unsigned length;
  };
  const Row rows[] = {
      {0x01, "aconst_null", 1},  {0x02, "iconst_m1", 1}, {0x0F, "dconst_1", 1},   {0x12, "ldc", 2},
      {0x13, "ldc_w", 3},        {0x14, "ldc2_w", 3},    {0x19, "aload", 2},      {0x1A, "iload_0", 1},
      {0x2D, "aload_3", 1},      {0x2E, "iaload", 1},    {0x35, "saload", 1},     {0x36, "istore", 2},
      {0x3A, "astore", 2},       {0x3B, "istore_0", 1},  {0x4E, "astore_3", 1},   {0x4F, "iastore", 1},
      {0x56, "sastore", 1},      {0x57, "pop", 1},       {0x5F, "swap", 1},       {0x60, "iadd", 1},
      {0x83, "lxor", 1},         {0x85, "i2l", 1},       {0x93, "i2s", 1},        {0x94, "lcmp", 1},
      {0x98, "dcmpg", 1},        {0x99, "ifeq", 3},      {0xA6, "if_acmpne", 3},  {0xA7, "goto", 3},
      {0xA8, "jsr", 3},          {0xAC, "ireturn", 1},   {0xB1, "return", 1},     {0xB2, "getstatic", 3},
      {0xB8, "invokestatic", 3}, {0xBB, "new", 3},       {0xBD, "anewarray", 3},  {0xBE, "arraylength", 1},
      {0xBF, "athrow", 1},       {0xC0, "checkcast", 3}, {0xC1, "instanceof", 3}, {0xC2, "monitorenter", 1},
      {0xC3, "monitorexit", 1},  {0xC6, "ifnull", 3},    {0xC7, "ifnonnull", 3},  {0xC9, "jsr_w", 5},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.mnemonic);
    // Eight bytes exceed the longest row, jsr_w with 5, so no row runs out of input. The spare
    // zeros also show that a one-byte opcode takes nothing after itself.
    std::vector<uint8_t> bytes(8, 0);
    bytes[0] = row.opcode;
    unsigned length = 0;
    std::string text = brisa(bytes, 0, &length);
    std::string operands;
    for (unsigned i = 1; i < row.length; ++i) operands += "0x00 ";
    EXPECT_EQ(text, line(row.mnemonic, operands, kColumn));
    EXPECT_EQ(length, row.length);
  }
}

// The number of offsets written is independent of low and high, which lets a test promise more
// entries than it supplies. The pad must suit the address given to the decoder, as nothing here
// derives it.
std::vector<uint8_t> table_switch(unsigned pad, int32_t low, int32_t high, size_t offsets) {
  std::vector<uint8_t> bytes{0xAA};
  bytes.insert(bytes.end(), pad, 0);
  // Appends the value with its high byte first. Converting to unsigned before the shifts gives
  // negative values their two's complement bytes: -2 becomes ff ff ff fe.
  auto word = [&bytes](int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    bytes.insert(bytes.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
  };
  word(0x10);
  word(low);
  word(high);
  for (size_t i = 0; i < offsets; ++i) word(4);
  return bytes;
}

// The pair count in the header and the pairs really present are separate, so the table can be cut
// short or the count made negative.
std::vector<uint8_t> lookup_switch(unsigned pad, int32_t pairs, size_t pairs_present) {
  std::vector<uint8_t> bytes{0xAB};
  bytes.insert(bytes.end(), pad, 0);
  auto word = [&bytes](int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    bytes.insert(bytes.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
  };
  word(0x10);
  word(pairs);
  // Each pair takes two words, a match and an offset. Counting upwards keeps the matches
  // ascending: two pairs give the words 0, 1, 2, 3 and so the matches 0 and 2.
  for (size_t i = 0; i < 2 * pairs_present; ++i) word(i);
  return bytes;
}

TEST(Brisa, SwitchLengthsFollowThePadAndTheTable) {
  const std::string table = line("tableswitch", "", kColumn);
  const std::string lookup = line("lookupswitch", "", kColumn);
  // A tableswitch takes 1 + pad + 12 + 4 * (high - low + 1) bytes: at 0x1001 that is 1 + 3 + 12 +
  // 16 = 32, and -2 to 1 counts as four entries. A lookupswitch takes 1 + pad + 8 + 8 * pairs, so
  // 1 + 1 + 8 + 16 = 26, or 9 with neither pad nor pairs.
  check({
      {table_switch(3, 0, 3, 4), 0x1001, table, 32},
      {table_switch(0, 0, 3, 4), 0x1000, table, 29},
      {table_switch(2, 5, 5, 1), 0x1002, table, 19},
      {table_switch(1, -2, 1, 4), 0x1003, table, 30},
      {lookup_switch(1, 2, 2), 0x1003, lookup, 26},
      {lookup_switch(0, 0, 0), 0x1000, lookup, 9},
  });
}

TEST(Brisa, BadOrShortSwitchesShowOneByteWithANote) {
  const std::string table = line("tableswitch", "", kColumn);
  const std::string lookup = line("lookupswitch", "", kColumn);
  // A high below low or a negative pair count is a bad table; a sound header with too few bytes
  // behind it is a short one. The huge ranges guard the size arithmetic: INT32_MIN to INT32_MAX
  // has 2^32 entries, which would wrap to 0 in 32 bits and make the table look complete.
  check({
      {table_switch(0, 3, 2, 0), 0x1000, table + " ; ? Bad switch table", 1},
      {table_switch(0, 0, 3, 3), 0x1000, table + " ; ? Instruction beyond the bytes given", 1},
      {table_switch(0, 0, 0x7FFFFFFF, 2), 0x1000, table + " ; ? Instruction beyond the bytes given", 1},
      {table_switch(0, INT32_MIN, INT32_MAX, 2), 0x1000, table + " ; ? Instruction beyond the bytes given", 1},
      {{0xAA, 0, 0, 0, 0, 0, 0}, 0x1000, table + " ; ? Instruction beyond the bytes given", 1},
      {lookup_switch(0, -1, 0), 0x1000, lookup + " ; ? Bad switch table", 1},
      {lookup_switch(0, 0x10000000, 1), 0x1000, lookup + " ; ? Instruction beyond the bytes given", 1},
      {lookup_switch(0, 3, 2), 0x1000, lookup + " ; ? Instruction beyond the bytes given", 1},
  });
}

TEST(Brisa, Wide) {
  // Only the widened mnemonic is printed, without its operand bytes. The length covers both
  // opcodes: 6 for iinc with its index and constant, 4 for the others. An unknown second opcode
  // gives 1, so the byte after wide is then decoded by itself.
  check({
      {{0xC4, 0x84, 0x00, 0x01, 0x00, 0x05}, 0, "wide                     iinc ", 6},
      {{0xC4, 0x15, 0x01, 0x00}, 0, "wide                     iload ", 4},
      {{0xC4, 0x3A, 0x01, 0x00}, 0, "wide                     astore ", 4},
      {{0xC4, 0xA9, 0x01, 0x00}, 0, "wide                     ret ", 4},
      {{0xC4, 0x00, 0x00, 0x00}, 0, "wide                     ***Unknown wide operation***", 1},
      {{0xC4, 0x84, 0x00, 0x01}, 0, line("wide", " ; ? Instruction beyond the bytes given", kColumn), 1},
      {{0xC4}, 0, line("wide", " ; ? Instruction beyond the bytes given", kColumn), 1},
  });
}

TEST(Brisa, InstructionsLongerThanTheBytesGiven) {
  // The mnemonic is still shown, but the operand bytes that are present are not.
  check({
      {{0x11, 0x12}, 0, line("sipush", " ; ? Instruction beyond the bytes given", kColumn), 1},
      {{0xC8, 0x00, 0x00}, 0, line("goto_w", " ; ? Instruction beyond the bytes given", kColumn), 1},
  });
  char text[64];
  // With no bytes at all there is no mnemonic and no column fill, only the note. The length is
  // still 1, so a caller that steps by it moves on.
  EXPECT_EQ(disasm_brisa(nullptr, 0, 0, text, sizeof text), 1u);
  EXPECT_EQ(std::string(text), " ; ? Instruction beyond the bytes given");
}

}  // namespace
}  // namespace brisa_disasm_test
