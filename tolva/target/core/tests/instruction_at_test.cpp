// Listing lines of Dbg_InstructionAt on a Qor core: Qor and Lisk
// instructions with operands named from the low-level symbols, data items,
// the breakpoint mark and the client's buffer.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core_session.h"
#include "dbg_buf.h"
#include "target_records.h"
#include "tolva/registers.h"
#include "point_instances.h"

namespace {

// Only 0x11 has a name. The nullptr for other values leads to the number being printed, as the 0x2
// and 0x5 cases expect.
const char *swi_names(DbgProcessorState *, uint32_t value) { return value == 0x11 ? "OS_Exit" : nullptr; }

// Lays a word out as a little-endian core stores it: 0xE3A00001 becomes 01 00 A0 E3.
std::vector<uint8_t> little_endian(uint32_t word) {
  return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

// Stores each halfword low byte first, with the first at the lower address. The result is four
// bytes even for a single halfword, so 0x2001 gives 01 20 00 00.
std::vector<uint8_t> halfwords(uint16_t first, uint16_t second = 0) {
  return {uint8_t(first), uint8_t(first >> 8), uint8_t(second), uint8_t(second >> 8)};
}

// Starts a core with three symbols and four memory words, then turns each listing call into a
// string that can be compared directly.
class InstructionAt : public ::testing::Test {
 protected:
  void SetUp() override {
    core.add_core_module();
    ASSERT_TRUE(core.start());
    state = core.state();
    // Nothing lies at or below 0x8000 in this list, so a branch to 0x8000 is expected as a bare
    // address, while 0x8014 becomes loop + 0x4.
    core.services.symbols = {{0x8010, "loop"}, {0x8100, "Main_Entry"}, {0x9000, "table"}};
    // These words are what the literal loads find: 0x9000 is shown as table, 0x8010 as loop and
    // 0x9002 as table+0x2, while 0x12345678 stays a number.
    core.agent().store_word(0x8008, 0x9000);
    core.agent().store_word(0x800C, 0x8010);
    core.agent().store_word(0x8010, 0x12345678);
    core.agent().store_word(0x8014, 0x9002);
  }
  // The line for the code at an address, and its length.
  std::string line(uint32_t address, int form, const std::vector<uint8_t> &code, Dbg_SymTable *table,
                   uint32_t *length = nullptr) {
    char area[256] = "";
    Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
    uint32_t size = 0;
    int result = Dbg_InstructionAt(state, address, form, code.data(), table, swi_names, &buffer, &size);
    if (length) *length = size;
    // A failure comes back as text, so the caller's comparison fails and shows the result code.
    // The length has already been handed over by then.
    if (result != 0) return "<error " + std::to_string(result) + ">";
    EXPECT_EQ(size_t(buffer.length), strlen(area));
    return area;
  }
  CoreSession core;
  DbgProcessorState *state = nullptr;
};

TEST_F(InstructionAt, QorInstructionsWithSymbolicOperands) {
  // Targets count from the address plus 8. At 0x8000, 0xEA000002 goes to 0x8008 + 2*4 = 0x8010,
  // which is loop; 0xE59F0004 reads the word at 0x800C, whose value 0x8010 is again loop. The byte
  // load and the store show no loaded value.
  const struct {
    uint32_t address;
    uint32_t word;
    const char *text;
  } cases[] = {
      {0x8000, 0xE3A00001, "  mov      r0,#1"},
      {0x8000, 0xEA000002, "  b        loop"},
      {0x8004, 0xEB00003D, "  bl       Main_Entry"},
      {0x8000, 0xEA000003, "  b        0x8014  ; (loop + 0x4)"},
      {0x8000, 0x1AFFFFFE, "  bne      0x8000"},
      {0x8000, 0xE59F0004, "  ldr      r0,0x0000800c ; = #loop"},
      {0x8000, 0xE59F0008, "  ldr      r0,loop ; = #0x12345678"},
      {0x8000, 0xE59F100C, "  ldr      r1,0x00008014 ; = #table+0x2"},
      {0x8000, 0xE5DF0004, "  ldrb     r0,0x0000800c"},
      {0x8000, 0xE58F0004, "  str      r0,0x0000800c"},
      {0x8000, 0xEF000011, "  swi      OS_Exit"},
      {0x8000, 0xEF000002, "  swi      0x2"},
      {0x8000, 0xE28F0008, "  add      r0,pc,#8 ; #0x8010"},
  };
  for (const auto &c : cases) {
    uint32_t length = 0;
    EXPECT_EQ(c.text, line(c.address, 4, little_endian(c.word), nullptr, &length)) << std::hex << c.word;
    EXPECT_EQ(4u, length);
    // Form 0 with no symbol table must give the same Qor line as the explicit form 4.
    EXPECT_EQ(c.text, line(c.address, 0, little_endian(c.word), nullptr)) << std::hex << c.word;
  }
}

TEST_F(InstructionAt, LiskInstructionsWithSymbolicOperands) {
  // Here targets count from the address plus 4. The literal load at 0x8002 first rounds 0x8006
  // down to 0x8004, then adds 4 to reach 0x8008, which holds the address of table. The
  // two-halfword bl is the one case of length 4.
  const struct {
    uint32_t address;
    std::vector<uint8_t> code;
    const char *text;
    uint32_t length;
  } cases[] = {
      {0x8000, halfwords(0x2001), "  mov      r0,#1", 2},
      {0x8010, halfwords(0xE7FE), "  b        loop", 2},
      {0x8004, halfwords(0xF000, 0xF804), "  bl       loop", 4},
      {0x8002, halfwords(0x4801), "  ldr      r0,0x00008008 ; = #table", 2},
      {0x8000, halfwords(0xDF11), "  swi      OS_Exit", 2},
      {0x8000, halfwords(0xDF05), "  swi      0x5", 2},
      {0x8000, halfwords(0xD0FE), "  beq      0x8000", 2},
  };
  for (const auto &c : cases) {
    uint32_t length = 0;
    EXPECT_EQ(c.text, line(c.address, 2, c.code, nullptr, &length)) << c.text;
    EXPECT_EQ(c.length, length) << c.text;
  }
}

TEST_F(InstructionAt, DataSymbolsAreListedAsDataWithTheirCharacters) {
  // In each pair the first number is the size of the item or instruction and the second is 1 for
  // data. So 0x900C is Lisk code, and 0x9010, which has no entry, is listed as Qor.
  core.services.code_kinds = {{0x9000, {2, 1}}, {0x9004, {1, 1}}, {0x9008, {4, 1}}, {0x900C, {2, 0}}};
  // The characters end at column 27 of the line: a byte's is at column 26,
  // inside the blanks of its line.
  const std::string byte_line = "  dcb      0x7f" + std::string(11, ' ') + "." + std::string(13, ' ');
  // Just the item's own bytes are shown as characters: the halfword at 0x9000 gives A and a dot
  // for the zero byte, leaving out 0x42 and 0x43. Unprintable bytes such as 0x7F and the newline
  // also become dots.
  const struct {
    uint32_t address;
    std::vector<uint8_t> code;
    std::string text;
    uint32_t length;
  } cases[] = {
      {0x9000, {0x41, 0x00, 0x42, 0x43}, "  dcw      0x0041        A.", 2},
      {0x9004, {0x7F, 0x41, 0x42, 0x43}, byte_line, 1},
      {0x9008, {'A', 'B', 'C', '\n'}, "  dcd      0x0a434241  ABC.", 4},
      {0x900C, halfwords(0x2001), "  mov      r0,#1", 2},
      {0x9010, little_endian(0xE3A00001), "  mov      r0,#1", 4},
  };
  for (const auto &c : cases) {
    uint32_t length = 0;
    EXPECT_EQ(c.text, line(c.address, 0, c.code, FakeKindServices::table(), &length)) << c.address;
    EXPECT_EQ(c.length, length) << c.address;
  }
  // Without a table, or with a form given, the symbols are not asked.
  EXPECT_EQ("  andeq    r0,r0,r1,asr #32", line(0x9000, 0, {0x41, 0x00, 0x00, 0x00}, nullptr));
  // The given form 2 wins over the data entry for 0x9000.
  EXPECT_EQ("  mov      r0,#1", line(0x9000, 2, halfwords(0x2001), FakeKindServices::table()));
}

TEST(InstructionAtBigEndian, DataIsShownInHostOrder) {
  // Builds its own core because the agent is set up before start(), which the fixture's SetUp has
  // already called.
  CoreSession core;
  core.add_core_module();
  core.agent().set_open_result(241);
  core.agent().set_big_endian(true);
  ASSERT_TRUE(core.start());
  core.services.code_kinds = {{0x9000, {2, 1}}, {0x9004, {4, 1}}};
  char area[128] = "";
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  // Read high byte first, 41 00 is 0x4100, yet the characters keep memory order: A, then the dot.
  const uint8_t half[4] = {0x41, 0x00, 0, 0};
  uint32_t length = 0;
  ASSERT_EQ(0,
            Dbg_InstructionAt(core.state(), 0x9000, 0, half, FakeKindServices::table(), nullptr, &buffer, &length));
  EXPECT_STREQ("  dcw      0x4100        A.", area);
  // Back to zero, so that the second line replaces the first instead of following it.
  buffer.length = 0;
  const uint8_t word[4] = {0xE3, 0xA0, 0x00, 0x01};
  ASSERT_EQ(0, Dbg_InstructionAt(core.state(), 0x8000, 4, word, nullptr, nullptr, &buffer, &length));
  EXPECT_STREQ("  mov      r0,#1", area);
}

TEST_F(InstructionAt, ABreakpointIsMarkedAndTheLineFollowsTheBuffersText) {
  DbgPointInstance *instance = static_cast<DbgPointInstance *>(calloc(1, sizeof(DbgPointInstance)));
  instance->address = 0x8000;
  instance->state = state;
  // The old head must be linked in before it is replaced, or the instances already listed would be
  // lost.
  instance->next = state->controller->points.instances;
  state->controller->points.instances = instance;

  char area[64] = "00008000: ";
  // The length starts at 10, the size of the address text, and the line is appended there.
  Dbg_Buf buffer = {area, sizeof area, int32_t(strlen(area)), nullptr, 0};
  std::vector<uint8_t> code = little_endian(0xE3A00001);
  uint32_t length = 0;
  ASSERT_EQ(0, Dbg_InstructionAt(state, 0x8000, 4, code.data(), nullptr, nullptr, &buffer, &length));
  // The mark takes the first of the two leading blanks, so the mnemonic keeps its column.
  EXPECT_STREQ("00008000: * mov      r0,#1", area);
  EXPECT_EQ(int32_t(strlen(area)), buffer.length);
  // The same code at 0x8004, where no instance was added, has no mark.
  EXPECT_EQ("  mov      r0,#1", line(0x8004, 4, code, nullptr));
}

TEST_F(InstructionAt, ALineTooLongForTheBufferIsCutAndSaysSo) {
  char area[8] = "";
  Dbg_Buf buffer = {area, sizeof area, 0, nullptr, 0};
  std::vector<uint8_t> code = little_endian(0xE3A00001);
  uint32_t length = 0;
  // The result is nonzero, but the text that fits is still written: seven characters and the
  // terminating null fill the eight bytes.
  EXPECT_EQ(0x1007, Dbg_InstructionAt(state, 0x8000, 4, code.data(), nullptr, nullptr, &buffer, &length));
  EXPECT_EQ("  mov  ", std::string(area));
}

}  // namespace
