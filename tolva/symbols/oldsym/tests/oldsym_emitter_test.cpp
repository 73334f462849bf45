// The test kit's description written as the older tables (line fragments of
// versions 2 and 3, every type, variables in every storage, procedures with
// returns and blocks, macros, a frame map) and read back by the reader, in
// both byte orders and as the back-to-back areas of a QIF debug area.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "dwarf_info_fixture.h"
#include "macro_records.h"
#include "oldsym_emitter.h"
#include "oldsym_reader.h"
#include "scratch_stream.h"

namespace oldsym_emitter_test {
namespace {

using namespace dwarf_info_test;
namespace ti = testkit::image;
using ti::ByteOrder;

// Statement rows of shapes.c and shapes.h:
//   0x8000 shapes.c 10 col 0; 0x8004 line 11 col 3; 0x8008 line 11 col 9;
//   0x8010 shapes.h 5; 0x8014 shapes.c 12; 0x8016 line 13 col 1;
//   0x8018 line 8 (the line goes back: a fragment of its own) up to 0x8200.
ti::LineProgram lines() {
  // Rows name their file by a 1-based index into this list: 1 is shapes.c and 2 is shapes.h. The
  // order of the list is therefore part of the data; swapping the two names would move every line
  // to the other file.
  ti::LineProgram program;
  program.files = {{"shapes.c", 0, 0, 0}, {"shapes.h", 0, 0, 0}};
  ti::LineSequence sequence;
  sequence.rows = {{0x8000, 1, 10, 0, true}, {0x8004, 1, 11, 3, true}, {0x8008, 1, 11, 9, true},
                   {0x8010, 2, 5, 0, true},  {0x8014, 1, 12, 0, true}, {0x8016, 1, 13, 1, true},
                   {0x8018, 1, 8, 0, true}};
  sequence.end_address = 0x8200;
  program.sequences = {sequence};
  return program;
}

// `external` decides the storage class expected of a file-scope variable: 0x101 when true, 0x102
// when left false.
ti::Variable var(const std::string &name, ti::TypeId type, ti::Location location, bool external = false) {
  ti::Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.external = external;
  return v;
}

// Builds the single unit that every form of the test emits. The checks below repeat its addresses,
// lines and names as literals, so a change here needs the matching change there.
ti::DebugInfo description() {
  ti::CompileUnit u;
  u.name = "dir/shapes.c";
  u.language = ti::dw::LANG_C;
  u.low_pc = 0x8000;
  u.high_pc = 0x8300;
  u.lines = lines();
  ti::TypeId t_int = u.add_type(ti::base_type("int", ti::dw::ATE_signed, 4));
  ti::TypeId t_uchar = u.add_type(ti::base_type("unsigned char", ti::dw::ATE_unsigned_char, 1));
  ti::TypeId t_float = u.add_type(ti::base_type("float", ti::dw::ATE_float, 4));
  // The typedef stands before the structure it names.
  ti::TypeId t_pair_t = u.add_type(ti::typedef_of("pair_t", ti::TypeId(u.types.size() + 1)));
  // This has to be the next type added after pair_t. The typedef's target was worked out from the
  // number of types present before it was added, so a type placed between the two would become the
  // target instead.
  ti::TypeId t_pair = u.add_type(ti::struct_type("pair", 8, {{"a", t_int, 0}, {"b", t_float, 4}}));
  ti::Type flags = ti::struct_type("flags", 4, {{"level", t_int, 0, 4, 24, 4}, {"tag", t_uchar, 3}});
  ti::TypeId t_flags = u.add_type(flags);
  ti::Type colour;
  colour.kind = ti::TypeKind::enumeration;
  colour.name = "colour";
  colour.byte_size = 4;
  colour.enumerators = {{"red", 2}, {"green", 3}};
  ti::TypeId t_colour = u.add_type(colour);
  // Copies colour to keep its kind and byte size, then replaces the name and the values. Here -1
  // and 1 leave out 0, while colour's 2 and 3 are consecutive, so the two enumerations exercise
  // both item kinds.
  ti::Type sign = colour;
  sign.name = "sign";
  sign.enumerators = {{"neg", -1}, {"pos", 1}};
  ti::TypeId t_sign = u.add_type(sign);
  // Bounds are inclusive pairs: 0 to 2 gives three rows, 1 to 4 gives four columns. The lower
  // bound of 1 shows that a nonzero lower bound survives the round trip.
  ti::TypeId t_grid = u.add_type(ti::array_of(t_uchar, {{0, 2}, {1, 4}}));
  ti::TypeId t_pair_ptr = u.add_type(ti::pointer_to(t_pair));
  ti::Type fn;
  fn.kind = ti::TypeKind::subroutine;
  fn.target = t_int;
  fn.parameters = {{"n", t_int}, {"p", t_pair_ptr}};
  ti::TypeId t_fn = u.add_type(fn);
  ti::TypeId t_fn_ptr = u.add_type(ti::pointer_to(t_fn));
  // Made with the structure helper and then switched to a union by its kind, which is why both
  // members are given offset 0. The class below is made the same way.
  ti::Type shape = ti::struct_type("shape", 4, {{"i", t_int, 0}, {"f", t_float, 0}});
  shape.kind = ti::TypeKind::union_type;
  ti::TypeId t_shape = u.add_type(shape);
  ti::Type obj = ti::struct_type("obj", 4, {{"k", t_int, 0}});
  obj.kind = ti::TypeKind::class_type;
  ti::TypeId t_obj = u.add_type(obj);
  // The qualifier does not come back: `hidden` has this type and is expected to read as a plain
  // int.
  ti::TypeId t_cint = u.add_type(ti::const_of(t_int));

  u.globals = {var("origin", t_pair_t, ti::Location::at(ti::Expr().addr(0x9000)), true),
               var("hidden", t_cint, ti::Location::at(ti::Expr().addr(0x9008))),
               var("grid", t_grid, ti::Location::at(ti::Expr().addr(0x9010)), true),
               var("handler", t_fn_ptr, ti::Location::at(ti::Expr().addr(0x9020)), true),
               var("paint", t_colour, ti::Location::at(ti::Expr().addr(0x9024)), true),
               var("sign", t_sign, ti::Location::at(ti::Expr().addr(0x9028)), true),
               var("flags", t_flags, ti::Location::at(ti::Expr().addr(0x902C)), true),
               var("shape", t_shape, ti::Location::at(ti::Expr().addr(0x9030)), true),
               var("thing", t_obj, ti::Location::at(ti::Expr().addr(0x9034)), true),
               var("in_list", t_int, ti::Location::list({{0x8000, 0x8004, ti::Expr().reg(1)}}), true)};

  ti::Subprogram area;
  area.name = "area";
  area.result = t_int;
  area.low_pc = 0x8000;
  area.high_pc = 0x8010;
  // The frame base is register 11, so `tmp` at fbreg -8 is relative to it. `sp_rel` names register
  // 13 directly, and the two must come back with different storage codes, 0x303 and 0x403.
  area.frame_base = ti::Location::at(ti::Expr().reg(11));
  area.decl_file = 1;
  area.decl_line = 10;
  area.parameters = {var("w", t_int, ti::Location::at(ti::Expr().reg(0)))};
  area.locals = {var("tmp", t_int, ti::Location::at(ti::Expr().fbreg(-8))),
                 var("sp_rel", t_int, ti::Location::at(ti::Expr().breg(13, 4)))};
  ti::LexicalBlock block;
  block.low_pc = 0x8004;
  block.high_pc = 0x800C;
  block.variables = {var("inner", t_uchar, ti::Location::at(ti::Expr().reg(5)))};
  area.blocks = {block};
  area.returns = {0x800C};
  // Has neither a result type nor a list of returns, so it covers the procedure that reads back
  // with a return count of 0. Its declaration in file 2 ties it to shapes.h.
  ti::Subprogram helper;
  helper.name = "helper";
  helper.low_pc = 0x8010;
  helper.high_pc = 0x8020;
  helper.decl_file = 2;
  helper.decl_line = 5;
  u.subprograms = {area, helper};

  ti::Macro size;
  size.name = "SIZE";
  size.body = "16";
  size.line = 2;
  ti::Macro sqr;
  sqr.name = "SQR";
  sqr.function_like = true;
  sqr.parameters = {"x"};
  sqr.body = "((x)*(x))";
  sqr.file = 2;
  sqr.line = 3;
  // Undefines the name that the first macro defined, so two records called SIZE exist and only
  // their order and `defined` field tell them apart.
  ti::Macro gone;
  gone.name = "SIZE";
  gone.undefine = true;
  gone.line = 9;
  // The order counts: the reader's list runs the other way, so `gone` is expected at its head and
  // `size` at its end.
  u.macros = {size, sqr, gone};

  ti::DebugInfo info;
  info.units = {u};
  return info;
}

// A failed emission throws, which ends the running test with the emitter's own message instead of
// letting later checks work on empty sections.
ti::DwarfResult emitted(ByteOrder order, uint8_t version) {
  ti::OlderOptions options;
  options.version = version;
  // The map covers 0x8000 to 0x8010, the same range as procedure `area`.
  options.frame_maps = {{0x8000, 0x10, {1, 2, 0, 0, 3, 0, 4, 0}}};
  ti::DwarfResult result = ti::emit_older(description(), order, options);
  if (!result.ok()) throw std::runtime_error(result.error);
  return result;
}

// Lists the emitted areas (one node each, or all in one node as a QIF debug
// area holds them) and reads them.
int read_emitted(Toolbox &toolbox, Dbg_SymTable *table, const std::vector<Bytes> &nodes) {
  FILE *file = testkit::scratch_stream();
  if (!file) throw std::runtime_error("no scratch file");
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  // Tracks where each node begins in the scratch file. It is advanced only after the node is
  // listed, so the first node gets 0 and the second the size of the first.
  uint32_t offset = 0;
  for (const Bytes &node : nodes) {
    std::fwrite(node.data(), 1, node.size(), file);
    debug_sections_add(&lists, DbgSections_Older, nullptr, offset, uint32_t(node.size()));
    offset += uint32_t(node.size());
  }
  // The reader uses this same stream, and C requires a flush or a reposition between writing to a
  // stream and reading from it.
  std::fflush(file);
  DbgProducerRecord producer = {0, 0, 0};
  int result = oldsym_read(toolbox.state(), file, table, lists.heads[DbgSections_Older], &producer);
  // The list and the file are gone before the caller looks at the table, and the reader's area
  // buffer is freed when oldsym_read returns. What the table keeps must not point into any of
  // them.
  debug_sections_free(&lists);
  std::fclose(file);
  return result;
}

struct Form {
  bool big_endian;
  uint8_t version;
  bool one_area;  // the areas back to back, as in a QIF debug area
};

class OldsymEmitter : public ::testing::TestWithParam<Form> {};

TEST_P(OldsymEmitter, DescriptionReadsBack) {
  const Form form = GetParam();
  Toolbox toolbox(form.big_endian);
  Dbg_SymTable *table = toolbox.new_table();
  ti::DwarfResult result = emitted(form.big_endian ? ByteOrder::big : ByteOrder::little, form.version);
  // Two sections are expected in every form, also when the areas are joined afterwards: the unit's
  // debug area and the frame map.
  ASSERT_EQ(result.sections.size(), 2u);
  EXPECT_EQ(result.sections[0].name, "C$$debug");
  EXPECT_EQ(result.sections[1].name, "C$$fpmap");
  std::vector<Bytes> nodes;
  // With one node the reader has to find the second area by itself, by stepping over the first
  // with the size in its head. With two nodes each step ends its node.
  if (form.one_area)
    nodes.push_back(ti::older_debug_area(result));
  else
    for (const auto &section : result.sections) nodes.push_back(section.bytes);
  // Zero rules out warnings as well as errors, since oldsym_read returns the first warning it kept
  // once all the areas are read.
  ASSERT_EQ(read_emitted(toolbox, table, nodes), 0);

  // The unit reads back as a procedure item named after its source file without directory or
  // extension: "dir/shapes.c" becomes "shapes".
  DbgProcItem *unit = procedure(table, "shapes");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->block.start, 0x8000u);
  EXPECT_EQ(unit->block.end, 0x8300u);
  Dbg_SourceFile *shapes_c = source_file(table, "shapes.c");
  Dbg_SourceFile *shapes_h = source_file(table, "shapes.h");
  ASSERT_NE(shapes_c, nullptr);
  ASSERT_NE(shapes_h, nullptr);
  EXPECT_EQ(shapes_c->count, form.version);

  // Types.
  DbgVarItem *origin = variable(table, "origin");
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->storage, 0x101u);
  EXPECT_EQ(origin->location[0], 0x9000u);
  // The variable keeps the typedef as its type; the structure is reached through the typedef's own
  // record.
  ASSERT_EQ(origin->type.sort, DbgSort_Typedef);
  Dbg_DeclItem *pair_t = record_of<Dbg_DeclItem>(origin->type);
  EXPECT_STREQ(pair_t->name, "pair_t");
  ASSERT_EQ(pair_t->type.sort, DbgSort_Structure);
  auto *pair = record_of<DbgAggregateRecord>(pair_t->type);
  ASSERT_EQ(pair->member_count, 2);
  EXPECT_EQ(pair->byte_size, 8u);
  EXPECT_EQ(pair->members[1]->type.detail, uintptr_t(DbgPrim_Float));

  DbgVarItem *hidden = variable(table, "hidden");
  EXPECT_EQ(hidden->storage, 0x102u);  // not external, static
  EXPECT_EQ(hidden->type.sort, DbgSort_Primitive);
  EXPECT_EQ(hidden->type.detail, uintptr_t(DbgPrim_Int));

  DbgVarItem *grid = variable(table, "grid");
  ASSERT_EQ(grid->type.sort, DbgSort_Array);
  auto *rows = record_of<DbgArrayRecord>(grid->type);
  EXPECT_EQ(rows->upper, 2);
  // An array of two dimensions comes back as nested records, outer dimension first: the element of
  // `rows` is the array `columns`, whose element is the character type.
  ASSERT_EQ(rows->element.sort, DbgSort_Array);
  auto *columns = record_of<DbgArrayRecord>(rows->element);
  EXPECT_EQ(columns->lower, 1);
  EXPECT_EQ(columns->upper, 4);
  EXPECT_EQ(columns->element.detail, uintptr_t(DbgPrim_Char));

  DbgVarItem *handler = variable(table, "handler");
  ASSERT_EQ(handler->type.sort, DbgSort_Function);
  // A pointer has no record of its own here. It is a depth counted on the type pointed to, so the
  // variable's sort is already the function.
  EXPECT_EQ(handler->type.pointer_depth, 1);
  auto *fn = record_of<DbgFunctionRecord>(handler->type);
  ASSERT_EQ(fn->parameter_count, 2);
  EXPECT_STREQ(fn->parameters[1].name, "p");
  EXPECT_EQ(fn->parameters[1].type.sort, DbgSort_Structure);
  EXPECT_EQ(fn->parameters[1].type.pointer_depth, 1);
  // Compares record addresses, not contents: the parameter and the typedef must lead to one shared
  // structure record.
  EXPECT_EQ(record_of<DbgAggregateRecord>(fn->parameters[1].type), pair);

  // Consecutive values make one item kind, listed values the other.
  auto *green = static_cast<DbgEnumeratorItem *>(item_of_kind(table, "green", DbgDecl_Enumerator));
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->value, 3);
  auto *neg = static_cast<DbgEnumeratorItem *>(item_of_kind(table, "neg", DbgDecl_Enumerator));
  ASSERT_NE(neg, nullptr);
  EXPECT_EQ(neg->value, -1);
  EXPECT_EQ(variable(table, "paint")->type.sort, DbgSort_Enumeration);

  // The bit field: 4 bits, 24 from the top of a 4-byte unit, are bits 4 to 7.
  auto *flags = record_of<DbgAggregateRecord>(variable(table, "flags")->type);
  ASSERT_EQ(flags->members[0]->type.sort, DbgSort_BitField);
  auto *level = record_of<DbgBitFieldRecord>(flags->members[0]->type);
  EXPECT_EQ(level->declared.detail, uintptr_t(DbgPrim_Int));
  // The declared type stays int while the container is reported as unsigned int of 4 bytes. The
  // position counts from the low end: 32 - 24 - 4 = 4.
  EXPECT_EQ(level->container_code, DbgPrim_UnsignedInt);
  EXPECT_EQ(level->container_size, 4);
  EXPECT_EQ(level->bit_size, 4);
  EXPECT_EQ(level->bit_position, 4);
  EXPECT_EQ(flags->members[1]->byte_offset, 3);
  EXPECT_EQ(variable(table, "shape")->type.sort, DbgSort_Union);
  EXPECT_EQ(variable(table, "thing")->type.sort, DbgSort_Class);
  EXPECT_EQ(variable(table, "in_list"), nullptr);  // a location list has no older form

  // Procedures, their variables in every storage, the block, the returns.
  DbgProcItem *area = procedure(table, "area");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->block.start, 0x8000u);
  EXPECT_EQ(area->block.end, 0x8010u);
  EXPECT_EQ(area->argument_count, 1);
  EXPECT_EQ(area->position, (1u << 16) | 10);
  EXPECT_EQ(area->file, shapes_c);
  ASSERT_EQ(area->return_count, 1);
  EXPECT_EQ(area->returns[0], 0x800Cu);
  struct Local {
    const char *name;
    uint32_t storage;
    uint32_t location;
  } locals[] = {{"w", 0x503, 0}, {"tmp", 0x303, 0xFFFFFFF8u}, {"sp_rel", 0x403, 4}, {"inner", 0x503, 5}};
  // The location's meaning depends on the storage: for 0x503 it is a register number (0 for `w`, 5
  // for `inner`), for 0x303 and 0x403 an offset. The cast to 32 bits makes -8 compare as
  // 0xFFFFFFF8.
  for (const Local &l : locals) {
    DbgVarItem *v = variable(table, l.name);
    ASSERT_NE(v, nullptr) << l.name;
    EXPECT_EQ(v->storage, l.storage) << l.name;
    EXPECT_EQ(uint32_t(v->location[0]), l.location) << l.name;
  }
  Dbg_Block *nested = area->block.next;
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->start, 0x8004u);
  EXPECT_EQ(nested->end, 0x800Cu);
  // A variable's scope is the address of the block that holds it, so `inner` belongs to the nested
  // block and `tmp` to the procedure's outermost one.
  EXPECT_EQ(variable(table, "inner")->scope, nested);
  EXPECT_EQ(variable(table, "tmp")->scope, &area->block);
  DbgProcItem *helper = procedure(table, "helper");
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->return_count, 0);
  EXPECT_EQ(helper->file, shapes_h);
  EXPECT_EQ(helper->scope, &unit->block);

  // The macros, newest first.
  auto *head = static_cast<DbgMacroNode *>(unit->start_node);
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->record->name, "SIZE");
  EXPECT_EQ(head->record->defined, 0);
  EXPECT_EQ(head->record->line, 9);
  DbgMacroRecord *sqr = head->next->record;
  EXPECT_STREQ(sqr->name, "SQR");
  EXPECT_EQ(sqr->file, shapes_h);
  ASSERT_EQ(sqr->parameter_count, 1);
  EXPECT_STREQ(sqr->parameters[0], "x");
  EXPECT_STREQ(sqr->body, "((x)*(x))");
  // -1 marks a macro without a parameter list, as opposed to a count of parameters such as the 1
  // of SQR.
  EXPECT_EQ(head->next->next->record->parameter_count, -1);
  EXPECT_STREQ(head->next->next->record->body, "16");

  // The frame map.
  ASSERT_NE(table->frame_bases, nullptr);
  EXPECT_EQ(table->frame_bases->record->start, 0x8000u);
  EXPECT_EQ(table->frame_bases->record->size, 0x10u);
  EXPECT_EQ(table->frame_bases->record->entry_size, 8);

  // Lines: the fragments the rows make, in the version's entry forms.
  const Dbg_LineInfoOps *ops = shapes_c->line_info;
  ASSERT_EQ(ops, &kOldsymLineInfo);
  DbgProcessorState *state = toolbox.state();
  struct AtAddress {
    uint32_t address;
    int32_t line;
    uint16_t statement;
    uint16_t column;  // in version 3
  } at_addresses[] = {{0x8002, 10, 1, 0}, {0x8006, 11, 1, 3}, {0x800A, 11, 2, 9},
                      {0x8014, 12, 1, 0}, {0x8017, 13, 1, 1}, {0x8100, 8, 1, 0}};
  for (const AtAddress &c : at_addresses) {
    DbgLineInfoPos pos = {};
    Dbg_AddressRange range = {};
    ASSERT_EQ(ops->address_to_pos(state, shapes_c, c.address, 0, &pos, &range, 0), 0) << std::hex << c.address;
    EXPECT_EQ(pos.line, c.line) << std::hex << c.address;
    EXPECT_EQ(pos.statement, c.statement) << std::hex << c.address;
    // Version 2 entries carry no columns, so 0 is expected whatever the row said.
    EXPECT_EQ(pos.column, form.version >= 3 ? c.column : 0) << std::hex << c.address;
  }
  DbgLineInfoPos pos = {shapes_c, 11, 2, 0, 0};
  uint32_t address = 0;
  EXPECT_EQ(ops->pos_to_address(state, shapes_c, &pos, &address), 0);
  EXPECT_EQ(address, 0x8008u);
  pos = DbgLineInfoPos{shapes_c, 11, 0, 5, 0};
  EXPECT_EQ(ops->pos_to_address(state, shapes_c, &pos, &address), form.version >= 3 ? 0 : 0x100F);
  if (form.version >= 3) {
    EXPECT_EQ(address, 0x8004u);
  }
  EXPECT_EQ(ops->holds_line(state, shapes_c, 9), 0);
  EXPECT_EQ(ops->holds_address(state, shapes_c, 0x8010), 0);  // shapes.h's statement
  pos = DbgLineInfoPos{shapes_h, 5, 1, 0, 0};
  EXPECT_EQ(shapes_h->line_info->pos_to_address(state, shapes_h, &pos, &address), 0);
  EXPECT_EQ(address, 0x8010u);
}

// Five of the eight combinations: both byte orders meet both versions, and the joined areas are
// read once in each version.
INSTANTIATE_TEST_SUITE_P(Forms, OldsymEmitter,
                         ::testing::Values(Form{false, 3, false}, Form{true, 3, false}, Form{false, 2, false},
                                           Form{true, 2, true}, Form{false, 3, true}));

TEST(OldsymEmitter, VersionsOtherThanTwoAndThreeAreRefused) {
  ti::OlderOptions options;
  options.version = 4;
  // Calls the emitter directly because emitted() would turn the failure into an exception; here
  // the refusal is the expected result.
  EXPECT_FALSE(ti::emit_older(description(), ByteOrder::little, options).ok());
}

}  // namespace
}  // namespace oldsym_emitter_test
