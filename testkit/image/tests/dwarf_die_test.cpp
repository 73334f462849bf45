// Tests of the DIE encoder: the unit header and abbreviation bytes, every
// attribute form, references of each kind, and refused trees.
#include <gtest/gtest.h>

#include "dwarf_constants.h"
#include "dwarf_die.h"
#include "dwarf_reader.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes small trees of debugging entries with encode_info and compares the info, abbreviation
// and string sections byte by byte. The early tests fix the layout that later ones build on: a
// version 2 unit has an 11-byte header, so the root's code lies at 11 and its first value at 12.
// References are then checked by label, first within one unit and then across two, where the bytes
// are read back through the test reader. The last test covers trees that must be refused, each
// with its exact message.
Die unit_with(DieAttribute a) {
  Die root;
  root.tag = dw::TAG_compile_unit;
  root.attributes.push_back(std::move(a));
  return root;
}

TEST(DwarfDieTest, UnitHeaderAndAbbreviationBytes) {
  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({unit_with(DieAttribute::string(dw::AT_name, "a"))}, ByteOrder::little, out, error))
      << error;
  // Length 10: version 2, abbreviation offset 0, address size 4, code 1, "a".
  EXPECT_EQ(out.info, (Bytes{0x0A, 0, 0, 0, 0x02, 0x00, 0, 0, 0, 0, 0x04, 0x01, 'a', 0}));
  // Code 1, tag 0x11, no children, then the pair 0x03 and 0x08 for a name held as inline text. Two
  // zeros end the attribute list and a third ends the table.
  EXPECT_EQ(out.abbrev, (Bytes{0x01, 0x11, 0x00, 0x03, 0x08, 0x00, 0x00, 0x00}));
  EXPECT_EQ(out.unit_offsets, (std::vector<std::uint32_t>{0}));
  // The size counts the 4 bytes of the length field, which the length of 10 leaves out.
  EXPECT_EQ(out.unit_sizes, (std::vector<std::uint32_t>{14}));

  // The same out is passed again, and the check expects just the new unit, so encode_info has to
  // replace what an earlier call left there.
  ASSERT_TRUE(encode_info({unit_with(DieAttribute::string(dw::AT_name, "a"))}, ByteOrder::big, out, error));
  EXPECT_EQ(out.info, (Bytes{0, 0, 0, 0x0A, 0x00, 0x02, 0, 0, 0, 0, 0x04, 0x01, 'a', 0}));
}

struct FormCase {
  const char *what;
  DieAttribute attribute;
  Bytes little;
  Bytes big;
};

DieAttribute indirect_data2() {
  // The value 0xBEEF is written in the form named by indirect_form, with that form's number in
  // front: 0x05 and then the two bytes of data2.
  DieAttribute a = DieAttribute::constant(dw::AT_byte_size, dw::FORM_indirect, 0xBEEF);
  a.indirect_form = dw::FORM_data2;
  return a;
}

// A data1 value may be given as negative, -1 as 0xFF. Blocks put a length of the form's own width
// in front of their bytes: for two bytes block2 writes 2, 0 or 0, 2.
TEST(DwarfDieTest, EveryFormsValueBytes) {
  // what, attribute, little, big
  // clang-format off
  const FormCase cases[] = {
      {"addr", DieAttribute::constant(dw::AT_low_pc, dw::FORM_addr, 0x12345678), {0x78, 0x56, 0x34, 0x12}, {0x12, 0x34, 0x56, 0x78}},
      {"data1", DieAttribute::constant(dw::AT_byte_size, dw::FORM_data1, -1), {0xFF}, {0xFF}},
      {"data2", DieAttribute::constant(dw::AT_byte_size, dw::FORM_data2, 0xBEEF), {0xEF, 0xBE}, {0xBE, 0xEF}},
      {"data4", DieAttribute::constant(dw::AT_stmt_list, dw::FORM_data4, 0x01020304), {4, 3, 2, 1}, {1, 2, 3, 4}},
      {"data8", DieAttribute::constant(dw::AT_const_value, dw::FORM_data8, 0x0102030405060708ll), {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"flag", DieAttribute::constant(dw::AT_external, dw::FORM_flag, 1), {1}, {1}},
      {"sdata", DieAttribute::constant(dw::AT_const_value, dw::FORM_sdata, -129), {0xFF, 0x7E}, {0xFF, 0x7E}},
      {"udata", DieAttribute::constant(dw::AT_const_value, dw::FORM_udata, 624485), {0xE5, 0x8E, 0x26}, {0xE5, 0x8E, 0x26}},
      {"string", DieAttribute::string(dw::AT_name, "xy"), {'x', 'y', 0}, {'x', 'y', 0}},
      {"block1", DieAttribute::bytes(dw::AT_location, dw::FORM_block1, {1, 2, 3}), {3, 1, 2, 3}, {3, 1, 2, 3}},
      {"block2", DieAttribute::bytes(dw::AT_location, dw::FORM_block2, {1, 2}), {2, 0, 1, 2}, {0, 2, 1, 2}},
      {"block4", DieAttribute::bytes(dw::AT_location, dw::FORM_block4, {9}), {1, 0, 0, 0, 9}, {0, 0, 0, 1, 9}},
      {"block", DieAttribute::bytes(dw::AT_location, dw::FORM_block, {5, 6}), {2, 5, 6}, {2, 5, 6}},
      {"indirect", indirect_data2(), {0x05, 0xEF, 0xBE}, {0x05, 0xBE, 0xEF}},
  };
  // clang-format on
  for (const FormCase &c : cases) {
    for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
      InfoSections out;
      std::string error;
      ASSERT_TRUE(encode_info({unit_with(c.attribute)}, order, out, error)) << c.what << ": " << error;
      const Bytes &value = order == ByteOrder::little ? c.little : c.big;
      // The unit holds one attribute, so the bytes after the 11 of the header and the code are its
      // value alone.
      EXPECT_EQ(Bytes(out.info.begin() + 12, out.info.end()), value) << c.what;
      EXPECT_EQ(out.info.size(), 12 + value.size()) << c.what;
      // The abbreviation names the form as given (FORM_indirect stays indirect).
      EXPECT_EQ(out.abbrev[4], c.attribute.form) << c.what;
    }
  }
}

TEST(DwarfDieTest, StringPointersShareOneTextInTheStringSection) {
  // Two units: "ab" twice and "c" once go to .debug_str as "ab\0c\0"; each
  // value is the 4-byte offset of its text there.
  Die first = unit_with(DieAttribute::string_pointer(dw::AT_name, "ab"));
  first.attributes.push_back(DieAttribute::string_pointer(dw::AT_producer, "c"));
  Die second = unit_with(DieAttribute::string_pointer(dw::AT_name, "ab"));
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    InfoSections out;
    std::string error;
    ASSERT_TRUE(encode_info({first, second}, order, out, error)) << error;
    EXPECT_EQ(out.str, (Bytes{'a', 'b', 0, 'c', 0}));
    const bool little = order == ByteOrder::little;
    // The text ab takes offsets 0 to 2 with its NUL, so c starts at 3.
    EXPECT_EQ(Bytes(out.info.begin() + 12, out.info.begin() + 20),
              little ? (Bytes{0, 0, 0, 0, 3, 0, 0, 0}) : (Bytes{0, 0, 0, 0, 0, 0, 0, 3}));
    // The first unit is 20 bytes long, 12 and two offsets of 4, so the second unit's value lies at
    // 20 + 12; it is 0 again because both units share the text.
    EXPECT_EQ(Bytes(out.info.begin() + 32, out.info.begin() + 36), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(out.abbrev[4], dw::FORM_strp);
  }
  InfoSections plain;
  std::string error;
  ASSERT_TRUE(encode_info({unit_with(DieAttribute::string(dw::AT_name, "a"))}, ByteOrder::little, plain, error));
  EXPECT_TRUE(plain.str.empty()) << "no section without a string pointer";
}

TEST(DwarfDieTest, TheRootGivesItsUnitsVersion) {
  Die root = unit_with(DieAttribute::string(dw::AT_name, "a"));
  root.version = 3;
  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({root}, ByteOrder::little, out, error)) << error;
  EXPECT_EQ(Bytes(out.info.begin() + 4, out.info.begin() + 6), (Bytes{0x03, 0x00}));
}

TEST(DwarfDieTest, AVersion5HeaderHoldsItsUnitTypeBeforeItsAbbreviationOffset) {
  // Two units, so that the second's abbreviation offset is not 0; each
  // names itself in .debug_line_str, the same text once.
  Die first = unit_with(DieAttribute::line_string_pointer(dw::AT_name, "a.c"));
  first.version = 5;
  Die second = first;
  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({first, second}, ByteOrder::little, out, error)) << error;
  ASSERT_EQ(out.unit_offsets.size(), 2u);
  const uint32_t start = out.unit_offsets[1];
  // length, version 5, unit type 1 (a compile unit), address size 4, then
  // the abbreviation offset (the second unit's table follows the first's).
  EXPECT_EQ(Bytes(out.info.begin() + start + 4, out.info.begin() + start + 8), (Bytes{0x05, 0x00, 0x01, 0x04}));
  const Bytes abbrev_offset(out.info.begin() + start + 8, out.info.begin() + start + 12);
  // Each unit has a table of its own, even when, as here, the two trees are equal.
  EXPECT_NE(abbrev_offset, (Bytes{0, 0, 0, 0}));
  // The name is an offset into .debug_line_str, not into .debug_str.
  EXPECT_EQ(out.line_str, (Bytes{'a', '.', 'c', 0}));
  EXPECT_TRUE(out.str.empty());
  // A version 5 header is 12 bytes, one more than in version 2 for the unit type, so the code is
  // at 12 and the name's offset at 13. It is 0 in the second unit too, since the text is stored
  // once.
  EXPECT_EQ(Bytes(out.info.begin() + start + 13, out.info.begin() + start + 17), (Bytes{0, 0, 0, 0}));
}

TEST(DwarfDieTest, LongBlockLengthIsUleb) {
  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({unit_with(DieAttribute::bytes(dw::AT_location, dw::FORM_block, Bytes(130, 7)))},
                          ByteOrder::little, out, error));
  // 130 is 0x82, 0x01 in ULEB128, so the block starts at 14 instead of 13.
  EXPECT_EQ(out.info[12], 0x82);
  EXPECT_EQ(out.info[13], 0x01);
  EXPECT_EQ(out.info.size(), 14u + 130u);
}

TEST(DwarfDieTest, ReferencesOfEachForm) {
  Die root;
  root.tag = dw::TAG_compile_unit;
  Die target;
  target.tag = dw::TAG_base_type;
  // References name this label, and encode_info replaces it with the offset where the labelled
  // entry lands.
  target.label = 7;
  Die user;
  user.tag = dw::TAG_variable;
  for (std::uint32_t form : {dw::FORM_ref1, dw::FORM_ref2, dw::FORM_ref4, dw::FORM_ref_udata, dw::FORM_ref_addr})
    user.attributes.push_back(DieAttribute::reference(dw::AT_type, form, 7));
  root.children = {target, user};
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    InfoSections out;
    std::string error;
    ASSERT_TRUE(encode_info({root}, order, out, error)) << error;
    // Root code at 11, the target's code at 12, the user at 13, the null entry at 26.
    EXPECT_EQ(out.label_offsets.at(7), 12u);
    // The user takes 1 byte of code and 1 + 2 + 4 + 1 + 4 bytes of references, 13 in all, which
    // puts the null entry at 26. The last reference is an offset in the section, the others in the
    // unit; both are 12 here because the unit starts at 0.
    Bytes expected = order == ByteOrder::little
                         ? Bytes{0x03, 0x0C, 0x0C, 0x00, 0x0C, 0, 0, 0, 0x0C, 0x0C, 0, 0, 0, 0x00}
                         : Bytes{0x03, 0x0C, 0x00, 0x0C, 0, 0, 0, 0x0C, 0x0C, 0, 0, 0, 0x0C, 0x00};
    EXPECT_EQ(Bytes(out.info.begin() + 13, out.info.end()), expected);
    EXPECT_EQ(out.info.size(), 27u);
    // Abbreviations 1 (unit, children), 2 (base type), 3 (variable, five references).
    EXPECT_EQ(out.abbrev, (Bytes{1,    0x11, 1,    0,    0,    2,    0x24, 0,    0,    0,    3, 0x34, 0,
                                 0x49, 0x11, 0x49, 0x12, 0x49, 0x13, 0x49, 0x15, 0x49, 0x10, 0, 0,    0}));
  }
}

TEST(DwarfDieTest, ReferencesAcrossUnitsAndForwardUleb) {
  // Unit 0: a forward ref_udata over more than 127 bytes (two ULEB bytes), so the
  // target's offset depends on the reference's own size.
  Die first;
  first.tag = dw::TAG_compile_unit;
  Die user;
  user.tag = dw::TAG_variable;
  user.attributes.push_back(DieAttribute::reference(dw::AT_type, dw::FORM_ref_udata, 1));
  Die filler;
  filler.tag = dw::TAG_variable;
  // With its NUL the text takes 151 bytes, which pushes the target past 127, the largest offset
  // one ULEB128 byte can hold.
  filler.attributes.push_back(DieAttribute::string(dw::AT_name, std::string(150, 'f')));
  Die target;
  target.tag = dw::TAG_base_type;
  target.label = 1;
  first.children = {user, filler, target};
  // Unit 1 refers to unit 0's base type by section offset.
  Die second;
  second.tag = dw::TAG_compile_unit;
  Die other;
  other.tag = dw::TAG_variable;
  other.attributes.push_back(DieAttribute::reference(dw::AT_type, dw::FORM_ref_addr, 1));
  second.children = {other};

  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({first, second}, ByteOrder::big, out, error)) << error;
  std::vector<test::ReadUnit> units = test::read_units(out.info, out.abbrev, ByteOrder::big);
  ASSERT_EQ(units.size(), 2u);
  // Unit 0: root 11, user 12 (code and a two-byte reference), filler 15 (code and
  // 151 bytes), target 167.
  const test::ReadDie &read_target = units[0].root.children.at(2);
  EXPECT_EQ(read_target.offset, 167u);
  // The offset has to be settled together with the reference: its second byte moves the target
  // from 166 to 167.
  EXPECT_EQ(units[0].root.children[0].attributes[0].value, 167);
  EXPECT_EQ(units[1].offset, out.unit_offsets[1]);
  EXPECT_EQ(units[1].abbrev_offset, 25u);  // unit 0's table: 5 + 7 + 7 + 5 bytes and its end
  // FORM_ref_addr counts from the start of the section, so the value is the target's offset in
  // unit 0 and not one in unit 1.
  EXPECT_EQ(units[1].root.children.at(0).attributes[0].value, 167);
}

TEST(DwarfDieTest, EqualShapesShareOneAbbreviation) {
  Die root;
  root.tag = dw::TAG_compile_unit;
  for (const char *name : {"a", "bb"}) {
    Die v;
    v.tag = dw::TAG_variable;
    v.attributes.push_back(DieAttribute::string(dw::AT_name, name));
    root.children.push_back(v);
  }
  InfoSections out;
  std::string error;
  ASSERT_TRUE(encode_info({root}, ByteOrder::little, out, error));
  // Both variables use code 2, as they differ in their text and not in tag, attributes or forms.
  // The last 0 ends the root's children.
  EXPECT_EQ(Bytes(out.info.begin() + 11, out.info.end()), (Bytes{1, 2, 'a', 0, 2, 'b', 'b', 0, 0}));
  EXPECT_EQ(out.abbrev, (Bytes{1, 0x11, 1, 0, 0, 2, 0x34, 0, 0x03, 0x08, 0, 0, 0}));
}

TEST(DwarfDieTest, BadTreesAreRefused) {
  struct Case {
    const char *what;
    std::vector<Die> units;
    const char *message;
  };
  Die labelled;
  labelled.tag = dw::TAG_base_type;
  labelled.label = 4;
  Die twice;
  twice.tag = dw::TAG_compile_unit;
  // The two copies carry the same label, so a reference to 4 would have two possible targets.
  twice.children = {labelled, labelled};
  Die across_user;
  across_user.tag = dw::TAG_compile_unit;
  // FORM_ref4 counts from the start of its own unit and so cannot reach the labelled entry in
  // holder.
  across_user.attributes.push_back(DieAttribute::reference(dw::AT_type, dw::FORM_ref4, 4));
  Die holder;
  holder.tag = dw::TAG_compile_unit;
  holder.children = {labelled};
  Die indirect_loop = unit_with(DieAttribute::constant(dw::AT_byte_size, dw::FORM_indirect, 1));
  // An indirect form has to lead to a real form; naming itself it would never reach one.
  indirect_loop.attributes[0].indirect_form = dw::FORM_indirect;
  // The limits come from the width of the form: 300 is above the 255 of one byte, -40000 below the
  // -32768 of two, and a block1 length of 256 does not fit its one length byte. For a block the
  // message reports the length as the value.
  const Case cases[] = {
      {"unknown label",
       {unit_with(DieAttribute::reference(dw::AT_type, dw::FORM_ref4, 9))},
       "a reference names label 9, which no DIE has"},
      {"label twice", {twice}, "label 4 is given to two DIEs"},
      {"unit-relative across units",
       {holder, across_user},
       "a unit-relative reference names label 4 in another unit"},
      {"ref8",
       {unit_with(DieAttribute::constant(dw::AT_type, 0x14, 0))},
       "form 0x14 is not one the writer supports"},
      {"data1 overflow",
       {unit_with(DieAttribute::constant(dw::AT_name, dw::FORM_data1, 300))},
       "the value 300 of attribute 0x3 does not fit form 0xb"},
      {"data2 negative",
       {unit_with(DieAttribute::constant(dw::AT_name, dw::FORM_data2, -40000))},
       "the value -40000 of attribute 0x3 does not fit form 0x5"},
      {"block1 too long",
       {unit_with(DieAttribute::bytes(dw::AT_location, dw::FORM_block1, Bytes(256, 0)))},
       "the value 256 of attribute 0x2 does not fit form 0xa"},
      {"indirect loop", {indirect_loop}, "an indirect form names itself"},
  };
  for (const Case &c : cases) {
    InfoSections out;
    std::string error;
    EXPECT_FALSE(encode_info(c.units, ByteOrder::little, out, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
