// The windowed debugger's docked views through changes of their layout, as
// a user sees them: vyx.exe over the debug engine, the default
// display-format control and the view controls (registered for the user)
// on the simulator, stopped in fill (sample.c line 30) by its Command Line
// Interface running a script, then driven from this process through the
// system's window interfaces.
//
// The main window 1200 x 750 with the Control, Variables and Registers views
// in the left column and Output, Memory, Backtrace and Breakpoints in two
// rows at the bottom (the Command Line Interface, which ran the script,
// hidden again); then, one step after the other: the main window grown to
// 1597 x 997 and shrunk back, the border between the rows and the source
// dragged up, the border between the column and the source dragged right,
// Window > Refresh All (after a colour was drawn over the whole client area
// from outside, which Refresh All has to clear), and Processor Views >
// Watch opened into the column.
//
// After every step:
// - places: no view over another or over the source windows' area, which
//   keeps room (at least 240 x 120) and shows the sample.c window; the
//   column's views one above the other, equal shares of its height; the
//   rows as they were (Output and Memory at the bottom edge, Backtrace and
//   Breakpoints above them), equal shares of their length, no row merged
//   into another; shrunk back, every view where it was before;
// - pixels: once the debugger has drawn what the step asked for, its main
//   window on the screen is what it draws when made to draw everything
//   again (no stale lines, headers, scroll bars or fragments), apart from
//   the caret; and every view shows its rows: text in each row of its list
//   that has any (the Control view's tree, the Output view's lines).
//
// A second journey keeps the layout across a restart, with the default
// session on: in a main window of 1500 x 997, the Output view, the Command
// Line Interface, Breakpoints and Backtrace opened one after the other (one
// row at the bottom, quarters of its length beside the Control view's
// column) and Memory last (a row of its own above, across the whole
// length), as a user left them; the gap between Output and the Command
// Line Interface dragged 60 to the right (Output 60 longer, the Command
// Line Interface 60 shorter, nothing else moved); File > Exit and a new
// start with nothing on the command line: every view, the Control view's
// column too, stands where it stood and is as large as it was
// (journey-layout-left.png, journey-layout-restarted.png).
//
// Worked from sample.c and the program's resources: the stop in fill shows
// fill, main and _start in the Backtrace view, the locals pt, i, total and
// count in the Variables view; the load's breakpoint on main (line 37) and
// the script's on line 30 in the Breakpoints view; memory at 0x8000 once the
// address is typed.  The pictures of each step go beside the demo's
// (build/<config>/demo-gui/journey-layout-*.png).  Every wait has a bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "journey_debugger.h"
#include "png_image.h"
#include "remote_windows.h"
#include "window_harness.h"

namespace journey_layout_test {
namespace {

// The sizes of the main window, and what the source windows' area keeps.
const SIZE kSmall = {1200, 750}, kLarge = {1597, 997};
const LONG kMiddleWidth = 240, kMiddleHeight = 120;
// The colour of the block drawn over the views before Refresh All: one that
// no view shows.
const COLORREF kScribble = RGB(0xFF, 0x00, 0xFF);
// The drags: the rows' border up, the column's border right.
const int kRowsDrag = 50, kColumnDrag = 80;

std::string Corners(const RECT &r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

bool Overlap(const RECT &a, const RECT &b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != FALSE;
}

// The views of the journey: the column's and the two rows'.
const char *const kColumn[] = {"Control", "Variables", "Registers"};
const char *const kOuterRow[] = {"Output", "Memory"};
const char *const kInnerRow[] = {"Backtrace", "Breakpoints"};

class LayoutJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    // A home of the run's own (no session of another run is loaded), with
    // the script that stops the sample in fill.
    ASSERT_TRUE(keep_sessions_ ? home_.Make("vyx-layout-restart") : home_.MakeFolder("vyx-layout"));
    script_ = home_.folder() + "\\layout.script";
    FILE *file = std::fopen(script_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("load sample.elf\nbreak sample.c:30\ngo\ngo\n", file);
    std::fclose(file);
  }
  void TearDown() override {
    EXPECT_TRUE(vyx_.Close());
    DeleteFileA(script_.c_str());
  }

  ::testing::AssertionResult Start() { return vyx_.Launch("-nologo -restore_default -script " + script_); }

  // A command of the main window, handled before this returns.
  void Command(unsigned id) { vyx_.CommandNow(id); }

  // A window's rectangle in the main window's client coordinates.
  RECT Place(HWND window) const {
    RECT rect = {};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, vyx_.frame(), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
  }
  // The main window moved to the screen's corner and sized, as the user
  // drags its frame; the layout is done when this returns.
  ::testing::AssertionResult Resize(SIZE size) {
    SetWindowPos(vyx_.frame(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now;
    GetWindowRect(vyx_.frame(), &now);
    if (now.right - now.left == size.cx && now.bottom - now.top == size.cy) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the main window is " << Corners(now) << ", not " << size.cx << " x " << size.cy << ", on a screen of "
           << GetSystemMetrics(SM_CXSCREEN) << " x " << GetSystemMetrics(SM_CYSCREEN);
  }

  // Whether the debugger has drawn everything it was asked to: no window of
  // the main window waits to be drawn.
  bool Drawn() const {
    if (GetUpdateRect(vyx_.frame(), nullptr, FALSE)) return false;
    for (HWND child : guidemo::descendants(vyx_.frame()))
      if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return false;
    return true;
  }
  // The main window's area of the screen once drawn: taken again until two
  // pictures a moment apart agree (the system shows what a program drew
  // when the program next waits for input).
  ::testing::AssertionResult Seen(testkit::Picture &picture) {
    if (!vyx_.Await("the views drawn", [&] { return Drawn(); })) return ::testing::AssertionFailure() << "not drawn";
    testkit::Picture before;
    bool steady = guidemo::wait_for([&] {
      before = picture;
      return testkit::capture_window(vyx_.frame(), picture) && picture.width == before.width &&
             picture.height == before.height && picture.pixels == before.pixels;
    });
    if (!steady) return ::testing::AssertionFailure() << "the main window's pixels keep changing";
    return ::testing::AssertionSuccess();
  }

  void Save(const testkit::Picture &picture, const std::string &name) {
    EXPECT_TRUE(guidemo::JourneyDebugger::SavePicture(picture, name)) << name;
  }

  // A rectangle of the main window's client coordinates in its picture.
  RECT InPicture(RECT rect) const {
    RECT window;
    GetWindowRect(vyx_.frame(), &window);
    POINT origin = {0, 0};
    ClientToScreen(vyx_.frame(), &origin);
    OffsetRect(&rect, origin.x - window.left, origin.y - window.top);
    return rect;
  }
  // A rectangle of a window's client coordinates in the main window's.
  RECT ClientToFrame(HWND window, RECT rect) const {
    MapWindowPoints(window, vyx_.frame(), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
  }

  // The places of the views: none over another, the column and the rows
  // whole, the source windows' area with room and the source shown.
  void ExpectPlaces(const std::string &step, const std::vector<std::string> &column) {
    RECT client;
    GetClientRect(vyx_.frame(), &client);
    std::map<std::string, RECT> places;
    for (const std::string &view : column) places[view] = Place(vyx_.Bar(view));
    for (const char *view : kOuterRow) places[view] = Place(vyx_.Bar(view));
    for (const char *view : kInnerRow) places[view] = Place(vyx_.Bar(view));
    const RECT middle = Place(vyx_.MdiClient());
    for (const auto &one : places) {
      RECT inside;
      EXPECT_TRUE(IntersectRect(&inside, &one.second, &client) && EqualRect(&inside, &one.second))
          << step << ": " << one.first << " " << Corners(one.second) << " leaves the main window";
      EXPECT_FALSE(Overlap(one.second, middle))
          << step << ": " << one.first << " " << Corners(one.second) << " lies over the source windows' area";
      for (const auto &other : places) {
        if (one.first >= other.first) continue;
        EXPECT_FALSE(Overlap(one.second, other.second))
            << step << ": " << one.first << " " << Corners(one.second) << " lies over " << other.first << " "
            << Corners(other.second);
      }
    }
    EXPECT_GE(middle.right - middle.left, kMiddleWidth) << step << ": the source windows' area " << Corners(middle);
    EXPECT_GE(middle.bottom - middle.top, kMiddleHeight) << step << ": the source windows' area " << Corners(middle);
    HWND source = vyx_.SourceWindow("sample.c");
    EXPECT_TRUE(source && Overlap(Place(source), middle)) << step << ": the sample.c window is not in sight";

    // The column: one above the other from the top, as wide as each other,
    // equal shares of its height.
    const RECT &top = places[column.front()];
    const LONG height = places[column.back()].bottom - top.top;
    for (size_t i = 0; i < column.size(); i++) {
      const RECT &place = places[column[i]];
      EXPECT_EQ(place.left, top.left) << step << ": " << column[i] << " " << Corners(place);
      EXPECT_EQ(place.right, top.right) << step << ": " << column[i] << " " << Corners(place);
      EXPECT_EQ(place.top, top.top + LONG(i) * height / LONG(column.size())) << step << ": " << column[i];
      EXPECT_LT(place.right - place.left, client.right - kMiddleWidth) << step << ": the column takes the width";
    }
    // The rows: the outer at the bottom edge, the inner on top of it, each
    // from the column's edge to the window's, halves of its length.
    const RECT &outer = places[kOuterRow[0]], &inner = places[kInnerRow[0]];
    EXPECT_EQ(outer.top, inner.bottom) << step << ": the rows are not one on top of the other";
    for (const char *const *row : {kOuterRow, kInnerRow}) {
      const RECT &first = places[row[0]], &second = places[row[1]];
      const std::string which = std::string(row[0]) + " and " + row[1];
      EXPECT_EQ(first.top, second.top) << step << ": " << which << " are not one row";
      EXPECT_EQ(first.bottom, second.bottom) << step << ": " << which << " are not one row";
      EXPECT_EQ(first.left, top.right) << step << ": " << which;
      EXPECT_EQ(first.right, second.left) << step << ": " << which;
      EXPECT_EQ(second.right, client.right) << step << ": " << which;
      EXPECT_EQ(first.right - first.left, (client.right - top.right) / 2) << step << ": " << which;
    }
  }

  // Text pixels in every row a view has: each row of its lists (list views
  // and list boxes) whose first column has a text, and its tree.  A text
  // pixel is a dark one: the lists' fonts draw the edges of thin strokes
  // grey.
  static int TextPixels(const testkit::Picture &picture, const RECT &rect) {
    int count = 0;
    for (int y = std::max(0, int(rect.top)); y < std::min(picture.height, int(rect.bottom)); y++)
      for (int x = std::max(0, int(rect.left)); x < std::min(picture.width, int(rect.right)); x++) {
        const testkit::Rgb pixel = picture.at(x, y);
        if (pixel.r < 0x80 && pixel.g < 0x80 && pixel.b < 0x80) count++;
      }
    return count;
  }
  void ExpectRowsShown(const std::string &step, const std::string &view, const testkit::Picture &picture) {
    HWND bar = vyx_.Bar(view);
    int rows_seen = 0;
    auto expect_text = [&](HWND list, RECT row, const std::string &what) {
      RECT client;
      GetClientRect(list, &client);
      if (!IntersectRect(&row, &row, &client)) return;
      rows_seen++;
      EXPECT_GE(TextPixels(picture, InPicture(ClientToFrame(list, row))), 3)
          << step << ": the " << view << " view does not show " << what << " " << Corners(row);
    };
    for (HWND child : guidemo::descendants(bar)) {
      if (!IsWindowVisible(child)) continue;
      const std::string kind = guidemo::class_of(child);
      if (kind == WC_LISTVIEWA) {
        guidemo::RemoteListView list(child, vyx_.process_id());
        const int top = int(guidemo::send_to(child, LVM_GETTOPINDEX, 0, 0));
        const int last = std::min(list.rows(), top + int(guidemo::send_to(child, LVM_GETCOUNTPERPAGE, 0, 0)));
        for (int row = top; row < last; row++) {
          RECT label;
          const std::string shown = list.text(row, 0);
          if (!shown.empty() && list.label_rect(row, label)) expect_text(child, label, "its row \"" + shown + "\"");
        }
      } else if (kind == "ListBox") {
        const int top = int(guidemo::send_to(child, LB_GETTOPINDEX, 0, 0));
        const int count = int(guidemo::send_to(child, LB_GETCOUNT, 0, 0));
        const int height = int(guidemo::send_to(child, LB_GETITEMHEIGHT, 0, 0));
        RECT client;
        GetClientRect(child, &client);
        for (int row = top; row < count && height > 0; row++) {
          RECT line = {0, (row - top) * height, client.right, (row - top + 1) * height};
          expect_text(child, line, "its line " + std::to_string(row));
        }
      } else if (kind == WC_TREEVIEWA) {
        RECT client;
        GetClientRect(child, &client);
        expect_text(child, client, "its tree");
      }
    }
    EXPECT_GT(rows_seen, 0) << step << ": the " << view << " view shows no rows";
  }

  // One step's check of what the user sees: the places, the main window as
  // drawn against the same window drawn again whole, and every view's rows.
  void ExpectSeen(const std::string &step, const std::vector<std::string> &column) {
    ExpectPlaces(step, column);
    testkit::Picture seen, again;
    ASSERT_TRUE(Seen(seen)) << step;
    Save(seen, "journey-layout-" + step + ".png");
    RedrawWindow(vyx_.frame(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ASSERT_TRUE(Seen(again)) << step;
    ASSERT_EQ(seen.width, again.width);
    ASSERT_EQ(seen.height, again.height);
    // The caret blinks: its place is left out.
    RECT caret = {};
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(vyx_.thread_id(), &gui) && gui.hwndCaret) {
      caret = InPicture(ClientToFrame(gui.hwndCaret, gui.rcCaret));
      InflateRect(&caret, 2, 2);
    }
    RECT client;
    GetClientRect(vyx_.frame(), &client);
    const RECT area = InPicture(client);
    int stale = 0;
    RECT where = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = std::max(0, int(area.top)); y < std::min(seen.height, int(area.bottom)); y++)
      for (int x = std::max(0, int(area.left)); x < std::min(seen.width, int(area.right)); x++) {
        POINT point = {x, y};
        if (PtInRect(&caret, point) || seen.at(x, y) == again.at(x, y)) continue;
        stale++;
        where = {std::min(where.left, LONG(x)), std::min(where.top, LONG(y)), std::max(where.right, LONG(x + 1)),
                 std::max(where.bottom, LONG(y + 1))};
      }
    EXPECT_EQ(stale, 0) << step << ": " << stale << " pixels in " << Corners(where)
                        << " differ from the window drawn again whole";
    if (stale) Save(again, "journey-layout-" + step + "-drawn-again.png");
    for (const char *view : kColumn) ExpectRowsShown(step, view, again);
    for (const char *const *row : {kOuterRow, kInnerRow})
      for (int i = 0; i < 2; i++) ExpectRowsShown(step, row[i], again);
  }

  // Draws kScribble over the whole of the main window's client area,
  // straight on the screen, as stale pixels lie there; the area in the main
  // window's client coordinates.
  RECT Scribble() const {
    RECT client;
    GetClientRect(vyx_.frame(), &client);
    HDC dc = GetDCEx(vyx_.frame(), nullptr, DCX_CACHE);
    HBRUSH brush = CreateSolidBrush(kScribble);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(vyx_.frame(), dc);
    GdiFlush();
    return client;
  }

  // Drags the border of a view's bar as the mouse does: pressed on it,
  // moved in steps (each drawn before the next), released.
  void DragBorder(const std::string &view, POINT on_border, int dx, int dy) {
    HWND bar = vyx_.Bar(view);
    POINT screen = on_border;
    ClientToScreen(bar, &screen);
    auto at = [&](int step, int steps) {
      POINT point = {screen.x + dx * step / steps, screen.y + dy * step / steps};
      ScreenToClient(bar, &point);
      return MAKELPARAM(point.x, point.y);
    };
    const int steps = 5;
    guidemo::send_to(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(0, steps));
    for (int step = 1; step <= steps; step++) {
      guidemo::send_to(bar, WM_MOUSEMOVE, MK_LBUTTON, at(step, steps));
      vyx_.Await("the drag drawn", [&] { return Drawn(); });
    }
    guidemo::send_to(bar, WM_LBUTTONUP, 0, at(steps, steps));
  }

  // The places of the views by their titles, in the main window's client
  // coordinates.
  std::map<std::string, RECT> Places(const std::vector<std::string> &views) const {
    std::map<std::string, RECT> places;
    for (const std::string &view : views)
      if (HWND bar = vyx_.Bar(view)) places[view] = Place(bar);
    return places;
  }

  guidemo::JourneyHome home_;
  bool keep_sessions_ = false;  // the default session saved at the end of a run and loaded at the next start
  std::string script_;
  guidemo::JourneyDebugger vyx_{""};
};

TEST_F(LayoutJourney, ViewsKeepTheirPlacesAndRowsThroughResizesDragsAndANewView) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Resize(kSmall));
  // The script's stop in fill, in the Command Line Interface.
  ASSERT_TRUE(vyx_.ViewShows("Command Line Interface", "in fill at sample.c:30"));
  for (unsigned command : {guidemo::kVariablesCommand, guidemo::kRegistersCommand, guidemo::kMemoryCommand,
                           guidemo::kBacktraceCommand, guidemo::kBreakpointsCommand})
    Command(command);
  Command(guidemo::kCommandLineCommand);  // hidden again
  ASSERT_TRUE(vyx_.Await("the Command Line Interface hidden", [&] { return !vyx_.Bar("Command Line Interface"); }));
  HWND address = guidemo::visible_child(vyx_.Bar("Memory"), "Edit");
  ASSERT_NE(address, nullptr) << "the Memory view has no address box";
  guidemo::type_line(address, "0x8000");
  ASSERT_TRUE(vyx_.ViewShows("Backtrace", "fill  sample.c  30"));
  ASSERT_TRUE(vyx_.ViewShows("Backtrace", "main  sample.c  38"));
  ASSERT_TRUE(vyx_.ViewShows("Variables", "count"));
  ASSERT_TRUE(vyx_.ViewShows("Registers", "r0"));
  ASSERT_TRUE(vyx_.ViewShows("Memory", "00008000"));
  ASSERT_TRUE(vyx_.ViewShows("Breakpoints", "sample.c:30"));
  ASSERT_TRUE(vyx_.ViewShows("Output", "Simulator"));
  ASSERT_NE(vyx_.Bar("Control"), nullptr) << "the Control view is not open";
  // The mouse away from the main window: no tooltip comes between pictures.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

  const std::vector<std::string> column(std::begin(kColumn), std::end(kColumn));
  ExpectSeen("docked", column);
  std::map<std::string, RECT> docked;
  for (const std::string &view : column) docked[view] = Place(vyx_.Bar(view));
  for (const char *const *row : {kOuterRow, kInnerRow})
    for (int i = 0; i < 2; i++) docked[row[i]] = Place(vyx_.Bar(row[i]));

  // Grown: the rows stay two rows as high as before, the column as wide.
  ASSERT_TRUE(Resize(kLarge));
  ExpectSeen("grown", column);
  for (const auto &view : docked) {
    RECT now = Place(vyx_.Bar(view.first));
    const bool in_column = std::find(column.begin(), column.end(), view.first) != column.end();
    if (in_column) {
      EXPECT_EQ(now.right - now.left, view.second.right - view.second.left) << "grown: " << view.first;
    } else {
      EXPECT_EQ(now.bottom - now.top, view.second.bottom - view.second.top) << "grown: " << view.first;
    }
  }

  // Shrunk back: every view where it was.
  ASSERT_TRUE(Resize(kSmall));
  ExpectSeen("shrunk", column);
  for (const auto &view : docked) {
    RECT now = Place(vyx_.Bar(view.first));
    EXPECT_TRUE(EqualRect(&now, &view.second))
        << "shrunk: " << view.first << " at " << Corners(now) << ", docked at " << Corners(view.second);
  }

  // The border between the rows and the source dragged up: it follows the
  // mouse, the rows share the new depth.
  RECT inner = Place(vyx_.Bar(kInnerRow[0]));
  const LONG middle_bottom = Place(vyx_.MdiClient()).bottom;
  DragBorder(kInnerRow[0], POINT{(inner.right - inner.left) / 2, 2}, 0, -kRowsDrag);
  EXPECT_EQ(Place(vyx_.Bar(kInnerRow[0])).top, inner.top - kRowsDrag);
  EXPECT_EQ(Place(vyx_.MdiClient()).bottom, middle_bottom - kRowsDrag);
  ExpectSeen("rows-dragged", column);

  // The border between the column and the source dragged right.
  RECT variables = Place(vyx_.Bar("Variables"));
  DragBorder("Variables", POINT{variables.right - variables.left - 2, (variables.bottom - variables.top) / 2},
             kColumnDrag, 0);
  EXPECT_EQ(Place(vyx_.Bar("Variables")).right, variables.right + kColumnDrag);
  EXPECT_EQ(Place(vyx_.MdiClient()).left, variables.right + kColumnDrag);
  ExpectSeen("column-dragged", column);

  // Window > Refresh All clears what lies stale on the screen: a colour
  // drawn over the whole client area from outside the debugger (no window
  // of it is told to draw) shows until Refresh All, and is gone after it.
  const RECT scribble = Scribble();
  testkit::Picture scribbled;
  ASSERT_TRUE(testkit::capture_window(vyx_.frame(), scribbled));
  Save(scribbled, "journey-layout-scribbled.png");
  EXPECT_EQ(testkit::count_color(scribbled, InPicture(scribble), testkit::rgb_of(kScribble)),
            (scribble.right - scribble.left) * (scribble.bottom - scribble.top))
      << "the colour drawn over the views is not on the screen";
  Command(guidemo::kRefreshAllCommand);
  testkit::Picture refreshed;
  ASSERT_TRUE(Seen(refreshed));
  EXPECT_EQ(testkit::count_color(refreshed, InPicture(scribble), testkit::rgb_of(kScribble)), 0)
      << "Refresh All left the colour drawn over the views";
  ExpectSeen("refreshed", column);

  // Processor Views > Watch: a fourth view in the column; the views already
  // docked keep showing their rows.
  Command(guidemo::kWatchCommand);
  ASSERT_TRUE(vyx_.Await("the Watch view", [&] { return vyx_.Bar("Watch") != nullptr; }));
  std::vector<std::string> with_watch = column;
  with_watch.push_back("Watch");
  ExpectSeen("view-opened", with_watch);
}

// The layout kept across a restart: the journey's home keeps the default
// session.
class RestartJourney : public LayoutJourney {
 protected:
  void SetUp() override {
    keep_sessions_ = true;
    LayoutJourney::SetUp();
  }
};

// The main window's size, the bottom row in the order its views are
// opened, and the gap drag.
const SIZE kRestartSize = {1500, 997};
const char *const kRow[] = {"Output", "Command Line Interface", "Breakpoints", "Backtrace"};
const int kGapDrag = 60;

TEST_F(RestartJourney, DockedViewsComeBackWhereAndAsLargeAsTheyWereLeftAndTheGapOfARowIsASplitter) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Resize(kRestartSize));
  // Beside the Control view's column the row has room for four views of
  // the least share of a row (240), not five.
  RECT client;
  GetClientRect(vyx_.frame(), &client);
  ASSERT_NE(vyx_.Bar("Control"), nullptr) << "the Control view is not open";
  const LONG row_length = client.right - Place(vyx_.Bar("Control")).right;
  ASSERT_GE(row_length, 4 * 240);
  ASSERT_LT(row_length, 5 * 240);
  ASSERT_TRUE(vyx_.ViewShows("Command Line Interface", "in fill at sample.c:30"));
  ASSERT_TRUE(vyx_.ViewShows("Output", "Simulator"));
  // The row made at this size: the two views the start opened hidden, then
  // the row's views opened one after the other, Memory last.
  Command(guidemo::kOutputCommand);
  Command(guidemo::kCommandLineCommand);
  ASSERT_TRUE(vyx_.Await("Output and the Command Line Interface hidden",
                         [&] { return !vyx_.Bar("Output") && !vyx_.Bar("Command Line Interface"); }));
  for (unsigned command : {guidemo::kOutputCommand, guidemo::kCommandLineCommand, guidemo::kBreakpointsCommand,
                           guidemo::kBacktraceCommand, guidemo::kMemoryCommand})
    Command(command);
  std::vector<std::string> views(std::begin(kRow), std::end(kRow));
  views.push_back("Memory");
  views.push_back("Control");
  ASSERT_TRUE(vyx_.Await("the views open", [&] { return Places(views).size() == views.size(); }));
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

  // One row at the bottom, side by side in the order opened; Memory across
  // the whole row above it.
  std::map<std::string, RECT> opened = Places(views);
  const RECT &first = opened[kRow[0]], &last = opened[kRow[3]], &memory = opened["Memory"];
  for (int i = 0; i < 4; i++) {
    const RECT &place = opened[kRow[i]];
    EXPECT_EQ(place.top, first.top) << kRow[i] << " " << Corners(place);
    EXPECT_EQ(place.bottom, first.bottom) << kRow[i] << " " << Corners(place);
    if (i > 0) {
      EXPECT_EQ(place.left, opened[kRow[i - 1]].right) << kRow[i] << " " << Corners(place);
    }
  }
  EXPECT_EQ(last.right, client.right);
  EXPECT_GT(first.top, Place(vyx_.MdiClient()).top) << "the row is not below the source windows' area";
  EXPECT_EQ(memory.bottom, first.top) << "Memory " << Corners(memory);
  EXPECT_EQ(memory.left, first.left) << "Memory " << Corners(memory);
  EXPECT_EQ(memory.right, last.right) << "Memory " << Corners(memory);

  // The gap between Output and the Command Line Interface dragged from
  // Output's side: the boundary follows the mouse, nothing else moves.
  const RECT middle = Place(vyx_.MdiClient());
  DragBorder(kRow[0], POINT{first.right - first.left - 2, (first.bottom - first.top) / 2}, kGapDrag, 0);
  std::map<std::string, RECT> dragged = Places(views);
  for (const std::string &view : views) {
    RECT expect = opened[view];
    if (view == kRow[0]) expect.right += kGapDrag;
    if (view == kRow[1]) expect.left += kGapDrag;
    EXPECT_TRUE(EqualRect(&dragged[view], &expect))
        << "the gap dragged: " << view << " at " << Corners(dragged[view]) << ", not " << Corners(expect);
  }
  const RECT middle_after = Place(vyx_.MdiClient());
  EXPECT_TRUE(EqualRect(&middle, &middle_after)) << "the source windows' area " << Corners(middle_after);
  testkit::Picture left_picture;
  ASSERT_TRUE(Seen(left_picture));
  Save(left_picture, "journey-layout-left.png");

  // File > Exit, and a new start with nothing on the command line: the
  // default session brings every view back where it was left.
  ASSERT_TRUE(vyx_.Exit());
  ASSERT_TRUE(vyx_.Launch(""));
  ASSERT_TRUE(vyx_.Await("the views back", [&] { return Places(views).size() == views.size(); }));
  vyx_.InputIdle();
  vyx_.Await("every view where it was left", [&] {
    std::map<std::string, RECT> now = Places(views);
    return std::all_of(views.begin(), views.end(),
                       [&](const std::string &view) { return EqualRect(&now[view], &dragged[view]) != FALSE; });
  });
  RECT client_again;
  GetClientRect(vyx_.frame(), &client_again);
  EXPECT_TRUE(EqualRect(&client, &client_again)) << "the main window's client area " << Corners(client_again);
  std::map<std::string, RECT> back = Places(views);
  for (const std::string &view : views)
    EXPECT_TRUE(EqualRect(&back[view], &dragged[view]))
        << "restarted: " << view << " at " << Corners(back[view]) << ", left at " << Corners(dragged[view]);
  testkit::Picture back_picture;
  ASSERT_TRUE(Seen(back_picture));
  Save(back_picture, "journey-layout-restarted.png");
}

}  // namespace
}  // namespace journey_layout_test
