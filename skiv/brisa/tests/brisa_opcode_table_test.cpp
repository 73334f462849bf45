// The one table of Brisa opcodes as its three users see it: the stage
// translates every bytecode it does not send to software into a sequence that
// advances the IP by the length the disassembler decodes (the branches
// excepted, which set the IP themselves), sends the rest to their software
// handler, and waits for the operand bytes the Parts list.  (The assembler
// and the disassembler agree on every name and length: testkit/asm/tests.)
#include <stdint.h>

#include <string>
#include <vector>

#include "brisa_operand_table.h"
#include "brisa_translate.h"
#include "disasm.h"
#include "gtest/gtest.h"
#include "isa/brisa_opcodes.h"

namespace brisa_opcode_table_test {
namespace {

namespace brisa = isa::brisa;

constexpr uint32_t kBlxR12 = 0xE12FFF3Cu;
constexpr uint32_t kSoftwareEntry = 0xE595C000u;  // LDR R12, [R5, #4*opcode]
constexpr uint32_t kBkpt = 0xE1200070u;

struct Translated {
  std::vector<uint32_t> instructions;
  bool complete = false;
  uint32_t length = 0;
  std::string messages;
};

// Every cycle of the bytecode `opcode` (operand bytes 0) from the empty stack
// cache, little-endian, arrays translated, no opcode mapped.
Translated translate(uint32_t opcode) {
  uint8_t selection[256];
  for (uint8_t &flag : selection) flag = 1;
  int32_t map[Brisa_MapSlots];
  for (int32_t &slot : map) slot = -1;
  BrisaTranslationConfig config{};
  config.opcode_map = map;
  config.selection = selection;
  BrisaBytecode bytecode{};
  bytecode.opcode = opcode;
  BrisaStackCache live{};
  Brisa_StackCacheSet(&live, 0);
  Translated result;
  BrisaMessageSink sink{[](void *context, const char *line) { *static_cast<std::string *>(context) += line; },
                        &result.messages};
  for (int call = 0; call < 24 && !result.complete; ++call) {
    BrisaCycleOutput out{0xE0000000u, 0, 0, 0};
    result.complete = Brisa_DecodeBytecode(&bytecode, &live, &config, &out, &sink) != 0;
    result.instructions.push_back(out.instruction);
    result.length = out.length;
  }
  return result;
}

// The disassembler's length of the opcode followed by zero bytes.
unsigned disassembled_length(uint32_t opcode) {
  uint8_t bytes[8] = {static_cast<uint8_t>(opcode)};
  char text[128];
  return disasm_brisa(bytes, sizeof bytes, 0x8000, text, sizeof text);
}

bool sets_the_ip(brisa::Sequence sequence) {
  return sequence == brisa::Sequence::go_to || sequence == brisa::Sequence::jsr || sequence == brisa::Sequence::ret;
}

TEST(BrisaOpcodeTable, TranslationAdvancesTheIpByTheDisassembledLength) {
  for (uint32_t opcode = 0; opcode < 256; ++opcode) {
    const brisa::OpcodeRow &row = brisa::kOpcodes[opcode];
    if (row.action != brisa::Action::translated && row.action != brisa::Action::array) continue;
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << opcode << " " << row.mnemonic);
    Translated t = translate(opcode);
    ASSERT_TRUE(t.complete);
    EXPECT_EQ(t.messages, "");
    EXPECT_NE(t.instructions.back(), kBlxR12);
    EXPECT_EQ(t.length, sets_the_ip(row.sequence) ? 0u : disassembled_length(opcode));
  }
}

TEST(BrisaOpcodeTable, EveryOtherBytecodeEntersItsSoftwareHandler) {
  for (uint32_t opcode = 0; opcode < 256; ++opcode) {
    const brisa::OpcodeRow &row = brisa::kOpcodes[opcode];
    if (row.action == brisa::Action::translated || row.action == brisa::Action::array) continue;
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << opcode << " " << row.mnemonic);
    Translated t = translate(opcode);
    ASSERT_TRUE(t.complete);
    ASSERT_EQ(t.instructions.size(), 2u);  // the empty stack cache needs no spill
    EXPECT_EQ(t.instructions[0], kSoftwareEntry + 4 * opcode);
    EXPECT_EQ(t.instructions[1], kBlxR12);
    EXPECT_EQ(t.length, 0u);  // the handler returns to the bytecode
  }
}

// The two rows in which the disassembler's names and the translation part:
// 0xCA is named "breakpoint" but goes to software, 0xFF is named "Undefined"
// and becomes the BKPT of a bytecode breakpoint.
TEST(BrisaOpcodeTable, BreakpointBytes) {
  char text[128];
  const uint8_t ca[] = {0xCA}, ff[] = {0xFF};
  EXPECT_EQ(disasm_brisa(ca, 1, 0x8000, text, sizeof text), 1u);
  EXPECT_EQ(std::string(text).substr(0, 10), "breakpoint");
  EXPECT_EQ(disasm_brisa(ff, 1, 0x8000, text, sizeof text), 1u);
  EXPECT_EQ(std::string(text).substr(0, 9), "Undefined");

  Translated software = translate(0xCA);
  ASSERT_EQ(software.instructions.size(), 2u);
  EXPECT_EQ(software.instructions[0], kSoftwareEntry + 4 * 0xCA);
  Translated bkpt = translate(0xFF);
  ASSERT_EQ(bkpt.instructions.size(), 1u);
  EXPECT_EQ(bkpt.instructions[0], kBkpt);
  EXPECT_EQ(bkpt.length, 1u);
}

// The stage's default operand counts, as the stage's description lists them:
// 1 for bipush, the one-byte loads and stores, ret and 0xFE; 2 for sipush,
// iinc, the conditional branches, goto, jsr, ifnull and ifnonnull; 0 for
// every other bytecode.
TEST(BrisaOpcodeTable, StageWaitsForTheListedOperandBytes) {
  for (uint32_t opcode = 0; opcode < 256; ++opcode) {
    uint32_t expected = 0;
    if (opcode == 0x10 || (opcode >= 0x15 && opcode <= 0x19) || (opcode >= 0x36 && opcode <= 0x3A) ||
        opcode == 0xA9 || opcode == 0xFE)
      expected = 1;
    if (opcode == 0x11 || opcode == 0x84 || (opcode >= 0x99 && opcode <= 0xA8) || opcode == 0xC6 || opcode == 0xC7)
      expected = 2;
    EXPECT_EQ(Brisa_DefaultOperands[opcode], expected) << "opcode 0x" << std::hex << opcode;
  }
}

}  // namespace
}  // namespace brisa_opcode_table_test
