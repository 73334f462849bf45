// The passes over .debug_info: unit headers, the abbreviation-pointer
// correction, the sections a read needs, languages, the strict check and
// interruption.
#include "scratch_stream.h"
#include <gtest/gtest.h>

#include <cstdio>

#include "dwarf2_readers.h"
#include "dwarf_info_fixture.h"
#include "symtab_tasks.h"

namespace dwarf_info_test {
namespace {

Die plain_unit(const std::string &name, std::vector<Die> children = {}) {
  return unit(name, dw::LANG_C, std::move(children));
}

// A version 2 unit header takes 11 bytes (length 4, version 2, abbreviation offset 4, address size
// 1), so 8 bytes cannot hold one. The reader treats this as nothing to read: it returns 0 and the
// root stays without procedures.
TEST(InfoPasses, EightBytesOfInformationHoldNoUnit) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(0, read_dwarf(toolbox, table, {{".debug_info", Bytes(8, 0)}, {".debug_abbrev", {0}}}));
  EXPECT_EQ(nullptr, dbg_hl_root(table)->block.procedures);
}

TEST(InfoPasses, InformationWithoutAbbreviationsIsRefused) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections = encode({plain_unit("a.c")});
  // encode puts .debug_info at index 0 and the abbreviations at index 1, as the tests below index
  // them. This step relies on the abbreviations also being the last section.
  sections.pop_back();
  EXPECT_EQ(0x1033, read_dwarf(toolbox, table, sections));
}

// The range given to unit() comes back unchanged in block.start and block.end, so the end is the
// high address itself and not a length.
TEST(InfoPasses, AUnitBecomesAProcedureLikeItemOfTheRoot) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({unit("dir/a.c", dw::LANG_C, {}, 0x8000, 0x8400)})));
  DbgProcItem *item = procedure(table, "dir/a.c");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(DbgDecl_Procedure, item->kind);
  EXPECT_EQ(&dbg_hl_root(table)->block, item->scope);
  EXPECT_EQ(-1, item->argument_count);
  EXPECT_EQ(0x8000u, item->block.start);
  EXPECT_EQ(0x8400u, item->block.end);
  ASSERT_NE(nullptr, item->file);
  // The item and its source file point at each other, so either can be reached from the other.
  EXPECT_EQ(item, item->file->unit_item);
  EXPECT_EQ(2, item->file->flags);  // no line program
  EXPECT_EQ(1, item->file->language);
}

// The source file record depends on the name. Without one the unit still gets its item and its
// address range, but the table's list of source files stays empty.
TEST(InfoPasses, AUnitWithoutANameHasNoSourceFile) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die nameless = die(dw::TAG_compile_unit, {constant(dw::AT_language, dw::FORM_data1, dw::LANG_C),
                                            constant(dw::AT_low_pc, dw::FORM_addr, 0x8000),
                                            constant(dw::AT_high_pc, dw::FORM_addr, 0x8100)});
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({nameless})));
  DbgProcItem *item = procedure(table, "");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(nullptr, item->file);
  EXPECT_EQ(0x8000u, item->block.start);
  EXPECT_EQ(nullptr, table->source_files);
}

TEST(InfoPasses, ASectionPastTheFilesEndIsAShortFile) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  FILE *file = testkit::scratch_stream();
  ASSERT_NE(nullptr, file);
  std::fwrite("sixteen bytes...", 1, 16, file);
  // The bytes must leave the stdio buffer before the reader uses the stream. C also requires a
  // flush or a seek between writing to a stream and reading from it.
  std::fflush(file);
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  debug_sections_add(&lists, DbgSections_Dwarf2, ".debug_abbrev", 0, 8);
  // .debug_abbrev covers bytes 0 to 7 and fits in the 16-byte file. .debug_info would run from 8
  // to 8 + 64 = 72, so it is the section that makes the file too short.
  debug_sections_add(&lists, DbgSections_Dwarf2, ".debug_info", 8, 64);
  DbgProducerRecord producer = {0, 0, 0};
  EXPECT_EQ(0x1035, dwarf2_read(toolbox.state(), file, table, lists.heads[DbgSections_Dwarf2], &producer));
  debug_sections_free(&lists);
  std::fclose(file);
}

// A unit header patched in one field: (offset, size, value).
struct HeaderPatch {
  const char *what;
  size_t offset;
  int size;
  // Two values are replaced in the test by sizes known only after encoding: 0xFFFFFFFF by the size
  // of the abbreviation section, 0xFFFFFFFE by the size of .debug_info.
  uint32_t value;
};

class UnitHeaders : public ::testing::TestWithParam<HeaderPatch> {};

TEST_P(UnitHeaders, AHeaderThatDoesNotFitIsABadItem) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  std::vector<NamedSection> sections = encode({plain_unit("a.c")});
  Bytes &info = sections[0].bytes;
  const HeaderPatch &patch = GetParam();
  uint32_t value = patch.value == 0xFFFFFFFF ? uint32_t(sections[1].bytes.size()) : patch.value;
  // The unit length does not count its own 4 bytes, so a length equal to the whole section makes
  // the unit end 4 bytes past it.
  if (patch.value == 0xFFFFFFFE) value = uint32_t(info.size());
  // Written low byte first to match the little-endian image: version 6 in two bytes becomes 06 00.
  for (int i = 0; i < patch.size; ++i) info[patch.offset + size_t(i)] = uint8_t(value >> (8 * i));
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, table, sections)) << patch.what;
  EXPECT_EQ(nullptr, procedure(table, "a.c"));
}

// The offsets follow the unit header: length at 0, version at 4, abbreviation offset at 6, address
// size at 10, then the first entry's code at 11.
INSTANTIATE_TEST_SUITE_P(Fields, UnitHeaders,
                         ::testing::Values(HeaderPatch{"version 6", 4, 2, 6}, HeaderPatch{"version 1", 4, 2, 1},
                                           HeaderPatch{"abbreviation offset at the section size", 6, 4, 0xFFFFFFFF},
                                           HeaderPatch{"length above the section", 0, 4, 0xFFFFFFFE},
                                           HeaderPatch{"first entry of an undefined code", 11, 1, 5}));

// The variable stands where the unit's own entry belongs, so the whole unit is refused.
TEST(InfoPasses, AUnitWhoseFirstEntryIsNotACompileUnitIsABadItem) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(kBadItem, read_dwarf(toolbox, table, encode({die(dw::TAG_variable, {text(dw::AT_name, "v")})})));
}

// The second unit's abbreviation offset moved k bytes past the start of its
// table (14 bytes into .debug_abbrev: the first unit's table is 14 bytes).
struct Displacement {
  uint32_t bytes;
  bool corrected;
};

class AbbreviationPointers : public ::testing::TestWithParam<Displacement> {};

// Each unit has its own table of 14 bytes, so the second one starts at 14. Pointers 15, 16 and 17
// are moved back to 14, 14 itself is accepted silently, and 18 is used as it stands.
TEST_P(AbbreviationPointers, UpToThreeBytesPastATableAreMovedBack) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  testkit::image::InfoSections layout;
  std::vector<NamedSection> sections = encode({plain_unit("a.c"), plain_unit("b.c")}, false, &layout);
  // Guards the constant 14 used below. If the encoding changed the size of a table, the second one
  // would start elsewhere and the displacements would mean nothing.
  ASSERT_EQ(28u, sections[1].bytes.size());
  uint32_t second = layout.unit_offsets[1];
  uint32_t pointer = 14 + GetParam().bytes;
  for (int i = 0; i < 4; ++i) sections[0].bytes[second + 6 + size_t(i)] = uint8_t(pointer >> (8 * i));

  int result = read_dwarf(toolbox, table, sections);
  char message[128];
  // For a displacement of 2 the pointer is 16, so the text runs "from 0x10 to 0xe".
  snprintf(message, sizeof message, "WARNING: Had to correct pointer to abbreviation table from 0x%x to 0xe\n",
           unsigned(pointer));
  // A corrected pointer is reported as kCorrupt, yet reading goes on and b.c reaches the table.
  // This result therefore does not mean that nothing was read.
  if (GetParam().corrected) {
    EXPECT_EQ(kCorrupt, result);
    EXPECT_NE(std::string::npos, toolbox.printed().find("Problems when loading image 'image.elf'."));
    EXPECT_NE(std::string::npos, toolbox.printed().find(message));
    EXPECT_NE(nullptr, procedure(table, "b.c"));
  } else if (GetParam().bytes == 0) {
    EXPECT_EQ(0, result);
    EXPECT_EQ("", toolbox.printed());
    EXPECT_NE(nullptr, procedure(table, "b.c"));
  } else {
    // Taken as it is: the table read there does not define the unit's code.
    EXPECT_EQ(kBadItem, result);
    EXPECT_EQ(std::string::npos, toolbox.printed().find("Had to correct"));
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, AbbreviationPointers,
                         ::testing::Values(Displacement{0, false}, Displacement{1, true}, Displacement{2, true},
                                           Displacement{3, true}, Displacement{4, false}));

TEST(InfoPasses, UnitsPaddedToAWordBoundaryAreFound) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  testkit::image::InfoSections layout;
  std::vector<NamedSection> sections = encode({plain_unit("a.c"), plain_unit("bb.c")}, false, &layout);
  Bytes &info = sections[0].bytes;
  uint32_t second = layout.unit_offsets[1];
  // At an aligned offset the expression below would insert 4 bytes instead of none, and the test
  // would no longer show padding up to a boundary.
  ASSERT_NE(0u, second % 4);
  // The zeros go between the units while the first unit's length stays as it was, so they belong
  // to no unit and the reader has to step over them. A remainder of 1 gives 3 bytes.
  info.insert(info.begin() + second, 4 - second % 4, 0);
  ASSERT_EQ(0, read_dwarf(toolbox, table, sections));
  EXPECT_NE(nullptr, procedure(table, "bb.c"));
}

struct LanguageCase {
  uint32_t dwarf_language;
  int32_t code;
};

class UnitLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(UnitLanguages, TheLanguageOfTheUnitHoldingTheEntryIsReported) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // Address 0x9004 lies in x.c (0x9000 to 0xA000) and not in c.c, so the reported language must be
  // that of the second unit.
  DbgProducerRecord producer = {0x9004, -1, 0};
  std::vector<Die> units = {unit("c.c", dw::LANG_C, {}, 0x8000, 0x9000),
                            unit("x.c", GetParam().dwarf_language, {}, 0x9000, 0xA000)};
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode(units), &producer));
  EXPECT_EQ(GetParam().code, producer.language);
  // One bit for each language met: bit 1 for c.c, and the bit numbered by the code for x.c. Code 3
  // gives 2 | 8 = 10; code 1 gives just 2.
  EXPECT_EQ((1u << 1) | (1u << GetParam().code), producer.languages);
  EXPECT_EQ(GetParam().code, source_file(table, "x.c")->language);
}

// Several DWARF languages share a code, as 1 and 2 or 7 and 8 do. 0x0C gets code 0, which still
// sets bit 0 and makes the mask 3.
INSTANTIATE_TEST_SUITE_P(Codes, UnitLanguages,
                         ::testing::Values(LanguageCase{1, 1}, LanguageCase{2, 1}, LanguageCase{9, 2},
                                           LanguageCase{7, 3}, LanguageCase{8, 3}, LanguageCase{4, 5},
                                           LanguageCase{0x0C, 0}));

// The two variables differ in the declaration flag, which decides below whether a child of the
// unknown tag is kept.
Die namespace_with_variables() {
  return die(0x39, {text(dw::AT_name, "space")},
             {die(dw::TAG_variable, {text(dw::AT_name, "inside")}),
              die(dw::TAG_variable, {text(dw::AT_name, "declared"), flag(dw::AT_declaration)})});
}

TEST(InfoPasses, AnUnknownTagIsPassedOverWithItsChildrenExceptDeclarations) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  ASSERT_EQ(0, read_dwarf(toolbox, table, encode({plain_unit("a.c", {namespace_with_variables()})})));
  EXPECT_EQ(nullptr, variable(table, "inside"));
  EXPECT_NE(nullptr, variable(table, "declared"));
}

TEST(InfoPasses, StrictReadingEndsAtAnUnknownTag) {
  Toolbox toolbox;
  toolbox.set_strict(true);
  Dbg_SymTable *table = toolbox.new_table();
  EXPECT_EQ(kCorrupt, read_dwarf(toolbox, table, encode({plain_unit("a.c", {namespace_with_variables()})})));
  EXPECT_NE(nullptr, procedure(table, "a.c"));  // what was read stays
}

// A normal read skips attribute 0x1B and returns 0, while the same data ends a strict read.
// Strictness is set on the toolbox, hence the second one.
TEST(InfoPasses, StrictReadingEndsAtAnUnknownAttribute) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  Die with_directory = plain_unit("a.c");
  with_directory.attributes.push_back(text(0x1B, "/src"));
  EXPECT_EQ(0, read_dwarf(toolbox, table, encode({with_directory})));
  Toolbox strict;
  strict.set_strict(true);
  EXPECT_EQ(kCorrupt, read_dwarf(strict, strict.new_table(), encode({with_directory})));
}

TEST(InfoPasses, ClearingTheLongOperationFlagInterruptsBetweenUnits) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table();
  // The flag is already clear when the read starts, yet a.c is still read. An interruption takes
  // effect once a unit is done, and what was read until then stays in the table.
  toolbox.state()->long_operation = 0;
  EXPECT_EQ(0x1001, read_dwarf(toolbox, table, encode({plain_unit("a.c"), plain_unit("b.c")})));
  EXPECT_NE(nullptr, procedure(table, "a.c"));
  EXPECT_EQ(nullptr, procedure(table, "b.c"));
}

}  // namespace
}  // namespace dwarf_info_test
