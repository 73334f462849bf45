// Tests of the QIF writer: header words, image body, debug area with its symbol
// table, and the extra-area chain, for each entry form, marker and address mode.
#include <gtest/gtest.h>

#include "byte_reader.h"
#include "qif_writer.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the 128-byte header as 32 words in the image's own byte order, so word i stands at byte
// offset 4 * i and one set of expected numbers serves both orders. Tests that pick out single
// words divide the offset by 4: 0x24 / 4 is word 9.
std::vector<std::uint32_t> header_words(const Bytes &file, ByteOrder order) {
  test::ByteReader r(file, order);
  std::vector<std::uint32_t> words;
  for (int i = 0; i < 32; ++i) words.push_back(r.u32());
  return words;
}

// Builds a header to compare with the result of header_words. The pairs give byte offsets, and a
// word that is not named stays 0, so comparing the whole vector also catches a word written where
// none was expected. Offsets must be multiples of 4 below 128: the division would turn 0x16 into
// word 5, the one at 0x14.
std::vector<std::uint32_t> expected_header(std::initializer_list<std::pair<int, std::uint32_t>> set) {
  std::vector<std::uint32_t> words(32, 0);
  for (const auto &[offset, value] : set) words[offset / 4] = value;
  return words;
}

// .text at 0x8080 (8 bytes), .data at 0x8088 (6 bytes and 10 zero-initialised).
ImageSpec small_image(ByteOrder order) {
  ImageSpec described;
  described.order = order;
  described.entry = 0x8080;
  // The 8 code bytes end at 0x8088, just where .data starts, so the read-write part follows the
  // read-only part without a gap. The last value counts the zero-initialised bytes, which are not
  // in the byte list.
  described.sections.push_back({".text", 0x8080, {1, 2, 3, 4, 5, 6, 7, 8}, true, false, 0});
  described.sections.push_back({".data", 0x8088, {9, 10, 11, 12, 13, 14}, false, true, 10});
  return described;
}

// Runs with the default options. The read-only size at 0x14 counts the header too, 128 + 8 = 0x88,
// and the base at 0x28 is 128 bytes below .text.
TEST(QifWriterTest, BranchEntryFormPutsTheHeaderInTheImage) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    WriteResult r = write_qif(small_image(order));
    ASSERT_TRUE(r.ok()) << r.error;
    // Base 0x8000; BL at 0x0C to 0x8080: (0x8080 - 0x8014) / 4 = 27; marker BL at
    // 0x08 to 0x40: (0x40 - 0x10) / 4 = 12.  Read-only 128 + 8, read-write 6 padded
    // to 8, zero-initialised 10.  Debug area: the empty symbol table of 36 bytes
    // and a one-byte string table, padded to 40: type 40 << 4 | 1.
    EXPECT_EQ(header_words(r.bytes, order), expected_header({{0x00, 0xE1A00000},
                                                             {0x04, 0xE1A00000},
                                                             {0x08, 0xEB00000C},
                                                             {0x0C, 0xEB00001B},
                                                             {0x14, 0x88},
                                                             {0x18, 8},
                                                             {0x1C, 40},
                                                             {0x20, 10},
                                                             {0x24, 0x281},
                                                             {0x28, 0x8000},
                                                             {0x30, 32},
                                                             {0x40, 0xE1A0F00E}}));
    // 128 header bytes, 8 of code, 8 of padded data and 40 of debug area make 184. The 10
    // zero-initialised bytes take no room in the file. The size is asserted because the ranges
    // below reach into the vector.
    ASSERT_EQ(r.bytes.size(), 184u);
    EXPECT_EQ(Bytes(r.bytes.begin() + 128, r.bytes.begin() + 144),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0}));
    test::ByteReader area(r.bytes, order, 144);
    EXPECT_EQ(area.u32(), 0x00200001u);  // section item, code 1
    // The fixed part of the symbol table is 36 bytes: its size word is at 28, the symbol count at
    // 32, and entries or strings start at 36.
    area.seek(144 + 28);
    EXPECT_EQ(area.u32(), 40u);  // area size
    EXPECT_EQ(area.u32(), 0u);   // no symbols
    // Bytes 180 to 183: the one-byte string table and three bytes of padding.
    EXPECT_EQ(area.take(4), (Bytes{0, 0, 0, 0}));
  }
}

// In this form the word at 0x0C is the entry's distance from the base, 0x10004 - 0x10000 = 4, not
// a branch. The header is not part of the loaded image: the base is the address of .text itself
// and the read-only size of 20 leaves the 128 bytes out.
TEST(QifWriterTest, OffsetEntryFormWithSeparateDataBase) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    ImageSpec described;
    described.order = order;
    described.entry = 0x10004;
    described.sections.push_back({".text", 0x10000, Bytes(12, 0x11), true, false, 0});
    described.sections.push_back({".const", 0x10010, {0x22, 0x22, 0x22, 0x22}, false, false, 0});
    described.sections.push_back({".data", 0x20000, {0x33, 0x33, 0x33, 0x33}, false, true, 0});
    QifOptions options;
    options.entry_form = QifEntryForm::offset;
    options.marker = QifMarker::alternative_word;
    options.address_mode_26 = true;
    options.debug_form = QifDebugForm::none;
    WriteResult r = write_qif(described, options);
    ASSERT_TRUE(r.ok()) << r.error;
    // Read-only: 12 bytes, a 4-byte gap, 4 bytes; the read-write part does not
    // follow it, so mode 26 | 0x100 and the data base 0x20000.
    EXPECT_EQ(header_words(r.bytes, order), expected_header({{0x00, 0xE1A00000},
                                                             {0x04, 0xE1A00000},
                                                             {0x08, 0x0FB00000},
                                                             {0x0C, 4},
                                                             {0x14, 20},
                                                             {0x18, 4},
                                                             {0x28, 0x10000},
                                                             {0x30, 0x11A},
                                                             {0x34, 0x20000}}));
    // With no debug area and no extra areas the body runs to the end of the file.
    Bytes body(r.bytes.begin() + 128, r.bytes.end());
    Bytes expected(12, 0x11);
    // The gap from 0x1000C to 0x1000F is filled with zeros, but the one between the end of .const
    // at 0x10014 and .data at 0x20000 is not: the data follows at once in the file.
    for (std::uint8_t b : {0, 0, 0, 0, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33}) expected.push_back(b);
    EXPECT_EQ(body, expected);
  }
}

TEST(QifWriterTest, NopMarkerAndBackwardBranchEntry) {
  ImageSpec described;
  described.order = ByteOrder::little;
  described.entry = 0x8000;  // the header's own first word: BL offset (0x8000 - 0x8014) / 4 = -5
  described.sections.push_back({".text", 0x8080, {1, 2, 3, 4}, true, false, 0});
  QifOptions options;
  options.marker = QifMarker::nop;
  options.debug_form = QifDebugForm::none;
  std::vector<std::uint32_t> words = header_words(write_qif(described, options).bytes, ByteOrder::little);
  EXPECT_EQ(words[2], 0xE1A00000u);
  // The -5 is kept in the low 24 bits as 0xFFFFFB, below the 0xEB of the BL, so a backward branch
  // must not disturb the top byte.
  EXPECT_EQ(words[3], 0xEBFFFFFBu);
  EXPECT_EQ(words[16], 0u);  // no zero-initialisation code without the BL marker
}

// Seven symbols go in and ten entries come out: the file symbol x.c is dropped, and each debug
// section adds one entry for its offset in the debug area and one for its length.
TEST(QifWriterTest, DebugAreaWithSectionsAndSymbols) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    ImageSpec described;
    described.order = order;
    described.entry = 0x8080;
    described.sections.push_back({".text", 0x8080, Bytes(8, 0), true, false, 0});
    described.sections.push_back({".data", 0x8088, Bytes(4, 0), false, true, 0});
    // Each symbol tries another case of the entry flags. main and lbl differ in type and size yet
    // both get 0x02 for .text; $t gets a further 0x10 for its type; buf and dvar get 0x04 for
    // .data; top, which has no section, gets 0.
    described.symbols = {
        {"main", 0x8080, 8, ".text", true, SymbolType::function},
        {"$t", 0x8084, 0, ".text", false, SymbolType::lisk_code},
        {"buf", 0x8088, 4, ".data", true, SymbolType::object},
        {"top", 0x80000, 0, "", true, SymbolType::none},
        {"lbl", 0x8082, 0, ".text", false, SymbolType::none},
        {"dvar", 0x8089, 0, ".data", false, SymbolType::none},
        {"x.c", 0, 0, ".text", false, SymbolType::file},
    };
    // Lengths of 3 and 5 are not multiples of 4, so the padding shows: the sections take 4 and 8
    // bytes, while their $$Limit symbols keep the unpadded 3 and 5.
    described.debug_sections.push_back({".debug_info", {0xA1, 0xA2, 0xA3}, 0});
    described.debug_sections.push_back({".debug_line", {0xB1, 0xB2, 0xB3, 0xB4, 0xB5}, 0});
    WriteResult r = write_qif(described);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<std::uint32_t> words = header_words(r.bytes, order);
    // Debug area at 128 + 8 + 4 = 140: .debug_info at 0 (3 bytes), .debug_line at
    // 4 (5 bytes), the symbol table at 12: 36 + 8 x 10 entries + 110 string bytes,
    // padded to 228.
    EXPECT_EQ(words[0x1C / 4], 240u);
    EXPECT_EQ(words[0x24 / 4], 0xE43u);  // 228 << 4 | low-level 1 | source-level 2
    ASSERT_EQ(r.bytes.size(), 140u + 240u);
    EXPECT_EQ(Bytes(r.bytes.begin() + 140, r.bytes.begin() + 152),
              (Bytes{0xA1, 0xA2, 0xA3, 0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0, 0, 0}));

    // The symbol table starts at 140 + 12 = 152. After the size and the count the reader stands at
    // the first entry, so the loop below can read the entries in sequence.
    test::ByteReader area(r.bytes, order, 152 + 28);
    EXPECT_EQ(area.u32(), 228u);
    ASSERT_EQ(area.u32(), 10u);
    // The top byte of flags tells the kind of symbol; the low 24 bits are the offset of its name
    // in the string table. Offset 0 holds a lone zero byte, so names start at 1: main takes 5
    // bytes with its terminator, which puts $t at 6.
    struct Entry {
      std::uint32_t flags, value;
      const char *name;
    };
    const Entry expected[] = {
        {0x02000001, 0x8080, "main"},
        {0x12000006, 0x8084, "$t"},
        {0x04000009, 0x8088, "buf"},
        {0x0000000D, 0x80000, "top"},
        {0x02000011, 0x8082, "lbl"},
        {0x04000015, 0x8089, "dvar"},
        {0x0000001A, 0, ".debug_info$$DbgOffset"},
        {0x00000031, 3, ".debug_info$$Limit"},
        {0x00000044, 4, ".debug_line$$DbgOffset"},
        {0x0000005B, 5, ".debug_line$$Limit"},
    };
    // The strings follow the 36 fixed bytes and ten entries of 8 bytes.
    const std::size_t strings = 152 + 36 + 80;
    for (const Entry &e : expected) {
      EXPECT_EQ(area.u32(), e.flags) << e.name;
      EXPECT_EQ(area.u32(), e.value) << e.name;
      // A reader of its own for the name, so that area keeps its place among the entries.
      test::ByteReader name(r.bytes, order, strings + (e.flags & 0xFFFFFF));
      EXPECT_EQ(name.cstring(), e.name);
    }
    EXPECT_EQ(r.bytes[strings], 0);
  }
}

// The given tables are copied unchanged and nothing is put round them: the size at 0x1C is their 8
// bytes and the type word at 0x24 stays 0. They start at 144, after the header and the 16 bytes of
// body.
TEST(QifWriterTest, OlderTablesFillTheWholeDebugArea) {
  ImageSpec described = small_image(ByteOrder::big);
  described.debug_sections.push_back({".debug_info", {1, 2}, 0});  // not written in this form
  QifOptions options;
  options.debug_form = QifDebugForm::older_tables;
  options.older_tables = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7};
  WriteResult r = write_qif(described, options);
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<std::uint32_t> words = header_words(r.bytes, ByteOrder::big);
  EXPECT_EQ(words[0x1C / 4], 8u);
  EXPECT_EQ(words[0x24 / 4], 0u);
  EXPECT_EQ(Bytes(r.bytes.begin() + 144, r.bytes.end()), options.older_tables);
}

// Sections named as extra areas stay out of the header's sizes: 136 is the header and .text alone,
// and the read-write and zero-initialised sizes are 0 despite .ram. That also lets .vectors lie at
// address 0, with no room for a header below it.
TEST(QifWriterTest, ExtraAreasAreChainedAfterTheDebugArea) {
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    ImageSpec described;
    described.order = order;
    described.entry = 0x8080;
    described.sections.push_back({".text", 0x8080, Bytes(8, 0x11), true, false, 0});
    described.sections.push_back({".ram", 0x40000, Bytes(8, 0x22), false, true, 4});
    described.sections.push_back({".vectors", 0x0, Bytes(4, 0x33), true, false, 0});
    QifOptions options;
    options.debug_form = QifDebugForm::none;
    // Named with the higher address first, so the address order of the records below cannot come
    // from this list.
    options.extra_areas = {".ram", ".vectors"};
    WriteResult r = write_qif(described, options);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<std::uint32_t> words = header_words(r.bytes, order);
    EXPECT_EQ(words[0x14 / 4], 136u);
    EXPECT_EQ(words[0x18 / 4], 0u);
    EXPECT_EQ(words[0x20 / 4], 0u);
    EXPECT_EQ(words[0x38 / 4], 136u);  // first record right after the body
    ASSERT_EQ(r.bytes.size(), 240u);
    // Records in address order: .vectors at 136 (data 180..183), .ram at 184 (data 228..239).
    test::ByteReader first(r.bytes, order, 136);
    // A record opens with the file offset of the next record, the load address and the data size.
    // The data starts 44 bytes into the record: 136 + 44 = 180, and 4 bytes of it bring the next
    // record to 184.
    EXPECT_EQ(first.u32(), 184u);
    EXPECT_EQ(first.u32(), 0u);
    EXPECT_EQ(first.u32(), 4u);
    EXPECT_EQ(Bytes(r.bytes.begin() + 180, r.bytes.begin() + 184), Bytes(4, 0x33));
    test::ByteReader second(r.bytes, order, 184);
    // A next offset of 0 ends the chain.
    EXPECT_EQ(second.u32(), 0u);
    EXPECT_EQ(second.u32(), 0x40000u);
    EXPECT_EQ(second.u32(), 12u);
    Bytes ram(8, 0x22);
    // Unlike the main image, an extra area has its zero-initialised bytes written out: 8 + 4 = 12.
    ram.insert(ram.end(), 4, 0);
    EXPECT_EQ(Bytes(r.bytes.begin() + 228, r.bytes.end()), ram);
  }
}

// Each case makes one change to an image that is otherwise accepted, so the message can be put
// down to that change. A refusal must give the exact text and leave no bytes behind.
TEST(QifWriterTest, BadLayoutsAreRefused) {
  struct Case {
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(ImageSpec &, QifOptions &);
    const char *message;
  };
  // The entry cases fail for different reasons. 0x8082 - 0x8014 = 110 is no multiple of 4, while
  // (0x4000000 - 0x8014) / 4 = 0xFFDFFB is beyond 0x7FFFFF, the largest forward offset in 24
  // signed bits. In the overlap case .data starts at 0x8084, inside the code that ends at 0x8087.
  const Case cases[] = {
      {"no read-only part", [](ImageSpec &s, QifOptions &) { s.sections[0].writable = true; },
       "a QIF image needs a read-only section"},
      {"header below 0",
       [](ImageSpec &s, QifOptions &) {
         // A header below 0x40 would have to start 64 bytes under address 0. The entry moves along
         // so that it still names the start of the section.
         s.sections[0].address = 0x40;
         s.entry = 0x40;
       },
       "the first read-only section must lie 128 bytes or more above address 0"},
      {"data below code", [](ImageSpec &s, QifOptions &) { s.sections[1].address = 0x4000; },
       "the read-write part must lie above the read-only part"},
      {"unaligned entry", [](ImageSpec &s, QifOptions &) { s.entry = 0x8082; },
       "the entry address cannot be reached by the header's branch"},
      {"far entry", [](ImageSpec &s, QifOptions &) { s.entry = 0x4000000; },
       "the entry address cannot be reached by the header's branch"},
      {"unknown extra area", [](ImageSpec &, QifOptions &o) { o.extra_areas = {".nowhere"}; },
       "extra area '.nowhere' is not a section"},
      {"overlap", [](ImageSpec &s, QifOptions &) { s.sections[1].address = 0x8084; },
       "sections '.text' and '.data' overlap"},
  };
  for (const Case &c : cases) {
    ImageSpec described = small_image(ByteOrder::little);
    QifOptions options;
    c.change(described, options);
    WriteResult r = write_qif(described, options);
    EXPECT_EQ(r.error, c.message) << c.what;
    EXPECT_TRUE(r.bytes.empty()) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
