// The break window: for each point type the gap around the instruction
// address in which no breakpoint can match, with the bounds worked out from
// the match rules, and a scan that no address inside a gap matches.
#include <gtest/gtest.h>

#include <vector>

#include "bare_state.h"
#include "points.h"

namespace break_window_test {
namespace {

using skivtest::BareState;

struct PointSetting {
  uint32_t type;
  uint32_t address;
  uint32_t bound;
};

struct WindowCase {
  const char *name;
  std::vector<PointSetting> points;
  uint32_t pc;
  uint32_t low;
  uint32_t high;
};

const uint32_t kTop = 0xFFFFFFFFu;
const uint32_t kX = 0x2000;

const WindowCase kWindowCases[] = {
    {"NoBreakpoints", {}, kX, 0, kTop},
    {"ExactAhead", {{0, 0x3000, 0}}, kX, 0, 0x3000},
    {"ExactBehind", {{0, 0x1000, 0}}, kX, 0x1000, kTop},
    {"ExactHere", {{0, kX, 0}}, kX, kX, kX},
    {"TwoExactAround", {{0, 0x3000, 0}, {0, 0x1000, 0}}, kX, 0x1000, 0x3000},
    // Above A: the first address that matches is A + 1.
    {"AboveAhead", {{1, 0x3000, 0}}, kX, 0, 0x3001},
    {"AboveMatching", {{1, 0x1000, 0}}, kX, kX, kX},
    {"AboveTheTop", {{1, kTop, 0}}, kX, 0, kTop},
    {"AtOrAboveAhead", {{2, 0x3000, 0}}, kX, 0, 0x3000},
    // Below A with the pc above A: the last address that matches is A - 1.
    {"BelowBehind", {{3, 0x1000, 0}}, kX, 0x0FFF, kTop},
    {"BelowMatching", {{3, 0x3000, 0}}, kX, kX, kX},
    {"BelowZero", {{3, 0, 0}}, kX, 0, kTop},
    {"AtOrBelowBehind", {{4, 0x1000, 0}}, kX, 0x1000, kTop},
    {"AtOrBelowMatching", {{4, 0x3000, 0}}, kX, kX, kX},
    {"InsideAhead", {{5, 0x3000, 0x100}}, kX, 0, 0x3000},
    {"InsideBehind", {{5, 0x1000, 0x100}}, kX, 0x1100, kTop},
    {"InsideAround", {{5, 0x1F00, 0x200}}, kX, kX, kX},
    {"OutsideAroundThePc", {{6, 0x1000, 0x2000}}, kX, 0x0FFF, 0x3001},
    {"OutsideMatching", {{6, 0x3000, 0x100}}, kX, kX, kX},
    {"OutsideToTheTop", {{6, 0x1000, 0xFFFFF000u}}, kX, 0x0FFF, kTop},
    // Mask 0xF00F, value 0x1001: matches have bits 12-15 = 1 and bits 0-3 = 1;
    // the nearest are 0x1FF1 below the pc and 0x11001 above it.
    {"MaskedSplitMask", {{7, 0x1001, 0xF00F}}, kX, 0x1FF1, 0x11001},
    {"MaskedContiguous", {{7, 0x3000, 0xFFFFF000u}}, kX, 0, 0x3000},
    {"MaskedMatching", {{7, 0x2000, 0xF000}}, kX, kX, kX},
    {"MaskedNeverMatches", {{7, 0x3001, 0xF000}}, kX, 0, kTop},
    // Type 8 counts the whole word of its address, even an unaligned one.
    {"LanesInThePcWord", {{8, 0x2002, 1u << 5}}, kX, kX, kX},
    {"LanesBehind", {{8, 0x1002, 1u << 5}}, kX, 0x1003, kTop},
    {"LanesAhead", {{8, 0x3002, 1u << 5}}, kX, 0, 0x3000},
    {"Type9TestsEveryInstruction", {{9, 0x1000, 0}}, kX, kX, kX},
    {"Type15TestsEveryInstruction", {{15, 0x1000, 0}}, kX, kX, kX},
    {"LiskFlagIsExact", {{16, 0x3000, 0}}, kX, 0, 0x3000},
    {"NearestOfMany", {{0, 0x3000, 0}, {3, 0x1000, 0}, {1, 0x2800, 0}, {4, 0x1800, 0}}, kX, 0x1800, 0x2801},
};

class BreakWindow : public ::testing::TestWithParam<WindowCase> {
 protected:
  void link(const std::vector<PointSetting> &settings) {
    records_.resize(settings.size());
    SkivBreakpoint *head = nullptr;
    for (size_t i = 0; i < settings.size(); ++i) {
      records_[i] = {head, settings[i].address, settings[i].type, settings[i].bound, 0};
      head = &records_[i];
    }
    state_->BreakList = head;
  }
  void TearDown() override { state_->BreakList = nullptr; }

  BareState state_;
  std::vector<SkivBreakpoint> records_;
};

TEST_P(BreakWindow, BoundsAreTheNearestMatches) {
  const WindowCase &c = GetParam();
  link(c.points);
  Skiv_ComputeBreakWindow(state_.get(), c.pc);
  EXPECT_EQ(state_->BreakGapLow, c.low);
  EXPECT_EQ(state_->BreakGapHigh, c.high);
}

// Every address strictly inside the gap is one at which no breakpoint matches
// (the scan covers the gap near the pc and next to both bounds).
TEST_P(BreakWindow, NoAddressInsideTheGapMatches) {
  const WindowCase &c = GetParam();
  link(c.points);
  Skiv_ComputeBreakWindow(state_.get(), c.pc);
  const uint64_t low = state_->BreakGapLow;
  const uint64_t high = state_->BreakGapHigh;
  const uint64_t spans[3][2] = {{low + 1, low + 0x4000},
                                {uint64_t(c.pc) - 0x800, uint64_t(c.pc) + 0x800},
                                {high >= 0x4000 ? high - 0x4000 : 0, high}};
  for (const auto &span : spans) {
    for (uint64_t a = span[0]; a < span[1]; ++a) {
      if (a <= low || a >= high) continue;
      for (const SkivBreakpoint &point : records_)
        ASSERT_FALSE(Skiv_BreakpointMatches(state_.get(), &point, uint32_t(a)))
            << std::hex << "address " << a << " in the gap matches type " << point.type;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The masked rule against a search of every address of a 16-bit space, for
// masks with gaps between their bits.
struct MaskCase {
  const char *name;
  uint32_t value;
  uint32_t mask;
};

const MaskCase kMaskCases[] = {
    {"TwoNibbles", 0x1001, 0xF00F},
    {"AlternateBits", 0x4141, 0x5555},
    {"HighAndLow", 0x8001, 0x8003},
    {"SingleBit", 0x0100, 0x0100},
};

class MaskedWindow : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskedWindow, BoundsAreTheNearestMatchingAddresses) {
  const MaskCase &c = GetParam();
  BareState state;
  SkivBreakpoint point = {nullptr, c.value, 7, c.mask, 0};
  state->BreakList = &point;
  for (uint32_t pc = 0; pc < 0x10000; pc += 0x33) {
    Skiv_ComputeBreakWindow(state.get(), pc);
    uint32_t below = 0, above = kTop;
    for (uint32_t a = pc + 1; a-- > 0;)
      if ((a & c.mask) == c.value) {
        below = a;
        break;
      }
    for (uint32_t a = pc; a < 0x20000; ++a)
      if ((a & c.mask) == c.value) {
        above = a;
        break;
      }
    ASSERT_EQ(state->BreakGapLow, below) << std::hex << "pc " << pc;
    ASSERT_EQ(state->BreakGapHigh, above) << std::hex << "pc " << pc;
  }
  state->BreakList = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskedWindow, ::testing::ValuesIn(kMaskCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace break_window_test
