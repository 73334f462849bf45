// The debugger's block transfers: which byte and word accesses a block becomes, the
// target byte order of words, and the byte count after an abort.
#include <map>

#include "memory_test_support.h"

#include "debugger_transfer.h"

namespace skiv_memory_test {
namespace {

// Equality lets the tests compare a whole expected list of accesses, order included, with the
// recorded one.
struct AccessRecord {
  uint32_t address;
  MemAccessKind kind;
  bool operator==(const AccessRecord &other) const { return address == other.address && kind == other.kind; }
};

// Failure messages show address and kind in hexadecimal, the form used in the tables below.
std::ostream &operator<<(std::ostream &out, const AccessRecord &record) {
  return out << std::hex << "{0x" << record.address << ", 0x" << record.kind << "}";
}

// A little memory of single bytes seen through words of a fixed host order: word
// accesses move the bytes at address..address+3 with the lowest address least significant.
struct FakeMemory {
  // A byte that was never written reads as 0, because the map creates missing entries with that
  // value.
  std::map<uint32_t, uint8_t> bytes;
  std::vector<AccessRecord> accesses;
  // Indices start at 0, so the default -1 matches no access and nothing aborts.
  int abort_at_access = -1;  // the index of the access that aborts

  static int access_memory(void *context, uint32_t address, uint32_t *data, MemAccessKind kind) {
    FakeMemory *memory = static_cast<FakeMemory *>(context);
    const int index = static_cast<int>(memory->accesses.size());
    // The access is recorded before the abort test, so an aborted access is in the list as well
    // and the tests can count it.
    memory->accesses.push_back({address, kind});
    if (index == memory->abort_at_access) return -1;
    // The low four bits of the kind tell the size: 0x185 is a word and 0x183 a byte.
    const bool word = (kind & 0xF) == 5;
    const int count = word ? 4 : 1;
    // Bit 0x10 marks a write, so 0x195 writes a word and 0x185 reads one. Writing 0x11223344 to
    // 0x2000 stores 0x44, 0x33, 0x22 and 0x11 at rising addresses.
    if ((kind & 0x10) != 0) {
      for (int i = 0; i < count; ++i) memory->bytes[address + i] = static_cast<uint8_t>(*data >> (8 * i));
    } else {
      *data = 0;
      for (int i = 0; i < count; ++i) *data |= static_cast<uint32_t>(memory->bytes[address + i]) << (8 * i);
    }
    // An answer of 1 means done, and the -1 above is the abort that the transfer functions have to
    // report.
    return 1;
  }
};

// The memory object serves as the context that is handed back to access_memory, so it must outlive
// the transfer.
DebuggerTransfer transfer_over(FakeMemory *memory, uint32_t big_endian, uint32_t bytes_only) {
  return DebuggerTransfer{FakeMemory::access_memory, memory, big_endian, bytes_only};
}

// The expected lists show how a read is split: single bytes up to a word boundary, words while
// four bytes remain, then single bytes. Six bytes from 0x1002 become bytes at 0x1002 and 0x1003
// and a word at 0x1004. With bytes_only set, the whole block goes by bytes.
struct ReadSplitCase {
  const char *name;
  uint32_t address;
  uint32_t count;
  uint32_t bytes_only;
  std::vector<AccessRecord> expected;
};

// name, address, count, bytes_only, expected
// clang-format off
const ReadSplitCase kReadSplits[] = {
    {"six_bytes_from_an_address_ending_in_2", 0x1002, 6, 0, {{0x1002, 0x183}, {0x1003, 0x183}, {0x1004, 0x185}}},
    {"seven_aligned_bytes", 0x1000, 7, 0, {{0x1000, 0x185}, {0x1004, 0x183}, {0x1005, 0x183}, {0x1006, 0x183}}},
    {"eight_aligned_bytes", 0x1000, 8, 0, {{0x1000, 0x185}, {0x1004, 0x185}}},
    {"three_bytes", 0x1000, 3, 0, {{0x1000, 0x183}, {0x1001, 0x183}, {0x1002, 0x183}}},
    {"load_store_path_reads_bytes", 0x1000, 4, 1, {{0x1000, 0x183}, {0x1001, 0x183}, {0x1002, 0x183}, {0x1003, 0x183}}},
    {"nothing", 0x1000, 0, 0, {}},
};
// clang-format on

TEST(DebuggerRead, SplitsABlockIntoBytesAndWords) {
  for (const ReadSplitCase &c : kReadSplits) {
    SCOPED_TRACE(c.name);
    FakeMemory memory;
    const DebuggerTransfer transfer = transfer_over(&memory, 0, c.bytes_only);
    uint8_t buffer[16] = {};
    // The count is both input and output, so a copy is passed and the table value stays available
    // for the comparison.
    uint32_t count = c.count;
    EXPECT_EQ(0, Skiv_DebuggerRead(&transfer, c.address, buffer, &count));
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(c.expected, memory.accesses);
  }
}

TEST(DebuggerRead, WordsArriveInTheTargetByteOrder) {
  for (uint32_t big_endian : {0u, 1u}) {
    SCOPED_TRACE(big_endian);
    FakeMemory memory;
    // The word at 0x2000 reads 0x11223344; the byte at 0x2004 reads 0x55.
    memory.bytes = {{0x2000, 0x44}, {0x2001, 0x33}, {0x2002, 0x22}, {0x2003, 0x11}, {0x2004, 0x55}};
    const DebuggerTransfer transfer = transfer_over(&memory, big_endian, 0);
    uint8_t buffer[5] = {};
    // Five bytes from an aligned address take one word and one byte. Only the four bytes of the
    // word depend on the byte order; the fifth is 0x55 either way.
    uint32_t count = 5;
    EXPECT_EQ(0, Skiv_DebuggerRead(&transfer, 0x2000, buffer, &count));
    const std::vector<uint8_t> expected = big_endian ? std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}
                                                     : std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x55};
    EXPECT_EQ(expected, std::vector<uint8_t>(buffer, buffer + 5));
  }
}

// The abort position is the zero-based index of an access, while the expected result is a number
// of bytes.
struct AbortCase {
  const char *name;
  uint32_t address;
  uint32_t count;
  int abort_at_access;
  uint32_t expected_moved;
};

// In the third row, accesses 0 and 1 read the bytes at 0x1002 and 0x1003 and access 2, the word at
// 0x1004, aborts, so 2 bytes have moved. In the last row the word went through and the single byte
// aborted, which leaves 4.
const AbortCase kReadAborts[] = {
    {"first_access", 0x1000, 8, 0, 0},
    {"second_word", 0x1000, 8, 1, 4},
    {"word_after_two_bytes", 0x1002, 6, 2, 2},
    {"last_byte", 0x1000, 5, 1, 4},
};

TEST(DebuggerRead, AnAbortEndsTheTransferAndTheCountTellsWhatMoved) {
  for (const AbortCase &c : kReadAborts) {
    SCOPED_TRACE(c.name);
    FakeMemory memory;
    memory.abort_at_access = c.abort_at_access;
    const DebuggerTransfer transfer = transfer_over(&memory, 0, 0);
    uint8_t buffer[16] = {};
    uint32_t count = c.count;
    EXPECT_EQ(5, Skiv_DebuggerRead(&transfer, c.address, buffer, &count));
    EXPECT_EQ(c.expected_moved, count);
    // The aborted access is the last one: an abort at index 1 leaves two records, so the transfer
    // did not try the rest of the block.
    EXPECT_EQ(static_cast<size_t>(c.abort_at_access + 1), memory.accesses.size());
  }
}

// A write is not split as a read is. It goes by words only if count, address and host buffer are
// all multiples of 4, and otherwise entirely by bytes: five bytes to 0x3000 make five byte
// accesses. The buffer offset of 1 spoils only the host alignment.
struct WriteSplitCase {
  const char *name;
  uint32_t address;
  uint32_t count;
  size_t buffer_offset;
  uint32_t bytes_only;
  std::vector<AccessRecord> expected;
};

// name, address, count, buffer_offset, bytes_only, expected
// clang-format off
const WriteSplitCase kWriteSplits[] = {
    {"all_aligned_goes_by_words", 0x3000, 8, 0, 0, {{0x3000, 0x195}, {0x3004, 0x195}}},
    {"unaligned_count_goes_by_bytes", 0x3000, 5, 0, 0, {{0x3000, 0x193}, {0x3001, 0x193}, {0x3002, 0x193}, {0x3003, 0x193}, {0x3004, 0x193}}},
    {"unaligned_address_goes_by_bytes", 0x3002, 4, 0, 0, {{0x3002, 0x193}, {0x3003, 0x193}, {0x3004, 0x193}, {0x3005, 0x193}}},
    {"unaligned_buffer_goes_by_bytes", 0x3000, 4, 1, 0, {{0x3000, 0x193}, {0x3001, 0x193}, {0x3002, 0x193}, {0x3003, 0x193}}},
    {"load_store_path_writes_bytes", 0x3000, 4, 0, 1, {{0x3000, 0x193}, {0x3001, 0x193}, {0x3002, 0x193}, {0x3003, 0x193}}},
};
// clang-format on

TEST(DebuggerWrite, UsesWordsOnlyWhenCountBufferAndAddressAreAligned) {
  for (const WriteSplitCase &c : kWriteSplits) {
    SCOPED_TRACE(c.name);
    FakeMemory memory;
    const DebuggerTransfer transfer = transfer_over(&memory, 0, c.bytes_only);
    // The forced alignment makes offset 0 a word-aligned source on every host; without it the row
    // that expects words could fail by chance.
    alignas(4) uint8_t storage[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint32_t count = c.count;
    EXPECT_EQ(0, Skiv_DebuggerWrite(&transfer, storage + c.buffer_offset, c.address, &count));
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(c.expected, memory.accesses);
    // The contents must come out the same by words and by bytes. This holds here because the
    // transfer is little-endian, which agrees with the byte order of the fake memory's words.
    for (uint32_t i = 0; i < c.count; ++i)
      EXPECT_EQ(storage[c.buffer_offset + i], memory.bytes[c.address + i]) << "byte " << i;
  }
}

TEST(DebuggerWrite, WordsAreTakenInTheTargetByteOrder) {
  for (uint32_t big_endian : {0u, 1u}) {
    SCOPED_TRACE(big_endian);
    FakeMemory memory;
    const DebuggerTransfer transfer = transfer_over(&memory, big_endian, 0);
    alignas(4) const uint8_t buffer[4] = {0x11, 0x22, 0x33, 0x44};
    uint32_t count = 4;
    EXPECT_EQ(0, Skiv_DebuggerWrite(&transfer, buffer, 0x4000, &count));
    // The fake memory's word has its lowest address least significant.
    const uint32_t expected_word = big_endian ? 0x11223344u : 0x44332211u;
    uint32_t word = 0;
    // The word is put together again in the order in which access_memory took it apart, which
    // gives back the value the transfer passed in.
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(memory.bytes[0x4000 + i]) << (8 * i);
    EXPECT_EQ(expected_word, word);
  }
}

TEST(DebuggerWrite, AnAbortEndsTheTransferAndTheCountTellsWhatMoved) {
  FakeMemory memory;
  // Twelve aligned bytes are three words, so an abort at index 2 hits the last one and 8 bytes
  // have moved.
  memory.abort_at_access = 2;
  const DebuggerTransfer transfer = transfer_over(&memory, 0, 0);
  alignas(4) const uint8_t buffer[12] = {};
  uint32_t count = 12;
  EXPECT_EQ(5, Skiv_DebuggerWrite(&transfer, buffer, 0x5000, &count));
  EXPECT_EQ(8u, count);
  EXPECT_EQ(3u, memory.accesses.size());
}

TEST(DebuggerWord, MovesOneHostOrderWord) {
  FakeMemory memory;
  // The big-endian flag is set on purpose: the value must still come back as it was written.
  const DebuggerTransfer transfer = transfer_over(&memory, 1, 0);
  const uint32_t written = 0xCAFEF00D;
  uint32_t count = 4;
  EXPECT_EQ(0, Skiv_DebuggerWriteWord(&transfer, &written, 0x6000, &count));
  EXPECT_EQ(4u, count);
  uint32_t read = 0;
  // The count is set again because the previous call has used it for its result.
  count = 4;
  EXPECT_EQ(0, Skiv_DebuggerReadWord(&transfer, 0x6000, &read, &count));
  EXPECT_EQ(4u, count);
  EXPECT_EQ(written, read);
  EXPECT_EQ((std::vector<AccessRecord>{{0x6000, 0x195}, {0x6000, 0x185}}), memory.accesses);
}

TEST(DebuggerWord, AnAbortMovesNothingAndTooSmallABufferIsRefused) {
  FakeMemory memory;
  memory.abort_at_access = 0;
  const DebuggerTransfer transfer = transfer_over(&memory, 0, 0);
  uint32_t word = 0x12345678;
  uint32_t count = 4;
  EXPECT_EQ(5, Skiv_DebuggerReadWord(&transfer, 0x6000, &word, &count));
  EXPECT_EQ(0u, count);
  // An aborted read must leave the caller's word as it was.
  EXPECT_EQ(0x12345678u, word);

  // A count below 4 cannot hold a word. The call is refused with 164, the count becomes 0 and
  // memory is not touched, so the access list still holds only the aborted read from above.
  count = 3;
  EXPECT_EQ(164, Skiv_DebuggerWriteWord(&transfer, &word, 0x6000, &count));
  EXPECT_EQ(0u, count);
  count = 2;
  EXPECT_EQ(164, Skiv_DebuggerReadWord(&transfer, 0x6000, &word, &count));
  EXPECT_EQ(1u, memory.accesses.size()) << "a refused word was accessed";
}

// Over the flat memory: a big-endian block written by bytes reads back as words, and a
// peripheral that aborts in the middle of a block ends it there.
TEST_F(FlatMemoryTest, ADebuggerBlockOverTheFlatMemory) {
  // The memory's own byte order and the flag of the transfer below are both set to big-endian; the
  // expected bytes rest on the two agreeing.
  memory_->MemBigEndian = 1;
  const DebuggerTransfer transfer{Skiv_FlatMemAccess, memory_, 1, 0};
  const uint8_t bytes[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  // Five is not a multiple of 4, so this block is written byte by byte, and reading it back as
  // words checks that both ways agree on the byte order.
  uint32_t count = 5;
  EXPECT_EQ(0, Skiv_DebuggerWrite(&transfer, bytes, 0x00010000, &count));
  EXPECT_EQ(0x12345678u, read_word(0x00010000));
  uint8_t back[8] = {};
  count = 8;
  EXPECT_EQ(0, Skiv_DebuggerRead(&transfer, 0x00010000, back, &count));
  // 0x10004 held 0xE800E800; the big-endian byte write of 0x9A set its most significant byte.
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0x00, 0xE8, 0x00}),
            std::vector<uint8_t>(back, back + 8));

  RegionLog log;
  // The region answers each access with -1, which the transfer has to treat as an abort.
  log.answer = -1;
  TestRegion faulting(&external_bus_, &log, {range(0x00010008, 0x0001000B)});
  ASSERT_EQ(0, external_bus_.request(BusRequest_Register, faulting.get()));
  // Sixteen bytes are four words. Those at 0x10000 and 0x10004 lie below the region and are read,
  // the one at 0x10008 aborts, and so the count ends at 8.
  count = 16;
  uint8_t block[16] = {};
  EXPECT_EQ(5, Skiv_DebuggerRead(&transfer, 0x00010000, block, &count));
  EXPECT_EQ(8u, count);
}

}  // namespace
}  // namespace skiv_memory_test
