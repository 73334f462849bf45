// Tests of the line-number program writer: a program worked out byte by byte, and
// programs run back through an independent interpreter in both byte orders.
#include <gtest/gtest.h>

#include "dwarf_line.h"
#include "dwarf_reader.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ReadRow;

// Checks encode_line_program from both sides: its exact bytes against sequences worked out by
// hand, and its output decoded by run_line_program and compared row by row. The hand-made program
// is the shared starting point; the byte test encodes it as it stands, and the refusal test
// rebuilds it for each case and breaks one thing in it. Tests of valid programs expect an empty
// error string, and refused programs must give both empty output and an exact message.
LineProgram hand_program() {
  LineProgram p;  // minimum instruction length 2, line base -3, line range 12
  p.include_directories = {"src"};
  p.files = {{"main.c", 1, 0, 0}, {"util.h", 0, 0, 0}};
  LineSequence s;
  // Fields run address, file, line, column, statement flag. The steps are chosen to need different
  // opcodes: line +16 is outside the -3 to +8 that a special opcode can carry here, and 0xF0
  // bytes, or 120 units, is too far for one.
  s.rows = {
      {0x8000, 1, 3, 0, true},  {0x8004, 1, 4, 5, true},  {0x8008, 1, 4, 9, false},
      {0x8010, 2, 20, 0, true}, {0x8100, 2, 18, 0, true},
  };
  s.end_address = 0x8104;
  p.sequences.push_back(s);
  return p;
}

TEST(DwarfLineTest, HandWorkedProgram) {
  // These 40 bytes are single bytes, strings and one-byte LEB128 values, so they are the same in
  // both byte orders.
  const Bytes header_tail = {
      0x02, 0x01, 0xFD, 0x0C, 0x0A,  // min length, is_stmt, base -3, range 12, opcode base 10
      0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01,        // standard opcode lengths
      's',  'r',  'c',  0,    0,                                   // include directories
      'm',  'a',  'i',  'n',  '.',  'c',  0,    0x01, 0x00, 0x00,  // file 1
      'u',  't',  'i',  'l',  '.',  'h',  0,    0x00, 0x00, 0x00,  // file 2
      0x00,
  };
  // Rows: line +2 at +0 -> special 10 + 5 = 0x0F; column 5, line +1 at +2 units ->
  // 10 + 4 + 24 = 0x26; column 9, not a statement, line +0 at +2 -> 0x25; file 2,
  // column 0, statement again, advance_line 16, then line +0 at +4 units -> 10 + 3
  // + 48 = 0x3D; line -2 at +120 units: advance_pc 120, then 10 + 1 = 0x0B;
  // advance_pc 2 to the end and end_sequence.
  const Bytes program_tail = {0x0F, 0x05, 0x05, 0x26, 0x05, 0x09, 0x06, 0x25, 0x04, 0x02, 0x05, 0x00,
                              0x06, 0x03, 0x10, 0x3D, 0x02, 0x78, 0x0B, 0x02, 0x02, 0x00, 0x01, 0x01};
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    std::string error;
    Bytes out = encode_line_program(hand_program(), order, error);
    ASSERT_EQ(error, "");
    Bytes expected;
    // Writes v in the byte order under test. With size 4 the shifts are 0, 8, 16, 24 for
    // little-endian and 24, 16, 8, 0 for big-endian.
    auto put = [&](std::uint32_t v, int size) {
      for (int i = 0; i < size; ++i)
        expected.push_back(
            static_cast<std::uint8_t>(v >> (order == ByteOrder::little ? 8 * i : 8 * (size - 1 - i))));
    };
    // The total is 10 bytes up to the end of the header length, 40 of header tail, 7 to set the
    // address and 24 of program: 81. The unit length leaves out its own 4 bytes, hence 77.
    put(77, 4);  // unit length: 81 bytes in all
    put(2, 2);
    put(40, 4);  // header length
    expected.insert(expected.end(), header_tail.begin(), header_tail.end());
    // Extended opcode: the length 5 counts the sub-opcode 2 and the four address bytes that follow
    // in the target's order.
    expected.insert(expected.end(), {0x00, 0x05, 0x02});
    put(0x8000, 4);
    expected.insert(expected.end(), program_tail.begin(), program_tail.end());
    EXPECT_EQ(out, expected);
  }
}

TEST(DwarfLineTest, ConstAddPcCarriesMidSizedSteps) {
  LineProgram p;
  p.files = {{"a.c", 0, 0, 0}};
  LineSequence s;
  // 0x30 / 2 = 24 units with line +1: 24 is above the 20 a special opcode can carry
  // with that line step, and 24 - 20 is not, so DW_LNS_const_add_pc then 10 + 4 + 48.
  s.rows = {{0x100, 1, 1, 0, true}, {0x130, 1, 2, 0, true}};
  // Ending at the last row's address means no advance before end_sequence, so the last five bytes
  // are exactly the two opcodes of the step and the three of the end.
  s.end_address = 0x130;
  p.sequences.push_back(s);
  std::string error;
  Bytes out = encode_line_program(p, ByteOrder::little, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(Bytes(out.end() - 5, out.end()), (Bytes{0x08, 0x3E, 0x00, 0x01, 0x01}));
}

TEST(DwarfLineTest, RowsReadBackInBothByteOrders) {
  LineProgram p;
  p.minimum_instruction_length = 4;
  p.line_base = -5;
  p.line_range = 14;
  p.default_is_stmt = false;
  p.include_directories = {"/one", "/two"};
  p.files = {{"a.c", 1, 7, 99}, {"b.h", 2, 0, 0}, {"c.s", 0, 0, 0}};
  LineSequence first;
  // Rows 1 and 2 share an address while the line falls from 1000 to 1, so equal addresses and
  // large negative line steps must both survive. Column 300 needs a two-byte LEB128, and the last
  // step of 0x10004 bytes is more than a 16-bit operand can hold.
  first.rows = {{0x1000, 1, 1000, 2, false}, {0x1000, 1, 1, 0, true},    {0x1004, 3, 0, 0, true},
                {0x2000, 2, 7, 300, false},  {0x2000, 2, 9, 300, false}, {0x12004, 1, 9, 1, true}};
  first.end_address = 0x12010;
  LineSequence second;
  // Starts below the first sequence's addresses: address order is required within a sequence, not
  // between sequences.
  second.rows = {{0x400, 2, 40, 0, false}};
  second.end_address = 0x400;
  // A sequence without rows still has to produce its end_sequence row, at 0x900 with the other
  // registers at their initial values.
  LineSequence empty;
  empty.end_address = 0x900;
  p.sequences = {first, second, empty};
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    std::string error;
    Bytes out = encode_line_program(p, order, error);
    ASSERT_EQ(error, "");
    test::ReadLineHeader h;
    std::vector<ReadRow> rows = test::run_line_program(out, order, 0, h);
    EXPECT_EQ(h.unit_length + 4, out.size());
    EXPECT_EQ(h.version, 2u);
    EXPECT_EQ(h.min_inst, 4u);
    EXPECT_EQ(h.default_is_stmt, 0u);
    EXPECT_EQ(h.line_base, -5);
    EXPECT_EQ(h.line_range, 14u);
    EXPECT_EQ(h.opcode_base, 10u);
    EXPECT_EQ(h.directories, (std::vector<std::string>{"/one", "/two"}));
    ASSERT_EQ(h.files.size(), 3u);
    EXPECT_EQ(h.files[0].name, "a.c");
    EXPECT_EQ(h.files[0].directory, 1u);
    EXPECT_EQ(h.files[0].modified, 7u);
    EXPECT_EQ(h.files[0].length, 99u);
    EXPECT_EQ(h.files[1].directory, 2u);
    const std::vector<ReadRow> expected = {
        {0x1000, 1, 1000, 2, false, false}, {0x1000, 1, 1, 0, true, false},    {0x1004, 3, 0, 0, true, false},
        {0x2000, 2, 7, 300, false, false},  {0x2000, 2, 9, 300, false, false}, {0x12004, 1, 9, 1, true, false},
        {0x12010, 1, 9, 1, true, true},     {0x400, 2, 40, 0, false, false},   {0x400, 2, 40, 0, false, true},
        {0x900, 1, 1, 0, false, true},
    };
    EXPECT_EQ(rows, expected);
  }
}

TEST(DwarfLineTest, AVersionThreeHeaderDiffersOnlyInItsVersion) {
  LineProgram p;
  p.files = {{"a.c", 0, 0, 0}};
  LineSequence s;
  s.rows = {{0x100, 1, 3, 0, true}};
  s.end_address = 0x104;
  p.sequences = {s};
  std::string error;
  Bytes two = encode_line_program(p, ByteOrder::little, error);
  p.version = 3;
  Bytes three = encode_line_program(p, ByteOrder::little, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(two.size(), three.size());
  // Byte 4 is the low byte of the little-endian version, just after the four-byte unit length.
  // Setting it back to 2 must make the two outputs identical.
  EXPECT_EQ(three[4], 3u);
  three[4] = 2;
  EXPECT_EQ(three, two);
}

TEST(DwarfLineTest, BadProgramsAreRefused) {
  struct Case {
    const char *what;
    // Lambdas without captures convert to plain function pointers, so a change can work only on
    // the program passed to it.
    void (*change)(LineProgram &);
    const char *message;
  };
  // The limits follow from the numbers in hand_program. Opcodes 10 to 255 give 246 special
  // opcodes, so a line range of 247 is one too many. With range 12, a base of 1 covers steps +1 to
  // +12 and a base of -12 covers -12 to -1; neither includes 0.
  const Case cases[] = {
      {"file 0", [](LineProgram &p) { p.sequences[0].rows[1].file = 0; },
       "a line row names a file that does not exist"},
      {"file 3", [](LineProgram &p) { p.sequences[0].rows[1].file = 3; },
       "a line row names a file that does not exist"},
      {"backwards", [](LineProgram &p) { p.sequences[0].rows[2].address = 0x7FFC; },
       "the rows of a line sequence are not in address order"},
      {"odd step", [](LineProgram &p) { p.sequences[0].rows[1].address = 0x8003; },
       "a line row's address step is not a multiple of the minimum instruction length"},
      {"early end", [](LineProgram &p) { p.sequences[0].end_address = 0x80FC; },
       "a line sequence ends before its last row"},
      {"odd end", [](LineProgram &p) { p.sequences[0].end_address = 0x8105; },
       "a line sequence's end is not a multiple of the minimum instruction length past its last row"},
      {"directory", [](LineProgram &p) { p.files[1].directory = 2; },
       "file 'util.h' names a directory that does not exist"},
      {"zero length", [](LineProgram &p) { p.minimum_instruction_length = 0; },
       "the minimum instruction length is 0"},
      {"zero range", [](LineProgram &p) { p.line_range = 0; }, "the line range is 0"},
      {"no special opcode", [](LineProgram &p) { p.line_range = 247; }, "the line range leaves no special opcode"},
      {"positive base", [](LineProgram &p) { p.line_base = 1; },
       "the special opcodes cannot keep the line unchanged"},
      {"base too low", [](LineProgram &p) { p.line_base = -12; },
       "the special opcodes cannot keep the line unchanged"},
  };
  for (const Case &c : cases) {
    // A fresh program for each case keeps one change from hiding or causing the error of the next.
    LineProgram p = hand_program();
    c.change(p);
    std::string error;
    EXPECT_TRUE(encode_line_program(p, ByteOrder::little, error).empty()) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
