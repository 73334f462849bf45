// Tests of the call-frame writer: a CIE and an FDE worked out byte by byte, the
// advance forms, register numbers above 63, and refused descriptions.
#include <gtest/gtest.h>

#include "dwarf_frame.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

FrameInfo sample_frames() {
  FrameInfo f;
  f.convention = CfaConvention::maker;  // CFA offsets factored by the data alignment factor
  Cie cie;                              // code alignment 4, data alignment -4, return address in r14
  cie.initial.def_cfa(13, 0);
  f.cies.push_back(cie);
  Fde fde;
  fde.start = 0x8000;
  fde.length = 0x20;
  fde.instructions.advance(4)
      .def_cfa_offset(12)
      .offset(14, -4)
      .offset(11, -8)
      .offset(4, -12)
      .advance(8)
      .def_cfa_register(11)
      .advance(0x100)
      .remember_state()
      .restore(14)
      .restore_state()
      .advance(0x40000)
      .advance(0x400)
      .undefined(2)
      .same_value(3)
      .in_register(5, 6)
      .offset(70, -8)
      .restore(70)
      .nop();
  f.fdes.push_back(fde);
  return f;
}

TEST(DwarfFrameTest, CieAndFdeBytes) {
  // CIE: id, version 1, empty augmentation, code alignment 4, data alignment -4
  // (SLEB 0x7C), return register 14, DW_CFA_def_cfa r13 0: 12 bytes after the length.
  const Bytes cie_body = {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x04, 0x7C, 0x0E, 0x0C, 0x0D, 0x00};
  // FDE instructions, 38 bytes: advance_loc 1; def_cfa_offset 3 (12 / 4);
  // offset r14 1, r11 2, r4 3; advance_loc 2; def_cfa_register r11; advance_loc1
  // 64; remember; restore r14; restore_state; advance_loc4 0x10000; advance_loc2
  // 0x100; undefined r2; same_value r3; register r5 r6; offset_extended r70 2;
  // restore_extended r70; nop.  With the 16-byte head that is 54, padded to 56.
  const Bytes little_program = {0x41, 0x0E, 0x03, 0x8E, 0x01, 0x8B, 0x02, 0x84, 0x03, 0x42, 0x0D, 0x0B, 0x02,
                                0x40, 0x0A, 0xCE, 0x0B, 0x04, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01, 0x07,
                                0x02, 0x08, 0x03, 0x09, 0x05, 0x06, 0x05, 0x46, 0x02, 0x06, 0x46, 0x00};
  for (ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
    std::string error;
    Bytes out = encode_frame_section(sample_frames(), order, error);
    ASSERT_EQ(error, "");
    Bytes expected;
    auto word = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<std::uint8_t>(v >> (order == ByteOrder::little ? 8 * i : 24 - 8 * i)));
    };
    word(12);
    expected.insert(expected.end(), cie_body.begin(), cie_body.end());
    word(52);
    word(0);  // the CIE's offset
    word(0x8000);
    word(0x20);
    Bytes program = little_program;
    if (order == ByteOrder::big) {
      // advance_loc4 and advance_loc2 operands in big-endian order
      program[18] = 0x00;
      program[19] = 0x01;
      program[20] = 0x00;
      program[21] = 0x00;
      program[23] = 0x01;
      program[24] = 0x00;
    }
    expected.insert(expected.end(), program.begin(), program.end());
    expected.push_back(0x00);
    expected.push_back(0x00);
    EXPECT_EQ(out, expected);
  }
}

TEST(DwarfFrameTest, CfaOffsetsFollowTheConvention) {
  // def_cfa r13 by 8 and def_cfa_offset 24 under a data alignment of -4: the
  // maker's convention writes 8 / 4 and 24 / 4, DWARF 2's the bytes.
  struct Case {
    CfaConvention convention;
    Bytes program;
  };
  const Case cases[] = {
      {CfaConvention::maker, {0x0C, 0x0D, 0x02, 0x0E, 0x06}},
      {CfaConvention::standard, {0x0C, 0x0D, 0x08, 0x0E, 0x18}},
  };
  for (const Case &c : cases) {
    CfaProgram program;
    program.def_cfa(13, 8).def_cfa_offset(24);
    std::string error;
    EXPECT_EQ(program.encode(ByteOrder::little, 4, -4, c.convention, error), c.program);
    EXPECT_EQ(error, "");
  }
  // In bytes an offset need not be a multiple of the factor.
  CfaProgram odd;
  odd.def_cfa_offset(6);
  std::string error;
  EXPECT_EQ(odd.encode(ByteOrder::little, 4, -4, CfaConvention::standard, error), (Bytes{0x0E, 0x06}));
  EXPECT_EQ(odd.encode(ByteOrder::little, 4, -4, CfaConvention::maker, error), Bytes{});
  EXPECT_EQ(error, "a CFA offset of 6 is not a multiple of the data alignment factor");
}

TEST(DwarfFrameTest, DataAlignmentOfMinusOne) {
  FrameInfo f;
  Cie cie;
  cie.code_alignment = 2;
  cie.data_alignment = -1;
  cie.return_register = 14;
  cie.initial.def_cfa(13, 6).offset(14, -4);
  f.cies.push_back(cie);
  std::string error;
  Bytes out = encode_frame_section(f, ByteOrder::little, error);
  ASSERT_EQ(error, "");
  // 4 + 1 + 1 + 1 + 1 + 1 + def_cfa 3 + offset 2 = 14 bytes, padded to 16.
  EXPECT_EQ(out, (Bytes{0x10, 0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                        0x02, 0x7F, 0x0E, 0x0C, 0x0D, 0x06, 0x8E, 0x04, 0x00, 0x00}));
}

TEST(DwarfFrameTest, FdesPointAtTheirOwnCie) {
  FrameInfo f;
  f.cies.resize(2);
  f.cies[1].code_alignment = 2;
  Fde a, b;
  a.cie = 1;
  a.start = 0x100;
  a.length = 8;
  b.cie = 0;
  b.start = 0x200;
  b.length = 4;
  f.fdes = {a, b};
  std::string error;
  Bytes out = encode_frame_section(f, ByteOrder::big, error);
  ASSERT_EQ(error, "");
  // Each CIE is 4 + 9 bytes padded to 16; each FDE 16 bytes.
  ASSERT_EQ(out.size(), 64u);
  EXPECT_EQ(Bytes(out.begin() + 32, out.begin() + 40), (Bytes{0, 0, 0, 12, 0, 0, 0, 16}));
  EXPECT_EQ(Bytes(out.begin() + 48, out.begin() + 56), (Bytes{0, 0, 0, 12, 0, 0, 0, 0}));
}

TEST(DwarfFrameTest, BadProgramsAreRefused) {
  struct Case {
    const char *what;
    void (*change)(FrameInfo &);
    const char *message;
  };
  const Case cases[] = {
      {"advance", [](FrameInfo &f) { f.fdes[0].instructions.advance(6); },
       "a call-frame advance of 6 bytes is not a multiple of the code alignment factor"},
      {"save above the CFA", [](FrameInfo &f) { f.fdes[0].instructions.offset(4, 4); },
       "a register save offset of 4 is not a non-negative multiple of the data alignment factor"},
      {"odd save", [](FrameInfo &f) { f.fdes[0].instructions.offset(4, -6); },
       "a register save offset of -6 is not a non-negative multiple of the data alignment factor"},
      {"odd CFA", [](FrameInfo &f) { f.cies[0].initial.def_cfa(13, 6); },
       "a CFA offset of 6 is not a multiple of the data alignment factor"},
      {"odd CFA offset", [](FrameInfo &f) { f.fdes[0].instructions.def_cfa_offset(2); },
       "a CFA offset of 2 is not a multiple of the data alignment factor"},
      {"missing CIE", [](FrameInfo &f) { f.fdes[0].cie = 3; }, "an FDE names CIE 3, which does not exist"},
      {"zero factor", [](FrameInfo &f) { f.cies[0].code_alignment = 0; }, "a CIE has an alignment factor of 0"},
  };
  for (const Case &c : cases) {
    FrameInfo f = sample_frames();
    c.change(f);
    std::string error;
    EXPECT_TRUE(encode_frame_section(f, ByteOrder::little, error).empty()) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

}  // namespace
}  // namespace testkit::image
