// Tests of the byte writer: fixed-size fields in both byte orders, LEB128 numbers
// (the encodings listed in the DWARF 2 standard), strings, alignment and patching.
#include <gtest/gtest.h>

#include "byte_writer.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares the writer's output with literal byte lists, value by value and in both byte orders
// where the order matters. The LEB128 tables also tie uleb_size and sleb_size to the number of
// bytes really written, so a size computed in advance agrees with the later output.
struct UlebCase {
  std::uint32_t value;
  Bytes bytes;
};

TEST(ByteWriterTest, UnsignedLeb128) {
  const UlebCase cases[] = {
      {0, {0x00}},
      {2, {0x02}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {129, {0x81, 0x01}},
      {130, {0x82, 0x01}},
      {12857, {0xB9, 0x64}},
      {624485, {0xE5, 0x8E, 0x26}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const UlebCase &c : cases) {
    ByteWriter w(ByteOrder::little);
    w.uleb(c.value);
    EXPECT_EQ(w.bytes(), c.bytes) << c.value;
    EXPECT_EQ(uleb_size(c.value), c.bytes.size()) << c.value;
  }
}

struct SlebCase {
  std::int32_t value;
  Bytes bytes;
};

TEST(ByteWriterTest, SignedLeb128) {
  // Bit 6 of the last byte is read as the sign, so 63 fits one byte but 64 needs a second one of
  // 0x00, and -65 ends in 0x7F.
  const SlebCase cases[] = {
      {2, {0x02}},          {-2, {0x7E}},        {127, {0xFF, 0x00}},  {-127, {0x81, 0x7F}}, {128, {0x80, 0x01}},
      {-128, {0x80, 0x7F}}, {129, {0x81, 0x01}}, {-129, {0xFF, 0x7E}}, {63, {0x3F}},         {-64, {0x40}},
      {64, {0xC0, 0x00}},   {-1, {0x7F}},        {0, {0x00}},          {-65, {0xBF, 0x7F}},
  };
  for (const SlebCase &c : cases) {
    ByteWriter w(ByteOrder::big);
    w.sleb(c.value);
    EXPECT_EQ(w.bytes(), c.bytes) << c.value;
    EXPECT_EQ(sleb_size(c.value), c.bytes.size()) << c.value;
  }
}

TEST(ByteWriterTest, FixedFieldsFollowTheByteOrder) {
  ByteWriter little(ByteOrder::little), big(ByteOrder::big);
  for (ByteWriter *w : {&little, &big}) {
    w->u8(0x1AB);  // only the low byte is kept
    w->u16(0x1234);
    w->u32(0x89ABCDEF);
  }
  EXPECT_EQ(little.bytes(), (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}));
  EXPECT_EQ(big.bytes(), (Bytes{0xAB, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF}));
}

TEST(ByteWriterTest, PatchesOverwriteInPlace) {
  ByteWriter w(ByteOrder::big);
  w.zeros(7);
  // Offsets 1 to 4 and 5 to 6 are replaced; byte 0 stays and the length remains 7.
  w.patch_u32(1, 0x01020304);
  w.patch_u16(5, 0xA0B0);
  EXPECT_EQ(w.bytes(), (Bytes{0, 1, 2, 3, 4, 0xA0, 0xB0}));
}

TEST(ByteWriterTest, StringsAlignmentAndAppend) {
  ByteWriter w(ByteOrder::little);
  w.cstring("ab");
  // Pads from 3 bytes to 4; the later align(2) at 6 bytes adds nothing, and align(4) adds two
  // zeros.
  w.align(4, 0xEE);
  w.append({9, 8});
  w.align(2);
  w.align(4);
  w.cstring("");
  EXPECT_EQ(w.bytes(), (Bytes{'a', 'b', 0, 0xEE, 9, 8, 0, 0, 0}));
}

}  // namespace
}  // namespace testkit::image
