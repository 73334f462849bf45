// Debug entries as compilers other than the maker's write them: an inlined
// procedure's abstract entry with a nested block, its out-of-line copy, the
// copies of a recursive function inlined into itself, names in .debug_str,
// arrays of several dimensions, and units of a later DWARF version beside
// readable ones.
#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "dwarf_info_fixture.h"
#include "dwarf_producer.h"
#include "tolva/values.h"

namespace dwarf_info_test {
namespace {

const std::string kReportHeader =
    "\nProblems when loading image 'image.elf'.\n"
    "Debugging may be impaired because of the following reason(s):\n"
    "-------------------------------------------------------------\n";

DieAttribute range_low(uint32_t low) { return constant(dw::AT_low_pc, dw::FORM_addr, low); }
DieAttribute range_high(uint32_t high) { return constant(dw::AT_high_pc, dw::FORM_addr, high); }

// The abstract entry of an inlined procedure "twice": no pc range, a
// parameter, and a variable in a nested block (label 2); then, when asked,
// its out-of-line copy over [0x8010, 0x8020) that names it.
std::vector<Die> inlined_twice(bool with_copy) {
  std::vector<Die> children = {
      int_type(1),
      die(dw::TAG_subprogram, {text(dw::AT_name, "twice"), ref(dw::AT_type, 1), constant(0x20, dw::FORM_data1, 3)},
          {die(dw::TAG_formal_parameter, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)}),
           die(dw::TAG_lexical_block, {}, {die(dw::TAG_variable, {text(dw::AT_name, "t"), ref(dw::AT_type, 1)})})},
          2)};
  if (with_copy)
    children.push_back(die(dw::TAG_subprogram, {ref(0x31, 2), range_low(0x8010), range_high(0x8020)},
                           {die(dw::TAG_formal_parameter, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)})}));
  children.push_back(die(dw::TAG_variable, {text(dw::AT_name, "after"), ref(dw::AT_type, 1)}));
  return children;
}

TEST(InlinedProcedures, AnAbstractEntryWithANestedBlockIsReadAndHidden) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("i.c", dw::LANG_C, inlined_twice(false))})));
  EXPECT_EQ("", toolbox.printed());
  DbgProcItem *twice = procedure(table, "twice");
  ASSERT_NE(nullptr, twice);
  EXPECT_EQ(DbgDecl_Hidden, twice->kind);
  EXPECT_EQ(uint32_t(DbgDeclFlag_Inlined), twice->flags & DbgDeclFlag_Inlined);
  // The block, which the hidden entry has nowhere to keep, is dropped with
  // its variable; the entries after it are read.
  EXPECT_EQ(nullptr, twice->block.next);
  EXPECT_NE(nullptr, variable(table, "after"));
}

TEST(InlinedProcedures, AnOutOfLineCopyIsARealProcedureNamedByItsOrigin) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("i.c", dw::LANG_C, inlined_twice(true))})));
  std::vector<Dbg_DeclItem *> items = items_named(table, "twice", true);
  ASSERT_EQ(2u, items.size());
  // The newest is the copy: visible, its own range, its origin's type, and not
  // inlined, so that its caller's frame is unwound like any other.
  DbgProcItem *copy = static_cast<DbgProcItem *>(items[0]);
  EXPECT_EQ(DbgDecl_Procedure, copy->kind);
  EXPECT_EQ(0x8010u, copy->block.start);
  EXPECT_EQ(0x8020u, copy->block.end);
  EXPECT_EQ(0u, copy->flags & DbgDeclFlag_Inlined);
  EXPECT_EQ(DbgSort_Primitive, copy->type.sort);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), copy->type.detail);
  EXPECT_EQ(1, copy->argument_count);
  EXPECT_EQ(DbgDecl_Hidden, items[1]->kind);
}

TEST(InlinedProcedures, AnInlinedInstanceWithARangeStaysInlined) {
  // The concrete inlined instance (tag 0x1D) inside a caller keeps the bit.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = inlined_twice(false);
  children.push_back(die(dw::TAG_subprogram, {text(dw::AT_name, "caller"), range_low(0x8000), range_high(0x8040)},
                         {die(0x1D, {ref(0x31, 2), range_low(0x8008), range_high(0x8010)})}));
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("i.c", dw::LANG_C, children)})));
  DbgProcItem *instance = static_cast<DbgProcItem *>(items_named(table, "twice", true).at(0));
  EXPECT_EQ(DbgDecl_Procedure, instance->kind);
  EXPECT_EQ(uint32_t(DbgDeclFlag_Inlined), instance->flags & DbgDeclFlag_Inlined);
}

// int fib(int n) at -O2: its abstract entry (label 2, inlined and not
// declared inline) and its out-of-line copy over [0x8000, 0x8060), into
// which its recursive calls are inlined: one over [0x8010, 0x8020) with
// another inside it at [0x8014, 0x8018), and one at [0x8030, 0x8040).
std::vector<Die> recursive_fib() {
  auto inlined_fib = [](uint32_t low, uint32_t high, std::vector<Die> inner) {
    return die(0x1D, {ref(0x31, 2), range_low(low), range_high(high)}, std::move(inner));
  };
  return {int_type(1),
          die(dw::TAG_subprogram,
              {text(dw::AT_name, "fib"), ref(dw::AT_type, 1), constant(0x20, dw::FORM_data1, 1),
               flag(dw::AT_external)},
              {die(dw::TAG_formal_parameter, {text(dw::AT_name, "n"), ref(dw::AT_type, 1)})}, 2),
          die(dw::TAG_subprogram, {ref(0x31, 2), range_low(0x8000), range_high(0x8060)},
              {die(dw::TAG_formal_parameter, {text(dw::AT_name, "n"), ref(dw::AT_type, 1)}),
               inlined_fib(0x8010, 0x8020, {inlined_fib(0x8014, 0x8018, {})}), inlined_fib(0x8030, 0x8040, {})})};
}

void note_entry(void *arg, int error, uint32_t address) {
  EXPECT_EQ(0, error);
  static_cast<std::vector<uint32_t> *>(arg)->push_back(address);
}

std::vector<uint32_t> entries_of(Dbg_DeclItem *procedure) {
  std::vector<uint32_t> entries;
  Dbg_DeclSpec decl = {procedure, {0, 0}};
  EXPECT_EQ(0, Dbgcpp_EntriesOfDeclSpec(&decl, note_entry, &entries));
  return entries;
}

TEST(InlinedProcedures, TheCopiesOfAFunctionAreOneFunctionToLookupsByName) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("fib.c", dw::LANG_C, recursive_fib())})));
  // Newest first: the copy (its item made before its children's), then the
  // abstract entry.
  std::vector<Dbg_DeclItem *> items = items_named(table, "fib", true);
  ASSERT_EQ(5u, items.size());
  DbgProcItem *abstract = static_cast<DbgProcItem *>(items[4]);
  DbgProcItem *copy = static_cast<DbgProcItem *>(items[3]);
  EXPECT_EQ(DbgDecl_Hidden, abstract->kind);
  EXPECT_EQ(0x8000u, copy->entry);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(DbgDecl_Procedure, items[size_t(i)]->kind) << i;
    EXPECT_EQ(abstract, static_cast<DbgProcItem *>(items[size_t(i)])->origin) << i;
  }
  // The out-of-line copy stands for the function, though the inlined
  // copies inside it were read first.
  EXPECT_EQ(copy, abstract->stand_in);
  Dbg_DeclItem *found = nullptr;
  EXPECT_EQ(0, dbg_hl_find_item("fib", nullptr, &found, table->name_index->scopes, 0));
  EXPECT_EQ(copy, found);
  EXPECT_EQ(0, dbg_hl_find_item("fib", nullptr, &found, table->name_index->scopes, 1));
  EXPECT_EQ(copy, found);
  EXPECT_EQ(0x101A, dbg_hl_find_item("fib", nullptr, &found, table->name_index->scopes, 2));
  // Every place its code starts: a copy's own entry first, then the others'.
  EXPECT_EQ((std::vector<uint32_t>{0x8000, 0x8010, 0x8014, 0x8030}), entries_of(copy));
  EXPECT_EQ((std::vector<uint32_t>{0x8030, 0x8000, 0x8010, 0x8014}), entries_of(items[0]));
}

// crcu16 at -O2 as a compiler writes it when it first inlines the function
// into a caller: the caller crc16 over [0x8000, 0x8020) with crcu16 inlined
// at its entry over [0x8000, 0x8018); then crcu16's abstract entry (label
// 2), which the inlined copy names ahead of it; then its out-of-line copy
// over [0x8020, 0x8040).
std::vector<Die> copy_before_its_origin() {
  return {int_type(1),
          die(dw::TAG_subprogram, {text(dw::AT_name, "crc16"), range_low(0x8000), range_high(0x8020)},
              {die(0x1D, {ref(0x31, 2), range_low(0x8000), range_high(0x8018)})}),
          die(dw::TAG_subprogram,
              {text(dw::AT_name, "crcu16"), ref(dw::AT_type, 1), constant(0x20, dw::FORM_data1, 1),
               flag(dw::AT_external)},
              {die(dw::TAG_formal_parameter, {text(dw::AT_name, "crc"), ref(dw::AT_type, 1)})}, 2),
          die(dw::TAG_subprogram, {ref(0x31, 2), range_low(0x8020), range_high(0x8040)},
              {die(dw::TAG_formal_parameter, {text(dw::AT_name, "crc"), ref(dw::AT_type, 1)})})};
}

TEST(InlinedProcedures, ACopyReadBeforeItsAbstractInstanceJoinsTheFunction) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("crc.c", dw::LANG_C, copy_before_its_origin())})));
  EXPECT_EQ("", toolbox.printed());
  // Newest first: the out-of-line copy, the abstract entry, the inlined copy.
  std::vector<Dbg_DeclItem *> items = items_named(table, "crcu16", true);
  ASSERT_EQ(3u, items.size());
  DbgProcItem *copy = static_cast<DbgProcItem *>(items[0]);
  DbgProcItem *abstract = static_cast<DbgProcItem *>(items[1]);
  DbgProcItem *inlined = static_cast<DbgProcItem *>(items[2]);
  EXPECT_EQ(DbgDecl_Hidden, abstract->kind);
  EXPECT_EQ(abstract, copy->origin);
  EXPECT_EQ(abstract, inlined->origin);
  EXPECT_EQ(copy, abstract->stand_in);
  // One function to lookups by name, at both places.
  Dbg_DeclItem *found = nullptr;
  EXPECT_EQ(0, dbg_hl_find_item("crcu16", nullptr, &found, table->name_index->scopes, 1));
  EXPECT_EQ(copy, found);
  EXPECT_EQ(0x101A, dbg_hl_find_item("crcu16", nullptr, &found, table->name_index->scopes, 2));
  EXPECT_EQ((std::vector<uint32_t>{0x8020, 0x8000}), entries_of(copy));
}

// A procedure's attributes say whether it is a C unit's (a C name has no
// overloads), by the language of its unit; the item's flags do not hold it.
TEST(InlinedProcedures, AProcedureOfACUnitSaysSo) {
  const struct {
    const char *unit;
    uint32_t language;
    int attribute;
  } cases[] = {
      {"crc.c", dw::LANG_C, int(DbgDeclAttr_CProcedure)},
      {"crc89.c", dw::LANG_C89, int(DbgDeclAttr_CProcedure)},
      {"crc.cpp", dw::LANG_C_plus_plus, 0},
  };
  for (const auto &c : cases) {
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table();
    ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit(c.unit, c.language, copy_before_its_origin())})));
    for (Dbg_DeclItem *item : items_named(table, "crcu16", true)) {
      if (item->kind != DbgDecl_Procedure) continue;
      Dbg_DeclSpec decl = {item, {0, 0}};
      EXPECT_EQ(c.attribute, Dbgcpp_AttrOfDeclSpec(&decl, int(DbgDeclAttr_CProcedure))) << c.unit;
      EXPECT_EQ(0u, item->flags & DbgDeclAttr_CProcedure) << c.unit;
    }
  }
}

TEST(InlinedProcedures, TheMakersCopiesStayProceduresOfTheirOwn) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          encode({unit("fib.c", dw::LANG_C, recursive_fib(), 0x8000, 0x9000,
                                       testkit::image::maker_producer(700))})));
  std::vector<Dbg_DeclItem *> items = items_named(table, "fib", true);
  ASSERT_EQ(5u, items.size());
  for (Dbg_DeclItem *item : items) EXPECT_EQ(nullptr, static_cast<DbgProcItem *>(item)->origin);
  Dbg_DeclItem *found = nullptr;
  EXPECT_EQ(0x103D, dbg_hl_find_item("fib", nullptr, &found, table->name_index->scopes, 0));
  EXPECT_EQ(0, dbg_hl_find_item("fib", nullptr, &found, table->name_index->scopes, 4));
  EXPECT_EQ((std::vector<uint32_t>{0x8030}), entries_of(items[0]));
}

TEST(StringSection, NamesAreReadFromTheStringSection) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die u = die(dw::TAG_compile_unit,
              {DieAttribute::string_pointer(dw::AT_name, "s.c"), constant(dw::AT_language, dw::FORM_data1, 2),
               range_low(0x8000), range_high(0x8100),
               DieAttribute::string_pointer(dw::AT_producer, "Q compiler [Build 1]")},
              {die(dw::TAG_base_type,
                   {DieAttribute::string_pointer(dw::AT_name, "int"), constant(dw::AT_encoding, dw::FORM_data1, 5),
                    constant(dw::AT_byte_size, dw::FORM_data1, 4)},
                   {}, 1),
               die(dw::TAG_variable, {DieAttribute::string_pointer(dw::AT_name, "counter"), ref(dw::AT_type, 1)}),
               die(dw::TAG_subprogram,
                   {DieAttribute::string_pointer(dw::AT_name, "main"), range_low(0x8000), range_high(0x8010)})});
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({u})));
  EXPECT_NE(nullptr, procedure(table, "s.c"));
  EXPECT_NE(nullptr, procedure(table, "main"));
  DbgVarItem *counter = variable(table, "counter");
  ASSERT_NE(nullptr, counter);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), counter->type.detail);
  // The producer is not the maker's: the unit's file is not marked as one.
  EXPECT_EQ(0, source_file(table, "s.c")->flags & 4);
}

TEST(StringSection, AnOffsetOutsideTheSectionIsReportedAndTheNameIsMissing) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections =
      encode({unit("s.c", dw::LANG_C,
                   {int_type(1),
                    die(dw::TAG_variable, {DieAttribute::string_pointer(dw::AT_name, "lost"), ref(dw::AT_type, 1)}),
                    die(dw::TAG_variable, {text(dw::AT_name, "kept"), ref(dw::AT_type, 1)})})});
  ASSERT_EQ(3u, sections.size());
  ASSERT_EQ(".debug_str", sections[2].name);
  sections[2].bytes.resize(2);  // "lost" began at 0 and no longer ends inside
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, sections));
  EXPECT_NE(std::string::npos, toolbox.printed().find(kReportHeader + "ERROR: Text offset at position 0x"));
  EXPECT_NE(std::string::npos, toolbox.printed().find(" lies outside .debug_str\n"));
  EXPECT_EQ(nullptr, variable(table, "lost"));
  EXPECT_NE(nullptr, variable(table, "kept"));
}

TEST(StringSection, WithoutTheSectionEveryOffsetLiesOutside) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections =
      encode({unit("s.c", dw::LANG_C, {die(dw::TAG_subprogram, {DieAttribute::string_pointer(dw::AT_name, "f")})})});
  sections.pop_back();
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, sections));
  EXPECT_NE(nullptr, procedure(table, "s.c"));
  EXPECT_EQ(nullptr, procedure(table, "f"));
  EXPECT_NE(nullptr, procedure(table, "<NULL>")) << "the procedure is read, without its name";
}

// int m[2][3] and one of each kind of bound.
TEST(Arrays, SeveralSubrangesAreNestedArraysOutermostFirst) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      int_type(1),
      die(dw::TAG_array_type, {ref(dw::AT_type, 1)},
          {die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 1)}),
           die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 2)})},
          2),
      die(dw::TAG_array_type, {ref(dw::AT_type, 1)},
          {die(dw::TAG_subrange_type,
               {constant(dw::AT_lower_bound, dw::FORM_data1, 1), constant(dw::AT_upper_bound, dw::FORM_data1, 4)}),
           die(dw::TAG_subrange_type, {}),
           die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 7)})},
          3),
      die(dw::TAG_array_type, {ref(dw::AT_type, 1)},
          {die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 9)})}, 4),
      die(dw::TAG_variable, {text(dw::AT_name, "m"), ref(dw::AT_type, 2)}),
      die(dw::TAG_variable, {text(dw::AT_name, "cube"), ref(dw::AT_type, 3)}),
      die(dw::TAG_variable, {text(dw::AT_name, "row"), ref(dw::AT_type, 4)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("a.c", dw::LANG_C, children)})));

  DbgVarItem *m = variable(table, "m");
  ASSERT_NE(nullptr, m);
  ASSERT_EQ(DbgSort_Array, m->type.sort);
  const DbgArrayRecord *rows = record_of<DbgArrayRecord>(m->type);
  EXPECT_EQ(0, rows->lower);
  EXPECT_EQ(1, rows->upper);
  ASSERT_EQ(DbgSort_Array, rows->element.sort);
  const DbgArrayRecord *columns = record_of<DbgArrayRecord>(rows->element);
  EXPECT_EQ(0, columns->lower);
  EXPECT_EQ(2, columns->upper);
  EXPECT_EQ(uint32_t(DbgArray_LowerConstant | DbgArray_UpperConstant), columns->bound_flags);
  EXPECT_EQ(DbgSort_Primitive, columns->element.sort);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), columns->element.detail);

  const DbgArrayRecord *outer = record_of<DbgArrayRecord>(variable(table, "cube")->type);
  EXPECT_EQ(1, outer->lower);
  EXPECT_EQ(4, outer->upper);
  const DbgArrayRecord *middle = record_of<DbgArrayRecord>(outer->element);
  EXPECT_EQ(uint32_t(DbgArray_LowerConstant | DbgArray_UpperUndefined), middle->bound_flags);
  const DbgArrayRecord *inner = record_of<DbgArrayRecord>(middle->element);
  EXPECT_EQ(7, inner->upper);
  EXPECT_EQ(uintptr_t(DbgPrim_Int), inner->element.detail);

  // One subrange reads as one array of the element type.
  const DbgArrayRecord *row = record_of<DbgArrayRecord>(variable(table, "row")->type);
  EXPECT_EQ(9, row->upper);
  EXPECT_EQ(DbgSort_Primitive, row->element.sort);
}

TEST(Arrays, InTheMakersUnitsTheLastSubrangeStands) {
  // The maker's compiler writes an array entry per dimension; its reading
  // of several subranges is kept for its units.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      int_type(1),
      die(dw::TAG_array_type, {ref(dw::AT_type, 1)},
          {die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 1)}),
           die(dw::TAG_subrange_type, {constant(dw::AT_upper_bound, dw::FORM_data1, 2)})},
          2),
      die(dw::TAG_variable, {text(dw::AT_name, "m"), ref(dw::AT_type, 2)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table,
                          encode({unit("a.c", dw::LANG_C, children, 0x8000, 0x9000,
                                       testkit::image::maker_producer(700))})));
  const DbgArrayRecord *m = record_of<DbgArrayRecord>(variable(table, "m")->type);
  EXPECT_EQ(0, m->lower);
  EXPECT_EQ(2, m->upper);
  EXPECT_EQ(DbgSort_Primitive, m->element.sort);
}

// A unit of version 2 between two of later versions.
struct LaterUnitCase {
  const char *what;
  uint16_t version;
  bool named;
};

class LaterVersions : public ::testing::TestWithParam<LaterUnitCase> {};

TEST_P(LaterVersions, AreEachPassedOverWithOneWarningAndTheOthersRead) {
  const LaterUnitCase &c = GetParam();
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die later = unit("lib.c", dw::LANG_C, {die(dw::TAG_variable, {text(dw::AT_name, "hidden_away")})}, 0x9000, 0x9100);
  if (!c.named) later.attributes.erase(later.attributes.begin());
  later.version = c.version;
  Die readable =
      unit("a.c", dw::LANG_C, {int_type(1), die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)})});
  testkit::image::InfoSections layout;
  std::vector<NamedSection> sections = encode({later, readable, later}, false, &layout);
  if (c.version >= 5) {
    // Version 5 puts the unit type and the address size before the
    // abbreviation offset: move the offset two bytes on.
    for (uint32_t start : {layout.unit_offsets[0], layout.unit_offsets[2]}) {
      Bytes &info = sections[0].bytes;
      Bytes offset(info.begin() + start + 6, info.begin() + start + 10);
      info[start + 6] = 0x11;  // a compile unit
      info[start + 7] = 4;
      std::copy(offset.begin(), offset.end(), info.begin() + start + 8);
    }
  }
  // Nothing in them is corrupt: the reading keeps no warning.
  EXPECT_EQ(0, read_dwarf(toolbox, table, sections));
  DbgVarItem *v = variable(table, "v");
  ASSERT_NE(nullptr, v) << "the readable unit is read";
  EXPECT_EQ(uintptr_t(DbgPrim_Int), v->type.detail);
  EXPECT_EQ(nullptr, variable(table, "hidden_away"));
  EXPECT_EQ(nullptr, procedure(table, "lib.c"));
  // Each says what it is and which version is read; a unit whose name is
  // not where this reader can read it goes without one.
  const bool named = c.named && c.version < 5;
  std::string expected = kReportHeader;
  for (uint32_t start : {layout.unit_offsets[0], layout.unit_offsets[2]}) {
    char line[200];
    if (named)
      snprintf(line, sizeof line,
               "WARNING: Compile unit 'lib.c' at 0x%x is of DWARF version %u, which this reader does not read (it "
               "reads version 2): passed over\n",
               unsigned(start), unsigned(c.version));
    else
      snprintf(line, sizeof line,
               "WARNING: A compile unit at 0x%x is of DWARF version %u, which this reader does not read (it reads "
               "version 2): passed over\n",
               unsigned(start), unsigned(c.version));
    expected += line;
  }
  EXPECT_EQ(expected, toolbox.printed());
}

// In the version 5 header the unit type and the address size stand before
// the abbreviation offset; the fixture's first entry is not where version 5
// has it, so no name is read there.
INSTANTIATE_TEST_SUITE_P(Versions, LaterVersions,
                         ::testing::Values(LaterUnitCase{"version 3", 3, true}, LaterUnitCase{"version 4", 4, true},
                                           LaterUnitCase{"version 3 unnamed", 3, false},
                                           LaterUnitCase{"version 5", 5, true}));

}  // namespace
}  // namespace dwarf_info_test
