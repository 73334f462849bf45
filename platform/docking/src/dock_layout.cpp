// The places of a docking frame's sizeable bars.
#include "dock_layout.h"

#include <algorithm>
#include <map>

namespace dock_layout {

namespace {

bool IsRowSide(DWORD side) { return (side & CBRS_ORIENT_HORZ) != 0; }

// The lines of one side numbered 0, 1, ... in their order, without gaps.
void CloseUpLines(const std::vector<DockedBar *> &bars) {
  std::map<int, int> renumbered;
  for (const DockedBar *bar : bars)
    if (bar->line >= 0) renumbered[bar->line] = 0;
  int next = 0;
  for (auto &entry : renumbered) entry.second = next++;
  for (DockedBar *bar : bars)
    if (bar->line >= 0) bar->line = renumbered[bar->line];
}

// A line for each bar that has none: the first that holds fewer than
// `per_line` bars, else a new one.
void GiveLines(const std::vector<DockedBar *> &bars, int per_line) {
  std::map<int, int> held;  // line -> bars in it
  for (const DockedBar *bar : bars)
    if (bar->line >= 0) held[bar->line]++;
  for (DockedBar *bar : bars) {
    if (bar->line >= 0) continue;
    int line = 0;
    while (held.count(line) && held[line] >= per_line) line++;
    bar->line = line;
    held[line]++;
  }
}

}  // namespace

CRect LayOutDockedBars(const CRect &free_room, const std::vector<DWORD> &sides, std::vector<DockedBar> &bars) {
  CRect free(free_room);
  for (DWORD side : sides) {
    std::vector<DockedBar *> docked;
    for (DockedBar &bar : bars)
      if (bar.side == side) docked.push_back(&bar);
    if (docked.empty()) continue;
    const bool row = IsRowSide(side);
    const int length = std::max(0, int(row ? free.Width() : free.Height()));
    const int room = std::max(0, int(row ? free.Height() : free.Width()));
    CloseUpLines(docked);
    GiveLines(docked, std::max(1, length / (row ? kLeastRowShare : kLeastColumnShare)));
    int lines = 0, line_depth = 0;
    for (const DockedBar *bar : docked) {
      lines = std::max(lines, bar->line + 1);
      line_depth = std::max(line_depth, bar->depth);
    }
    // The middle keeps its least room, but the side may always take half.
    const int most = std::max(room - (row ? kMiddleHeight : kMiddleWidth), room / 2);
    line_depth = std::max(0, std::min(line_depth, most / lines));
    for (int line = 0; line < lines; line++) {
      std::vector<DockedBar *> in_line;
      for (DockedBar *bar : docked)
        if (bar->line == line) in_line.push_back(bar);
      const int count = int(in_line.size());
      const int outer = line * line_depth;  // from the side's edge
      for (int j = 0; j < count; j++) {
        const int from = length * j / count, to = length * (j + 1) / count;
        CRect &place = in_line[size_t(j)]->place;
        switch (side) {
          case CBRS_ALIGN_TOP:
            place = CRect(free.left + from, free.top + outer, free.left + to, free.top + outer + line_depth);
            break;
          case CBRS_ALIGN_BOTTOM:
            place = CRect(free.left + from, free.bottom - outer - line_depth, free.left + to, free.bottom - outer);
            break;
          case CBRS_ALIGN_LEFT:
            place = CRect(free.left + outer, free.top + from, free.left + outer + line_depth, free.top + to);
            break;
          default:
            place = CRect(free.right - outer - line_depth, free.top + from, free.right - outer, free.top + to);
            break;
        }
      }
    }
    const int depth = line_depth * lines;
    switch (side) {
      case CBRS_ALIGN_TOP: free.top += depth; break;
      case CBRS_ALIGN_BOTTOM: free.bottom -= depth; break;
      case CBRS_ALIGN_LEFT: free.left += depth; break;
      default: free.right -= depth; break;
    }
  }
  return free;
}

}  // namespace dock_layout
