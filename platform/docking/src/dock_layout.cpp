// The places of a docking frame's sizeable bars.
#include "dock_layout.h"

#include <algorithm>
#include <climits>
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

// The bars of one line in the order of their places (a bar without one
// after the others, in the order they were made), numbered 0, 1, ...
void OrderLine(std::vector<DockedBar *> &in_line) {
  std::stable_sort(in_line.begin(), in_line.end(), [](const DockedBar *a, const DockedBar *b) {
    const int first = a->order < 0 ? INT_MAX : a->order, second = b->order < 0 ? INT_MAX : b->order;
    return first < second;
  });
  int next = 0;
  for (DockedBar *bar : in_line) bar->order = next++;
}

// Where each bar of a line (in its order) begins along the line's length,
// and where the last ends: shares in proportion to the lengths the bars
// want, a bar that wants none given the mean of the others'; equal shares
// when none wants a length.
std::vector<long long> ShareLine(const std::vector<DockedBar *> &in_line, int length) {
  long long wanted = 0;
  int wanting = 0;
  for (const DockedBar *bar : in_line)
    if (bar->length > 0) {
      wanted += bar->length;
      wanting++;
    }
  const long long count = (long long)in_line.size();
  std::vector<long long> ends;
  if (wanting == 0) {
    for (long long j = 0; j <= count; j++) ends.push_back(length * j / count);
    return ends;
  }
  const int mean = int(std::max(1LL, wanted / wanting));
  long long total = 0;
  for (DockedBar *bar : in_line) {
    if (bar->length <= 0) bar->length = mean;
    total += bar->length;
  }
  long long before = 0;
  ends.push_back(0);
  for (const DockedBar *bar : in_line) {
    before += bar->length;
    ends.push_back(length * before / total);
  }
  return ends;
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
      OrderLine(in_line);
      const std::vector<long long> ends = ShareLine(in_line, length);
      const int outer = line * line_depth;  // from the side's edge
      for (size_t j = 0; j < in_line.size(); j++) {
        const int from = int(ends[j]), to = int(ends[j + 1]);
        CRect &place = in_line[j]->place;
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

SplitLengths DragSplit(int first, int second, int move, int least) {
  const int total = first + second;
  const int lowest = std::min(first, least), highest = total - std::min(second, least);
  if (lowest > highest) return {first, second};
  const int now = std::max(lowest, std::min(highest, first + move));
  return {now, total - now};
}

}  // namespace dock_layout
