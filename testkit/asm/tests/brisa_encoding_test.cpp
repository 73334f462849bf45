// The bytecode mode of the assembler: the Brisa disassembler's text of every
// opcode assembles back to the bytes it came from; the value and target forms,
// wide and the switches; the errors; and how bytecode sits among Qor code.
#include "asm_test_support.h"
#include "disasm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brisa_encoding_test {
namespace {

using asm_test::error_text;
using testkit::asm_::Result;

constexpr uint32_t kBase = 0x8000;

// The bytes of `body` assembled in bytecode mode at `address`.
std::vector<uint8_t> bytecode(const std::string &body, uint32_t address = kBase) {
  Result result = asm_test::assemble_at(".brisa\n" + body, address, false);
  EXPECT_TRUE(result.ok()) << body << "\n" << error_text(result);
  if (!result.ok() || result.sections.empty()) return {};
  return result.sections[0].bytes;
}

std::string errors_of(const std::string &body, uint32_t address = kBase) {
  return error_text(asm_test::assemble_at(".brisa\n" + body, address, false));
}

// The disassembler's text of the instruction at the start of `bytes`.
std::string disassembled(const std::vector<uint8_t> &bytes, uint32_t address, unsigned *length) {
  char text[256];
  *length = disasm_brisa(bytes.data(), bytes.size(), address, text, sizeof text);
  return text;
}

// The words of a text, joined by single blanks.
std::string words(const std::string &text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out += (out.empty() ? "" : " ") + text.substr(start, i - start);
  }
  return out;
}

// Opcodes whose name the disassembler prints for several bytes, and the ones
// whose text leaves out their operands (switches and wide: below).
bool round_trips(int op) { return op != 0xAA && op != 0xAB && op != 0xC4 && op != 0xD5 && op < 0xE0; }

// Operand bytes that differ from one opcode to the next.
std::vector<uint8_t> sample_instruction(int op, unsigned length) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(op)};
  for (unsigned i = 1; i < length; ++i) bytes.push_back(static_cast<uint8_t>(op * 7 + i * 0x31));
  return bytes;
}

// Lengths from the bytecode instruction set, by hand: everything not listed is 1.
unsigned expected_length(int op) {
  switch (op) {
    case 0x10:
    case 0x12:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x36:
    case 0x37:
    case 0x38:
    case 0x39:
    case 0x3A:
    case 0xA9:
    case 0xBC: return 2;
    case 0x11:
    case 0x13:
    case 0x14:
    case 0x84:
    case 0xB2:
    case 0xB3:
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB7:
    case 0xB8:
    case 0xBB:
    case 0xBD:
    case 0xC0:
    case 0xC1:
    case 0xC6:
    case 0xC7: return 3;
    case 0xC5:
    case 0xDC: return 4;
    case 0xB9:
    case 0xC8:
    case 0xC9:
    case 0xD9: return 5;
    default: break;
  }
  if (op >= 0x99 && op <= 0xA8) return 3;                                            // branches, goto, jsr
  if (op >= 0xCB && op <= 0xDE && op != 0xD5 && op != 0xD9 && op != 0xDC) return 3;  // quick forms
  return 1;
}

TEST(BrisaAssembly, EveryOpcodeRoundTripsThroughTheDisassembler) {
  std::string program;
  std::vector<uint8_t> all;
  for (int op = 0; op < 256; ++op) {
    if (!round_trips(op)) continue;
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
    std::vector<uint8_t> bytes = sample_instruction(op, expected_length(op));
    unsigned length = 0;
    std::string text = disassembled(bytes, kBase, &length);
    ASSERT_EQ(length, bytes.size()) << text;
    EXPECT_EQ(bytecode(text), bytes) << text;
    program += text + "\n";
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  // The whole listing at once: every instruction where the one before ended.
  EXPECT_EQ(bytecode(program), all);
}

TEST(BrisaAssembly, NamesForSeveralOpcodesAreWrittenAsBytes) {
  for (uint8_t op : {0xD5, 0xE0, 0xFE, 0xFF}) {
    unsigned length = 0;
    std::string text = disassembled({op}, kBase, &length);
    EXPECT_EQ(errors_of(text), "line 3: 'Undefined' names several opcodes: write the opcode byte with .byte\n");
    EXPECT_EQ(bytecode(".byte " + std::to_string(op)), std::vector<uint8_t>{op});
  }
}

TEST(BrisaAssembly, WideAndTheSwitches) {
  struct Case {
    const char *text;
    uint32_t address;
    std::vector<uint8_t> bytes;
    const char *mnemonic;  // what the disassembler shows of it (its words)
  };
  // text, address, bytes, mnemonic
  // clang-format off
  const Case kCases[] = {
      {"wide 0x15 0x01 0x02", kBase, {0xC4, 0x15, 0x01, 0x02}, "wide iload"},
      {"wide ret, 0x12, 0x34", kBase, {0xC4, 0xA9, 0x12, 0x34}, "wide ret"},
      {"wide                     iinc 0x00 0x05 0xFF 0xFE", kBase, {0xC4, 0x84, 0x00, 0x05, 0xFF, 0xFE}, "wide iinc"},
      // The pad after the opcode is (4 - address mod 4) mod 4 bytes.
      {"tableswitch 0,0,0,0x10, 0,0,0,1, 0,0,0,2, 0,0,0,4, 0,0,0,8", kBase + 1, {0xAA, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 8}, "tableswitch"},
      {"tableswitch 0,0,0,0x10, 0xFF,0xFF,0xFF,0xFF, 0xFF,0xFF,0xFF,0xFF, 0,0,0,4", kBase, {0xAA, 0, 0, 0, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4}, "tableswitch"},
      {"lookupswitch 0,0,0,0x20, 0,0,0,1, 0,0,0,7, 0,0,0,0x0C", kBase + 2, {0xAB, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0x0C}, "lookupswitch"},
  };
  // clang-format on
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> bytes = bytecode(c.text, c.address);
    EXPECT_EQ(bytes, c.bytes);
    unsigned length = 0;
    std::string text = disassembled(bytes, c.address, &length);
    EXPECT_EQ(length, c.bytes.size());
    EXPECT_EQ(words(text), c.mnemonic);
  }
}

TEST(BrisaAssembly, ValuesAndTargetsInsteadOfBytes) {
  const std::string program =
      "start:  iconst_0\n"      // 0x8000
      "        sipush 1000\n"   // 0x8001: 11 03 E8
      "        sipush -2\n"     // 0x8004: 11 FF FE
      "        bipush -3\n"     // 0x8007: 10 FD
      "        ifeq done\n"     // 0x8009: offset 0x8017 - 0x8009 = 0x0E
      "        ldc_w 0x123\n"   // 0x800C: 13 01 23
      "        goto start\n"    // 0x800F: offset -0x0F = 0xFFF1
      "        goto_w start\n"  // 0x8012: offset -0x12 = 0xFFFFFFEE
      "done:   IADD\n";         // 0x8017
  std::vector<uint8_t> expected{0x03, 0x11, 0x03, 0xE8, 0x11, 0xFF, 0xFE, 0x10, 0xFD, 0x99, 0x00, 0x0E,
                                0x13, 0x01, 0x23, 0xA7, 0xFF, 0xF1, 0xC8, 0xFF, 0xFF, 0xFF, 0xEE, 0x60};
  EXPECT_EQ(bytecode(program), expected);
}

TEST(BrisaAssembly, QuickFormsWithOrWithoutTheirTag) {
  EXPECT_EQ(bytecode("getfield_quick [kvm]     0x00 0x04"), (std::vector<uint8_t>{0xCB, 0x00, 0x04}));
  EXPECT_EQ(bytecode("getfield_quick 0x00 0x04"), (std::vector<uint8_t>{0xCB, 0x00, 0x04}));
  EXPECT_EQ(bytecode("putstatic2_quick 0x01 0x02"), (std::vector<uint8_t>{0xD4, 0x01, 0x02}));
  EXPECT_EQ(bytecode("customcode [kvm]"), std::vector<uint8_t>{0xDF});
}

TEST(BrisaAssembly, BadInstructionsAreReported) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case kCases[] = {
      {"bipush 1, 2", "bipush takes 1 operand byte, not 2"},
      {"iadd 1", "iadd takes 0 operand bytes, not 1"},
      {"iinc 5", "iinc takes 2 operand bytes, not 1"},
      {"invokeinterface 1, 2", "invokeinterface takes 4 operand bytes, not 2"},
      {"bipush 0x100", "operand byte 256 is out of range"},
      {"frobnicate", "unknown bytecode 'frobnicate'"},
      {"wide 0x60 0x01 0x02", "wide cannot widen opcode 96"},
      {"wide 0x84 0x01 0x02", "wide iinc takes 4 operand bytes"},
      {"wide 0x15", "wide takes the widened opcode and 2 operand bytes (4 with iinc)"},
      {"tableswitch 0,0,0,0",
       "tableswitch takes at least 12 bytes after the pad (default and low, high as "
       "big-endian words)"},
      {"tableswitch 0,0,0,0, 0,0,0,2, 0,0,0,1", "tableswitch: high 1 is below low 2"},
      {"tableswitch 0,0,0,0, 0,0,0,1, 0,0,0,2", "tableswitch from 1 to 2 takes 20 bytes after the pad, not 12"},
      {"lookupswitch 0,0,0,0, 0,0,0,1", "lookupswitch with 1 pairs takes 16 bytes after the pad, not 8"},
      {"goto 0x10000", "branch offset"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    std::string errors = errors_of(c.text, 0);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

TEST(BrisaAssembly, BytecodeSitsAmongQorCodeAsData) {
  Result result = asm_test::assemble_at(
      "        MOV r0,#1\n"
      "        .brisa\n"
      "entry:  iconst_1\n"
      "        bipush 7\n"
      "        .byte 0xFE\n"
      "        .align 4\n"
      "        .qor\n"
      "        BX lr\n",
      kBase, false);
  ASSERT_TRUE(result.ok()) << error_text(result);
  const std::vector<uint8_t> &bytes = result.sections[0].bytes;
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8),
            (std::vector<uint8_t>{0x04, 0x10, 0x07, 0xFE}));
  ASSERT_EQ(result.mapping_symbols.size(), 3u);
  EXPECT_EQ(result.mapping_symbols[1].name, "$d");
  EXPECT_EQ(result.mapping_symbols[1].address, kBase + 4);
  EXPECT_EQ(result.mapping_symbols[2].name, "$a");
  EXPECT_EQ(result.mapping_symbols[2].address, kBase + 8);
  ASSERT_EQ(result.symbols.size(), 1u);
  EXPECT_EQ(result.symbols[0].value, kBase + 4);
  // Bytecode needs no alignment, the Qor code after it does.
  EXPECT_EQ(error_text(asm_test::assemble_at(".brisa\nnop\n.qor\nMOV r0,r0\n", kBase, false)),
            "line 5: a Qor instruction must be at a word-aligned address\n");
}

}  // namespace
}  // namespace brisa_encoding_test
