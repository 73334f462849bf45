// A small DWARF 2 reader for the tests: abbreviation tables, DIE trees with their
// attribute values, and a line-number program interpreter, written from the DWARF
// 2 layouts independently of the emitter.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "byte_reader.h"

namespace testkit::image::test {

// Decodes DWARF 2 bytes into plain structures that tests can compare. For .debug_info, read_units
// walks the units, loads each one's abbreviation table with read_abbrevs and hands it to read_die,
// which recurses through the tree and decodes values with read_value. For line programs,
// run_line_program fills a header and replays the opcodes into rows. A ByteReader passed by
// reference holds the position, so reads must happen in exactly the order of the encoded fields.
struct ReadAttribute {
  std::uint32_t attribute = 0;
  std::uint32_t form = 0;           // as written in the abbreviation (FORM_indirect included)
  std::uint32_t value_form = 0;     // the form the value was read in
  std::int64_t value = 0;           // constants, addresses, flags, references (unit-relative as written)
  std::vector<std::uint8_t> block;  // blocks and data8
  std::string text;
};

struct ReadDie {
  // Counted from the start of the section, so a unit-relative reference needs ReadUnit::offset
  // added before it can be matched with this.
  std::uint32_t offset = 0;  // in .debug_info
  std::uint32_t code = 0;
  std::uint32_t tag = 0;
  std::vector<ReadAttribute> attributes;
  std::vector<ReadDie> children;

  // Looks at this entry's own attributes, not its children's, and returns the first match or null.
  // The pointer refers into the attributes vector and lasts only as long as that does.
  const ReadAttribute *find(std::uint32_t attribute) const {
    for (const ReadAttribute &a : attributes)
      if (a.attribute == attribute) return &a;
    return nullptr;
  }
};

struct ReadUnit {
  // length leaves out its own four bytes, so the next unit starts at offset + length + 4.
  std::uint32_t offset = 0, length = 0, version = 0, abbrev_offset = 0, address_size = 0;
  ReadDie root;
};

struct Abbreviation {
  std::uint32_t tag = 0;
  bool children = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> attribute_forms;
};

inline std::map<std::uint32_t, Abbreviation> read_abbrevs(const std::vector<std::uint8_t> &bytes,
                                                          std::uint32_t offset) {
  // The byte order given here has no effect: the table is read only as LEB128 values and single
  // bytes.
  ByteReader r(bytes, ByteOrder::little, offset);
  std::map<std::uint32_t, Abbreviation> table;
  for (std::uint32_t code = r.uleb(); code != 0; code = r.uleb()) {
    Abbreviation a;
    a.tag = r.uleb();
    a.children = r.u8() != 0;
    for (;;) {
      // The two declarators are evaluated left to right, so the attribute is read before its form.
      // Only a pair with both zero ends the list.
      std::uint32_t attribute = r.uleb(), form = r.uleb();
      if (attribute == 0 && form == 0) break;
      a.attribute_forms.emplace_back(attribute, form);
    }
    table[code] = a;
  }
  return table;
}

// Sets value_form on every call, so after an indirect form it holds the form finally used while
// form keeps the one from the abbreviation. Which of value, block and text is filled depends on
// the form; the others keep their defaults.
inline void read_value(ByteReader &r, std::uint32_t form, ReadAttribute &a) {
  a.value_form = form;
  switch (form) {
    case 0x01:
    case 0x06:
    case 0x10:
    case 0x13: a.value = r.u32(); break;
    case 0x05:
    case 0x12: a.value = r.u16(); break;
    case 0x0B:
    case 0x0C:
    case 0x11: a.value = r.u8(); break;
    case 0x07: a.block = r.take(8); break;
    case 0x08: a.text = r.cstring(); break;
    case 0x09: a.block = r.take(r.uleb()); break;
    case 0x0A: a.block = r.take(r.u8()); break;
    case 0x03: a.block = r.take(r.u16()); break;
    case 0x04: a.block = r.take(r.u32()); break;
    case 0x0D: a.value = r.sleb(); break;
    case 0x0E: a.value = r.u32(); break;  // strp: the offset in .debug_str
    case 0x0F:
    case 0x15: a.value = r.uleb(); break;
    // The real form sits in the data just ahead of the value, so it is read first and decoding
    // starts again with it.
    case 0x16: read_value(r, r.uleb(), a); break;
    // Without knowing the form's size, the start of the next attribute cannot be found, so reading
    // has to stop.
    default: throw std::runtime_error("unexpected form " + std::to_string(form));
  }
}

// Reads one entry and, depth first, everything below it. A code of 0 is the entry that closes a
// list of children; it is reported through null and has no attributes. A code absent from the
// table makes at() throw.
inline ReadDie read_die(ByteReader &r, const std::map<std::uint32_t, Abbreviation> &abbrevs, bool &null) {
  ReadDie die;
  die.offset = static_cast<std::uint32_t>(r.at());
  die.code = r.uleb();
  null = die.code == 0;
  if (null) return die;
  const Abbreviation &a = abbrevs.at(die.code);
  die.tag = a.tag;
  for (const auto &[attribute, form] : a.attribute_forms) {
    ReadAttribute value;
    value.attribute = attribute;
    value.form = form;
    read_value(r, form, value);
    die.attributes.push_back(value);
  }
  if (a.children) {
    // The children flag promises a closing null entry even when there are no children, so the loop
    // reads at least one entry. Skipping it would leave the reader on that null and misplace all
    // that follows.
    for (;;) {
      bool end = false;
      ReadDie child = read_die(r, abbrevs, end);
      if (end) break;
      die.children.push_back(child);
    }
  }
  return die;
}

inline std::vector<ReadUnit> read_units(const std::vector<std::uint8_t> &info,
                                        const std::vector<std::uint8_t> &abbrev, ByteOrder order) {
  std::vector<ReadUnit> units;
  ByteReader r(info, order);
  while (!r.done()) {
    ReadUnit u;
    u.offset = static_cast<std::uint32_t>(r.at());
    u.length = r.u32();
    u.version = r.u16();
    u.abbrev_offset = r.u32();
    u.address_size = r.u8();
    bool null = false;
    u.root = read_die(r, read_abbrevs(abbrev, u.abbrev_offset), null);
    units.push_back(u);
    // Goes by the stated length and not by where read_die stopped, so bytes left over at the end
    // of a unit are skipped.
    r.seek(u.offset + u.length + 4);
  }
  return units;
}

// Line-number program.
struct ReadLineHeader {
  std::uint32_t unit_length = 0, version = 0, header_length = 0;
  std::uint32_t min_inst = 0, default_is_stmt = 0, line_range = 0, opcode_base = 0;
  std::int32_t line_base = 0;
  // Entry 0 belongs to opcode 1, so lookups use op - 1.
  std::vector<std::uint32_t> opcode_lengths;
  std::vector<std::string> directories;
  struct File {
    std::string name;
    std::uint32_t directory, modified, length;
  };
  // File numbers in rows start at 1: file n is files[n - 1].
  std::vector<File> files;
};

struct ReadRow {
  // Serves both as the interpreter's registers and as a finished row, which is why a row is
  // appended by copying the registers.
  std::uint32_t address, file, line, column;
  bool is_stmt, end_sequence;
  bool operator==(const ReadRow &o) const {
    return address == o.address && file == o.file && line == o.line && column == o.column && is_stmt == o.is_stmt &&
           end_sequence == o.end_sequence;
  }
};

// Appends to the vectors in h without clearing them, so each call needs a fresh header.
inline std::vector<ReadRow> run_line_program(const std::vector<std::uint8_t> &bytes, ByteOrder order,
                                             std::size_t offset, ReadLineHeader &h) {
  ByteReader r(bytes, order, offset);
  h.unit_length = r.u32();
  std::size_t end = offset + 4 + h.unit_length;
  h.version = r.u16();
  h.header_length = r.u32();
  std::size_t program = r.at() + h.header_length;
  h.min_inst = r.u8();
  h.default_is_stmt = r.u8();
  // The cast restores the sign: 0xFD becomes -3.
  h.line_base = static_cast<std::int8_t>(r.u8());
  h.line_range = r.u8();
  h.opcode_base = r.u8();
  for (std::uint32_t i = 1; i < h.opcode_base; ++i) h.opcode_lengths.push_back(r.u8());
  for (std::string dir = r.cstring(); !dir.empty(); dir = r.cstring()) h.directories.push_back(dir);
  for (std::string name = r.cstring(); !name.empty(); name = r.cstring()) {
    std::uint32_t d = r.uleb(), m = r.uleb(), l = r.uleb();
    h.files.push_back({name, d, m, l});
  }
  // Starts where header_length says, whatever the header parsing above consumed.
  r.seek(program);
  std::vector<ReadRow> rows;
  ReadRow reg{0, 1, 1, 0, h.default_is_stmt != 0, false};
  const ReadRow initial = reg;
  while (r.at() < end) {
    std::uint32_t op = r.u8();
    if (op >= h.opcode_base) {
      // With opcode base 10, line base -3, range 12 and minimum length 2, opcode 0x26 gives 38 -
      // 10 = 28: 28 / 12 = 2 units or 4 bytes, and 28 % 12 = 4 gives line -3 + 4 = +1.
      std::uint32_t adjusted = op - h.opcode_base;
      reg.address += adjusted / h.line_range * h.min_inst;
      reg.line += h.line_base + static_cast<std::int32_t>(adjusted % h.line_range);
      rows.push_back(reg);
      continue;
    }
    switch (op) {
      case 0: {
        std::uint32_t length = r.uleb();
        // The length covers the sub-opcode too, so it is measured from here. Seeking to next
        // afterwards steps over sub-opcodes that are not handled.
        std::size_t next = r.at() + length;
        std::uint32_t sub = r.u8();
        if (sub == 1) {
          reg.end_sequence = true;
          rows.push_back(reg);
          reg = initial;
        } else if (sub == 2) {
          reg.address = r.u32();
        }
        r.seek(next);
        break;
      }
      case 1: rows.push_back(reg); break;
      case 2: reg.address += r.uleb() * h.min_inst; break;
      // A negative step works through unsigned wraparound.
      case 3: reg.line += r.sleb(); break;
      case 4: reg.file = r.uleb(); break;
      case 5: reg.column = r.uleb(); break;
      case 6: reg.is_stmt = !reg.is_stmt; break;
      case 7: break;
      // Advances as special opcode 255 would, without touching the line or adding a row. Base 10
      // and range 12 give 245 / 12 = 20 units; the division must come before the multiplication.
      case 8: reg.address += (255 - h.opcode_base) / h.line_range * h.min_inst; break;
      // This operand is already in bytes and is not scaled by min_inst.
      case 9: reg.address += r.u16(); break;
      default:
        // Skips an opcode with no case above by its declared number of LEB128 operands, which
        // matters when opcode_base is above 10.
        for (std::uint32_t i = 0; i < h.opcode_lengths[op - 1]; ++i) r.uleb();
    }
  }
  return rows;
}

}  // namespace testkit::image::test
