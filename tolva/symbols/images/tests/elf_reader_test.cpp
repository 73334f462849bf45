// The ELF image reader: load areas, entry and areas from the program headers,
// executable sections, symbols, debug sections, both byte orders, and files
// that are cut or carry bad offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "debug_sections.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "image_readers.h"
#include "llsym.h"
#include "test_images.h"
#include "toolbox_records.h"

namespace elf_reader_test {
namespace {

using namespace symbols_test;
using testkit::image::DebugSection;

constexpr uint32_t kText = 148;  // 52-byte header and three 32-byte program headers
// The two load areas begin at these file offsets: 148 + 16 + 8 = 172. A change to the number of
// program headers or to the section sizes in small_program moves both, and the tests below then
// need new offsets.
constexpr uint32_t kData = 172;  // after .text (16) and .rodata (8)

// Whatever is not big counts as little, so a toolbox built with this answer has the same order as
// the image and no consent question comes up.
int target_order_of(ByteOrder order) { return order == ByteOrder::big ? DbgOrder_Big : DbgOrder_Little; }

// The info holds linked lists of load areas and executable sections, which the test releases with
// image_info_free when it has finished with them.
struct Opened {
  int result;
  Dbg_ImageInfo info;
};

// Opens an image without making a symbol table, so the tests can look at what the headers alone
// give. The reader hands back an open stream beside the info; it is closed here because the checks
// need only the info. The stream starts as null, so an open that sets none leaves nothing to
// close.
Opened open_image(ToolboxRecords &records, const ScratchFile &file) {
  Opened opened{0, {}};
  FILE *stream = nullptr;
  opened.result = image_open(records.state(), file.path(), &opened.info, &stream);
  if (stream) fclose(stream);
  return opened;
}

class ElfBothOrders : public ::testing::TestWithParam<ByteOrder> {};

// The image and the toolbox take the same order from the parameter, so the same expected numbers
// must come out of differently ordered bytes.
TEST_P(ElfBothOrders, HeaderGivesEntryLoadAreasAndExecutableSections) {
  ToolboxRecords records(target_order_of(GetParam()));
  ScratchFile file("header.elf", elf_of(small_program(GetParam())));
  Opened opened = open_image(records, file);
  ASSERT_EQ(opened.result, 0);
  Dbg_ImageInfo &info = opened.info;
  EXPECT_EQ(info.reader, DbgImageReader_Elf);
  EXPECT_EQ(info.entry, 0x8000u);
  EXPECT_EQ(info.has_entry, 1);
  EXPECT_EQ(info.address_width, 32);
  EXPECT_EQ(info.header_loaded, 0);
  // .text and .rodata follow each other in the file and in memory: one area.
  ASSERT_EQ(info.load_area_count, 2);
  // The list is built by putting each new area at its head, so the segment at 0x9000 comes first
  // and the one at 0x8000 is reached through next.
  const DbgLoadArea *newest = info.load_areas;
  EXPECT_EQ(newest->file_offset, kData);
  EXPECT_EQ(newest->address, 0x9000u);
  EXPECT_EQ(newest->file_size, 8u);
  // The file holds 8 bytes of this segment and memory gives it 16; the last 8 are the
  // zero-initialised part, which takes no room in the file.
  EXPECT_EQ(newest->memory_size, 16u);
  const DbgLoadArea *oldest = newest->next;
  EXPECT_EQ(oldest->file_offset, kText);
  EXPECT_EQ(oldest->address, 0x8000u);
  EXPECT_EQ(oldest->file_size, 24u);
  EXPECT_EQ(oldest->memory_size, 24u);
  EXPECT_EQ(info.ro_base, 0x8000u);
  // The limit is the first address after the read-only area: 0x8000 + 24 = 0x8018.
  EXPECT_EQ(info.ro_limit, 0x8018u);
  // The writable segment does not start at the read-only limit.
  EXPECT_EQ(info.rw_base, 0xFFFFFFFFu);
  EXPECT_EQ(info.rw_limit, 0xFFFFFFFFu);
  // Only .text is listed. The constants share its load area but are not executable, so the size is
  // 16 rather than 24 and the list ends after one entry.
  ASSERT_NE(info.exec_sections, nullptr);
  EXPECT_EQ(info.exec_sections->mapped_address, 0x8000u);
  EXPECT_EQ(info.exec_sections->section_address, 0x8000u);
  EXPECT_EQ(info.exec_sections->size, 16u);
  EXPECT_EQ(info.exec_sections->next, nullptr);
  image_info_free(&info);
}

// Follows the same program through the whole reading path, from the file to a table entered in the
// toolbox.
TEST_P(ElfBothOrders, SymbolsAreasAndRegionsOfTheTable) {
  ToolboxRecords records(target_order_of(GetParam()));
  ScratchFile file("symbols.elf", elf_of(small_program(GetParam())));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  ASSERT_NE(table, nullptr);
  // No image was there before, so a table made by reading symbols alone becomes the last image.
  // When a loaded image is already present it keeps that place, as the load tests show.
  EXPECT_EQ(Dbg_LastImage(records.state()), table);

  struct Expected {
    const char *name;
    uint32_t address;
    uint32_t kind;
  };
  // The entries stand in address order, because they are compared with by_address index by index.
  // The Sized bit is expected for main and counter only; the other three must come out without it.
  const Expected expected[] = {
      {"main", 0x8000, LLSym_QorCode | LLSym_Sized},
      {"lfn", 0x8008, LLSym_LiskCode},
      {"table", 0x8010, LLSym_Data},
      {"Image$$RO$$Limit", 0x8018, LLSym_Data},
      {"counter", 0x9000, LLSym_Data | LLSym_Sized},
  };
  // This must stop the test on a wrong count, since the loop after it reads five entries of the
  // index.
  ASSERT_EQ(Dbg_LLNSyms(table), 5);
  for (int i = 0; i < 5; ++i) {
    const Dbg_LLSymbol *entry = table->llsyms->by_address[i];
    EXPECT_STREQ(entry->name, expected[i].name);
    EXPECT_EQ(entry->address, expected[i].address);
    EXPECT_EQ(entry->kind, expected[i].kind) << expected[i].name;
  }
  // Neither of these names may get an entry, so a lookup of them finds nothing even though the
  // table is complete.
  EXPECT_EQ(llsym_find(table, "limit"), nullptr);
  EXPECT_EQ(llsym_find(table, "notype"), nullptr);

  const Dbg_ImageAreaInfo *areas = Dbg_ImageAreas(table);
  // The table keeps its areas in ascending address order, while the list in the image info runs
  // newest first. The second limit counts the memory size, 0x9000 + 16 = 0x9010, and so takes in
  // the zero-initialised part.
  ASSERT_EQ(areas->area_count, 2);
  EXPECT_EQ(areas->areas[0].start, 0x8000u);
  EXPECT_EQ(areas->areas[0].limit, 0x8018u);
  EXPECT_EQ(areas->areas[1].start, 0x9000u);
  EXPECT_EQ(areas->areas[1].limit, 0x9010u);
  EXPECT_EQ(areas->ro_base, 0x8000u);
  EXPECT_EQ(areas->ro_limit, 0x8018u);
  EXPECT_EQ(areas->rw_base, 0xFFFFFFFFu);
  EXPECT_EQ(areas->header_loaded, 0);
  EXPECT_EQ(areas->language, 0);
  EXPECT_EQ(areas->languages, 0u);
  // A load region ties addresses to bytes in the file. Region 1 therefore has a file size of 8
  // although its area spans 16 bytes: the upper half has no bytes in the file to point at.
  ASSERT_EQ(table->load_region_count, 2);
  EXPECT_EQ(table->load_regions[0].start, 0x8000u);
  EXPECT_EQ(table->load_regions[0].limit, 0x8018u);
  EXPECT_EQ(table->load_regions[0].file_offset, kText);
  EXPECT_EQ(table->load_regions[0].file_size, 24u);
  EXPECT_EQ(table->load_regions[1].file_offset, kData);
  EXPECT_EQ(table->load_regions[1].file_size, 8u);
  // The end is exclusive, 0x8000 + 16 = 0x8010. The displacement is 0 because the section is
  // linked for the same address at which it is loaded.
  ASSERT_EQ(table->section_range_count, 1);
  EXPECT_EQ(table->section_ranges[0].start, 0x8000u);
  EXPECT_EQ(table->section_ranges[0].end, 0x8010u);
  EXPECT_EQ(table->section_ranges[0].displacement, 0);
  // Only symbols were read: the table says the image has no entry.
  EXPECT_EQ(table->info->has_entry, 0);
  EXPECT_NE(table->image_time, -1);
}

INSTANTIATE_TEST_SUITE_P(Orders, ElfBothOrders, ::testing::Values(ByteOrder::little, ByteOrder::big));

// The consent procedure gets no argument of the client's own, so the order it was asked about has
// to be passed back through this variable. The test sets it to -1 before each read, which makes
// "never asked" different from both orders.
int last_asked_order;
// A result of 1 lets the image be read. The order passed in is that of the image, not of the
// target: 1 for a big-endian image and 0 for a little-endian one in the cases below.
int accept_other_order(DbgProcessorState *, int image_order) {
  last_asked_order = image_order;
  return 1;
}
// A result of 0 refuses the image, and the read must then fail just as if no procedure were
// registered.
int refuse_other_order(DbgProcessorState *, int image_order) {
  last_asked_order = image_order;
  return 0;
}

// The result is what Dbg_ReadSymbols must return, and asked is the order the procedure must have
// seen, or -1 when no question may be put.
struct OppositeCase {
  const char *what;
  int target_order;
  ByteOrder image_order;
  int (*ask)(DbgProcessorState *, int);
  int result;
  int asked;
};

// The orders of image and target differ in each case, so the outcome depends only on the procedure
// registered.
TEST(ElfByteOrder, OppositeOrderImagesNeedTheClientsConsent) {
  const OppositeCase cases[] = {
      {"big image, no question", DbgOrder_Little, ByteOrder::big, nullptr, ErrMess_WrongByteSex, -1},
      {"big image, refused", DbgOrder_Little, ByteOrder::big, refuse_other_order, ErrMess_WrongByteSex, 1},
      {"big image, accepted", DbgOrder_Little, ByteOrder::big, accept_other_order, 0, 1},
      {"little image, accepted", DbgOrder_Big, ByteOrder::little, accept_other_order, 0, 0},
  };
  for (const OppositeCase &c : cases) {
    SCOPED_TRACE(c.what);
    ToolboxRecords records(c.target_order);
    // Registering a null procedure is accepted as well and leaves the toolbox with nobody to ask.
    EXPECT_EQ(Dbgcpp_Register_Ask_LoadOppositeBytesexImage(records.state(), c.ask), 0);
    last_asked_order = -1;
    ScratchFile file("opposite.elf", elf_of(small_program(c.image_order)));
    Dbg_SymTable *table = nullptr;
    EXPECT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), c.result);
    EXPECT_EQ(last_asked_order, c.asked);
    // A refused image must leave no table behind, neither through the out pointer nor in the
    // toolbox's list. The lookups below need a table, so the case ends here.
    if (c.result != 0) {
      EXPECT_EQ(table, nullptr);
      EXPECT_TRUE(records.table_names().empty());
      continue;
    }
    // Read in the image's order: the values come out right.
    uint32_t address = 0;
    // Reading in the wrong order would show at once: 0x00009000 with its bytes reversed is
    // 0x00900000.
    EXPECT_EQ(llsym_lookup_address(table, "counter", &address), 1);
    EXPECT_EQ(address, 0x9000u);
    EXPECT_EQ(table->areas.areas[0].limit, 0x8018u);
  }
}

TEST(ElfByteOrder, DataEncodingOtherThanTwoIsLittleEndian) {
  ToolboxRecords records(DbgOrder_Little);
  Bytes bytes = elf_of(small_program(ByteOrder::little));
  // Byte 5 of an ELF file names the data encoding, where 2 means big-endian. All other bytes stay
  // little-endian, so five symbols come out only if 0 is taken as little-endian too. No consent
  // procedure is registered, so taking it as big would be refused.
  bytes[5] = 0;
  ScratchFile file("encoding.elf", bytes);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  EXPECT_EQ(Dbg_LLNSyms(table), 5);
}

// Without symbols (stripped, or without section headers at all) every
// loadable segment is still an area and a load region of the image.
class ElfWithoutSymbols : public ::testing::TestWithParam<bool> {};

// The parameter keeps or drops the section headers, while the symbols are left out both times.
// With no section headers the areas can come only from the program headers, and both layouts must
// give the same result.
TEST_P(ElfWithoutSymbols, EveryLoadAreaIsAnAreaAndARegion) {
  ToolboxRecords records;
  const bool section_headers = GetParam();
  testkit::image::ElfOptions options;
  options.section_headers = section_headers;
  options.symbols = false;
  testkit::image::WriteResult written = testkit::image::write_elf(small_program(ByteOrder::little), options);
  // A writer error ends the test here, so that it is not mistaken for a fault in the reader.
  ASSERT_TRUE(written.ok()) << written.error;
  ScratchFile file("stripped.elf", written.bytes);
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  ASSERT_NE(table, nullptr);
  // An image without symbols still gets a table; it is simply empty, and reading it is no error.
  EXPECT_EQ(Dbg_LLNSyms(table), 0);
  ASSERT_EQ(table->areas.area_count, 2);
  EXPECT_EQ(table->areas.areas[0].start, 0x8000u);
  EXPECT_EQ(table->areas.areas[0].limit, 0x8018u);
  EXPECT_EQ(table->areas.areas[1].start, 0x9000u);
  EXPECT_EQ(table->areas.areas[1].limit, 0x9010u);
  ASSERT_EQ(table->load_region_count, 2);
  EXPECT_EQ(table->load_regions[0].file_offset, kText);
  EXPECT_EQ(table->load_regions[0].file_size, 24u);
  EXPECT_EQ(table->load_regions[1].file_offset, kData);
  EXPECT_EQ(table->load_regions[1].file_size, 8u);
}

// Bool runs the test with false and then true, and the function gives each run a readable name:
// true is the image that only lost its symbols.
INSTANTIATE_TEST_SUITE_P(Layouts, ElfWithoutSymbols, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Stripped" : "WithoutSectionHeaders");
                         });

struct FlagsCase {
  uint32_t flags;
  int has_entry;
};

// Bit 1 or a nonzero top byte is enough by itself. The last case, 0x00FFFFFD, has every bit below
// the top byte set except bit 1, so it shows that no other flag counts as an entry.
TEST(ElfImage, TheEntryIsTakenFromTheHasEntryBitOrAnAbiVersion) {
  // The maker's linker sets bit 1; other producers leave it clear and name
  // their ABI version in the top byte, and their entry address stands.
  const FlagsCase cases[] = {
      {0x00000002, 1}, {0x00000000, 0}, {0x05000000, 1}, {0x05000002, 1}, {0x01000000, 1}, {0x00FFFFFD, 0},
  };
  for (const FlagsCase &c : cases) {
    ToolboxRecords records;
    testkit::image::ElfOptions options;
    options.flags = c.flags;
    ScratchFile file("flags.elf", testkit::image::write_elf(small_program(ByteOrder::little), options).bytes);
    Opened opened = open_image(records, file);
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(opened.info.has_entry, c.has_entry) << std::hex << c.flags;
    // The entry address is passed on even when has_entry is 0, so code that uses the address has
    // to test has_entry first.
    EXPECT_EQ(opened.info.entry, 0x8000u);
    image_info_free(&opened.info);
  }
}

TEST(ElfImage, StandardLinkersMarkersAndOddFunctionsAreEntered) {
  // Untyped mapping markers, with and without a "." suffix, are markers; other
  // untyped symbols are not entered; a function at an odd address is Lisk code
  // at the even one.
  ToolboxRecords records;
  // Only the symbols are replaced; the sections and addresses stay those of small_program.
  ImageSpec described = small_program(ByteOrder::little);
  described.symbols = {
      Symbol{"$a", 0x8000, 0, ".text", false, SymbolType::none},
      Symbol{"main", 0x8000, 8, ".text", true, SymbolType::function},
      Symbol{"$t", 0x8008, 0, ".text", false, SymbolType::none},
      Symbol{"lfn", 0x8009, 4, ".text", true, SymbolType::function},
      Symbol{"$d", 0x800C, 0, ".text", false, SymbolType::none},
      Symbol{"$d.1", 0x8010, 0, ".rodata", false, SymbolType::none},
      Symbol{"$dx", 0x8014, 0, ".rodata", false, SymbolType::none},
      Symbol{"$q", 0x8014, 0, ".rodata", false, SymbolType::none},
      Symbol{"$d.2", 0x9000, 0, ".data", false, SymbolType::none},
      Symbol{"notype", 0x8004, 0, ".text", true, SymbolType::none},
  };
  ScratchFile file("standard.elf", elf_of(described));
  Dbg_SymTable *table = nullptr;
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), 0);
  // main and lfn, with the markers at 0x800C, 0x8010 and 0x9000 (the two at
  // 0x8000 and 0x8008 merge into the named symbols there).
  EXPECT_EQ(Dbg_LLNSyms(table), 5);
  // A function type or a recognised marker name is what gets these symbols in. "$dx" and "$q" look
  // like markers but are not, and entering either would raise the count above five.
  EXPECT_EQ(llsym_find(table, "notype"), nullptr);
  uint32_t address = 0;
  ASSERT_EQ(llsym_lookup_address(table, "lfn", &address), 1);
  // The lowest bit only marks the kind of code, so 0x8009 is entered as 0x8008.
  EXPECT_EQ(address, 0x8008u);
  struct At {
    uint32_t address;
    int32_t width;
    int32_t data;
  };
  // An address between symbols takes the kind of the nearest one at or below it. So 0x8004 is
  // still 4 wide from the entry at 0x8000, 0x800A is 2 wide from 0x8008, and 0x8014 is data
  // because of "$d.1" at 0x8010.
  const At expected[] = {
      {0x8000, 4, 0}, {0x8004, 4, 0}, {0x8008, 2, 0}, {0x800A, 2, 0},
      {0x800C, 4, 1}, {0x8010, 4, 1}, {0x8014, 4, 1}, {0x9000, 4, 1},
  };
  for (const At &at : expected) {
    const Dbg_LLSymKind *kind = Dbg_AsmSym(table, at.address);
    EXPECT_EQ(kind->width, at.width) << std::hex << at.address;
    EXPECT_EQ(kind->data, at.data) << std::hex << at.address;
  }
  // When a marker and a function share an address, the merged entry keeps the function's name.
  EXPECT_STREQ(Dbg_AsmSym(table, 0x8008)->name, "lfn");
}

struct ListCase {
  const char *name;
  uint32_t flags;
  int list;
};

TEST(ElfImage, SectionsAreSortedForTheDebugTableReaders) {
  // The flag 0x40000000 does not decide alone: it puts .comment in the older list, yet
  // .debug_pubnames with the same flag goes to none. A ".debug_" prefix is not enough either, as
  // .debug_aranges shows, while "C$$debug" is also taken with a suffix.
  const ListCase cases[] = {
      {".debug", 0, DbgSections_Dwarf1},
      {".line", 0, DbgSections_Dwarf1},
      {".debug_info", 0, DbgSections_Dwarf2},
      {".debug_line", 0, DbgSections_Dwarf2},
      {".debug_macinfo", 0, DbgSections_Dwarf2},
      {".debug_abbrev", 0, DbgSections_Dwarf2},
      {".debug_frame", 0, DbgSections_Dwarf2},
      {".debug_loc", 0, DbgSections_Dwarf2},
      {".debug_str", 0, DbgSections_Dwarf2},
      {".debug_aranges", 0, DbgSections_None},
      {".debug_pubnames", 0x40000000, DbgSections_None},
      {"C$$debug", 0, DbgSections_Older},
      {"C$$debug.unit", 0, DbgSections_Older},
      {"C$$fpmap", 0, DbgSections_Older},
      {".comment", 0x40000000, DbgSections_Older},
      {".comment", 0, DbgSections_None},
      {".text", 6, DbgSections_None},
      {".symtab", 0, DbgSections_None},
  };
  for (const ListCase &c : cases) EXPECT_EQ(elf_section_list(c.name, c.flags), c.list) << c.name;
}

struct MixedCase {
  const char *what;
  std::vector<DebugSection> sections;
  int result;
};

TEST(ElfImage, OlderTablesBesideDwarfGiveTheMixedImageWarning) {
  const Bytes some = {1, 2, 3, 4};
  // The DWARF sections describe the 16 bytes of .text, 0x8000 up to 0x8010, so they suit the
  // program they are added to.
  const std::vector<DebugSection> dwarf = dwarf_sections(ByteOrder::little, 0x8000, 0x8010);
  std::vector<DebugSection> dwarf_and_older = dwarf;
  const Bytes older = older_unit_area(ByteOrder::little);
  dwarf_and_older.push_back({"C$$debug", older, 0});
  // What counts is the list each section is sorted into. A flagged .comment is an older table and
  // .line is DWARF 1, so that pair is mixed; without the flag .comment belongs to no list and the
  // same kind of pair reads without a warning.
  const MixedCase cases[] = {
      {"DWARF 2 only", dwarf, 0},
      {"older tables only", {{"C$$debug", older, 0}}, 0},
      {"both", dwarf_and_older, ErrMess_MixedImage},
      {"flagged table and DWARF 1",
       {{".comment", older_frame_map_area(ByteOrder::little), 0x40000000}, {".line", some, 0}},
       ErrMess_MixedImage},
      // A null entry: DWARF 1 that the reader takes without a unit.
      {"unflagged comment and DWARF 1", {{".comment", some, 0}, {".debug", {4, 0, 0, 0}, 0}}, 0},
  };
  for (const MixedCase &c : cases) {
    SCOPED_TRACE(c.what);
    ToolboxRecords records;
    ImageSpec described = small_program(ByteOrder::little);
    described.debug_sections = c.sections;
    ScratchFile file("mixed.elf", elf_of(described));
    Dbg_SymTable *table = nullptr;
    EXPECT_EQ(Dbg_ReadSymbols(records.state(), file.path(), &table), c.result);
    // The mixed result is a warning, not a failure: the table is made all the same and holds its
    // five symbols.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Dbg_LLNSyms(table), 5);
  }
}

// A change that spoils a little-endian image of small_program.
struct Corruption {
  const char *what;
  // This is a plain function pointer, so the functions in the table below can capture nothing and
  // must find what they change from the bytes themselves.
  void (*spoil)(Bytes &bytes);
  int result;
};

// Overwrites one 32-bit field of a symbol table entry. Offset 16 of the section header gives the
// table's place in the file, and each entry takes 16 bytes, so symbol 1 with field 0 is the name
// offset at symtab + 16. It works on little-endian images only.
void symbol_field(Bytes &bytes, int symbol, size_t field, uint32_t value) {
  size_t symtab = get32(bytes, elf_section_header(bytes, ".symtab", false) + 16, false);
  put32(bytes, symtab + 16 * symbol + field, value, false);
}

// A field that makes no sense gives ErrMess_BadQIF, and a range that runs past the end of the file
// mostly gives ErrMess_FileTooShort; a cut inside the file header is the exception and counts as
// no image. The symbol table size 0xFFFFFFF0 is a multiple of 16, so it passes as whole entries,
// and adding the table's offset wraps in 32 bits to a small number. The reader must notice the
// range even so.
const Corruption kCorruptions[] = {
    {"64-bit class", [](Bytes &b) { b[4] = 2; }, ErrMess_BadQIF},
    {"other machine", [](Bytes &b) { put16(b, 18, 41, false); }, ErrMess_BadQIF},
    {"no program headers", [](Bytes &b) { put32(b, 28, 0, false); }, ErrMess_BadQIF},
    {"cut inside the file header", [](Bytes &b) { b.resize(40); }, ErrMess_BadQIF},
    {"shorter than 32 bytes", [](Bytes &b) { b.resize(20); }, ErrMess_BadQIF},
    {"not an image", [](Bytes &b) { b.assign(64, 'x'); }, ErrMess_BadQIF},
    {"program headers past the end", [](Bytes &b) { put32(b, 28, 0x100000, false); }, ErrMess_FileTooShort},
    {"executable section outside the load areas",
     [](Bytes &b) { put32(b, elf_section_header(b, ".text", false) + 16, 0x10000, false); }, ErrMess_BadQIF},
    {"section name table index out of range", [](Bytes &b) { put16(b, 50, 99, false); }, ErrMess_BadQIF},
    {"section name table not a string table",
     [](Bytes &b) { put32(b, elf_section_header(b, ".shstrtab", false) + 4, 1, false); }, ErrMess_BadQIF},
    {"section name past the name table",
     [](Bytes &b) { put32(b, elf_section_header(b, ".data", false), 0xFFFF, false); }, ErrMess_BadQIF},
    {"symbol name past the string table", [](Bytes &b) { symbol_field(b, 1, 0, 0xFFFFFF); }, ErrMess_BadQIF},
    {"symbol table cut inside an entry",
     [](Bytes &b) {
       // Taking 4 from the size leaves the last 16-byte entry with only 12 bytes.
       size_t header = elf_section_header(b, ".symtab", false);
       put32(b, header + 20, get32(b, header + 20, false) - 4, false);
     },
     ErrMess_BadQIF},
    {"string table past the end of the file",
     [](Bytes &b) { put32(b, elf_section_header(b, ".strtab", false) + 16, 0x7FFFFFF0, false); },
     ErrMess_FileTooShort},
    {"symbol table size past the end of the file",
     [](Bytes &b) { put32(b, elf_section_header(b, ".symtab", false) + 20, 0xFFFFFFF0, false); },
     ErrMess_FileTooShort},
    {"file cut inside the section headers", [](Bytes &b) { b.resize(get32(b, 32, false) + 20); },
     ErrMess_FileTooShort},
};

class ElfCorrupt : public ::testing::TestWithParam<Corruption> {};

TEST_P(ElfCorrupt, IsRefusedAndLeavesNoTable) {
  const Corruption &c = GetParam();
  ToolboxRecords records;
  Bytes bytes = elf_of(small_program(ByteOrder::little));
  c.spoil(bytes);
  ScratchFile bad("corrupt.elf", bytes);
  // The pointer starts with a value that is not null and is never followed, so the null check
  // after the call proves that a failed read clears it.
  Dbg_SymTable *table = reinterpret_cast<Dbg_SymTable *>(&records);
  EXPECT_EQ(Dbg_ReadSymbols(records.state(), bad.path(), &table), c.result);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(records.table_names().empty());
  EXPECT_EQ(Dbg_LastImage(records.state()), nullptr);
  // The toolbox reads a sound image afterwards.
  ScratchFile good("sound.elf", elf_of(small_program(ByteOrder::little)));
  // The same toolbox is used again, which shows that the failed read left no state that hinders
  // the next one.
  ASSERT_EQ(Dbg_ReadSymbols(records.state(), good.path(), &table), 0);
  EXPECT_EQ(Dbg_LLNSyms(table), 5);
}

INSTANTIATE_TEST_SUITE_P(Files, ElfCorrupt, ::testing::ValuesIn(kCorruptions));

// Bytes read for one pass, viewed or copied: the bytes asked for, or 0x1035
// without any when the range passes the end of the file; freeing clears.
TEST(ImageBytes, RangesInsideTheFileAreReadAndOthersRefused) {
  std::vector<uint8_t> content(70000);
  // The second term makes neighbouring 256-byte blocks differ: byte 0 is 0 and byte 256 is 1,
  // where i * 13 alone would give 0 for both. A read from a nearby wrong offset is therefore
  // noticed.
  for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 13 + i / 256);
  ScratchFile file("bytes.bin", content);
  FILE *stream = fopen(file.path(), "rb");
  ASSERT_NE(stream, nullptr);
  struct Case {
    uint32_t offset;
    uint32_t length;
    int result;
  };
  // An empty range at the very end, 70000 + 0, is allowed, but one starting a byte later is not.
  // In the last case offset plus length wraps in 32 bits to 1, so a check on that sum alone would
  // let it through.
  const Case cases[] = {
      {0, 70000, 0},
      {65537, 100, 0},
      {69999, 1, 0},
      {70000, 0, 0},
      {69999, 2, ErrMess_FileTooShort},
      {70001, 0, ErrMess_FileTooShort},
      {0xFFFFFFFFu, 2, ErrMess_FileTooShort},
  };
  for (const Case &c : cases) {
    DbgImageBytes bytes = {};
    EXPECT_EQ(image_read_bytes(stream, c.offset, c.length, &bytes), c.result) << c.offset << "+" << c.length;
    if (c.result == 0) {
      // The pointer is set even for the range of length 0, so a null pointer is a sign of failure
      // and not of an empty range.
      ASSERT_NE(bytes.bytes, nullptr) << c.offset;
      EXPECT_TRUE(std::equal(bytes.bytes, bytes.bytes + c.length, content.begin() + c.offset)) << c.offset;
    } else {
      EXPECT_EQ(bytes.bytes, nullptr) << c.offset;
    }
    // Freeing is done after failed reads as well and must cope with a record that holds nothing.
    // All three pointers are checked because the bytes may lie in a view of the file or in a copy.
    image_bytes_free(&bytes);
    EXPECT_TRUE(bytes.bytes == nullptr && bytes.copy == nullptr && bytes.view.base == nullptr);
  }
  fclose(stream);
}

}  // namespace
}  // namespace elf_reader_test
