// The places of docked bars worked out by hand from the layout's rules: lines
// given to new bars by the side's length, lines kept when the room grows or
// shrinks, equal shares of a line, and the room the middle keeps; the order
// of the bars in a line and the shares of the lengths they want; the lengths
// of two neighbours after the gap between them is dragged.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dock_layout.h"

// Rectangles print as their corners in failure messages.
inline void PrintTo(const CRect &rect, std::ostream *out) {
  *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace dock_layout_test {

const DWORD L = CBRS_ALIGN_LEFT, R = CBRS_ALIGN_RIGHT, T = CBRS_ALIGN_TOP, B = CBRS_ALIGN_BOTTOM;

struct Bar {
  DWORD side;
  int depth;
  int line_in;   // the line it has before the layout, -1 for none
  int line_out;  // the line it stands in afterwards
  CRect place;
};

struct Case {
  const char *what;
  CRect free;
  std::vector<DWORD> sides;
  std::vector<Bar> bars;  // in the order they were made
  CRect middle;
};

// Three bars at the left (made first) and five at the bottom, in a room of
// 1200 x 700, then the same lines in a room grown to 1600 x 950 and in one
// shrunk to 500 x 400.
//   First: the column is 700 high, room for 700 / 120 = 5 bars in a line:
//   one line of three, thirds of 700 (233, 466).  The row beside it is
//   1200 - 300 = 900 long, room for 900 / 240 = 3 bars: the five make lines
//   of three and two, 200 deep each (400 of the 700, within 700 - 120).
//   Grown: the lines kept (five would now fit one line 1300 long): thirds
//   of 950 (316, 633); thirds of 1300 (433, 866) and halves (650).
//   Shrunk: the column may take 500 - 240 = 260 of its 300; the row beside
//   it is 240 long, its two lines take 400 - 120 = 280, 140 each; thirds of
//   240 (80, 160), halves (120).
const Case kCases[] = {
    {"new bars in 1200 x 700",
     CRect(0, 0, 1200, 700),
     {L, B},
     {
         {L, 300, -1, 0, CRect(0, 0, 300, 233)},
         {B, 200, -1, 0, CRect(300, 500, 600, 700)},
         {L, 300, -1, 0, CRect(0, 233, 300, 466)},
         {B, 200, -1, 0, CRect(600, 500, 900, 700)},
         {L, 250, -1, 0, CRect(0, 466, 300, 700)},
         {B, 200, -1, 0, CRect(900, 500, 1200, 700)},
         {B, 200, -1, 1, CRect(300, 300, 750, 500)},
         {B, 200, -1, 1, CRect(750, 300, 1200, 500)},
     },
     CRect(300, 0, 1200, 300)},
    {"the same lines grown to 1600 x 950",
     CRect(0, 0, 1600, 950),
     {L, B},
     {
         {L, 300, 0, 0, CRect(0, 0, 300, 316)},
         {B, 200, 0, 0, CRect(300, 750, 733, 950)},
         {L, 300, 0, 0, CRect(0, 316, 300, 633)},
         {B, 200, 0, 0, CRect(733, 750, 1166, 950)},
         {L, 250, 0, 0, CRect(0, 633, 300, 950)},
         {B, 200, 0, 0, CRect(1166, 750, 1600, 950)},
         {B, 200, 1, 1, CRect(300, 550, 950, 750)},
         {B, 200, 1, 1, CRect(950, 550, 1600, 750)},
     },
     CRect(300, 0, 1600, 550)},
    {"the same lines shrunk to 500 x 400",
     CRect(0, 0, 500, 400),
     {L, B},
     {
         {L, 300, 0, 0, CRect(0, 0, 260, 133)},
         {B, 200, 0, 0, CRect(260, 260, 340, 400)},
         {L, 300, 0, 0, CRect(0, 133, 260, 266)},
         {B, 200, 0, 0, CRect(340, 260, 420, 400)},
         {L, 250, 0, 0, CRect(0, 266, 260, 400)},
         {B, 200, 0, 0, CRect(420, 260, 500, 400)},
         {B, 200, 1, 1, CRect(260, 120, 380, 260)},
         {B, 200, 1, 1, CRect(380, 120, 500, 260)},
     },
     CRect(260, 0, 500, 120)},
    // The rows made first, the column of five below them in two lines (as
    // a taller frame gave them); the frame lowered to a 255-pixel column,
    // room for 255 / 120 = 2 bars a line, keeps the two lines: quarters of
    // 255 (63, 127, 191) and the fifth alone; 716 of the 1192 width.
    {"a lower column keeps its lines",
     CRect(0, 0, 1192, 655),
     {B, L},
     {
         {B, 200, 0, 0, CRect(0, 455, 596, 655)},
         {B, 200, 0, 0, CRect(596, 455, 1192, 655)},
         {B, 200, 1, 1, CRect(0, 255, 596, 455)},
         {B, 200, 1, 1, CRect(596, 255, 1192, 455)},
         {L, 358, 0, 0, CRect(0, 0, 358, 63)},
         {L, 358, 0, 0, CRect(0, 63, 358, 127)},
         {L, 358, 0, 0, CRect(0, 127, 358, 191)},
         {L, 358, 0, 0, CRect(0, 191, 358, 255)},
         {L, 358, 1, 1, CRect(358, 0, 716, 255)},
     },
     CRect(716, 0, 1192, 255)},
    // Lines 0 and 2 close up to 0 and 1; the new bar joins line 0, which
    // holds one of the 1000 / 240 = 4 it has room for.
    {"a gap closed up, a new bar in the first line with room",
     CRect(0, 0, 1000, 600),
     {B},
     {
         {B, 150, 0, 0, CRect(0, 450, 500, 600)},
         {B, 150, 2, 1, CRect(0, 300, 500, 450)},
         {B, 150, 2, 1, CRect(500, 300, 1000, 450)},
         {B, 150, -1, 0, CRect(500, 450, 1000, 600)},
     },
     CRect(0, 0, 1000, 300)},
    // 500 / 240 = 2 bars in a line: the first is full.
    {"a new bar beyond a full line opens the next",
     CRect(0, 0, 500, 600),
     {B},
     {
         {B, 200, 0, 0, CRect(0, 400, 250, 600)},
         {B, 200, 0, 0, CRect(250, 400, 500, 600)},
         {B, 200, -1, 1, CRect(0, 200, 500, 400)},
     },
     CRect(0, 0, 500, 200)},
    // The top row first, across the width; the right column below it.
    {"top and right",
     CRect(0, 0, 800, 600),
     {T, R},
     {
         {R, 150, -1, 0, CRect(650, 100, 800, 600)},
         {T, 100, -1, 0, CRect(0, 0, 800, 100)},
     },
     CRect(0, 100, 650, 600)},
    // The middle keeps 240 of 1000; of 300 the side may take half.
    {"a deep bar leaves the middle its room",
     CRect(0, 0, 1000, 500),
     {L},
     {{L, 900, -1, 0, CRect(0, 0, 760, 500)}},
     CRect(760, 0, 1000, 500)},
    {"a deep bar in a narrow room takes half",
     CRect(0, 0, 300, 500),
     {L},
     {{L, 900, -1, 0, CRect(0, 0, 150, 500)}},
     CRect(150, 0, 300, 500)},
};

TEST(DockLayout, PlacesAndLinesOfTheBars) {
  for (const Case &c : kCases) {
    std::vector<dock_layout::DockedBar> bars;
    for (const Bar &bar : c.bars) {
      dock_layout::DockedBar docked;
      docked.side = bar.side;
      docked.depth = bar.depth;
      docked.line = bar.line_in;
      bars.push_back(docked);
    }
    const CRect middle = dock_layout::LayOutDockedBars(c.free, c.sides, bars);
    EXPECT_EQ(middle, c.middle) << c.what;
    for (size_t i = 0; i < bars.size(); i++) {
      EXPECT_EQ(bars[i].place, c.bars[i].place) << c.what << ", bar " << i;
      EXPECT_EQ(bars[i].line, c.bars[i].line_out) << c.what << ", bar " << i;
    }
  }
}

// A bar in a line: where it stands before the layout (its line, its place
// in the line and the length it wants) and what the layout makes of it.
struct LineBar {
  DWORD side;
  int line;
  int order_in;   // -1 for none
  int length_in;  // 0 for none
  int order_out;
  int length_out;
  CRect place;
};

struct LineCase {
  const char *what;
  CRect free;
  std::vector<DWORD> sides;
  std::vector<LineBar> bars;  // in the order they were made
  CRect middle;
};

// Every bar 150 deep (a row) or 200 wide (a column).
const LineCase kLineCases[] = {
    // The debugger's rows as a user left them (Memory full width above a row
    // of four quarters of 1000) made again in another order: Memory and
    // Backtrace first, as the processor views come after the others.
    {"a saved row made again in another order",
     CRect(0, 0, 1000, 600),
     {B},
     {
         {B, 1, 0, 1000, 0, 1000, CRect(0, 300, 1000, 450)},  // Memory
         {B, 0, 3, 250, 3, 250, CRect(750, 450, 1000, 600)},  // Backtrace
         {B, 0, 0, 250, 0, 250, CRect(0, 450, 250, 600)},     // Output
         {B, 0, 1, 250, 1, 250, CRect(250, 450, 500, 600)},   // Command Line Interface
         {B, 0, 2, 250, 2, 250, CRect(500, 450, 750, 600)},   // Breakpoints
     },
     CRect(0, 0, 1000, 300)},
    // 300 and 100 of a row 800 long: 600 and 200.  A new bar wants the
    // mean, 200: 300 + 100 + 200 = 600 to share 800: 400, 133 (to 533), 267.
    {"shares in proportion, a new bar takes the mean",
     CRect(0, 0, 800, 600),
     {B},
     {
         {B, 0, 0, 300, 0, 300, CRect(0, 450, 400, 600)},
         {B, 0, 1, 100, 1, 100, CRect(400, 450, 533, 600)},
         {B, 0, -1, 0, 2, 200, CRect(533, 450, 800, 600)},
     },
     CRect(0, 0, 800, 450)},
    // Places 5 and 2 close up to 1 and 0; the new bar goes last; no length
    // wanted: thirds of 900.
    {"places close up, a new bar goes last",
     CRect(0, 0, 900, 600),
     {B},
     {
         {B, 0, 5, 0, 1, 0, CRect(300, 450, 600, 600)},
         {B, 0, 2, 0, 0, 0, CRect(0, 450, 300, 600)},
         {B, 0, -1, 0, 2, 0, CRect(600, 450, 900, 600)},
     },
     CRect(0, 0, 900, 450)},
    // A column 600 high: 100 and 200 wanted, 200 and 400 given, the lower
    // first by its place.
    {"a column's lengths",
     CRect(0, 0, 1000, 600),
     {L},
     {
         {L, 0, 1, 200, 1, 200, CRect(0, 200, 200, 600)},
         {L, 0, 0, 100, 0, 100, CRect(0, 0, 200, 200)},
     },
     CRect(200, 0, 1000, 600)},
};

TEST(DockLayout, OrderAndSharesOfALine) {
  for (const LineCase &c : kLineCases) {
    std::vector<dock_layout::DockedBar> bars;
    for (const LineBar &bar : c.bars) {
      dock_layout::DockedBar docked;
      docked.side = bar.side;
      docked.depth = (bar.side & CBRS_ORIENT_HORZ) ? 150 : 200;
      docked.line = bar.line;
      docked.order = bar.order_in;
      docked.length = bar.length_in;
      bars.push_back(docked);
    }
    const CRect middle = dock_layout::LayOutDockedBars(c.free, c.sides, bars);
    EXPECT_EQ(middle, c.middle) << c.what;
    for (size_t i = 0; i < bars.size(); i++) {
      EXPECT_EQ(bars[i].place, c.bars[i].place) << c.what << ", bar " << i;
      EXPECT_EQ(bars[i].line, c.bars[i].line) << c.what << ", bar " << i;
      EXPECT_EQ(bars[i].order, c.bars[i].order_out) << c.what << ", bar " << i;
      EXPECT_EQ(bars[i].length, c.bars[i].length_out) << c.what << ", bar " << i;
    }
  }
}

TEST(DockLayout, LengthsOfNeighboursAfterTheGapIsDragged) {
  const struct {
    int first, second, move, least;
    int first_out, second_out;
  } kCases[] = {
      {300, 200, 50, 20, 350, 150},   // towards the second
      {300, 200, -50, 20, 250, 250},  // towards the first
      {300, 200, -290, 20, 20, 480},  // the first kept at its least
      {300, 200, 250, 20, 480, 20},   // the second kept at its least
      {10, 200, -5, 20, 10, 200},     // a first already too short is not made shorter
      {10, 200, 30, 20, 40, 170},     // but may grow
      {10, 10, 5, 20, 10, 10},        // both too short: nothing moves
  };
  for (const auto &c : kCases) {
    const dock_layout::SplitLengths split = dock_layout::DragSplit(c.first, c.second, c.move, c.least);
    EXPECT_EQ(split.first, c.first_out) << c.first << " " << c.second << " moved " << c.move;
    EXPECT_EQ(split.second, c.second_out) << c.first << " " << c.second << " moved " << c.move;
  }
}

}  // namespace dock_layout_test
