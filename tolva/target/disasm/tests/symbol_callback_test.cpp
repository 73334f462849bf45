// The symbol callback: what each operand asks for, what an accepting callback
// replaces, the ADR probe, and callbacks that write long names.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using disasm_test::line;
using disasm_test::lisk;
using disasm_test::qor;

struct Call {
  int kind;
  // Displacement from pc for branches and pc-relative transfers, the offset for a register base,
  // or the number of an SWI.
  int32_t value;
  // Holds the base register's number, not an address, for kinds 3 and 4; it is 0 for kind 7.
  uint32_t address;
  int size;
  bool operator==(const Call &o) const {
    return kind == o.kind && value == o.value && address == o.address && size == o.size;
  }
};

// Sits in the same namespace as Call so that the test library finds it when it prints a failed
// comparison.
std::ostream &operator<<(std::ostream &os, const Call &c) {
  return os << "{kind " << c.kind << ", value " << c.value << ", address 0x" << std::hex << c.address << std::dec
            << ", size " << c.size << "}";
}

// Records every question; answers with `text` when set, else declines.
struct Recorder {
  std::vector<Call> calls;
  // Borrowed, so the string must outlive the calls made with this recorder.
  const char *text = nullptr;
  size_t smallest_room = SIZE_MAX;
};

// Returning out unchanged means declining; otherwise the return value is the end of the text. No
// terminator is written, and one byte of the room is left for it, so room must be at least 1.
char *record(int kind, int32_t value, uint32_t address, int size, void *arg, char *out, size_t room) {
  Recorder *r = static_cast<Recorder *>(arg);
  r->calls.push_back(Call{kind, value, address, size});
  if (room < r->smallest_room) r->smallest_room = room;
  if (r->text == nullptr) return out;
  size_t n = strlen(r->text);
  if (n > room - 1) n = room - 1;
  memcpy(out, r->text, n);
  return out + n;
}

struct QorSymbolCase {
  uint32_t word;
  std::vector<Call> calls;  // questions asked of a declining callback
  std::string accepted;     // the line when the callback answers "sym"
};

// Immediate offsets ask, but register, post-indexed and halfword ones do not, so their accepted
// lines are the plain ones. An accepted name replaces the whole bracketed operand, including the
// "!" of 0xE5B10004. Kind 6 gives the subtracted amount as a positive value: 4 with address
// 0x8004.
TEST(SymbolCallback, QorOperandsAskForTheirKinds) {
  const std::vector<QorSymbolCase> cases = {
      {0xEA000000, {{0, 0, 0x8008, 0}}, line("B", "sym")},
      {0xEBFFFFFE, {{0, -8, 0x8000, 0}}, line("BL", "sym")},
      {0xFB000000, {{0, 2, 0x800A, 0}}, line("BLX", "sym")},
      {0xE59F0008, {{1, 8, 0x8010, 4}}, line("LDR", "r0,sym")},
      {0xE55F0004, {{1, -4, 0x8004, 1}}, line("LDRB", "r0,sym")},
      {0xE58F0008, {{2, 8, 0x8010, 4}}, line("STR", "r0,sym")},
      {0xE5910004, {{3, 4, 1, 4}}, line("LDR", "r0,sym")},
      {0xE5420003, {{4, -3, 2, 1}}, line("STRB", "r0,sym")},
      {0xE5B10004, {{3, 4, 1, 4}}, line("LDR", "r0,sym")},
      {0xE4910004, {}, line("LDR", "r0,[r1],#4")},
      {0xE7910102, {}, line("LDR", "r0,[r1,r2,LSL #2]")},
      {0xE1D210B4, {}, line("LDRH", "r1,[r2,#4]")},
      {0xF5D1F004, {{3, 4, 1, 1}}, line("PLD", "sym")},
      {0xEF123456, {{7, 0x123456, 0, 0}}, line("SWI", "sym")},
      {0xED9F1502, {{1, 8, 0x8010, 0}}, line("LDC", "p5,c1,sym")},
      {0xED821504, {{4, 16, 2, 0}}, line("STC", "p5,c1,sym")},
      {0xEDD20A02, {{3, 8, 2, 0}}, line("FLDS", "s1,sym")},
      {0xE28F0010, {{5, 0, 0x8008, 0}, {5, 0x10, 0x8018, 0}}, line("ADR", "r0,sym")},
      {0xE24F0004, {{6, 0, 0x8008, 0}, {6, 4, 0x8004, 0}}, line("ADR", "r0,sym")},
      {0xE0810002, {}, line("ADD", "r0,r1,r2")},
  };
  for (const QorSymbolCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
    // A new recorder for each run keeps the questions of one word or answer out of the next
    // comparison.
    Recorder declining;
    qor(c.word, 0x8000, record, &declining);
    EXPECT_EQ(declining.calls, c.calls);
    Recorder accepting;
    accepting.text = "sym";
    EXPECT_EQ(qor(c.word, 0x8000, record, &accepting), c.accepted);
  }
}

// The probe is the question with value 0 at the pc value, 0x8008; the real one follows with 0x10
// and 0x8018. With pc as destination the name replaces just the immediate, and the mnemonic does
// not change.
TEST(SymbolCallback, AdrNeedsTheProbeAccepted) {
  Recorder accepting;
  accepting.text = "sym";
  EXPECT_EQ(qor(0xE28F0010, 0x8000, record, &accepting), line("ADR", "r0,sym"));
  const std::vector<Call> expected = {{5, 0, 0x8008, 0}, {5, 0x10, 0x8018, 0}};
  EXPECT_EQ(accepting.calls, expected);
  // With no callback, or Rd = pc, the instruction stays an ADD.
  EXPECT_EQ(qor(0xE28F0010), line("ADD", "r0,pc,#0x10 ; #0x8018"));
  Recorder again;
  again.text = "sym";
  EXPECT_EQ(qor(0xE28FF010, 0x8000, record, &again), line("ADD", "pc,pc,sym"));
}

// The same low bits under condition E are a load that asks kind 3. Here the word ends as
// undefined, so a question would have been about an operand that is never printed.
TEST(SymbolCallback, FirstPassOfRewrittenWordsAsksNothing) {
  Recorder r;
  r.text = "sym";
  EXPECT_EQ(qor(0xF5910004, 0x8000, record, &r), line("DCI", "0xf5910004 ; ? Undefined"));
  EXPECT_TRUE(r.calls.empty());
}

struct LiskSymbolCase {
  uint32_t halfword;
  // The second halfword of BL and BLX; the one-halfword cases pass 0.
  uint32_t next;
  std::vector<Call> calls;
  std::string accepted;
};

// The pc value is the address plus 4: 0xD105 asks for 0x8004 + 5 * 2 = 0x800E. For BLX the target
// is rounded down to a word, so an offset of 2 ends at 0x8004 with value 0. ADR asks once, without
// the probe used for Qor words.
TEST(SymbolCallback, LiskOperandsAskForTheirKinds) {
  const std::vector<LiskSymbolCase> cases = {
      {0xE7FE, 0, {{0, -4, 0x8000, 0}}, line("B", "sym")},
      {0xD105, 0, {{0, 10, 0x800E, 0}}, line("BNE", "sym")},
      {0xF000, 0xF802, {{0, 4, 0x8008, 0}}, line("BL", "sym")},
      {0xF000, 0xE801, {{0, 0, 0x8004, 0}}, line("BLX", "sym")},
      {0x4802, 0, {{1, 8, 0x800C, 4}}, line("LDR", "r0,sym")},
      {0x6848, 0, {{3, 4, 1, 4}}, line("LDR", "r0,sym")},
      {0x6048, 0, {{4, 4, 1, 4}}, line("STR", "r0,sym")},
      {0x7048, 0, {}, line("STRB", "r0,[r1,#1]")},
      {0x9102, 0, {{4, 8, 13, 4}}, line("STR", "r1,sym")},
      {0x99FF, 0, {{3, 0x3FC, 13, 4}}, line("LDR", "r1,sym")},
      {0xA001, 0, {{5, 4, 0x8008, 0}}, line("ADR", "r0,sym")},
      {0xDF10, 0, {{7, 0x10, 0, 0}}, line("SWI", "sym")},
  };
  for (const LiskSymbolCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "halfword 0x" << std::hex << c.halfword);
    Recorder declining;
    lisk(c.halfword, c.next, 0x8000, record, &declining);
    EXPECT_EQ(declining.calls, c.calls);
    Recorder accepting;
    accepting.text = "sym";
    EXPECT_EQ(lisk(c.halfword, c.next, 0x8000, record, &accepting), c.accepted);
  }
}

// Nine columns come before the operand, leaving 32 - 9 = 23 bytes of room, which hold 22 letters
// and the terminator. The array is larger than the size passed, so the "#" bytes from 32 on would
// show a write past the end.
TEST(SymbolCallback, LongNamesAreCutToTheBuffer) {
  std::string name(300, 'n');
  Recorder r;
  r.text = name.c_str();
  char text[40];
  memset(text, '#', sizeof text);
  disasm_qor(0xEA000000, 0x8000, text, 32, &r, record, 0);
  EXPECT_EQ(std::string(text), line("B", std::string(22, 'n')));
  EXPECT_EQ(r.smallest_room, 23u);
  for (size_t i = 32; i < sizeof text; ++i) EXPECT_EQ(text[i], '#') << "byte " << i;
}

// A callback that claims to have written past its room.
char *overclaim(int, int32_t, uint32_t, int, void *, char *out, size_t room) {
  memset(out, 'x', room - 1);
  // With a 20-byte buffer the room is 11, so this end is byte 9 + 11 + 10 = 30, past the buffer
  // but still inside the test's 40-byte array.
  return out + room + 10;
}

// The ten letters really written survive and the terminator lands on byte 19, the last one, rather
// than at the claimed end.
TEST(SymbolCallback, AnEndPastTheRoomIsHeldAtTheBuffer) {
  char text[40];
  memset(text, '#', sizeof text);
  disasm_qor(0xEA000000, 0x8000, text, 20, nullptr, overclaim, 0);
  EXPECT_EQ(std::string(text), line("B", std::string(10, 'x')));
  for (size_t i = 20; i < sizeof text; ++i) EXPECT_EQ(text[i], '#') << "byte " << i;
}

}  // namespace
