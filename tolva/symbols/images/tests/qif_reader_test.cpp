// The QIF image reader: both entry forms, the markers, the address mode, the
// extra-area chain, the debug area with its symbol table, and files whose
// chain loops or whose tables point outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "image_readers.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "test_images.h"
#include "toolbox_records.h"

namespace qif_reader_test {
namespace {

using namespace symbols_test;
using testkit::image::DebugSection;
using testkit::image::QifDebugForm;
using testkit::image::QifEntryForm;
using testkit::image::QifMarker;
using testkit::image::QifOptions;
using testkit::image::Section;
using testkit::image::Symbol;
using testkit::image::SymbolType;

// The header is the first 128 bytes of the image at 0x8000; code at 0x8080.
ImageSpec branch_program(ByteOrder order) {
  ImageSpec described;
  described.order = order;
  described.entry = 0x8080;
  // The three sections follow one another without a gap: 16 bytes of code from 0x8080 to 0x8090, 8
  // of read-only data up to 0x8098, then 8 of data up to 0x80A0 with 8 zeroed bytes behind them.
  // The limits and sizes expected in the tests below are sums over this layout, so a change here
  // moves them too.
  described.sections = {Section{".text", 0x8080, text_bytes(), true, false, 0},
                        Section{".rodata", 0x8090, rodata_bytes(), false, false, 0},
                        Section{".data", 0x8098, data_bytes(), false, true, 8}};
  // Image$$RO$$Limit has neither a section nor a type and shares address 0x8098 with counter. The
  // symbol table test therefore also fixes the order of two entries at one address and the kind
  // given to an untyped symbol.
  described.symbols = {Symbol{"main", 0x8080, 8, ".text", true, SymbolType::function},
                       Symbol{"table", 0x8090, 0, ".rodata", true, SymbolType::object},
                       Symbol{"counter", 0x8098, 4, ".data", true, SymbolType::object},
                       Symbol{"Image$$RO$$Limit", 0x8098, 0, "", true, SymbolType::none}};
  return described;
}

// The outcome of image_open kept past the call. The info holds separately allocated parts, so a
// test that has checked result for 0 releases it with image_info_free.
struct Opened {
  int result;
  Dbg_ImageInfo info;
};

// Writes the bytes to a scratch file and runs image_open on it, without building a symbol table.
// The stream is closed and the scratch file object destroyed before the caller looks at the
// result, so the checks can rest only on what was put into info.
Opened open_image(ToolboxRecords &records, const Bytes &bytes) {
  ScratchFile file("open.qif", bytes);
  Opened opened{0, {}};
  FILE *stream = nullptr;
  opened.result = image_open(records.state(), file.path(), &opened.info, &stream);
  if (stream) fclose(stream);
  return opened;
}

int order_of(ByteOrder order) { return order == ByteOrder::big ? DbgOrder_Big : DbgOrder_Little; }

class QifBothOrders : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(QifBothOrders, BranchEntryPutsTheHeaderInTheImage) {
  ToolboxRecords records(order_of(GetParam()));
  Opened opened = open_image(records, qif_of(branch_program(GetParam()), QifOptions{}));
  ASSERT_EQ(opened.result, 0);
  const Dbg_ImageInfo &info = opened.info;
  EXPECT_EQ(info.reader, DbgImageReader_Qif);
  // BL at header offset 0x0C to 0x8080: 0x8000 + 20 + 4 x 27.
  EXPECT_EQ(info.entry, 0x8080u);
  EXPECT_EQ(info.has_entry, 1);
  // A branch at 0x0C means the header is part of the image, which is why ro_base is 0x8000, where
  // the header lies, and not 0x8080, where the code starts.
  EXPECT_EQ(info.header_loaded, 1);
  EXPECT_EQ(info.address_width, 32);
  // Read-only part: the header (128) and 24 bytes; read-write 8, then 8 zeroed.
  EXPECT_EQ(info.ro_base, 0x8000u);
  EXPECT_EQ(info.ro_limit, 0x8098u);
  EXPECT_EQ(info.rw_base, 0x8098u);
  // The limit stops at the initialised data: 0x8098 + 8 = 0x80A0. The 8 zeroed bytes show up only
  // in memory_size below.
  EXPECT_EQ(info.rw_limit, 0x80A0u);
  ASSERT_EQ(info.load_area_count, 1);
  EXPECT_EQ(info.load_areas->file_offset, 0u);
  EXPECT_EQ(info.load_areas->address, 0x8000u);
  // 128 of header, 24 read-only and 8 read-write bytes make 160 in the file; the 8 zeroed bytes
  // bring the size in memory to 168.
  EXPECT_EQ(info.load_areas->file_size, 160u);
  EXPECT_EQ(info.load_areas->memory_size, 168u);
  // The header copy leads with the debug area's file offset.
  EXPECT_EQ(static_cast<const uint32_t *>(info.header_copy)[0], 160u);
  image_info_free(&opened.info);
}

TEST_P(QifBothOrders, SymbolTableAtTheEndOfTheDebugArea) {
  ToolboxRecords records(order_of(GetParam()));
  ScratchFile file("symbols.qif", qif_of(branch_program(GetParam()), QifOptions{}));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  struct Expected {
    const char *name;
    uint32_t address;
    uint32_t kind;
  };
  // Listed in address order, as by_address is walked with the same index. A function symbol
  // becomes a code entry; the object symbols and the untyped limit symbol all become data.
  const Expected expected[] = {{"main", 0x8080, LLSym_QorCode},
                               {"table", 0x8090, LLSym_Data},
                               {"counter", 0x8098, LLSym_Data},
                               {"Image$$RO$$Limit", 0x8098, LLSym_Data}};
  // This has to be an ASSERT, since the loop below indexes four entries whatever the table holds.
  ASSERT_EQ(Dbg_LLNSyms(table), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(table->llsyms->by_address[i]->name, expected[i].name);
    EXPECT_EQ(table->llsyms->by_address[i]->address, expected[i].address);
    EXPECT_EQ(table->llsyms->by_address[i]->kind, expected[i].kind) << expected[i].name;
  }
  const Dbg_ImageAreaInfo *areas = Dbg_ImageAreas(table);
  ASSERT_EQ(areas->area_count, 1);
  EXPECT_EQ(areas->areas[0].start, 0x8000u);
  // The area covers memory and not file bytes: 0x8000 + 168 = 0x80A8, zeroed data included, while
  // the load region below keeps the 160 bytes that the file supplies.
  EXPECT_EQ(areas->areas[0].limit, 0x80A8u);
  EXPECT_EQ(areas->header_loaded, 1);
  ASSERT_EQ(table->load_region_count, 1);
  EXPECT_EQ(table->load_regions[0].file_offset, 0u);
  EXPECT_EQ(table->load_regions[0].file_size, 160u);
  EXPECT_EQ(table->section_range_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, QifBothOrders, ::testing::Values(ByteOrder::little, ByteOrder::big));

TEST(QifHeader, OffsetEntryWithASeparateDataBase) {
  ToolboxRecords records;
  ImageSpec described = small_program(ByteOrder::little);
  described.entry = 0x8004;
  QifOptions options;
  options.entry_form = QifEntryForm::offset;
  Opened opened = open_image(records, qif_of(described, options));
  ASSERT_EQ(opened.result, 0);
  const Dbg_ImageInfo &info = opened.info;
  EXPECT_EQ(info.entry, 0x8004u);
  // With an offset entry the header is not loaded. The image bytes then start behind it at file
  // offset 128, and address 0x8000 belongs to the first code byte.
  EXPECT_EQ(info.header_loaded, 0);
  EXPECT_EQ(info.ro_base, 0x8000u);
  EXPECT_EQ(info.ro_limit, 0x8018u);
  EXPECT_EQ(info.rw_base, 0x9000u);
  EXPECT_EQ(info.rw_limit, 0x9008u);
  ASSERT_EQ(info.load_area_count, 1);
  EXPECT_EQ(info.load_areas->file_offset, 128u);
  // There is still one load area although the data has a base of its own. It is loaded straight
  // behind the read-only part, 24 + 8 = 32 bytes from 0x8000, while rw_base gives the address
  // 0x9000 at which the data is used.
  EXPECT_EQ(info.load_areas->address, 0x8000u);
  EXPECT_EQ(info.load_areas->file_size, 32u);
  EXPECT_EQ(info.load_areas->memory_size, 40u);
  // The header takes 128 bytes and the image 32, so the debug area starts at 160, the same offset
  // as in the branch form, where the 128 are counted inside the image.
  EXPECT_EQ(static_cast<const uint32_t *>(info.header_copy)[0], 160u);
  image_info_free(&opened.info);
}

// One way of marking the header as QIF, with the address width the reader must report for it. The
// what text names the case in a failure message.
struct MarkerCase {
  const char *what;
  QifMarker marker;
  bool address_mode_26;
  uint8_t width;
};

TEST(QifHeader, MarkersAndAddressModes) {
  const MarkerCase cases[] = {
      {"branch marker", QifMarker::branch_with_link, false, 32},
      {"alternative word", QifMarker::alternative_word, false, 32},
      {"no-operation word, 26-bit", QifMarker::nop, true, 26},
  };
  for (const MarkerCase &c : cases) {
    SCOPED_TRACE(c.what);
    ToolboxRecords records;
    QifOptions options;
    // The entry form is held fixed so that the cases differ only in marker and address mode.
    options.entry_form = QifEntryForm::offset;
    options.marker = c.marker;
    options.address_mode_26 = c.address_mode_26;
    Opened opened = open_image(records, qif_of(small_program(ByteOrder::little), options));
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(opened.info.reader, DbgImageReader_Qif);
    EXPECT_EQ(opened.info.address_width, c.width);
    image_info_free(&opened.info);
  }
}

// The toolbox is set up for one byte order and given a well-formed image of the other. The reader
// has to recognise the image as QIF even so, because the expected answer is the byte order error
// and not one about an unknown or damaged file.
TEST(QifHeader, ImagesOfTheOtherByteOrderAreRefused) {
  for (int target : {DbgOrder_Little, DbgOrder_Big}) {
    ToolboxRecords records(target);
    ByteOrder other = target == DbgOrder_Little ? ByteOrder::big : ByteOrder::little;
    ScratchFile file("other.qif", qif_of(branch_program(other), QifOptions{}));
    Dbg_SymTable *table = nullptr;
    EXPECT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), ErrMess_WrongByteSex);
    EXPECT_EQ(table, nullptr);
  }
}

// Two extra areas chained after the debug area: 8 bytes at 0xA000, 4 at 0xB000.
Bytes extra_area_image() {
  // Starts from the ordinary program and adds two sections that are named in extra_areas, which
  // puts them into the chain instead of the main image. The corruption cases below rely on there
  // being two records, the first with 8 bytes of data.
  ImageSpec described = small_program(ByteOrder::little);
  described.sections.push_back(Section{".extra1", 0xA000, {1, 2, 3, 4, 5, 6, 7, 8}, false, false, 0});
  described.sections.push_back(Section{".extra2", 0xB000, {9, 10, 11, 12}, false, true, 0});
  QifOptions options;
  options.entry_form = QifEntryForm::offset;
  options.extra_areas = {".extra1", ".extra2"};
  return qif_of(described, options);
}

TEST(QifExtraAreas, EachRecordIsALoadArea) {
  ToolboxRecords records;
  Bytes bytes = extra_area_image();
  // Header word 0x38 holds the file offset of the first record, and the first word of a record
  // holds the offset of the next. The false argument reads the words as little-endian, matching
  // the image.
  uint32_t first = get32(bytes, 0x38, false);
  uint32_t second = get32(bytes, first, false);
  ASSERT_NE(first, 0u);
  // A record is 44 bytes long with its data directly behind it, so the second one starts 44 + 8 =
  // 52 bytes after the first.
  EXPECT_EQ(second, first + 44 + 8);
  ScratchFile file("extra.qif", bytes);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  // Region 0 is the main image and the chained areas follow in chain order. Their file offsets
  // point at the data, 44 bytes past the start of each record.
  ASSERT_EQ(table->load_region_count, 3);
  EXPECT_EQ(table->load_regions[0].start, 0x8000u);
  EXPECT_EQ(table->load_regions[1].start, 0xA000u);
  EXPECT_EQ(table->load_regions[1].limit, 0xA008u);
  EXPECT_EQ(table->load_regions[1].file_offset, first + 44);
  EXPECT_EQ(table->load_regions[1].file_size, 8u);
  EXPECT_EQ(table->load_regions[2].start, 0xB000u);
  EXPECT_EQ(table->load_regions[2].file_offset, second + 44);
  EXPECT_EQ(table->load_regions[2].file_size, 4u);
}

// One way to damage a well-formed image and the error that must come back. It serves both the
// chain and the debug area tests. Being a plain function pointer, spoil takes only lambdas without
// captures, so each one finds its offsets from the bytes themselves.
struct ChainCorruption {
  const char *what;
  void (*spoil)(Bytes &bytes);
  int result;
};

// The first two cases make loops of length one and two, so a check against a record naming itself
// would not be enough. The others lead outside the file: to a record beyond its end, to data
// beyond its end, and to a record of which only 20 of the 44 bytes remain.
const ChainCorruption kChainCorruptions[] = {
    {"record pointing at itself",
     [](Bytes &b) {
       uint32_t first = get32(b, 0x38, false);
       put32(b, first, first, false);
     },
     ErrMess_BadQIF},
    {"second record pointing back at the first",
     [](Bytes &b) {
       uint32_t first = get32(b, 0x38, false);
       // The inner get32 finds the second record, whose link word is then set to the first, giving
       // first, second, first and so on.
       put32(b, get32(b, first, false), first, false);
     },
     ErrMess_BadQIF},
    {"record past the end of the file", [](Bytes &b) { put32(b, get32(b, 0x38, false), 0x7FFFFF00, false); },
     ErrMess_FileTooShort},
    {"area data past the end of the file",
     [](Bytes &b) {
       uint32_t first = get32(b, 0x38, false);
       // Changes the word at offset 8 of the second record, so the first record is still read
       // without error before the bad one is met.
       put32(b, get32(b, first, false) + 8, 0x10000, false);
     },
     ErrMess_BadQIF},
    {"file cut inside a record", [](Bytes &b) { b.resize(get32(b, 0x38, false) + 20); }, ErrMess_FileTooShort},
};

class QifChain : public ::testing::TestWithParam<ChainCorruption> {};

TEST_P(QifChain, IsRefusedAndTheToolboxGoesOn) {
  const ChainCorruption &c = GetParam();
  ToolboxRecords records;
  Bytes bytes = extra_area_image();
  c.spoil(bytes);
  ScratchFile bad("chain.qif", bytes);
  Dbg_SymTable *table = nullptr;
  EXPECT_EQ(Dbg_ReadSymbols(records.state(), bad.path(), &table), c.result);
  EXPECT_EQ(table, nullptr);
  // The null handle alone would not show a half-built table left behind in the toolbox, so the
  // list of tables is checked as well.
  EXPECT_TRUE(records.table_names().empty());
  ScratchFile good("good.qif", extra_area_image());
  // Reads the undamaged image with the same toolbox, so state left over from the refused file
  // would show up here.
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), good.path(), &table), 0);
  EXPECT_EQ(table->load_region_count, 3);
}

INSTANTIATE_TEST_SUITE_P(Chains, QifChain, ::testing::ValuesIn(kChainCorruptions));

// The symbol table of a QIF image's debug area: where its entries and names lie.
struct SymbolArea {
  // File offset of the symbol table, not an offset within the debug area.
  size_t start;
  uint32_t count;
  // File offset to which the name offsets in the entries are added.
  size_t strings;
};

SymbolArea symbol_area_of(const Bytes &bytes) {
  // The debug area follows the image, so its offset is the sum of the read-only and read-write
  // sizes. In the branch form these already include the header: 152 + 8 = 160.
  uint32_t debug_offset = get32(bytes, 0x14, false) + get32(bytes, 0x18, false);
  // A top byte of 0xEB is an unconditional BL. Without one the sizes leave out the header, so its
  // 128 bytes are added: 24 + 8 + 128 = 160.
  if ((get32(bytes, 0x0C, false) & 0xFF000000u) != 0xEB000000u) debug_offset += 128;
  // The low four bits of this word are not part of the size, so they are shifted out.
  uint32_t symbols_size = get32(bytes, 0x24, false) >> 4;
  // The table is the last thing in the debug area, so its start is found by going back from the
  // area's end by the table's size.
  size_t start = debug_offset + get32(bytes, 0x1C, false) - symbols_size;
  uint32_t count = get32(bytes, start + 32, false);
  // The entries start 36 bytes in and take 8 bytes each, so a table of 4 entries has its names at
  // start + 36 + 32 = start + 68.
  return SymbolArea{start, count, start + 36 + 8 * count};
}

// The entry of the symbol table whose name is given.
size_t symbol_entry(const Bytes &bytes, const std::string &name) {
  // Walks the entries in file order and compares names as C strings. The low 24 bits of an entry's
  // first word are the name offset; the upper 8 bits are masked off because they carry flags.
  SymbolArea area = symbol_area_of(bytes);
  for (uint32_t i = 0; i < area.count; ++i) {
    size_t entry = area.start + 36 + 8 * i;
    const char *text =
        reinterpret_cast<const char *>(&bytes[area.strings + (get32(bytes, entry, false) & 0xFFFFFF)]);
    if (name == text) return entry;
  }
  // Throwing makes the test fail when a name is absent, instead of letting a corruption case write
  // at a meaningless offset.
  throw std::runtime_error("no symbol " + name);
}

ImageSpec with_debug_sections(std::vector<DebugSection> sections) {
  ImageSpec described = branch_program(ByteOrder::little);
  described.debug_sections = std::move(sections);
  return described;
}

TEST(QifDebugArea, NamedSectionsGoToTheirReaders) {
  const Bytes some = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char *what;
    std::vector<DebugSection> sections;
    int result;
  };
  // The DWARF describes 0x8080 to 0x8090, exactly the extent of .text in the branch program.
  const std::vector<DebugSection> dwarf = dwarf_sections(ByteOrder::little, 0x8080, 0x8090);
  const Bytes older = older_unit_area(ByteOrder::little);
  std::vector<DebugSection> older_and_dwarf = {{"C$$debug", older, 0}};
  older_and_dwarf.insert(older_and_dwarf.end(), dwarf.begin(), dwarf.end());
  const Case cases[] = {
      {"DWARF 2", dwarf, 0},
      {"older tables", {{"C$$debug", older, 0}}, 0},
      // Two null entries: DWARF 1 that the reader takes without a unit.
      {"DWARF 1", {{".debug", {4, 0, 0, 0, 4, 0, 0, 0}, 0}}, 0},
      {"older tables and DWARF 2", older_and_dwarf, ErrMess_MixedImage},
      {"fp map and DWARF 1",
       {{"C$$fpmap", older_frame_map_area(ByteOrder::little), 0}, {".line", some, 0}},
       ErrMess_MixedImage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ToolboxRecords records;
    ScratchFile file("debug.qif", qif_of(with_debug_sections(c.sections), QifOptions{}));
    Dbg_SymTable *table = nullptr;
    EXPECT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), c.result);
    // Mixed debug formats are reported, but unlike the corruption cases further down they still
    // leave a table, with the image's area filled in.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->areas.area_count, 1);
  }
}

TEST(QifDebugArea, AreaWithoutSymbolTableIsReadAsOlderTables) {
  ToolboxRecords records;
  QifOptions options;
  options.debug_form = QifDebugForm::older_tables;
  // The whole area is one low-level symbol table of the older tables.
  options.older_tables = older_symbol_area(ByteOrder::little);
  ScratchFile file("older.qif", qif_of(branch_program(ByteOrder::little), options));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  // The two symbols come from the older tables; the four described for the branch program are not
  // in this file.
  EXPECT_EQ(Dbg_LLNSyms(table), 2);
  uint32_t address = 0;
  EXPECT_TRUE(llsym_lookup_address(table, "older_lisk", &address));
  EXPECT_EQ(address, 0x8008u);
  // On this path the table gets symbols but no image areas or load regions.
  EXPECT_EQ(table->areas.area_count, 0);
  EXPECT_EQ(table->load_region_count, 0);
}

TEST(QifDebugArea, NoDebugAreaReadsNothing) {
  ToolboxRecords records;
  QifOptions options;
  options.debug_form = QifDebugForm::none;
  ScratchFile file("plain.qif", qif_of(branch_program(ByteOrder::little), options));
  Dbg_SymTable *table = nullptr;
  // A missing debug area is no error: the caller gets a table, and it is empty.
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  EXPECT_EQ(Dbg_LLNSyms(table), 0);
  EXPECT_EQ(table->load_region_count, 0);
}

// Each case breaks one number or name that the reader uses to find its way: the limit symbol that
// ends a section, the value word at offset 4 of an entry, the table size in header word 0x24, made
// 4 bytes larger than the whole debug area, the entry count, a name offset, and the size word at
// offset 28. Faults in section bounds or the header give ErrMess_BadQIF, those inside the table
// ErrMess_BadDbgDataItem.
const ChainCorruption kDebugCorruptions[] = {
    {"section without its limit symbol",
     [](Bytes &b) {
       const std::string name = "C$$debug$$Limit";
       auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
       // Turns the name into C$$debug$$Limxx. The length stays the same, so the other names keep
       // their offsets and only the pairing with the section's start is lost.
       std::memcpy(&*at + name.size() - 2, "xx", 2);
     },
     ErrMess_BadQIF},
    {"section reaching past the debug area",
     [](Bytes &b) { put32(b, symbol_entry(b, "C$$debug$$Limit") + 4, 0x100000, false); }, ErrMess_BadQIF},
    {"symbol table larger than the debug area",
     [](Bytes &b) { put32(b, 0x24, (get32(b, 0x1C, false) + 4) << 4 | 3, false); }, ErrMess_BadQIF},
    {"symbol count past the table", [](Bytes &b) { put32(b, symbol_area_of(b).start + 32, 0x10000000, false); },
     ErrMess_BadDbgDataItem},
    {"symbol name past the table", [](Bytes &b) { put32(b, symbol_entry(b, "main"), (1u << 25) | 0xFFFFF0, false); },
     ErrMess_BadDbgDataItem},
    {"table size word past the area", [](Bytes &b) { put32(b, symbol_area_of(b).start + 28, 0x7FFFFFFF, false); },
     ErrMess_BadDbgDataItem},
};

class QifDebugCorrupt : public ::testing::TestWithParam<ChainCorruption> {};

TEST_P(QifDebugCorrupt, IsRefusedAndLeavesNoTable) {
  const ChainCorruption &c = GetParam();
  ToolboxRecords records;
  // The section contents are mere filler, since the cases aim at the symbol table and the section
  // bounds. Both sections are needed: the cases look up C$$debug by name.
  Bytes bytes =
      qif_of(with_debug_sections({{".debug_info", Bytes(8, 1), 0}, {"C$$debug", Bytes(4, 2), 0}}), QifOptions{});
  c.spoil(bytes);
  ScratchFile bad("corrupt.qif", bytes);
  Dbg_SymTable *table = nullptr;
  EXPECT_EQ(Dbg_ReadSymbols(records.state(), bad.path(), &table), c.result);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(records.table_names().empty());
}

INSTANTIATE_TEST_SUITE_P(Areas, QifDebugCorrupt, ::testing::ValuesIn(kDebugCorruptions));

}  // namespace
}  // namespace qif_reader_test
