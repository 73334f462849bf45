// The older-table reader: areas written by the test kit's area writer into
// declarations, types, macro records, frame maps and low-level symbols, in
// both byte orders; one small corrupt fixture for each way an area can be
// out of place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "dwarf_info_fixture.h"
#include "llsym.h"
#include "macro_records.h"
#include "oldsym_reader.h"
#include "oldsym_writer.h"
#include "scratch_stream.h"

namespace oldsym_read_test {
namespace {

using namespace dwarf_info_test;
namespace old = testkit::image::oldsym;
using old::AreaWriter;
using testkit::image::ByteOrder;

// Builds older-format debug areas in memory, puts them in a scratch file and runs oldsym_read over
// it, then checks what the symbol table holds. AreaWriter appends items and returns their offsets,
// so a test can patch a word later, either for a forward reference or to damage the area on
// purpose. read_areas is the one path from bytes to reader, and it closes the file before any
// check runs. The large program area is read in both byte orders, while the smaller tests each
// isolate one rule. Corrupt fixtures pair an area with the result the reader must give.
const int kFormat = 0x100A;
// Expected when the version byte of an area is 4, while a wrong area size or a wrong first item
// gives kFormat.
const int kVersion = 0x1039;
// Expected when a file entry runs outside its area; areas later in the list are still read, so
// this result does not mean that nothing was entered.
const int kFileInfo = 0x1082;

// An area has to be written in the order its toolbox reads, so both are taken from the one
// setting.
ByteOrder order_of(const Toolbox &toolbox) { return toolbox.big_endian() ? ByteOrder::big : ByteOrder::little; }

// Lists the areas as an image reader does (one list node each, or all in
// one node) and runs the reader over them.
int read_areas(Toolbox &toolbox, Dbg_SymTable *table, const std::vector<Bytes> &areas, bool one_node = false,
               DbgProducerRecord *producer = nullptr) {
  FILE *file = testkit::scratch_stream();
  if (!file) throw std::runtime_error("no scratch file");
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  // These 16 bytes keep the first area away from file offset 0, so a reader that mixed up offsets
  // in the file with offsets in the area would fail the checks.
  std::fwrite("scratch image!!!", 1, 16, file);
  uint32_t offset = 16;
  uint32_t total = 0;
  for (const Bytes &area : areas) {
    std::fwrite(area.data(), 1, area.size(), file);
    // With areas of 100 and 60 bytes the nodes are (16, 100) and (116, 60); in one-node mode the
    // sizes are only summed here and the single node is added after the loop.
    if (!one_node) debug_sections_add(&lists, DbgSections_Older, "C$$debug", offset, uint32_t(area.size()));
    offset += uint32_t(area.size());
    total += uint32_t(area.size());
  }
  // The same two areas would give one node (16, 160), leaving the reader to find where the second
  // begins.
  if (one_node) debug_sections_add(&lists, DbgSections_Older, "C$$debug", 16, total);
  // C requires a flush or a reposition between writing a stream and reading it, and the reader
  // gets this same stream.
  std::fflush(file);
  // Stands in when the caller passes no producer record; its entry of 0 lies outside the 0x8000
  // code range that unit_fields gives.
  DbgProducerRecord own = {0, 0, 0};
  int result = oldsym_read(toolbox.state(), file, table, lists.heads[DbgSections_Older], producer ? producer : &own);
  debug_sections_free(&lists);
  // Closing before the return means the callers' checks see only what the table keeps once the
  // file is gone.
  std::fclose(file);
  return result;
}

// The defaults describe code from 0x8000 up to 0x8100 in language 1. The name carries a directory,
// so the program test can see that the unit is entered under its base name "prog". The name and
// version can be replaced by the caller.
old::SectionFields unit_fields(const std::string &name = "src/prog.c", uint8_t version = 3) {
  old::SectionFields fields;
  fields.language = 1;
  fields.flags = 2;
  fields.version = version;
  fields.code_start = 0x8000;
  fields.code_size = 0x100;
  fields.name = name;
  return fields;
}

// The offsets of the items of the program area that the checks name.
struct Program {
  Bytes bytes;
  // Offset of the structure item within the area, known only once the item has been written.
  uint32_t point = 0;
};

// A unit with every item code but the frame map: types, globals, a
// procedure with a nested block and three returns, a procedure without end
// item, and macros.
Program program(ByteOrder order) {
  AreaWriter w(order, unit_fields());
  // Only prog.c gets a fragment; defs.h has none, which is how the test tells a file with line
  // data from one without.
  old::Fragment fragment{10, 14, 0x8000, 0x20, {old::short_entry(4, 1)}};
  // The returned offsets, one for each file in the order given, are how procedures and macro items
  // name their file.
  std::vector<uint32_t> files = w.file_info({{"prog.c", {fragment}}, {"defs.h", {}}});
  Program out;
  // The typedef names the structure, which stands after it.
  uint32_t typedef_at = w.offset();
  // The type word is 0 for now because the structure it should name has no offset yet.
  w.type_name("point_t", 0);
  out.point = w.aggregate(old::Structure, 8, {{0, old::base_type(12), "x"}, {4, old::base_type(12), "y"}});
  // A typedef's type word stands 4 bytes into its item, after the head word, so that is the place
  // to patch.
  w.patch(typedef_at + 4, old::item_type(out.point));
  // Values count up from 3, so red is 3, green 4 and blue 5.
  w.enum_consecutive(old::base_type(12), 3, {"red", "green", "blue"});
  // Base type 22 is unsigned, yet -1 is listed, so the check on "lo" shows that values are kept as
  // written and not forced into the base type.
  w.enum_listed(old::base_type(22), {{-1, "lo"}, {9, "hi"}});
  uint32_t array = w.array(0xA, old::base_type(20), 0, 9);
  uint32_t small = w.subrange(22, 1, 12);
  uint32_t function = w.function_type(old::base_type(12), {{old::base_type(12), "a"}, {old::base_type(20, 1), "s"}});
  // Three bits at position 5 of a container of type 21, an unsigned short, which the reader must
  // report as 2 bytes wide.
  uint32_t bits = w.bit_field(old::base_type(12), old::base_type(21), 3, 5);
  uint32_t klass = w.aggregate(old::Class, 4, {{0, old::base_type(12), "k"}});
  uint32_t either = w.aggregate(old::Union, 4, {{0, old::base_type(12), "u"}, {0, old::base_type(30), "f"}});
  // Globals in this area use storage 0x101 with an address; main's locals use 0x3 with a small
  // frame offset.
  w.variable("count", old::base_type(12), (1u << 16) | 3, 0x101, 0x9000);
  // Names the typedef at pointer depth 1, so the depth must stay on the variable's own type and
  // not pass into the typedef.
  w.variable("origin", old::item_type(typedef_at, 1), 0, 0x101, 0x9004);
  w.variable("table", old::item_type(array), 0, 0x101, 0x9008);
  w.variable("month", old::item_type(small), 0, 0x101, 0x9010);
  w.variable("handler", old::item_type(function, 1), 0, 0x101, 0x9014);
  w.variable("flags", old::item_type(bits), 0, 0x101, 0x9018);
  w.variable("thing", old::item_type(klass), 0, 0x101, 0x901C);
  w.variable("either", old::item_type(either), 0, 0x101, 0x9020);
  // Written before main, so it is already on the macro list when main opens and becomes main's
  // stop node.
  w.define("LIMIT", files[0], 2, {}, "100", false);
  // The 0 before the file is the offset of the end item, patched below once that item is written.
  // Start 0x8000 and entry 0x8004 differ, so swapping them would show.
  uint32_t main_at = w.procedure("main", old::base_type(12), 2, (1u << 16) | 10, 0x8000, 0x8004, 0, files[0]);
  w.variable("i", old::base_type(12), 0, 0x3, 8);
  w.block_start(0x8010);
  w.variable("inner", old::base_type(20), 0, 0x3, 12);
  // The block's end is read back as 0x8024, 4 bytes past the address given here, whereas the end
  // given to end_procedure is read back unchanged.
  w.block_end(0x8020);
  // Stands between main's start and its end item, so it must be on the list at main's end but not
  // at its beginning.
  w.define("MAX", files[1], 4, {"a", "b"}, "((a)>(b)?(a):(b))", true);
  uint32_t end = w.end_procedure(0x8040, {0x8030, 0x8038, 0x803C});
  // Word 24 of a procedure item holds the offset of its end item. Left at 0, main would be read
  // like helper below, as an open procedure without returns.
  w.patch(main_at + 24, end);
  w.procedure("helper", old::base_type(0), 0, 0, 0x8040, 0x8040, 0, files[0]);
  // Follows helper, which opens no scope, so it has to land in the unit's block; this is what
  // shows that helper left nothing open.
  w.variable("after", old::base_type(12), 0, 0x101, 0x9024);
  w.undefine("OLD", files[0], 7);
  out.bytes = w.take();
  return out;
}

// An area holding a frame map only (its language is 0).
Bytes frame_map_area(ByteOrder order) {
  AreaWriter w(order, unit_fields("frames"));
  // The entry bytes go in the same for both orders. The last four are read as two halfwords: 34 12
  // gives 0x1234 in a little-endian area and 0x3412 in a big-endian one.
  w.frame_map(0x8000, 0x11, 0x40, 0x22, {1, 2, 0, 0, 0x34, 0x12, 0x78, 0x56});
  return w.take();
}

// The parameter is true for big-endian; it goes to the Toolbox, and order_of takes the writer's
// order from there.
class OldsymByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(OldsymByteOrder, ProgramAreaMakesItsDeclarationsTypesAndMacros) {
  Toolbox toolbox(GetParam());
  Dbg_SymTable *table = toolbox.new_table();
  Program area = program(order_of(toolbox));
  // An entry of 0x8010 falls inside the unit's 0x8000 to 0x8100, which is what lets the unit set
  // the producer's language.
  DbgProducerRecord producer = {0x8010, 0, 0};
  ASSERT_EQ(read_areas(toolbox, table, {area.bytes, frame_map_area(order_of(toolbox))}, false, &producer), 0);
  // The unit holding the entry gives its language; the frame-map area adds language 0.
  EXPECT_EQ(producer.language, 1);
  // One bit for each language met: bit 1 for language 1 and bit 0 for language 0.
  EXPECT_EQ(producer.languages, (1u << 1) | 1u);

  // The compile unit: its base name, in the root block, over the code.
  DbgProcItem *unit = procedure(table, "prog");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->kind, DbgDecl_Procedure);
  EXPECT_EQ(unit->scope, &dbg_hl_root(table)->block);
  EXPECT_EQ(unit->block.start, 0x8000u);
  // The end is one past the last byte: code start 0x8000 plus size 0x100.
  EXPECT_EQ(unit->block.end, 0x8100u);
  // -1 says that no list of returns is held, as for helper below; main, which has an end item
  // listing three, gives 3.
  EXPECT_EQ(unit->return_count, -1);
  Dbg_SourceFile *prog = source_file(table, "prog.c");
  ASSERT_NE(prog, nullptr);
  EXPECT_EQ(unit->file, prog);
  // A record starts with the vector of a file without lines, so finding the older reader's vector
  // here shows that the fragment was taken up.
  EXPECT_EQ(prog->line_info, &kOldsymLineInfo);
  EXPECT_EQ(prog->count, 3);
  EXPECT_EQ(prog->flags, 2);
  EXPECT_EQ(prog->language, 1);
  EXPECT_EQ(prog->unit_item, unit);
  Dbg_SourceFile *defs = source_file(table, "defs.h");
  ASSERT_NE(defs, nullptr);
  // Without fragments no reader data is attached to the record, though the file itself is still
  // entered and can be named by macros.
  EXPECT_EQ(defs->reader_data, nullptr);

  // main: three returns, a nested block, its locals.
  DbgProcItem *main = procedure(table, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->kind, DbgDecl_Procedure);
  EXPECT_EQ(main->scope, &unit->block);
  EXPECT_EQ(main->argument_count, 2);
  EXPECT_EQ(main->position, (1u << 16) | 10);
  EXPECT_EQ(main->entry, 0x8004u);
  EXPECT_EQ(main->file, prog);
  EXPECT_EQ(main->block.start, 0x8000u);
  EXPECT_EQ(main->block.end, 0x8040u);
  ASSERT_EQ(main->return_count, 3);
  const uint32_t *returns = main->returns;  // return_count of them
  EXPECT_EQ(returns[0], 0x8030u);
  EXPECT_EQ(returns[1], 0x8038u);
  EXPECT_EQ(returns[2], 0x803Cu);
  EXPECT_EQ(main->type.sort, DbgSort_Primitive);
  EXPECT_EQ(main->type.detail, uintptr_t(DbgPrim_Int));
  // The procedure's own block leads the chain and the nested one follows it; its enclosing pointer
  // leads back.
  Dbg_Block *nested = main->block.next;
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->start, 0x8010u);
  EXPECT_EQ(nested->end, 0x8024u);
  EXPECT_EQ(nested->block_number, 1);
  EXPECT_EQ(nested->enclosing, &main->block);
  EXPECT_EQ(nested->owner, main);
  EXPECT_EQ(variable(table, "i")->scope, &main->block);
  EXPECT_EQ(variable(table, "inner")->scope, nested);
  EXPECT_EQ(variable(table, "inner")->type.detail, uintptr_t(DbgPrim_Char));

  // helper has no end item: kind 6, no returns, opens no scope.
  auto *helper = static_cast<DbgProcItem *>(item_of_kind(table, "helper", DbgDecl_OpenProcedure));
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->kind, DbgDecl_OpenProcedure);
  EXPECT_EQ(helper->return_count, -1);
  EXPECT_EQ(variable(table, "after")->scope, &unit->block);

  // Globals and their types.
  DbgVarItem *count = variable(table, "count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->storage, 0x101u);
  EXPECT_EQ(count->location[0], 0x9000u);
  EXPECT_EQ(count->position, (1u << 16) | 3);
  EXPECT_EQ(count->type.detail, uintptr_t(DbgPrim_Int));

  DbgVarItem *origin = variable(table, "origin");
  ASSERT_EQ(origin->type.sort, DbgSort_Typedef);
  EXPECT_EQ(origin->type.pointer_depth, 1);
  Dbg_DeclItem *point_t = record_of<Dbg_DeclItem>(origin->type);
  // Compared as pointers: the variable must share the one typedef record found by name, not hold a
  // copy.
  EXPECT_EQ(point_t, type_name(table, "point_t"));
  // Passes only if the forward reference was resolved, since the structure stands after the
  // typedef in the area.
  ASSERT_EQ(point_t->type.sort, DbgSort_Structure);
  auto *point = record_of<DbgAggregateRecord>(point_t->type);
  EXPECT_EQ(point->byte_size, 8u);
  ASSERT_EQ(point->member_count, 2);
  EXPECT_STREQ(point->members[1]->name, "y");
  EXPECT_EQ(point->members[1]->byte_offset, 4);
  EXPECT_EQ(point->members[1]->type.detail, uintptr_t(DbgPrim_Int));

  auto *array = record_of<DbgArrayRecord>(variable(table, "table")->type);
  ASSERT_EQ(variable(table, "table")->type.sort, DbgSort_Array);
  EXPECT_EQ(array->bound_flags, 0xAu);
  EXPECT_EQ(array->element.detail, uintptr_t(DbgPrim_Char));
  EXPECT_EQ(array->upper, 9);

  ASSERT_EQ(variable(table, "month")->type.sort, DbgSort_Subrange);
  auto *month = record_of<DbgSubrangeRecord>(variable(table, "month")->type);
  EXPECT_EQ(month->base_code, DbgPrim_UnsignedInt);
  // An unsigned int base keeps its own code for storage; a separate test below walks through other
  // widths.
  EXPECT_EQ(month->storage_code, DbgPrim_UnsignedInt);
  EXPECT_EQ(month->lower, 1);
  EXPECT_EQ(month->upper, 12);

  ASSERT_EQ(variable(table, "handler")->type.sort, DbgSort_Function);
  auto *handler = record_of<DbgFunctionRecord>(variable(table, "handler")->type);
  ASSERT_EQ(handler->parameter_count, 2);
  EXPECT_STREQ(handler->parameters[1].name, "s");
  EXPECT_EQ(handler->parameters[1].type.pointer_depth, 1);
  EXPECT_EQ(handler->parameters[1].type.detail, uintptr_t(DbgPrim_Char));

  ASSERT_EQ(variable(table, "flags")->type.sort, DbgSort_BitField);
  auto *bits = record_of<DbgBitFieldRecord>(variable(table, "flags")->type);
  EXPECT_EQ(bits->container_code, DbgPrim_UnsignedShort);
  EXPECT_EQ(bits->container_size, 2);
  EXPECT_EQ(bits->bit_size, 3);
  EXPECT_EQ(bits->bit_position, 5);
  EXPECT_EQ(variable(table, "thing")->type.sort, DbgSort_Class);
  ASSERT_EQ(variable(table, "either")->type.sort, DbgSort_Union);
  EXPECT_EQ(record_of<DbgAggregateRecord>(variable(table, "either")->type)->members[1]->type.detail,
            uintptr_t(DbgPrim_Float));

  // Enumerators: consecutive values from the first, listed values as given.
  auto *green = static_cast<DbgEnumeratorItem *>(item_of_kind(table, "green", DbgDecl_Enumerator));
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->value, 4);
  EXPECT_EQ(green->scope, &unit->block);
  auto *lo = static_cast<DbgEnumeratorItem *>(item_of_kind(table, "lo", DbgDecl_Enumerator));
  ASSERT_NE(lo, nullptr);
  EXPECT_EQ(lo->value, -1);
  EXPECT_EQ(lo->type.detail, uintptr_t(DbgPrim_UnsignedInt));

  // The macro list, newest first, hangs from the unit; main's stop node is
  // the list as it stood at main, its start node the list at its end.
  auto *head = static_cast<DbgMacroNode *>(unit->start_node);
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->record->name, "OLD");
  EXPECT_EQ(head->record->defined, 0);
  EXPECT_EQ(head->record->line, 7);
  DbgMacroRecord *max = head->next->record;
  EXPECT_STREQ(max->name, "MAX");
  EXPECT_EQ(max->file, defs);
  EXPECT_EQ(max->line, 4);
  EXPECT_EQ(max->enabled, 1);
  ASSERT_EQ(max->parameter_count, 2);
  EXPECT_STREQ(max->parameters[0], "a");
  EXPECT_STREQ(max->parameters[1], "b");
  EXPECT_STREQ(max->body, "((a)>(b)?(a):(b))");
  DbgMacroRecord *limit = head->next->next->record;
  EXPECT_STREQ(limit->name, "LIMIT");
  // -1 marks a macro defined without a parameter list, which keeps it apart from one whose list is
  // empty.
  EXPECT_EQ(limit->parameter_count, -1);
  EXPECT_STREQ(limit->body, "100");
  EXPECT_EQ(head->next->next->next, nullptr);
  EXPECT_EQ(main->stop_node, head->next->next);
  // Going from the start node up to but not including the stop node passes MAX alone, the one
  // macro defined inside main.
  EXPECT_EQ(main->start_node, head->next);

  // The frame map: its words and entries in host order.
  ASSERT_NE(table->frame_bases, nullptr);
  const Dbg_FrameBaseRecord *map = table->frame_bases->record;
  EXPECT_EQ(map->entry_size, 8);
  EXPECT_EQ(map->start, 0x8000u);
  EXPECT_EQ(map->body, 0x11u);
  EXPECT_EQ(map->size, 0x40u);
  EXPECT_EQ(map->first_operand, 0x22);
  // The entries lie directly behind the fixed record, so stepping one record on reaches their
  // first byte.
  const uint8_t *entries = reinterpret_cast<const uint8_t *>(map + 1);
  uint16_t halves[2];
  // Copied out because the entries are held as bytes; a cast to a halfword pointer would depend on
  // alignment and aliasing.
  std::memcpy(halves, entries + 4, 4);
  EXPECT_EQ(entries[0], 1);
  EXPECT_EQ(entries[1], 2);
  // The true case is the big-endian one, where the bytes 34 12 are read as 0x3412.
  uint16_t first = GetParam() ? 0x3412 : 0x1234;
  uint16_t second = GetParam() ? 0x7856 : 0x5678;
  EXPECT_EQ(halves[0], first);
  EXPECT_EQ(halves[1], second);

  // main's frame offsets count from the frame pointer: a frame base of
  // register 11 over its code (DW_OP_reg11).
  const DbgFrameBaseLink *next = table->frame_bases->next;
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->record->start, 0x8000u);
  EXPECT_EQ(next->record->size, 0x40u);
  ASSERT_EQ(next->record->expression_length, 1);
  // DW_OP_reg0 is 0x50 and the register number is added to it, so register 11 gives 0x5B.
  EXPECT_EQ(next->record->expression[0], 0x5B);
  EXPECT_EQ(next->next, nullptr);  // none for the unit or the procedure without end
}

// Runs the test once with little-endian areas and once with big-endian ones.
INSTANTIATE_TEST_SUITE_P(Orders, OldsymByteOrder, ::testing::Values(false, true));

TEST(OldsymRead, LowLevelSymbolAreaEntersItsClasses) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // Class 1 with bit 28 is Lisk code, class 1 Qor code, classes 2 and 3 data.
  Bytes area = old::symbol_area(ByteOrder::little, {{"lisk_entry", (1u << 25) | (1u << 28), 0x100},
                                                    {"qor_entry", 1u << 25, 0x200},
                                                    {"buffer", 3u << 25, 0x300},
                                                    {"table", 2u << 25, 0x380}});
  DbgProducerRecord producer = {0, 0, 0};
  ASSERT_EQ(read_areas(toolbox, table, {area}, false, &producer), 0);
  // Only bit 0 is set, so an area of low-level symbols counts as language 0.
  EXPECT_EQ(producer.languages, 1u);
  struct Case {
    const char *name;
    uint32_t bit;
    uint32_t address;
  } cases[] = {{"lisk_entry", LLSym_LiskCode, 0x100},
               {"qor_entry", LLSym_QorCode, 0x200},
               {"buffer", LLSym_Data, 0x300},
               {"table", LLSym_Data, 0x380}};
  // The kind word is masked with all three class bits, so a symbol that carried two of them would
  // fail, while other bits are ignored.
  const uint32_t classes = LLSym_LiskCode | LLSym_QorCode | LLSym_Data;
  for (const Case &c : cases) {
    const Dbg_LLSymbol *symbol = llsym_find(table, c.name);
    ASSERT_NE(symbol, nullptr) << c.name;
    EXPECT_EQ(symbol->kind & classes, c.bit) << c.name;
    EXPECT_EQ(symbol->address, c.address) << c.name;
  }
}

TEST(OldsymRead, AreasOfOneNodeFollowEachOther) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter one(ByteOrder::little, unit_fields("one.c"));
  one.variable("first", old::base_type(12), 0, 0x101, 0x100);
  AreaWriter two(ByteOrder::little, unit_fields("two.c"));
  two.variable("second", old::base_type(12), 0, 0x101, 0x200);
  // The list now says only where the run of areas starts and how long it is, so "second" is found
  // only if the reader steps on by the size held in the first area.
  ASSERT_EQ(read_areas(toolbox, table, {one.take(), two.take()}, true), 0);
  EXPECT_NE(variable(table, "first"), nullptr);
  EXPECT_NE(variable(table, "second"), nullptr);
}

TEST(OldsymRead, TypeWordsAndBaseTypeCodes) {
  // {type word, primitive code, depth, printed}
  struct Case {
    // The code stands above the low byte and the pointer depth in it: 0xC01 is code 12 at depth 1,
    // an int pointer.
    uint32_t word;
    int32_t primitive;
    uint8_t depth;
    // Text the reader must print; an empty string requires that it prints nothing.
    const char *printed;
  } cases[] = {
      {0xC01, DbgPrim_Int, 1, ""},
      {0, DbgPrim_Void, 0, ""},
      {old::base_type(13), DbgPrim_LongLong, 0, ""},
      {old::base_type(23, 3), DbgPrim_UnsignedLongLong, 3, ""},
      {old::base_type(32), DbgPrim_LongDouble, 0, ""},
      {old::base_type(41), DbgPrim_ComplexDouble, 0, ""},
      {old::base_type(50), DbgPrim_String, 0, ""},
      {old::base_type(100), DbgPrim_Function, 0, ""},
      {old::base_type(7), DbgPrim_Void, 0, "Bad typecode 7"},
      {old::base_type(101, 1), DbgPrim_Void, 1, "Bad typecode 101"},
  };
  // A new toolbox for each case keeps the printed text of one case from reaching the next.
  for (const Case &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    AreaWriter w(ByteOrder::little, unit_fields());
    w.variable("v", c.word, 0, 0x101, 0);
    // A bad type code is no failure of the area: the read still returns 0, the type becomes void
    // at the depth given, and only the printed text tells of it.
    ASSERT_EQ(read_areas(toolbox, table, {w.take()}), 0) << c.word;
    DbgVarItem *v = variable(table, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type.sort, DbgSort_Primitive) << c.word;
    EXPECT_EQ(v->type.detail, uintptr_t(c.primitive)) << c.word;
    EXPECT_EQ(v->type.pointer_depth, c.depth) << c.word;
    EXPECT_EQ(toolbox.printed(), c.printed) << c.word;
  }
}

TEST(OldsymRead, ATypeWordNamingTheItemAtMinusOffsetKeepsItsDepth) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter w(ByteOrder::little, unit_fields());
  // The variable names a subrange that stands after it.
  uint32_t v = w.variable("v", 0, 0, 0x101, 0);
  uint32_t sub = w.subrange(10, -3, 3);
  // The upper 24 bits hold the negated offset and the low byte the depth. For a subrange at 0x40,
  // -0x40 is 0xFFFFFFC0, shifted 0xFFFFC000, and with depth 2 it is 0xFFFFC002.
  w.patch(v + 4, (uint32_t(-int32_t(sub)) << 8) | 2);
  ASSERT_EQ(read_areas(toolbox, table, {w.take()}), 0);
  DbgVarItem *var = variable(table, "v");
  ASSERT_EQ(var->type.sort, DbgSort_Subrange);
  EXPECT_EQ(var->type.pointer_depth, 2);
  auto *record = record_of<DbgSubrangeRecord>(var->type);
  EXPECT_EQ(record->base_code, DbgPrim_SignedChar);
  EXPECT_EQ(record->lower, -3);
}

// The storage code of a subrange comes from the width of its base primitive,
// for every base type code, not only those below 5.
TEST(OldsymRead, SubrangeStorageFollowsTheWidthOfItsBase) {
  struct Case {
    int32_t base_code;
    int32_t base;
    // For the integer bases listed this equals the base itself; for float it is 0, as no storage
    // code applies.
    int32_t storage;
  } cases[] = {{10, DbgPrim_SignedChar, DbgPrim_SignedChar},
               {11, DbgPrim_Short, DbgPrim_Short},
               {12, DbgPrim_Int, DbgPrim_Int},
               {13, DbgPrim_LongLong, DbgPrim_LongLong},
               {20, DbgPrim_Char, DbgPrim_Char},
               {21, DbgPrim_UnsignedShort, DbgPrim_UnsignedShort},
               {22, DbgPrim_UnsignedInt, DbgPrim_UnsignedInt},
               {30, DbgPrim_Float, 0}};
  for (const Case &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t sub = w.subrange(c.base_code, 0, 1);
    w.variable("v", old::item_type(sub), 0, 0x101, 0);
    ASSERT_EQ(read_areas(toolbox, table, {w.take()}), 0);
    auto *record = record_of<DbgSubrangeRecord>(variable(table, "v")->type);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->base_code, c.base) << c.base_code;
    EXPECT_EQ(record->storage_code, c.storage) << c.base_code;
  }
}

TEST(OldsymRead, MoreThan4096TypeItemsStayInTheItemMap) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter w(ByteOrder::little, unit_fields());
  uint32_t last = 0;
  // Goes past 4096 items and keeps the offset of the last, whose lower bound is 4999, so a lookup
  // that lost or mixed up later items would give another bound.
  for (int i = 0; i < 5000; ++i) last = w.subrange(12, i, i + 1);
  w.variable("v", old::item_type(last), 0, 0x101, 0);
  ASSERT_EQ(read_areas(toolbox, table, {w.take()}), 0);
  DbgVarItem *v = variable(table, "v");
  ASSERT_EQ(v->type.sort, DbgSort_Subrange);
  EXPECT_EQ(record_of<DbgSubrangeRecord>(v->type)->lower, 4999);
}

TEST(OldsymRead, ATypeWordNamingNoTypeIsPrimitiveZeroWithAWarning) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter w(ByteOrder::little, unit_fields());
  // A valid item offset, but of a variable, so it must not be accepted as a type.
  uint32_t other = w.variable("other", old::base_type(12), 0, 0x101, 0);
  w.variable("names_a_variable", old::item_type(other), 0, 0x101, 0);
  // 0x7FFF00 still fits the 24 bits of a type word but lies far beyond this small area.
  w.variable("names_outside", old::item_type(0x7FFF00), 0, 0x101, 0);
  // The result reports the trouble although both variables are entered, so a nonzero result does
  // not mean an empty table.
  ASSERT_EQ(read_areas(toolbox, table, {w.take()}), kCorrupt);
  for (const char *name : {"names_a_variable", "names_outside"}) {
    DbgVarItem *v = variable(table, name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->type.sort, DbgSort_Primitive) << name;
    EXPECT_EQ(v->type.detail, 0u) << name;
  }
}

TEST(OldsymRead, AnEndItemOfLengthZeroEndsBothPasses) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter w(ByteOrder::little, unit_fields());
  w.variable("before", old::base_type(12), 0, 0x101, 0);
  w.begin(old::End);
  w.finish();
  // The end item is a single word, the last one written. Its upper half is the length and its
  // lower half the code, so writing the bare code sets the length to 0.
  w.patch(w.offset() - 4, old::End);  // length 0
  w.variable("behind", old::base_type(12), 0, 0x101, 0);
  ASSERT_EQ(read_areas(toolbox, table, {w.take()}), 0);
  EXPECT_NE(variable(table, "before"), nullptr);
  // Nothing behind the end item may be entered. Length 0 is accepted for an end item only; the
  // corrupt fixtures show it refused for a variable.
  EXPECT_EQ(variable(table, "behind"), nullptr);
}

TEST(OldsymRead, WithoutFileInformationNoUnitIsMade) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter w(ByteOrder::little, unit_fields("bare.c"));
  w.variable("loose", old::base_type(12), 0, 0x101, 0);
  DbgProducerRecord producer = {0x8000, 0, 0};
  ASSERT_EQ(read_areas(toolbox, table, {w.take()}, false, &producer), 0);
  EXPECT_EQ(procedure(table, "bare"), nullptr);
  ASSERT_NE(variable(table, "loose"), nullptr);
  // With no unit there is no block to belong to, so the variable is entered with a null scope.
  EXPECT_EQ(variable(table, "loose")->scope, nullptr);
  // The entry 0x8000 lies within the code range in the area's fields, yet without a unit that
  // range is not used and the language stays 0.
  EXPECT_EQ(producer.language, 0);  // the unit range stays clear
}

// ---- Corrupt areas: one small fixture each ----

Bytes with_word(Bytes bytes, uint32_t offset, uint32_t value) {
  // Puts the word in host byte order, which suits the little-endian fixtures on a little-endian
  // host. The bytes came in by value, so one base area can serve several fixtures; the offset must
  // leave room for four bytes.
  std::memcpy(bytes.data() + offset, &value, 4);
  return bytes;
}

struct Corrupt {
  // Shown when a case fails, as all fixtures run through one test.
  const char *what;
  Bytes area;
  // The exact code oldsym_read has to return for this area.
  int result;
};

std::vector<Corrupt> corrupt_areas() {
  std::vector<Corrupt> out;
  AreaWriter plain(ByteOrder::little, unit_fields());
  uint32_t var = plain.variable("v", old::base_type(12), 0, 0x101, 0);
  Bytes base = plain.take();
  // The area's size stands in the word at offset 28 of its section item.
  out.push_back({"area size 36", with_word(base, 28, 36), kFormat});
  // The area is the last thing in the scratch file, so 4 more bytes lie past the end of the file.
  out.push_back({"area size past the file", with_word(base, 28, uint32_t(base.size()) + 4), kFormat});
  // The area starts at file offset 16, and 16 + 0xFFFFFFF0 is 0 in 32 bits, so an end worked out
  // without care for overflow would look as if it were in range.
  out.push_back({"huge area size", with_word(base, 28, 0xFFFFFFF0u), kFormat});
  Bytes v4 = base;
  // Byte 7 is the version, which unit_fields sets to 3.
  v4[7] = 4;
  out.push_back({"version 4", v4, kVersion});
  Bytes first = base;
  first[0] = 2;
  out.push_back({"first item not a section", first, kFormat});
  // An item's first word is its length above its code: 0x7FFF0004 is a variable, code 4, claiming
  // 32767 bytes.
  out.push_back({"item past the area", with_word(base, var, 0x7FFF0004u), kBadItem});
  out.push_back({"item too short for its name", with_word(base, var, (21u << 16) | 4), kBadItem});
  // A length of 0 would never move a reader on to the next item, so it has to be refused here.
  out.push_back({"item of length 0", with_word(base, var, 4), kBadItem});
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t s = w.aggregate(old::Structure, 4, {{0, old::base_type(12), "m"}});
    // Word 4 of the structure is its member count; 1000 is claimed where one is written.
    out.push_back({"members past the item", with_word(w.take(), s + 4, 1000), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t e = w.enum_consecutive(old::base_type(12), 0, {"a"});
    // One enumerator is written and two are claimed, so this goes just one past the end, unlike
    // the 1000 members above.
    out.push_back({"enumerators past the item", with_word(w.take(), e + 8, 2), kBadItem});
  }
  // The same small procedure is built each time and a different word of it damaged.
  for (int which = 0; which < 3; ++which) {
    AreaWriter w(ByteOrder::little, unit_fields());
    w.file_info({{"f.c", {}}});
    uint32_t p = w.procedure("p", 0, 0, 0, 0x8000, 0x8000, 0, 0);
    uint32_t v2 = w.variable("x", old::base_type(12), 0, 0x3, 0);
    uint32_t end = w.end_procedure(0x8010, {0x8008});
    Bytes bytes = w.take();
    const char *what[] = {"end offset names a variable", "end offset past the area", "returns past the end item"};
    if (which == 0) bytes = with_word(bytes, p + 24, v2);
    if (which == 1) bytes = with_word(bytes, p + 24, uint32_t(bytes.size()) + 8);
    // The end offset is first made right, as otherwise the reader would stop there and never reach
    // the returns; then nine returns are claimed where one is written.
    if (which == 2) bytes = with_word(with_word(bytes, p + 24, end), end + 16, 9);
    out.push_back({what[which], bytes, kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t d = w.define("M", 0, 1, {}, "1", false);
    // Word 12 of a macro item is the offset of its body, counted from the start of the area.
    out.push_back({"macro body past the area", with_word(w.take(), d + 12, 0x10000), kBadItem});
  }
  {
    // The body is the name "ABC" at the very end of an area without an end
    // item: its terminator would lie past the area.
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t d = w.begin(old::MacroDefine);
    // The words are file, line, body offset, parameter count (-1 for none) and parameter offset;
    // with the head word they fill 24 bytes, so the name starts at d + 24.
    for (uint32_t word : {0u, 1u, 0u, 0xFFFFFFFFu, 0u}) w.word(word);
    w.name("ABC");
    w.finish();
    Bytes bytes = w.take();
    // Drops the closing end item that take() adds, so the name's last letter is the last byte of
    // the area.
    bytes.resize(bytes.size() - 4);
    // The area's size is written again to match the cut. The name's length byte is at d + 24 and
    // "ABC" at d + 25 to d + 27, so a terminator would have to be at d + 28, one past the end.
    bytes = with_word(with_word(bytes, 28, uint32_t(bytes.size())), d + 12, d + 25);
    out.push_back({"macro body without its terminator", bytes, kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t d = w.define("F", 0, 1, {"x"}, "x", true);
    // Word 20 is the offset of the parameters; 4 points back into the section item.
    out.push_back({"macro parameters before the item", with_word(w.take(), d + 20, 4), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    w.file_info({{"f.c", {}}});
    uint32_t p = w.procedure("p", 0, 0, 0, 0x8000, 0x8000, 0, 0);
    w.block_start(0x8004);
    uint32_t end = w.end_procedure(0x8010, {});
    // The end offset itself is right; the fault is the nested block that is still open when the
    // end item arrives.
    out.push_back({"procedure end inside a block", with_word(w.take(), p + 24, end), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    w.block_start(0x8004);
    // Without file information there is no unit, and so no procedure that could own the block.
    out.push_back({"block without a procedure", w.take(), kBadItem});
  }
  {
    // The first end item ends the unit's procedure; nothing is left to end.
    AreaWriter w(ByteOrder::little, unit_fields());
    w.file_info({{"f.c", {}}});
    w.end_procedure(0x8100, {});
    w.end_procedure(0x8100, {});
    out.push_back({"end item after the unit ended", w.take(), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    w.file_info({{"f.c", {}}});
    // Only the unit's own block is open here, and a block end may close nested blocks only.
    w.block_end(0x8004);
    out.push_back({"block end of the procedure's own block", w.take(), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    uint32_t f = w.frame_map(0, 0, 4, 0, {1, 2});
    // Word 4 is the byte count of the entries: 64 claimed where two bytes are written.
    out.push_back({"frame-map entries past the item", with_word(w.take(), f + 4, 64), kBadItem});
  }
  {
    AreaWriter w(ByteOrder::little, unit_fields());
    old::Fragment fragment{1, 2, 0x8000, 4, {old::short_entry(4, 1)}};
    // The fragment follows the entry's head, its name "f.c" and the count.
    uint32_t at = w.file_info({{"f.c", {fragment}}})[0] + 8 + 4 + 4;
    Bytes bytes = w.take();
    // Its length 22 grown by one: its entries no longer end at its end.
    out.push_back({"fragment entries not ending at its end", with_word(bytes, at, 23), kBadItem});
    // Here the length breaks out of the file entry itself, while 23 above stays wrong only within
    // the fragment.
    out.push_back({"fragment past its entry", with_word(bytes, at, 200), kBadItem});
  }
  return out;
}

TEST(OldsymRead, CorruptAreasAreRefused) {
  for (const Corrupt &c : corrupt_areas()) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    // Each area gets a table of its own, and EXPECT lets the remaining fixtures run after one
    // fails.
    EXPECT_EQ(read_areas(toolbox, table, {c.area}), c.result) << c.what;
  }
}

// A file entry that ends outside its area ends that area only: the areas of
// the list after it are read.
TEST(OldsymRead, ACorruptFileEntryEndsOnlyItsOwnArea) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  AreaWriter bad(ByteOrder::little, unit_fields("bad.c"));
  std::vector<uint32_t> files = bad.file_info({{"bad.c", {}}});
  bad.variable("in_bad", old::base_type(12), 0, 0x101, 0);
  // The first word of a file entry is its length; 0x1000 is 4096 bytes, far more than this area
  // holds.
  Bytes bad_bytes = with_word(bad.take(), files[0], 0x1000);
  AreaWriter good(ByteOrder::little, unit_fields("good.c"));
  good.file_info({{"good.c", {}}});
  good.variable("in_good", old::base_type(12), 0, 0x101, 0);
  // The first area's failure is still returned after the second has been read without trouble.
  ASSERT_EQ(read_areas(toolbox, table, {bad_bytes, good.take()}), kFileInfo);
  // The variable item is sound in itself, but its area is given up before its declarations are
  // entered.
  EXPECT_EQ(variable(table, "in_bad"), nullptr);
  EXPECT_NE(variable(table, "in_good"), nullptr);
  EXPECT_NE(procedure(table, "good"), nullptr);
}

}  // namespace
}  // namespace oldsym_read_test
