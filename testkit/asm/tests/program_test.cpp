// Whole programs: labels used forwards and backwards, mode switches with their
// mapping symbols, sections, symbol attributes, line marks and both byte orders.
#include "asm_test_support.h"

#include <algorithm>

namespace {

using asm_test::error_text;
using asm_test::little_half;
using asm_test::little_word;
using testkit::asm_::assemble;
using testkit::asm_::MappingSymbol;
using testkit::asm_::Options;
using testkit::asm_::Result;
using testkit::asm_::Symbol;
using testkit::asm_::SymbolType;

// Assembles short programs held in string literals and compares the returned Result with bytes,
// symbols, mapping symbols, line marks or errors worked out by hand. All tests but the last assert
// ok() first, with the error text as the message, since the later checks index into the output.
// ASSERT checks guard such steps by ending the test, while EXPECT checks let the rest run.
// find_symbol returns the first symbol of a name, or null, and its pointer reaches into the
// Result, which must therefore outlive it.
const Symbol *find_symbol(const Result &result, const std::string &name) {
  for (const Symbol &s : result.symbols)
    if (s.name == name) return &s;
  return nullptr;
}

TEST(Program, QorLabelsForwardAndBackward) {
  // Every item here takes four bytes, so start is 0x8000, fwd 0x8008 and lit 0x8014, and seven
  // words make the 28 bytes checked below. Inserting or removing a line moves the labels and
  // changes the offsets worked out in the checks.
  Result r = assemble(
      ".section code, 0x8000, x\n"
      "start:  B fwd          ; forward\n"
      "        NOP\n"
      "fwd:    B start        ; backward\n"
      "        LDR r0,lit     ; pc-relative load of a label\n"
      "        BX r14\n"
      "lit:    .word start\n"
      "        .word fwd - start + 1\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  const std::vector<uint8_t> &b = r.sections[0].bytes;
  ASSERT_EQ(b.size(), 28u);
  // 0x8000: B 0x8008, offset 0x8008 - 0x8008 = 0
  EXPECT_EQ(little_word(b, 0), 0xEA000000u);
  // 0x8008: B 0x8000, offset (0x8000 - 0x8010) / 4 = -4
  EXPECT_EQ(little_word(b, 8), 0xEAFFFFFCu);
  // 0x800C: LDR r0,0x8014, offset 0x8014 - 0x8014 = 0
  EXPECT_EQ(little_word(b, 12), 0xE59F0000u);
  // The first data word holds the address of start itself, and the second an expression over
  // labels: 0x8008 - 0x8000 + 1 = 9.
  EXPECT_EQ(little_word(b, 20), 0x00008000u);
  EXPECT_EQ(little_word(b, 24), 9u);
  ASSERT_NE(find_symbol(r, "fwd"), nullptr);
  EXPECT_EQ(find_symbol(r, "fwd")->value, 0x8008u);
  EXPECT_EQ(find_symbol(r, "lit")->value, 0x8014u);
}

TEST(Program, LiskLabelsForwardAndBackward) {
  // Code starts at 0x100 and each instruction takes two bytes except BL, which takes four. That
  // puts out at 0x10A, sub at 0x10C and data at 0x110, already a multiple of four, so the total is
  // 16 bytes of code plus one word.
  Result r = assemble(
      ".section code, 0x100, x\n"
      ".lisk\n"
      "top:  CMP r0,#0\n"
      "      BEQ out\n"
      "      BL sub\n"
      "      B top\n"
      "out:  BX r14\n"
      "sub:  ADR r1,data\n"
      "      LDR r2,data\n"
      "data: .word 0x11223344\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  const std::vector<uint8_t> &b = r.sections[0].bytes;
  ASSERT_EQ(b.size(), 20u);
  std::vector<uint16_t> halves;
  // Only the first 16 bytes are read as halfwords. The seven instructions give eight of them
  // because BL is a pair, and the data word after them is checked on its own.
  for (size_t i = 0; i < 16; i += 2) halves.push_back(little_half(b, i));
  const std::vector<uint16_t> expected = {
      0x2800,          // 0x100 CMP r0,#0
      0xD002,          // 0x102 BEQ 0x10A: (0x10A - 0x106) / 2 = 2
      0xF000, 0xF802,  // 0x104 BL 0x10C: offset 4
      0xE7FA,          // 0x108 B 0x100: (0x100 - 0x10C) / 2 = -6
      0x4770,          // 0x10A BX r14
      0xA100,          // 0x10C ADR r1,0x110: base (0x110) & ~3
      0x4A00,          // 0x10E LDR r2,0x110: base (0x112) & ~3 = 0x110
  };
  EXPECT_EQ(halves, expected);
  EXPECT_EQ(little_word(b, 16), 0x11223344u);
}

TEST(Program, MappingSymbolsAtEveryModeAndDataSwitch) {
  // A mapping symbol is expected only where the kind of content changes. The second NOP and the
  // second .byte add none, and neither does the ADD at 0x100A, which follows the BL pair without a
  // new $t.
  Result r = assemble(
      ".section code, 0x1000, x\n"
      "      MOV r0,r1\n"
      "      .lisk\n"
      "      MOV r0,r1\n"
      "      BL 0x1000\n"
      "      ADD r0,#1\n"
      "      .word 5\n"
      "      .qor\n"
      "      NOP\n"
      "      NOP\n"
      ".section data, 0x2000, w\n"
      "      .byte 1\n"
      "      .byte 2\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  struct Expected {
    const char *name;
    uint32_t address;
    // Index of the section in the order the source opens them, not an address.
    int section;
  };
  const Expected expected[] = {
      {"$a", 0x1000, 0},  // Qor code
      {"$t", 0x1004, 0},  // Lisk code after .lisk
      {"$b", 0x1006, 0},  // the branch-with-link pair (Lisk code goes on after it)
      {"$d", 0x100C, 0},  // data
      {"$a", 0x1010, 0},  // Qor code again after .qor
      {"$d", 0x2000, 1},  // data in the second section
  };
  // The sizes must match before the loop, because it counts over the result and uses the same
  // index in the expected table.
  ASSERT_EQ(r.mapping_symbols.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < r.mapping_symbols.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.mapping_symbols[i].name, expected[i].name);
    EXPECT_EQ(r.mapping_symbols[i].address, expected[i].address);
    EXPECT_EQ(r.mapping_symbols[i].section, expected[i].section);
  }
}

TEST(Program, SectionsAreReenteredAndKeepTheirFlags) {
  // The third directive names .text again without address or flags, which goes back to the first
  // section instead of opening another. Five directives thus give four sections, and the BX lands
  // at 0x8004, right after the NOP.
  Result r = assemble(
      ".section .text, 0x8000, x\n"
      "    NOP\n"
      ".section .data, 0x9000, w\n"
      "v:  .word 1\n"
      ".section .text\n"
      "    BX r14\n"
      ".section .rodata, 0xA000\n"
      "    .byte 2\n"
      ".section both, 0xB000, \"xw\"\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  ASSERT_EQ(r.sections.size(), 4u);
  EXPECT_EQ(r.sections[0].name, ".text");
  EXPECT_EQ(r.sections[0].address, 0x8000u);
  EXPECT_TRUE(r.sections[0].code);
  EXPECT_FALSE(r.sections[0].writable);
  // Two little-endian words, 0xE1A00000 for NOP and 0xE12FFF1E for BX r14, prove that the second
  // visit appended to the first.
  EXPECT_EQ(r.sections[0].bytes, (std::vector<uint8_t>{0x00, 0x00, 0xA0, 0xE1, 0x1E, 0xFF, 0x2F, 0xE1}));
  EXPECT_EQ(r.sections[1].name, ".data");
  EXPECT_FALSE(r.sections[1].code);
  EXPECT_TRUE(r.sections[1].writable);
  EXPECT_EQ(r.sections[2].address, 0xA000u);
  // A section opened without flags is neither code nor writable, while the quoted "xw" below sets
  // both.
  EXPECT_FALSE(r.sections[2].code);
  EXPECT_FALSE(r.sections[2].writable);
  EXPECT_TRUE(r.sections[3].code);
  EXPECT_TRUE(r.sections[3].writable);
  ASSERT_NE(find_symbol(r, "v"), nullptr);
  EXPECT_EQ(find_symbol(r, "v")->section, 1);
  EXPECT_EQ(find_symbol(r, "v")->value, 0x9000u);
}

TEST(Program, ImplicitSectionStartsAtTheOrigin) {
  Options options;
  // With no .section line, the section is created as .text with the code flag and takes its
  // address from this option. The MOV fills 0x4000 to 0x4003, so here is 0x4004.
  options.origin = 0x4000;
  Result r = assemble("MOV r0,r1\nhere: NOP\n", options);
  ASSERT_TRUE(r.ok()) << error_text(r);
  ASSERT_EQ(r.sections.size(), 1u);
  EXPECT_EQ(r.sections[0].name, ".text");
  EXPECT_EQ(r.sections[0].address, 0x4000u);
  EXPECT_TRUE(r.sections[0].code);
  EXPECT_EQ(find_symbol(r, "here")->value, 0x4004u);
}

TEST(Program, GlobalSymbolsWithTypeAndSize) {
  // The attribute directives stand before the labels they describe, and counter is even made
  // global in a different section from the one that defines it. The size of main needs two later
  // labels: 0x8008 - 0x8000 = 8.
  Result r = assemble(
      ".section code, 0x8000, x\n"
      ".global main, counter\n"
      ".type main, function\n"
      ".size main, main_end - main\n"
      "main: MOV r0,#0\n"
      "      BX r14\n"
      "main_end:\n"
      ".section data, 0x9000, w\n"
      ".type counter, object\n"
      ".size counter, 4\n"
      "counter: .word 0\n"
      "local: .byte 0\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  struct Expected {
    const char *name;
    uint32_t value;
    uint32_t size;
    int section;
    bool global;
    SymbolType type;
  };
  // Labels without .global, .type or .size are expected to be local, of type none and size 0. Rows
  // are looked up by name, so their order here says nothing about the order of the symbol table.
  const Expected expected[] = {
      {"main", 0x8000, 8, 0, true, SymbolType::function},
      {"counter", 0x9000, 4, 1, true, SymbolType::object},
      {"main_end", 0x8008, 0, 0, false, SymbolType::none},
      {"local", 0x9004, 0, 1, false, SymbolType::none},
  };
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.name);
    const Symbol *s = find_symbol(r, e.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value, e.value);
    EXPECT_EQ(s->size, e.size);
    EXPECT_EQ(s->section, e.section);
    EXPECT_EQ(s->global, e.global);
    EXPECT_EQ(s->type, e.type);
  }
}

TEST(Program, LineMarksRecordTheAddressOfTheNextItem) {
  // The directive is given quoted with spaces, bare with a comma, and quoted with commas. The
  // second mark gets 0x8004 because the MOV before it takes four bytes.
  Result r = assemble(
      ".section code, 0x8000, x\n"
      ".line \"src/main.c\" 10 5\n"
      "    MOV r0,#0\n"
      ".line src/main.c, 11\n"
      "    BX r14\n"
      ".section more, 0x9000, x\n"
      ".line \"C:\\src\\b.c\", 3, 1\n"
      "    NOP\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  ASSERT_EQ(r.line_marks.size(), 3u);
  EXPECT_EQ(r.line_marks[0].address, 0x8000u);
  EXPECT_EQ(r.line_marks[0].section, 0);
  EXPECT_EQ(r.line_marks[0].file, "src/main.c");
  EXPECT_EQ(r.line_marks[0].line, 10);
  EXPECT_EQ(r.line_marks[0].column, 5);
  EXPECT_EQ(r.line_marks[1].address, 0x8004u);
  EXPECT_EQ(r.line_marks[1].line, 11);
  // A column left out of the directive reads as 0.
  EXPECT_EQ(r.line_marks[1].column, 0);
  EXPECT_EQ(r.line_marks[2].address, 0x9000u);
  EXPECT_EQ(r.line_marks[2].section, 1);
  // After C++ unescaping, the assembler sees single backslashes inside the quotes and must keep
  // them as they are, not treat them as escapes.
  EXPECT_EQ(r.line_marks[2].file, "C:\\src\\b.c");
  EXPECT_EQ(r.line_marks[2].line, 3);
  EXPECT_EQ(r.line_marks[2].column, 1);
}

TEST(Program, BothByteOrders) {
  // Nothing is padded: the BL pair starts at 6 and the final word at the odd offset 11, giving 15
  // bytes.
  const std::string source =
      ".section code, 0, x\n"
      "MOV r0,r1\n"  // 0xE1A00001
      ".half 0x1234\n"
      ".lisk\n"
      "BL 0x100\n"  // at 6: offset 0x100 - 10 = 0xF6 -> 0xF000, 0xF87B
      ".byte 0xAB\n"
      ".word 0x01020304\n";
  struct Case {
    bool big_endian;
    std::vector<uint8_t> bytes;
  };
  // Byte order applies to each unit by itself. The BL pair swaps bytes within each half but keeps
  // the half 0xF000 first in both orders, and the single byte 0xAB never changes.
  const Case cases[] = {
      {false, {0x01, 0x00, 0xA0, 0xE1, 0x34, 0x12, 0x00, 0xF0, 0x7B, 0xF8, 0xAB, 0x04, 0x03, 0x02, 0x01}},
      {true, {0xE1, 0xA0, 0x00, 0x01, 0x12, 0x34, 0xF0, 0x00, 0xF8, 0x7B, 0xAB, 0x01, 0x02, 0x03, 0x04}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.big_endian ? "big" : "little");
    Options options;
    options.big_endian = c.big_endian;
    Result r = assemble(source, options);
    ASSERT_TRUE(r.ok()) << error_text(r);
    EXPECT_EQ(r.sections[0].bytes, c.bytes);
  }
}

TEST(Program, ErrorsDoNotStopTheAssembly) {
  Result r = assemble("FOO r0\nNOP\nBAR\n");
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].line, 1);
  EXPECT_EQ(r.errors[1].line, 3);
  // The bad lines keep their room, so the good one sits where it belongs.
  ASSERT_EQ(r.sections.size(), 1u);
  // Three lines at four bytes each, including the bad last one, which puts the NOP at offset 4.
  ASSERT_EQ(r.sections[0].bytes.size(), 12u);
  EXPECT_EQ(little_word(r.sections[0].bytes, 4), 0xE1A00000u);
}

}  // namespace
