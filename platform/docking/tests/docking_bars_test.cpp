// A docking frame with a bar at its left and one at its bottom: the MDI client
// takes the area between them, bars of a side share it in as many rows as
// give each its least share, a dragged border resizes a bar, the gap between
// two bars of a row moves their boundary, sizes, open states and places are
// saved below an instance key and read back, and a bar floats in a frame of
// its own and docks again.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "docking.h"
#include "window_harness.h"

// Rectangles print as their corners in failure messages.
inline void PrintTo(const CRect &rect, std::ostream *out) {
  *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace docking_bars_test {

const UINT kLeftId = 4201, kBottomId = 4202;
const DWORD kLeftStyle = 5120;     // CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT
const DWORD kBottomStyle = 33280;  // CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP

class TestFrame : public CTEVMDIFrameWndSizeDock {
 public:
  void PostNcDestroy() override {}
};

class DockingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxGetApp()->SetRegistryKey("Qor Scratch\\DockingTests");
    frame_ = new TestFrame;
    ASSERT_TRUE(frame_->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    frame_->ShowWindow(SW_SHOWNORMAL);
    frame_->GetClientRect(&client_);
  }
  void TearDown() override {
    delete left_;
    delete bottom_;
    frame_->DestroyWindow();
    delete frame_;
    testkit::pump_pending();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Qor Scratch");
  }
  CTEVSizeControlBar *make_bar(UINT id, DWORD style, const CRect &rect) {
    CTEVSizeControlBar *bar = new CTEVSizeControlBar(20);
    EXPECT_TRUE(bar->Create(nullptr, "bar", WS_CHILD | WS_VISIBLE | style, rect, frame_, id));
    return bar;
  }
  // The MDI client's rectangle in the frame's client coordinates.
  CRect mdi_client_rect() {
    CRect rect;
    ::GetWindowRect(frame_->m_hWndMDIClient, &rect);
    frame_->ScreenToClient(&rect);
    return rect;
  }

  TestFrame *frame_ = nullptr;
  CTEVSizeControlBar *left_ = nullptr;
  CTEVSizeControlBar *bottom_ = nullptr;
  CRect client_;
};

TEST_F(DockingTest, ClientAreaLiesBetweenALeftAndABottomBar) {
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  bottom_ = make_bar(kBottomId, kBottomStyle, CRect(0, 0, 0, 80));
  frame_->RecalcLayout();
  // Above every other window of the display while its pixels are read.
  ::SetWindowPos(frame_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::RedrawWindow(frame_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  testkit::pump_pending();

  const int w = client_.Width(), h = client_.Height();
  EXPECT_EQ(mdi_client_rect(), CRect(100, 0, w, h - 80));
  // Bars take their sides in the order they were made: the left bar runs the
  // full height, the bottom bar spans the width to its right.  The left bar's
  // border is on its right, the bottom bar's on its top.
  EXPECT_EQ(left_->GetBorderRect(), CRect(95, 0, 100, h));
  EXPECT_EQ(bottom_->GetBorderRect(), CRect(0, 0, w - 100, 5));

  // Pixels: bar faces left and below, the workspace between them.
  testkit::Picture picture;
  ASSERT_TRUE(testkit::capture_window(frame_->m_hWnd, picture));
  CRect window;
  frame_->GetWindowRect(&window);
  CPoint origin(0, 0);
  frame_->ClientToScreen(&origin);
  const int ox = origin.x - window.left, oy = origin.y - window.top;
  const testkit::Rgb face = testkit::rgb_of(::GetSysColor(COLOR_BTNFACE));
  const testkit::Rgb shadow = testkit::rgb_of(::GetSysColor(COLOR_BTNSHADOW));
  const testkit::Rgb workspace = testkit::rgb_of(::GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 10, oy + 10, ox + 90, oy + 40), face));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 96, oy + 10, ox + 99, oy + 40), shadow));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 10, oy + h - 60, ox + 90, oy + h - 10), face));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 120, oy + h - 60, ox + w - 20, oy + h - 10), face));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 120, oy + h - 79, ox + w - 20, oy + h - 76), shadow));
  EXPECT_TRUE(testkit::rect_is_all(picture, CRect(ox + 120, oy + 20, ox + w - 40, oy + h - 100), workspace));
}

TEST_F(DockingTest, BarsOfOneSideShareItWhateverTheirControlIds) {
  // Three bars at the left and two at the bottom; a view's control id may
  // pass 16 bits (65540: a unit's view of kind 4).
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  CTEVSizeControlBar *left2 = make_bar(65540, kLeftStyle, CRect(0, 0, 120, 0));
  CTEVSizeControlBar *left3 = make_bar(65541, kLeftStyle, CRect(0, 0, 80, 0));
  bottom_ = make_bar(kBottomId, kBottomStyle, CRect(0, 0, 0, 80));
  CTEVSizeControlBar *bottom2 = make_bar(65542, kBottomStyle, CRect(0, 0, 0, 60));
  frame_->RecalcLayout();

  // The left side first (its first bar was made first): one column as wide
  // as its widest bar, the height in three; then the bottom row to its
  // right, as high as its highest bar, the width in two.
  const int w = client_.Width(), h = client_.Height(), half = 120 + (w - 120) / 2;
  struct Case {
    CTEVSizeControlBar *bar;
    CRect place;
  };
  const Case cases[] = {
      {left_, CRect(0, 0, 120, h / 3)},     {left2, CRect(0, h / 3, 120, 2 * h / 3)},
      {left3, CRect(0, 2 * h / 3, 120, h)}, {bottom_, CRect(120, h - 80, half, h)},
      {bottom2, CRect(half, h - 80, w, h)},
  };
  for (const Case &c : cases) {
    CRect place;
    c.bar->GetWindowRect(&place);
    frame_->ScreenToClient(&place);
    EXPECT_EQ(place, c.place) << "bar " << c.bar->GetDlgCtrlID();
  }
  EXPECT_EQ(mdi_client_rect(), CRect(120, 0, w, h - 80));

  // Dragging the border of the narrowest bar 20 to the left makes the
  // column 100 wide: the drag starts from the width the bar shows.
  left3->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(117, 10));
  left3->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(97, 10));
  left3->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(97, 10));
  EXPECT_EQ(left_->GetBarSize().cx, 100);
  EXPECT_EQ(left2->GetBarSize().cx, 100);
  EXPECT_EQ(mdi_client_rect().left, 100);

  // A hidden bar leaves its share to the others.
  left2->OnHide();
  CRect first;
  left_->GetWindowRect(&first);
  frame_->ScreenToClient(&first);
  EXPECT_EQ(first, CRect(0, 0, 100, h / 2));
  delete left2;
  delete left3;
  delete bottom2;
}

// Five bars at the bottom of a frame 640 wide: two get their least share of
// 240 in a row, so the five stand in three rows (two, two and one), each 80
// high, the first row at the frame's bottom edge.
TEST_F(DockingTest, BarsBeyondTheirLeastShareOpenFurtherRows) {
  std::vector<CTEVSizeControlBar *> bars;
  for (UINT id = 0; id < 5; id++) bars.push_back(make_bar(kBottomId + id, kBottomStyle, CRect(0, 0, 0, 80)));
  frame_->RecalcLayout();
  const int w = client_.Width(), h = client_.Height();
  const CRect kPlaces[] = {
      CRect(0, h - 80, w / 2, h),       CRect(w / 2, h - 80, w, h),        // the first row
      CRect(0, h - 160, w / 2, h - 80), CRect(w / 2, h - 160, w, h - 80),  // the second
      CRect(0, h - 240, w, h - 160),                                       // the third, one bar
  };
  for (size_t i = 0; i < bars.size(); i++) {
    CRect place;
    bars[i]->GetWindowRect(&place);
    frame_->ScreenToClient(&place);
    EXPECT_EQ(place, kPlaces[i]) << "bar " << i;
    EXPECT_GE(place.Width(), int(dock_layout::kLeastRowShare));
  }
  EXPECT_EQ(mdi_client_rect(), CRect(0, 0, w, h - 240));
  // Less room than the rows want: they share what there is less the 120
  // pixels the middle keeps (the frame's client area is over 240 high).
  ASSERT_GT(h, 240);
  for (CTEVSizeControlBar *bar : bars) bar->SetBarSize(CSize(0, 400));
  frame_->RecalcLayout();
  CRect first;
  bars[0]->GetWindowRect(&first);
  frame_->ScreenToClient(&first);
  EXPECT_EQ(first, CRect(0, h - (h - 120) / 3, w / 2, h));
  EXPECT_EQ(mdi_client_rect(), CRect(0, 0, w, h - 3 * ((h - 120) / 3)));
  for (CTEVSizeControlBar *bar : bars) delete bar;
}

// The border of a bar in the third row from the edge stands three rows deep:
// dragged 30 up, each row takes 10 more and the border follows the mouse.
// The rows stay rows when the frame grows wide enough for all five bars in
// one, and come back as they were when it shrinks again.
TEST_F(DockingTest, ADraggedBorderFollowsTheMouseAndRowsStayRows) {
  std::vector<CTEVSizeControlBar *> bars;
  for (UINT id = 0; id < 5; id++) bars.push_back(make_bar(kBottomId + id, kBottomStyle, CRect(0, 0, 0, 80)));
  frame_->RecalcLayout();
  const int w = client_.Width(), h = client_.Height();
  auto place_of = [this](CTEVSizeControlBar *bar) {
    CRect place;
    bar->GetWindowRect(&place);
    frame_->ScreenToClient(&place);
    return place;
  };
  ASSERT_EQ(place_of(bars[4]), CRect(0, h - 240, w, h - 160));
  bars[4]->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 2));
  bars[4]->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, static_cast<WORD>(2 - 30)));
  bars[4]->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, static_cast<WORD>(2 - 30)));
  EXPECT_EQ(place_of(bars[4]), CRect(0, h - 270, w, h - 180));
  EXPECT_EQ(place_of(bars[0]), CRect(0, h - 90, w / 2, h));
  EXPECT_EQ(mdi_client_rect(), CRect(0, 0, w, h - 270));

  std::vector<CRect> before;
  for (CTEVSizeControlBar *bar : bars) before.push_back(place_of(bar));
  // 1300 wide: room for five bars of 240 in a row, yet three rows stay.
  frame_->SetWindowPos(nullptr, 0, 0, 1300, 480, SWP_NOMOVE | SWP_NOZORDER);
  CRect wide;
  frame_->GetClientRect(&wide);
  EXPECT_EQ(place_of(bars[0]), CRect(0, wide.Height() - 90, wide.Width() / 2, wide.Height()));
  EXPECT_EQ(place_of(bars[4]), CRect(0, wide.Height() - 270, wide.Width(), wide.Height() - 180));
  EXPECT_EQ(bars[3]->GetDockLine(), 1);
  frame_->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
  for (size_t i = 0; i < bars.size(); i++) EXPECT_EQ(place_of(bars[i]), before[i]) << "bar " << i;
  for (CTEVSizeControlBar *bar : bars) delete bar;
}

// Two bars made while the frame is minimised (no room: a line each) share
// one row of the 640-pixel frame once it is restored.
TEST_F(DockingTest, BarsMadeInAMinimisedFrameTakeTheirRowsWhenItIsRestored) {
  frame_->ShowWindow(SW_MINIMIZE);
  bottom_ = make_bar(kBottomId, kBottomStyle, CRect(0, 0, 0, 80));
  CTEVSizeControlBar *bottom2 = make_bar(kBottomId + 1, kBottomStyle, CRect(0, 0, 0, 80));
  frame_->RecalcLayout();
  frame_->ShowWindow(SW_RESTORE);
  frame_->RecalcLayout();
  CRect first, second;
  bottom_->GetWindowRect(&first);
  bottom2->GetWindowRect(&second);
  frame_->ScreenToClient(&first);
  frame_->ScreenToClient(&second);
  const int w = client_.Width(), h = client_.Height();
  EXPECT_EQ(first, CRect(0, h - 80, w / 2, h));
  EXPECT_EQ(second, CRect(w / 2, h - 80, w, h));
  delete bottom2;
}

TEST_F(DockingTest, DraggedBorderResizesAndTheSizeIsSavedAndRestored) {
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  frame_->RecalcLayout();
  // Press on the border (x 97 of 100), move 40 to the right, release.
  left_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(97, 50));
  left_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(137, 50));
  left_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(137, 50));
  EXPECT_EQ(left_->GetBarSize().cx, 140);
  EXPECT_EQ(mdi_client_rect().left, 140);
  // Pressing inside the bar, off the border, does not resize it.
  left_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  left_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 50));
  left_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 50));
  EXPECT_EQ(left_->GetBarSize().cx, 140);
  // Never narrower than the bar's smallest size.
  left_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(137, 50));
  left_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 50));
  left_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, 50));
  EXPECT_EQ(left_->GetBarSize().cx, 20);
  left_->SetBarSize(CSize(140, 150));

  frame_->SaveSizeBarState("Inst1");
  const int state = frame_->GetViewState();
  EXPECT_EQ(frame_->GetBarSize(kLeftId, kLeftStyle, state, "Inst1"), CSize(140, 150));
  // Another instance key has nothing saved: a new bar's size, which in this
  // small client area (560 to 1120 wide, 400 to 1200 high) is the least
  // size.
  ASSERT_GT(client_.Width(), 560);
  ASSERT_LT(client_.Width(), 1120);
  ASSERT_GT(client_.Height(), 400);
  ASSERT_LT(client_.Height(), 1200);
  EXPECT_EQ(frame_->GetBarSize(kLeftId, kLeftStyle, state, "Inst2"), CSize(280, client_.Height()));
  EXPECT_EQ(frame_->GetBarSize(kBottomId, kBottomStyle, state, "Inst2"), CSize(client_.Width(), 200));

  // A new bar made at the saved size takes it.
  delete left_;
  left_ = nullptr;
  frame_->RecalcLayout();
  EXPECT_EQ(mdi_client_rect().left, 0);
  CSize saved = frame_->GetBarSize(kLeftId, kLeftStyle, state, "Inst1");
  left_ = make_bar(kLeftId, kLeftStyle, CRect(CPoint(0, 0), saved));
  frame_->RecalcLayout();
  EXPECT_EQ(mdi_client_rect().left, 140);
}

// Two bars side by side at the bottom: the gap between them is a splitter
// from either side (the first's right edge, the second's left edge), and the
// boundary follows the mouse; the outer ends of the row are no splitters.
TEST_F(DockingTest, TheGapBetweenTwoBarsOfARowMovesTheirBoundary) {
  left_ = make_bar(kBottomId, kBottomStyle, CRect(0, 0, 0, 80));
  bottom_ = make_bar(kBottomId + 1, kBottomStyle, CRect(0, 0, 0, 80));
  frame_->RecalcLayout();
  const int w = client_.Width(), h = client_.Height(), half = w / 2;
  auto place_of = [this](CTEVSizeControlBar *bar) {
    CRect place;
    bar->GetWindowRect(&place);
    frame_->ScreenToClient(&place);
    return place;
  };
  ASSERT_EQ(place_of(left_), CRect(0, h - 80, half, h));
  EXPECT_EQ(left_->GetSplitterRect(TRUE), CRect(half - 5, 0, half, 80));
  EXPECT_EQ(bottom_->GetSplitterRect(FALSE), CRect(0, 0, 5, 80));
  EXPECT_TRUE(left_->GetSplitterRect(FALSE).IsRectEmpty());
  EXPECT_TRUE(bottom_->GetSplitterRect(TRUE).IsRectEmpty());

  // The first's right edge dragged 60 to the right, in three moves.
  const int y = 40, x = half - 2;
  left_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  for (int dx : {20, 40, 60}) left_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
  left_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + 60, y));
  EXPECT_EQ(place_of(left_), CRect(0, h - 80, half + 60, h));
  EXPECT_EQ(place_of(bottom_), CRect(half + 60, h - 80, w, h));
  EXPECT_EQ(mdi_client_rect(), CRect(0, 0, w, h - 80));  // the depth is left alone

  // The second's left edge dragged 100 to the left.
  bottom_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
  bottom_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(2 - 100), y));
  bottom_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(2 - 100), y));
  EXPECT_EQ(place_of(left_), CRect(0, h - 80, half - 40, h));
  EXPECT_EQ(place_of(bottom_), CRect(half - 40, h - 80, w, h));

  // The frame grown by half its width and shrunk back: the shares follow
  // it and come back.
  CRect window;
  frame_->GetWindowRect(&window);
  frame_->SetWindowPos(nullptr, 0, 0, window.Width() + w / 2, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
  frame_->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(place_of(left_), CRect(0, h - 80, half - 40, h));
  EXPECT_EQ(place_of(bottom_), CRect(half - 40, h - 80, w, h));
}

// A layout of two rows and a column saved, every bar made again in another
// order (the saved sizes given to them), and the layout restored: each bar
// stands where it stood.
TEST_F(DockingTest, ALayoutSavedAndMadeAgainComesBackAsItWasLeft) {
  struct Made {
    UINT id;
    DWORD style;
    CSize size;
  };
  const Made kBars[] = {
      {kLeftId, kLeftStyle, CSize(100, 0)},         // the column, laid out first
      {kBottomId, kBottomStyle, CSize(0, 80)},      // the row at the bottom edge
      {kBottomId + 1, kBottomStyle, CSize(0, 80)},  //
      {kBottomId + 2, kBottomStyle, CSize(0, 80)},  // the row above it, one bar
  };
  auto place_of = [this](CTEVSizeControlBar *bar) {
    CRect place;
    bar->GetWindowRect(&place);
    frame_->ScreenToClient(&place);
    return place;
  };
  std::vector<CTEVSizeControlBar *> bars;
  for (const Made &made : kBars) {
    bars.push_back(make_bar(made.id, made.style, CRect(CPoint(0, 0), made.size)));
    frame_->RecalcLayout();
  }
  // The row beside the column has room for two least shares, not three:
  // the third bottom bar opened a row of its own above the others.
  ASSERT_GE(client_.Width() - 100, 2 * int(dock_layout::kLeastRowShare));
  ASSERT_LT(client_.Width() - 100, 3 * int(dock_layout::kLeastRowShare));
  ASSERT_EQ(bars[3]->GetDockLine(), 1);
  // The gap in the bottom row moved, the rows' border dragged up by 30.
  const CRect first = place_of(bars[1]);
  bars[1]->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.Width() - 2, 40));
  bars[1]->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.Width() - 2 - 70, 40));
  bars[1]->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.Width() - 2 - 70, 40));
  bars[3]->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 2));
  bars[3]->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, static_cast<WORD>(2 - 30)));
  bars[3]->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, static_cast<WORD>(2 - 30)));
  std::vector<CRect> left;
  for (CTEVSizeControlBar *bar : bars) left.push_back(place_of(bar));
  ASSERT_EQ(left[1].Width(), first.Width() - 70);
  frame_->SaveSizeBarState("Inst1");
  // Closed one after the other as the views close at the end: each saves
  // its sizes as it goes, the frame laid out again after each (the bars
  // left move into the places of those gone).
  for (CTEVSizeControlBar *bar : bars) {
    bar->SaveBarInfo("Inst1");
    bar->DestroyWindow();
    delete bar;
    frame_->RecalcLayout();
  }
  bars.clear();

  // Made again from the last to the first: the row above first, the column
  // last.
  std::vector<CTEVSizeControlBar *> again(4, nullptr);
  for (int i = 3; i >= 0; i--) {
    const Made &made = kBars[i];
    const CSize size = frame_->GetBarSize(made.id, made.style, 0, "Inst1");
    again[size_t(i)] = make_bar(made.id, made.style, CRect(CPoint(0, 0), size));
    frame_->RecalcLayout();
  }
  EXPECT_NE(place_of(again[1]), left[1])
      << "made again in another order, the bars stand elsewhere before the restore";
  frame_->RestoreSizeBarState("Inst1");
  for (size_t i = 0; i < again.size(); i++) EXPECT_EQ(place_of(again[i]), left[i]) << "bar " << kBars[i].id;
  for (CTEVSizeControlBar *bar : again) delete bar;
}

TEST(DockingSizes, ANewBarHasRoomForAViewsControlsAndRows) {
  // A quarter of the width and a sixth of the height, no less than 280 x 200,
  // no more than half the client area.
  const struct {
    CSize client, bar;
  } kCases[] = {
      {CSize(1280, 900), CSize(320, 200)},   // a quarter 320; a sixth 150, raised
      {CSize(2400, 1800), CSize(600, 300)},  // a quarter and a sixth
      {CSize(1000, 900), CSize(280, 200)},   // a quarter 250 and a sixth 150, raised
      {CSize(500, 360), CSize(250, 180)},    // half the client area
      {CSize(0, 0), CSize(0, 0)},            // no client area
  };
  for (const auto &c : kCases)
    EXPECT_EQ(CTEVMDIFrameWndSizeDock::NewBarSize(c.client), c.bar) << c.client.cx << " x " << c.client.cy;
}

TEST_F(DockingTest, OpenStatesAfterSaveBarInfo) {
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  bottom_ = make_bar(kBottomId, kBottomStyle, CRect(0, 0, 0, 80));
  frame_->RecalcLayout();
  EXPECT_FALSE(frame_->IsWindowOpen(kLeftId, "Inst1"));  // nothing saved yet
  bottom_->OnHide();
  EXPECT_EQ(mdi_client_rect().bottom, client_.Height());
  left_->SaveBarInfo("Inst1");
  bottom_->SaveBarInfo("Inst1");
  EXPECT_TRUE(frame_->IsWindowOpen(kLeftId, "Inst1"));
  EXPECT_FALSE(frame_->IsWindowOpen(kBottomId, "Inst1"));
  EXPECT_FALSE(frame_->IsWindowOpen(kLeftId, "Inst2"));
}

TEST_F(DockingTest, FloatsInASmallFrameAndDocksAgain) {
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  frame_->RecalcLayout();
  left_->OnFloatAsMDI();
  ASSERT_TRUE(left_->IsBarFloating());
  EXPECT_EQ(left_->GetParent(), left_->GetFloatingFrame());
  EXPECT_EQ(mdi_client_rect().left, 0);  // the side is free while it floats
  left_->OnToggleAllowDocking();         // docking was allowed: now refused, still floating
  EXPECT_TRUE(left_->IsBarFloating());
  left_->OnToggleAllowDocking();  // allowed again: it docks
  EXPECT_FALSE(left_->IsBarFloating());
  EXPECT_EQ(left_->GetParent(), static_cast<CWnd *>(frame_));
  EXPECT_EQ(mdi_client_rect().left, 100);
}

// A bar whose view, a list with a header, rows and scroll bars, fills the
// bar and follows its size, as the debugger's view bars keep their views.
class ListBar : public CTEVSizeControlBar {
 public:
  ListBar() : CTEVSizeControlBar(20) {}
  HWND view = nullptr;
  afx_msg void OnSize(UINT, int cx, int cy) {
    if (view) ::MoveWindow(view, 0, 0, cx, cy, TRUE);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ListBar, CTEVSizeControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

ListBar *make_list_bar(CFrameWnd *frame, UINT id, DWORD style, const CRect &rect) {
  ListBar *bar = new ListBar;
  EXPECT_TRUE(bar->Create(nullptr, "bar", WS_CHILD | WS_VISIBLE | style, rect, frame, id));
  CRect client;
  bar->GetClientRect(&client);
  bar->view = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 0,
                                client.Width(), client.Height(), bar->m_hWnd, nullptr, nullptr, nullptr);
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 90;
  column.pszText = const_cast<char *>("Name");
  ::SendMessageA(bar->view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.pszText = const_cast<char *>("Value");
  ::SendMessageA(bar->view, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  for (int row = 0; row < 30; row++) {
    char text[16];
    std::snprintf(text, sizeof text, "row %d", row);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = text;
    ::SendMessageA(bar->view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  return bar;
}

// How many pixels of a window on the screen, once it has drawn what it was
// asked to, differ from the same window made to draw everything again.
size_t stale_pixels(HWND window) {
  testkit::pump_pending();
  testkit::Picture seen, again;
  EXPECT_TRUE(testkit::capture_window(window, seen));
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  testkit::pump_pending();
  EXPECT_TRUE(testkit::capture_window(window, again));
  EXPECT_EQ(seen.pixels.size(), again.pixels.size());
  size_t stale = 0;
  for (size_t i = 0; i < seen.pixels.size() && i < again.pixels.size(); i++)
    stale += seen.pixels[i] == again.pixels[i] ? 0 : 1;
  return stale;
}

// Bars that change places and sizes show what they draw: three bars at the
// left and two at the bottom, each a list, the frame lowered and a fourth
// bar opened in the column, so that bars move partly into each other's
// places; once everything is drawn the frame on the screen is the frame
// drawn again whole.  (The system moves the windows one after the other,
// and a window that copied its pixels along would copy into its new place
// the pixels of a bar not yet moved off it.)
TEST_F(DockingTest, BarsThatChangePlacesShowWhatTheyDraw) {
  ::SetWindowPos(frame_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  std::vector<CTEVSizeControlBar *> bars;
  for (UINT i = 0; i < 3; i++) bars.push_back(make_list_bar(frame_, kLeftId + i, kLeftStyle, CRect(0, 0, 150, 0)));
  for (UINT i = 0; i < 2; i++)
    bars.push_back(make_list_bar(frame_, kBottomId + i, kBottomStyle, CRect(0, 0, 0, 120)));
  frame_->RecalcLayout();
  frame_->UpdateWindow();
  testkit::pump_pending();
  CRect window;
  frame_->GetWindowRect(&window);
  frame_->SetWindowPos(nullptr, 0, 0, window.Width() + 70, window.Height() - 60, SWP_NOMOVE | SWP_NOZORDER);
  testkit::pump_pending();
  bars.push_back(make_list_bar(frame_, kLeftId + 3, kLeftStyle, CRect(0, 0, 150, 0)));
  frame_->RecalcLayout();
  EXPECT_EQ(stale_pixels(frame_->m_hWnd), 0u) << "pixels of the frame differ from the frame drawn again whole";
  for (CTEVSizeControlBar *bar : bars) delete bar;
}

TEST_F(DockingTest, ContextMenuItems) {
  left_ = make_bar(kLeftId, kLeftStyle, CRect(0, 0, 100, 0));
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 1, "First");
  EXPECT_EQ(left_->OnAddContextMenuItems(menu, 0, 0, 0, 0), 3);
  EXPECT_EQ(::GetMenuItemCount(menu), 4);
  EXPECT_EQ(::GetMenuItemID(menu, 0), UINT(CTEVSizeControlBar::kIdAllowDocking));
  EXPECT_TRUE(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(::GetMenuItemID(menu, 3), 1U);  // inserted before the first item
  EXPECT_EQ(left_->OnAddContextMenuItems(nullptr, 0, 0, 0, 0), 0);
  ::DestroyMenu(menu);
  // The Hide item's command reaches the bar.
  left_->SendMessage(WM_COMMAND, CTEVSizeControlBar::kIdHide);
  EXPECT_FALSE(left_->IsWindowVisible());
}

}  // namespace docking_bars_test
