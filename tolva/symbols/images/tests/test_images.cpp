// The images of the symbol tests and the byte helpers that patch them.
#include "test_images.h"

#include <cstring>
#include <stdexcept>

#include "dwarf_emitter.h"
#include "oldsym_writer.h"

namespace symbols_test {

using testkit::image::DebugSection;
using testkit::image::Section;
using testkit::image::Symbol;
using testkit::image::SymbolType;

// The same bytes serve both byte orders; small_program does not swap them. Sixteen bytes from
// 0x8000 end at 0x8010, where .rodata starts.
Bytes text_bytes() {
  return {0x01, 0x00, 0xA0, 0xE3, 0x02, 0x10, 0xA0, 0xE3, 0x01, 0x20, 0x02, 0x30, 0x1E, 0xFF, 0x2F, 0xE1};
}
// Two zero bytes fill the text up to eight, so .rodata ends at 0x8018, the value of
// Image$$RO$$Limit.
Bytes rodata_bytes() { return {'t', 'a', 'b', 'l', 'e', '!', 0, 0}; }
Bytes data_bytes() { return {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}; }

ImageSpec small_program(ByteOrder order) {
  ImageSpec described;
  described.order = order;
  described.entry = 0x8000;
  described.sections.push_back(Section{".text", 0x8000, text_bytes(), true, false, 0});
  described.sections.push_back(Section{".rodata", 0x8010, rodata_bytes(), false, false, 0});
  described.sections.push_back(Section{".data", 0x9000, data_bytes(), false, true, 8});
  described.symbols = {
      Symbol{"main", 0x8000, 8, ".text", true, SymbolType::function},
      Symbol{"lfn", 0x8008, 0, ".text", true, SymbolType::lisk_code},
      Symbol{"table", 0x8010, 0, ".rodata", true, SymbolType::object},
      Symbol{"counter", 0x9000, 4, ".data", true, SymbolType::object},
      Symbol{"Image$$RO$$Limit", 0x8018, 0, "", true, SymbolType::none},
      Symbol{"limit", 0x100, 0, "", true, SymbolType::none},
      Symbol{"notype", 0x8004, 0, ".text", true, SymbolType::none},
  };
  return described;
}

std::vector<DebugSection> dwarf_sections(ByteOrder order, uint32_t low, uint32_t high) {
  testkit::image::DebugInfo info;
  testkit::image::CompileUnit unit;
  unit.name = "prog.c";
  unit.producer = "test producer";
  unit.low_pc = low;
  unit.high_pc = high;
  info.units.push_back(unit);
  testkit::image::DwarfResult emitted = testkit::image::emit_dwarf(info, order);
  // A writer's failure is thrown, so a test stops there and does not go on with incomplete
  // sections.
  if (!emitted.ok()) throw std::runtime_error(emitted.error);
  return emitted.sections;
}

Bytes older_unit_area(ByteOrder order) {
  namespace old = testkit::image::oldsym;
  old::SectionFields fields;
  // The same range as .text of small_program, and the variable below has the address of its
  // counter.
  fields.code_start = 0x8000;
  fields.code_size = 0x10;
  fields.name = "older.c";
  old::AreaWriter area(order, fields);
  area.file_info({{"older.c", {}}});
  // Type code 12 is one that oldsym_base_type knows; it maps to primitive 4.
  area.variable("older_count", old::base_type(12), 0, 0x101, 0x9000);
  return area.take();
}

Bytes older_frame_map_area(ByteOrder order) {
  namespace old = testkit::image::oldsym;
  old::SectionFields fields;
  fields.name = "frames";
  old::AreaWriter area(order, fields);
  // The entry bytes {1, 2} are a pair that is not both zero, so read_frame_map takes no halfwords
  // after it.
  area.frame_map(0x8000, 0, 0x10, 0, {1, 2});
  return area.take();
}

Bytes older_symbol_area(ByteOrder order) {
  namespace old = testkit::image::oldsym;
  // The two addresses are those of lfn and counter in small_program, under other names.
  return old::symbol_area(order,
                          {{"older_lisk", (1u << 25) | (1u << 28), 0x8008}, {"older_data", 2u << 25, 0x9000}});
}

Bytes elf_of(const ImageSpec &described, bool section_headers) {
  testkit::image::ElfOptions options;
  // Without section headers the result suits tests of images that have program headers only;
  // elf_section_header needs the headers.
  options.section_headers = section_headers;
  testkit::image::WriteResult written = testkit::image::write_elf(described, options);
  if (!written.ok()) throw std::runtime_error(written.error);
  return written.bytes;
}

Bytes qif_of(const ImageSpec &described, const testkit::image::QifOptions &options) {
  testkit::image::WriteResult written = testkit::image::write_qif(described, options);
  if (!written.ok()) throw std::runtime_error(written.error);
  return written.bytes;
}

// Byte i counts from the least significant. For the big-endian bytes 00 00 80 00, i = 1 reads
// offset + 2 and gives 0x80 << 8 = 0x8000. An offset past the end throws from at().
uint32_t get32(const Bytes &bytes, size_t offset, bool big_endian) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(bytes.at(offset + (big_endian ? 3 - i : i))) << (8 * i);
  return value;
}

// Overwrites four bytes in place and does not grow the image; at() throws past the end. Big-endian
// 0x8000 is stored as 00 00 80 00.
void put32(Bytes &bytes, size_t offset, uint32_t value, bool big_endian) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + (big_endian ? 3 - i : i)) = uint8_t(value >> (8 * i));
}

// Big-endian 0x1234 puts 0x34 at offset + 1 and 0x12 at offset.
void put16(Bytes &bytes, size_t offset, uint16_t value, bool big_endian) {
  bytes.at(offset + (big_endian ? 1 : 0)) = uint8_t(value);
  bytes.at(offset + (big_endian ? 0 : 1)) = uint8_t(value >> 8);
}

namespace {
uint32_t get16(const Bytes &bytes, size_t offset, bool big_endian) {
  return big_endian ? (uint32_t(bytes.at(offset)) << 8 | bytes.at(offset + 1))
                    : (uint32_t(bytes.at(offset + 1)) << 8 | bytes.at(offset));
}
}  // namespace

// Follows the ELF32 header: the section header offset at 32, the number of headers at 48 and the
// index of the name table's header at 50. The result is an offset into the bytes, to which a test
// adds a field's offset before patching it.
size_t elf_section_header(const Bytes &bytes, const std::string &name, bool big_endian) {
  uint32_t headers = get32(bytes, 32, big_endian);
  uint32_t count = get16(bytes, 48, big_endian);
  uint32_t names_index = get16(bytes, 50, big_endian);
  // Headers are 40 bytes long and hold the section's file offset at 16, so with index 5 the word
  // at headers + 216 is read.
  uint32_t names = get32(bytes, headers + names_index * 40 + 16, big_endian);
  for (uint32_t i = 0; i < count; ++i) {
    size_t header = headers + i * 40;
    // A header's first word is the offset of its name in the name table. Names there end in a zero
    // byte, so the comparison is of whole names.
    const char *text = reinterpret_cast<const char *>(&bytes.at(names + get32(bytes, header, big_endian)));
    if (name == text) return header;
  }
  // Throwing keeps a misspelt section name from turning into a patch at a wrong offset.
  throw std::runtime_error("no section " + name);
}

}  // namespace symbols_test
