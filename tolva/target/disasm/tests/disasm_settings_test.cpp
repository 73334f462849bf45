// The disassembler settings (register names, hexadecimal prefix, decoder
// list) and the bounds of the output and note buffers.
#include "disasm_insn.h"
#include "disasm_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using disasm_test::line;
using disasm_test::lisk;
using disasm_test::qor;

// Checks the settings that outlive a single call (register names, number prefix, list of
// coprocessor decoders) and then how the decoders treat the caller's buffer. The settings are
// shared by later calls, so the fixture restores names and prefix, and the list tests undo their
// own changes. The buffer tests fill an array with '#', pass a smaller size and look for '#' from
// that size on. Returned lengths must stay the same however small the buffer is, down to none.
class Settings : public testing::Test {
 protected:
  // Null restores the built-in names and prefix, which the tests also check directly before they
  // end.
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
  // Ranges in a register list are formed by number and only then named, so a1-a4 works with any
  // table. The same table serves the Ostra transfers and the Lisk decoder below.
  EXPECT_EQ(qor(0xE8BD800F), line("LDMFD", "sp!,{a1-a4,PC}"));
  EXPECT_EQ(qor(0xEE012130), line("FLTSP", "F1,a3"));
  EXPECT_EQ(lisk(0x4770), line("BX", "lr"));
  disasm_set_register_names(nullptr, nullptr);
  EXPECT_EQ(qor(0xE8BD800F), line("LDMFD", "r13!,{r0-r3,pc}"));
  EXPECT_EQ(qor(0xEE012130), line("FLTSP", "f1,r2"));
}

TEST_F(Settings, HexadecimalPrefix) {
  disasm_set_hex_prefix("&");
  // The prefix applies to addresses, immediates, undefined words and numbers inside notes alike.
  // The target is 0x8000 + 8 with an offset of 0.
  EXPECT_EQ(qor(0xEA000000), line("B", "&8008"));
  EXPECT_EQ(qor(0xE3A01010), line("MOV", "r1,#&10"));
  // Values below ten are printed in decimal, so no prefix appears.
  EXPECT_EQ(qor(0xE3A01009), line("MOV", "r1,#9"));
  EXPECT_EQ(qor(0xE1921E93), line("LDREX", "r1,[r2] ; ? SBO = &3, SBO = &e"));
  EXPECT_EQ(qor(0xE7F000F0), line("DCI", "&e7f000f0 ; ? Undefined"));
  disasm_set_hex_prefix(nullptr);
  EXPECT_EQ(qor(0xEA000000), line("B", "0x8008"));
}

// Claims coprocessor 5 data operations as "TESTCP" and its number.
int test_decoder(unsigned cp, int kind, uint32_t, uint32_t, DisasmInsn *insn) {
  // Returning 0 declines the word and lets the search go on; 1 claims it after the line has been
  // written.
  if (cp != 5 || kind != Disasm_CpData) return 0;
  disasm_opcode(insn, "TESTCP", "", "");
  insn_number(insn, cp);
  return 1;
}

TEST(DecoderList, AddedDecodersAreAskedFirstAndOnce) {
  EXPECT_EQ(disasm_add_cp_decoder(test_decoder), 1);
  // Adding a decoder that is already listed changes nothing and returns 0, so one removal is
  // enough to take it out again.
  EXPECT_EQ(disasm_add_cp_decoder(test_decoder), 0);
  EXPECT_EQ(qor(0xEE221583), line("TESTCP", "5"));
  // The decoder is listed but declines register transfers, so the generic form still appears.
  EXPECT_EQ(qor(0xEE421513), line("MCR", "p5,0x2,r1,c2,c3,0"));
  EXPECT_EQ(disasm_remove_cp_decoder(test_decoder), 1);
  EXPECT_EQ(disasm_remove_cp_decoder(test_decoder), 0);
  EXPECT_EQ(qor(0xEE221583), line("CDP", "p5,0x2,c1,c2,c3,4"));
  EXPECT_EQ(disasm_add_cp_decoder(nullptr), -1);
}

TEST(DecoderList, InitialDecodersCanBeRemovedAndAddedAgain) {
  // The result 0 shows that the Kyn decoder is in the list from the start.
  EXPECT_EQ(disasm_add_cp_decoder(disasm_kyn), 0);
  EXPECT_EQ(disasm_remove_cp_decoder(disasm_kyn), 1);
  EXPECT_EQ(qor(0xEE300A81), line("CDP", "p10,0x3,c0,c0,c1,4"));
  // The decoder has to go back in, or later p10 and p11 words would be printed in generic form.
  EXPECT_EQ(disasm_add_cp_decoder(disasm_kyn), 1);
  EXPECT_EQ(qor(0xEE300A81), line("FADDS", "s0,s1,s2"));
}

TEST(DecoderList, TheFiddockDecoderIsNotListedAtFirst) {
  // The same word prints as PSTATE once the Fiddock decoder has been added.
  EXPECT_EQ(qor(0xEE000800), line("CDP", "p8,0x0,c0,c0,c0,0"));
}

TEST(OutputBounds, EveryBufferSizeGetsACutTerminatedLine) {
  const std::string full = line("LDMFD", "r13!,{r0-r3,pc}");
  // The full line has 24 characters, so it first fits whole at size 25; the loop runs on to 26 to
  // cover a buffer with room to spare.
  for (size_t size = 0; size <= full.size() + 2; ++size) {
    SCOPED_TRACE(size);
    char text[64];
    memset(text, '#', sizeof text);
    // The result is the size of the instruction, 4 bytes, not the number of characters written.
    EXPECT_EQ(disasm_qor(0xE8BD800F, 0x8000, text, size, nullptr, nullptr, 0), 4u);
    for (size_t i = size; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "byte " << i;
    // With size 0 not even a terminator is written, so the array holds no string to compare.
    if (size == 0) continue;
    EXPECT_EQ(std::string(text), full.substr(0, size - 1));
  }
}

TEST(OutputBounds, EveryDecoderKeepsToItsBuffer) {
  char text[16];
  memset(text, '#', sizeof text);
  // The array has 16 bytes but only 8 are offered: seven characters and the terminator. The byte
  // at index 8 would show the first write past the end.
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

// Lines of every writer (blank fill, packed register names, lists, numbers)
// cut at every buffer size are the start of the whole line, and nothing is
// written past the buffer.
TEST(OutputBounds, EveryWriterCutsAtEveryBufferSize) {
  struct Case {
    uint32_t word;
    bool lisk;
    std::string full;
  };
  // The mask 0x5555 takes every other register, so no range forms and each name is written singly.
  // The other rows cover immediates, plain registers, an address, a line without operands and the
  // Lisk writer.
  const Case kCases[] = {
      {0xE8905555, false, line("LDMIA", "r0,{r0,r2,r4,r6,r8,r10,r12,r14}")},
      {0xE3A01010, false, line("MOV", "r1,#0x10")},
      {0xE0810002, false, line("ADD", "r0,r1,r2")},
      {0xEA000000, false, line("B", "0x8008")},
      {0xE1A00000, false, line("NOP")},
      {0xB5F0, true, line("PUSH", "{r4-r7,r14}")},
      {0x1888, true, line("ADD", "r0,r1,r2")},
  };
  for (const Case &c : kCases) {
    for (size_t size = 1; size <= c.full.size() + 2; ++size) {
      SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word << std::dec << ", size " << size);
      char text[96];
      // Filling again for every size keeps characters of the previous, shorter run from hiding a
      // stray write.
      memset(text, '#', sizeof text);
      if (c.lisk)
        disasm_lisk(c.word, 0, 0x8000, text, size, nullptr, nullptr);
      else
        disasm_qor(c.word, 0x8000, text, size, nullptr, nullptr, 0);
      for (size_t i = size; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << "byte " << i;
      EXPECT_EQ(std::string(text), c.full.substr(0, size - 1));
    }
  }
}

// A caller without a buffer reads only the length: it is the length of the
// line, a callback is not asked, and nothing is written.
TEST(OutputBounds, WithoutABufferOnlyTheLengthIsWorkedOut) {
  struct LiskCase {
    uint32_t halfword;
    uint32_t next;
    unsigned length;
  };
  const LiskCase kLisk[] = {
      {0xF000, 0xF800, 4}, /* BL pair */
      {0xF000, 0xE800, 4}, /* BLX pair */
      {0xF7FF, 0xFFFE, 4}, /* BL pair, backwards */
      {0xF000, 0x2000, 2}, /* prefix followed by a MOV */
      {0xF800, 0xF800, 2}, /* a suffix alone */
      {0x2000, 0xF800, 2}, /* MOV followed by a suffix */
      {0x1888, 0x0000, 2},
  };
  for (const LiskCase &c : kLisk) {
    SCOPED_TRACE(testing::Message() << "halfwords 0x" << std::hex << c.halfword << ", 0x" << c.next);
    EXPECT_EQ(disasm_lisk(c.halfword, c.next, 0x8000, nullptr, 0, nullptr, nullptr), c.length);
    // The same pair is decoded again with a buffer, so the length-only path can't drift from the
    // path that writes text.
    unsigned with_text = 0;
    lisk(c.halfword, c.next, 0x8000, nullptr, nullptr, &with_text);
    EXPECT_EQ(with_text, c.length);
  }

  struct BrisaCase {
    std::vector<uint8_t> bytes;
    uint32_t address;
    unsigned length;
  };
  // tableswitch at an address 1 past a word: 3 pad bytes, default, low 0,
  // high 3 and four offsets: 1 + 3 + 12 + 16 bytes.
  std::vector<uint8_t> table = {0xAA, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 3};
  // Sixteen bytes are spelled out, up to high; the sixteen zeros added here are the four offsets.
  table.resize(32, 0);
  const BrisaCase kBrisa[] = {
      {{0x10, 0x05}, 0, 2},                         /* bipush */
      {{0x00}, 0, 1},                               /* nop */
      {table, 0x1001, 32},                          /* tableswitch */
      {{0xC4, 0x84, 0x00, 0x01, 0x00, 0x05}, 0, 6}, /* wide iinc */
      {{0xC4, 0x15, 0x01, 0x00}, 0, 4},             /* wide iload */
      {{0xC4, 0x00, 0x00, 0x00}, 0, 1},             /* wide nop: unknown */
      {{0x11, 0x12}, 0, 1},                         /* sipush beyond the bytes */
  };
  for (const BrisaCase &c : kBrisa) {
    SCOPED_TRACE(testing::Message() << "first byte 0x" << std::hex << unsigned(c.bytes[0]));
    EXPECT_EQ(disasm_brisa(c.bytes.data(), c.bytes.size(), c.address, nullptr, 0), c.length);
    char text[256];
    EXPECT_EQ(disasm_brisa(c.bytes.data(), c.bytes.size(), c.address, text, sizeof text), c.length);
  }
  EXPECT_EQ(disasm_brisa(nullptr, 0, 0, nullptr, 0), 1u);

  // ADD r0,pc,#16 would probe the callback for ADR with a buffer.
  int calls = 0;
  // The lambda captures nothing so that it converts to a plain function pointer; the counter
  // reaches it through the argument pointer.
  DisasmSymbolProc count = [](int, int32_t, uint32_t, int, void *arg, char *out, size_t) {
    ++*static_cast<int *>(arg);
    return out;
  };
  EXPECT_EQ(disasm_qor(0xE28F0010, 0x8000, nullptr, 0, &calls, count, 0), 4u);
  EXPECT_EQ(disasm_qor32(0xEA000000, 0x8000, nullptr, 0, &calls, count), 4u);
  EXPECT_EQ(disasm_lisk(0xE7FE, 0, 0x8000, nullptr, 0, &calls, count), 2u);
  EXPECT_EQ(calls, 0);
  char text[8];
  memset(text, '#', sizeof text);
  // A real pointer with size 0 counts as no buffer as well: the length comes back and the array
  // stays untouched.
  EXPECT_EQ(disasm_qor(0xE28F0010, 0x8000, text, 0, &calls, count, 0), 4u);
  EXPECT_EQ(disasm_fiddock(0x410CA152, 0, text, 0), 4u);
  EXPECT_EQ(text[0], '#');
}

TEST(NoteBuffer, NotesAreCutAt63Characters) {
  disasm_add_cp_decoder(disasm_fiddock_cp);
  // The three notes with their separators take 18 + 2 + 30 + 2 + 11 = 63 characters, which fills
  // the note. Bits 16 to 19 hold 1 as well, but no further note appears.
  EXPECT_EQ(qor(0xEE1118A3),
            line("PALIGN", "{X} ; ? major opcode = 0x1, Cannot specify 'A' in banklist, 12-15 = 0x1"));
  // Leaves the list as it was, so that p8 words are printed generically again.
  disasm_remove_cp_decoder(disasm_fiddock_cp);
}

}  // namespace
