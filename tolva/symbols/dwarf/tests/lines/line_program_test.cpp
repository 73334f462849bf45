// The line-number program interpreter and the cutting of a program into
// sequences: every opcode, with rows worked out from the opcodes by hand.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "dwarf2_line.h"
#include "dwarf_constants.h"
#include "dwarf_fixture.h"
#include "line_sections.h"

namespace dwarf_test {
namespace {

namespace dw = testkit::image::dw;

// Runs line programs written opcode by opcode and compares the rows they yield with rows worked
// out by hand. A test fills a RawUnit, raw_unit turns it into section bytes, read_lines cuts these
// into sequences, and rows_of replays one sequence through dwarf2_line_program with record_row as
// the callback. record_row copies each row into a Recorder as a SeenRow, which holds the file as
// an index instead of a pointer so that expected rows can be written as plain numbers. Other tests
// look at the sequences' addresses, the warning and the printed report.
struct SeenRow {
  uint32_t address;
  uint32_t file;  // index into the file table, 0 for none
  int32_t line;
  uint32_t column;
  int32_t is_stmt;
  int32_t basic_block;
  int32_t end_sequence;
  bool operator==(const SeenRow &o) const {
    return address == o.address && file == o.file && line == o.line && column == o.column && is_stmt == o.is_stmt &&
           basic_block == o.basic_block && end_sequence == o.end_sequence;
  }
};

// googletest finds this operator through the namespace of SeenRow and prints unequal rows with it.
// std::dec must follow the address, or the line and column would come out in hex too.
std::ostream &operator<<(std::ostream &out, const SeenRow &r) {
  return out << std::hex << "{0x" << r.address << std::dec << " f" << r.file << " L" << r.line << " c" << r.column
             << " stmt" << r.is_stmt << " bb" << r.basic_block << " end" << r.end_sequence << "}";
}

struct Recorder {
  // record_row subtracts the start of this table's files from a row's file pointer to get the
  // index.
  const Dbg_LineTable *table;
  std::vector<SeenRow> rows;
  // The number of rows at which record_row asks to stop. A row count is never -1, so the default
  // lets the program run to its end.
  int stop_after = -1;
};

// A return value other than 0 stops the interpreter. The comparison gives 1 on the row that brings
// the count to stop_after, and dwarf2_line_program then returns that 1 to its caller.
int record_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  Recorder *recorder = static_cast<Recorder *>(arg);
  // Entry 1 is the first file of the table, so the pointer difference equals the program's file
  // number and 0 stays free for a row without a file.
  uint32_t file = row->file ? uint32_t(row->file - recorder->table->files) : 0;
  recorder->rows.push_back(
      {row->address, file, row->line, row->column, row->is_stmt, row->basic_block, row->end_sequence});
  return int(recorder->rows.size()) == recorder->stop_after;
}

// Starts from freshly set registers, so each call replays the sequence from its first row. An
// unexpected result is noted as a failure, yet the rows gathered so far still come back for the
// comparison.
std::vector<SeenRow> rows_of(Toolbox &toolbox, Dbg_LineSequence *sequence) {
  Recorder recorder{sequence->table, {}, -1};
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, sequence->table);
  EXPECT_EQ(0, dwarf2_line_program(toolbox.state(), sequence, &row, record_row, &recorder));
  return recorder.rows;
}

// Two sequences using every standard opcode, the odd address of Lisk code and
// special opcodes whose rows are worked out below.
RawUnit every_opcode_unit() {
  RawUnit unit;
  unit.files = {{"a.c", 0}, {"b.h", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x8001);  // Lisk code: bit 0 is dropped -> 0x8000
  body.u8(13);                // special, adjusted 3: line += -3 + 3 = 0, address += 0 -> row L1
  body.u8(dw::LNS_advance_line);
  body.sleb(10);                  // L11
  body.u8(10);                    // special, adjusted 0: line += -3 -> row L8 at 0x8000
  body.u8(dw::LNS_const_add_pc);  // (255 - 10) / 12 = 20 units of 2 -> 0x8028
  body.u8(27);                    // adjusted 17: line += -3 + 5 = 2 (L10), address += 1 * 2 -> row 0x802A
  // The two-byte operand is added as it stands, not multiplied by the instruction length of 2:
  // 0x802A + 0x10 = 0x803A.
  body.u8(dw::LNS_fixed_advance_pc);
  body.u16(0x10);  // 0x803A
  body.u8(dw::LNS_set_column);
  body.uleb(7);
  body.u8(dw::LNS_negate_stmt);
  body.u8(dw::LNS_copy);  // row 0x803A L10 c7, not a statement
  body.u8(dw::LNS_advance_pc);
  body.uleb(3);  // 3 * 2 -> 0x8040
  body.u8(dw::LNS_set_file);
  body.uleb(2);
  body.u8(dw::LNS_set_basic_block);
  body.u8(dw::LNS_copy);  // row 0x8040 in b.h, basic block
  body.u8(dw::LNS_copy);  // the basic-block flag was cleared by the last row
  end_sequence(body);     // row 0x8040, end; the registers start again
  set_address(body, 0x9000);
  body.u8(dw::LNS_advance_line);
  body.sleb(4);  // L5
  body.u8(dw::LNS_copy);
  body.u8(dw::LNS_advance_pc);
  body.uleb(2);
  end_sequence(body);  // 0x9004
  unit.body = body.take();
  return unit;
}

TEST(LineProgram, EveryStandardAndSpecialOpcodeMakesTheRowsWorkedOutByHand) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("every");
  Bytes section = raw_unit(every_opcode_unit());
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x40}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(0, read.warning);
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(2u, sequences.size());

  // Fields in order: address, file, line, column, statement, basic block, end. Column 7 and
  // statement 0 hold from the fourth row to the end row, while the basic-block flag lasts for a
  // single row.
  const std::vector<SeenRow> first = {{0x8000, 1, 1, 0, 1, 0, 0},  {0x8000, 1, 8, 0, 1, 0, 0},
                                      {0x802A, 1, 10, 0, 1, 0, 0}, {0x803A, 1, 10, 7, 0, 0, 0},
                                      {0x8040, 2, 10, 7, 0, 1, 0}, {0x8040, 2, 10, 7, 0, 0, 0},
                                      {0x8040, 2, 10, 7, 0, 0, 1}};
  EXPECT_EQ(first, rows_of(toolbox, sequences[0]));
  // File 1, column 0 and statement 1 show that the end of the first sequence reset the registers;
  // the line is 1 + 4 = 5 and the end address 0x9000 + 2 * 2.
  const std::vector<SeenRow> second = {{0x9000, 1, 5, 0, 1, 0, 0}, {0x9004, 1, 5, 0, 1, 0, 1}};
  EXPECT_EQ(second, rows_of(toolbox, sequences[1]));

  // The summaries of the two sequences; the second starts behind the first's end row.
  EXPECT_EQ(0x8000u, sequences[0]->low_address);
  EXPECT_EQ(0x8040u, sequences[0]->high_address);
  EXPECT_EQ(1, sequences[0]->first_line);
  EXPECT_EQ(0u, sequences[0]->first_column);
  EXPECT_EQ(1, sequences[0]->lowest_line);
  // The line register stands at 11 for a moment, but no row is made there. The rows' lines run 1,
  // 8, 10 and then stay, so they also count as ascending.
  EXPECT_EQ(10, sequences[0]->highest_line);
  EXPECT_EQ(1, sequences[0]->lines_ascending);
  EXPECT_EQ(-1, sequences[0]->cache_slot);
  EXPECT_EQ(sequences[0]->end, sequences[1]->start);
  EXPECT_EQ(0x9000u, sequences[1]->low_address);
  EXPECT_EQ(0x9004u, sequences[1]->high_address);
  EXPECT_EQ(5, sequences[1]->lowest_line);
  EXPECT_EQ(5, sequences[1]->highest_line);
}

TEST(LineProgram, StopsAtTheRowTheCallbackAsksAndResumesBehindIt) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("resume");
  Bytes section = raw_unit(every_opcode_unit());
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0}});
  Dbg_LineSequence *sequence = sequences_of(read.unit_files[0])[0];

  Recorder recorder{sequence->table, {}, 3};
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, sequence->table);
  EXPECT_EQ(1, dwarf2_line_program(toolbox.state(), sequence, &row, record_row, &recorder));
  ASSERT_EQ(3u, recorder.rows.size());
  EXPECT_EQ(0x802Au, recorder.rows.back().address);
  EXPECT_EQ(1, row.resume);
  recorder.stop_after = -1;
  // The same row goes into both calls, as it carries the registers and the resume mark. A run from
  // the start would bring the total to 3 + 7 = 10 rows instead of 7.
  EXPECT_EQ(0, dwarf2_line_program(toolbox.state(), sequence, &row, record_row, &recorder));
  ASSERT_EQ(7u, recorder.rows.size());
  EXPECT_EQ(0x803Au, recorder.rows[3].address);
}

TEST(LineProgram, OpcodesBetweenTheStandardOnesAndTheOpcodeBaseSkipTheirOperands) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("base");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  unit.opcode_base = 12;
  // Eleven lengths, for opcodes 1 to 11: one fewer than the opcode base of 12.
  unit.opcode_lengths = {0, 1, 1, 1, 1, 0, 0, 0, 1, 2, 0};  // opcode 10 has two operands, 11 none
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x4000);
  body.u8(10);
  // 300 is the bytes 0xAC 0x02. A reader that skipped one byte per operand would go on at the 5,
  // take it for set_column with 11 as its operand, and give the row column 11 instead of 0.
  body.uleb(300);  // two bytes
  body.uleb(5);
  body.u8(11);
  body.u8(12 + 3 + 12 * 2);  // adjusted 27: line += -3 + 3 = 0, address += 2 * 2 -> 0x4004
  end_sequence(body);
  unit.body = body.take();
  Bytes section = raw_unit(unit);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0}});
  ASSERT_EQ(0, read.result);
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(1u, sequences.size());
  const std::vector<SeenRow> rows = {{0x4004, 1, 1, 0, 1, 0, 0}, {0x4004, 1, 1, 0, 1, 0, 1}};
  EXPECT_EQ(rows, rows_of(toolbox, sequences[0]));
}

// An extended opcode the interpreter does not know, in the second sequence.
RawUnit unknown_extended_unit() {
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  ByteWriter body(ByteOrder::little);
  set_address(body, 0x100);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  set_address(body, 0x200);
  body.u8(dw::LNS_extended);
  // The length 3 counts the opcode byte 0x80 and its two data bytes, so the next opcode is the
  // copy.
  body.uleb(3);
  body.u8(0x80);
  body.u8(0xAA);
  body.u8(0xBB);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  unit.body = body.take();
  return unit;
}

TEST(LineProgram, AnUnknownExtendedOpcodeIsSkippedByItsLength) {
  Toolbox toolbox;
  Dbg_SymTable *table = toolbox.new_table("ext");
  Bytes section = raw_unit(unknown_extended_unit());
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(0, read.warning);
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(2u, sequences.size());
  // Had the skip ended one byte early, 0xBB would be read as a special opcode: 187 - 10 = 177, 177
  // / 12 = 14 units of 2, and the first row would be at 0x21C.
  EXPECT_EQ(0x200u, sequences[1]->low_address);
}

TEST(LineProgram, InStrictModeAnUnknownExtendedOpcodeEndsTheProgramWithAWarning) {
  Toolbox toolbox;
  toolbox.controller()->strict_dwarf2 = 1;
  Dbg_SymTable *table = toolbox.new_table("strict");
  Bytes section = raw_unit(unknown_extended_unit());
  // 0 is the program's offset and 0x2C the unit's; both come back in the message below.
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0x2C}});
  ASSERT_EQ(0, read.result);
  EXPECT_EQ(ErrMess_DbgTable_Corrupt, read.warning);
  EXPECT_NE(std::string::npos,
            toolbox.printed().find(
                "ERROR: DW_AT_stmt_list in compile unit 0x2c points to invalid line info program 0x0\n"));
  // The sequence read before the opcode stays.
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(1u, sequences.size());
  EXPECT_EQ(0x100u, sequences[0]->low_address);
}

TEST(LineProgram, ABigEndianProgramReadsItsAddressesInTheImageOrder) {
  Toolbox toolbox(true);
  Dbg_SymTable *table = toolbox.new_table("big");
  RawUnit unit;
  unit.files = {{"a.c", 0}};
  // The body's writer and raw_unit must both use the order the toolbox was made for, since the
  // body is copied into the unit byte by byte.
  ByteWriter body(ByteOrder::big);
  set_address(body, 0x12345678);
  body.u8(dw::LNS_fixed_advance_pc);
  body.u16(0x0102);
  body.u8(dw::LNS_copy);
  end_sequence(body);
  unit.body = body.take();
  Bytes section = raw_unit(unit, ByteOrder::big);
  LinesRead read = read_lines(toolbox, table, section, {{"a.c", 0, 0}});
  ASSERT_EQ(0, read.result);
  std::vector<Dbg_LineSequence *> sequences = sequences_of(read.unit_files[0]);
  ASSERT_EQ(1u, sequences.size());
  // The low address is that of the first row, not the one set: 0x12345678 + 0x0102 = 0x1234577A.
  // With the operand's bytes swapped it would be 0x12345879.
  EXPECT_EQ(0x12345678u + 0x0102u, sequences[0]->low_address);
}

}  // namespace
}  // namespace dwarf_test
