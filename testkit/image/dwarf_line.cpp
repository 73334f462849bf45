// Encoding of a DWARF 2 line-number program.
#include "dwarf_line.h"

#include "byte_writer.h"
#include "dwarf_constants.h"

namespace testkit::image {
namespace {

// Operand counts of the standard opcodes 1 to 9.
const std::uint8_t kStandardOpcodeLengths[kLineOpcodeBase - 1] = {0, 1, 1, 1, 1, 0, 0, 0, 1};

// Returns the first problem found, or an empty string. write_row relies on these checks for its
// divisions, its unsigned address steps and the range of its opcodes.
std::string check_program(const LineProgram &p) {
  if (p.minimum_instruction_length == 0) return "the minimum instruction length is 0";
  if (p.line_range == 0) return "the line range is 0";
  if (kLineOpcodeBase + p.line_range - 1 > 255) return "the line range leaves no special opcode";
  // The window of line steps, line_base to line_base + line_range - 1, must contain 0, because
  // write_row falls back to a step of 0 after an explicit line advance.
  if (p.line_base > 0 || p.line_base + p.line_range <= 0)
    return "the special opcodes cannot keep the line unchanged";
  // Directory numbers start at 1 and 0 stands for the compilation directory, so a number equal to
  // the table's size is valid.
  for (const LineFile &f : p.files)
    if (f.directory > p.include_directories.size())
      return "file '" + f.name + "' names a directory that does not exist";
  for (const LineSequence &s : p.sequences) {
    // Starts from the address the encoder will set, so the first row's step is 0.
    std::uint32_t address = s.rows.empty() ? s.end_address : s.rows.front().address;
    for (const LineRow &r : s.rows) {
      if (r.file == 0 || r.file > p.files.size()) return "a line row names a file that does not exist";
      if (r.address < address) return "the rows of a line sequence are not in address order";
      if ((r.address - address) % p.minimum_instruction_length != 0)
        return "a line row's address step is not a multiple of the minimum instruction length";
      address = r.address;
    }
    if (s.end_address < address) return "a line sequence ends before its last row";
    if ((s.end_address - address) % p.minimum_instruction_length != 0)
      return "a line sequence's end is not a multiple of the minimum instruction length past its last row";
  }
  return "";
}

// Mirrors the reader's state at the start of a sequence, so that only changes need writing; the
// encoder replaces is_stmt and address before use.
struct Registers {
  std::uint32_t address = 0, file = 1, line = 1, column = 0;
  bool is_stmt = true;
};

void write_row(ByteWriter &out, const LineProgram &p, Registers &regs, const LineRow &row) {
  if (row.file != regs.file) {
    out.u8(dw::LNS_set_file);
    out.uleb(row.file);
  }
  if (row.column != regs.column) {
    out.u8(dw::LNS_set_column);
    out.uleb(row.column);
  }
  if (row.is_stmt != regs.is_stmt) out.u8(dw::LNS_negate_stmt);
  std::int64_t line_step = static_cast<std::int64_t>(row.line) - regs.line;
  if (line_step < p.line_base || line_step >= p.line_base + p.line_range) {
    out.u8(dw::LNS_advance_line);
    out.sleb(static_cast<std::int32_t>(line_step));
    // The advance has already moved the line; the special opcode below must still append the row,
    // now with no line change.
    line_step = 0;
  }
  std::uint32_t address_step = (row.address - regs.address) / p.minimum_instruction_length;
  std::uint32_t line_part = static_cast<std::uint32_t>(line_step - p.line_base);
  std::uint32_t max_address_step = (255 - kLineOpcodeBase - line_part) / p.line_range;
  std::uint32_t const_add_step = (255 - kLineOpcodeBase) / p.line_range;
  // With opcode base 10, line base -5 and line range 14, a line step of 2 gives line_part 7 and
  // both limits are 17. An address step of 3 fits directly as opcode 10 + 7 + 42 = 59; 20 takes
  // DW_LNS_const_add_pc for 17 and then 59; 40 is out of reach of both and takes
  // DW_LNS_advance_pc, then opcode 17.
  if (address_step > max_address_step && address_step >= const_add_step &&
      address_step - const_add_step <= max_address_step) {
    out.u8(dw::LNS_const_add_pc);
    address_step -= const_add_step;
  } else if (address_step > max_address_step) {
    out.u8(dw::LNS_advance_pc);
    out.uleb(address_step);
    address_step = 0;
  }
  out.u8(kLineOpcodeBase + line_part + p.line_range * address_step);
  regs.address = row.address;
  regs.file = row.file;
  regs.line = row.line;
  regs.column = row.column;
  regs.is_stmt = row.is_stmt;
}

}  // namespace

std::vector<std::uint8_t> encode_line_program(const LineProgram &p, ByteOrder order, std::string &error) {
  error = check_program(p);
  if (!error.empty()) return {};
  ByteWriter out(order);
  out.u32(0);  // unit length, patched below
  out.u16(p.version);
  out.u32(0);  // header length, patched below
  std::size_t header_start = out.size();
  out.u8(p.minimum_instruction_length);
  out.u8(p.default_is_stmt ? 1 : 0);
  out.u8(static_cast<std::uint8_t>(p.line_base));
  out.u8(p.line_range);
  out.u8(kLineOpcodeBase);
  for (std::uint8_t length : kStandardOpcodeLengths) out.u8(length);
  for (const std::string &dir : p.include_directories) out.cstring(dir);
  out.u8(0);
  for (const LineFile &f : p.files) {
    out.cstring(f.name);
    out.uleb(f.directory);
    out.uleb(f.modified);
    out.uleb(f.length);
  }
  out.u8(0);
  // Offset 6 is past the 4-byte unit length and the 2-byte version. The header length counts from
  // just after its own field.
  out.patch_u32(6, static_cast<std::uint32_t>(out.size() - header_start));

  for (const LineSequence &s : p.sequences) {
    // Fresh for each sequence, since DW_LNE_end_sequence resets the reader's registers.
    Registers regs;
    regs.is_stmt = p.default_is_stmt;
    regs.address = s.rows.empty() ? s.end_address : s.rows.front().address;
    out.u8(dw::LNS_extended);
    // The length covers the sub-opcode and the 4-byte address.
    out.uleb(5);
    out.u8(dw::LNE_set_address);
    out.u32(regs.address);
    for (const LineRow &row : s.rows) write_row(out, p, regs, row);
    if (s.end_address != regs.address) {
      // DW_LNS_advance_pc moves the address without appending a row, which a special opcode would
      // do.
      out.u8(dw::LNS_advance_pc);
      out.uleb((s.end_address - regs.address) / p.minimum_instruction_length);
    }
    out.u8(dw::LNS_extended);
    out.uleb(1);
    out.u8(dw::LNE_end_sequence);
  }
  out.patch_u32(0, static_cast<std::uint32_t>(out.size() - 4));
  return out.take();
}

}  // namespace testkit::image
