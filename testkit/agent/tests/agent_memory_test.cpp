// The agent's paged memory: bytes never written read as 0, transfers that
// cross pages and the top of the address space, refused ranges that stop a
// transfer part way, and words in either byte order across a page edge.
#include "agent_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(AgentMemory, UnwrittenBytesReadAsZeroAroundWrittenOnes) {
  testkit::AgentMemory memory;
  uint8_t out[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(memory.read(0x12345678u, out, 6), 6u);
  EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 0));

  // Four bytes written across the edge of the pages at 0x1000 and 0x2000.
  const uint8_t in[4] = {1, 2, 3, 4};
  EXPECT_EQ(memory.write(0x1FFEu, in, 4), 4u);
  EXPECT_EQ(memory.load_bytes(0x1FFCu, 8), (Bytes{0, 0, 1, 2, 3, 4, 0, 0}));
}

TEST(AgentMemory, TransfersWrapAtTheTopOfTheAddressSpace) {
  testkit::AgentMemory memory;
  memory.store_bytes(0xFFFFFFFEu, Bytes{0xA, 0xB, 0xC, 0xD});
  EXPECT_EQ(memory.load_bytes(0xFFFFFFFEu, 2), (Bytes{0xA, 0xB}));
  EXPECT_EQ(memory.load_bytes(0u, 3), (Bytes{0xC, 0xD, 0}));
  uint8_t out[4] = {};
  EXPECT_EQ(memory.read(0xFFFFFFFFu, out, 4), 4u);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xB, 0xC, 0xD, 0}));
}

// A transfer moves the bytes before the first refused one.
struct RefusedCase {
  uint32_t low, size;       // the refused range
  uint32_t address, count;  // the transfer
  uint32_t moved;
};

const RefusedCase kRefusedCases[] = {
    {0x2004, 4, 0x2000, 16, 4},             // stops where the range starts
    {0x2004, 4, 0x2006, 4, 0},              // starts inside it
    {0x2004, 4, 0x2008, 4, 4},              // starts just after it
    {0x2004, 4, 0x1FF0, 16, 16},            // ends before it
    {0x2004, 0, 0x2000, 16, 16},            // an empty range refuses nothing
    {0x0000, 16, 0xFFFFFFFC, 8, 4},         // reached by wrapping past the top
    {0xFFFFFF00, 0x100, 0xFFFFFEFF, 2, 1},  // a range that ends at the top
};

TEST(AgentMemory, RefusedRangesStopReadsAndWritesAtTheirFirstByte) {
  for (const RefusedCase &c : kRefusedCases) {
    SCOPED_TRACE(testing::Message() << "range " << std::hex << c.low << "+" << c.size << ", transfer " << c.address
                                    << "+" << c.count);
    Bytes pattern(c.count);
    for (uint32_t i = 0; i < c.count; ++i) pattern[i] = static_cast<uint8_t>(0x40 + i);

    testkit::AgentMemory reads;
    reads.store_bytes(c.address, pattern);  // test-side access is never refused
    reads.add_unreadable_range(c.low, c.size);
    Bytes out(c.count, 0xEE);
    EXPECT_EQ(reads.read(c.address, out.data(), c.count), c.moved);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(out[i], i < c.moved ? pattern[i] : 0xEE) << "byte " << i;

    testkit::AgentMemory writes;
    writes.add_unwritable_range(c.low, c.size);
    EXPECT_EQ(writes.write(c.address, pattern.data(), c.count), c.moved);
    Bytes held = writes.load_bytes(c.address, c.count);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(held[i], i < c.moved ? pattern[i] : 0) << "byte " << i;
  }
}

TEST(AgentMemory, WordsAndHalfwordsAcrossAPageEdgeInEitherByteOrder) {
  testkit::AgentMemory memory;
  memory.set_big_endian(true);
  memory.store_word(0x3FFEu, 0x11223344u);
  EXPECT_EQ(memory.load_bytes(0x3FFEu, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(memory.load_half(0x4000u), 0x3344u);
  EXPECT_EQ(memory.load_word(0x3FFEu), 0x11223344u);

  memory.set_big_endian(false);
  EXPECT_EQ(memory.load_word(0x3FFEu), 0x44332211u);
  memory.store_half(0x3FFFu, 0xA1B2u);
  EXPECT_EQ(memory.load_bytes(0x3FFEu, 4), (Bytes{0x11, 0xB2, 0xA1, 0x44}));
}

}  // namespace
