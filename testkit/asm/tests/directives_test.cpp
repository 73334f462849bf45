// The data, string, space and alignment directives, byte for byte.
#include "asm_test_support.h"

namespace {

using asm_test::error_text;
using testkit::asm_::assemble;
using testkit::asm_::Result;

TEST(Directives, DataAndStrings) {
  Result r = assemble(
      ".section data, 0x2000, w\n"
      "a:  .word 0x11223344, -1, b - a\n"
      "    .half 0xBEEF, -2\n"
      "    .byte 1, 255, -128\n"
      "b:  .ascii \"Hi\\n\", \"\\x41\"\n"
      "    .asciz \"ok\"\n"
      "    .space 3, 0x5A\n"
      "    .space 0\n"
      "    .byte . - a\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  const std::vector<uint8_t> expected = {
      0x44, 0x33, 0x22, 0x11,  // 0x2000
      0xFF, 0xFF, 0xFF, 0xFF,  // -1
      0x13, 0x00, 0x00, 0x00,  // b - a = 0x2013 - 0x2000
      0xEF, 0xBE, 0xFE, 0xFF,  // halfwords
      0x01, 0xFF, 0x80,        // bytes
      'H',  'i',  0x0A, 'A',   // .ascii with escapes
      'o',  'k',  0x00,        // .asciz
      0x5A, 0x5A, 0x5A,        // .space with fill
      0x1D,                    // . - a at 0x201D
  };
  ASSERT_EQ(r.sections.size(), 1u);
  EXPECT_EQ(r.sections[0].bytes, expected);
}

TEST(Directives, AlignPadsDataWithZerosAndCodeWithNoOperations) {
  Result r = assemble(
      ".section code, 0x1000, x\n"
      "    .byte 1\n"
      "    .align 4\n"
      "    MOV r0,r1\n"
      "    .align 16\n"
      "    .lisk\n"
      "    ADD r0,#1\n"
      "    .align 8\n"
      "    .word 7\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  const std::vector<uint8_t> expected = {
      0x01, 0x00, 0x00, 0x00,              // data, zero padding to 0x1004
      0x01, 0x00, 0xA0, 0xE1,              // MOV r0,r1
      0x00, 0x00, 0xA0, 0xE1,              // Qor NOP 0xE1A00000 up to 0x1010
      0x00, 0x00, 0xA0, 0xE1, 0x01, 0x30,  // ADD r0,#1
      0xC0, 0x46, 0xC0, 0x46, 0xC0, 0x46,  // Lisk NOP 0x46C0 up to 0x1018
      0x07, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(r.sections[0].bytes, expected);
  // Padding adds no mapping symbols: data, Qor, Lisk, data.
  ASSERT_EQ(r.mapping_symbols.size(), 4u);
  EXPECT_EQ(r.mapping_symbols[1].address, 0x1004u);
  EXPECT_EQ(r.mapping_symbols[2].address, 0x1010u);
  EXPECT_EQ(r.mapping_symbols[3].address, 0x1018u);
}

TEST(Directives, SpaceMayUseEarlierLabels) {
  Result r = assemble(
      ".section data, 0x100, w\n"
      "from: .byte 1, 2\n"
      "to:\n"
      "     .space to - from, 0xEE\n");
  ASSERT_TRUE(r.ok()) << error_text(r);
  EXPECT_EQ(r.sections[0].bytes, (std::vector<uint8_t>{1, 2, 0xEE, 0xEE}));
}

}  // namespace
