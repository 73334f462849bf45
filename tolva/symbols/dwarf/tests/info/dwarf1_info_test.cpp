// The DWARF 1 reader: units written by the test kit's DWARF 1 writer into
// declarations, types, locations and line tables; one small corrupt fixture
// for each way the entries or the line tables can be out of place.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "dwarf1_reader.h"
#include "dwarf1_writer.h"
#include "dwarf_info_fixture.h"
#include "scratch_stream.h"

namespace dwarf1_info_test {
namespace {

using namespace dwarf_info_test;
namespace dw1 = testkit::image::dw1;
using testkit::image::Dwarf1LineEntry;
using testkit::image::Dwarf1LineTable;

DieAttribute value(uint32_t name, uint32_t form, int64_t v) { return DieAttribute::constant(name, form, v); }
DieAttribute name(const std::string &text) { return DieAttribute::string(dw1::AT_name, text); }
DieAttribute fund(uint32_t type) { return value(dw1::AT_fund_type, dw1::FORM_data2, type); }
DieAttribute user(int label) { return DieAttribute::reference(dw1::AT_user_def_type, dw1::FORM_ref, label); }
// FORM_block2 puts a two-byte length before the bytes, which the corrupt cases further down rely
// on when they patch that length.
DieAttribute block(uint32_t attribute, Bytes bytes) {
  return DieAttribute::bytes(attribute, dw1::FORM_block2, bytes);
}
// A modified user type is a run of modifier bytes followed by a four-byte reference. The zeros
// only hold the place: the target label tells the writer which entry's offset to put there.
DieAttribute mod_user(Bytes modifiers, int label) {
  modifiers.insert(modifiers.end(), 4, 0);
  DieAttribute a = block(dw1::AT_mod_u_d_type, modifiers);
  a.target = label;
  return a;
}
// Here the modifiers are followed directly by the two-byte code of a fundamental type, so no label
// is needed.
DieAttribute mod_fund(Bytes modifiers, uint32_t type) {
  put_half(modifiers, type);
  return block(dw1::AT_mod_fund_type, modifiers);
}
// A location of one atom with a word, or a base register and an offset.
Bytes atom(uint8_t op, uint32_t operand) {
  Bytes bytes = {op};
  put_word(bytes, operand);
  return bytes;
}
// The atoms work on a stack: push the base register, push the constant, add. A variable at offset
// 8 from register 11 is written as based(11, 8).
Bytes based(uint32_t reg, uint32_t offset) {
  Bytes bytes = atom(dw1::OP_basereg, reg);
  Bytes constant = atom(dw1::OP_const, offset);
  bytes.insert(bytes.end(), constant.begin(), constant.end());
  bytes.push_back(dw1::OP_add);
  return bytes;
}
DieAttribute location(Bytes atoms) { return block(dw1::AT_location, atoms); }

// A label is needed only by entries that others refer to, or whose offset a test looks up; -1
// means none.
Die entry(uint32_t tag, std::vector<DieAttribute> attributes, std::vector<Die> children = {}, int label = -1) {
  return Die{tag, std::move(attributes), std::move(children), label};
}
// Each unit covers 0x8000 to 0x9000 and gives language code 1. With lines set it also points at
// offset 0 of .line, so the table for it must come first in that section.
Die c_unit(const std::string &unit_name, std::vector<Die> children, bool lines = false) {
  std::vector<DieAttribute> attributes = {name(unit_name), value(dw1::AT_language, dw1::FORM_data4, 1),
                                          value(dw1::AT_low_pc, dw1::FORM_addr, 0x8000),
                                          value(dw1::AT_high_pc, dw1::FORM_addr, 0x9000)};
  if (lines) attributes.push_back(value(dw1::AT_stmt_list, dw1::FORM_data4, 0));
  return entry(dw1::TAG_compile_unit, attributes, std::move(children));
}

// A failed encoding throws, which ends the test at once instead of letting the reader run on half
// an image.
testkit::image::Dwarf1Debug encode1(const std::vector<Die> &units) {
  testkit::image::Dwarf1Debug out;
  std::string error;
  if (!testkit::image::encode_dwarf1(units, testkit::image::ByteOrder::little, out, error))
    throw std::runtime_error(error);
  return out;
}

// Lists .debug (and .line when given) as the image reader does and runs the
// DWARF 1 reader over them.
int read1(Toolbox &toolbox, Dbg_SymTable *table, const Bytes &debug, const Bytes *line = nullptr,
          DbgProducerRecord *producer = nullptr) {
  // The reader takes its input from a stream, so the sections are written to a scratch file and
  // described by offset and size, as if they came from an image.
  FILE *file = testkit::scratch_stream();
  if (!file) throw std::runtime_error("no scratch file");
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  // Sixteen bytes in front put .debug at file offset 16, so a reader that confused section offsets
  // with file offsets would read this text.
  std::fwrite("scratch image!!!", 1, 16, file);
  std::fwrite(debug.data(), 1, debug.size(), file);
  debug_sections_add(&lists, DbgSections_Dwarf1, ".debug", 16, uint32_t(debug.size()));
  if (line) {
    // An empty line section is listed all the same, with size 0; only the pointless write is
    // skipped.
    if (!line->empty()) std::fwrite(line->data(), 1, line->size(), file);
    debug_sections_add(&lists, DbgSections_Dwarf1, ".line", uint32_t(16 + debug.size()), uint32_t(line->size()));
  }
  // The stream goes from writing to reading here, which the C library allows only after a flush or
  // a repositioning.
  std::fflush(file);
  // Used when the caller does not care about the producer; the reader is always given a record to
  // fill in.
  DbgProducerRecord own = {0, 0, 0};
  int result =
      dwarf1_read(toolbox.state(), file, table, lists.heads[DbgSections_Dwarf1], producer ? producer : &own);
  // The result is already held in a variable, so the list and the file can be released on the
  // success and the error path alike.
  debug_sections_free(&lists);
  std::fclose(file);
  return result;
}

// Storage class and static kind of a variable.
uint32_t storage_class(const DbgVarItem *v) { return v->storage & (DbgStorage_ClassMask | DbgStorage_KindMask); }

// A unit with a structure, a typedef, an enumeration, an array, globals,
// a global procedure with parameters, locals and a nested block, and a
// static procedure after it.
std::vector<Die> program() {
  // The array description is written byte by byte: an index type with constant bounds 0 and 9,
  // then the element type. The latter is itself an attribute, its code made from the name shifted
  // left by 4 with the form in the low bits.
  Bytes subscripts = {dw1::FMT_FT_C_C};
  put_half(subscripts, dw1::FT_signed_integer);
  put_word(subscripts, 0);
  put_word(subscripts, 9);
  subscripts.push_back(dw1::FMT_ET);
  put_half(subscripts, (dw1::AT_fund_type << 4) | dw1::FORM_data2);
  put_half(subscripts, dw1::FT_unsigned_char);
  Bytes elements;
  // The last enumerator first.
  for (auto pair : {std::make_pair(7, "blue"), std::make_pair(1, "green"), std::make_pair(-2, "red")}) {
    // Each enumerator is a four-byte value followed by its name and a zero byte. The -2 is stored
    // as its unsigned bit pattern and has to come back signed.
    put_word(elements, uint32_t(pair.first));
    for (const char *c = pair.second; *c; ++c) elements.push_back(uint8_t(*c));
    elements.push_back(0);
  }
  DieAttribute element_list = DieAttribute::bytes(dw1::AT_element_list, dw1::FORM_block4, elements);
  // Labels 1 to 4 mark the structure, the typedef, the enumeration and the array, and the
  // variables refer to them by these numbers. The variable called after stands behind both
  // procedures, to show that their children have been left properly.
  return {c_unit(
      "one.c",
      {
          entry(dw1::TAG_structure_type, {name("point"), value(dw1::AT_byte_size, dw1::FORM_data4, 8)},
                {entry(dw1::TAG_member, {name("x"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_const, 0))}),
                 entry(dw1::TAG_member,
                       {name("y"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_const, 4))})},
                1),
          entry(dw1::TAG_typedef, {name("point_t"), user(1)}, {}, 2),
          entry(dw1::TAG_enumeration_type,
                {name("colour"), value(dw1::AT_byte_size, dw1::FORM_data4, 4), element_list}, {}, 3),
          entry(dw1::TAG_array_type, {block(dw1::AT_subscr_data, subscripts)}, {}, 4),
          entry(dw1::TAG_global_variable,
                {name("counter"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_addr, 0x1000))}),
          entry(dw1::TAG_global_variable, {name("origin"), user(2), location(atom(dw1::OP_addr, 0x1010))}),
          entry(dw1::TAG_global_variable, {name("shade"), user(3), location(atom(dw1::OP_addr, 0x1020))}),
          entry(dw1::TAG_global_variable, {name("text"), user(4), location(atom(dw1::OP_addr, 0x1030))}),
          entry(dw1::TAG_global_variable,
                {name("corner"), mod_user({dw1::MOD_pointer_to}, 1), location(atom(dw1::OP_addr, 0x1040))}),
          entry(dw1::TAG_global_subroutine,
                {name("main"), fund(dw1::FT_signed_integer), value(dw1::AT_low_pc, dw1::FORM_addr, 0x8000),
                 value(dw1::AT_high_pc, dw1::FORM_addr, 0x8100)},
                {entry(dw1::TAG_formal_parameter,
                       {name("argc"), fund(dw1::FT_signed_integer), location(based(11, 8))}),
                 entry(dw1::TAG_local_variable,
                       {name("i"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_reg, 4))}),
                 entry(dw1::TAG_local_variable, {name("s"), fund(dw1::FT_short), location(based(13, 12))}),
                 entry(dw1::TAG_local_variable,
                       {name("kept"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_addr, 0x2000))}),
                 entry(dw1::TAG_local_variable, {name("nowhere"), fund(dw1::FT_signed_integer)}),
                 entry(dw1::TAG_lexical_block,
                       {value(dw1::AT_low_pc, dw1::FORM_addr, 0x8010),
                        value(dw1::AT_high_pc, dw1::FORM_addr, 0x8020)},
                       {entry(dw1::TAG_local_variable,
                              {name("inner"), fund(dw1::FT_signed_integer), location(atom(dw1::OP_reg, 5))})})}),
          entry(dw1::TAG_subroutine, {name("helper"), value(dw1::AT_low_pc, dw1::FORM_addr, 0x8100),
                                      value(dw1::AT_high_pc, dw1::FORM_addr, 0x8200)}),
          entry(dw1::TAG_global_variable,
                {name("after"), fund(dw1::FT_float), location(atom(dw1::OP_addr, 0x1050))}),
      })};
}

TEST(Dwarf1Info, AUnitGivesItsDeclarationsAndTypes) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The language starts at 0, so the 1 checked after reading must come from the unit's own
  // attribute.
  DbgProducerRecord producer = {0x8004, 0, 0};
  ASSERT_EQ(0, read1(toolbox, table, encode1(program()).debug, nullptr, &producer));
  EXPECT_EQ(1, producer.language);

  // A compile unit is represented as a procedure item named after its source, and its block spans
  // the unit's code.
  DbgProcItem *unit = procedure(table, "one.c");
  ASSERT_NE(nullptr, unit);
  EXPECT_EQ(0x8000u, unit->block.start);
  EXPECT_EQ(0x9000u, unit->block.end);
  EXPECT_EQ((std::vector<std::string>{"main", "helper"}), procedure_names(&unit->block));
  // Each procedure's frame offsets count from its frame pointer.
  EXPECT_EQ(2, frame_base_count(table));

  DbgVarItem *counter = variable(table, "counter");
  ASSERT_NE(nullptr, counter);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), counter->type.detail);
  // A global variable gives DbgStorage_Static; a local one with a fixed address, kept in main,
  // gives DbgStorage_StaticAddress instead.
  EXPECT_EQ(uint32_t(DbgStorage_Static), storage_class(counter));
  EXPECT_EQ(0x1000u, counter->location[0]);

  // The typedef is not resolved away: the variable's type names the typedef item, and only that
  // item's own type leads on to the structure.
  Dbg_TypeSpec origin = variable(table, "origin")->type;
  ASSERT_EQ(DbgSort_Typedef, origin.sort);
  Dbg_DeclItem *point_t = type_name(table, "point_t");
  EXPECT_EQ(point_t, record_of<Dbg_DeclItem>(origin));
  ASSERT_EQ(DbgSort_Structure, point_t->type.sort);
  auto *point = record_of<DbgAggregateRecord>(point_t->type);
  EXPECT_STREQ("point", point->name);
  EXPECT_EQ(8u, point->byte_size);
  ASSERT_EQ(2, point->member_count);
  EXPECT_STREQ("y", point->members[1]->name);
  EXPECT_EQ(4, point->members[1]->byte_offset);

  // A pointer is no type of its own here. It is the pointed-to type with the depth raised by one,
  // so corner has the structure sort and shares the very record that the typedef reaches.
  Dbg_TypeSpec corner = variable(table, "corner")->type;
  EXPECT_EQ(DbgSort_Structure, corner.sort);
  EXPECT_EQ(1, corner.pointer_depth);
  EXPECT_EQ(point, record_of<DbgAggregateRecord>(corner));

  Dbg_TypeSpec shade = variable(table, "shade")->type;
  ASSERT_EQ(DbgSort_Enumeration, shade.sort);
  auto *colour = record_of<DbgEnumerationRecord>(shade);
  ASSERT_EQ(3, colour->count);
  // The writer put blue first and red last, so the reader has to reverse the list to give this
  // order.
  const char *names[] = {"red", "green", "blue"};
  const int32_t values[] = {-2, 1, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(names[i], colour->enumerators[i]->name);
    EXPECT_EQ(values[i], static_cast<DbgEnumeratorItem *>(colour->enumerators[i])->value);
  }

  Dbg_TypeSpec text = variable(table, "text")->type;
  ASSERT_EQ(DbgSort_Array, text.sort);
  auto *array = record_of<DbgArrayRecord>(text);
  EXPECT_EQ(0, array->lower);
  EXPECT_EQ(9, array->upper);
  EXPECT_EQ(uint32_t(DbgArray_LowerConstant | DbgArray_UpperConstant), array->bound_flags);
  // An unsigned char in the file becomes the plain char type of the debugger.
  EXPECT_EQ(uintptr_t(DbgPrim_Char), array->element.detail);

  // The entry that follows the procedure's children is the unit's again.
  DbgVarItem *after = variable(table, "after");
  ASSERT_NE(nullptr, after);
  // The scope must be the block of the unit and not that of helper or main, whose entries come
  // just before it.
  EXPECT_EQ(&unit->block, after->scope);
  EXPECT_EQ(uintptr_t(DbgPrim_Float), after->type.detail);
}

// The base register decides how an offset counts: register 11 makes it a frame offset and register
// 13 a stack offset. A bare register gives a frame register, and a variable without any location
// still gets an item.
TEST(Dwarf1Info, LocationAtomsGiveTheStorageOfLocals) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read1(toolbox, table, encode1(program()).debug));
  DbgProcItem *main_item = procedure(table, "main");
  ASSERT_NE(nullptr, main_item);
  struct Row {
    const char *name;
    uint32_t storage;
    uintptr_t word;
  };
  const Row rows[] = {
      {"argc", DbgStorage_FrameOffset, 8},  // base register 11 and a constant
      {"i", DbgStorage_FrameRegister, 4},   // a register of the frame
      {"s", DbgStorage_StackOffset, 12},    // base register 13 and a constant
      {"kept", DbgStorage_StaticAddress, 0x2000}, {"nowhere", DbgStorage_Expression, 0},  // no location
      {"inner", DbgStorage_FrameRegister, 5},
  };
  for (const Row &row : rows) {
    DbgVarItem *v = variable(table, row.name);
    ASSERT_NE(nullptr, v) << row.name;
    EXPECT_EQ(row.storage, storage_class(v)) << row.name;
    EXPECT_EQ(row.word, v->location[0]) << row.name;
  }
  EXPECT_EQ(&main_item->block, variable(table, "argc")->scope);
  // The lexical block takes its range from its own entry, 0x8010 to 0x8020, and is chained to main
  // through its enclosing pointer.
  Dbg_Block *inner = variable(table, "inner")->scope;
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(0x8010u, inner->start);
  EXPECT_EQ(0x8020u, inner->end);
  EXPECT_EQ(&main_item->block, inner->enclosing);
}

// Each row becomes a variable of the given type, and the type read back must be a primitive code
// with a pointer depth.
TEST(Dwarf1Info, FundamentalAndModifiedTypes) {
  struct Row {
    DieAttribute type;
    int32_t code;
    uint8_t depth;
  };
  // Pointer and reference modifiers each add one to the depth, while const and volatile add
  // nothing. FT_pointer is already a pointer to void, so one more modifier gives depth 2. The code
  // 0x40, which is not among the named ones here, is read as void without an error.
  const std::vector<Row> rows = {
      {fund(dw1::FT_char), DbgPrim_Char, 0},
      {fund(dw1::FT_signed_char), DbgPrim_SignedChar, 0},
      {fund(dw1::FT_unsigned_char), DbgPrim_Char, 0},
      {fund(dw1::FT_signed_short), DbgPrim_Short, 0},
      {fund(dw1::FT_unsigned_short), DbgPrim_UnsignedShort, 0},
      {fund(dw1::FT_long), DbgPrim_Int, 0},
      {fund(dw1::FT_unsigned_long), DbgPrim_UnsignedInt, 0},
      {fund(dw1::FT_pointer), DbgPrim_Void, 1},
      {fund(dw1::FT_dbl_prec_float), DbgPrim_Double, 0},
      {fund(dw1::FT_ext_prec_float), DbgPrim_LongDouble, 0},
      {fund(dw1::FT_complex), DbgPrim_ComplexFloat, 0},
      {fund(dw1::FT_dbl_prec_complex), DbgPrim_ComplexDouble, 0},
      {fund(dw1::FT_boolean), DbgPrim_Bool, 0},
      {fund(dw1::FT_long_long), DbgPrim_LongLong, 0},
      {fund(dw1::FT_signed_long_long), DbgPrim_LongLong, 0},
      {fund(dw1::FT_unsigned_long_long), DbgPrim_UnsignedLongLong, 0},
      {fund(dw1::FT_void), DbgPrim_Void, 0},
      {fund(0x40), DbgPrim_Void, 0},
      {mod_fund({dw1::MOD_pointer_to, dw1::MOD_pointer_to}, dw1::FT_short), DbgPrim_Short, 2},
      {mod_fund({dw1::MOD_const, dw1::MOD_volatile}, dw1::FT_char), DbgPrim_Char, 0},
      {mod_fund({dw1::MOD_reference_to, dw1::MOD_const}, dw1::FT_signed_integer), DbgPrim_Int, 1},
      {mod_fund({dw1::MOD_pointer_to}, dw1::FT_pointer), DbgPrim_Void, 2},
  };
  // The variables are named v0, v1 and so on after their rows, so that each result can be found
  // again; they need no location for this.
  std::vector<Die> children;
  for (size_t i = 0; i < rows.size(); ++i)
    children.push_back(entry(dw1::TAG_global_variable, {name("v" + std::to_string(i)), rows[i].type}));
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read1(toolbox, table, encode1({c_unit("t.c", children)}).debug));
  for (size_t i = 0; i < rows.size(); ++i) {
    DbgVarItem *v = variable(table, ("v" + std::to_string(i)).c_str());
    ASSERT_NE(nullptr, v) << i;
    EXPECT_EQ(DbgSort_Primitive, v->type.sort) << i;
    EXPECT_EQ(uintptr_t(rows[i].code), v->type.detail) << i;
    EXPECT_EQ(rows[i].depth, v->type.pointer_depth) << i;
  }
}

TEST(Dwarf1Info, AUnitWhoseSiblingIsItsOwnEndHasNoChildren) {
  std::vector<Die> units = {c_unit("first.c", {}), c_unit("second.c", {entry(dw1::TAG_global_variable,
                                                                             {name("g"), fund(dw1::FT_integer)})})};
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  testkit::image::Dwarf1Debug debug = encode1(units);
  // The first unit's sibling is the second unit: its own end.
  ASSERT_EQ(2u, debug.unit_offsets.size());
  ASSERT_EQ(0, read1(toolbox, table, debug.debug));
  // If the sibling were taken for a first child, the second unit and its g would end up inside
  // first.c.
  EXPECT_TRUE(declaration_names(&procedure(table, "first.c")->block).empty());
  EXPECT_EQ((std::vector<std::string>{"g"}), declaration_names(&procedure(table, "second.c")->block));
}

// The unit is described in neutral terms, turned into DWARF 1 by the kit and read back. Types,
// storage and lines must all survive the trip.
TEST(Dwarf1Info, ADescriptionWrittenAsDwarf1ReadsAsItWasDescribed) {
  namespace ti = testkit::image;
  ti::DebugInfo info;
  ti::CompileUnit unit;
  unit.name = "desc.c";
  unit.low_pc = 0x8000;
  unit.high_pc = 0x8100;
  ti::TypeId t_int = unit.add_type(ti::base_type("int", dw::ATE_signed, 4));
  ti::TypeId t_char = unit.add_type(ti::base_type("char", dw::ATE_unsigned_char, 1));
  ti::TypeId t_text = unit.add_type(ti::pointer_to(t_char));
  ti::TypeId t_pair = unit.add_type(ti::struct_type("pair", 8, {{"a", t_int, 0}, {"b", t_text, 4}}));
  ti::TypeId t_pair_t = unit.add_type(ti::typedef_of("pair_t", t_pair));
  ti::TypeId t_link = unit.add_type(ti::pointer_to(t_pair_t));
  // The bounds are given from the outermost dimension inwards, 0 to 3 and then 1 to 2.
  ti::TypeId t_grid = unit.add_type(ti::array_of(t_int, {{0, 3}, {1, 2}}));
  ti::Type e;
  e.kind = ti::TypeKind::enumeration;
  e.name = "e";
  e.byte_size = 4;
  e.enumerators = {{"A", 0}, {"B", 5}};
  ti::TypeId t_e = unit.add_type(e);
  ti::Variable g;
  g.name = "g";
  g.type = t_link;
  g.external = true;
  g.location = ti::Location::at(ti::Expr().addr(0x1000));
  // The later variables start as copies and change only what differs. Making grid not external is
  // what gives it another storage class than g below.
  ti::Variable grid = g;
  grid.name = "grid";
  grid.type = t_grid;
  grid.external = false;
  grid.location = ti::Location::at(ti::Expr().addr(0x1010));
  ti::Variable mode = g;
  mode.name = "mode";
  mode.type = t_e;
  unit.globals = {g, grid, mode};
  ti::Subprogram f;
  f.name = "f";
  f.result = t_int;
  f.low_pc = 0x8000;
  f.high_pc = 0x8040;
  // The parameter's location is an offset from this frame base, so fbreg(8) on register 11 has to
  // come out as frame offset 8.
  f.frame_base = ti::Location::at(ti::Expr().reg(11));
  ti::Variable p;
  p.name = "p";
  p.type = t_text;
  p.location = ti::Location::at(ti::Expr().fbreg(8));
  ti::Variable k = p;
  k.name = "k";
  k.type = t_int;
  k.location = ti::Location::at(ti::Expr().reg(4));
  ti::Variable q = k;
  q.name = "q";
  // This local names its base register itself, and with register 13 it must become stack offset 12
  // rather than a frame offset.
  q.location = ti::Location::at(ti::Expr().breg(13, 12));
  f.parameters = {p};
  f.locals = {k, q};
  unit.subprograms = {f};
  ti::LineProgram lines;
  lines.files = {{"desc.c"}};
  lines.sequences = {{{{0x8000, 1, 5, 0}, {0x8008, 1, 6, 3}, {0x8010, 1, 6, 9}}, 0x8040}};
  unit.lines = lines;
  info.units = {unit};
  ti::DwarfResult emitted = ti::emit_dwarf1(info, ti::ByteOrder::little);
  ASSERT_TRUE(emitted.ok()) << emitted.error;
  // The order of the sections matters, because the call below takes .debug from index 0 and .line
  // from index 1.
  ASSERT_EQ(2u, emitted.sections.size());
  EXPECT_EQ(".debug", emitted.sections[0].name);
  EXPECT_EQ(".line", emitted.sections[1].name);

  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read1(toolbox, table, emitted.sections[0].bytes, &emitted.sections[1].bytes));

  // A pointer to a typedef keeps the typedef sort, with depth 1.
  Dbg_TypeSpec link = variable(table, "g")->type;
  ASSERT_EQ(DbgSort_Typedef, link.sort);
  EXPECT_EQ(1, link.pointer_depth);
  Dbg_DeclItem *pair_t = type_name(table, "pair_t");
  EXPECT_EQ(pair_t, record_of<Dbg_DeclItem>(link));
  auto *pair = record_of<DbgAggregateRecord>(pair_t->type);
  ASSERT_NE(nullptr, pair);
  ASSERT_EQ(2, pair->member_count);
  EXPECT_EQ(4, pair->members[1]->byte_offset);
  EXPECT_EQ(uintptr_t(DbgPrim_Char), pair->members[1]->type.detail);
  EXPECT_EQ(1, pair->members[1]->type.pointer_depth);

  // Two dimensions: an array of arrays.
  auto *rows = record_of<DbgArrayRecord>(variable(table, "grid")->type);
  ASSERT_NE(nullptr, rows);
  EXPECT_EQ(3, rows->upper);
  // The outer record carries the first pair of bounds, and its element is a second array record
  // with the other pair; only that one has the int element.
  ASSERT_EQ(DbgSort_Array, rows->element.sort);
  auto *columns = record_of<DbgArrayRecord>(rows->element);
  EXPECT_EQ(1, columns->lower);
  EXPECT_EQ(2, columns->upper);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), columns->element.detail);
  EXPECT_EQ(uint32_t(DbgStorage_StaticAddress), storage_class(variable(table, "grid")));
  EXPECT_EQ(uint32_t(DbgStorage_Static), storage_class(variable(table, "g")));

  auto *e_record = record_of<DbgEnumerationRecord>(variable(table, "mode")->type);
  ASSERT_NE(nullptr, e_record);
  ASSERT_EQ(2, e_record->count);
  EXPECT_STREQ("A", e_record->enumerators[0]->name);
  EXPECT_EQ(5, static_cast<DbgEnumeratorItem *>(e_record->enumerators[1])->value);

  struct Row {
    const char *name;
    uint32_t storage;
    uintptr_t word;
  };
  const Row locals[] = {{"p", DbgStorage_FrameOffset, 8},
                        {"k", DbgStorage_FrameRegister, 4},
                        {"q", DbgStorage_StackOffset, 12}};
  for (const Row &row : locals) {
    DbgVarItem *v = variable(table, row.name);
    ASSERT_NE(nullptr, v) << row.name;
    EXPECT_EQ(row.storage, storage_class(v)) << row.name;
    EXPECT_EQ(row.word, v->location[0]) << row.name;
  }

  Dbg_SourceFile *file = source_file(table, "desc.c");
  ASSERT_NE(nullptr, file);
  struct LineRow {
    uint32_t address;
    int32_t line;
    uint16_t statement, column;
  };
  const LineRow line_rows[] = {{0x8004, 5, 1, 0}, {0x800C, 6, 1, 3}, {0x8030, 6, 2, 9}};
  for (const LineRow &row : line_rows) {
    DbgLineInfoPos position = {};
    ASSERT_EQ(0, file->line_info->address_to_pos(toolbox.state(), file, row.address, 0, &position, nullptr, 0));
    EXPECT_EQ(row.line, position.line) << std::hex << row.address;
    EXPECT_EQ(row.statement, position.statement) << std::hex << row.address;
    EXPECT_EQ(row.column, position.column) << std::hex << row.address;
  }
  DbgLineInfoPos end = {};
  // The end address belongs to no statement, so the range of the last row stops just before it.
  EXPECT_EQ(ErrMess_Lost, file->line_info->address_to_pos(toolbox.state(), file, 0x8040, 0, &end, nullptr, 0));
}

// ---- Line tables ----

class Dwarf1Lines : public ::testing::Test {
 protected:
  // Reads one unit with one line table for the tests below. The fatal checks matter: without a
  // file and its line operations those tests would go through null pointers.
  void SetUp() override {
    // Lines 10 (two statements, columns 3 and 9), 11 (no position), 13, and
    // the end of the code at 0x8040.
    Dwarf1LineTable lines = {0x8000, {{10, 3, 0}, {10, 9, 8}, {11, 0xFFFF, 0x10}, {13, 1, 0x20}, {14, 0, 0x40}}};
    line_ = testkit::image::encode_dwarf1_lines({lines}, testkit::image::ByteOrder::little);
    table_ = toolbox_.new_table();
    ASSERT_EQ(0, read1(toolbox_, table_, encode1({c_unit("lines.c", {}, true)}).debug, &line_));
    file_ = source_file(table_, "lines.c");
    ASSERT_NE(nullptr, file_);
    ASSERT_NE(nullptr, file_->line_info);
  }
  Toolbox toolbox_;
  Dbg_SymTable *table_ = nullptr;
  Bytes line_;
  Dbg_SourceFile *file_ = nullptr;
};

// Five entries give a last index of 4. The base plus the highest offset, 0x8000 + 0x40, is the
// highest address, and the line limit is one above the highest line, 14.
TEST_F(Dwarf1Lines, TheTableIsTheFilesReaderData) {
  auto *lines = static_cast<const Dbg_Dwarf1Lines *>(file_->reader_data);
  ASSERT_NE(nullptr, lines);
  EXPECT_EQ(4, lines->last);
  EXPECT_EQ(0x8000u, lines->base);
  EXPECT_EQ(0x8040u, lines->highest_address);
  EXPECT_EQ(10, lines->lowest_line);
  EXPECT_EQ(15, lines->line_limit);
  EXPECT_EQ(0, lines->positions[2]);  // 0xFFFF reads as column 0
}

TEST_F(Dwarf1Lines, AddressesGiveTheirStatement) {
  struct Row {
    uint32_t address;
    int result;
    int32_t line;
    uint16_t statement, column, end_column;
    uint32_t start, end;
  };
  const Row rows[] = {
      {0x8000, 0, 10, 1, 3, 9, 0x8000, 0x8008}, {0x800C, 0, 10, 2, 9, 0, 0x8008, 0x8010},
      {0x8010, 0, 11, 1, 0, 0, 0x8010, 0x8020}, {0x803F, 0, 13, 1, 1, 0, 0x8020, 0x8040},
      {0x8040, ErrMess_Lost, 0, 0, 0, 0, 0, 0}, {0x7FFF, ErrMess_Lost, 0, 0, 0, 0, 0, 0},
  };
  for (const Row &row : rows) {
    DbgLineInfoPos position = {};
    Dbg_AddressRange range = {};
    EXPECT_EQ(row.result,
              file_->line_info->address_to_pos(toolbox_.state(), file_, row.address, 0, &position, &range, 1))
        << std::hex << row.address;
    // On failure the position and range are not looked at.
    if (row.result != 0) continue;
    EXPECT_EQ(row.line, position.line) << std::hex << row.address;
    EXPECT_EQ(row.statement, position.statement) << std::hex << row.address;
    EXPECT_EQ(row.column, position.column) << std::hex << row.address;
    EXPECT_EQ(row.end_column, position.end_column) << std::hex << row.address;
    EXPECT_EQ(row.start, range.start) << std::hex << row.address;
    EXPECT_EQ(row.end, range.end) << std::hex << row.address;
  }
}

TEST_F(Dwarf1Lines, PositionsGiveTheirAddress) {
  struct Row {
    int32_t line;
    uint16_t statement, column;
    int result;
    uint32_t address;
  };
  const Row rows[] = {
      {10, 0, 0, 0, 0x8000},  // statement and column 0: the first statement
      {10, 2, 0, 0, 0x8008},
      {10, 0, 5, 0, 0x8000},  // column 5 lies in the statement at column 3
      {10, 0, 9, 0, 0x8008},
      {10, 0, 2, ErrMess_LineNotFound, 0},
      {10, 3, 0, ErrMess_LineNotFound, 0},
      {11, 1, 0, 0, 0x8010},
      {12, 1, 0, ErrMess_LineNotFound, 0},
      {9, 1, 0, ErrMess_LineNotFound, 0},
      {15, 1, 0, ErrMess_LineNotFound, 0},
  };
  for (const Row &row : rows) {
    DbgLineInfoPos position = {file_, row.line, row.statement, row.column, 0};
    uint32_t address = 0;
    EXPECT_EQ(row.result, file_->line_info->pos_to_address(toolbox_.state(), file_, &position, &address))
        << row.line << "." << row.statement << ":" << row.column;
    if (row.result != 0) continue;
    EXPECT_EQ(row.address, address) << row.line;
  }
}

TEST_F(Dwarf1Lines, LinesAndAddressesHeldAndRanges) {
  const Dbg_LineInfoOps *ops = file_->line_info;
  EXPECT_EQ(1, ops->holds_line(toolbox_.state(), file_, 0));
  EXPECT_EQ(1, ops->holds_line(toolbox_.state(), file_, 10));
  EXPECT_EQ(1, ops->holds_line(toolbox_.state(), file_, 14));
  EXPECT_EQ(0, ops->holds_line(toolbox_.state(), file_, 15));
  EXPECT_EQ(0, ops->holds_line(toolbox_.state(), file_, 9));
  EXPECT_EQ(1, ops->holds_address(toolbox_.state(), file_, 0x8000));
  EXPECT_EQ(0, ops->holds_address(toolbox_.state(), file_, 0x8040));

  std::vector<Dbg_AddressRange> seen;
  // The lambda captures nothing, so that it can be passed as a plain function pointer; the vector
  // travels through the untyped argument instead.
  auto collect = [](void *arg, int32_t, int32_t, const Dbg_AddressRange *range) {
    static_cast<std::vector<Dbg_AddressRange> *>(arg)->push_back(*range);
    return 0;
  };
  // Lines 11 to 12: from the first entry of line 11 to the first above 12.
  EXPECT_EQ(1, ops->address_ranges(toolbox_.state(), file_, 11, 12, collect, &seen, nullptr));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0x8010u, seen[0].start);
  EXPECT_EQ(0x8020u, seen[0].end);
  // No line from 20 to 30 is in the table, so the answer is 0 in place of 1.
  EXPECT_EQ(0, ops->address_ranges(toolbox_.state(), file_, 20, 30, collect, &seen, nullptr));
}

// The length counts the whole table: 8 bytes of header, made of the length and the base, plus two
// entries of 10 bytes each. An entry is a four-byte line, a two-byte position and a four-byte
// offset, so the second ends at 0x100 + 4.
TEST(Dwarf1LineTables, ATableOfLength28HoldsTwoEntries) {
  Bytes line;
  put_word(line, 28);
  put_word(line, 0x100);
  for (uint32_t i = 0; i < 2; ++i) {
    put_word(line, 5 + i);
    put_half(line, 0xFFFF);
    put_word(line, 4 * i);
  }
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read1(toolbox, table, encode1({c_unit("two.c", {}, true)}).debug, &line));
  auto *lines = static_cast<const Dbg_Dwarf1Lines *>(source_file(table, "two.c")->reader_data);
  ASSERT_NE(nullptr, lines);
  EXPECT_EQ(1, lines->last);
  EXPECT_EQ(0x104u, lines->highest_address);
}

TEST(Dwarf1LineTables, ALengthBelowTheHeaderOrPastTheSectionIsABadItem) {
  // The section is 18 bytes long. The values 0, 5 and 7 do not even cover the 8-byte header, and
  // 40 reaches beyond the section's end.
  for (uint32_t length : {0u, 5u, 7u, 40u}) {
    Bytes line;
    put_word(line, length);
    put_word(line, 0x100);
    put_word(line, 5);
    put_half(line, 0);
    put_word(line, 0);
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    EXPECT_EQ(kBadItem, read1(toolbox, table, encode1({c_unit("bad.c", {}, true)}).debug, &line)) << length;
  }
}

// ---- Corrupt entries ----

// The offset of an entry's first attribute code after its sibling.
const uint32_t kSiblingAt = 8;  // length 4, tag 2, sibling code 2

// Overwrites four bytes in place, lowest byte first, to match the little-endian image. The size
// does not change, so offsets worked out beforehand stay valid.
void patch_word(Bytes &bytes, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + uint32_t(i)] = uint8_t(value >> (8 * i));
}
void patch_half(Bytes &bytes, uint32_t at, uint32_t value) {
  for (int i = 0; i < 2; ++i) bytes[at + uint32_t(i)] = uint8_t(value >> (8 * i));
}

// One well-formed image is spoilt in one place per row, and each time the reader must report a bad
// item.
TEST(Dwarf1Corrupt, EntriesOutOfPlaceAreBadItems) {
  // The unit, a procedure with a child (so with a sibling), and a variable
  // of the structure's type through a reference.
  std::vector<Die> units = {
      c_unit("c.c",
             {entry(dw1::TAG_structure_type, {name("s"), value(dw1::AT_byte_size, dw1::FORM_data4, 4)},
                    {entry(dw1::TAG_member, {name("m"), fund(dw1::FT_integer), location(atom(dw1::OP_const, 0))})},
                    1),
              entry(dw1::TAG_global_variable, {name("v"), user(1), location(atom(dw1::OP_addr, 0x100))}, {}, 2)})};
  // The labels give the offsets of the structure and the variable, so the patches are aimed
  // without counting through the entries before them.
  const testkit::image::Dwarf1Debug good = encode1(units);
  const uint32_t structure = good.label_offsets.at(1);
  const uint32_t variable_at = good.label_offsets.at(2);
  const uint32_t size = uint32_t(good.debug.size());
  // The variable's attributes: name "v" (code, 2 bytes), user type (code, word), location.
  const uint32_t reference_at = variable_at + 6 + 2 + 2 + 2;
  // The reference lies 12 bytes into the entry: 6 for length and tag, 2 for the name's code, 2 for
  // "v" with its zero byte and 2 for the type's code. Skipping its 4 bytes and the location's code
  // leads to the block length, at 18.
  const uint32_t location_length_at = reference_at + 4 + 2;
  struct Row {
    const char *what;
    uint32_t at;
    uint32_t value;
    bool half;
  };
  // The structure is used for the sibling rows because it has a child and therefore a sibling
  // attribute. Offsets such as structure + 2 lie inside the section but at no entry's start, so a
  // bounds check alone would let them through.
  const Row rows[] = {
      {"length below 4", variable_at, 3, false},
      {"length past the section", variable_at, size, false},
      {"sibling at the entry", structure + kSiblingAt, structure, false},
      {"sibling before the entry", structure + kSiblingAt, 0, false},
      {"sibling past the section", structure + kSiblingAt, size + 4, false},
      {"sibling at no entry", structure + kSiblingAt, structure + 2, false},
      {"reference past the section", reference_at, size + 100, false},
      {"reference at no entry", reference_at, structure + 1, false},
      {"location block past its entry", location_length_at, 0x40, true},
      {"unit length below 4", 0, 2, false},
  };
  for (const Row &row : rows) {
    // A fresh copy for each row, so that no damage carries over into the next.
    Bytes bytes = good.debug;
    if (row.half)
      patch_half(bytes, row.at, row.value);
    else
      patch_word(bytes, row.at, row.value);
    Toolbox toolbox;
    EXPECT_EQ(kBadItem, read1(toolbox, toolbox.new_table(), bytes)) << row.what;
  }
  Toolbox toolbox;
  // The unpatched bytes must read without error, which shows that each failure above came from its
  // own patch.
  EXPECT_EQ(0, read1(toolbox, toolbox.new_table(), good.debug));
}

TEST(Dwarf1Corrupt, ModifierBlocksTooShortForTheirTypeAreBadItems) {
  // The blocks are made directly, without the helpers that add the type. The first has one
  // modifier and none of the two bytes of a type code; the second has only two of the four bytes
  // of a reference.
  for (DieAttribute type : {block(dw1::AT_mod_fund_type, {dw1::MOD_pointer_to}),
                            block(dw1::AT_mod_u_d_type, {dw1::MOD_pointer_to, 0, 0})}) {
    Toolbox toolbox;
    Bytes debug = encode1({c_unit("m.c", {entry(dw1::TAG_global_variable, {name("v"), type})})}).debug;
    EXPECT_EQ(kBadItem, read1(toolbox, toolbox.new_table(), debug)) << type.attribute;
  }
}

TEST(Dwarf1Corrupt, ACyclicChainOfTypedefsIsCorruptData) {
  // The chain runs from a_t to b_t to c_t and back to a_t. The middle link uses a modified type
  // with an empty modifier list, so both ways of naming a user type take part.
  std::vector<Die> units = {c_unit("cycle.c", {entry(dw1::TAG_typedef, {name("a_t"), user(2)}, {}, 1),
                                               entry(dw1::TAG_typedef, {name("b_t"), mod_user({}, 3)}, {}, 2),
                                               entry(dw1::TAG_typedef, {name("c_t"), user(1)}, {}, 3),
                                               entry(dw1::TAG_global_variable, {name("v"), user(1)})})};
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // Unlike a bad item, this error does not stop the reader: the code is returned at the end, with
  // the table filled as far as the data allow.
  EXPECT_EQ(kCorrupt, read1(toolbox, table, encode1(units).debug));
  // The typedef that closes the chain names no type; the reading went on.
  ASSERT_NE(nullptr, variable(table, "v"));
  Dbg_DeclItem *a_t = type_name(table, "a_t");
  ASSERT_NE(nullptr, a_t);
  EXPECT_EQ(DbgSort_Primitive, a_t->type.sort);
  EXPECT_EQ(uintptr_t(DbgPrim_Void), a_t->type.detail);
}

// The reference leads to a real entry, but to a variable. That is corrupt data rather than an
// entry out of place, so v is still made, with void as its type.
TEST(Dwarf1Corrupt, AReferenceToAnEntryThatIsNoTypeGivesVoid) {
  std::vector<Die> units = {
      c_unit("n.c", {entry(dw1::TAG_global_variable, {name("w"), fund(dw1::FT_integer)}, {}, 1),
                     entry(dw1::TAG_global_variable, {name("v"), user(1)})})};
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(kCorrupt, read1(toolbox, table, encode1(units).debug));
  DbgVarItem *v = variable(table, "v");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(DbgSort_Primitive, v->type.sort);
  EXPECT_EQ(uintptr_t(DbgPrim_Void), v->type.detail);
}

}  // namespace
}  // namespace dwarf1_info_test
