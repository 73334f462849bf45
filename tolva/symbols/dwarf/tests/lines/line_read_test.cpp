// Reading .debug_line into sequences and source files, and the faults of
// line-program headers and sections.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dwarf2_line.h"
#include "dwarf_constants.h"
#include "dwarf_fixture.h"
#include "line_sections.h"

namespace dwarf_test {
namespace {

namespace dw = testkit::image::dw;

// Feeds whole .debug_line sections to read_lines and checks what comes back for the units listed.
// A section comes from encode for a program described by rows, or from raw_unit for one with
// chosen header fields and opcodes; the list gives each unit's name, program offset and own
// offset, and for some a mark as the maker's. Units of one program share one reading through
// reader_data, while a program with a refused header leaves that null and sets a warning, with the
// result still 0. The heading defined here opens the printed report, so tests of the exact text
// put it before their messages.
const std::string kReportHeader =
    "\nProblems when loading image ''.\n"
    "Debugging may be impaired because of the following reason(s):\n"
    "-------------------------------------------------------------\n";

// Follows the list in its own order, so a comparison with the result also checks which file comes
// first.
std::vector<std::string> names_of(const DbgLineFileEntry &entry) {
  std::vector<std::string> names;
  for (const DbgLineSourceNode *node = entry.files; node; node = node->next) names.push_back(node->file->name);
  return names;
}

TEST(LineRead, EveryFileOfTheProgramSharesTheUnitsSequences) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("main");
  Bytes section = encode(main_program());
  LinesRead read = read_lines(toolbox, table, section, {{"main.c", 0, 0x0B}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(0, read.warning);
  EXPECT_EQ("", toolbox.printed());

  Dbg_SourceFile *unit = read.unit_files[0];
  std::vector<Dbg_LineSequence *> sequences = sequences_of(unit);
  ASSERT_EQ(2u, sequences.size());
  // Sequence 1 holds a row of util.h on line 3, so its lines go from 3 to 12.
  EXPECT_EQ(3, sequences[0]->lowest_line);
  EXPECT_EQ(12, sequences[0]->highest_line);
  EXPECT_EQ(0, sequences[0]->lines_ascending);
  // The end address of the sequence, 4 bytes behind its last row at 0x8010.
  EXPECT_EQ(0x8014u, sequences[0]->high_address);
  EXPECT_EQ(19, sequences[1]->lowest_line);
  EXPECT_EQ(21, sequences[1]->highest_line);

  // Directory 1 and the file name are joined with a backslash, and the file is found under the
  // joined name.
  Dbg_SourceFile *header = find_file(table, "inc\\util.h");
  ASSERT_NE(nullptr, header);
  // The header is no unit of the list. Its record is made from the program's file table and takes
  // over the unit's reading and flags.
  EXPECT_EQ(unit->reader_data, header->reader_data);
  EXPECT_EQ(&kDwarf2LineInfo, header->line_info);
  EXPECT_EQ(unit->flags, header->flags);

  const Dbg_LineTable &lines = *sequences[0]->table;
  ASSERT_EQ(2, lines.file_count);
  ASSERT_EQ(1, lines.directory_count);
  // Directories and files count from 1. main.c has directory 0, which adds nothing to its name.
  EXPECT_STREQ("inc", lines.directories[1]);
  EXPECT_EQ(std::vector<std::string>({"main.c"}), names_of(lines.files[1]));
  // The entry's own file stands first, then the unit. For entry 1 both are the same file, which is
  // listed once.
  EXPECT_EQ(std::vector<std::string>({"inc\\util.h", "main.c"}), names_of(lines.files[2]));
}

TEST(LineRead, AVersionThreeProgramReadsAsVersionTwo) {
  // Assemblers write version 3 by default, with the same header.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("three");
  testkit::image::LineProgram program = main_program();
  program.version = 3;
  Bytes section = encode(program);
  // Byte 4 is the low byte of the version, behind the four bytes of the unit length. The check
  // makes sure that the encoder kept the 3.
  ASSERT_EQ(3, section[4]);
  // The second unit carries the maker's mark and names the same program. One unit without the mark
  // is enough for version 3 to be read.
  LinesRead read = read_lines(toolbox, table, section, {{"main.c", 0, 0x0B}, {"maker.c", 0, 0x40, true}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(0, read.warning);
  EXPECT_EQ("", toolbox.printed());
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(2u, sequences.size());
  EXPECT_EQ(3, sequences[0]->lowest_line);
  EXPECT_EQ(0x8014u, sequences[0]->high_address);
  EXPECT_EQ(19, sequences[1]->lowest_line);
}

TEST(LineRead, AVersionThreeProgramOfTheMakersUnitsAloneKeepsTheRefusal) {
  // The maker's compiler writes version 2: its reading refuses version 3.
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("");
  testkit::image::LineProgram program = main_program();
  program.version = 3;
  Bytes section = encode(program);
  LinesRead read = read_lines(toolbox, table, section, {{"main.c", 0, 0x0B, true}});
  // A refused program does not fail the reading as a whole: the result is 0, and the fault shows
  // in the warning and the report.
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  EXPECT_EQ(kReportHeader + "ERROR: DW_AT_stmt_list in compile unit 0xb points to invalid line info program 0x0\n",
            toolbox.printed());
  EXPECT_EQ(nullptr, read.unit_files[0]->reader_data);
}

TEST(LineRead, TwoUnitsOfOneProgramShareOneReading) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("twice");
  Bytes section = encode(main_program());
  LinesRead read = read_lines(toolbox, table, section, {{"main.c", 0, 0x0B}, {"other.c", 0, 0x80}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(2u, sequences_of(read.unit_files[0]).size());
  // Equal pointers prove that both units took the same reading.
  EXPECT_EQ(read.unit_files[0]->reader_data, read.unit_files[1]->reader_data);
  const Dbg_LineTable &lines = *sequences_of(read.unit_files[0])[0]->table;
  // main.c is both the entry's own file and the first unit, so it appears once; other.c follows as
  // the second unit.
  EXPECT_EQ(std::vector<std::string>({"main.c", "other.c"}), names_of(lines.files[1]));
}

TEST(LineRead, TwoProgramsGiveEachUnitItsOwnSequences) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("two");
  Bytes section = encode(main_program());
  // Taken before the second program is appended, as the old size is where that program starts.
  size_t second_offset = section.size();
  RawUnit other;
  other.files = {{"other.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x5000);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  other.body = body.take();
  Bytes second = raw_unit(other);
  section.insert(section.end(), second.begin(), second.end());
  LinesRead read =
      read_lines(toolbox, table, section, {{"main.c", 0, 0x0B}, {"other.c", uint32_t(second_offset), 0x80}});
  ASSERT_EQ(0, read.result);
  ASSERT_EQ(1u, sequences_of(read.unit_files[1]).size());
  EXPECT_EQ(0x5000u, sequences_of(read.unit_files[1])[0]->low_address);
  EXPECT_EQ(2u, sequences_of(read.unit_files[0]).size());
}

TEST(LineRead, UnitsOfTwoProgramsInTurnEachKeepTheirOwnOrder) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("turns");
  Bytes section = encode(main_program());
  uint32_t second_offset = uint32_t(section.size());
  RawUnit other;
  other.files = {{"other.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x5000);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  other.body = body.take();
  Bytes second = raw_unit(other);
  section.insert(section.end(), second.begin(), second.end());
  // The offsets alternate, so a unit's program is never the one of the unit just before it.
  // Sharing that looked back by a single unit would fail here.
  LinesRead read = read_lines(toolbox, table, section,
                              {{"a.c", 0, 0x0B},
                               {"b.c", second_offset, 0x40},
                               {"c.c", 0, 0x80},
                               {"d.c", second_offset, 0xC0},
                               {"e.c", 0, 0x100}});
  ASSERT_EQ(0, read.result);
  const std::vector<Dbg_SourceFile *> &units = read.unit_files;
  ASSERT_NE(nullptr, units[0]->reader_data);
  ASSERT_NE(nullptr, units[1]->reader_data);
  EXPECT_NE(units[0]->reader_data, units[1]->reader_data);
  for (size_t i : {2u, 4u}) EXPECT_EQ(units[0]->reader_data, units[i]->reader_data) << i;
  EXPECT_EQ(units[1]->reader_data, units[3]->reader_data);

  // Each entry names its own file (unlike the first unit's), then the units
  // of its program in the order they were read.
  const Dbg_LineTable &first = *sequences_of(units[0])[0]->table;
  EXPECT_EQ(std::vector<std::string>({"main.c", "a.c", "c.c", "e.c"}), names_of(first.files[1]));
  EXPECT_EQ(std::vector<std::string>({"inc\\util.h", "a.c", "c.c", "e.c"}), names_of(first.files[2]));
  const Dbg_LineTable &later = *sequences_of(units[1])[0]->table;
  EXPECT_EQ(std::vector<std::string>({"other.c", "b.c", "d.c"}), names_of(later.files[1]));
  // main.c is not among the units, so its record comes from the file table, and it shares the
  // reading of the program at offset 0.
  Dbg_SourceFile *main_file = find_file(table, "main.c");
  ASSERT_NE(nullptr, main_file);
  EXPECT_EQ(units[0]->reader_data, main_file->reader_data);
}

// The programs of two units that include ring.h, each with the header's
// line 7 in an instance of its own: a.cpp's at 0x8100, b.cpp's at 0x8200.
struct TwoPrograms {
  Bytes section;
  // Where b.cpp's program starts in the section; a.cpp's starts at 0.
  uint32_t second_offset;
};

TwoPrograms two_units_of_one_header() {
  using testkit::image::LineFile;
  using testkit::image::LineProgram;
  using testkit::image::LineRow;
  using testkit::image::LineSequence;
  auto program_of = [](const char *unit, uint32_t code, uint32_t instance) {
    LineProgram program;
    program.files = {LineFile{unit, 0, 0, 0}, LineFile{"ring.h", 0, 0, 0}};
    LineSequence own;
    own.rows = {LineRow{code, 1, 3, 1, true}};
    own.end_address = code + 4;
    LineSequence in_header;
    in_header.rows = {LineRow{instance, 2, 7, 9, true}};
    in_header.end_address = instance + 4;
    program.sequences = {own, in_header};
    return encode(program);
  };
  TwoPrograms programs = {program_of("a.cpp", 0x8000, 0x8100), 0};
  // Must come before the insert, while the size is still that of a.cpp's program alone. The 0
  // above only holds the place.
  programs.second_offset = uint32_t(programs.section.size());
  Bytes second = program_of("b.cpp", 0x8040, 0x8200);
  programs.section.insert(programs.section.end(), second.begin(), second.end());
  return programs;
}

TEST(LineRead, AHeaderOfSeveralUnitsProgramsHasARecordForEachProgramButInTheMakersUnits) {
  const TwoPrograms programs = two_units_of_one_header();
  // Each record of ring.h, newest first, by the unit whose sequences it takes.
  const struct {
    const char *name;
    bool maker;
    std::vector<int> units;  // index of the unit whose program's sequences the record has
  } cases[] = {
      {"other producers: a record for each program", false, {1, 0}},
      {"the maker's units: one record, the last program's", true, {1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new toolbox and table for each case, so that records of ring.h from one case are not
    // counted in the other.
    Toolbox toolbox;
    Dbg_SymTable *table = toolbox.new_table("header");
    LinesRead read = read_lines(toolbox, table, programs.section,
                                {{"a.cpp", 0, 0x0B, c.maker}, {"b.cpp", programs.second_offset, 0x80, c.maker}});
    ASSERT_EQ(0, read.result);
    EXPECT_EQ(0, read.warning);
    std::vector<int> units;
    for (Dbg_SourceFile *file = table->source_files; file; file = file->next) {
      if (std::string(file->name) != "ring.h") continue;
      EXPECT_EQ(&kDwarf2LineInfo, file->line_info);
      // A record belongs to the program whose reading it points at. Walking from the head of the
      // list gives {1, 0} when b.cpp's record stands in front of a.cpp's.
      for (int unit = 0; unit < 2; ++unit)
        if (file->reader_data == read.unit_files[size_t(unit)]->reader_data) units.push_back(unit);
    }
    EXPECT_EQ(c.units, units);
    // The header's instance in a program is the sequence after the unit's own code.
    for (int unit : c.units) {
      std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[size_t(unit)]);
      ASSERT_EQ(2u, sequences.size());
      EXPECT_EQ(unit == 0 ? 0x8100u : 0x8200u, sequences[1]->low_address);
    }
  }
}

TEST(LineRead, AProgramOffsetOutsideTheSectionEndsTheReading) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("outside");
  Bytes section = encode(main_program());
  // The size of the section is the first offset behind its last byte, so no program can start
  // there. Unlike a bad header, this makes the result itself an error.
  LinesRead read = read_lines(toolbox, table, section, {{"main.c", uint32_t(section.size()), 0x0B}});
  EXPECT_EQ(ErrMess_DbgTableFormat, read.result);
  EXPECT_EQ(nullptr, read.unit_files[0]->reader_data);
}

TEST(LineRead, ADirectoryIndexOutOfRangeIsReportedAndTakenAsZero) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("dirs");
  RawUnit unit;
  unit.directories = {"inc"};
  // One directory is given, so index 5 of b.h is out of range.
  unit.files = {{"a.c", 0}, {"b.h", 5}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_set_file);
  body.uleb(2);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  unit.body = body.take();
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  // Header 10 bytes, fields 5, opcode lengths 9, "inc" and its end 5, "a.c" 4 and three
  // numbers 3: the entry of b.h starts at 0x24.
  EXPECT_EQ(kReportHeader +
                "WARNING: Directory index entry for file 'b.h' at position 0x24 out of range (set to zero)\n",
            toolbox.printed());
  const Dbg_LineTable &lines = *sequences_of(read.unit_files[0])[0]->table;
  // With directory 0 the name gets no prefix, so the file is found as plain b.h.
  EXPECT_EQ(0u, lines.files[2].directory);
  EXPECT_NE(nullptr, find_file(table, "b.h"));
}

// Header faults: each makes the program be passed over with the header message.
struct HeaderFault {
  const char *name;
  // Changes a good unit before it is encoded. The entries are lambdas without captures, which
  // convert to a plain function pointer.
  void (*spoil)(RawUnit &unit);
};

// Each entry spoils one thing in the header. A length_adjust of 1, for instance, makes the stored
// unit length one more than the bytes that follow it.
const HeaderFault kHeaderFaults[] = {
    {"version 4", [](RawUnit &u) { u.version = 4; }},
    {"line range 0", [](RawUnit &u) { u.line_range = 0; }},
    {"opcode base 0", [](RawUnit &u) { u.opcode_base = 0; }},
    {"unit longer than the section", [](RawUnit &u) { u.length_adjust = 1; }},
    {"opcode lengths past the unit",
     [](RawUnit &u) {
       // Base 200 announces 199 opcode lengths, while raw_unit still writes just the ones the unit
       // holds, so the table would run past the unit's end.
       u.opcode_base = 200;
       u.body.clear();
     }},
};

class LineHeaderFault : public ::testing::TestWithParam<HeaderFault> {};

TEST_P(LineHeaderFault, PassesTheProgramOverWithTheHeaderMessageAndAWarning) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("fault");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  unit.body = body.take();
  // Runs after the body is set, since one fault clears it, and before raw_unit turns the unit into
  // bytes.
  GetParam().spoil(unit);
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x1B}});
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  EXPECT_EQ(kReportHeader + "ERROR: DW_AT_stmt_list in compile unit 0x1b points to invalid line info program 0x0\n",
            toolbox.printed());
  EXPECT_EQ(nullptr, read.unit_files[0]->reader_data);
  DbgLineInfoPos position = {};
  // The program does hold a row for 0x100, but no reading is attached to the file, so the lookup
  // answers ErrMess_Lost.
  EXPECT_EQ(ErrMess_Lost, dwarf2_addr_to_pos(toolbox.state(), read.unit_files[0], 0x100, 0, &position, nullptr, 0));
}

INSTANTIATE_TEST_SUITE_P(Faults, LineHeaderFault, ::testing::ValuesIn(kHeaderFaults),
                         [](const ::testing::TestParamInfo<HeaderFault> &info) {
                           // googletest takes only letters, digits and underscores in these names
                           // and needs them unique: "line range 0" becomes line_range_0. The cast
                           // below is needed because isalnum is undefined for negative char
                           // values.
                           std::string name = info.param.name;
                           for (char &c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(LineRead, TheHeaderOfTheReportIsPrintedOnceForSeveralProblems) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("twofaults");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  unit.version = 4;
  Bytes section = raw_unit(unit);
  size_t second = section.size();
  Bytes again = raw_unit(unit);
  section.insert(section.end(), again.begin(), again.end());
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}, {"b.c", uint32_t(second), 0x40}});
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(
      kReportHeader + "ERROR: DW_AT_stmt_list in compile unit 0xb points to invalid line info program 0x0\n" +
          "ERROR: DW_AT_stmt_list in compile unit 0x40 points to invalid line info program 0x" +
          [&] {
            // The second offset depends on the encoded size of the first program, so its text is
            // made at run time, in hex without leading zeros as the message has it.
            char text[16];
            snprintf(text, sizeof text, "%zx", second);
            return std::string(text);
          }() +
          "\n",
      toolbox.printed());
}

TEST(LineRead, AProgramCutInAnOpcodeKeepsTheSequencesBeforeIt) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("cut");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  // This sequence has a row but no end, as the program breaks off in its last opcode. It is
  // dropped, and the count below stays 1.
  set_address(body, 0x200);
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_advance_pc);  // its operand is missing
  unit.body = body.take();
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}});
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(1u, sequences.size());
  EXPECT_EQ(0x100u, sequences[0]->low_address);
}

// A file table cut by the end of the section, or by the end of its unit.
struct CutTable {
  const char *name;
  // Bytes taken off the end of the section, while the stored unit length still counts them.
  size_t bytes_cut;
  // Added to the stored unit length: at -8 the bytes are all there, but the unit claims to end
  // earlier.
  int32_t length_adjust;
};

// Behind the name come three numbers and the closing zero, 4 bytes when the unit has no body.
// Eight bytes back therefore lies inside the name, which loses its last 4 bytes, its end among
// them.
const CutTable kCutTables[] = {
    {"section_ends_in_the_name", 8, 0},
    {"unit_ends_in_the_name", 0, -8},
};

class LineCutTable : public ::testing::TestWithParam<CutTable> {};

TEST_P(LineCutTable, IsAHeaderFault) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("cuttable");
  RawUnit unit;
  unit.files = {{"a_rather_long_name.c", 0}};
  unit.length_adjust = GetParam().length_adjust;
  Bytes section = raw_unit(unit);
  section.resize(section.size() - GetParam().bytes_cut);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}});
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  EXPECT_EQ(nullptr, read.unit_files[0]->reader_data);
}

INSTANTIATE_TEST_SUITE_P(Cuts, LineCutTable, ::testing::ValuesIn(kCutTables),
                         [](const ::testing::TestParamInfo<CutTable> &info) {
                           return std::string(info.param.name);
                         });

TEST(LineRead, AJoinedNameThatDoesNotFitStaysWithTheUnitsFile) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("long");
  RawUnit unit;
  // 250 letters, a backslash and the 23 characters of the file name make 274, too long for a
  // joined name here.
  unit.directories = {std::string(250, 'd')};
  unit.files = {{"a.c", 0}, {"header_of_some_length.h", 1}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_set_file);
  body.uleb(2);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  unit.body = body.take();
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}});
  ASSERT_EQ(0, read.result);
  const Dbg_LineTable &lines = *sequences_of(read.unit_files[0])[0]->table;
  // Entry 2 got no file of its own, so the unit's file alone stands for it. The count below
  // confirms that the table holds no other record.
  EXPECT_EQ(std::vector<std::string>({"a.c"}), names_of(lines.files[2]));
  int files = 0;
  for (Dbg_SourceFile *file = table->source_files; file; file = file->next) ++files;
  EXPECT_EQ(1, files);
}

TEST(LineRead, AFileNumberOutsideTheTableGivesRowsWithoutAFile) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("nofile");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_set_file);
  // The table has one file, so number 9 names none.
  body.uleb(9);
  body.u8(dw::LNS_advance_pc);
  body.uleb(2);
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_advance_pc);
  // Moves the end to 0x108. An end at 0x104 would leave the row without a file no addresses to
  // cover, and the lookup below could not fall on it.
  body.uleb(2);
  end_sequence(body);
  unit.body = body.take();
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x0B}});
  ASSERT_EQ(0, read.result);
  Dbg_SourceFile *file = read.unit_files[0];
  DbgLineInfoPos position = {};
  // The row at 0x104 has no file: the file asked stands for it.
  ASSERT_EQ(0, dwarf2_addr_to_pos(toolbox.state(), file, 0x104, 0, &position, nullptr, 0));
  EXPECT_EQ(file, position.file);
  EXPECT_EQ(1, position.line);
}

}  // namespace
}  // namespace dwarf_test
