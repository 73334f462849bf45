// Tests of the ELF writer: the exact bytes of a minimal image worked out by hand,
// then segments, sections, symbols and debug sections read back in both byte orders.
#include <gtest/gtest.h>

#include "elf_reader.h"
#include "elf_writer.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ElfFile;
using test::read_elf;

// Checks write_elf in two ways: a tiny image compared with bytes and offsets worked out by hand,
// and larger ones read back through read_elf. Two builders supply the descriptions, and tests
// alter a copy before writing it, so each shows the effect of one option, section or mistake. The
// layout behind the expected offsets is file header, program headers, loaded contents, debug
// sections, symbol and string tables, then section headers.
ImageSpec minimal_image(ByteOrder order) {
  ImageSpec described;
  described.order = order;
  described.entry = 0x8000;
  described.sections.push_back({".text", 0x8000, {1, 2, 3, 4}, true, false, 0});
  return described;
}

// Minimal image: header 0-51, one program header 52-83, .text 84-87, .symtab
// 88-103 (the null symbol), .strtab 104 (one NUL), .shstrtab 105-137
// ("\0.text\0.symtab\0.strtab\0.shstrtab\0"), section headers from 140.
TEST(ElfWriterTest, MinimalImageHeaderBytes) {
  const Bytes little_header = {
      0x7F, 'E',  'L',  'F',  1,    1,    1,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0x02, 0x00, 0x28, 0x00, 0x01, 0x00, 0x00, 0x00,  // executable, machine 40, version 1
      0x00, 0x80, 0x00, 0x00,                                                  // entry 0x8000
      0x34, 0x00, 0x00, 0x00,                                                  // program headers at 52
      0x8C, 0x00, 0x00, 0x00,                                                  // section headers at 140
      0x02, 0x00, 0x00, 0x00,                                                  // flags: has entry
      0x34, 0x00, 0x20, 0x00, 0x01, 0x00,  // header size, program header size, count
      0x28, 0x00, 0x05, 0x00, 0x04, 0x00,  // section header size, count, name table
  };
  // Only byte 5 of the identification changes, from 1 to 2; after byte 15, each two- or four-byte
  // field has its bytes reversed.
  const Bytes big_header = {
      0x7F, 'E',  'L',  'F',  1,    2,    1,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x02,
      0x00, 0x28, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x8C,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x34, 0x00, 0x20, 0x00, 0x01, 0x00, 0x28, 0x00, 0x05, 0x00, 0x04,
  };
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    WriteResult r = write_elf(minimal_image(order));
    ASSERT_TRUE(r.ok()) << r.error;
    // Five section headers of 40 bytes from offset 140 end at 140 + 200 = 340. The names end at
    // 138, so two bytes of padding come before the headers.
    ASSERT_EQ(r.bytes.size(), 340u);
    Bytes header(r.bytes.begin(), r.bytes.begin() + 52);
    EXPECT_EQ(header, order == ByteOrder::little ? little_header : big_header);
    EXPECT_EQ(Bytes(r.bytes.begin() + 84, r.bytes.begin() + 88), (Bytes{1, 2, 3, 4}));
    // sizeof counts the NUL the compiler adds, which stands for the last name's terminator: 32
    // characters written out plus 1 give the 33 bytes from 105 to 137.
    const char names[] = "\0.text\0.symtab\0.strtab\0.shstrtab";
    EXPECT_EQ(Bytes(r.bytes.begin() + 105, r.bytes.begin() + 138), Bytes(names, names + sizeof names));

    ElfFile f = read_elf(r.bytes);
    ASSERT_EQ(f.segments.size(), 1u);
    const test::ElfSegment &s = f.segments[0];
    EXPECT_EQ(s.type, 1u);
    EXPECT_EQ(s.offset, 84u);
    EXPECT_EQ(s.address, 0x8000u);
    EXPECT_EQ(s.physical, 0x8000u);
    EXPECT_EQ(s.file_size, 4u);
    EXPECT_EQ(s.memory_size, 4u);
    EXPECT_EQ(s.flags, 5u);  // read and execute
    EXPECT_EQ(s.align, 4u);

    struct Expected {
      const char *name;
      std::uint32_t name_offset, type, flags, address, offset, size, link, info, align, entry_size;
    };
    // Name offsets count into the name table: the leading NUL puts .text at 1, and its five
    // characters and NUL put .symtab at 7. Link 3 on .symtab is the index of .strtab, and info 1
    // is the index of the first symbol that is not local, as only the null symbol is present.
    // Section flags 6 are allocated (2) plus executable (4), a different bit set from the
    // segment's 5.
    const Expected expected[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {".text", 1, 1, 6, 0x8000, 84, 4, 0, 0, 4, 0},
        {".symtab", 7, 2, 0, 0, 88, 16, 3, 1, 4, 16},
        {".strtab", 15, 3, 0, 0, 104, 1, 0, 0, 1, 0},
        {".shstrtab", 23, 3, 0, 0, 105, 33, 0, 0, 1, 0},
    };
    ASSERT_EQ(f.sections.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const test::ElfSectionHeader &h = f.sections[i];
      const Expected &e = expected[i];
      EXPECT_EQ(h.name, e.name);
      EXPECT_EQ(h.name_offset, e.name_offset) << e.name;
      EXPECT_EQ(h.type, e.type) << e.name;
      EXPECT_EQ(h.flags, e.flags) << e.name;
      EXPECT_EQ(h.address, e.address) << e.name;
      EXPECT_EQ(h.offset, e.offset) << e.name;
      EXPECT_EQ(h.size, e.size) << e.name;
      EXPECT_EQ(h.link, e.link) << e.name;
      EXPECT_EQ(h.info, e.info) << e.name;
      EXPECT_EQ(h.align, e.align) << e.name;
      EXPECT_EQ(h.entry_size, e.entry_size) << e.name;
    }
    // The null symbol fills the whole table: one entry of 16 zero bytes.
    EXPECT_EQ(Bytes(r.bytes.begin() + 88, r.bytes.begin() + 104), Bytes(16, 0));
  }
}

ImageSpec program_image(ByteOrder order) {
  ImageSpec described;
  described.order = order;
  described.entry = 0x8000;
  // Given out of address order: the writer sorts them.
  described.sections.push_back({".data", 0x9000, {1, 2, 3, 4, 5, 6}, false, true, 0});
  // Eight bytes from 0x8000 end exactly where .rodata starts, so touching sections must not count
  // as overlapping.
  described.sections.push_back({".text", 0x8000, Bytes(8, 0xAA), true, false, 0});
  // Has no bytes, only 16 bytes of zeros, so it takes memory but no room in the file.
  described.sections.push_back({".bss", 0x9008, {}, false, true, 16});
  described.sections.push_back({".rodata", 0x8008, {7, 7, 7, 7}, false, false, 0});
  // Locals and globals are mixed on purpose, so that the symbol test can see them being regrouped.
  // The odd address of lisk_fn must come out unchanged.
  described.symbols = {
      {"main", 0x8000, 8, ".text", true, SymbolType::function},
      {"$a", 0x8000, 0, ".text", false, SymbolType::function},
      {"table", 0x8008, 4, ".rodata", true, SymbolType::object},
      {"counter", 0x9000, 4, ".data", false, SymbolType::object},
      {"Image$$RO$$Base", 0x8000, 0, "", true, SymbolType::none},
      {"lisk_fn", 0x8005, 2, ".text", true, SymbolType::lisk_code},
  };
  return described;
}

TEST(ElfWriterTest, SegmentsFollowSectionsInAddressOrder) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    WriteResult r = write_elf(program_image(order));
    ASSERT_TRUE(r.ok()) << r.error;
    ElfFile f = read_elf(r.bytes);
    EXPECT_EQ(f.order, order);
    // Program headers at 52..179; contents from 180: .text 180, .rodata 188,
    // .data 192, .bss (no file bytes) at 200 after alignment.
    struct Expected {
      std::uint32_t offset, address, file_size, memory_size, flags;
    };
    // Contents start at 52 + 4 * 32 = 180. The six bytes of .data end at 198, and the next
    // multiple of 4 is 200. The segment flags are sums of read 4, write 2 and execute 1.
    const Expected expected[] = {
        {180, 0x8000, 8, 8, 5},
        {188, 0x8008, 4, 4, 4},
        {192, 0x9000, 6, 6, 6},
        {200, 0x9008, 0, 16, 6},
    };
    ASSERT_EQ(f.segments.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f.segments[i].type, 1u);
      EXPECT_EQ(f.segments[i].offset, expected[i].offset) << i;
      EXPECT_EQ(f.segments[i].address, expected[i].address) << i;
      EXPECT_EQ(f.segments[i].file_size, expected[i].file_size) << i;
      EXPECT_EQ(f.segments[i].memory_size, expected[i].memory_size) << i;
      EXPECT_EQ(f.segments[i].flags, expected[i].flags) << i;
    }
    EXPECT_EQ(Bytes(r.bytes.begin() + 192, r.bytes.begin() + 198), (Bytes{1, 2, 3, 4, 5, 6}));

    struct Section {
      const char *name;
      std::uint32_t type, flags, address, offset, size;
    };
    // Section flags use other bits than segments: write 1, allocate 2, execute 4. Type 8 marks a
    // section without file contents, so .bss keeps size 16 here although its segment has a file
    // size of 0.
    const Section sections[] = {
        {".text", 1, 6, 0x8000, 180, 8},
        {".rodata", 1, 2, 0x8008, 188, 4},
        {".data", 1, 3, 0x9000, 192, 6},
        {".bss", 8, 3, 0x9008, 200, 16},
    };
    for (std::size_t i = 0; i < 4; ++i) {
      // Section 0 is the null section, so the described ones start at 1.
      const test::ElfSectionHeader &h = f.sections.at(i + 1);
      EXPECT_EQ(h.name, sections[i].name);
      EXPECT_EQ(h.type, sections[i].type) << h.name;
      EXPECT_EQ(h.flags, sections[i].flags) << h.name;
      EXPECT_EQ(h.address, sections[i].address) << h.name;
      EXPECT_EQ(h.offset, sections[i].offset) << h.name;
      EXPECT_EQ(h.size, sections[i].size) << h.name;
    }
  }
}

TEST(ElfWriterTest, LocalSymbolsComeFirst) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    WriteResult r = write_elf(program_image(order));
    ASSERT_TRUE(r.ok()) << r.error;
    ElfFile f = read_elf(r.bytes);
    struct Expected {
      const char *name;
      std::uint32_t value, size, info, section;
    };
    // info = binding << 4 | type; sections: 1 .text, 2 .rodata, 3 .data, 4 .bss.
    const Expected expected[] = {
        {"", 0, 0, 0x00, 0},
        {"$a", 0x8000, 0, 0x02, 1},
        {"counter", 0x9000, 4, 0x01, 3},
        {"main", 0x8000, 8, 0x12, 1},
        {"table", 0x8008, 4, 0x11, 2},
        {"Image$$RO$$Base", 0x8000, 0, 0x10, 0xFFF1},
        {"lisk_fn", 0x8005, 2, 0x1D, 1},
    };
    ASSERT_EQ(f.symbols.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(f.symbols[i].name, expected[i].name);
      EXPECT_EQ(f.symbols[i].value, expected[i].value) << expected[i].name;
      EXPECT_EQ(f.symbols[i].size, expected[i].size) << expected[i].name;
      EXPECT_EQ(f.symbols[i].info, expected[i].info) << expected[i].name;
      EXPECT_EQ(f.symbols[i].other, 0u) << expected[i].name;
      EXPECT_EQ(f.symbols[i].section, expected[i].section) << expected[i].name;
    }
    const test::ElfSectionHeader *symtab = f.section(".symtab");
    ASSERT_NE(symtab, nullptr);
    // ELF has info hold the index of the first global: the null symbol, $a and counter take 0 to
    // 2, so main is at 3. Tools rely on this split, so a local after it would be misread.
    EXPECT_EQ(symtab->info, 3u);  // first global symbol
    EXPECT_EQ(f.sections.at(symtab->link).name, ".strtab");
  }
}

TEST(ElfWriterTest, DebugSectionsAreWrittenUnloaded) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    ImageSpec described = minimal_image(order);
    described.debug_sections.push_back({".debug_info", {9, 8, 7}, 0});
    // The flags word is passed on as given, without the allocate bit being added.
    described.debug_sections.push_back({"C$$debug", {1, 2, 3, 4, 5}, 0x40000000});
    WriteResult r = write_elf(described);
    ASSERT_TRUE(r.ok()) << r.error;
    ElfFile f = read_elf(r.bytes);
    const test::ElfSectionHeader *info = f.section(".debug_info");
    const test::ElfSectionHeader *older = f.section("C$$debug");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(info->type, 1u);
    EXPECT_EQ(info->flags, 0u);
    EXPECT_EQ(info->address, 0u);
    EXPECT_EQ(info->offset, 88u);  // right after .text
    EXPECT_EQ(test::section_bytes(r.bytes, *info), (Bytes{9, 8, 7}));
    EXPECT_EQ(older->flags, 0x40000000u);
    // Debug sections are packed with no alignment: 88 + 3 = 91.
    EXPECT_EQ(older->offset, 91u);
    EXPECT_EQ(test::section_bytes(r.bytes, *older), (Bytes{1, 2, 3, 4, 5}));
    // Still one segment, for .text alone, so neither debug section is loaded.
    EXPECT_EQ(f.segments.size(), 1u);
  }
}

TEST(ElfWriterTest, ContiguousSectionsAreContiguousInTheFile) {
  ImageSpec described = minimal_image(ByteOrder::little);
  // Twelve bytes from 0x8000 end at 0x800C, exactly where .data begins, so the file offsets must
  // meet as well: 52 + 2 * 32 = 116 for .text and 116 + 12 = 128 for .data.
  described.sections[0].bytes = Bytes(12, 0);
  described.sections.push_back({".data", 0x800C, {1, 2, 3, 4}, false, true, 4});
  ElfFile f = read_elf(write_elf(described).bytes);
  ASSERT_EQ(f.segments.size(), 2u);
  EXPECT_EQ(f.segments[1].offset, f.segments[0].offset + f.segments[0].file_size);
  EXPECT_EQ(f.segments[1].address, f.segments[0].address + f.segments[0].memory_size);
  // Memory size is the 4 bytes given plus the 4 zeros; only the given bytes are in the file.
  EXPECT_EQ(f.segments[1].memory_size, 8u);
  EXPECT_EQ(f.segments[1].file_size, 4u);
}

TEST(ElfWriterTest, WithoutSectionHeaders) {
  ImageSpec described = program_image(ByteOrder::big);
  // The debug section has no segment and could only be found through a section header. The exact
  // size checked at the end shows that its byte is left out too.
  described.debug_sections.push_back({".debug_info", {1}, 0});
  ElfOptions options;
  options.section_headers = false;
  WriteResult r = write_elf(described, options);
  ASSERT_TRUE(r.ok()) << r.error;
  ElfFile f = read_elf(r.bytes);
  EXPECT_EQ(f.shoff, 0u);
  EXPECT_EQ(f.shnum, 0u);
  EXPECT_EQ(f.shstrndx, 0u);
  EXPECT_EQ(f.segments.size(), 4u);
  EXPECT_EQ(r.bytes.size(), 200u);  // .data ends at 198; .bss is aligned to 200 and has no file bytes
}

TEST(ElfWriterTest, EntryFlagFollowsHasEntry) {
  ImageSpec described = minimal_image(ByteOrder::little);
  described.has_entry = false;
  // No flags are set in the options here, so the word comes from has_entry alone.
  EXPECT_EQ(read_elf(write_elf(described).bytes).flags, 0u);
  described.has_entry = true;
  EXPECT_EQ(read_elf(write_elf(described).bytes).flags, 2u);
}

TEST(ElfWriterTest, FlagsWordAsGiven) {
  ImageSpec described = minimal_image(ByteOrder::big);
  ElfOptions options;
  // A given flags word replaces the derived one: the entry bit 2, which this image would otherwise
  // get, is not merged in.
  options.flags = 0x05000000;
  EXPECT_EQ(read_elf(write_elf(described, options).bytes).flags, 0x05000000u);
}

TEST(ElfWriterTest, WithoutSymbolsTheOtherSectionsStay) {
  ImageSpec described = program_image(ByteOrder::little);
  described.debug_sections.push_back({".debug_info", {1}, 0});
  ElfOptions options;
  options.symbols = false;
  ElfFile f = read_elf(write_elf(described, options).bytes);
  EXPECT_EQ(f.section(".symtab"), nullptr);
  // .strtab holds only symbol names, so it goes along with .symtab, while .shstrtab must stay
  // because the remaining section headers take their names from it.
  EXPECT_EQ(f.section(".strtab"), nullptr);
  EXPECT_NE(f.section(".debug_info"), nullptr);
  EXPECT_NE(f.section(".shstrtab"), nullptr);
  EXPECT_EQ(f.segments.size(), 4u);
  EXPECT_TRUE(f.symbols.empty());
}

TEST(ElfWriterTest, BadDescriptionsAreRefused) {
  struct Case {
    const char *what;
    void (*change)(ImageSpec &);
    const char *message;
  };
  // Each change is made to the minimal image, whose .text covers 0x8000 to 0x8003, and is meant to
  // trigger one message. At 0xFFFFFFFE, for example, four bytes would pass the top of the 32-bit
  // address space.
  const Case cases[] = {
      {"unnamed section", [](ImageSpec &s) { s.sections[0].name.clear(); }, "a section has no name"},
      {"duplicate",
       [](ImageSpec &s) {
         // Placed at 0x9000, clear of the first .text, so the name is the only conflict.
         s.sections.push_back({".text", 0x9000, {1}, false, false, 0});
       },
       "section '.text' is named twice"},
      {"overlap",
       [](ImageSpec &s) {
         s.sections.push_back({".data", 0x8002, {1}, false, true, 0});
       },
       "sections '.text' and '.data' overlap"},
      {"zero tail overlap",
       [](ImageSpec &s) {
         // The zeros count as occupied: 4 bytes plus 8 zeros reach 0x800B, so .data at 0x8008
         // collides although it lies past the stored bytes.
         s.sections[0].zero_size = 8;
         s.sections.push_back({".data", 0x8008, {1}, false, true, 0});
       },
       "sections '.text' and '.data' overlap"},
      {"address space", [](ImageSpec &s) { s.sections[0].address = 0xFFFFFFFE; },
       "section '.text' runs past the end of the address space"},
      {"unknown section",
       [](ImageSpec &s) {
         s.symbols.push_back({"x", 0, 0, ".nowhere", true, SymbolType::object});
       },
       "symbol 'x' names the unknown section '.nowhere'"},
      {"debug duplicate",
       [](ImageSpec &s) {
         // Loaded and debug sections share one set of names.
         s.debug_sections.push_back({".text", {}, 0});
       },
       "section '.text' is named twice"},
      {"reserved",
       [](ImageSpec &s) {
         // The writer makes this section itself, so a described one of the same name would be
         // ambiguous.
         s.debug_sections.push_back({".symtab", {}, 0});
       },
       "section name '.symtab' is reserved for the writer"},
  };
  for (const Case &c : cases) {
    ImageSpec described = minimal_image(ByteOrder::little);
    c.change(described);
    WriteResult r = write_elf(described);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error, c.message) << c.what;
    // A refused image leaves no partial output, only the error.
    EXPECT_TRUE(r.bytes.empty()) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
