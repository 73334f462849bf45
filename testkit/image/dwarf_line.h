// The DWARF 2 line-number program of one compile unit and its encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

struct LineRow {
  std::uint32_t address = 0;
  std::uint32_t file = 1;  // index into LineProgram::files, counted from 1
  std::uint32_t line = 1;
  std::uint32_t column = 0;
  bool is_stmt = true;
};

// Rows in ascending address order; the sequence ends at end_address (the address
// just past its last instruction).
struct LineSequence {
  std::vector<LineRow> rows;
  std::uint32_t end_address = 0;
};

struct LineFile {
  std::string name;
  std::uint32_t directory = 0;  // index into include_directories, counted from 1; 0 none
  std::uint32_t modified = 0;
  std::uint32_t length = 0;
};

struct LineProgram {
  // The header's version: 2, or 3, which assemblers write by default for the
  // same layout.
  std::uint16_t version = 2;
  std::uint8_t minimum_instruction_length = 2;
  bool default_is_stmt = true;
  std::int8_t line_base = -3;
  std::uint8_t line_range = 12;
  std::vector<std::string> include_directories;
  std::vector<LineFile> files;
  std::vector<LineSequence> sequences;
};

// The opcode base the encoder writes: the nine standard opcodes of DWARF 2.
constexpr std::uint8_t kLineOpcodeBase = 10;

// One line-number program (header and opcodes).  Each sequence starts with
// DW_LNE_set_address and ends with DW_LNE_end_sequence; a row is a special opcode
// where its address and line advance fit one, else DW_LNS_advance_line,
// DW_LNS_const_add_pc or DW_LNS_advance_pc first.  Empty with a message in
// `error` when the program is not sound.
std::vector<std::uint8_t> encode_line_program(const LineProgram &program, ByteOrder order, std::string &error);

}  // namespace testkit::image
