// The .debug_line sections the line tests read.
#include "line_sections.h"

#include "dwarf_constants.h"

namespace dwarf_test {

namespace dw = testkit::image::dw;
using testkit::image::LineFile;
using testkit::image::LineProgram;
using testkit::image::LineRow;
using testkit::image::LineSequence;

// Produces the bytes the line tests read, in two ways. main_program describes files and rows,
// which encode hands to the testkit's encoder. raw_unit writes a unit field by field without
// checking that the fields agree, so faulty headers can be made; its body is built beforehand from
// set_address, end_sequence and plain opcodes, in the same byte order.
LineProgram main_program() {
  LineProgram program;
  program.include_directories = {"inc"};
  program.files = {LineFile{"main.c", 0, 0, 0}, LineFile{"util.h", 1, 0, 0}};
  LineSequence first;
  first.rows = {LineRow{0x8000, 1, 10, 1, true}, LineRow{0x8004, 1, 11, 5, true}, LineRow{0x8008, 1, 11, 9, true},
                LineRow{0x800C, 2, 3, 1, true}, LineRow{0x8010, 1, 12, 1, true}};
  first.end_address = 0x8014;
  LineSequence second;
  second.rows = {LineRow{0x9000, 1, 20, 1, true}, LineRow{0x9002, 1, 19, 3, true}, LineRow{0x9006, 1, 21, 1, true}};
  second.end_address = 0x900A;
  program.sequences = {first, second};
  return program;
}

std::vector<uint8_t> encode(const LineProgram &program, ByteOrder order) {
  std::string error;
  std::vector<uint8_t> bytes = testkit::image::encode_line_program(program, order, error);
  return bytes;
}

std::vector<uint8_t> raw_unit(const RawUnit &unit, ByteOrder order) {
  ByteWriter out(order);
  out.u32(0);
  out.u16(unit.version);
  out.u32(0);
  // The header length counts from here, behind its own field at offset 6, and must be measured
  // before the body is appended.
  size_t header_start = out.size();
  out.u8(unit.min_length);
  out.u8(unit.default_is_stmt);
  out.u8(uint8_t(unit.line_base));
  out.u8(unit.line_range);
  out.u8(unit.opcode_base);
  for (uint8_t length : unit.opcode_lengths) out.u8(length);
  for (const std::string &directory : unit.directories) out.cstring(directory);
  out.u8(0);
  for (const RawFile &file : unit.files) {
    out.cstring(file.name);
    out.uleb(file.directory);
    out.uleb(0);
    out.uleb(0);
  }
  out.u8(0);
  out.patch_u32(6, uint32_t(out.size() - header_start));
  out.append(unit.body);
  // The unit length leaves out its own 4 bytes: 60 bytes give 56, or 48 with an adjustment of -8.
  // Signed arithmetic lets the adjustment be negative.
  out.patch_u32(0, uint32_t(int64_t(out.size()) - 4 + unit.length_adjust));
  return out.take();
}

void set_address(ByteWriter &out, uint32_t address) {
  out.u8(dw::LNS_extended);
  // One opcode byte and four address bytes.
  out.uleb(5);
  out.u8(dw::LNE_set_address);
  out.u32(address);
}

void end_sequence(ByteWriter &out) {
  out.u8(dw::LNS_extended);
  // The opcode byte alone, as no operand follows.
  out.uleb(1);
  out.u8(dw::LNE_end_sequence);
}

}  // namespace dwarf_test
