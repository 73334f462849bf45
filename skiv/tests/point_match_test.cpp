// The match rules by point type: instruction addresses against breakpoints
// (type 8 lanes in each instruction set and byte order), the data-type mask
// that selects the accesses a watchpoint sees, and accesses against watchpoints.
#include <gtest/gtest.h>

#include "bare_state.h"
#include "memory_interface.h"
#include "points.h"

namespace point_match_test {
namespace {

using skivtest::BareState;

// The state has no single field for this: the test turns it into two flags, and Qor is the case
// where both are clear.
enum InstructionSet { Qor, Lisk, Brisa };

// The meaning of bound depends on the type: for 5 and 6 it is added to the address to give the
// last address of the range, for 7 it is the mask, for 8 it holds the lane bits. The rows for
// other types leave it 0.
struct BreakCase {
  const char *name;
  uint32_t type;
  uint32_t address;
  uint32_t bound;
  InstructionSet set;
  bool big_endian;
  uint32_t pc;
  bool matches;
};

// Lanes of type 8: bits 5-8 of the bound select bytes 0-3 of the word.
constexpr uint32_t lane(unsigned n) { return 1u << (5 + n); }

// Most rows sit on either side of an edge. In MaskedSplit, 0x11F1 AND 0xF00F is 0x1001, the
// point's address, so it matches although the mask has a gap. InsideNotWrapped guards against a
// bare offset test: 4 - 0xFFFFFFF0 is 0x14 in 32 bits, which is within the bound of 0x100, yet the
// address must not match. In LanesBrisaBigByte1 the lane is 3 XOR 1 = 2, the one selected.
const BreakCase kBreakCases[] = {
    {"ExactAt", 0, 0x1000, 0, Qor, false, 0x1000, true},
    {"ExactNext", 0, 0x1000, 0, Qor, false, 0x1004, false},
    {"AboveAt", 1, 0x1000, 0, Qor, false, 0x1000, false},
    {"AboveNext", 1, 0x1000, 0, Qor, false, 0x1004, true},
    {"AtOrAboveAt", 2, 0x1000, 0, Qor, false, 0x1000, true},
    {"AtOrAboveBefore", 2, 0x1000, 0, Qor, false, 0x0FFC, false},
    {"BelowBefore", 3, 0x1000, 0, Qor, false, 0x0FFC, true},
    {"BelowAt", 3, 0x1000, 0, Qor, false, 0x1000, false},
    {"AtOrBelowAt", 4, 0x1000, 0, Qor, false, 0x1000, true},
    {"AtOrBelowNext", 4, 0x1000, 0, Qor, false, 0x1004, false},
    {"InsideFirst", 5, 0x1000, 0x10, Qor, false, 0x1000, true},
    {"InsideLast", 5, 0x1000, 0x10, Qor, false, 0x1010, true},
    {"InsideAfter", 5, 0x1000, 0x10, Qor, false, 0x1014, false},
    {"InsideBefore", 5, 0x1000, 0x10, Qor, false, 0x0FFC, false},
    // A range that runs past the top of memory covers the top, not the bottom.
    {"InsideToTheTop", 5, 0xFFFFFFF0u, 0x100, Qor, false, 0xFFFFFFFCu, true},
    {"InsideNotWrapped", 5, 0xFFFFFFF0u, 0x100, Qor, false, 0x00000004, false},
    {"OutsideBefore", 6, 0x1000, 0x10, Qor, false, 0x0FFC, true},
    {"OutsideAfter", 6, 0x1000, 0x10, Qor, false, 0x1014, true},
    {"OutsideWithin", 6, 0x1000, 0x10, Qor, false, 0x1008, false},
    {"MaskedIn", 7, 0x1000, 0xFFFFF000u, Qor, false, 0x1ABC, true},
    {"MaskedOut", 7, 0x1000, 0xFFFFF000u, Qor, false, 0x2000, false},
    {"MaskedSplit", 7, 0x1001, 0xF00F, Qor, false, 0x11F1, true},
    // Type 8: a Qor instruction covers all four lanes of its word.
    {"LanesQor", 8, 0x1000, lane(2), Qor, false, 0x1000, true},
    {"LanesOtherWord", 8, 0x1000, lane(2), Qor, false, 0x1004, false},
    // Lisk: two lanes from byte (address AND 3); big-endian counts from the
    // other end: shift (4 - 2) XOR (address AND 3).
    {"LanesLiskLowHalf", 8, 0x1000, lane(2), Lisk, false, 0x1000, false},
    {"LanesLiskHighHalf", 8, 0x1000, lane(2), Lisk, false, 0x1002, true},
    {"LanesLiskBigLowHalf", 8, 0x1000, lane(2), Lisk, true, 0x1000, true},
    {"LanesLiskBigHighHalf", 8, 0x1000, lane(2), Lisk, true, 0x1002, false},
    // Brisa: one lane.
    {"LanesBrisaByte2", 8, 0x1000, lane(2), Brisa, false, 0x1002, true},
    {"LanesBrisaByte3", 8, 0x1000, lane(2), Brisa, false, 0x1003, false},
    {"LanesBrisaBigByte1", 8, 0x1000, lane(2), Brisa, true, 0x1001, true},
    // Types 9-15 match every address; only the low four bits name the type.
    {"Type9", 9, 0x1000, 0, Qor, false, 0x7654, true},
    {"Type15", 15, 0x1000, 0, Qor, false, 0x0, true},
    {"LiskFlagExact", 16, 0x1000, 0, Lisk, false, 0x1000, true},
    {"LiskFlagExactMiss", 16, 0x1000, 0, Lisk, false, 0x1002, false},
};

class BreakpointMatch : public ::testing::TestWithParam<BreakCase> {};

// Calls the matcher directly with one record, so neither the window nor the list order has any
// influence on the result.
TEST_P(BreakpointMatch, TypeDecides) {
  const BreakCase &c = GetParam();
  BareState state;
  state->LiskState = c.set == Lisk;
  state->BytecodeState = c.set == Brisa;
  state->DataBigEndian = c.big_endian;
  // Building the record by hand lets types 8 to 15 reach the matcher; Corvel_SetBreak would clear
  // bit 3 before storing them.
  SkivBreakpoint point = {nullptr, c.address, c.type, c.bound, 0};
  EXPECT_EQ(Skiv_BreakpointMatches(state.get(), &point, c.pc), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakpointMatch, ::testing::ValuesIn(kBreakCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Access kinds: data side 0x100, write 0x10, untimed 0x80, debugger 0x80000.
enum : uint32_t {
  // The low digit gives the size: 3 for a byte, 4 for a halfword, 5 for a word and 6 for a double
  // word. Adding the data side bit makes this 0x103.
  ByteRead = 0x103,
  HalfwordRead = 0x104,
  WordRead = 0x105,
  DoubleRead = 0x106,
  // A write is the read of the same size plus 0x10, so 0x103 becomes 0x113.
  ByteWrite = 0x113,
  HalfwordWrite = 0x114,
  WordWrite = 0x115,
  DoubleWrite = 0x116
};

// Bits 0 to 2 of data_type select byte, halfword and word reads, and bits 3 to 5 the writes of the
// same sizes. Double words have no bit of their own.
struct QualifyCase {
  const char *name;
  uint32_t data_type;
  uint32_t kind;
  bool qualifies;
};

// A double read qualifies with any nonzero mask, even 0x08, which otherwise selects byte writes; a
// double write qualifies with 0x20 but not with 0x08. The "Never" rows use 0x3F, all six access
// bits, so only the kind can refuse them: 0x185 is a word read with the untimed bit, 0x80185 adds
// the debugger bit, and 0x005 lacks the data side bit. 0x135 is a word write with 0x20 added,
// which must not change the answer.
const QualifyCase kQualifyCases[] = {
    {"WordReadForWordReads", 0x04, WordRead, true},
    {"ByteReadNotForWordReads", 0x04, ByteRead, false},
    {"ByteReadWithBit0", 0x05, ByteRead, true},
    {"HalfwordRead", 0x02, HalfwordRead, true},
    {"ByteWriteNeedsBit3", 0x04, ByteWrite, false},
    {"ByteWrite", 0x08, ByteWrite, true},
    {"ByteWriteNotForByteReads", 0x01, ByteWrite, false},
    {"HalfwordWrite", 0x10, HalfwordWrite, true},
    {"WordWrite", 0x20, WordWrite, true},
    {"WordWriteNotForWordReads", 0x04, WordWrite, false},
    {"DoubleReadForAnyMask", 0x08, DoubleRead, true},
    {"DoubleReadNotForNone", 0x00, DoubleRead, false},
    {"DoubleWriteForWordWrites", 0x20, DoubleWrite, true},
    {"DoubleWriteNotForByteWrites", 0x08, DoubleWrite, false},
    {"DebuggerNever", 0x3F, 0x80185, false},
    {"UntimedNever", 0x3F, 0x185, false},
    {"InstructionSideNever", 0x3F, 0x005, false},
    {"SequentialWriteOfAWord", 0x20, 0x135, true},
};

class WatchQualify : public ::testing::TestWithParam<QualifyCase> {};

// The function needs no processor state: the mask and the access kind decide alone.
TEST_P(WatchQualify, DataTypeMaskSelectsTheAccess) {
  const QualifyCase &c = GetParam();
  EXPECT_EQ(Skiv_WatchQualifies(c.data_type, c.kind), c.qualifies);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchQualify, ::testing::ValuesIn(kQualifyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// In these rows data_type matters only for type 8, where its bits 5 to 8 select lanes; unlike a
// breakpoint, a watchpoint does not keep its lanes in bound.
struct WatchCase {
  const char *name;
  uint32_t type;
  uint32_t address;
  uint32_t bound;
  uint32_t data_type;
  bool big_endian;
  uint32_t kind;
  uint32_t accessed;
  bool matches;
};

// Type 0 compares whole units: 0x1003 lies in the word at 0x1000, and a double access at 0x1000
// covers 0x1004 as well. For types 1 to 7 a double word also matches through its second word, so
// 0x0FFC is tested as 0x1000 too: enough for "at or above 0x1000", not for "above". In the spill
// rows the word at 0x0FFE covers bytes up to 0x1001, that is lanes 0 and 1 of the next word, so
// 0x020 matches and 0x100 does not. In big-endian order byte 0 is lane 3.
const WatchCase kWatchCases[] = {
    {"SameWordByte", 0, 0x1000, 0, 0, false, ByteRead, 0x1003, true},
    {"SameWordWord", 0, 0x1000, 0, 0, false, WordRead, 0x1000, true},
    {"NextWord", 0, 0x1000, 0, 0, false, ByteRead, 0x1004, false},
    {"SameDoubleWord", 0, 0x1004, 0, 0, false, DoubleRead, 0x1000, true},
    {"OtherDoubleWord", 0, 0x1004, 0, 0, false, DoubleRead, 0x1008, false},
    // G is the address of a double word's second word.
    {"AboveWordAt", 1, 0x1000, 0, 0, false, WordRead, 0x1000, false},
    {"AboveSecondWordAt", 1, 0x1000, 0, 0, false, DoubleRead, 0x0FFC, false},
    {"AboveSecondWordPast", 1, 0x1000, 0, 0, false, DoubleRead, 0x1000, true},
    {"AtOrAboveSecondWord", 2, 0x1000, 0, 0, false, DoubleRead, 0x0FFC, true},
    {"AtOrAboveBefore", 2, 0x1000, 0, 0, false, WordRead, 0x0FFC, false},
    {"Below", 3, 0x1000, 0, 0, false, WordRead, 0x0FFC, true},
    {"BelowAt", 3, 0x1000, 0, 0, false, WordRead, 0x1000, false},
    {"AtOrBelow", 4, 0x1000, 0, 0, false, WordRead, 0x1000, true},
    {"AtOrBelowAfter", 4, 0x1000, 0, 0, false, WordRead, 0x1004, false},
    {"InsideLastWord", 5, 0x1000, 0xF, 0, false, WordRead, 0x100C, true},
    {"InsideBySecondWord", 5, 0x1000, 0xF, 0, false, DoubleRead, 0x0FFC, true},
    {"InsideBefore", 5, 0x1000, 0xF, 0, false, WordRead, 0x0FFC, false},
    {"InsideAfter", 5, 0x1000, 0xF, 0, false, WordRead, 0x1010, false},
    {"OutsideBefore", 6, 0x1000, 0xF, 0, false, WordRead, 0x0FFC, true},
    {"OutsideWithin", 6, 0x1000, 0xF, 0, false, WordRead, 0x1008, false},
    {"OutsideBySecondWord", 6, 0x1000, 0xF, 0, false, DoubleRead, 0x100C, true},
    {"Masked", 7, 0x2000, 0xF000, 0, false, WordRead, 0x2FFC, true},
    {"MaskedBySecondWord", 7, 0x2000, 0xF000, 0, false, DoubleRead, 0x1FFC, true},
    {"MaskedMiss", 7, 0x2000, 0xF000, 0, false, WordRead, 0x1FFC, false},
    // Type 8: lanes are bits 5-8 of the data-type mask; here lane 3 (0x100).
    {"LaneByte3", 8, 0x1000, 0, 0x100, false, ByteWrite, 0x1003, true},
    {"LaneByte2", 8, 0x1000, 0, 0x100, false, ByteWrite, 0x1002, false},
    {"LaneHalfword", 8, 0x1000, 0, 0x100, false, HalfwordWrite, 0x1002, true},
    {"LaneWord", 8, 0x1000, 0, 0x100, false, WordWrite, 0x1000, true},
    {"LaneOtherWord", 8, 0x1000, 0, 0x100, false, WordWrite, 0x1004, false},
    {"LaneBigByte0", 8, 0x1000, 0, 0x100, true, ByteWrite, 0x1000, true},
    {"LaneBigByte3", 8, 0x1000, 0, 0x100, true, ByteWrite, 0x1003, false},
    // A word starting two bytes below spills lanes 0 and 1 into the word.
    {"SpillMissesLane3", 8, 0x1000, 0, 0x100, false, WordWrite, 0x0FFE, false},
    {"SpillReachesLane0", 8, 0x1000, 0, 0x020, false, WordWrite, 0x0FFE, true},
    // A double word's second word is an access of its own to the next word.
    {"DoubleSecondWord", 8, 0x1000, 0, 0x100, false, DoubleWrite, 0x0FFC, true},
    {"DoubleFirstWord", 8, 0x1000, 0, 0x100, false, DoubleWrite, 0x1000, true},
    {"DoubleBelow", 8, 0x1000, 0, 0x100, false, DoubleWrite, 0x0FF8, false},
    {"Type9", 9, 0x1000, 0, 0, false, WordRead, 0x8000, true},
    {"Type14", 14, 0x1000, 0, 0, false, ByteWrite, 0x0, true},
};

class WatchpointMatch : public ::testing::TestWithParam<WatchCase> {};

// Rows with a data_type of 0 can still match, so the matcher does not apply the access bits;
// whether a point watches that sort of access is the separate question tested by WatchQualify.
TEST_P(WatchpointMatch, TypeDecides) {
  const WatchCase &c = GetParam();
  BareState state;
  state->DataBigEndian = c.big_endian;
  // Here data_type comes before bound, which is the last field, unlike the breakpoint record,
  // where bound follows the type directly.
  SkivWatchpoint point = {nullptr, c.address, c.type, c.data_type, 0, c.bound};
  // The access kind is passed because it carries the size: the same address can match as a double
  // word and miss as a word.
  EXPECT_EQ(Skiv_WatchAddressMatches(state.get(), &point, c.accessed, c.kind), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchpointMatch, ::testing::ValuesIn(kWatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace point_match_test
