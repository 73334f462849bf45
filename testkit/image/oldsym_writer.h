// The older debug tables: an area of items (section item, file information
// with line fragments, procedures, variables, types, macros, frame maps) and
// the low-level symbol-table area, written item by item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_order.h"
#include "byte_writer.h"

namespace testkit::image::oldsym {

// Item codes.
constexpr std::uint32_t Section = 1, Procedure = 2, EndProcedure = 3, Variable = 4, TypeName = 5, Structure = 6,
                        Array = 7, Subrange = 8, End = 10, EnumConsecutive = 11, EnumListed = 12, FunctionType = 13,
                        BlockStart = 14, BlockEnd = 15, BitField = 16, MacroDefine = 17, MacroUndefine = 18,
                        Class = 19, Union = 20, FrameMap = 32;

// A type word: a base type code, or the area offset of the defining item.
inline std::uint32_t base_type(std::int32_t code, std::uint8_t depth = 0) {
  return (std::uint32_t(code) << 8) | depth;
}
inline std::uint32_t item_type(std::uint32_t offset, std::uint8_t depth = 0) {
  return (std::uint32_t(-std::int32_t(offset)) << 8) | depth;
}

// One line entry: short {a, b}, long {0, 0, p, q} or extended {0, 64, p, q, r}.
struct LineEntry {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  int halves = 0;  // 0 short, 2 long, 3 extended
  std::uint16_t p = 0, q = 0, r = 0;
};
inline LineEntry short_entry(std::uint8_t address, std::uint8_t line) {
  return LineEntry{address, line, 0, 0, 0, 0};
}
inline LineEntry long_entry(std::uint16_t line, std::uint16_t address) {
  return LineEntry{0, 0, 2, line, address, 0};
}
inline LineEntry extended_entry(std::uint16_t line, std::uint16_t address, std::uint16_t column) {
  return LineEntry{0, 64, 3, line, address, column};
}

struct Fragment {
  std::uint32_t first_line = 0;
  std::uint32_t last_line = 0;
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  std::vector<LineEntry> entries;
};

struct FileEntry {
  std::string name;
  std::vector<Fragment> fragments;
};

struct SectionFields {
  std::uint8_t language = 1;  // 0: a low-level symbol table
  std::uint8_t flags = 0;
  std::uint8_t version = 2;
  std::uint32_t code_start = 0;
  std::uint32_t code_size = 0;
  std::string name;
};

struct LowSymbol {
  std::string name;
  std::uint32_t flags;  // class bits and the Lisk bit; the name offset is added
  std::uint32_t value;
};

// An area written item by item; offsets are area offsets.
class AreaWriter {
 public:
  AreaWriter(ByteOrder order, const SectionFields &section);

  std::uint32_t offset() const { return std::uint32_t(out_.size()); }
  // The file information, written before any item: the section item is
  // made to span it.  The offsets of its entries, in order.
  std::vector<std::uint32_t> file_info(const std::vector<FileEntry> &files);

  // A raw item: begin (code), fields, then finish (sets its length).
  std::uint32_t begin(std::uint32_t code);
  void word(std::uint32_t value) { out_.u32(value); }
  void byte(std::uint8_t value) { out_.u8(value); }
  void name(const std::string &text);  // a counted name, padded
  void finish();
  void patch(std::uint32_t offset, std::uint32_t value) { out_.patch_u32(offset, value); }

  std::uint32_t procedure(const std::string &name, std::uint32_t result, std::uint32_t arguments,
                          std::uint32_t position, std::uint32_t start, std::uint32_t entry, std::uint32_t end_item,
                          std::uint32_t file);
  std::uint32_t end_procedure(std::uint32_t end, const std::vector<std::uint32_t> &returns);
  std::uint32_t variable(const std::string &name, std::uint32_t type, std::uint32_t position, std::uint32_t storage,
                         std::uint32_t location);
  std::uint32_t type_name(const std::string &name, std::uint32_t type);
  struct Member {
    std::uint32_t offset;
    std::uint32_t type;
    std::string name;
  };
  std::uint32_t aggregate(std::uint32_t code, std::uint32_t byte_size, const std::vector<Member> &members);
  std::uint32_t array(std::uint32_t flags, std::uint32_t element, std::int32_t lower, std::int32_t upper);
  std::uint32_t subrange(std::int32_t base_code, std::int32_t lower, std::int32_t upper);
  std::uint32_t enum_consecutive(std::uint32_t base, std::int32_t first, const std::vector<std::string> &names);
  std::uint32_t enum_listed(std::uint32_t base, const std::vector<std::pair<std::int32_t, std::string>> &values);
  std::uint32_t function_type(std::uint32_t result,
                              const std::vector<std::pair<std::uint32_t, std::string>> &params);
  std::uint32_t block_start(std::uint32_t start);
  std::uint32_t block_end(std::uint32_t last);
  std::uint32_t bit_field(std::uint32_t declared, std::uint32_t unit, std::uint8_t size, std::uint8_t position);
  // A definition (parameter count -1: no argument list), its parameter
  // names and body inside the item.
  std::uint32_t define(const std::string &name, std::uint32_t file, std::uint32_t line,
                       const std::vector<std::string> &parameters, const std::string &body, bool function_like);
  std::uint32_t undefine(const std::string &name, std::uint32_t file, std::uint32_t line);
  std::uint32_t frame_map(std::uint32_t start, std::uint32_t word12, std::uint32_t size, std::uint32_t word20,
                          const std::vector<std::uint8_t> &entries);
  // The end item (code 10, length 0) and the area size in the section item.
  std::vector<std::uint8_t> take();

 private:
  ByteWriter out_;
  std::uint32_t item_ = 0;
  std::uint32_t code_ = 0;
  void counted(ByteWriter &w, const std::string &text);
};

// A low-level symbol-table area (language 0).
std::vector<std::uint8_t> symbol_area(ByteOrder order, const std::vector<LowSymbol> &symbols);

}  // namespace testkit::image::oldsym
