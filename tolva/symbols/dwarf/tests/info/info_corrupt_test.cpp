// Corrupt variants of .debug_info and .debug_abbrev: cut units and tables,
// unknown forms, too many attributes, entries out of place, references out
// of the section and nesting without end.  Each gives an error or a warning
// and leaves the toolbox able to read good data.
#include <gtest/gtest.h>

#include "dwarf_info_fixture.h"

namespace dwarf_info_test {
namespace {

std::vector<Die> good_unit() {
  return {unit("good.c", dw::LANG_C,
               {base_type(1, "int", dw::ATE_signed, 4),
                die(dw::TAG_variable, {text(dw::AT_name, "v"), ref(dw::AT_type, 1)})})};
}

// After a corrupt read the same toolbox reads a good image into a new table.
void expect_usable(Toolbox &toolbox) {
  Dbg_SymTable *table = toolbox.new_table("good.elf");
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode(good_unit())));
  EXPECT_NE(nullptr, variable(table, "v"));
}

struct Corruption {
  const char *what;
  int expected;
  void (*corrupt)(std::vector<NamedSection> &sections);
};

// The corruptions, each made to the sections of the good unit.
void cut_in_last_entry(std::vector<NamedSection> &s) { s[0].bytes.resize(s[0].bytes.size() - 3); }
void cut_in_header(std::vector<NamedSection> &s) { s[0].bytes.resize(9); }
void unit_length_short(std::vector<NamedSection> &s) {
  s[0].bytes[0] = 12;  // the unit ends one byte into its first entry
  s[0].bytes[1] = s[0].bytes[2] = s[0].bytes[3] = 0;
}
void abbreviations_cut(std::vector<NamedSection> &s) { s[1].bytes.resize(5); }
void far_abbreviation_code(std::vector<NamedSection> &s) {
  Bytes code = uleb(0x100000);
  s[1].bytes.insert(s[1].bytes.end() - 1, code.begin(), code.end());
  s[1].bytes.insert(s[1].bytes.end() - 1, {dw::TAG_variable, 0, 0, 0});
}
// The header (11 bytes) and the unit entry (code, "good.c", language, two
// addresses: 17 bytes) come first; then the base type's code.
void undefined_code(std::vector<NamedSection> &s) { s[0].bytes[28] = 0x40; }
void no_abbreviations(std::vector<NamedSection> &s) { s.pop_back(); }

// what, expected, corrupt
const Corruption kCorruptions[] = {
    {"the unit cut in its last entry", kBadItem, cut_in_last_entry},
    {"the unit cut in its header", kBadItem, cut_in_header},
    {"the unit length short of its entries", kBadItem, unit_length_short},
    {"the abbreviation table cut", kBadItem, abbreviations_cut},
    {"an abbreviation code far beyond its table", kBadItem, far_abbreviation_code},
    {"an undefined code in the entries", kBadItem, undefined_code},
    {"no abbreviation section", 0x1033, no_abbreviations},
};

class CorruptSections : public ::testing::TestWithParam<Corruption> {};

TEST_P(CorruptSections, GiveAnErrorAndLeaveTheToolboxUsable) {
  Toolbox toolbox;
  std::vector<NamedSection> sections = encode(good_unit());
  GetParam().corrupt(sections);
  EXPECT_EQ(GetParam().expected, read_dwarf(toolbox, toolbox.new_table(), sections)) << GetParam().what;
  expect_usable(toolbox);
}

INSTANTIATE_TEST_SUITE_P(Variants, CorruptSections, ::testing::ValuesIn(kCorruptions));

// An abbreviation whose attribute has a form of unknown size.
class UnknownForms : public ::testing::TestWithParam<uint32_t> {};

TEST_P(UnknownForms, AbandonTheirUnitWithAWarningAndReadTheNext) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> units = {
      unit("bad.c", dw::LANG_C,
           {die(dw::TAG_variable, {text(dw::AT_name, "before")}),
            die(dw::TAG_variable, {text(dw::AT_name, "odd"), constant(dw::AT_decl_line, dw::FORM_data2, 7)}),
            die(dw::TAG_variable, {text(dw::AT_name, "after")})}),
      unit("next.c", dw::LANG_C, {die(dw::TAG_variable, {text(dw::AT_name, "next")})}),
  };
  std::vector<NamedSection> sections = encode(units);
  // The first unit's second abbreviation: name string, then decl_line in form data2 (05).
  Bytes &abbrev = sections[1].bytes;
  bool patched = false;
  for (size_t i = 0; i + 1 < abbrev.size(); ++i)
    if (abbrev[i] == dw::AT_decl_line && abbrev[i + 1] == dw::FORM_data2) {
      abbrev[i + 1] = uint8_t(GetParam());
      patched = true;
      break;
    }
  ASSERT_TRUE(patched);
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, sections));
  EXPECT_NE(nullptr, variable(table, "before"));
  EXPECT_EQ(nullptr, variable(table, "odd"));
  EXPECT_EQ(nullptr, variable(table, "after"));
  EXPECT_NE(nullptr, variable(table, "next"));
}

INSTANTIATE_TEST_SUITE_P(Forms, UnknownForms, ::testing::Values(0u, 0x17u, 0x7Fu));

TEST(CorruptEntries, MoreThan128AttributesOnOneEntry) {
  Toolbox toolbox;
  std::vector<DieAttribute> attributes;
  for (int i = 0; i < 129; ++i) attributes.push_back(constant(dw::AT_decl_line, dw::FORM_data1, i % 100));
  attributes.push_back(text(dw::AT_name, "crowded"));
  EXPECT_EQ(0x1007, read_dwarf(toolbox, toolbox.new_table(),
                               encode({unit("a.c", dw::LANG_C, {die(dw::TAG_variable, attributes)})})));
  expect_usable(toolbox);
}

TEST(CorruptEntries, EntriesOutOfTheirPlaceAreBadItems) {
  const Die misplaced[] = {
      die(dw::TAG_member, {text(dw::AT_name, "m")}),
      die(0x1C, {}),
      die(dw::TAG_enumerator, {text(dw::AT_name, "e")}),
      die(dw::TAG_subrange_type, {}),
  };
  for (const Die &entry : misplaced) {
    Toolbox toolbox;
    EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), encode({unit("a.c", dw::LANG_C, {entry})})))
        << entry.tag;
  }
  // A formal parameter outside a procedure or subroutine type is passed over.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(0, read_dwarf(toolbox, table,
                          encode({unit("a.c", dw::LANG_C,
                                       {die(dw::TAG_formal_parameter, {text(dw::AT_name, "p")})})})));
  EXPECT_EQ(nullptr, variable(table, "p"));
}

TEST(CorruptEntries, ATypeReferenceOutsideTheSectionIsReportedAndReadingGoesOn) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections =
      encode({unit("a.c", dw::LANG_C,
                   {die(dw::TAG_variable, {text(dw::AT_name, "v"), constant(dw::AT_type, dw::FORM_data4, 0x7FFF)}),
                    die(dw::TAG_variable, {text(dw::AT_name, "w")})})});
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, sections));
  // Primitive code -1: every bit of the detail word set (0xFFFFFFFF in the
  // 32-bit configuration).
  EXPECT_EQ(~uintptr_t(0), variable(table, "v")->type.detail);
  EXPECT_NE(nullptr, variable(table, "w"));
  EXPECT_NE(std::string::npos, toolbox.printed().find("ERROR: Cannot read type specification - "));
}

TEST(CorruptEntries, APointerToAnOffsetOutsideTheSectionIsABadItem) {
  Toolbox toolbox;
  EXPECT_EQ(kBadItem,
            read_dwarf(toolbox, toolbox.new_table(),
                       encode(
                           {unit("a.c", dw::LANG_C,
                                 {die(dw::TAG_pointer_type, {constant(dw::AT_type, dw::FORM_data4, 0x7FFF)})})})));
}

TEST(CorruptEntries, AStringRunningToTheUnitEndIsABadItem) {
  Toolbox toolbox;
  std::vector<NamedSection> sections =
      encode({unit("a.c", dw::LANG_C, {die(dw::TAG_variable, {text(dw::AT_name, "unterminated")})})});
  Bytes &info = sections[0].bytes;
  info.resize(info.size() - 2);  // the terminator of the name and the null entry go
  info[0] = uint8_t(info.size() - 4);
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, toolbox.new_table(), sections));
  expect_usable(toolbox);
}

TEST(CorruptEntries, NestingWithoutEndIsABadItemNotAnOverflow) {
  Toolbox toolbox;
  Die innermost = die(dw::TAG_variable, {text(dw::AT_name, "deep")});
  for (int i = 0; i < 600; ++i)
    innermost = die(dw::TAG_lexical_block, {constant(dw::AT_low_pc, dw::FORM_addr, 0x8000)}, {innermost});
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, table,
                                 encode({unit("a.c", dw::LANG_C,
                                              {die(dw::TAG_subprogram, {text(dw::AT_name, "f")}, {innermost})})})));
  EXPECT_EQ(nullptr, variable(table, "deep"));
  expect_usable(toolbox);
}

TEST(AbstractOrigins, TheOriginsAttributesAreAppended) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<Die> children = {
      die(dw::TAG_subprogram, {text(dw::AT_name, "inlinable"), constant(0x20, dw::FORM_data1, 1)}, {}, 1),
      die(0x1D, {ref(0x31, 1), constant(dw::AT_low_pc, dw::FORM_addr, 0x8010),
                 constant(dw::AT_high_pc, dw::FORM_addr, 0x8020)}),
  };
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("o.c", dw::LANG_C, children)})));
  std::vector<Dbg_DeclItem *> items = items_named(table, "inlinable", true);
  ASSERT_EQ(2u, items.size());
  // The newest is the inlined copy: named by its origin, with its own range.
  DbgProcItem *copy = static_cast<DbgProcItem *>(items[0]);
  EXPECT_EQ(DbgDecl_Procedure, copy->kind);
  EXPECT_EQ(0x8010u, copy->block.start);
  EXPECT_EQ(uint32_t(DbgDeclFlag_Inlined), copy->flags);
  EXPECT_EQ(DbgDecl_Hidden, items[1]->kind);
}

TEST(AbstractOrigins, AnOriginOutsideTheSectionIsABadItem) {
  Toolbox toolbox;
  EXPECT_EQ(kBadItem,
            read_dwarf(toolbox, toolbox.new_table(),
                       encode({unit("o.c", dw::LANG_C, {die(0x1D, {constant(0x31, dw::FORM_data4, 0x7FFF)})})})));
}

TEST(AbstractOrigins, TheAttributeLimitCountsTheOriginsToo) {
  Toolbox toolbox;
  std::vector<DieAttribute> many;
  for (int i = 0; i < 100; ++i) many.push_back(constant(dw::AT_decl_line, dw::FORM_data1, 1));
  std::vector<DieAttribute> copy = many;
  copy.push_back(ref(0x31, 1));
  EXPECT_EQ(0x1007,
            read_dwarf(toolbox, toolbox.new_table(),
                       encode({unit("o.c", dw::LANG_C, {die(dw::TAG_subprogram, many, {}, 1), die(0x1D, copy)})})));
}

}  // namespace
}  // namespace dwarf_info_test
