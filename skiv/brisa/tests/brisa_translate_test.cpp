// The Brisa translation on its own: bytes, stack-cache state, configuration,
// layout and byte order in; the instruction, extension word and stack-cache
// state of every cycle and the IP advance out.  The expected words are put
// together by hand from the instruction encodings, with the registers of the
// state's row placed in their fields.
#include <stdint.h>

#include <sstream>
#include <string>
#include <vector>

#include "brisa_translate.h"
#include "gtest/gtest.h"

namespace brisa_translate_test {
namespace {

// What the configuration holds for one case.
struct Settings {
  // Three bits change sequences in the cases below: bit 27 joins both operand bytes into one field
  // index, bit 28 drops the load through a handle, and bit 29 adds the data offset to the array
  // reference instead of loading a pointer from it.
  uint32_t main_config = 0;
  // The cases give a to d as word counts, which become byte offsets when scaled by 4: a = 2 with
  // field index 1 yields offset 12. e is a right shift applied to the length word, and e = 0 must
  // come out as a plain move.
  uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  uint32_t arrays_in_software = 0;
  uint32_t big_endian = 0;
  // Left at -1 the slot stays unmapped and the bytecode goes to software. The cases map 0 to 8,
  // and 9 stands for a value past the last operation.
  int32_t operation = -1;  // the configurable operation the opcode's map slot holds
  int deselected = -1;     // an opcode whose selection flag is 0
};

// Byte order decides which half of a long lies on top of the stack: the high word in
// little-endian, the low word in big-endian. Carries must start from the low words, so the order
// of the cycles changes with it.
Settings big_endian() {
  Settings s;
  s.big_endian = 1;
  return s;
}
Settings arrays(uint32_t c, uint32_t d, uint32_t e, uint32_t main_config = 0) {
  Settings s;
  s.c = c;
  s.d = d;
  s.e = e;
  s.main_config = main_config;
  return s;
}
Settings arrays_in_software() {
  Settings s;
  s.arrays_in_software = 1;
  return s;
}
Settings configurable(int32_t operation, uint32_t main_config, uint32_t a, uint32_t b = 0) {
  Settings s;
  s.operation = operation;
  s.main_config = main_config;
  s.a = a;
  s.b = b;
  return s;
}
Settings deselect(int opcode) {
  Settings s;
  s.deselected = opcode;
  return s;
}

struct Cycle {
  uint32_t instruction;
  // Holds what does not fit in the instruction. Bits 8 to 15 are the upper byte of a 16-bit
  // immediate whose lower byte sits in the instruction: sipush 0x1234 gives 0x34 there and 0x1200
  // here. The top bits mark its use: 0xC0000000 with the immediates of moves, adds and branches,
  // 0x80000000 with load and store offsets. The check flags N and B share the word, so a direct
  // field access shows 0x90000000.
  uint32_t extension;
  int32_t state;  // the stack-cache state after the cycle
};

struct Translation {
  std::vector<Cycle> cycles;
  // Taken from the cycle that completes the sequence; values from earlier cycles are ignored.
  uint32_t length;
  std::string messages;
};

// Sequences are compared as text so that a mismatch prints every cycle in full. The state is
// written in decimal, as the tables have it, and the stream then returns to hex for the next
// cycle's words.
std::string text(const std::vector<Cycle> &cycles) {
  std::ostringstream out;
  out << std::hex;
  for (const Cycle &c : cycles)
    out << "[" << c.instruction << " ext " << c.extension << " state " << std::dec << c.state << std::hex << "] ";
  return out.str();
}

// Drives Brisa_DecodeBytecode one cycle at a time with a configuration built from Settings.
// config_ points into the object's own map_ and selection_ arrays, so a copied or moved Translator
// would still refer to the arrays of the first one. A mapping made by run() stays in map_ for
// later runs of the same object.
class Translator {
 public:
  explicit Translator(const Settings &settings) {
    for (int32_t &slot : map_) slot = -1;
    for (uint8_t &flag : selection_) flag = 1;
    // Must follow the loop that selects all opcodes, or the flag would be set again.
    if (settings.deselected >= 0) selection_[settings.deselected] = 0;
    config_.main_config = settings.main_config;
    config_.a = settings.a;
    config_.b = settings.b;
    config_.c = settings.c;
    config_.d = settings.d;
    config_.e = settings.e;
    config_.arrays_in_software = settings.arrays_in_software;
    config_.opcode_map = map_;
    config_.selection = selection_;
    config_.big_endian = settings.big_endian;
    operation_ = settings.operation;
  }

  // Every cycle of one bytecode (or stage entry) until it completes.
  Translation run(const std::vector<uint8_t> &bytes, int32_t state, uint32_t entry = 0) {
    // Slot 0 belongs to 0xCB, so 0xF0 uses slot 0x25. The range test keeps the index from going
    // negative for ordinary bytecodes such as iadd, which have no slot.
    if (operation_ >= 0 && bytes[0] >= 0xCB && bytes[0] <= 0xFD) map_[bytes[0] - 0xCB] = operation_;
    BrisaBytecode bytecode{};
    bytecode.opcode = bytes[0];
    bytecode.byte1 = bytes.size() > 1 ? bytes[1] : 0;
    bytecode.byte2 = bytes.size() > 2 ? bytes[2] : 0;
    // Zero means an ordinary bytecode; the cases use 256 to 261 for the stage's own entries, which
    // have no opcode of their own. The cycle field is not set here: the decoder keeps its place in
    // the bytecode structure from one call to the next.
    bytecode.entry = entry;
    BrisaStackCache live{};
    // Set through the function rather than by assigning the state, because the register row has to
    // follow the state.
    Brisa_StackCacheSet(&live, state);
    // The length starts at a value that no case expects, so a sequence that never completes fails
    // the length comparison too.
    Translation result{{}, 0xFFFFFFFFu, ""};
    BrisaMessageSink sink{[](void *context, const char *line) { *static_cast<std::string *>(context) += line; },
                          &result.messages};
    // The bound ends the loop when the decoder never reports completion. The longest sequences in
    // the tables take six cycles, among them lcmp, and fadd with four entries to spill.
    for (int call = 0; call < 16; ++call) {
      // A fresh output for each call, filled with 0xDEAD where the decoder has to write, so a kind
      // left over from the previous cycle cannot satisfy the check below.
      BrisaCycleOutput out{0xE0000000u, 0, 0xDEADu, 0xDEADu};
      int complete = Brisa_DecodeBytecode(&bytecode, &live, &config_, &out, &sink);
      EXPECT_EQ(out.kind, static_cast<uint32_t>(BrisaKind_Translated));
      // The state is read after the call, so a spill or fill cycle shows the count it has already
      // changed, while an instruction of several cycles shows its stack effect where the decoder
      // applies it.
      result.cycles.push_back({out.instruction, out.extension, live.state});
      if (complete) {
        result.length = out.length;
        break;
      }
    }
    return result;
  }

 private:
  int32_t map_[Brisa_MapSlots];
  uint8_t selection_[256];
  BrisaTranslationConfig config_{};
  int32_t operation_ = -1;
};

struct Case {
  const char *what;
  std::vector<uint8_t> bytes;
  int32_t state;
  Settings settings;
  std::vector<Cycle> cycles;
  // Bytes by which the IP advances. It is 0 where the sequence sets the IP itself (goto, jsr, ret)
  // and where a software handler is entered with the IP still at the bytecode.
  uint32_t length;
};

// Each case gets a new Translator, so no mapping or deselected opcode carries over to the next
// one. A translation that reports a message fails even when its words are right.
void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Translation t = Translator(c.settings).run(c.bytes, c.state);
    EXPECT_EQ(text(t.cycles), text(c.cycles));
    EXPECT_EQ(t.length, c.length);
    EXPECT_EQ(t.messages, "");
  }
}

const Settings kLittle;
// Set on the cycles that go through the reference itself, including the ADD that replaces the
// pointer load. A two-word field access has it on the first cycle alone.
constexpr uint32_t N = 0x10000000u;  // null check
// Set on the first element access, which comes after the length has been loaded.
constexpr uint32_t B = 0x08000000u;  // bounds check

// State 9: T0 = R1, T1 = R0, N0 = R2, N1 = R3.  State 13: T0 = R1, T1 = R0,
// T2 = R3, N0 = R2.  State 18: T0 = R2, T1 = R1, T2 = R0, T3 = R3.

TEST(BrisaTranslate, ConstantsAndLocals) {
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"iconst_2 in the empty state", {0x05}, 0, kLittle, {{0xE3A00002u, 0, 4}}, 1},
      {"iconst_2 with four entries spills R0 first", {0x05}, 19, kLittle, {{0xE4860004u, 0, 15}, {0xE3A00002u, 0, 16}}, 1},
      {"aconst_null", {0x01}, 9, kLittle, {{0xE3A02000u, 0, 14}}, 1},
      {"iconst_m1", {0x02}, 9, kLittle, {{0xE3E02000u, 0, 14}}, 1},
      {"iconst_5", {0x08}, 0, kLittle, {{0xE3A00005u, 0, 4}}, 1},
      {"fconst_0", {0x0B}, 4, kLittle, {{0xE3A01000u, 0, 9}}, 1},
      {"fconst_1", {0x0C}, 9, kLittle, {{0xE3A025FEu, 0, 14}}, 1},
      {"fconst_2", {0x0D}, 9, kLittle, {{0xE3A02204u, 0, 14}}, 1},
      {"lconst_0", {0x09}, 9, kLittle, {{0xE3A03000u, 0, 9}, {0xE3A02000u, 0, 19}}, 1},
      {"lconst_1 little-endian: 0 above 1", {0x0A}, 9, kLittle, {{0xE3A03000u, 0, 9}, {0xE3A02001u, 0, 19}}, 1},
      {"lconst_1 big-endian: 1 above 0", {0x0A}, 9, big_endian(), {{0xE3A03001u, 0, 9}, {0xE3A02000u, 0, 19}}, 1},
      {"dconst_0", {0x0E}, 0, kLittle, {{0xE3A00000u, 0, 0}, {0xE3A01000u, 0, 9}}, 1},
      {"bipush 0x7F has no extension", {0x10, 0x7F}, 0, kLittle, {{0xE3A0007Fu, 0, 4}}, 2},
      {"bipush 0x80 is negative", {0x10, 0x80}, 0, kLittle, {{0xE3A00080u, 0xC000FF00u, 4}}, 2},
      {"sipush 0x8001", {0x11, 0x80, 0x01}, 0, kLittle, {{0xE3A00001u, 0xC0008000u, 4}}, 3},
      {"sipush 0x1234", {0x11, 0x12, 0x34}, 9, kLittle, {{0xE3A02034u, 0xC0001200u, 14}}, 3},
      {"iload 0xFF", {0x15, 0xFF}, 0, kLittle, {{0xE59703FCu, 0, 4}}, 2},
      {"aload 3", {0x19, 0x03}, 9, kLittle, {{0xE597200Cu, 0, 14}}, 2},
      {"lload 0xFF", {0x16, 0xFF}, 0, kLittle, {{0xE5971400u, 0, 0}, {0xE59703FCu, 0, 9}}, 2},
      {"iload_0 copies R4", {0x1A}, 9, kLittle, {{0xE1A02004u, 0, 14}}, 1},
      {"fload_2", {0x24}, 9, kLittle, {{0xE5972008u, 0, 14}}, 1},
      {"aload_3", {0x2D}, 0, kLittle, {{0xE597000Cu, 0, 4}}, 1},
      {"lload_0", {0x1E}, 0, kLittle, {{0xE5971004u, 0, 0}, {0xE5970000u, 0, 9}}, 1},
      {"dload_1", {0x27}, 9, kLittle, {{0xE5973008u, 0, 9}, {0xE5972004u, 0, 19}}, 1},
      {"istore 5", {0x36, 0x05}, 13, kLittle, {{0xE5871014u, 0, 8}}, 2},
      {"lstore 2", {0x37, 0x02}, 13, kLittle, {{0xE587100Cu, 0, 13}, {0xE5870008u, 0, 7}}, 2},
      {"istore_0 also sets R4", {0x3B}, 13, kLittle, {{0xE5871000u, 0, 13}, {0xE1A04001u, 0, 8}}, 1},
      {"astore_2", {0x4D}, 13, kLittle, {{0xE5871008u, 0, 8}}, 1},
      {"fstore_1 from the empty state fills first", {0x44}, 0, kLittle, {{0xE5360004u, 0, 4}, {0xE5870004u, 0, 0}}, 1},
      {"dstore_3", {0x4A}, 13, kLittle, {{0xE5871010u, 0, 13}, {0xE587000Cu, 0, 7}}, 1},
  });
  // clang-format on
}

// The dup_x forms store copies in memory below the cached entries, so the cache must hold exactly
// the entries the copy has to go under. For dup_x1 in state 13, R3 is spilled first; storing R1
// then puts the copy of the top beneath R0 and R1, and the state stays 9. With R3 still cached the
// copy would land below it, too deep. pop works on memory: two spills raise R6 by 8 and the SUB
// takes back 4. swap copies crosswise into the two free registers and renames the top, state 9 to
// 11.
TEST(BrisaTranslate, StackOperations) {
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"nop", {0x00}, 9, kLittle, {{0xE1A08008u, 0, 9}}, 1},
      {"pop flushes the cache first", {0x57}, 9, kLittle, {{0xE4860004u, 0, 5}, {0xE4861004u, 0, 0}, {0xE2466004u, 0, 0}}, 1},
      {"pop2", {0x58}, 0, kLittle, {{0xE2466008u, 0, 0}}, 1},
      {"dup", {0x59}, 9, kLittle, {{0xE1A02001u, 0, 14}}, 1},
      {"dup_x1 runs with exactly two entries", {0x5A}, 13, kLittle, {{0xE4863004u, 0, 9}, {0xE4861004u, 0, 9}}, 1},
      {"dup_x2 runs with exactly three entries", {0x5B}, 9, kLittle, {{0xE5363004u, 0, 13}, {0xE4861004u, 0, 13}}, 1},
      {"dup2", {0x5C}, 9, kLittle, {{0xE1A03001u, 0, 9}, {0xE1A02000u, 0, 19}}, 1},
      {"dup2_x1", {0x5D}, 13, kLittle, {{0xE5860000u, 0, 13}, {0xE5861004u, 0, 13}, {0xE2866008u, 0, 13}}, 1},
      {"dup2_x2", {0x5E}, 18, kLittle, {{0xE5861000u, 0, 18}, {0xE5862004u, 0, 18}, {0xE2866008u, 0, 18}}, 1},
      {"swap", {0x5F}, 9, kLittle, {{0xE1A03000u, 0, 9}, {0xE1A02001u, 0, 11}}, 1},
  });
  // clang-format on
}

// A binary operation writes its result into the register of the lower operand, so popping one
// entry leaves it on top: from state 8, ADD R3, R3, R0 ends in state 7, whose top is R3. Shifts
// first mask the count with 31 into R12, because a count of 33 must shift by 1 while a register
// shift looks at more than five bits. iinc works in R12 and leaves the cache alone; its -1 is 0xFF
// in the instruction plus 0xFF00 in the extension. The narrowing conversions shift left, then
// right with or without sign.
TEST(BrisaTranslate, IntArithmetic) {
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"iadd with one entry fills R3 first", {0x60}, 4, kLittle, {{0xE5363004u, 0, 8}, {0xE0833000u, 0, 7}}, 1},
      {"iadd", {0x60}, 13, kLittle, {{0xE0800001u, 0, 8}}, 1},
      {"isub", {0x64}, 9, kLittle, {{0xE0400001u, 0, 4}}, 1},
      {"iand", {0x7E}, 18, kLittle, {{0xE0011002u, 0, 13}}, 1},
      {"ior", {0x80}, 18, kLittle, {{0xE1811002u, 0, 13}}, 1},
      {"ixor", {0x82}, 18, kLittle, {{0xE0211002u, 0, 13}}, 1},
      {"imul", {0x68}, 18, kLittle, {{0xE0010192u, 0, 13}}, 1},
      {"ineg", {0x74}, 13, kLittle, {{0xE2611000u, 0, 13}}, 1},
      {"fneg", {0x76}, 13, kLittle, {{0xE2211208u, 0, 13}}, 1},
      {"ishl", {0x78}, 9, kLittle, {{0xE201C01Fu, 0, 9}, {0xE1A00C10u, 0, 4}}, 1},
      {"ishr", {0x7A}, 9, kLittle, {{0xE201C01Fu, 0, 9}, {0xE1A00C50u, 0, 4}}, 1},
      {"iushr", {0x7C}, 18, kLittle, {{0xE202C01Fu, 0, 18}, {0xE1A01C31u, 0, 13}}, 1},
      {"iinc 3, -1", {0x84, 0x03, 0xFF}, 9, kLittle, {{0xE597C00Cu, 0, 9}, {0xE28CC0FFu, 0xC000FF00u, 9}, {0xE587C00Cu, 0, 9}}, 3},
      {"iinc 1, 5", {0x84, 0x01, 0x05}, 9, kLittle, {{0xE597C004u, 0, 9}, {0xE28CC005u, 0xC0000000u, 9}, {0xE587C004u, 0, 9}}, 3},
      {"i2b", {0x91}, 13, kLittle, {{0xE1A0CC01u, 0, 13}, {0xE1A01C4Cu, 0, 13}}, 1},
      {"i2c", {0x92}, 13, kLittle, {{0xE1A0C801u, 0, 13}, {0xE1A0182Cu, 0, 13}}, 1},
      {"i2s", {0x93}, 13, kLittle, {{0xE1A0C801u, 0, 13}, {0xE1A0184Cu, 0, 13}}, 1},
  });
  // clang-format on
}

// In state 18 the first operand is R0 over R3 and the second R2 over R1. Little-endian ladd adds
// the low words R3 and R1 with ADDS, then R0 and R2 with ADC; big-endian starts with R0 and R2.
// Either way R12 receives the lower entry and R14 the upper, so one STM serves both orders and
// leaves the cache empty. lcmp of 1 and 2: the low words differ, so R12 becomes 1 and a borrow
// remains; the high words give -1, and the LT condition negates R12 to -1. The conditional moves
// must not touch the flags.
TEST(BrisaTranslate, LongArithmeticInBothByteOrders) {
  const uint32_t stm = 0xE8A65000u;  // STMIA R6!, {R12, R14}
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"land", {0x7F}, 18, kLittle, {{0xE0000002u, 0, 18}, {0xE0033001u, 0, 8}}, 1},
      {"lor", {0x81}, 18, kLittle, {{0xE1800002u, 0, 18}, {0xE1833001u, 0, 8}}, 1},
      {"lxor", {0x83}, 18, kLittle, {{0xE023C001u, 0, 18}, {0xE020E002u, 0, 18}, {stm, 0, 0}}, 1},
      {"ladd little-endian", {0x61}, 18, kLittle, {{0xE093C001u, 0, 18}, {0xE0A0E002u, 0, 18}, {stm, 0, 0}}, 1},
      {"ladd big-endian", {0x61}, 18, big_endian(), {{0xE090E002u, 0, 18}, {0xE0A3C001u, 0, 18}, {stm, 0, 0}}, 1},
      {"lsub little-endian", {0x65}, 18, kLittle, {{0xE053C001u, 0, 18}, {0xE0C0E002u, 0, 18}, {stm, 0, 0}}, 1},
      {"lsub big-endian", {0x65}, 18, big_endian(), {{0xE050E002u, 0, 18}, {0xE0C3C001u, 0, 18}, {stm, 0, 0}}, 1},
      {"lmul little-endian", {0x69}, 18, kLittle, {{0xE08EC193u, 0, 18}, {0xE02EE091u, 0, 18}, {0xE02EE392u, 0, 18}, {stm, 0, 0}}, 1},
      {"lmul big-endian", {0x69}, 18, big_endian(), {{0xE08CE290u, 0, 18}, {0xE02CC392u, 0, 18}, {0xE02CC091u, 0, 18}, {stm, 0, 0}}, 1},
      {"lneg little-endian", {0x75}, 9, kLittle, {{0xE2702000u, 0, 9}, {0xE2E13000u, 0, 11}}, 1},
      {"lneg big-endian", {0x75}, 9, big_endian(), {{0xE2713000u, 0, 9}, {0xE2E02000u, 0, 11}}, 1},
      {"i2l little-endian", {0x85}, 13, kLittle, {{0xE1A02FC1u, 0, 18}}, 1},
      {"i2l big-endian", {0x85}, 13, big_endian(), {{0xE1A02001u, 0, 13}, {0xE1A01FC1u, 0, 18}}, 1},
      {"l2i little-endian", {0x88}, 9, kLittle, {{0xE1A08008u, 0, 4}}, 1},
      {"l2i big-endian", {0x88}, 9, big_endian(), {{0xE1A00001u, 0, 4}}, 1},
      {"lcmp little-endian", {0x94}, 18, kLittle, {{0xE053C001u, 0, 18}, {0x13A0C001u, 0, 18}, {0xE0D0E002u, 0, 18}, {0x13A0C001u, 0, 18}, {0xB26CC000u, 0, 18}, {0xE1A0300Cu, 0, 7}}, 1},
      {"lcmp big-endian", {0x94}, 18, big_endian(), {{0xE050C002u, 0, 18}, {0x13A0C001u, 0, 18}, {0xE0D3E001u, 0, 18}, {0x13A0C001u, 0, 18}, {0xB26CC000u, 0, 18}, {0xE1A0300Cu, 0, 7}}, 1},
  });
  // clang-format on
}

// A branch adds its offset to the IP, split between instruction and extension: -16 is 0xFFF0, so
// 0xF0 goes into the ADD and 0xFF00 beside it. ifgt +0x100 has a zero low byte, and its whole
// offset is in the extension. Conditional branches report length 3 for the path not taken, since
// their ADD may not execute; goto, jsr and ret report 0. The operands leave the cache with the
// second cycle, not with the compare. jsr computes its return address, IP + 3, before it changes
// the IP.
TEST(BrisaTranslate, BranchesKeepTheirOffsetInTheExtension) {
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"goto -16", {0xA7, 0xFF, 0xF0}, 0, kLittle, {{0xE28FF0F0u, 0xC000FF00u, 0}}, 0},
      {"goto +0x20", {0xA7, 0x00, 0x20}, 9, kLittle, {{0xE28FF020u, 0xC0000000u, 9}}, 0},
      {"jsr pushes IP + 3", {0xA8, 0x00, 0x10}, 9, kLittle, {{0xE28F2003u, 0, 9}, {0xE28FF010u, 0xC0000000u, 14}}, 0},
      {"ret", {0xA9, 0x02}, 9, kLittle, {{0xE597F008u, 0, 9}}, 0},
      {"ifeq", {0x99, 0x00, 0x10}, 13, kLittle, {{0xE3510000u, 0, 13}, {0x028FF010u, 0xC0000000u, 8}}, 3},
      {"ifne", {0x9A, 0x00, 0x08}, 4, kLittle, {{0xE3500000u, 0, 4}, {0x128FF008u, 0xC0000000u, 0}}, 3},
      {"iflt backwards", {0x9B, 0xFF, 0xF8}, 4, kLittle, {{0xE3500000u, 0, 4}, {0xB28FF0F8u, 0xC000FF00u, 0}}, 3},
      {"ifge", {0x9C, 0x00, 0x08}, 4, kLittle, {{0xE3500000u, 0, 4}, {0xA28FF008u, 0xC0000000u, 0}}, 3},
      {"ifgt", {0x9D, 0x01, 0x00}, 4, kLittle, {{0xE3500000u, 0, 4}, {0xC28FF000u, 0xC0000100u, 0}}, 3},
      {"ifle", {0x9E, 0x00, 0x08}, 4, kLittle, {{0xE3500000u, 0, 4}, {0xD28FF008u, 0xC0000000u, 0}}, 3},
      {"ifnull", {0xC6, 0x00, 0x06}, 5, kLittle, {{0xE3510000u, 0, 5}, {0x028FF006u, 0xC0000000u, 0}}, 3},
      {"ifnonnull", {0xC7, 0x00, 0x06}, 5, kLittle, {{0xE3510000u, 0, 5}, {0x128FF006u, 0xC0000000u, 0}}, 3},
      {"if_icmpeq", {0x9F, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0x028FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_icmpne", {0xA0, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0x128FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_icmplt", {0xA1, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0xB28FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_icmpge", {0xA2, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0xA28FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_icmpgt", {0xA3, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0xC28FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_icmple", {0xA4, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0xD28FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_acmpeq", {0xA5, 0x00, 0x0C}, 9, kLittle, {{0xE1500001u, 0, 9}, {0x028FF00Cu, 0xC0000000u, 0}}, 3},
      {"if_acmpne", {0xA6, 0x01, 0x00}, 18, kLittle, {{0xE1510002u, 0, 18}, {0x128FF000u, 0xC0000100u, 8}}, 3},
      {"breakpoint", {0xFF}, 9, kLittle, {{0xE1200070u, 0, 9}}, 1},
  });
  // clang-format on
}

// A load fetches the data pointer into R12 and the length into R14; a store has the two registers
// the other way round. The index is then scaled by the element size, shifted by 0 for bytes, 1 for
// halfwords, 2 for words and 3 for longs, and added to the pointer. The operands stay cached until
// the last cycle. In the two-word forms the first access carries the bounds check and the second,
// at offset 4, has none. In software the handler slot is 4 times the opcode: 0x2E gives 0xB8.
TEST(BrisaTranslate, ArraysWithTheirChecks) {
  const Settings layout = arrays(1, 2, 0);  // data pointer at word 1, length at word 2
  const Settings added = arrays(1, 2, 0, 1u << 29);
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"arraylength, e = 0", {0xBE}, 5, arrays(0, 2, 0), {{0xE591C008u, N, 5}, {0xE1A0100Cu, 0, 5}}, 1},
      {"arraylength, e = 6", {0xBE}, 5, arrays(0, 2, 6), {{0xE591C008u, N, 5}, {0xE1A0132Cu, 0, 5}}, 1},
      {"iaload", {0x2E}, 9, layout, {{0xE590C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC101u, 0, 9}, {0xE59C0000u, B, 4}}, 1},
      {"faload with the data address added", {0x30}, 9, added, {{0xE280C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC101u, 0, 9}, {0xE59C0000u, B, 4}}, 1},
      {"baload", {0x33}, 9, layout, {{0xE590C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC001u, 0, 9}, {0xE1DC00D0u, B, 4}}, 1},
      {"caload", {0x34}, 9, layout, {{0xE590C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC081u, 0, 9}, {0xE1DC00B0u, B, 4}}, 1},
      {"saload", {0x35}, 9, layout, {{0xE590C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC081u, 0, 9}, {0xE1DC00F0u, B, 4}}, 1},
      {"laload", {0x2F}, 9, layout, {{0xE590C004u, N, 9}, {0xE590E008u, N, 9}, {0xE08CC181u, 0, 9}, {0xE59C2000u, B, 9}, {0xE59C3004u, 0, 11}}, 1},
      {"iastore", {0x4F}, 13, layout, {{0xE593E004u, N, 13}, {0xE593C008u, N, 13}, {0xE08EE100u, 0, 13}, {0xE58E1000u, B, 0}}, 1},
      {"fastore with the data address added", {0x51}, 13, added, {{0xE283E004u, N, 13}, {0xE593C008u, N, 13}, {0xE08EE100u, 0, 13}, {0xE58E1000u, B, 0}}, 1},
      {"bastore", {0x54}, 13, layout, {{0xE593E004u, N, 13}, {0xE593C008u, N, 13}, {0xE08EE000u, 0, 13}, {0xE5CE1000u, B, 0}}, 1},
      {"sastore", {0x56}, 13, layout, {{0xE593E004u, N, 13}, {0xE593C008u, N, 13}, {0xE08EE080u, 0, 13}, {0xE1CE10B0u, B, 0}}, 1},
      {"lastore", {0x50}, 18, layout, {{0xE593E004u, N, 18}, {0xE593C008u, N, 18}, {0xE08EE180u, 0, 18}, {0xE58E1000u, B, 18}, {0xE58E2004u, 0, 0}}, 1},
      {"iaload in software", {0x2E}, 0, arrays_in_software(), {{0xE595C0B8u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"arraylength in software", {0xBE}, 0, arrays_in_software(), {{0xE595C2F8u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
  });
  // clang-format on
}

// The handle forms first load the object's address into R12, with the null check, while the direct
// forms use the reference as base and put the check on the field access. getfield2_a reads the
// word at f + 4 first: in the direct form R1 is both the base and the target of the word at f, so
// the opposite order would destroy the base. With wide set the index is 0x1122, and 4 * (0x1122 +
// 9) = 0x44AC splits into 0xAC and 0x4400. For getstatic_a, index 3 and b = 3 both give offset 12.
TEST(BrisaTranslate, ConfigurableOperations) {
  const uint32_t wide = 1u << 27, direct = 1u << 28;
  // Bytes 0x01 0x02 with a = 2: field index 1, field offset f = 4 * (1 + 2) = 12.
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"getfield_a through a handle", {0xCB, 0x01, 0x02}, 5, configurable(0, 0, 2), {{0xE591C000u, N, 5}, {0xE59C100Cu, 0x80000000u, 5}}, 3},
      {"getfield_a, direct, two-byte index", {0xCB, 0x11, 0x22}, 4, configurable(0, wide | direct, 9), {{0xE59000ACu, 0x90004400u, 4}}, 3},
      {"putfield_a through a handle", {0xCC, 0x01, 0x02}, 9, configurable(1, 0, 2), {{0xE590C000u, N, 9}, {0xE58C100Cu, 0x80000000u, 0}}, 3},
      {"putfield_a, direct", {0xCC, 0x01, 0x02}, 9, configurable(1, direct, 2), {{0xE580100Cu, 0x90000000u, 0}}, 3},
      {"getfield2_a through a handle", {0xD0, 0x01, 0x02}, 5, configurable(2, 0, 2), {{0xE591C000u, N, 5}, {0xE59C2010u, 0x80000000u, 5}, {0xE59C100Cu, 0x80000000u, 10}}, 3},
      {"getfield2_a, direct", {0xD0, 0x01, 0x02}, 5, configurable(2, direct, 2), {{0xE5912010u, 0x90000000u, 5}, {0xE591100Cu, 0x80000000u, 10}}, 3},
      {"putfield2_a through a handle", {0xE0, 0x01, 0x02}, 13, configurable(3, 0, 2), {{0xE593C000u, N, 13}, {0xE58C1010u, 0x80000000u, 13}, {0xE58C000Cu, 0x80000000u, 0}}, 3},
      {"putfield2_a, direct", {0xE0, 0x01, 0x02}, 13, configurable(3, direct, 2), {{0xE5831010u, 0x90000000u, 13}, {0xE583000Cu, 0x80000000u, 0}}, 3},
      {"ldc_a", {0xF0, 0x05}, 0, configurable(4, 0, 0), {{0xE5980014u, 0, 4}}, 2},
      {"ldc_w_a: offset 0x408", {0xF1, 0x01, 0x02}, 0, configurable(5, 0, 0), {{0xE5980008u, 0x80000400u, 4}}, 3},
      {"ldc2_w_a", {0xF2, 0x01, 0x02}, 0, configurable(6, 0, 0), {{0xE5980008u, 0x80000400u, 0}, {0xE598100Cu, 0x80000400u, 9}}, 3},
      {"getstatic_a", {0xFC, 0x00, 0x03}, 0, configurable(7, 0, 0, 3), {{0xE598C00Cu, 0x80000000u, 0}, {0xE59CC00Cu, 0, 0}, {0xE59C0000u, 0, 4}}, 3},
      {"putstatic_a", {0xFD, 0x00, 0x03}, 4, configurable(8, 0, 0, 3), {{0xE598C00Cu, 0x80000000u, 4}, {0xE59CC00Cu, 0, 4}, {0xE58C0000u, 0, 0}}, 3},
      {"an unmapped configurable bytecode goes to software", {0xCB, 0x01, 0x02}, 0, kLittle, {{0xE595C32Cu, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"a map slot beyond the operations goes to software", {0xCB, 0x01, 0x02}, 0, configurable(9, 0, 0), {{0xE595C32Cu, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
  });
  // clang-format on
}

// A handler finds its operands in memory, so the whole cache is spilled from the bottom entry up
// before the table load. In state 16 that order is R1, R2, R3, R0. The load then takes slot 4 *
// opcode from R5, 0x188 for 0x62, and the call goes through R12. A deselected opcode takes this
// same path although it has a translation.
TEST(BrisaTranslate, SoftwareHandlerEntries) {
  // what, bytes, state, settings, cycles, length
  // clang-format off
  check({
      {"fadd flushes four entries, then calls its handler; the IP stays", {0x62}, 16, kLittle, {{0xE4861004u, 0, 12}, {0xE4862004u, 0, 8}, {0xE4863004u, 0, 4}, {0xE4860004u, 0, 0}, {0xE595C188u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"invokestatic", {0xB8, 0x00, 0x01}, 0, kLittle, {{0xE595C2E0u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"0xFE", {0xFE, 0x00}, 0, kLittle, {{0xE595C3F8u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"iadd deselected", {0x60}, 9, deselect(0x60), {{0xE4860004u, 0, 5}, {0xE4861004u, 0, 0}, {0xE595C180u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
      {"a floating-point entry is stored first", {0x6A}, 20, kLittle, {{0xECA60A01u, 0, 0}, {0xE595C1A8u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
  });
  // clang-format on
}

// The bytecodes the stage never translates, listed by hand; every other
// bytecode has a sequence of its own.
TEST(BrisaTranslate, ExactlyTheUntranslatedBytecodesGoToSoftware) {
  // The range that ends at 0xFE includes the configurable bytecodes 0xCB to 0xFD, which belong
  // here because kLittle maps none of them. 0xFF is left out: it becomes a breakpoint instruction.
  auto in_software = [](int op) {
    return op == 0x0F || (op >= 0x12 && op <= 0x14) || op == 0x53 || op == 0x62 || op == 0x63 || op == 0x66 ||
           op == 0x67 || (op >= 0x6A && op <= 0x73) || op == 0x77 || op == 0x79 || op == 0x7B || op == 0x7D ||
           op == 0x86 || op == 0x87 || (op >= 0x89 && op <= 0x90) || (op >= 0x95 && op <= 0x98) ||
           (op >= 0xAA && op <= 0xBD) || (op >= 0xBF && op <= 0xC5) || (op >= 0xC8 && op <= 0xFE);
  };
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
    // The empty state needs no spill, so a software entry is exactly the table load and the call.
    Translation t = Translator(kLittle).run({static_cast<uint8_t>(op), 0, 0}, 0);
    ASSERT_FALSE(t.cycles.empty());
    bool entry = t.cycles.size() == 2 && t.cycles[0].instruction == 0xE595C000u + 4u * static_cast<uint32_t>(op) &&
                 t.cycles[1].instruction == 0xE12FFF3Cu && t.length == 0;
    // Compares both ways: a bytecode that loses its translation fails just as one that
    // unexpectedly gains one.
    EXPECT_EQ(entry, in_software(op)) << text(t.cycles);
  }
}

// Unlike a bytecode sent to software, a stage entry does not flush: state 9 is still 9 after both
// cycles, so the handler finds the entries in registers. The slots continue after the 256 opcodes,
// entry 256 at offset 0x400. The mark on entry 260 comes with the call, not with the load before
// it.
TEST(BrisaTranslate, StageEntriesCallTheirHandlers) {
  struct Case {
    uint32_t entry;
    std::vector<Cycle> cycles;
  };
  const Case kCases[] = {
      {256, {{0xE595C400u, 0, 9}, {0xE12FFF3Cu, 0, 9}}},           {257, {{0xE595C404u, 0, 9}, {0xE12FFF3Cu, 0, 9}}},
      {258, {{0xE595C408u, 0, 9}, {0xE12FFF3Cu, 0, 9}}},           {259, {{0xE595C40Cu, 0, 9}, {0xE12FFF3Cu, 0, 9}}},
      {260, {{0xE595C410u, 0, 9}, {0xE12FFF3Cu, 0x04000000u, 9}}},  // taking it makes the configuration valid
      {261, {{0xE595C414u, 0, 9}, {0xE12FFF3Cu, 0, 9}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.entry);
    Translation t = Translator(kLittle).run({0x00}, 9, c.entry);
    EXPECT_EQ(text(t.cycles), text(c.cycles));
    EXPECT_EQ(t.length, 0u);
  }
}

// An undefined state (it can only come from R5 on entry) is taken as empty.
TEST(BrisaTranslate, UndefinedStatesTranslateAsEmpty) {
  // The fills start as from state 0, R0 and then R3, and even nop, which moves no entry, leaves
  // state 0 in place of 28.
  check({
      {"iconst_2 in state 2", {0x05}, 2, kLittle, {{0xE3A00002u, 0, 4}}, 1},
      {"iadd in state 30", {0x60}, 30, kLittle, {{0xE5360004u, 0, 4}, {0xE5363004u, 0, 8}, {0xE0833000u, 0, 7}}, 1},
      {"nop in state 28", {0x00}, 28, kLittle, {{0xE1A08008u, 0, 0}}, 1},
      {"a software entry in state 31", {0x62}, 31, kLittle, {{0xE595C188u, 0, 0}, {0xE12FFF3Cu, 0, 0}}, 0},
  });
}

// Asked for a cycle past the last, the translation reports it, leaves the
// data word as it was and stays incomplete.
TEST(BrisaTranslate, CyclesPastTheLastAreReported) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t entry;
    Settings settings;
    // Preset so that the decoder is asked directly for a cycle the sequence lacks, without
    // stepping there: iaload has cycles 0 to 3, so its row asks for 4.
    uint32_t cycle;
    const char *message;
  };
  // bytes, entry, settings, cycle, message
  // clang-format off
  const Case kCases[] = {
      {{0x00}, 0, kLittle, 1, "JavaCycle > 0 for opcode 0x0 (nop), ERROR!\n"},
      {{0x2E}, 0, kLittle, 4, "JavaCycle > 3 for opcode 0x2e ([i,a]aload), ERROR!\n"},
      {{0xCB, 0, 0}, 0, configurable(0, 0, 0), 2, "JavaCycle > 1 for configurable opcode 0x00  (getfield_a), ERROR!\n"},
      {{0x62}, 0, kLittle, 2, "JavaCycle > 1 software excpetion entry, ERROR!\n"},
      {{0x00}, 258, kLittle, 2, "exit ERROR!\n"},
      {{0x01}, 261, kLittle, 0, "Java: Decode error for Bytecode 0x01\n"},
  };
  // clang-format on
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.message);
    int32_t map[Brisa_MapSlots];
    for (int32_t &slot : map) slot = -1;
    // Slot 0 is that of 0xCB, the one configurable bytecode in the table; for the other rows this
    // stores -1 again or is not consulted.
    map[0] = c.settings.operation;
    BrisaTranslationConfig config{};
    config.opcode_map = map;
    BrisaBytecode bytecode{};
    bytecode.opcode = c.bytes[0];
    bytecode.entry = c.entry;
    bytecode.cycle = c.cycle;
    BrisaStackCache live{};
    Brisa_StackCacheSet(&live, 0);
    std::string messages;
    BrisaMessageSink sink{[](void *context, const char *line) { *static_cast<std::string *>(context) += line; },
                          &messages};
    // A recognisable word, so that the check after the call can tell an untouched instruction from
    // a written one.
    BrisaCycleOutput out{0x12345678u, 0, 0, 0};
    EXPECT_EQ(Brisa_DecodeBytecode(&bytecode, &live, &config, &out, &sink), 0);
    EXPECT_EQ(out.instruction, 0x12345678u);
    EXPECT_EQ(messages, c.message);
    // Nothing may be filled or popped on this path, even for iaload, whose two operands are not in
    // the empty cache.
    EXPECT_EQ(live.state, 0);
  }
}

}  // namespace
}  // namespace brisa_translate_test
