// Program images the symbol tests read and load, made with the test kit's
// image writers, and small helpers to patch their bytes.
#ifndef TOLVA_SYMBOLS_TESTS_TEST_IMAGES_H
#define TOLVA_SYMBOLS_TESTS_TEST_IMAGES_H

#include <cstdint>
#include <string>
#include <vector>

#include "elf_writer.h"
#include "image_description.h"
#include "qif_writer.h"

namespace symbols_test {

using Bytes = std::vector<uint8_t>;
using testkit::image::ByteOrder;
using testkit::image::ImageSpec;

// A small program: .text (16 bytes of code at 0x8000), .rodata (8 bytes at
// 0x8010) and .data (8 bytes at 0x9000 and 8 zero-initialised), entry 0x8000,
// with the symbols main (function, size 8), lfn (Lisk code at 0x8008), table
// (object at 0x8010), counter (object at 0x9000, size 4), Image$$RO$$Limit
// (absolute 0x8018), limit (absolute, no '$') and notype (no type).
ImageSpec small_program(ByteOrder order);

// The bytes of the three sections of small_program.
Bytes text_bytes();
Bytes rodata_bytes();
Bytes data_bytes();

// The DWARF 2 sections of one C compile unit covering [low, high).
std::vector<testkit::image::DebugSection> dwarf_sections(ByteOrder order, uint32_t low, uint32_t high);

// One area of the older tables: a compile unit "older.c" with the global
// variable older_count, or (frame_map) a frame map over [0x8000, 0x8010);
// or a low-level symbol table of older_lisk (Lisk code at 0x8008) and
// older_data (data at 0x9000).
Bytes older_unit_area(ByteOrder order);
Bytes older_frame_map_area(ByteOrder order);
Bytes older_symbol_area(ByteOrder order);

Bytes elf_of(const ImageSpec &described, bool section_headers = true);
Bytes qif_of(const ImageSpec &described, const testkit::image::QifOptions &options);

// Reading and writing fields of image bytes in the image's order.
uint32_t get32(const Bytes &bytes, size_t offset, bool big_endian);
void put32(Bytes &bytes, size_t offset, uint32_t value, bool big_endian);
void put16(Bytes &bytes, size_t offset, uint16_t value, bool big_endian);

// The file offset of the section header of the named ELF section.
size_t elf_section_header(const Bytes &bytes, const std::string &name, bool big_endian);

}  // namespace symbols_test

#endif
