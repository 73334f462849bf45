// The disassembler settings (register names, hexadecimal prefix, decoder
// list) and the bounds of the output and note buffers.
#include "disasm_insn.h"
#include "disasm_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using disasm_test::line;
using disasm_test::lisk;
using disasm_test::qor;

class Settings : public testing::Test {
 protected:
  void TearDown() override {
    disasm_set_register_names(nullptr, nullptr);
    disasm_set_hex_prefix(nullptr);
  }
};

TEST_F(Settings, RegisterNameTables) {
  static const char *const core[16] = {"a1", "a2", "a3", "a4", "v1", "v2", "v3", "v4",
                                       "v5", "v6", "v7", "v8", "ip", "sp", "lr", "PC"};
  static const char *const ostra[8] = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7"};
  disasm_set_register_names(core, ostra);
  EXPECT_EQ(qor(0xE1A01000), line("MOV", "a2,a1"));
  EXPECT_EQ(qor(0xE8BD800F), line("LDMFD", "sp!,{a1-a4,PC}"));
  EXPECT_EQ(qor(0xEE012130), line("FLTSP", "F1,a3"));
  EXPECT_EQ(lisk(0x4770), line("BX", "lr"));
  disasm_set_register_names(nullptr, nullptr);
  EXPECT_EQ(qor(0xE8BD800F), line("LDMFD", "r13!,{r0-r3,pc}"));
  EXPECT_EQ(qor(0xEE012130), line("FLTSP", "f1,r2"));
}

TEST_F(Settings, HexadecimalPrefix) {
  disasm_set_hex_prefix("&");
  EXPECT_EQ(qor(0xEA000000), line("B", "&8008"));
  EXPECT_EQ(qor(0xE3A01010), line("MOV", "r1,#&10"));
  EXPECT_EQ(qor(0xE3A01009), line("MOV", "r1,#9"));
  EXPECT_EQ(qor(0xE1921E93), line("LDREX", "r1,[r2] ; ? SBO = &3, SBO = &e"));
  EXPECT_EQ(qor(0xE7F000F0), line("DCI", "&e7f000f0 ; ? Undefined"));
  disasm_set_hex_prefix(nullptr);
  EXPECT_EQ(qor(0xEA000000), line("B", "0x8008"));
}

// Claims coprocessor 5 data operations as "TESTCP" and its number.
int test_decoder(unsigned cp, int kind, uint32_t, uint32_t, DisasmInsn *insn) {
  if (cp != 5 || kind != Disasm_CpData) return 0;
  disasm_opcode(insn, "TESTCP", "", "");
  insn_number(insn, cp);
  return 1;
}

TEST(DecoderList, AddedDecodersAreAskedFirstAndOnce) {
  EXPECT_EQ(disasm_add_cp_decoder(test_decoder), 1);
  EXPECT_EQ(disasm_add_cp_decoder(test_decoder), 0);
  EXPECT_EQ(qor(0xEE221583), line("TESTCP", "5"));
  EXPECT_EQ(qor(0xEE421513), line("MCR", "p5,0x2,r1,c2,c3,0"));
  EXPECT_EQ(disasm_remove_cp_decoder(test_decoder), 1);
  EXPECT_EQ(disasm_remove_cp_decoder(test_decoder), 0);
  EXPECT_EQ(qor(0xEE221583), line("CDP", "p5,0x2,c1,c2,c3,4"));
  EXPECT_EQ(disasm_add_cp_decoder(nullptr), -1);
}

TEST(DecoderList, InitialDecodersCanBeRemovedAndAddedAgain) {
  EXPECT_EQ(disasm_add_cp_decoder(disasm_kyn), 0);
  EXPECT_EQ(disasm_remove_cp_decoder(disasm_kyn), 1);
  EXPECT_EQ(qor(0xEE300A81), line("CDP", "p10,0x3,c0,c0,c1,4"));
  EXPECT_EQ(disasm_add_cp_decoder(disasm_kyn), 1);
  EXPECT_EQ(qor(0xEE300A81), line("FADDS", "s0,s1,s2"));
}

TEST(DecoderList, TheFiddockDecoderIsNotListedAtFirst) {
  EXPECT_EQ(qor(0xEE000800), line("CDP", "p8,0x0,c0,c0,c0,0"));
}

TEST(OutputBounds, EveryBufferSizeGetsACutTerminatedLine) {
  const std::string full = line("LDMFD", "r13!,{r0-r3,pc}");
  for (size_t size = 0; size <= full.size() + 2; ++size) {
    SCOPED_TRACE(size);
    char text[64];
    memset(text, '#', sizeof text);
    EXPECT_EQ(disasm_qor(0xE8BD800F, 0x8000, text, size, nullptr, nullptr, 0), 4u);
    for (size_t i = size; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "byte " << i;
    if (size == 0) continue;
    EXPECT_EQ(std::string(text), full.substr(0, size - 1));
  }
}

TEST(OutputBounds, EveryDecoderKeepsToItsBuffer) {
  char text[16];
  memset(text, '#', sizeof text);
  EXPECT_EQ(disasm_lisk(0xF000, 0xF802, 0x8000, text, 8, nullptr, nullptr), 4u);
  EXPECT_EQ(std::string(text), "BL     ");
  EXPECT_EQ(text[8], '#');
  const uint8_t bytes[] = {0x11, 0x12, 0x34};
  EXPECT_EQ(disasm_brisa(bytes, sizeof bytes, 0, text, 8), 3u);
  EXPECT_EQ(std::string(text), "sipush ");
  EXPECT_EQ(text[8], '#');
  EXPECT_EQ(disasm_fiddock(0x410CA152, 0, text, 8), 4u);
  EXPECT_EQ(std::string(text), "ADD    ");
  EXPECT_EQ(text[8], '#');
  EXPECT_EQ(disasm_fiddock(0x410CA152, 0, nullptr, 0), 4u);
}

TEST(NoteBuffer, NotesAreCutAt63Characters) {
  disasm_add_cp_decoder(disasm_fiddock_cp);
  EXPECT_EQ(qor(0xEE1118A3),
            line("PALIGN", "{X} ; ? major opcode = 0x1, Cannot specify 'A' in banklist, 12-15 = 0x1"));
  disasm_remove_cp_decoder(disasm_fiddock_cp);
}

}  // namespace
