// End-to-end tests of the sample program: assembled, described and written as
// ELF, then read back with the test readers and checked against sample.c and
// against instruction words worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "dwarf_constants.h"
#include "dwarf_reader.h"
#include "elf_reader.h"
#include "sample_image.h"
#include "sample_texts.h"

namespace testkit::sample {
namespace {

using image::ByteOrder;
using Bytes = std::vector<std::uint8_t>;
namespace dw = image::dw;
namespace test = image::test;

class SampleTest : public ::testing::TestWithParam<ByteOrder> {
 protected:
  void SetUp() override {
    sample_ = build_sample(GetParam());
    ASSERT_TRUE(sample_.ok()) << sample_.error;
    elf_ = test::read_elf(sample_.elf);
    for (const test::ElfSymbol &s : elf_.symbols)
      if (!s.name.empty() && s.name[0] != '$') symbols_[s.name] = s;
  }

  std::uint32_t word_at(std::uint32_t address) const {
    for (const test::ElfSegment &s : elf_.segments) {
      if (address >= s.address && address + 4 <= s.address + s.file_size) {
        test::ByteReader r(sample_.elf, GetParam(), s.offset + (address - s.address));
        return r.u32();
      }
    }
    ADD_FAILURE() << "no file bytes at " << std::hex << address;
    return 0;
  }

  Bytes section(const std::string &name) const {
    const test::ElfSectionHeader *h = elf_.section(name);
    if (h == nullptr) {
      ADD_FAILURE() << "no section " << name;
      return {};
    }
    return test::section_bytes(sample_.elf, *h);
  }

  std::uint32_t address_of(const std::string &name) const { return symbols_.at(name).value; }

  SampleImage sample_;
  test::ElfFile elf_;
  std::map<std::string, test::ElfSymbol> symbols_;
};

TEST_P(SampleTest, ImageLayout) {
  EXPECT_EQ(elf_.order, GetParam());
  EXPECT_EQ(elf_.machine, 40u);
  EXPECT_EQ(elf_.flags, 2u);
  EXPECT_EQ(elf_.entry, 0x8000u);
  EXPECT_EQ(address_of("_start"), 0x8000u);
  ASSERT_EQ(elf_.segments.size(), 3u);
  EXPECT_EQ(elf_.segments[0].address, 0x0u);
  EXPECT_EQ(elf_.segments[0].memory_size, 32u);
  EXPECT_EQ(elf_.segments[1].address, 0x8000u);
  EXPECT_EQ(elf_.segments[1].flags, 5u);
  EXPECT_EQ(elf_.segments[2].address, 0xA000u);
  EXPECT_EQ(elf_.segments[2].flags, 6u);
  // counter 4, table 16, _RW_Limit 4, main_pointer 4.
  EXPECT_EQ(elf_.segments[2].memory_size, 28u);
}

TEST_P(SampleTest, EntrySetsTheStackAndEndsWithTheExitReport) {
  // MOV sp, #0x80000 (0x02 rotated right by 14); LDR r4, main_pointer_address
  // (pc-relative, up); LDR r4, [r4]; BLX r4 (main through its procedure
  // pointer); MOV r1, #0x20000 (0x02 rotated right by 16); ADD r1, r1, #0x26;
  // MOV r0, #0x18; SWI 0x123456; B itself.
  const std::uint32_t literal_offset = address_of("main_pointer_address") - (0x8004 + 8);
  ASSERT_LT(literal_offset, 0x1000u);
  const std::uint32_t words[] = {0xE3A0D702, 0xE59F4000 | literal_offset, 0xE5944000, 0xE12FFF34, 0xE3A01802,
                                 0xE2811026, 0xE3A00018, 0xEF123456, 0xEAFFFFFE};
  for (std::size_t i = 0; i < std::size(words); ++i)
    EXPECT_EQ(word_at(0x8000 + 4 * static_cast<std::uint32_t>(i)), words[i]) << i;
  // The literal is the address of the pointer, which holds main's address.
  EXPECT_EQ(word_at(address_of("main_pointer_address")), address_of("main_pointer"));
  // Every exception vector but reset parks in a loop on itself; reset goes to _start.
  EXPECT_EQ(word_at(0), 0xEA000000u | (((0x8000 - 8) / 4) & 0xFFFFFF));
  for (std::uint32_t v = 4; v < 32; v += 4) EXPECT_EQ(word_at(v), 0xEAFFFFFEu) << v;
}

TEST_P(SampleTest, Symbols) {
  struct Expected {
    const char *name;
    std::uint32_t info, size;
  };
  const Expected expected[] = {
      {"_start", 0x12, 36}, {"scale", 0x12, 8},   {"add_point", 0x12, 48}, {"fill", 0x12, 88},
      {"main", 0x12, 24},   {"counter", 0x11, 4}, {"table", 0x11, 16}, {"_RW_Limit", 0x11, 4},
      {"main_pointer", 0x11, 4},
  };
  for (const Expected &e : expected) {
    ASSERT_EQ(symbols_.count(e.name), 1u) << e.name;
    EXPECT_EQ(symbols_[e.name].info, e.info) << e.name;
    EXPECT_EQ(symbols_[e.name].size, e.size) << e.name;
  }
  EXPECT_EQ(address_of("counter"), 0xA000u);
  EXPECT_EQ(address_of("table"), 0xA004u);
  // Mapping symbols: Qor code at each code section start, data at each literal
  // word and at the data section.
  std::map<std::uint32_t, std::string> mapping;
  for (const test::ElfSymbol &s : elf_.symbols)
    if (!s.name.empty() && s.name[0] == '$') mapping[s.value] = s.name;
  EXPECT_EQ(mapping[0x0], "$a");
  EXPECT_EQ(mapping[0x8000], "$a");
  EXPECT_EQ(mapping[address_of("counter_address")], "$d");
  EXPECT_EQ(mapping[address_of("fill")], "$a");
  EXPECT_EQ(mapping[address_of("table_address")], "$d");
  EXPECT_EQ(mapping[address_of("main")], "$a");
  EXPECT_EQ(mapping[0xA000], "$d");
  EXPECT_EQ(word_at(address_of("counter_address")), 0xA000u);
  EXPECT_EQ(word_at(address_of("table_address")), 0xA004u);
  // What a call-graph load looks for: the heap-limit word after the table,
  // the procedure pointer to main marked "$f", and the end of the data as
  // an absolute symbol (0xA000 + 4 + 16 + 4 + 4).
  EXPECT_EQ(address_of("_RW_Limit"), 0xA014u);
  EXPECT_EQ(address_of("main_pointer"), 0xA018u);
  EXPECT_EQ(mapping[0xA018], "$f");
  EXPECT_EQ(word_at(0xA018), address_of("main"));
  ASSERT_EQ(symbols_.count("Image$$RW$$Limit"), 1u);
  EXPECT_EQ(symbols_["Image$$RW$$Limit"].value, 0xA01Cu);
  EXPECT_EQ(symbols_["Image$$RW$$Limit"].section, 0xFFF1u);  // absolute
}

TEST_P(SampleTest, LineRowsPointAtStatementsOfTheSource) {
  std::vector<std::string> source_lines;
  std::istringstream in(sample_source());
  for (std::string line; std::getline(in, line);) source_lines.push_back(line);
  test::ReadLineHeader h;
  std::vector<test::ReadRow> rows = test::run_line_program(section(".debug_line"), GetParam(), 0, h);
  ASSERT_EQ(h.files.size(), 1u);
  EXPECT_EQ(h.files[0].name, "sample.c");
  ASSERT_FALSE(rows.empty());
  for (const test::ReadRow &row : rows) {
    if (row.end_sequence) continue;
    ASSERT_GE(row.line, 1u);
    ASSERT_LE(row.line, source_lines.size());
    const std::string &text = source_lines[row.line - 1];
    ASSERT_GE(row.column, 1u) << row.line;
    ASSERT_LE(row.column, text.size()) << row.line;
    EXPECT_NE(text[row.column - 1], ' ') << "line " << row.line << " column " << row.column;
    EXPECT_GE(row.address, address_of("scale"));
    EXPECT_LT(row.address, address_of("main") + 24);
  }
  // By hand: scale's first statement is line 12, column 5; the loop of line 27 has
  // rows at "i = 0" (10), "i++" (28) and "i < count" (17).
  EXPECT_EQ(rows[0].address, address_of("scale"));
  EXPECT_EQ(rows[0].line, 12u);
  EXPECT_EQ(rows[0].column, 5u);
  std::vector<std::uint32_t> loop_columns;
  for (const test::ReadRow &row : rows)
    if (row.line == 27 && !row.end_sequence) loop_columns.push_back(row.column);
  EXPECT_EQ(loop_columns, (std::vector<std::uint32_t>{10, 28, 17}));
  // The sequence ends with the code section, after the start-up's literal
  // that follows main.
  EXPECT_TRUE(rows.back().end_sequence);
  EXPECT_EQ(address_of("main_pointer_address"), address_of("main") + 24);
  EXPECT_EQ(rows.back().address, address_of("main") + 28);
}

TEST_P(SampleTest, DebugInformationDescribesTheProcedures) {
  std::vector<test::ReadUnit> units = test::read_units(section(".debug_info"), section(".debug_abbrev"), GetParam());
  ASSERT_EQ(units.size(), 1u);
  const test::ReadDie &root = units[0].root;
  EXPECT_EQ(root.find(dw::AT_name)->text, "sample.c");
  EXPECT_NE(root.find(dw::AT_producer)->text.find("Quintarc"), std::string::npos);
  EXPECT_EQ(root.find(dw::AT_low_pc)->value, address_of("scale"));
  EXPECT_EQ(root.find(dw::AT_high_pc)->value, address_of("main") + 24);

  struct Procedure {
    const char *name;
    std::uint32_t size;
    std::vector<std::string> variables;
  };
  const Procedure procedures[] = {
      {"scale", 8, {"value"}},
      {"add_point", 48, {"p", "sum"}},
      {"fill", 88, {"count", "pt", "i", "total"}},
      {"main", 24, {"result"}},
  };
  std::map<std::string, const test::ReadDie *> found;
  std::map<std::string, const test::ReadDie *> globals;
  for (const test::ReadDie &child : root.children) {
    if (child.tag == dw::TAG_subprogram) found[child.find(dw::AT_name)->text] = &child;
    if (child.tag == dw::TAG_variable) globals[child.find(dw::AT_name)->text] = &child;
  }
  for (const Procedure &p : procedures) {
    ASSERT_EQ(found.count(p.name), 1u) << p.name;
    const test::ReadDie &die = *found[p.name];
    EXPECT_EQ(die.find(dw::AT_low_pc)->value, address_of(p.name)) << p.name;
    EXPECT_EQ(die.find(dw::AT_high_pc)->value, address_of(p.name) + p.size) << p.name;
    ASSERT_NE(die.find(dw::AT_frame_base), nullptr) << p.name;
    std::vector<std::string> names;
    for (const test::ReadDie &v : die.children) names.push_back(v.find(dw::AT_name)->text);
    EXPECT_EQ(names, p.variables) << p.name;
  }
  // Globals at their symbols' addresses (DW_OP_addr).
  for (const char *name : {"counter", "table"}) {
    ASSERT_EQ(globals.count(name), 1u) << name;
    test::ByteReader loc(globals[name]->find(dw::AT_location)->block, GetParam());
    EXPECT_EQ(loc.u8(), dw::OP_addr);
    EXPECT_EQ(loc.u32(), address_of(name)) << name;
  }
  // fill: frame base r11, pt on the stack 8 below it, i in r4.
  const test::ReadDie &fill = *found["fill"];
  EXPECT_EQ(fill.find(dw::AT_frame_base)->block, (Bytes{0x5B}));
  EXPECT_EQ(fill.children[1].find(dw::AT_location)->block, (Bytes{0x91, 0x78}));
  EXPECT_EQ(fill.children[2].find(dw::AT_location)->block, (Bytes{0x54}));
}

TEST_P(SampleTest, LocationListsLieInsideTheirProcedures) {
  Bytes loc = section(".debug_loc");
  std::uint32_t base = address_of("scale");  // the unit's low pc
  test::ByteReader r(loc, GetParam());
  int lists = 0;
  std::uint32_t low = 0xFFFFFFFF, high = 0;
  while (!r.done()) {
    std::uint32_t begin = r.u32(), end = r.u32();
    if (begin == 0 && end == 0) {
      ++lists;
      continue;
    }
    r.take(r.u16());
    low = std::min(low, base + begin);
    high = std::max(high, base + end);
    EXPECT_LT(begin, end);
  }
  // scale's value, add_point's frame base, p and sum, fill's count, main's frame
  // base and result.
  EXPECT_EQ(lists, 7);
  EXPECT_EQ(low, address_of("scale"));
  EXPECT_EQ(high, address_of("main") + 24);
}

TEST_P(SampleTest, FrameDescriptionsCoverTheProcedures) {
  Bytes frame = section(".debug_frame");
  test::ByteReader r(frame, GetParam());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  while (!r.done()) {
    std::size_t start = r.at();
    std::uint32_t length = r.u32();
    std::uint32_t id = r.u32();
    if (id != 0xFFFFFFFF) {
      EXPECT_EQ(id, 0u);  // the one CIE
      std::uint32_t initial = r.u32();
      ranges.emplace_back(initial, r.u32());
    }
    r.seek(start + 4 + length);
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{address_of("scale"), 8},
                                                                         {address_of("add_point"), 48},
                                                                         {address_of("fill"), 88},
                                                                         {address_of("main"), 24}};
  EXPECT_EQ(ranges, expected);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, SampleTest, ::testing::Values(ByteOrder::little, ByteOrder::big));

TEST(SampleFileTest, TheBuildWroteSampleElf) {
  std::ifstream file("sample.elf", std::ios::binary);
  ASSERT_TRUE(file.good()) << "sample.elf is missing beside the tests";
  Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SampleImage sample = build_sample(ByteOrder::little);
  ASSERT_TRUE(sample.ok()) << sample.error;
  EXPECT_EQ(written, sample.elf);
  std::ifstream source("sample.c", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, sample_source());
}

TEST(SampleFileTest, TheBuildWroteTheDwarf1Sample) {
  std::ifstream file("sample_dwarf1.elf", std::ios::binary);
  ASSERT_TRUE(file.good()) << "sample_dwarf1.elf is missing beside the tests";
  Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SampleImage sample = build_sample(ByteOrder::little, DebugFormat::dwarf1);
  ASSERT_TRUE(sample.ok()) << sample.error;
  EXPECT_EQ(written, sample.elf);
  // DWARF 1 entries and lines, and the call frames of the DWARF 2 sample.
  std::vector<std::string> names;
  for (const image::DebugSection &section : sample.image.debug_sections) names.push_back(section.name);
  EXPECT_EQ((std::vector<std::string>{".debug", ".line", ".debug_frame"}), names);
  SampleImage dwarf2 = build_sample(ByteOrder::little);
  ASSERT_TRUE(dwarf2.ok()) << dwarf2.error;
  for (const image::DebugSection &section : dwarf2.image.debug_sections) {
    if (section.name != ".debug_frame") continue;
    EXPECT_EQ(section.bytes, sample.image.debug_sections.back().bytes);
  }
}

TEST(SampleFileTest, TheBuildWroteTheOlderTablesSample) {
  std::ifstream file("sample_older.elf", std::ios::binary);
  ASSERT_TRUE(file.good()) << "sample_older.elf is missing beside the tests";
  Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SampleImage sample = build_sample(ByteOrder::little, DebugFormat::older);
  ASSERT_TRUE(sample.ok()) << sample.error;
  EXPECT_EQ(written, sample.elf);
  // One area for the compile unit, and the call frames of the DWARF 2 sample.
  std::vector<std::string> names;
  for (const image::DebugSection &section : sample.image.debug_sections) names.push_back(section.name);
  EXPECT_EQ((std::vector<std::string>{"C$$debug", ".debug_frame"}), names);
  SampleImage dwarf2 = build_sample(ByteOrder::little);
  ASSERT_TRUE(dwarf2.ok()) << dwarf2.error;
  for (const image::DebugSection &section : dwarf2.image.debug_sections) {
    if (section.name != ".debug_frame") continue;
    EXPECT_EQ(section.bytes, sample.image.debug_sections.back().bytes);
  }
}

}  // namespace
}  // namespace testkit::sample
