// The debug readers' support: values in the image's byte order, LEB128
// numbers, attribute values by form, the compile-unit map, the offset maps,
// the range cache and the load-problem header.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "toolbox_records.h"

namespace {

using symbols_test::ToolboxRecords;

// Checks the debug readers from the bottom up: raw numbers read through a cursor, then attribute
// values decoded by form, then the maps that tie offsets to units, declarations and types. Most
// tests run a table of cases, each giving input bytes, the expected value and how many bytes must
// be used up. The length matters as much as the value, because a reader that stops at the wrong
// byte misreads what follows. Reads past the end must set an overrun mark or return an error, with
// the position kept inside the data.
struct LebCase {
  std::vector<uint8_t> bytes;
  uint32_t unsigned_value;
  int32_t signed_value;
  size_t length;
};

// Each byte carries seven bits, lowest group first, and its top bit says that more follow. For the
// signed reading, bit 6 of the last byte is the sign: 0x80 0x7F is 0x7F shifted by 7, or 0x3F80,
// and signed that less 0x4000, or -128. In 0xFF 0x00 the extra zero byte keeps 127 positive, where
// 0x7F alone is -1. The byte after 0x05 is there to show that it is not read.
const LebCase kLebCases[] = {
    {{0x00}, 0, 0, 1},
    {{0x3F}, 63, 63, 1},
    {{0x40}, 64, -64, 1},
    {{0x7F}, 127, -1, 1},
    {{0x05, 0x80}, 5, 5, 1},
    {{0x80, 0x01}, 128, 128, 2},
    {{0x02}, 2, 2, 1},
    {{0x7E}, 126, -2, 1},
    {{0xFF, 0x00}, 127, 127, 2},
    {{0x80, 0x7F}, 0x3F80, -128, 2},
    {{0xE5, 0x8E, 0x26}, 624485, 624485, 3},
    {{0xC0, 0xBB, 0x78}, 0x1E1DC0, -123456, 3},
    // Five and more bytes: groups beyond bit 31 are dropped.
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, -1, 5},
    {{0x81, 0x80, 0x80, 0x80, 0x80, 0x00}, 1, 1, 6},
};

TEST(DbgReadLeb, NumbersAndTheirLengths) {
  for (const LebCase &c : kLebCases) {
    DbgCursor cursor = dbg_cursor(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(dbgread_uleb(&cursor), c.unsigned_value);
    EXPECT_EQ(size_t(cursor.position - c.bytes.data()), c.length);
    EXPECT_FALSE(cursor.overrun);
    // The signed reader starts from a fresh cursor, so both readers are measured from the same
    // first byte.
    cursor = dbg_cursor(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(dbgread_sleb(&cursor), c.signed_value);
    EXPECT_EQ(size_t(cursor.position - c.bytes.data()), c.length);
    EXPECT_FALSE(cursor.overrun);
  }
}

// Each of the three bytes announces another, so the reader runs into the end: it gives 0, sets the
// mark and leaves the position exactly at the end.
TEST(DbgReadLeb, NumberCutByTheEndOfItsDataIsAnOverrun) {
  const uint8_t bytes[] = {0x80, 0x80, 0x80};
  DbgCursor cursor = dbg_cursor(bytes, sizeof bytes);
  EXPECT_EQ(dbgread_uleb(&cursor), 0u);
  EXPECT_TRUE(cursor.overrun);
  EXPECT_EQ(cursor.position, cursor.end);
  // No data at all: both readers give 0 and mark the overrun.
  DbgCursor empty = dbg_cursor(bytes, 0);
  EXPECT_EQ(dbgread_uleb(&empty), 0u);
  EXPECT_TRUE(empty.overrun);
  empty = dbg_cursor(bytes, 0);
  EXPECT_EQ(dbgread_sleb(&empty), 0);
  EXPECT_TRUE(empty.overrun);
}

struct OrderCase {
  int target_order;
  uint32_t word;
  uint32_t half;
};

// One word and one half use up the six bytes exactly, so the third read has nothing left and must
// give 0 with the mark set. The same bytes serve both orders: 0x11 is the lowest byte of the
// little-endian word and the highest of the big-endian one.
TEST(DbgReadValues, WordsAndHalvesInTheImagesOrder) {
  const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  const OrderCase cases[] = {{DbgOrder_Little, 0x44332211u, 0x6655u}, {DbgOrder_Big, 0x11223344u, 0x5566u}};
  for (const OrderCase &c : cases) {
    ToolboxRecords records(c.target_order);
    DbgCursor cursor = dbg_cursor(bytes, sizeof bytes);
    EXPECT_EQ(dbgread_word(records.state(), &cursor), c.word);
    EXPECT_EQ(dbgread_half(records.state(), &cursor), c.half);
    EXPECT_FALSE(cursor.overrun);
    EXPECT_EQ(dbgread_half(records.state(), &cursor), 0u);
    EXPECT_TRUE(cursor.overrun);
  }
}

// The word takes bytes 0 to 3, the half 4 and 5, and the LEB128 number the last two: 5 + 1 * 128 =
// 133, or 0x85. That equals its own first byte, so the offset of 8 is what proves that two bytes
// were used. The failed word then leaves the offset at 8.
TEST(DbgReadValues, ContextFormsReadAtTheOffsetAndStopAtTheSize) {
  ToolboxRecords records;
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x85, 0x01};
  auto context = std::make_unique<dbgread_context>();
  context->buffer = bytes;
  context->size = sizeof bytes;
  context->state = records.state();
  EXPECT_EQ(dbgread_ctx_word(context.get()), 0x04030201u);
  EXPECT_EQ(dbgread_ctx_half(context.get()), 0x0605u);
  EXPECT_EQ(dbgread_ctx_uleb(context.get()), 0x85u);
  EXPECT_EQ(context->offset, 8u);
  EXPECT_FALSE(context->overrun);
  EXPECT_EQ(dbgread_ctx_word(context.get()), 0u);
  EXPECT_TRUE(context->overrun);
  EXPECT_EQ(context->offset, 8u);
}

// A reading context over one buffer, with one compile unit starting at offset 0x10.
class Attributes : public ::testing::Test {
 protected:
  // The order is fixed: the map is initialised, filled, then built before a lookup. The unit is
  // given as an offset, so the buffer can be set later, by each decode.
  void SetUp() override {
    context = std::make_unique<dbgread_context>();
    context->state = records.state();
    ASSERT_EQ(dbgread_unit_map_init(&context->unit_map), 0);
    ASSERT_EQ(dbgread_unit_add(context.get(), 0x10, nullptr), 0);
    ASSERT_EQ(dbgread_unit_map_build(context.get()), 0);
  }
  void TearDown() override { dbgread_unit_map_free(context.get()); }

  // Decodes a value placed at offset 0x20 of the buffer.
  int decode(uint32_t attribute, uint32_t form, const std::vector<uint8_t> &value) {
    // The 0x20 leading bytes put the value behind the unit start at 0x10, so the reference forms
    // have a base to add.
    data.assign(0x20, 0);
    data.insert(data.end(), value.begin(), value.end());
    context->buffer = data.data();
    context->size = uint32_t(data.size());
    // The odd starting values 7 and 0xABCD let a test see whether the decoder wrote is_block and
    // value or left them alone.
    record = DbgreadAttribute{0, 7, 0xABCD, nullptr};
    cursor = dbg_cursor(data.data(), data.size());
    cursor.position += 0x20;
    return dbgread_attribute_value(context.get(), attribute, form, &record, &cursor);
  }
  // Bytes used by the last decode, counted from the start of the value and not of the buffer.
  size_t consumed() const { return size_t(cursor.position - data.data()) - 0x20; }

  // Members are destroyed in reverse order, so the context goes before the records whose state it
  // points to.
  ToolboxRecords records;
  std::unique_ptr<dbgread_context> context;
  std::vector<uint8_t> data;
  DbgreadAttribute record{};
  DbgCursor cursor{};
};

struct FormCase {
  const char *what;
  uint32_t attribute;
  uint32_t form;
  std::vector<uint8_t> value;
  size_t consumed;
  int32_t is_block;
  uint32_t result;     // the constant, or the block length
  size_t data_offset;  // for a block: where its data starts after the value's start
};

// A one-byte constant is widened by attribute: 0xFF under 0x1C becomes 0xFFFFFFFF, while 0xC8
// under 0x0B stays 200. The unit-relative references add the unit start, so 0x90 gives 0x10 + 144,
// but ref_addr keeps its 0x100. An indirect value names its real form first: 0x16 is indirect
// again, 0x11 is ref1, and 0x04 gives 0x14. An eight-byte constant is passed as a block, and a
// string's length leaves out the terminator that it consumes.
const FormCase kFormCases[] = {
    {"address", 0x11, 1, {0x78, 0x56, 0x34, 0x12}, 4, 0, 0x12345678, 0},
    {"block2", 0x02, 3, {0x03, 0x00, 1, 2, 3}, 5, 1, 3, 2},
    {"block4", 0x02, 4, {0x02, 0, 0, 0, 9, 9}, 6, 1, 2, 4},
    {"data2", 0x3B, 5, {0x34, 0x12}, 2, 0, 0x1234, 0},
    {"data4", 0x1C, 6, {1, 0, 0, 0x80}, 4, 0, 0x80000001, 0},
    {"data8", 0x1C, 7, {1, 2, 3, 4, 5, 6, 7, 8}, 8, 1, 8, 0},
    {"string", 0x03, 8, {'a', 'b', 'c', 0, 'x'}, 4, 1, 3, 0},
    {"block", 0x02, 9, {0x02, 0xAA, 0xBB}, 3, 1, 2, 1},
    {"block1 of 200", 0x02, 10, {200}, 201, 1, 200, 1},
    {"data1 constant", 0x1C, 11, {0xFF}, 1, 0, 0xFFFFFFFF, 0},
    {"data1 byte size", 0x0B, 11, {0xC8}, 1, 0, 200, 0},
    {"data1 line", 0x3B, 11, {0x90}, 1, 0, 0x90, 0},
    {"data1 upper bound", 0x2F, 11, {0xFF}, 1, 0, 255, 0},
    {"flag", 0x3F, 12, {0x01}, 1, 0, 1, 0},
    {"sdata", 0x1C, 13, {0x7F}, 1, 0, 0xFFFFFFFF, 0},
    {"udata", 0x3B, 15, {0x80, 0x01}, 2, 0, 128, 0},
    {"ref_addr", 0x49, 16, {0x00, 0x01, 0, 0}, 4, 0, 0x100, 0},
    {"ref1 past 0x80", 0x49, 17, {0x90}, 1, 0, 0x10 + 144, 0},
    {"ref2", 0x49, 18, {0x00, 0x01}, 2, 0, 0x110, 0},
    {"ref4", 0x49, 19, {0x20, 0, 0, 0}, 4, 0, 0x30, 0},
    {"ref_udata", 0x49, 21, {0x81, 0x01}, 2, 0, 0x10 + 129, 0},
    {"indirect data2", 0x3B, 22, {0x05, 0x22, 0x11}, 3, 0, 0x1122, 0},
    {"indirect indirect ref1", 0x49, 22, {0x16, 0x11, 0x04}, 3, 0, 0x14, 0},
};

TEST_F(Attributes, EachFormIsDecodedAndPassed) {
  for (const FormCase &c : kFormCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> value = c.value;
    // The table holds only the length byte 200 of this case; the 200 data bytes are added here,
    // making the 201 that must be consumed.
    if (c.form == 10) value.resize(201, 0x5A);
    ASSERT_EQ(decode(c.attribute, c.form, value), 0);
    EXPECT_EQ(record.code, c.attribute);
    EXPECT_EQ(consumed(), c.consumed);
    EXPECT_EQ(record.is_block, c.is_block);
    EXPECT_EQ(record.value, c.result);
    // The data pointer is compared only for blocks, where it must point into the buffer itself,
    // past any length field.
    if (c.is_block) {
      EXPECT_EQ(record.data, data.data() + 0x20 + c.data_offset);
    }
  }
}

// Eight of the ten bytes are used. The code is written, but is_block and value still hold what
// decode put there before the call.
TEST_F(Attributes, Ref8IsSteppedOverAndLeavesTheValue) {
  ASSERT_EQ(decode(0x03, 20, std::vector<uint8_t>(10, 0x77)), 0);
  EXPECT_EQ(consumed(), 8u);
  EXPECT_EQ(record.code, 0x03u);
  EXPECT_EQ(record.is_block, 7);
  EXPECT_EQ(record.value, 0xABCDu);
}

TEST_F(Attributes, StrpIsTheTextAtItsOffsetInTheStringSection) {
  // .debug_str "ab\0name\0tail" (no NUL after "tail"): offset 3 is "name".
  static const uint8_t strings[] = {'a', 'b', 0, 'n', 'a', 'm', 'e', 0, 't', 'a', 'i', 'l'};
  context->strings = strings;
  context->strings_size = sizeof strings;
  // The trailing 0x77 lies outside the four-byte offset and must stay unread. The length 4 is that
  // of "name" without its terminator.
  ASSERT_EQ(decode(0x03, 14, {3, 0, 0, 0, 0x77}), 0);
  EXPECT_EQ(consumed(), 4u);
  EXPECT_EQ(record.is_block, 1);
  EXPECT_EQ(record.value, 4u);
  EXPECT_EQ(record.data, strings + 3);
  // An offset past the section, or a text not ended inside it, names no text:
  // the value is stepped over and the record holds none.
  for (uint8_t offset : {uint8_t(8), uint8_t(12), uint8_t(200)}) {
    // Offset 8 is "tail", which runs to the end of the section without a terminator; 12 is the
    // section's size, and 200 lies well past it.
    SCOPED_TRACE(int(offset));
    EXPECT_EQ(decode(0x03, 14, {offset, 0, 0, 0, 0x77}), ErrMess_BadDbgDataItem);
    // The four bytes are consumed in spite of the error, so a caller can go on with the next
    // attribute.
    EXPECT_EQ(consumed(), 4u);
    EXPECT_EQ(record.data, nullptr);
  }
  // Without the section every offset names no text.
  context->strings = nullptr;
  context->strings_size = 0;
  EXPECT_EQ(decode(0x03, 14, {0, 0, 0, 0}), ErrMess_BadDbgDataItem);
}

// The code is recorded even when the form is refused. An unknown form reached through an indirect
// value, here 0x40, gives the same warning.
TEST_F(Attributes, UnknownFormsGiveTheCorruptTableWarning) {
  for (uint32_t form : {0u, 23u, 0x80u}) {
    EXPECT_EQ(decode(0x03, form, {1, 2, 3}), ErrMess_DbgTable_Corrupt) << form;
    EXPECT_EQ(record.code, 0x03u);
  }
  EXPECT_EQ(decode(0x03, 22, {0x40, 1}), ErrMess_DbgTable_Corrupt);
}

TEST_F(Attributes, ValuesThatPassTheEndOfTheDataAreRefused) {
  struct Cut {
    const char *what;
    uint32_t form;
    std::vector<uint8_t> value;
  };
  // The 4 GB length has one byte behind it, so it must be measured against what is left and not
  // added to the position first, where it could wrap. A strp offset cut short counts as a corrupt
  // table, unlike a whole offset that names no text.
  const Cut cuts[] = {
      {"word", 6, {1, 2}},
      {"block1 longer than the data", 10, {5, 1, 2}},
      {"block4 of 4 GB", 4, {0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"block length cut", 9, {0x80}},
      {"string without terminator", 8, {'a', 'b'}},
      {"ref8", 20, {1, 2, 3}},
      {"strp", 14, {1}},
      {"indirect with nothing after", 22, {0x0B}},
  };
  for (const Cut &c : cuts) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(0x03, c.form, c.value), ErrMess_DbgTable_Corrupt);
    EXPECT_LE(cursor.position, cursor.end);
  }
}

// Two records share the code 0x3B, and the earlier one, with value 12, must win. A code not among
// the three gives null.
TEST_F(Attributes, FindsTheFirstRecordOfACode) {
  context->attribute_count = 3;
  context->attributes[0] = {0x03, 1, 4, nullptr};
  context->attributes[1] = {0x3B, 0, 12, nullptr};
  context->attributes[2] = {0x3B, 0, 13, nullptr};
  ASSERT_NE(dbgread_find_attribute(context.get(), 0x3B), nullptr);
  EXPECT_EQ(dbgread_find_attribute(context.get(), 0x3B)->value, 12u);
  EXPECT_EQ(dbgread_find_attribute(context.get(), 0x49), nullptr);
}

struct UnitLookup {
  uint32_t offset;
  uint32_t unit;
};

// A position belongs to the unit with the greatest start not beyond it: 0x403 falls to 0x400, but
// 0x404 to the unit starting there. The last unit has no upper bound, so 0xFFF gives 0xA00. Before
// units are added, the find gives null and the base is 0.
TEST(DbgReadUnitMap, FindsTheUnitHoldingAPosition) {
  ToolboxRecords records;
  auto context = std::make_unique<dbgread_context>();
  std::vector<uint8_t> buffer(0x1000);
  context->buffer = buffer.data();
  context->size = uint32_t(buffer.size());
  ASSERT_EQ(dbgread_unit_map_init(&context->unit_map), 0);
  EXPECT_EQ(dbgread_unit_find(context.get(), buffer.data()), nullptr);
  EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + 5), 0u);
  const uint32_t starts[] = {0x0, 0x100, 0x180, 0x400, 0x404, 0x900, 0xA00};
  for (uint32_t start : starts) ASSERT_EQ(dbgread_unit_add(context.get(), start, nullptr), 0);
  ASSERT_EQ(dbgread_unit_map_build(context.get()), 0);
  const UnitLookup lookups[] = {{0x0, 0x0},     {0x50, 0x0},    {0x100, 0x100}, {0x17F, 0x100}, {0x180, 0x180},
                                {0x403, 0x400}, {0x404, 0x404}, {0x8FF, 0x404}, {0x9FF, 0x900}, {0xFFF, 0xA00}};
  for (const UnitLookup &l : lookups)
    EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + l.offset), l.unit) << std::hex << l.offset;
  // Backwards and jumping about, so that no answer comes from the unit asked before.
  for (size_t i = sizeof lookups / sizeof lookups[0]; i-- > 0;)
    EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + lookups[i].offset), lookups[i].unit)
        << std::hex << lookups[i].offset;
  // Steps of seven modulo ten visit entries 0, 7, 4, 1 and 8, so neighbouring lookups are far
  // apart in the map.
  for (size_t i = 0; i < 5; ++i) {
    const UnitLookup &l = lookups[(i * 7) % 10];
    EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + l.offset), l.unit) << std::hex << l.offset;
  }
  dbgread_unit_map_free(context.get());
}

// The map is built a second time after the late addition. Position 0x150 is asked before and
// after, so an answer remembered from the first build would show up as 0x100 instead of 0x140.
// 0x13F, one byte before the new unit, stays with the old one.
TEST(DbgReadUnitMap, AUnitAddedLaterHoldsThePositionsAfterItsStart) {
  auto context = std::make_unique<dbgread_context>();
  std::vector<uint8_t> buffer(0x200);
  context->buffer = buffer.data();
  ASSERT_EQ(dbgread_unit_map_init(&context->unit_map), 0);
  ASSERT_EQ(dbgread_unit_add(context.get(), 0x0, nullptr), 0);
  ASSERT_EQ(dbgread_unit_add(context.get(), 0x100, nullptr), 0);
  ASSERT_EQ(dbgread_unit_map_build(context.get()), 0);
  EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + 0x150), 0x100u);
  ASSERT_EQ(dbgread_unit_add(context.get(), 0x140, nullptr), 0);
  ASSERT_EQ(dbgread_unit_map_build(context.get()), 0);
  EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + 0x150), 0x140u);
  EXPECT_EQ(dbgread_unit_base(context.get(), buffer.data() + 0x13F), 0x100u);
  dbgread_unit_map_free(context.get());
}

// With a single unit no comparison is made against its start: even offset 0x0, which lies before
// 0x40, gets that pair. The value pointer comes back as it was given.
TEST(DbgReadUnitMap, OnePairAnswersEveryPosition) {
  auto context = std::make_unique<dbgread_context>();
  std::vector<uint8_t> buffer(0x100);
  context->buffer = buffer.data();
  int value = 0;
  ASSERT_EQ(dbgread_unit_map_init(&context->unit_map), 0);
  ASSERT_EQ(dbgread_unit_add(context.get(), 0x40, &value), 0);
  ASSERT_EQ(dbgread_unit_map_build(context.get()), 0);
  for (uint32_t offset : {0x0u, 0x40u, 0xFFu}) {
    DbgreadUnitPair *pair = dbgread_unit_find(context.get(), buffer.data() + offset);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->key, 0x40u);
    EXPECT_EQ(pair->value, &value);
  }
  dbgread_unit_map_free(context.get());
}

// The first add creates the map through the null pointer. Repeating an identical entry succeeds,
// but the same offset with another item or another word is a format error, and the lookup shows
// that the first entry survived.
TEST(DbgReadMaps, DeclarationsByOffset) {
  ihash_table *map = nullptr;
  int item1 = 0, item2 = 0;
  ASSERT_EQ(dbgread_decl_map_add(&map, 0x40, &item1, 1, 2), 0);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(dbgread_decl_map_add(&map, 0x40, &item1, 1, 2), 0);
  EXPECT_EQ(dbgread_decl_map_add(&map, 0x40, &item2, 1, 2), ErrMess_DbgTableFormat);
  EXPECT_EQ(dbgread_decl_map_add(&map, 0x40, &item1, 1, 3), ErrMess_DbgTableFormat);
  void *item = nullptr;
  uint32_t w1 = 0, w2 = 0;
  EXPECT_EQ(dbgread_decl_map_lookup(map, 0x40, &item, &w1, &w2), 0);
  EXPECT_EQ(item, &item1);
  EXPECT_EQ(w1, 1u);
  EXPECT_EQ(w2, 2u);
  EXPECT_EQ(dbgread_decl_map_lookup(map, 0x44, &item, &w1, &w2), ErrMess_NotFound);
  dbgread_decl_map_free(map);
}

// Unlike the declaration map, this one is made explicitly and refuses a second add at the same
// offset even when the type is the same.
TEST(DbgReadMaps, TypesByOffset) {
  ihash_table *map = nullptr;
  ASSERT_EQ(dbgread_type_map_new(&map), 0);
  Dbg_TypeSpec type = {2, 1, 0x1234};
  ASSERT_EQ(dbgread_type_map_add(map, 0x80, &type), 0);
  EXPECT_EQ(dbgread_type_map_add(map, 0x80, &type), ErrMess_DbgTableFormat);
  // Changing the caller's record after the add shows that the map keeps its own copy: the stored
  // sort is still 2.
  type.sort = 9;
  const Dbg_TypeSpec *stored = dbgread_type_map_lookup(map, 0x80);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->sort, 2);
  EXPECT_EQ(stored->pointer_depth, 1);
  EXPECT_EQ(stored->detail, 0x1234u);
  EXPECT_EQ(dbgread_type_map_lookup(map, 0x84), nullptr);
  dbgread_type_map_free(map);
}

// A result of 1 means the range is new and 0 that it was seen before. Changing one value from 2 to
// 3 makes it new again although the bounds are the same.
TEST(DbgReadMaps, RangeSeenOnceForTheSameValues) {
  ihash_table *map = nullptr;
  const uint32_t range[2] = {0x8000, 0x8040};
  EXPECT_EQ(dbgread_range_seen(&map, 1, 2, range), 1);
  EXPECT_EQ(dbgread_range_seen(&map, 1, 2, range), 0);
  EXPECT_EQ(dbgread_range_seen(&map, 1, 3, range), 1);
  EXPECT_EQ(dbgread_range_seen(&map, 1, 3, range), 0);
  ihash_free(map);
}

struct LanguageCase {
  uint32_t language;
  int32_t code;
};

// Several languages may share a code, as 1 and 2 do, or 7 and 8. Those without a code of their own
// give 0, among them 0 itself and 0x8001.
TEST(DbgReadMisc, LanguageCodes) {
  const LanguageCase cases[] = {{1, 1}, {2, 1}, {3, 0}, {4, 5}, {5, 0}, {7, 3}, {8, 3}, {9, 2}, {0, 0}, {0x8001, 0}};
  for (const LanguageCase &c : cases) EXPECT_EQ(dbgread_language_code(c.language), c.code) << c.language;
}

TEST(DbgReadMisc, PoolStringsHaveALengthByte) {
  ToolboxRecords records;
  Dbg_SymTable *table = records.new_table("image");
  const char *text = dbgread_pool_string(table, "counter");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "counter");
  // The length sits in the byte just before the text, so the returned pointer is one past the
  // start of the stored piece.
  EXPECT_EQ(uint8_t(text[-1]), 7);
  std::string long_name(300, 'n');
  const char *long_text = dbgread_pool_string(table, long_name.c_str());
  ASSERT_NE(long_text, nullptr);
  // One byte cannot hold 300, so it keeps 300 - 256 = 44. The length of a long string has to come
  // from its terminator.
  EXPECT_EQ(uint8_t(long_text[-1]), 300 % 256);
  EXPECT_EQ(dbgread_pool_string(table, nullptr), nullptr);
}

// The same context gives both answers, so the setting is looked up through the state at each call
// and not kept from the first.
TEST(DbgReadMisc, StrictCheckFollowsTheSetting) {
  ToolboxRecords records;
  auto context = std::make_unique<dbgread_context>();
  context->state = records.state();
  EXPECT_EQ(dbgread_strict_check(context.get()), 0);
  records.controller()->strict_dwarf2 = 1;
  EXPECT_EQ(dbgread_strict_check(context.get()), ErrMess_DbgTable_Corrupt);
}

// The second argument is the problem noted so far. A nonzero one means the header is already out,
// so nothing is printed; with 0 the header appears, naming the task's last image, which therefore
// has to be set first.
TEST(DbgReadMisc, ProblemHeaderOnlyBeforeTheFirstProblem) {
  ToolboxRecords records;
  testkit::CapturingHostIF host;
  records.controller()->hostif = host.hostif();
  Dbg_SymTable *table = records.new_table("prog.elf");
  records.task()->symbols.last_image = table;
  dbgread_report_header(records.state(), ErrMess_DbgTable_Corrupt);
  EXPECT_EQ(host.text(), "");
  dbgread_report_header(records.state(), 0);
  EXPECT_EQ(host.text(),
            "\nProblems when loading image 'prog.elf'.\n"
            "Debugging may be impaired because of the following reason(s):\n"
            "-------------------------------------------------------------\n");
}

}  // namespace
