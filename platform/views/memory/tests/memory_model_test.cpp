// The Memory view's plain logic: units read in either byte order, target
// bytes turned into rows with their characters, the page moves at both ends
// of the address space, the address box's numbers and an edited unit turned
// into the bytes written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_model.h"

namespace memory_model_test {
namespace {

using namespace memory_view;

// Pins down the memory model without a window or target, mostly by tables of inputs and expected
// results run in a loop. The layout built here carries only the unit size and byte order; its
// other fields keep their defaults, and the row and page figures below rest on those. The tests
// follow the data both ways: bytes are read into units and rows, addresses are typed or moved by
// pages, and an edited unit goes back to bytes. Both byte orders are checked in each direction.
MemoryLayout Layout(unsigned unit, bool big_endian = false) {
  MemoryLayout layout;
  layout.unit_size = unit;
  layout.big_endian = big_endian;
  return layout;
}

// Each case runs both ways, since unit_bytes must undo read_unit: 01 02 read as a little-endian
// pair is 0x0201, and 0x0201 must give 01 02 back. A single byte reads the same in either order.
TEST(MemoryModel, UnitsAreReadInTheBanksByteOrder) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
  const struct {
    unsigned size;
    bool big_endian;
    uint64_t value;
  } cases[] = {
      {1, false, 0x01},  {1, true, 0x01},        {2, false, 0x0201},
      {2, true, 0x0102}, {4, false, 0x04030201}, {4, true, 0x01020304},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read_unit(bytes, c.size, c.big_endian), c.value) << c.size << " " << c.big_endian;
    std::vector<uint8_t> back = unit_bytes(c.value, c.size, c.big_endian);
    EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + c.size)) << c.size << " " << c.big_endian;
  }
}

// The cases sit on both sides of each limit: 0x20 and 0x7E are the first and last bytes shown as
// themselves, and everything tested outside them, the high half included, becomes a dot.
TEST(MemoryModel, OnlyPrintableBytesShowAsCharacters) {
  const struct {
    uint8_t byte;
    char shown;
  } cases[] = {{0x00, '.'}, {0x1F, '.'}, {0x20, ' '}, {0x41, 'A'},
               {0x7E, '~'}, {0x7F, '.'}, {0x80, '.'}, {0xFF, '.'}};
  for (const auto &c : cases) EXPECT_EQ(shown_character(c.byte), c.shown) << int(c.byte);
}

TEST(MemoryModel, BytesBecomeRowsOfWordsAndTheirCharacters) {
  std::vector<uint8_t> bytes;
  for (uint8_t b = 'A'; b <= 'T'; ++b) bytes.push_back(b);  // 20 bytes
  // Twenty bytes make one full row of sixteen and a second of four, so the second row starts at
  // 0x8010 with a single unit.
  std::vector<MemoryRow> rows = make_rows(0x8000, bytes.data(), bytes.size(), Layout(4));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].address, 0x8000u);
  EXPECT_EQ(rows[0].units, (std::vector<uint64_t>{0x44434241, 0x48474645, 0x4C4B4A49, 0x504F4E4D}));
  EXPECT_EQ(rows[0].characters, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(rows[1].address, 0x8010u);
  EXPECT_EQ(rows[1].units, (std::vector<uint64_t>{0x54535251}));
  EXPECT_EQ(rows[1].characters, "QRST");

  // A short read: a part of a word shows its characters only.
  rows = make_rows(0x8000, bytes.data(), 18, Layout(4, true));
  // Eighteen bytes leave two for the second row, fewer than the four a unit needs.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].units[0], 0x41424344u);
  EXPECT_TRUE(rows[1].units.empty());
  EXPECT_EQ(rows[1].characters, "QR");

  // Bytes: sixteen columns a row.
  rows = make_rows(0x20, bytes.data(), 16, Layout(1));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].units.size(), 16u);
  EXPECT_EQ(rows[0].units[15], uint64_t('P'));

  // Without data there are no rows, even though the length says 16.
  EXPECT_TRUE(make_rows(0, nullptr, 16, Layout(4)).empty());
  EXPECT_TRUE(make_rows(0, bytes.data(), 16, Layout(3)).empty()) << "no such unit size";
}

// The second argument is the unit's size in bytes, so short values are filled with zeros on the
// left to keep columns aligned.
TEST(MemoryModel, HexTextsHaveTwoDigitsAByte) {
  EXPECT_EQ(hex_text(0x7, 1), "07");
  EXPECT_EQ(hex_text(0xBEEF, 2), "BEEF");
  EXPECT_EQ(hex_text(0x1234, 4), "00001234");
}

// Addresses are held in 64 bits, so values past the 32-bit space can be passed in and must be
// brought back. The last page starts at 0xFFFFFF00: a start beyond it is pulled down to it and a
// next move from it stays there. A previous move from 0x80 stops at 0 instead of wrapping below
// it.
TEST(MemoryModel, PagesStayInsideTheAddressSpace) {
  MemoryLayout layout = Layout(4);  // 16 rows of 16 bytes: 0x100 a page
  const struct {
    const char *move;
    uint64_t from;
    uint64_t to;
  } cases[] = {
      {"start", 0x8003, 0x8000},
      {"start", 0xFFFFFFF0, 0xFFFFFF00},
      {"start", 0x1FFFFFFFF, 0xFFFFFF00},
      {"next", 0x8000, 0x8100},
      {"next", 0xFFFFFE00, 0xFFFFFF00},
      {"next", 0xFFFFFF00, 0xFFFFFF00},
      {"previous", 0x8000, 0x7F00},
      {"previous", 0x80, 0},
      {"previous", 0, 0},
  };
  for (const auto &c : cases) {
    std::string move = c.move;
    uint64_t to = move == "start"  ? page_start(c.from, layout)
                  : move == "next" ? next_page(c.from, layout)
                                   : previous_page(c.from, layout);
    EXPECT_EQ(to, c.to) << move << " " << std::hex << c.from;
  }
  // The length is cut at the end of the space: from 0xFFFFFFF0 only 0x10 bytes remain before
  // 0x100000000, and at that address none do.
  EXPECT_EQ(page_length(0xFFFFFF00, layout), 0x100u);
  EXPECT_EQ(page_length(0xFFFFFFF0, layout), 0x10u);
  EXPECT_EQ(page_length(0x100000000, layout), 0u);
}

// The whole text must be one number that fits 32 bits. Outer spaces are accepted, while trailing
// letters, expressions, symbols and a bare 0x are refused; 4294967296 is the first decimal value
// too large.
TEST(MemoryModel, TheAddressBoxTakesHexadecimalOrDecimalNumbers) {
  const struct {
    const char *text;
    bool number;
    uint64_t address;
  } cases[] = {
      {"0x8000", true, 0x8000},  {" 32768 ", true, 32768}, {"0XFFFFFFFF", true, 0xFFFFFFFF},
      {"0x100000000", false, 0}, {"4294967296", false, 0}, {"pt", false, 0},
      {"&counter", false, 0},    {"", false, 0},           {"0x", false, 0},
      {"12a", false, 0},         {"0x8000 + 4", false, 0},
  };
  for (const auto &c : cases) {
    uint64_t address = 0;
    EXPECT_EQ(parse_address(c.text, address), c.number) << c.text;
    // The address left behind by a refused text is not checked, so callers should go by the
    // result.
    if (c.number) {
      EXPECT_EQ(address, c.address) << c.text;
    }
  }
}

// The address is the row's plus column times unit size: column 7 of two-byte units gives 0x8000 +
// 14 = 0x800E. The text is hexadecimal with or without 0x, and a short one still writes the full
// unit, so "1" becomes four bytes.
TEST(MemoryModel, AnEditedUnitBecomesTheBytesWrittenAtItsAddress) {
  const struct {
    unsigned unit;
    bool big_endian;
    unsigned column;
    const char *text;
    bool written;
    uint64_t address;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {4, false, 1, "DEADBEEF", true, 0x8004, {0xEF, 0xBE, 0xAD, 0xDE}},
      {4, true, 1, "deadbeef", true, 0x8004, {0xDE, 0xAD, 0xBE, 0xEF}},
      {4, false, 0, "1", true, 0x8000, {0x01, 0x00, 0x00, 0x00}},
      {2, false, 7, "0x1234", true, 0x800E, {0x34, 0x12}},
      {1, false, 3, "7f", true, 0x8003, {0x7F}},
      {1, false, 3, "123", false, 0, {}},        // too wide for a byte
      {4, false, 0, "123456789", false, 0, {}},  // too wide for a word
      {4, false, 0, "xyz", false, 0, {}},
      {4, false, 0, "", false, 0, {}},
      {4, false, 4, "1", false, 0, {}},  // past the row's four words
  };
  for (const auto &c : cases) {
    MemoryWrite write;
    EXPECT_EQ(edit_to_write(0x8000, c.column, c.text, Layout(c.unit, c.big_endian), write), c.written) << c.text;
    if (!c.written) continue;
    EXPECT_EQ(write.address, c.address) << c.text;
    EXPECT_EQ(write.bytes, c.bytes) << c.text;
  }
}

}  // namespace
}  // namespace memory_model_test
