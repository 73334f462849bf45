// Where a docking frame's sizeable bars stand, as plain arithmetic: given the
// room the framework's own bars leave, the sides in the order their first bar
// was made and the docked bars (each with its side, its depth and the line of
// its side it stands in), the place of every bar and the room left in the
// middle for the document windows.
//
// The rules:
// - The sides are laid out one after the other, each from what the sides
//   before it left: a left or right side is a column of lines the height of
//   the room, a top or bottom side a row of lines its width.
// - A bar keeps its line once it has one: growing or shrinking the frame
//   moves and sizes the bars but never moves one to another line, so rows
//   stay rows and columns columns.  A bar without a line (new, shown again,
//   or docked at another side) takes the first line, from the side's edge,
//   that holds fewer bars than get their least share of the side's length
//   now (kLeastRowShare in a row, kLeastColumnShare in a column), else a new
//   line nearer the middle.  Lines a bar left empty close up.
// - The bars of a line stand in the order of their places in it (a bar
//   without one goes after the others), and share its length in proportion
//   to the lengths they want: a bar that wants none takes the mean of the
//   others', so bars that all want none, or the same, share it equally; the
//   last takes what the division leaves over.  Places close up like lines.
// - Every line is as deep as the side's deepest bar, and the lines together
//   take no more than the room less what the middle keeps (kMiddleWidth
//   beside a column, kMiddleHeight beside a row), but may always take half
//   the room.
#ifndef DOCK_LAYOUT_H
#define DOCK_LAYOUT_H

#include <vector>

#include "framework.h"

#ifdef QOR_DOCKING_BUILD
#define DOCKING_API __declspec(dllexport)
#else
#define DOCKING_API __declspec(dllimport)
#endif

namespace dock_layout {

// The least width of a bar in a row and height of a bar in a column; the
// least width and height the middle keeps beside a side's lines.
enum { kLeastRowShare = 240, kLeastColumnShare = 120, kMiddleWidth = 240, kMiddleHeight = 120 };

struct DockedBar {
  DWORD side = 0;  // CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT or CBRS_ALIGN_BOTTOM
  int depth = 0;   // the width it wants at the left or right, the height at the top or bottom
  int line = -1;   // its line, 0 at the side's edge; -1 for none yet (given one by the layout)
  int order = -1;  // its place in the line, 0 first (left or top); -1 for none yet (after the others)
  int length = 0;  // the length it wants along the line (its share's weight); 0 for the mean of the others'
  CRect place;     // where the layout puts it
};

// Places the bars (in the order they were made) in the room `free`, side by
// side in the order of `sides`; gives a line and a place in it to each bar
// without one, numbers the lines of each side and the places of each line
// from 0 without gaps, and gives each bar that wants no length the one it
// was given.  Answers the room left in the middle.
DOCKING_API CRect LayOutDockedBars(const CRect &free, const std::vector<DWORD> &sides, std::vector<DockedBar> &bars);

// The lengths two neighbours of a line want after the gap between them is
// dragged by `move` pixels (towards the second, positive): the first
// `first` long and the second `second` long before, neither shorter than
// `least` after (nor is the first made shorter or the second longer when
// the two are too short already); together as long as before.
struct SplitLengths {
  int first;
  int second;
};
DOCKING_API SplitLengths DragSplit(int first, int second, int move, int least);

}  // namespace dock_layout

#endif
