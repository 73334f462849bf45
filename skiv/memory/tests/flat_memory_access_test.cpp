// Transfers of the flat memory: the fill pattern of unwritten pages, byte orders,
// chunk allocation on first write, double words across chunk ends, idle cycles and
// access kinds of no valid width.
#include "memory_test_support.h"

namespace skiv_memory_test {
namespace {

struct ReadCase {
  const char *name;
  uint32_t address;
  MemAccessKind kind;
  uint32_t big_endian;
  uint32_t expected;
};

// Unwritten memory: words 0xE7FF0010 at 0 mod 8 and 0xE800E800 at 4 mod 8, stored in
// host order; bytes and halfwords of a big-endian memory come from the mirrored lanes.
const ReadCase kUnwrittenReads[] = {
    {"word_at_0", 0x00000000, 0x105, 0, 0xE7FF0010},
    {"word_at_4", 0x00000004, 0x105, 0, 0xE800E800},
    {"word_at_0_mod_8_high_page", 0x12345678, 0x105, 0, 0xE7FF0010},
    {"word_at_4_mod_8_high_page", 0x1234567C, 0x105, 0, 0xE800E800},
    {"unaligned_word_reads_its_word", 0x00000003, 0x105, 0, 0xE7FF0010},
    {"big_endian_word_unchanged", 0x00000000, 0x105, 1, 0xE7FF0010},
    {"instruction_side_word", 0x00000008, 0x005, 0, 0xE7FF0010},
    {"debugger_word", 0x0000000C, 0x80185, 0, 0xE800E800},
    {"halfword_0_little", 0x00000000, 0x104, 0, 0x0010},
    {"halfword_0_big", 0x00000000, 0x104, 1, 0xE7FF},
    {"halfword_2_little", 0x00000002, 0x104, 0, 0xE7FF},
    {"halfword_2_big", 0x00000002, 0x104, 1, 0x0010},
    {"halfword_odd_address_little", 0x00000001, 0x104, 0, 0x0010},
    {"halfword_6_little", 0x00000006, 0x104, 0, 0xE800},
    {"halfword_6_big", 0x00000006, 0x104, 1, 0xE800},
    {"byte_0_little", 0x00000000, 0x103, 0, 0x10},
    {"byte_0_big", 0x00000000, 0x103, 1, 0xE7},
    {"byte_1_little", 0x00000001, 0x103, 0, 0x00},
    {"byte_1_big", 0x00000001, 0x103, 1, 0xFF},
    {"byte_3_little", 0x00000003, 0x103, 0, 0xE7},
    {"byte_3_big", 0x00000003, 0x103, 1, 0x10},
    {"byte_5_little", 0x00000005, 0x103, 0, 0xE8},
    {"byte_5_big", 0x00000005, 0x103, 1, 0x00},
    {"last_byte_of_memory_little", 0xFFFFFFFF, 0x103, 0, 0xE8},
    {"last_byte_of_memory_big", 0xFFFFFFFF, 0x103, 1, 0x00},
    {"sequential_and_no_transfer_is_a_transfer", 0x00000000, 0x165, 0, 0xE7FF0010},
};

TEST_F(FlatMemoryTest, UnwrittenMemoryReadsTheFillPattern) {
  for (const ReadCase &c : kUnwrittenReads) {
    SCOPED_TRACE(c.name);
    memory_->MemBigEndian = c.big_endian;
    uint32_t data = 0xCCCCCCCC;
    EXPECT_EQ(1, access_memory(c.address, &data, c.kind));
    EXPECT_EQ(c.expected, data);
  }
  for (uint32_t address : {0x00000000u, 0x12340000u, 0xFFFF0000u})
    EXPECT_TRUE(page_is_fill(address)) << "a read allocated the page of " << std::hex << address;
}

struct DoubleReadCase {
  const char *name;
  uint32_t address;
  uint32_t first;
  uint32_t second;
};

const DoubleReadCase kUnwrittenDoubleReads[] = {
    {"aligned", 0x00000008, 0xE7FF0010, 0xE800E800},
    {"odd_word", 0x0000000C, 0xE800E800, 0xE7FF0010},
    {"last_word_of_a_chunk", 0x0007FFFC, 0xE800E800, 0xE7FF0010},
    {"last_word_of_memory_wraps_to_0", 0xFFFFFFFC, 0xE800E800, 0xE7FF0010},
};

TEST_F(FlatMemoryTest, UnwrittenDoubleWordsReadTwoWordsAndAnswerTwo) {
  for (const DoubleReadCase &c : kUnwrittenDoubleReads) {
    SCOPED_TRACE(c.name);
    uint32_t data[2] = {0, 0};
    EXPECT_EQ(2, access_memory(c.address, data, 0x106));
    EXPECT_EQ(c.first, data[0]);
    EXPECT_EQ(c.second, data[1]);
  }
  EXPECT_TRUE(page_is_fill(0x00070000));
  EXPECT_TRUE(page_is_fill(0x00080000));
}

struct WriteCase {
  const char *name;
  uint32_t big_endian;
  MemAccessKind kind;
  uint32_t address;
  uint32_t value;
  uint32_t word_address;
  uint32_t expected_word;
};

// Each write lands in a fresh page whose words start as the fill pattern.
const WriteCase kWrites[] = {
    {"byte_little_lowest_lane", 0, 0x113, 0x00010000, 0xAB, 0x00010000, 0xE7FF00AB},
    {"byte_big_changes_most_significant_byte", 1, 0x113, 0x00010000, 0xAB, 0x00010000, 0xABFF0010},
    {"byte_takes_only_the_low_8_bits", 0, 0x113, 0x00010003, 0x1FF, 0x00010000, 0xFFFF0010},
    {"halfword_little_upper", 0, 0x114, 0x00010002, 0x1234, 0x00010000, 0x12340010},
    {"halfword_big_upper_address_is_lower_lane", 1, 0x114, 0x00010002, 0x1234, 0x00010000, 0xE7FF1234},
    {"halfword_big_lower_address_is_upper_lane", 1, 0x114, 0x00010000, 0xABCD, 0x00010000, 0xABCD0010},
    {"halfword_odd_address_rounds_down", 0, 0x114, 0x00010001, 0xABCD, 0x00010000, 0xE7FFABCD},
    {"halfword_takes_only_the_low_16_bits", 0, 0x114, 0x00010000, 0x5A5A1234, 0x00010000, 0xE7FF1234},
    {"word_unaligned_rounds_down", 0, 0x115, 0x00010006, 0xDEADBEEF, 0x00010004, 0xDEADBEEF},
    {"word_big_endian_unchanged", 1, 0x115, 0x00010008, 0xDEADBEEF, 0x00010008, 0xDEADBEEF},
    {"debugger_byte_write", 0, 0x80193, 0x00010004, 0x99, 0x00010004, 0xE800E899},
};

TEST_F(FlatMemoryTest, WritesChangeTheirLanesOnly) {
  for (const WriteCase &c : kWrites) {
    SCOPED_TRACE(c.name);
    Skiv_FreeFlatMemory(memory_);  // back to the fill pattern
    memory_->MemBigEndian = c.big_endian;
    uint32_t value = c.value;
    EXPECT_EQ(1, access_memory(c.address, &value, c.kind));
    EXPECT_FALSE(page_is_fill(c.address));
    EXPECT_EQ(c.expected_word, read_word(c.word_address));
  }
}

struct LaneReadCase {
  const char *name;
  uint32_t big_endian;
  MemAccessKind kind;
  uint32_t address;
  uint32_t expected;
};

// The word 0xDEADBEEF stored at 0x10004, read back in parts.
const LaneReadCase kLaneReads[] = {
    {"byte_4_little", 0, 0x103, 0x00010004, 0xEF},       {"byte_4_big", 1, 0x103, 0x00010004, 0xDE},
    {"byte_7_little", 0, 0x103, 0x00010007, 0xDE},       {"byte_7_big", 1, 0x103, 0x00010007, 0xEF},
    {"halfword_4_little", 0, 0x104, 0x00010004, 0xBEEF}, {"halfword_4_big", 1, 0x104, 0x00010004, 0xDEAD},
    {"halfword_6_little", 0, 0x104, 0x00010006, 0xDEAD}, {"halfword_6_big", 1, 0x104, 0x00010006, 0xBEEF},
};

TEST_F(FlatMemoryTest, AStoredWordReadsBackByLanes) {
  write_word(0x00010004, 0xDEADBEEF);
  for (const LaneReadCase &c : kLaneReads) {
    SCOPED_TRACE(c.name);
    memory_->MemBigEndian = c.big_endian;
    uint32_t data = 0;
    EXPECT_EQ(1, access_memory(c.address, &data, c.kind));
    EXPECT_EQ(c.expected, data);
  }
}

TEST_F(FlatMemoryTest, AByteWriteAllocatesOneChunkAndTheRestKeepsThePattern) {
  uint32_t value = 0x55;
  EXPECT_EQ(1, access_memory(0x00020001, &value, 0x113));
  EXPECT_EQ(0xE7FF5510u, read_word(0x00020000));
  EXPECT_EQ(0xE800E800u, read_word(0x00020004));
  EXPECT_EQ(0xE7FF0010u, read_word(0x00020008));
  EXPECT_EQ(0xE800E800u, read_word(0x0002FFFC));
  EXPECT_TRUE(page_is_fill(0x00010000));
  EXPECT_TRUE(page_is_fill(0x00030000));
  EXPECT_EQ(0xE7FF0010u, Skiv_FillPage()[0]) << "the fill page was written";
}

struct DoubleWriteCase {
  const char *name;
  MemAccessKind kind;
  uint32_t address;
  uint32_t first_address;
  uint32_t second_address;
};

const DoubleWriteCase kDoubleWrites[] = {
    {"aligned", 0x116, 0x00050008, 0x00050008, 0x0005000C},
    {"unaligned_rounds_down", 0x116, 0x0005000A, 0x00050008, 0x0005000C},
    {"sequential_continuation", 54, 0x00050010, 0x00050010, 0x00050014},
    {"last_word_of_a_chunk_splits", 0x116, 0x0005FFFC, 0x0005FFFC, 0x00060000},
    {"last_word_of_memory_wraps_to_0", 0x116, 0xFFFFFFFC, 0xFFFFFFFC, 0x00000000},
};

TEST_F(FlatMemoryTest, DoubleWordWritesStoreBothWordsAndNeverPastTheChunk) {
  for (const DoubleWriteCase &c : kDoubleWrites) {
    SCOPED_TRACE(c.name);
    Skiv_FreeFlatMemory(memory_);
    uint32_t data[2] = {0xAAAAAAAA, 0xBBBBBBBB};
    EXPECT_EQ(2, access_memory(c.address, data, c.kind));
    EXPECT_EQ(0xAAAAAAAAu, read_word(c.first_address));
    EXPECT_EQ(0xBBBBBBBBu, read_word(c.second_address));
    uint32_t back[2] = {0, 0};
    EXPECT_EQ(2, access_memory(c.first_address, back, 0x106));
    EXPECT_EQ(0xAAAAAAAAu, back[0]);
    EXPECT_EQ(0xBBBBBBBBu, back[1]);
  }
}

TEST_F(FlatMemoryTest, ASplitDoubleWordLeavesTheNextChunkOtherwiseUnchanged) {
  uint32_t data[2] = {0x11111111, 0x22222222};
  EXPECT_EQ(2, access_memory(0x0005FFFC, data, 0x116));
  EXPECT_EQ(0xE7FF0010u, read_word(0x0005FFF8));
  EXPECT_EQ(0xE800E800u, read_word(0x00060004));
  EXPECT_TRUE(page_is_fill(0x00070000));
}

TEST_F(FlatMemoryTest, IdleCyclesAnswerOneAndTouchNothing) {
  for (MemAccessKind kind : {0x40u, 0x140u, 0x50u}) {
    SCOPED_TRACE(kind);
    uint32_t data = 0xCCCCCCCC;
    EXPECT_EQ(1, access_memory(0x00090000, &data, kind));
    EXPECT_EQ(0xCCCCCCCCu, data);
    EXPECT_TRUE(page_is_fill(0x00090000));
  }
  EXPECT_TRUE(core_.stops.empty());
}

TEST_F(FlatMemoryTest, KindsOfNoValidWidthAbortAndStopTheRunAsAFault) {
  for (MemAccessKind kind : {0x100u, 0x102u, 0x107u, 0x10Fu, 0x117u, 0x80190u}) {
    SCOPED_TRACE(kind);
    core_.stops.clear();
    uint32_t data = 0xCCCCCCCC;
    EXPECT_EQ(-1, access_memory(0x000A0000, &data, kind));
    EXPECT_EQ(0xCCCCCCCCu, data);
    EXPECT_TRUE(page_is_fill(0x000A0000));
    EXPECT_EQ(std::vector<int>{129}, core_.stops);
  }
}

TEST_F(FlatMemoryTest, AMissingDataPointerIsRefused) {
  EXPECT_EQ(-1, access_memory(0x000A0000, nullptr, 0x115));
  EXPECT_TRUE(page_is_fill(0x000A0000));
  EXPECT_EQ(std::vector<int>{129}, core_.stops);
}

TEST_F(FlatMemoryTest, FreeingReturnsEveryPageToTheFillPage) {
  write_word(0x00000000, 1);
  write_word(0x7FFF0000, 2);
  write_word(0xFFFFFFFC, 3);
  Skiv_FreeFlatMemory(memory_);
  for (uint32_t page = 0; page < FlatMemory_PageCount; ++page)
    ASSERT_EQ(Skiv_FillPage(), memory_->PageTable[page]) << "page " << page;
  EXPECT_EQ(0xE7FF0010u, read_word(0x7FFF0000));
}

struct AccessSpy {
  static int calls;
  static void *state;
  static uint32_t address;
  static MemAccessKind kind;
  static int access_memory(void *s, uint32_t a, uint32_t *data, MemAccessKind k) {
    ++calls;
    state = s;
    address = a;
    kind = k;
    *data = 0x600D;
    return 1;
  }
};
int AccessSpy::calls;
void *AccessSpy::state;
uint32_t AccessSpy::address;
MemAccessKind AccessSpy::kind;

TEST_F(FlatMemoryTest, AccessOnBusGoesThroughWordSevenOfTheFlatInterface) {
  uint32_t data = 0;
  EXPECT_EQ(1, Skiv_FlatAccessOnBus(memory_, nullptr, 0x00000004, &data, 0x185));
  EXPECT_EQ(0xE800E800u, data);

  memory_->FlatMemory.access = AccessSpy::access_memory;
  EXPECT_EQ(1, Skiv_FlatAccessOnBus(memory_, &external_bus_, 0x1234, &data, 0x195));
  EXPECT_EQ(1, AccessSpy::calls);
  EXPECT_EQ(memory_, AccessSpy::state);
  EXPECT_EQ(0x1234u, AccessSpy::address);
  EXPECT_EQ(0x195u, AccessSpy::kind);
  EXPECT_EQ(0x600Du, data);
}

}  // namespace
}  // namespace skiv_memory_test
