// Tests of the conversion from an assembler result (built by hand here) to an
// image description and a line program.
#include <gtest/gtest.h>

#include "assembly_image.h"

namespace testkit::image {
namespace {

// Checks the step from an assembler result to an image and a line program, and the later cut of
// one unit's rows out of that program. Each test builds its input from the one fixture below and
// hands it to convert_assembly, then compares names, addresses, types, rows or the error text with
// what is expected. The positions in the fixture matter: a symbol's expected type depends on the
// mapping symbol before it, and a row's file number on the order in which the files are met.
asm_::Result two_sections() {
  asm_::Result r;
  asm_::Section text;
  text.name = ".text";
  text.address = 0x8000;
  text.bytes.assign(0x20, 0);
  text.code = true;
  asm_::Section data;
  data.name = ".data";
  data.address = 0x9000;
  data.bytes.assign(8, 1);
  data.writable = true;
  r.sections = {text, data};
  // The number after each address is the index of the section, 0 for .text and 1 for .data. A
  // mapping symbol holds from its address up to the next one in that section, so $t reaches from
  // 0x8010 to 0x8018.
  r.mapping_symbols = {
      {"$a", 0x8000, 0}, {"$t", 0x8010, 0}, {"$b", 0x8018, 0}, {"$d", 0x801C, 0}, {"$d", 0x9000, 1}};
  // lisk_helper lies behind $t and after_pair behind $b, so both are plain functions here that
  // must come out as lisk_code, while start lies behind $a and stays a function. The section -1 of
  // limit means it belongs to none, and its section name comes out empty.
  r.symbols = {
      {"start", 0x8000, 16, 0, true, asm_::SymbolType::function},
      {"lisk_helper", 0x8012, 4, 0, false, asm_::SymbolType::function},
      {"after_pair", 0x801A, 2, 0, false, asm_::SymbolType::function},
      {"table", 0x9000, 8, 1, true, asm_::SymbolType::object},
      {"label", 0x8004, 0, 0, false, asm_::SymbolType::none},
      {"limit", 0x100, 0, -1, true, asm_::SymbolType::none},
  };
  // The marks are out of address order and two share 0x8004. The rows must come out ascending,
  // with those two kept in the order given here, util.h before prog.c.
  r.line_marks = {
      {0x8010, 0, "prog.c", 12, 3},
      {0x8000, 0, "prog.c", 10, 0},
      {0x8004, 0, "util.h", 2, 0},
      {0x8004, 0, "prog.c", 11, 5},
  };
  return r;
}

TEST(AssemblyImageTest, SectionsAndSymbols) {
  AssembledImage a = convert_assembly(two_sections(), ByteOrder::big, 0x8000);
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.image.order, ByteOrder::big);
  EXPECT_EQ(a.image.entry, 0x8000u);
  ASSERT_EQ(a.image.sections.size(), 2u);
  EXPECT_EQ(a.image.sections[0].name, ".text");
  EXPECT_TRUE(a.image.sections[0].code);
  EXPECT_FALSE(a.image.sections[0].writable);
  EXPECT_EQ(a.image.sections[0].bytes.size(), 0x20u);
  EXPECT_EQ(a.image.sections[1].address, 0x9000u);
  EXPECT_TRUE(a.image.sections[1].writable);

  struct Expected {
    const char *name;
    std::uint32_t value, size;
    const char *section;
    bool global;
    SymbolType type;
  };
  // Mapping symbols come first in their own order with size 0, then the other symbols in theirs.
  const Expected expected[] = {
      {"$a", 0x8000, 0, ".text", false, SymbolType::function},
      {"$t", 0x8010, 0, ".text", false, SymbolType::lisk_code},
      {"$b", 0x8018, 0, ".text", false, SymbolType::lisk_code},
      {"$d", 0x801C, 0, ".text", false, SymbolType::object},
      {"$d", 0x9000, 0, ".data", false, SymbolType::object},
      {"start", 0x8000, 16, ".text", true, SymbolType::function},
      {"lisk_helper", 0x8012, 4, ".text", false, SymbolType::lisk_code},
      {"after_pair", 0x801A, 2, ".text", false, SymbolType::lisk_code},
      {"table", 0x9000, 8, ".data", true, SymbolType::object},
      {"label", 0x8004, 0, ".text", false, SymbolType::none},
      {"limit", 0x100, 0, "", true, SymbolType::none},
  };
  // A fatal check, since the loop below indexes the image by the length of the table.
  ASSERT_EQ(a.image.symbols.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Symbol &s = a.image.symbols[i];
    EXPECT_EQ(s.name, expected[i].name) << i;
    EXPECT_EQ(s.value, expected[i].value) << s.name;
    EXPECT_EQ(s.size, expected[i].size) << s.name;
    EXPECT_EQ(s.section, expected[i].section) << s.name;
    EXPECT_EQ(s.global, expected[i].global) << s.name;
    EXPECT_EQ(s.type, expected[i].type) << s.name;
  }
}

TEST(AssemblyImageTest, StandardLinkersWriteUntypedMarkersAndOddLiskFunctions) {
  AssembledImage a = convert_assembly(two_sections(), ByteOrder::little, 0x8000, SymbolStyle::standard);
  ASSERT_TRUE(a.ok()) << a.error;
  // In this style the Lisk functions move by bit 0, as 0x8012 gives 0x8013 and 0x801A gives
  // 0x801B; start keeps 0x8000.
  struct Expected {
    const char *name;
    std::uint32_t value;
    SymbolType type;
  };
  // Mapping symbols untyped, a name met again numbered; Lisk functions (after
  // "$t" and "$b") as functions at their address with bit 0 set.
  const Expected expected[] = {
      {"$a", 0x8000, SymbolType::none},
      {"$t", 0x8010, SymbolType::none},
      {"$b", 0x8018, SymbolType::none},
      {"$d", 0x801C, SymbolType::none},
      {"$d.1", 0x9000, SymbolType::none},
      {"start", 0x8000, SymbolType::function},
      {"lisk_helper", 0x8013, SymbolType::function},
      {"after_pair", 0x801B, SymbolType::function},
      {"table", 0x9000, SymbolType::object},
      {"label", 0x8004, SymbolType::none},
      {"limit", 0x100, SymbolType::none},
  };
  ASSERT_EQ(a.image.symbols.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Symbol &s = a.image.symbols[i];
    EXPECT_EQ(s.name, expected[i].name) << i;
    EXPECT_EQ(s.value, expected[i].value) << s.name;
    EXPECT_EQ(s.type, expected[i].type) << s.name;
  }
}

TEST(AssemblyImageTest, LineMarksBecomeOneSequencePerSection) {
  AssembledImage a = convert_assembly(two_sections(), ByteOrder::little, 0x8000);
  ASSERT_TRUE(a.ok()) << a.error;
  ASSERT_EQ(a.lines.files.size(), 2u);
  EXPECT_EQ(a.lines.files[0].name, "prog.c");
  EXPECT_EQ(a.lines.files[1].name, "util.h");
  EXPECT_EQ(a.lines.files[1].directory, 0u);
  // Both sections have bytes, but no mark names .data, so one sequence is left.
  ASSERT_EQ(a.lines.sequences.size(), 1u);
  const LineSequence &s = a.lines.sequences[0];
  EXPECT_EQ(s.end_address, 0x8020u);
  struct Row {
    std::uint32_t address, file, line, column;
  };
  // File numbers count from 1, so 1 is files[0], prog.c, and 2 is files[1], util.h.
  const Row rows[] = {{0x8000, 1, 10, 0}, {0x8004, 2, 2, 0}, {0x8004, 1, 11, 5}, {0x8010, 1, 12, 3}};
  ASSERT_EQ(s.rows.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.rows[i].address, rows[i].address) << i;
    EXPECT_EQ(s.rows[i].file, rows[i].file) << i;
    EXPECT_EQ(s.rows[i].line, rows[i].line) << i;
    EXPECT_EQ(s.rows[i].column, rows[i].column) << i;
    EXPECT_TRUE(s.rows[i].is_stmt) << i;
  }
}

TEST(AssemblyImageTest, AUnitsProgramIsCutFromTheLinkedOneByItsInputSections) {
  AssembledImage a = convert_assembly(two_sections(), ByteOrder::little, 0x8000);
  ASSERT_TRUE(a.ok()) << a.error;
  struct Row {
    std::uint32_t address, file, line;
    // Lets EXPECT_EQ compare whole vectors of rows; the column is left out of the comparison.
    bool operator==(const Row &other) const {
      return address == other.address && file == other.file && line == other.line;
    }
  };
  auto rows_of = [](const LineSequence &sequence) {
    std::vector<Row> rows;
    for (const LineRow &r : sequence.rows) rows.push_back({r.address, r.file, r.line});
    return rows;
  };
  // The unit's sections in its compiler's order, the second below the first;
  // util.h is met first, so it is the unit's file 1.
  std::string error;
  // Each pair is a half-open address range, so the row at 0x8010 falls outside the first one.
  LineProgram unit = unit_line_program(a.lines, {{0x8004, 0x8010}, {0x8000, 0x8004}}, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(unit.files.size(), 2u);
  EXPECT_EQ(unit.files[0].name, "util.h");
  EXPECT_EQ(unit.files[1].name, "prog.c");
  EXPECT_EQ(unit.version, a.lines.version);
  ASSERT_EQ(unit.sequences.size(), 2u);
  EXPECT_EQ(rows_of(unit.sequences[0]), (std::vector<Row>{{0x8004, 1, 2}, {0x8004, 2, 11}}));
  EXPECT_EQ(unit.sequences[0].end_address, 0x8010u);
  EXPECT_EQ(rows_of(unit.sequences[1]), (std::vector<Row>{{0x8000, 2, 10}}));
  EXPECT_EQ(unit.sequences[1].end_address, 0x8004u);

  // The last row starts at 0x8010, before the second range, and none starts inside it. The call
  // then yields no sequence at all, although the first range alone has rows.
  unit = unit_line_program(a.lines, {{0x8000, 0x8010}, {0x8014, 0x8020}}, error);
  EXPECT_EQ(error, "no line row lies in the input section at 0x8014");
  EXPECT_TRUE(unit.sequences.empty());
}

TEST(AssemblyImageTest, FailuresAreReported) {
  struct Case {
    const char *what;
    void (*change)(asm_::Result &);
    const char *message;
  };
  const Case cases[] = {
      {"assembly errors",
       [](asm_::Result &r) {
         // Two errors are given and the message carries just the first.
         r.errors = {{7, "unknown mnemonic"}, {9, "other"}};
       },
       "the assembly failed: line 7: unknown mnemonic"},
      {"mark outside", [](asm_::Result &r) { r.line_marks[0].section = 5; },
       "a line mark for prog.c lies outside every section"},
      {"negative line", [](asm_::Result &r) { r.line_marks[2].line = -1; },
       "a line mark for util.h has a negative line or column"},
  };
  for (const Case &c : cases) {
    // A fresh fixture for each case, so one change does not carry over into the next.
    asm_::Result r = two_sections();
    c.change(r);
    EXPECT_EQ(convert_assembly(r, ByteOrder::little, 0).error, c.message) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
