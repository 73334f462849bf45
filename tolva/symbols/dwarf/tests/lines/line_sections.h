// .debug_line sections for the line tests: programs written with the test
// kit's encoder, and hand-made units whose header and opcodes a test sets
// byte by byte (for constructs and faults the encoder does not write).
#ifndef TOLVA_DWARF_LINE_TESTS_LINE_SECTIONS_H
#define TOLVA_DWARF_LINE_TESTS_LINE_SECTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "dwarf_line.h"

namespace dwarf_test {

using testkit::image::ByteOrder;
using testkit::image::ByteWriter;

// The program of "main.c" with the header file "util.h" in directory "inc":
// sequence 1 rows (address, file, line, column)
//   0x8000 main.c 10 1, 0x8004 main.c 11 5, 0x8008 main.c 11 9,
//   0x800C util.h 3 1, 0x8010 main.c 12 1, ending at 0x8014;
// sequence 2 rows
//   0x9000 main.c 20 1, 0x9002 main.c 19 3, 0x9006 main.c 21 1, ending at 0x900A.
testkit::image::LineProgram main_program();
std::vector<uint8_t> encode(const testkit::image::LineProgram &program, ByteOrder order = ByteOrder::little);

struct RawFile {
  std::string name;
  uint32_t directory = 0;
};

// A line-program unit written field by field.
struct RawUnit {
  uint16_t version = 2;
  uint8_t min_length = 2;
  uint8_t default_is_stmt = 1;
  int8_t line_base = -3;
  uint8_t line_range = 12;
  uint8_t opcode_base = 10;
  std::vector<uint8_t> opcode_lengths = {0, 1, 1, 1, 1, 0, 0, 0, 1};
  std::vector<std::string> directories;
  std::vector<RawFile> files;
  std::vector<uint8_t> body;  // the opcodes
  int32_t length_adjust = 0;  // added to the unit_length field
};

std::vector<uint8_t> raw_unit(const RawUnit &unit, ByteOrder order = ByteOrder::little);

// Opcode helpers for bodies.
void set_address(ByteWriter &out, uint32_t address);
void end_sequence(ByteWriter &out);

}  // namespace dwarf_test

#endif
