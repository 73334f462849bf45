// Whole images: the test kit's sample program and a described image read
// through Dbg_ReadSymbols, whose ELF reader hands the DWARF 2 sections to the
// information reader.
#include <gtest/gtest.h>

#include <cstdio>

#include "dwarf2_readers.h"
#include "dwarf_emitter.h"
#include "dwarf_info_fixture.h"
#include "dwarf_producer.h"
#include "elf_writer.h"
#include "image_file.h"
#include "sample_image.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace dwarf_info_test {
namespace {

using testkit::image::ByteOrder;

// Copies the bytes of an item's location expression so that a test can compare them with a
// literal. location[0] holds the address of the bytes as an integer and location[1] their count,
// so the item's location must already be in that form.
Bytes expression_of(const DbgVarItem *item) {
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(item->location[0]);
  return Bytes(bytes, bytes + item->location[1]);
}

class SampleImage : public ::testing::TestWithParam<ByteOrder> {};

// Runs once per byte order against the same expected values, so a field the reader fails to swap
// shows up as a difference in the big-endian run alone.
TEST_P(SampleImage, ItsProceduresVariablesTypesAndFramesAreRead) {
  testkit::sample::SampleImage sample = testkit::sample::build_sample(GetParam());
  ASSERT_TRUE(sample.ok()) << sample.error;
  bool big = GetParam() == ByteOrder::big;
  Toolbox toolbox(big);
  // Each byte order writes under its own file name, so the two instances do not overwrite each
  // other's image.
  testkit::ImageFile file(big ? "dwarf_info_sample_be.elf" : "dwarf_info_sample.elf", sample.elf);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_ReadSymbols(toolbox.state(), file.path(), &table));
  ASSERT_NE(nullptr, table);

  struct Procedure {
    const char *name;
    uint32_t line;
    int32_t arguments;
  };
  const Procedure procedures[] = {{"scale", 10, 1}, {"add_point", 15, 1}, {"fill", 22, 1}, {"main", 36, 0}};
  DbgProcItem *unit = procedure(table, "sample.c");
  ASSERT_NE(nullptr, unit);
  for (const Procedure &p : procedures) {
    DbgProcItem *item = procedure(table, p.name);
    ASSERT_NE(nullptr, item) << p.name;
    EXPECT_EQ(DbgDecl_Procedure, item->kind) << p.name;
    EXPECT_EQ((1u << 16) | p.line, item->position) << p.name;
    EXPECT_EQ(p.arguments, item->argument_count) << p.name;
    EXPECT_EQ(testkit::symbol_address(sample.image, p.name), item->block.start) << p.name;
    // The expected end comes from a symbol in the image itself, scale_end for scale, so no code
    // size is fixed here.
    EXPECT_EQ(testkit::symbol_address(sample.image, std::string(p.name) + "_end"), item->block.end) << p.name;
    EXPECT_EQ(&unit->block, item->scope) << p.name;
  }
  EXPECT_EQ(testkit::symbol_address(sample.image, "scale"), unit->block.start);
  EXPECT_EQ(700u, unit->build_number);
  // The whole value is compared, so a stray extra flag fails too. Bit 4 marks the file of a unit
  // from the maker's compiler.
  EXPECT_EQ(3 | 4, unit->file->flags);
  EXPECT_EQ(&kDwarf2LineInfo, unit->file->line_info);
  EXPECT_EQ(1, unit->file->line_info->holds_line(toolbox.state(), unit->file, 12));

  DbgProcItem *fill = procedure(table, "fill");
  // fill takes one argument but its block lists four names: parameters and locals share one list,
  // in this order.
  EXPECT_EQ((std::vector<std::string>{"count", "pt", "i", "total"}), declaration_names(&fill->block));
  EXPECT_EQ(0x23u, variable(table, "count")->storage);
  EXPECT_EQ(0x13u, variable(table, "pt")->storage);
  // The operand is a signed LEB128 byte: 0x78 is 120 with its sign bit (0x40) set, hence 120 - 128
  // = -8.
  EXPECT_EQ((Bytes{0x91, 0x78}), expression_of(variable(table, "pt")));  // fbreg -8
  EXPECT_EQ((Bytes{0x54}), expression_of(variable(table, "i")));         // reg4
  EXPECT_EQ((Bytes{0x56}), expression_of(variable(table, "total")));     // reg6

  DbgVarItem *counter = variable(table, "counter");
  EXPECT_EQ(0x11u, counter->storage);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), counter->type.detail);
  DbgVarItem *table_variable = variable(table, "table");
  ASSERT_EQ(DbgSort_Array, table_variable->type.sort);
  auto *array = record_of<DbgArrayRecord>(table_variable->type);
  EXPECT_EQ(10u, array->bound_flags);
  EXPECT_EQ(0, array->lower);
  // The upper bound is the last index, not a count: 0 to 3 makes four elements.
  EXPECT_EQ(3, array->upper);

  Dbg_DeclItem *point = type_name(table, "struct$point");
  ASSERT_NE(nullptr, point);
  auto *record = record_of<DbgAggregateRecord>(point->type);
  EXPECT_EQ(8u, record->byte_size);
  ASSERT_EQ(2, record->member_count);
  EXPECT_STREQ("y", record->members[1]->name);
  EXPECT_EQ(4, record->members[1]->byte_offset);
  DbgVarItem *p = variable(table, "p");
  // A pointer adds to the depth and leaves the rest of the type alone, so p leads to the very
  // record that struct$point has, not to a copy.
  EXPECT_EQ(1, p->type.pointer_depth);
  EXPECT_EQ(record, record_of<DbgAggregateRecord>(p->type));

  EXPECT_EQ(4, frame_base_count(table));
  int blocks = 0, lists = 0;
  // The sign of expression_length tells the two forms apart: negative for a location list,
  // otherwise the length of a single expression.
  for (const DbgFrameBaseLink *link = table->frame_bases; link; link = link->next)
    (link->record->expression_length < 0 ? lists : blocks) += 1;
  EXPECT_EQ(2, blocks);  // scale and fill
  EXPECT_EQ(2, lists);   // add_point and main
  EXPECT_NE(nullptr, table->frame_index);
  EXPECT_EQ(1, table->areas.language);
  EXPECT_EQ(2u, table->areas.languages);
}

INSTANTIATE_TEST_SUITE_P(Orders, SampleImage, ::testing::Values(ByteOrder::little, ByteOrder::big));

TEST(DescribedImage, ACplusplusUnitFromTheDeclarativeDescription) {
  using namespace testkit::image;
  DebugInfo info;
  CompileUnit unit;
  unit.name = "shapes.cpp";
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = 0x8000;
  unit.high_pc = 0x8100;
  TypeId t_int = unit.add_type(testkit::image::base_type("int", dw::ATE_signed, 4));
  Type shape = struct_type("Shape", 8, {{"sides", t_int, 0}});
  shape.kind = TypeKind::class_type;
  // A bit field of 3 bits in the 4-byte unit at byte 4. Its bit offset, 26, counts from the most
  // significant bit, while the reader's bit_position, checked below, counts from the least.
  shape.members.push_back(Member{"flags", t_int, 4, 3, 26, 4});
  TypeId t_shape = unit.add_type(shape);
  Type colour;
  colour.kind = TypeKind::enumeration;
  colour.name = "colour";
  colour.byte_size = 1;
  colour.enumerators = {{"red", 0}, {"green", 1}};
  unit.add_type(colour);
  Variable global;
  global.name = "square";
  global.type = t_shape;
  global.external = true;
  global.location = Location::at(Expr().addr(0x9000));
  unit.globals = {global};
  Subprogram area;
  area.name = "area";
  area.result = t_int;
  area.low_pc = 0x8000;
  area.high_pc = 0x8040;
  area.frame_base = Location::at(Expr().reg(11));
  unit.subprograms = {area};
  // The braced list copies unit, so its types, globals and subprograms must all be in place by
  // now.
  info.units = {unit};
  DwarfResult dwarf = emit_dwarf(info, ByteOrder::little);
  ASSERT_TRUE(dwarf.ok()) << dwarf.error;

  ImageSpec image;
  image.entry = 0x8000;
  // The 0x100 bytes at 0x8000 cover exactly the unit's range, whose high_pc of 0x8100 is the first
  // address past it.
  image.sections.push_back(Section{".text", 0x8000, Bytes(0x100, 0), true, false, 0});
  image.symbols.push_back(Symbol{"area", 0x8000, 0x40, ".text", true, SymbolType::function});
  image.debug_sections = dwarf.sections;
  WriteResult elf = write_elf(image);
  ASSERT_TRUE(elf.ok()) << elf.error;

  Toolbox toolbox;
  testkit::ImageFile file("dwarf_info_shapes.elf", elf.bytes);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(0, Dbg_ReadSymbols(toolbox.state(), file.path(), &table));
  // A C++ class can be found by its plain name as well as under both tag prefixes, whichever
  // keyword declared it.
  for (const char *name : {"class$Shape", "struct$Shape", "Shape"})
    EXPECT_NE(nullptr, type_name(table, name)) << name;
  DbgClassItem *scope = class_scope(table, "Shape");
  ASSERT_NE(nullptr, scope);
  auto *record = record_of<DbgAggregateRecord>(scope->type);
  ASSERT_EQ(2, record->member_count);
  auto *bits = record_of<DbgBitFieldRecord>(record->members[1]->type);
  ASSERT_NE(nullptr, bits);
  EXPECT_EQ(3, bits->bit_size);
  EXPECT_EQ(3, bits->bit_position);  // 32 - 26 - 3
  EXPECT_EQ(4u, bits->byte_offset);
  EXPECT_EQ(0x11u, variable(table, "square")->storage);
  // An enumerator's item carries the type of its enumeration, so the record is reached through
  // "red" without looking up "colour".
  auto *enumeration = record_of<DbgEnumerationRecord>(items_named(table, "red", false)[0]->type);
  EXPECT_EQ(6, enumeration->base_code);
  EXPECT_EQ(5, table->areas.language);
  DbgProcItem *area_item = procedure(table, "area");
  ASSERT_NE(nullptr, area_item);
  EXPECT_EQ(DbgDecl_Procedure, area_item->kind);
  // area is the only subprogram described, and its register frame base yields the single link.
  EXPECT_EQ(1, frame_base_count(table));
}

}  // namespace
}  // namespace dwarf_info_test
