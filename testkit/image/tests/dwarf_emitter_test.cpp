// Tests of the DWARF emitter: a tiny unit worked out byte by byte, then a full
// description read back through the test reader in both byte orders.
#include <gtest/gtest.h>

#include "dwarf_emitter.h"
#include "dwarf_producer.h"
#include "dwarf_reader.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ReadAttribute;
using test::ReadDie;

// Feeds descriptions of whole programs to emit_dwarf and checks the sections it returns. A tiny
// unit is compared byte by byte; larger ones are read back with read_units, so the tests look at
// entries by position under the root: the types in the order they were added, then the globals,
// then the procedures. References between descriptions are list indexes, and the read-back tests
// check that they turn into the offsets of the right entries. full_description serves both the
// long read-back test and the refusal test, which damages one field per case.
const Bytes &section(const DwarfResult &r, const std::string &name) {
  for (const DebugSection &s : r.sections)
    if (s.name == name) return s.bytes;
  // A missing section ends the test with its name instead of a misleading byte comparison.
  throw std::runtime_error("no section " + name);
}

std::vector<std::string> section_names(const DwarfResult &r) {
  std::vector<std::string> names;
  for (const DebugSection &s : r.sections) names.push_back(s.name);
  return names;
}

TEST(DwarfEmitterTest, TinyUnitBytes) {
  DebugInfo info;
  CompileUnit unit;
  unit.name = "t.c";
  unit.producer = "P";
  unit.low_pc = 0x8000;
  unit.high_pc = 0x8010;
  unit.add_type(base_type("int", dw::ATE_signed, 4));
  info.units.push_back(unit);
  DwarfResult r = emit_dwarf(info, ByteOrder::little);
  ASSERT_TRUE(r.ok()) << r.error;
  // Line, location and frame sections are absent because the description has nothing for them.
  EXPECT_EQ(section_names(r),
            (std::vector<std::string>{".debug_info", ".debug_abbrev", ".debug_aranges", ".debug_pubnames"}));
  // Root: name "t.c", producer "P", language 2 (data1), low and high pc; child: the
  // base type "int", encoding 5, size 4; then the null entry.  31 bytes after the length.
  EXPECT_EQ(section(r, ".debug_info"),
            (Bytes{0x1F, 0,    0,    0, 0x02, 0x00, 0,    0, 0, 0,    0x04, 0x01, 't', '.', 'c',  0,    'P', 0,
                   0x02, 0x00, 0x80, 0, 0,    0x10, 0x80, 0, 0, 0x02, 'i',  'n',  't', 0,   0x05, 0x04, 0x00}));
  // Code 1 is the unit with children and five attributes, code 2 the base type without children
  // and with name, encoding and size. Each entry ends in a pair of zeros, and the last zero closes
  // the table.
  EXPECT_EQ(section(r, ".debug_abbrev"),
            (Bytes{0x01, 0x11, 0x01, 0x03, 0x08, 0x25, 0x08, 0x13, 0x0B, 0x11, 0x01, 0x12, 0x01, 0x00,
                   0x00, 0x02, 0x24, 0x00, 0x03, 0x08, 0x3E, 0x0B, 0x0B, 0x0B, 0x00, 0x00, 0x00}));
  // Header of 12 bytes, 4 bytes of padding, one range and the terminator.
  EXPECT_EQ(section(r, ".debug_aranges"), (Bytes{0x1C, 0,    0, 0, 0x02, 0x00, 0, 0, 0, 0, 0x04, 0x00, 0, 0, 0, 0,
                                                 0x00, 0x80, 0, 0, 0x10, 0,    0, 0, 0, 0, 0,    0,    0, 0, 0, 0}));
  // No public names: the header (unit offset 0, unit size 35) and the terminator.
  EXPECT_EQ(section(r, ".debug_pubnames"),
            (Bytes{0x0E, 0, 0, 0, 0x02, 0x00, 0, 0, 0, 0, 0x23, 0, 0, 0, 0, 0, 0, 0}));
}

// A unit that uses every kind of description, read back below.
DebugInfo full_description() {
  // The ids and places set here are fixed by the tests: type ids run from 0 in the order of
  // add_type, and the read-back test finds the entry of type 4 as child 4. A type added in the
  // middle would shift the child indexes there and the numbers in the refusal messages.
  DebugInfo info;
  CompileUnit u;
  u.name = "prog.c";
  u.producer = maker_producer(700);
  u.low_pc = 0x8000;
  u.high_pc = 0x8100;
  LineProgram lines;
  lines.files = {{"prog.c", 0, 0, 0}};
  lines.sequences.push_back({{{0x8000, 1, 5, 0, true}}, 0x8100});
  u.lines = lines;
  TypeId t_int = u.add_type(base_type("int", dw::ATE_signed, 4));           // 0
  TypeId t_char = u.add_type(base_type("char", dw::ATE_unsigned_char, 1));  // 1
  TypeId t_ptr = u.add_type(pointer_to(t_char));                            // 2
  TypeId t_const = u.add_type(const_of(t_int));                             // 3
  // The member flags has offset 200, 3 bits, bit offset 27 and a container of 4 bytes. An offset
  // of 200 needs two ULEB128 bytes in its location.
  Type point = struct_type("point", 12, {{"x", t_int, 0}, {"y", t_int, 4}, {"flags", t_int, 200, 3, 27, 4}});
  TypeId t_point = u.add_type(point);                              // 4
  // Dimensions are pairs of lower and upper bound, both included: 0 to 9, then 1 to 3.
  TypeId t_array = u.add_type(array_of(t_int, {{0, 9}, {1, 3}}));  // 5
  TypeId t_name = u.add_type(typedef_of("count_t", t_int));        // 6
  Type colour;
  colour.kind = TypeKind::enumeration;
  colour.name = "colour";
  colour.byte_size = 4;
  // Each value calls for another form: 0 fits data1, -200 is written as sdata, and 300 needs
  // data2.
  colour.enumerators = {{"red", 0}, {"far", -200}, {"big", 300}};
  u.add_type(colour);  // 7
  Type fn;
  fn.kind = TypeKind::subroutine;
  fn.target = t_int;
  // The empty name leads to a parameter entry that holds a type and no name.
  fn.parameters = {{"a", t_ptr}, {"", t_int}};
  u.add_type(fn);  // 8
  Type both;
  both.kind = TypeKind::union_type;
  both.name = "both";
  both.byte_size = 4;
  both.members = {{"i", t_int, 0}, {"c", t_char, 0}};
  u.add_type(both);  // 9
  Type shape;
  shape.kind = TypeKind::class_type;
  shape.name = "shape";
  shape.byte_size = 0;
  u.add_type(shape);  // 10

  // The three globals differ in what they carry: total is external and placed, hidden is placed
  // but not external, and limit has the constant 42 in place of a location.
  Variable global{"total", t_name, Location::at(Expr().addr(0x9000)), true, 1, 3, {}, false, {}, false, {}};
  Variable hidden{"hidden", t_const, Location::at(Expr().addr(0x9004)), false, 0, 0, {}, false, {}, false, {}};
  Variable limit{"limit", t_int, {}, false, 0, 0, 42, false, {}, false, {}};
  u.globals = {global, hidden, limit};

  Subprogram main;
  main.name = "main";
  main.result = t_int;
  main.low_pc = 0x8000;
  main.high_pc = 0x8040;
  main.frame_base = Location::at(Expr().reg(11));
  main.decl_file = 1;
  main.decl_line = 200;
  main.parameters = {{"argc", t_int, Location::at(Expr().fbreg(-8)), false, 0, 0, {}, false, {}, false, {}}};
  // p has one location for the whole procedure, while i moves from register 4 to the frame at
  // 0x8010 and so needs a location list.
  main.locals = {{"p", t_point, Location::at(Expr().fbreg(-20)), false, 0, 0, {}, false, {}, false, {}},
                 {"i",
                  t_int,
                  Location::list({{0x8004, 0x8010, Expr().reg(4)}, {0x8010, 0x8040, Expr().fbreg(-4)}}),
                  false,
                  0,
                  0,
                  {},
                  false,
                  {},
                  false,
                  {}}};
  LexicalBlock inner;
  inner.low_pc = 0x8010;
  inner.high_pc = 0x8020;
  inner.variables = {{"tmp", t_array, Location::at(Expr().breg(13, 0)), false, 0, 0, {}, false, {}, false, {}}};
  main.blocks = {inner};
  Subprogram helper;
  helper.name = "helper";
  helper.external = false;
  helper.low_pc = 0x8040;
  helper.high_pc = 0x8100;
  // The lists of helper count from this address instead of the unit's low pc 0x8000, so 0x8050 is
  // written as 0x10.
  helper.location_list_base = 0x8040;
  helper.frame_base = Location::list({{0x8040, 0x8044, Expr().breg(13, 0)}, {0x8044, 0x8100, Expr().breg(11, 4)}});
  helper.locals = {
      {"n", t_int, Location::list({{0x8050, 0x8060, Expr().reg(0)}}), false, 0, 0, {}, false, {}, false, {}}};
  u.subprograms = {main, helper};
  info.units.push_back(u);

  CompileUnit second;
  second.name = "second.c";
  second.producer = other_producer();
  second.language = dw::LANG_C_plus_plus;
  second.low_pc = 0x8100;
  second.high_pc = 0x8200;
  // This unit has a procedure but no line program, so its root must lack a statement list.
  second.subprograms = {{"later", kVoid, 0x8100, 0x8200, true, {}, {}, {}, {}, 0, 0, {}, {}, {}, {}, {}, {}}};
  info.units.push_back(second);

  Cie cie;
  cie.initial.def_cfa(13, 0);
  info.frames.cies.push_back(cie);
  Fde fde;
  fde.start = 0x8000;
  // A length, not an end address: together with the start it covers main, 0x8000 to 0x8040.
  fde.length = 0x40;
  // After the first 4 bytes the frame is 8 bytes deep and register 14 is saved 4 below the CFA.
  fde.instructions.advance(4).def_cfa_offset(8).offset(14, -4);
  info.frames.fdes.push_back(fde);
  return info;
}

const ReadAttribute &attr(const ReadDie &die, std::uint32_t attribute) {
  const ReadAttribute *a = die.find(attribute);
  // Throws for an absent attribute, so a test that expects absence asks find for nullptr instead.
  if (a == nullptr) throw std::runtime_error("attribute missing: " + std::to_string(attribute));
  return *a;
}

struct AttrExpect {
  std::uint32_t attribute, form;
  std::int64_t value;
};

// Compares the attributes in order, and as many as are expected, so an extra one fails too. For
// text and block forms the value is not compared; the tables write 0 there and the test checks the
// content through text or block. The fatal count check leaves just this function, and the caller
// goes on.
void expect_attributes(const ReadDie &die, std::initializer_list<AttrExpect> expected, const char *what) {
  ASSERT_EQ(die.attributes.size(), expected.size()) << what;
  std::size_t i = 0;
  for (const AttrExpect &e : expected) {
    const ReadAttribute &a = die.attributes[i++];
    EXPECT_EQ(a.attribute, e.attribute) << what;
    EXPECT_EQ(a.form, e.form) << what << " attribute 0x" << std::hex << e.attribute;
    if (e.form != dw::FORM_string && e.form != dw::FORM_strp && e.form != dw::FORM_block1) {
      EXPECT_EQ(a.value, e.value) << what << " attribute 0x" << std::hex << e.attribute;
    }
  }
}

TEST(DwarfEmitterTest, FullDescriptionReadsBack) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    DwarfResult r = emit_dwarf(full_description(), order);
    ASSERT_TRUE(r.ok()) << r.error;
    // Names are inline here, so no .debug_str appears among them.
    EXPECT_EQ(section_names(r),
              (std::vector<std::string>{".debug_info", ".debug_abbrev", ".debug_line", ".debug_loc", ".debug_frame",
                                        ".debug_aranges", ".debug_pubnames"}));
    std::vector<test::ReadUnit> units =
        test::read_units(section(r, ".debug_info"), section(r, ".debug_abbrev"), order);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].version, 2u);
    EXPECT_EQ(units[0].address_size, 4u);
    const ReadDie &root = units[0].root;
    EXPECT_EQ(root.tag, dw::TAG_compile_unit);
    EXPECT_EQ(attr(root, dw::AT_name).text, "prog.c");
    EXPECT_EQ(attr(root, dw::AT_producer).text, "Quintarc C, Build number 700 [Build 700]");
    expect_attributes(root,
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_producer, dw::FORM_string, 0},
                       {dw::AT_language, dw::FORM_data1, 2},
                       {dw::AT_low_pc, dw::FORM_addr, 0x8000},
                       {dw::AT_high_pc, dw::FORM_addr, 0x8100},
                       {dw::AT_stmt_list, dw::FORM_data4, 0}},
                      "unit");
    // Types 0-10, globals 11-13, procedures 14-15.
    ASSERT_EQ(root.children.size(), 16u);
    const auto &c = root.children;
    // The reader gives offsets from the start of the section. They can stand for the unit-relative
    // FORM_ref4 values here because unit 0 starts at 0.
    auto type_offset = [&](int id) { return static_cast<std::int64_t>(c[static_cast<std::size_t>(id)].offset); };
    EXPECT_EQ(c[0].tag, dw::TAG_base_type);
    expect_attributes(c[0],
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_encoding, dw::FORM_data1, 5},
                       {dw::AT_byte_size, dw::FORM_data1, 4}},
                      "int");
    EXPECT_EQ(c[2].tag, dw::TAG_pointer_type);
    expect_attributes(c[2], {{dw::AT_byte_size, dw::FORM_data1, 4}, {dw::AT_type, dw::FORM_ref4, type_offset(1)}},
                      "pointer");
    EXPECT_EQ(c[3].tag, dw::TAG_const_type);
    expect_attributes(c[3], {{dw::AT_type, dw::FORM_ref4, type_offset(0)}}, "const");

    // Structure members: offsets as DW_OP_plus_uconst; the bit field with its container.
    EXPECT_EQ(c[4].tag, dw::TAG_structure_type);
    expect_attributes(c[4], {{dw::AT_name, dw::FORM_string, 0}, {dw::AT_byte_size, dw::FORM_data1, 12}}, "point");
    ASSERT_EQ(c[4].children.size(), 3u);
    // The operation is one byte, 0x23, and the offset 4 follows as ULEB128.
    EXPECT_EQ(attr(c[4].children[1], dw::AT_data_member_location).block, (Bytes{0x23, 0x04}));
    const ReadDie &bits = c[4].children[2];
    expect_attributes(bits,
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_type, dw::FORM_ref4, type_offset(0)},
                       {dw::AT_data_member_location, dw::FORM_block1, 0},
                       {dw::AT_byte_size, dw::FORM_data1, 4},
                       {dw::AT_bit_offset, dw::FORM_data1, 27},
                       {dw::AT_bit_size, dw::FORM_data1, 3}},
                      "bit field");
    // 200 as ULEB128 is 0xC8, 0x01: the low seven bits 0x48 with the continuation bit, then 1.
    EXPECT_EQ(attr(bits, dw::AT_data_member_location).block, (Bytes{0x23, 0xC8, 0x01}));

    // Array: one subrange per dimension, the lower bound only when it is not 0.
    EXPECT_EQ(c[5].tag, dw::TAG_array_type);
    ASSERT_EQ(c[5].children.size(), 2u);
    expect_attributes(c[5].children[0], {{dw::AT_upper_bound, dw::FORM_data1, 9}}, "dimension 1");
    expect_attributes(c[5].children[1],
                      {{dw::AT_lower_bound, dw::FORM_data1, 1}, {dw::AT_upper_bound, dw::FORM_data1, 3}},
                      "dimension 2");
    EXPECT_EQ(c[6].tag, dw::TAG_typedef);
    EXPECT_EQ(attr(c[6], dw::AT_name).text, "count_t");

    // Enumerators: data1, sdata for -200, data2 for 300.
    EXPECT_EQ(c[7].tag, dw::TAG_enumeration_type);
    ASSERT_EQ(c[7].children.size(), 3u);
    const AttrExpect values[] = {{dw::AT_const_value, dw::FORM_data1, 0},
                                 {dw::AT_const_value, dw::FORM_sdata, -200},
                                 {dw::AT_const_value, dw::FORM_data2, 300}};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(c[7].children[i].tag, dw::TAG_enumerator);
      const ReadAttribute &v = attr(c[7].children[i], dw::AT_const_value);
      EXPECT_EQ(v.form, values[i].form);
      EXPECT_EQ(static_cast<std::int32_t>(v.value), values[i].value);
    }
    EXPECT_EQ(c[8].tag, dw::TAG_subroutine_type);
    ASSERT_EQ(c[8].children.size(), 2u);
    EXPECT_EQ(attr(c[8].children[0], dw::AT_name).text, "a");
    expect_attributes(c[8].children[1], {{dw::AT_type, dw::FORM_ref4, type_offset(0)}}, "nameless parameter");
    EXPECT_EQ(c[9].tag, dw::TAG_union_type);
    EXPECT_EQ(c[10].tag, dw::TAG_class_type);
    EXPECT_TRUE(c[10].children.empty());

    // Globals.
    expect_attributes(c[11],
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_type, dw::FORM_ref4, type_offset(6)},
                       {dw::AT_location, dw::FORM_block1, 0},
                       {dw::AT_external, dw::FORM_flag, 1},
                       {dw::AT_decl_file, dw::FORM_data1, 1},
                       {dw::AT_decl_line, dw::FORM_data1, 3}},
                      "total");
    // Only the 4 address bytes after the operation 0x03 follow the byte order; for 0x9000 they are
    // 00 90 00 00 or 00 00 90 00.
    Bytes addr =
        order == ByteOrder::little ? Bytes{0x03, 0x00, 0x90, 0x00, 0x00} : Bytes{0x03, 0x00, 0x00, 0x90, 0x00};
    EXPECT_EQ(attr(c[11], dw::AT_location).block, addr);
    // A global that is not external has no flag at all, rather than one of 0.
    EXPECT_EQ(c[12].find(dw::AT_external), nullptr);
    // The constant takes the place of the location, so neither AT_location nor a flag appears.
    expect_attributes(c[13],
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_type, dw::FORM_ref4, type_offset(0)},
                       {dw::AT_const_value, dw::FORM_data1, 42}},
                      "limit");

    // main: frame base r11, decl line 200 as data2; parameter, locals, block.
    const ReadDie &main = c[14];
    EXPECT_EQ(main.tag, dw::TAG_subprogram);
    expect_attributes(main,
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_type, dw::FORM_ref4, type_offset(0)},
                       {dw::AT_low_pc, dw::FORM_addr, 0x8000},
                       {dw::AT_high_pc, dw::FORM_addr, 0x8040},
                       {dw::AT_external, dw::FORM_flag, 1},
                       {dw::AT_frame_base, dw::FORM_block1, 0},
                       {dw::AT_decl_file, dw::FORM_data1, 1},
                       {dw::AT_decl_line, dw::FORM_data2, 200}},
                      "main");
    // Register operations start at 0x50, so register 11 is the single byte 0x5B.
    EXPECT_EQ(attr(main, dw::AT_frame_base).block, (Bytes{0x5B}));
    ASSERT_EQ(main.children.size(), 4u);
    EXPECT_EQ(main.children[0].tag, dw::TAG_formal_parameter);
    // 0x91 is the frame-base operation and 0x78 is -8 as SLEB128; the -20 of p gives 0x6C.
    EXPECT_EQ(attr(main.children[0], dw::AT_location).block, (Bytes{0x91, 0x78}));
    EXPECT_EQ(main.children[1].tag, dw::TAG_variable);
    EXPECT_EQ(attr(main.children[1], dw::AT_location).block, (Bytes{0x91, 0x6C}));
    const ReadAttribute &list = attr(main.children[2], dw::AT_location);
    EXPECT_EQ(list.form, dw::FORM_data4);
    // A location list is named by its offset in .debug_loc, and this one is the first there.
    EXPECT_EQ(list.value, 0);
    const ReadDie &block = main.children[3];
    EXPECT_EQ(block.tag, dw::TAG_lexical_block);
    expect_attributes(block, {{dw::AT_low_pc, dw::FORM_addr, 0x8010}, {dw::AT_high_pc, dw::FORM_addr, 0x8020}},
                      "block");
    ASSERT_EQ(block.children.size(), 1u);
    // 0x70 + 13 for the base register, then an offset of 0.
    EXPECT_EQ(attr(block.children[0], dw::AT_location).block, (Bytes{0x7D, 0x00}));

    // helper: not external, its frame base a list after the location-list base attribute.
    const ReadDie &helper = c[15];
    // The list of i fills 31 bytes: two entries of 8 address bytes, a 2-byte length and
    // expressions of 1 and 2 bytes, then 8 zero bytes. The frame base of helper therefore starts
    // at 31.
    expect_attributes(helper,
                      {{dw::AT_name, dw::FORM_string, 0},
                       {dw::AT_low_pc, dw::FORM_addr, 0x8040},
                       {dw::AT_high_pc, dw::FORM_addr, 0x8100},
                       {dw::AT_location_list_base, dw::FORM_data4, 0x8040},
                       {dw::AT_frame_base, dw::FORM_data4, 31}},
                      "helper");
    // Two entries of 12 bytes and the 8 bytes of the end follow 31, which gives 63.
    EXPECT_EQ(attr(helper.children.at(0), dw::AT_location).value, 63);

    // .debug_loc: main's list relative to the unit's low pc 0x8000; helper's lists
    // relative to 0x8040.
    test::ByteReader loc(section(r, ".debug_loc"), order);
    // Each row is begin, end and expression length, and a row of zeros ends a list. The range
    // 0x8044 to 0x8100 of helper is 4 to 0xC0, counted from 0x8040.
    const std::uint32_t entries[][3] = {{4, 0x10, 1}, {0x10, 0x40, 2}, {0, 0, 0},       {0, 4, 2},
                                        {4, 0xC0, 2}, {0, 0, 0},       {0x10, 0x20, 1}, {0, 0, 0}};
    for (const auto &e : entries) {
      EXPECT_EQ(loc.u32(), e[0]);
      EXPECT_EQ(loc.u32(), e[1]);
      // The end of a list has no length or expression behind it; reading them would take bytes of
      // the next list.
      if (e[1] == 0) continue;
      std::uint32_t length = loc.u16();
      EXPECT_EQ(length, e[2]);
      loc.take(length);
    }
    EXPECT_TRUE(loc.done());

    // The second unit and the sections that index both.
    EXPECT_EQ(units[1].offset, units[0].length + 4);
    EXPECT_NE(units[1].abbrev_offset, 0u);  // each unit has its own table
    EXPECT_EQ(attr(units[1].root, dw::AT_language).value, 4);
    EXPECT_EQ(units[1].root.find(dw::AT_stmt_list), nullptr);

    test::ByteReader names(section(r, ".debug_pubnames"), order);
    names.u32();
    EXPECT_EQ(names.u16(), 2u);
    EXPECT_EQ(names.u32(), 0u);
    EXPECT_EQ(names.u32(), units[0].length + 4);
    // Entry offsets count from the start of the unit. Just the external total and main are listed:
    // hidden, limit and helper are not external, and the 0 after main ends the set.
    EXPECT_EQ(names.u32(), c[11].offset);
    EXPECT_EQ(names.cstring(), "total");
    EXPECT_EQ(names.u32(), c[14].offset);
    EXPECT_EQ(names.cstring(), "main");
    EXPECT_EQ(names.u32(), 0u);
    // The second set starts with its length and version, which are read past to reach the unit
    // offset.
    names.u32();
    names.u16();
    EXPECT_EQ(names.u32(), units[1].offset);
    names.u32();
    // The reader's offset counts from the section, so the unit's own start is taken off.
    EXPECT_EQ(names.u32(), units[1].root.children.at(0).offset - units[1].offset);
    EXPECT_EQ(names.cstring(), "later");

    // The first unit's set is 32 bytes: a 12-byte header, 4 of padding, one range of 8 and a
    // terminator of 8. In the second set the unit offset comes after 6 bytes of length and
    // version.
    test::ByteReader ranges(section(r, ".debug_aranges"), order, 32 + 6);
    EXPECT_EQ(ranges.u32(), units[1].offset);
    ranges.seek(32 + 16);
    EXPECT_EQ(ranges.u32(), 0x8100u);
    // The range is stored as start and length, 0x8200 - 0x8100, not as start and end.
    EXPECT_EQ(ranges.u32(), 0x100u);

    test::ReadLineHeader h;
    std::vector<test::ReadRow> rows = test::run_line_program(section(r, ".debug_line"), order, 0, h);
    // One row was given; the second is the end of the sequence at 0x8100.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 5u);
    EXPECT_EQ(rows[1].address, 0x8100u);
    // The CIE takes 16 bytes and the FDE 24, its instructions included.
    EXPECT_EQ(section(r, ".debug_frame").size(), 16u + 24u);
  }
}

// The shapes other compilers write: names in .debug_str, an abstract inlined
// procedure with a block of no range, its out-of-line copy naming it, union
// members without a location, and a unit of a later version.
TEST(DwarfEmitterTest, OtherCompilersShapesReadBack) {
  DebugInfo info;
  info.names_in_string_section = true;
  CompileUnit u;
  u.name = "o.c";
  u.producer = other_producer();
  u.low_pc = 0x8000;
  u.high_pc = 0x8010;
  TypeId t_int = u.add_type(base_type("int", dw::ATE_signed, 4));
  Member a{"a", t_int};
  // With this off, the member's entry must have no AT_data_member_location.
  a.located = false;
  Type un;
  un.kind = TypeKind::union_type;
  un.name = "u";
  un.byte_size = 4;
  un.members = {a};
  u.add_type(un);
  Subprogram abstract;
  abstract.name = "f";
  abstract.result = t_int;
  abstract.external = false;
  // This value makes the procedure an abstract instance: it has no address range, and its entry
  // gets AT_inline instead of low and high pc.
  abstract.inline_value = dw::INL_declared_inlined;
  LexicalBlock block;
  block.has_range = false;
  Variable t;
  t.name = "t";
  t.type = t_int;
  block.variables = {t};
  abstract.blocks = {block};
  Subprogram copy;
  copy.name = "ignored";  // a copy takes its name from its origin
  // An index into u.subprograms, so abstract has to be the first one in the list set below.
  copy.abstract_origin = 0;
  copy.low_pc = 0x8000;
  copy.high_pc = 0x8008;
  u.subprograms = {abstract, copy};
  // The copy keeps the name, types and range and differs in its version and the missing
  // procedures.
  CompileUnit later = u;
  later.version = 3;
  later.subprograms.clear();
  info.units = {u, later};
  DwarfResult r = emit_dwarf(info, ByteOrder::little);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(section_names(r), (std::vector<std::string>{".debug_info", ".debug_abbrev", ".debug_str",
                                                        ".debug_aranges", ".debug_pubnames"}));
  const Bytes &str = section(r, ".debug_str");
  // Names are offsets into .debug_str now. Each text ends in a NUL there, so the pointer to its
  // first byte makes a string, and at throws for an offset outside the section.
  auto text_at = [&](std::int64_t offset) { return std::string(reinterpret_cast<const char *>(&str.at(offset))); };
  std::vector<test::ReadUnit> units =
      test::read_units(section(r, ".debug_info"), section(r, ".debug_abbrev"), ByteOrder::little);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].version, 2u);
  EXPECT_EQ(units[1].version, 3u);
  const ReadDie &root = units[0].root;
  EXPECT_EQ(attr(root, dw::AT_name).form, dw::FORM_strp);
  EXPECT_EQ(text_at(attr(root, dw::AT_name).value), "o.c");
  EXPECT_EQ(text_at(attr(root, dw::AT_producer).value), other_producer());
  ASSERT_EQ(root.children.size(), 4u);
  const ReadDie &member = root.children[1].children.at(0);
  EXPECT_EQ(text_at(attr(member, dw::AT_name).value), "a");
  EXPECT_EQ(member.find(dw::AT_data_member_location), nullptr);
  const ReadDie &f = root.children[2];
  expect_attributes(f,
                    {{dw::AT_name, dw::FORM_strp, 0},
                     {dw::AT_type, dw::FORM_ref4, root.children[0].offset},
                     {dw::AT_inline, dw::FORM_data1, dw::INL_declared_inlined}},
                    "abstract instance");
  ASSERT_EQ(f.children.size(), 1u);
  EXPECT_EQ(f.children[0].tag, dw::TAG_lexical_block);
  EXPECT_TRUE(f.children[0].attributes.empty()) << "a block of no range";
  const ReadDie &copy_die = root.children[3];
  // The copy has no name and no type of its own, so the name given to it does not show up here.
  expect_attributes(copy_die,
                    {{dw::AT_abstract_origin, dw::FORM_ref4, f.offset},
                     {dw::AT_low_pc, dw::FORM_addr, 0x8000},
                     {dw::AT_high_pc, dw::FORM_addr, 0x8008}},
                    "out-of-line copy");
}

// A procedure with a call inlined into it, and a call inlined into that one:
// each an inlined-subroutine entry under its caller, naming its abstract
// instance, with its range and its own variables.
TEST(DwarfEmitterTest, InlinedCallsReadBack) {
  DebugInfo info;
  CompileUnit u;
  u.name = "i.cpp";
  u.language = dw::LANG_C_plus_plus;
  u.low_pc = 0x8000;
  u.high_pc = 0x8020;
  TypeId t_int = u.add_type(base_type("int", dw::ATE_signed, 4));
  Subprogram abstract;
  abstract.name = "twice";
  abstract.result = t_int;
  abstract.external = false;
  abstract.inline_value = dw::INL_declared_inlined;
  Subprogram caller;
  caller.name = "main";
  caller.low_pc = 0x8000;
  caller.high_pc = 0x8020;
  Variable v;
  v.name = "v";
  v.type = t_int;
  v.location = Location::at(Expr().reg(0));
  InlinedCall inner;
  // The index of twice in u.subprograms; both calls name it, the inner one from inside the outer.
  inner.origin = 0;
  inner.low_pc = 0x8008;
  inner.high_pc = 0x800C;
  InlinedCall outer;
  outer.origin = 0;
  outer.low_pc = 0x8004;
  outer.high_pc = 0x8010;
  outer.parameters = {v};
  outer.calls = {inner};
  caller.inlined_calls = {outer};
  u.subprograms = {abstract, caller};
  info.units = {u};
  DwarfResult r = emit_dwarf(info, ByteOrder::little);
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<test::ReadUnit> units =
      test::read_units(section(r, ".debug_info"), section(r, ".debug_abbrev"), ByteOrder::little);
  ASSERT_EQ(units.size(), 1u);
  const ReadDie &root = units[0].root;
  ASSERT_EQ(root.children.size(), 3u);
  const ReadDie &twice = root.children[1];
  const ReadDie &main_die = root.children[2];
  ASSERT_EQ(main_die.children.size(), 1u);
  const ReadDie &call = main_die.children[0];
  EXPECT_EQ(call.tag, dw::TAG_inlined_subroutine);
  expect_attributes(call,
                    {{dw::AT_abstract_origin, dw::FORM_ref4, twice.offset},
                     {dw::AT_low_pc, dw::FORM_addr, 0x8004},
                     {dw::AT_high_pc, dw::FORM_addr, 0x8010}},
                    "inlined call");
  // The parameter comes before the nested call, which lies under its caller and not under main.
  ASSERT_EQ(call.children.size(), 2u);
  EXPECT_EQ(call.children[0].tag, dw::TAG_formal_parameter);
  EXPECT_EQ(attr(call.children[0], dw::AT_location).block, (Bytes{dw::OP_reg0}));
  EXPECT_EQ(call.children[1].tag, dw::TAG_inlined_subroutine);
  expect_attributes(call.children[1],
                    {{dw::AT_abstract_origin, dw::FORM_ref4, twice.offset},
                     {dw::AT_low_pc, dw::FORM_addr, 0x8008},
                     {dw::AT_high_pc, dw::FORM_addr, 0x800C}},
                    "call inlined into the inlined call");

  // An inlined call must name an abstract instance.
  info.units[0].subprograms[1].inlined_calls[0].origin = 1;
  // Index 1 is main itself: it exists but has no inline value, so it is no abstract instance and
  // the message is the one for a missing origin.
  EXPECT_EQ(emit_dwarf(info, ByteOrder::little).error,
            "unit 'i.cpp': an inlined call names an abstract instance that does not exist");
}

TEST(DwarfEmitterTest, AGlobalDefinedAfterItsDeclarationNamesIt) {
  // extern int n; met in a header (file 2), then int n = ...; in g.c.
  DebugInfo info;
  CompileUnit u;
  u.name = "g.c";
  TypeId t_int = u.add_type(base_type("int", dw::ATE_signed, 4));
  Variable declaration;
  declaration.name = "n";
  declaration.type = t_int;
  declaration.external = true;
  declaration.declaration = true;
  declaration.decl_file = 2;
  declaration.decl_line = 3;
  Variable m{"m", t_int, Location::at(Expr().addr(0x9004)), true, 1, 5, {}, false, {}, false, {}};
  Variable definition;
  // The index in u.globals of the declaration this one completes. Name and type stay unset here,
  // since the entry leaves them to the declaration it names.
  definition.completes = 0;
  definition.location = Location::at(Expr().addr(0x9000));
  definition.decl_file = 1;
  definition.decl_line = 8;
  // The declaration has to stand before its definition, and m between them shows that they need
  // not be neighbours.
  u.globals = {declaration, m, definition};
  info.units = {u};
  DwarfResult r = emit_dwarf(info, ByteOrder::little);
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<test::ReadUnit> units =
      test::read_units(section(r, ".debug_info"), section(r, ".debug_abbrev"), ByteOrder::little);
  ASSERT_EQ(units.size(), 1u);
  const std::vector<ReadDie> &c = units[0].root.children;
  ASSERT_EQ(c.size(), 4u);
  expect_attributes(c[1],
                    {{dw::AT_name, dw::FORM_string, 0},
                     {dw::AT_type, dw::FORM_ref4, c[0].offset},
                     {dw::AT_external, dw::FORM_flag, 1},
                     {dw::AT_declaration, dw::FORM_flag, 1},
                     {dw::AT_decl_file, dw::FORM_data1, 2},
                     {dw::AT_decl_line, dw::FORM_data1, 3}},
                    "the declaration");
  // The definition names the declaration before it: no name, type or
  // external flag of its own.
  expect_attributes(c[3],
                    {{dw::AT_specification, dw::FORM_ref4, c[1].offset},
                     {dw::AT_location, dw::FORM_block1, 0},
                     {dw::AT_decl_file, dw::FORM_data1, 1},
                     {dw::AT_decl_line, dw::FORM_data1, 8}},
                    "the definition");

  // Only a declaration met before it can be completed.
  for (std::size_t completed : {std::size_t(1), std::size_t(2), std::size_t(5)}) {
    // None of these works for global 2: 1 is m, a definition, 2 is the global itself, and 5 is
    // past the end. The message has an empty name because the definition was given none.
    info.units[0].globals[2].completes = completed;
    EXPECT_EQ(emit_dwarf(info, ByteOrder::little).error,
              "unit 'g.c': global '' completes no declaration met before it")
        << completed;
  }
}

TEST(DwarfEmitterTest, ProducerTexts) {
  EXPECT_EQ(maker_producer(629), "Quintarc C, Build number 629 [Build 629]");
  EXPECT_EQ(maker_unreleased_producer(), "Quintarc C, Build number 0 [unreleased build]");
  EXPECT_EQ(qor_producer(12), "Qor C [Build 12]");
  EXPECT_EQ(other_producer().find("Quintarc"), std::string::npos);
  EXPECT_EQ(other_producer().find("Qor"), std::string::npos);
}

TEST(DwarfEmitterTest, BadDescriptionsAreRefused) {
  struct Case {
    const char *what;
    void (*change)(DebugInfo &);
    const char *message;
  };
  // Each change breaks one rule that full_description keeps: type 40 is beyond the last id 10,
  // 0x7000 lies below the base 0x8000, an end of 0x8004 equals the begin, and file 2, CIE 1 and
  // origin 9 are past the ends of their lists. The frame message names no unit, as the frames
  // belong to the whole description.
  const Case cases[] = {
      {"unknown type", [](DebugInfo &d) { d.units[0].globals[0].type = 40; },
       "unit 'prog.c': type 40 does not exist"},
      {"range below base",
       [](DebugInfo &d) { d.units[0].subprograms[0].locals[1].location.ranges[0].begin = 0x7000; },
       "unit 'prog.c': a location range lies below its list's base address or is empty"},
      {"empty range", [](DebugInfo &d) { d.units[0].subprograms[0].locals[1].location.ranges[0].end = 0x8004; },
       "unit 'prog.c': a location range lies below its list's base address or is empty"},
      {"array without dimension", [](DebugInfo &d) { d.units[0].types[5].dimensions.clear(); },
       "unit 'prog.c': array type 5 has no dimension"},
      {"bad line program", [](DebugInfo &d) { d.units[0].lines->sequences[0].rows[0].file = 2; },
       "unit 'prog.c': a line row names a file that does not exist"},
      {"bad frame", [](DebugInfo &d) { d.frames.fdes[0].cie = 1; }, "an FDE names CIE 1, which does not exist"},
      {"missing origin", [](DebugInfo &d) { d.units[0].subprograms[0].abstract_origin = 9; },
       "unit 'prog.c': procedure 'main' names an abstract origin that does not exist, or is one itself"},
  };
  for (const Case &c : cases) {
    // Built anew for each case, so one damaged field is all that differs.
    DebugInfo info = full_description();
    c.change(info);
    DwarfResult r = emit_dwarf(info, ByteOrder::little);
    EXPECT_EQ(r.error, c.message) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
