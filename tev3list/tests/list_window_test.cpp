// The watch list control as a real window under a display: columns and their
// resizing, the tree images sized from the font, rows filed under unit group
// rows, the Delete and keypad keys, clicks on the +/- box, and the value
// column checked by pixel probes at computed co-ordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "list_fixture.h"
#include "pixel_probes.h"
#include "test_doubles.h"
#include "window_harness.h"

namespace list_window_test {

using tev3list_test::ListFixture;

testkit::TestApp the_app("TEV3ListWindowTests");

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseTEV3ListDLL();
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Units are only passed on by the list: distinct addresses serve.
CUnit *unit(int n) {
  static char units[8];
  return reinterpret_cast<CUnit *>(&units[n]);
}

// The text height plus leading of a font as the list's window measures it.
int text_height(CWnd &window, CFont *font) {
  CClientDC dc(&window);
  CFont *before = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRICA tm = {};
  dc.GetTextMetrics(&tm);
  if (before) dc.SelectObject(before);
  return tm.tmHeight + tm.tmExternalLeading;
}

class WatchListTest : public ListFixture {
 protected:
  // A row for AddItem: bound to a value named name, not yet in the list.
  CListOrgWatchData *Loose(const char *name, tagVAR_TYPE type = VT_Integer) {
    CListOrgWatchData *row = new CListOrgWatchData(0, 0);
    row->SetExpression(Value(name, type), 7);
    return row;
  }
  // The rows of the items, top to bottom.
  std::vector<CListItemData *> Rows() {
    std::vector<CListItemData *> rows;
    for (int i = 0; i < host_.GetItemCount(); i++) rows.push_back(host_.GetRow(i));
    return rows;
  }
  int ClientWidth() {
    CRect client;
    host_.GetClientRect(&client);
    return client.Width();
  }
  // Sizes the list so that its client area is width pixels wide.
  void SetClientWidth(int width) {
    CRect outer;
    host_.GetWindowRect(&outer);
    host_.MoveWindow(0, 0, width + outer.Width() - ClientWidth(), outer.Height());
    ASSERT_EQ(ClientWidth(), width);
  }
  void Select(int index) {
    host_.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    host_.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  void Paint() {
    host_.Invalidate();
    host_.UpdateWindow();
    testkit::pump_pending();
  }
};

// ------------------------------------------------------------------ columns and images

TEST_F(WatchListTest, InitialiseMakesColumnsAndTreeImagesSizedFromTheFont) {
  // Child, visible, border, selection always shown; an owner-drawn report.
  // (The list view itself turns its scroll bar styles on and off as needed.)
  const DWORD always = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS;
  EXPECT_EQ(host_.GetStyle() & always, always);
  EXPECT_EQ(host_.GetStyle() & (LVS_TYPEMASK | LVS_OWNERDRAWFIXED), DWORD(LVS_REPORT | LVS_OWNERDRAWFIXED));
  EXPECT_EQ(host_.Initialise(2, 99, 0), LIST_Success);
  // Erasing sets the system's window colours.
  host_.SetBkColor(RGB(1, 2, 3));
  host_.Invalidate();
  host_.UpdateWindow();
  EXPECT_EQ(host_.GetBkColor(), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(host_.GetTextBkColor(), ::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(host_.GetTextColor(), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_TRUE(host_.IsInit());
  EXPECT_EQ(host_.GetHostWord(), 99);
  EXPECT_EQ(host_.GetStoredColumnCount(), 2);
  // The stored widths start at 0, so the last column takes the whole width.
  EXPECT_EQ(host_.GetStoredColumnWidth(0), 0);
  EXPECT_EQ(host_.GetStoredColumnWidth(1), ClientWidth());
  EXPECT_EQ(host_.GetColumnWidth(1), ClientWidth());

  // Eleven images, each index slot in the order of the icons.
  ASSERT_NE(host_.GetImageList(), nullptr);
  EXPECT_EQ(host_.GetImageList()->GetImageCount(), 11);
  const int *slots[] = {&CWatchList::EXPAND_IMAGE,       &CWatchList::EXPANDLINE_IMAGE,
                        &CWatchList::EXPANDLAST_IMAGE,   &CWatchList::CONTRACT_IMAGE,
                        &CWatchList::CONTRACTLINE_IMAGE, &CWatchList::CONTRACTLAST_IMAGE,
                        &CWatchList::NO_IMAGE,           &CWatchList::ITEMINSET_IMAGE,
                        &CWatchList::LASTITEM_IMAGE,     &CWatchList::LINEDOWN_IMAGE,
                        &CWatchList::LINEACROSS_IMAGE};
  for (int i = 0; i < 11; i++) EXPECT_EQ(*slots[i], i) << i;

  int width = 0, height = 0;
  host_.GetIconSizes(width, height);
  int size = text_height(host_, host_.GetFont()) + 1;
  EXPECT_EQ(width, size);
  EXPECT_EQ(height, size);
  IMAGEINFO info = {};
  ASSERT_TRUE(host_.GetImageList()->GetImageInfo(0, &info));
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, size);

  // A larger font: larger images, and items one pixel taller than them.
  CFont big;
  ASSERT_TRUE(big.CreatePointFont(240, "Arial"));
  host_.SetFont(&big);
  int bigSize = text_height(host_, &big) + 1;
  ASSERT_GT(bigSize, size);
  host_.GetIconSizes(width, height);
  EXPECT_EQ(width, bigSize);
  EXPECT_EQ(height, bigSize);
  EXPECT_EQ(host_.GetImageList()->GetImageCount(), 11);
  WatchRow(Value("x", VT_Integer));
  CRect item;
  ASSERT_TRUE(host_.GetItemRect(0, &item, LVIR_BOUNDS));
  EXPECT_EQ(item.Height(), bigSize + 1);
  host_.OnFinalise();
  host_.SetFont(nullptr);
}

TEST_F(WatchListTest, ColumnSetUpStoresWidthsAndReportsRefusal) {
  host_.Initialise(2, 0, 0);
  EXPECT_EQ(host_.SetColumnInfo(0, LVCFMT_LEFT, 120, "Expression", LVCF_WIDTH | LVCF_TEXT), LIST_Success);
  EXPECT_EQ(host_.GetStoredColumnWidth(0), 120);
  EXPECT_EQ(host_.GetColumnWidth(0), 120);
  // Without the width bit nothing is stored.
  EXPECT_EQ(host_.SetColumnInfo(1, LVCFMT_LEFT, 33, "Value", LVCF_TEXT), LIST_Success);
  EXPECT_EQ(host_.GetStoredColumnWidth(1), ClientWidth());
  // A column the list does not have.
  EXPECT_EQ(host_.SetColumnInfo(7, LVCFMT_LEFT, 50, "none", LVCF_WIDTH | LVCF_TEXT), LIST_ColumnRefused);
}

TEST_F(WatchListTest, ResizeGivesTheLastColumnTheRestOrScalesEveryColumn) {
  // Before Initialise nothing happens.
  host_.ResizeListColumns(0);
  EXPECT_EQ(host_.GetStoredColumnCount(), 0);

  host_.Initialise(3, 0, 0);
  const int W = ClientWidth();
  host_.SetColumnInfo(0, LVCFMT_LEFT, 100, "", LVCF_WIDTH);
  host_.SetColumnInfo(1, LVCFMT_LEFT, 50, "", LVCF_WIDTH);
  host_.SetColumnInfo(2, LVCFMT_LEFT, 10, "", LVCF_WIDTH);
  // Mode 0: the last column grows by W - (100 + 50 + 10).
  host_.ResizeListColumns(0);
  EXPECT_EQ(host_.GetStoredColumnWidth(2), W - 150);
  EXPECT_EQ(host_.GetColumnWidth(2), W - 150);
  EXPECT_EQ(host_.GetColumnWidth(0), 100);

  // The minimum last column bounds it from below.
  host_.SetColumnInfo(0, LVCFMT_LEFT, W - 60, "", LVCF_WIDTH);
  host_.SetMinLastCol(40);
  host_.ResizeListColumns(0);
  EXPECT_EQ(host_.GetStoredColumnWidth(2), 40);
  // Never negative, even with no minimum.
  host_.SetMinLastCol(0);
  host_.SetColumnInfo(0, LVCFMT_LEFT, W + 500, "", LVCF_WIDTH);
  host_.ResizeListColumns(0);
  EXPECT_EQ(host_.GetStoredColumnWidth(2), 0);

  // Any other mode scales: stored 100, 60, 40 (sum 200) into W.
  host_.SetColumnInfo(0, LVCFMT_LEFT, 100, "", LVCF_WIDTH);
  host_.SetColumnInfo(1, LVCFMT_LEFT, 60, "", LVCF_WIDTH);
  host_.SetColumnInfo(2, LVCFMT_LEFT, 40, "", LVCF_WIDTH);
  host_.ResizeListColumns(1);
  int first = 100 * W / 200, second = 60 * W / 200;
  EXPECT_EQ(host_.GetStoredColumnWidth(0), first);
  EXPECT_EQ(host_.GetStoredColumnWidth(1), second);
  EXPECT_EQ(host_.GetStoredColumnWidth(2), W - first - second);
  EXPECT_EQ(host_.GetColumnWidth(2), W - first - second);

  // All widths 0: nothing to scale, nothing changes (no division by 0).
  for (int c = 0; c < 3; c++) host_.SetColumnInfo(c, LVCFMT_LEFT, 0, "", LVCF_WIDTH);
  host_.ResizeListColumns(1);
  for (int c = 0; c < 3; c++) {
    EXPECT_EQ(host_.GetStoredColumnWidth(c), 0) << c;
    EXPECT_EQ(host_.GetColumnWidth(c), 0) << c;
  }
}

TEST_F(WatchListTest, ScalingGivesEachColumnItsExactShareRoundedDown) {
  // Client widths whose shares are whole or nearly so; a floating-point ratio
  // (58 / 200 = 0.29) gives one pixel less than the share on some builds.
  struct Case {
    int client;
    int stored[3];
    int scaled[3];
  };
  const Case kCases[] = {
      {58, {100, 60, 40}, {29, 17, 12}},
      {410, {100, 60, 40}, {205, 123, 82}},
      {328, {10, 70, 80}, {20, 143, 165}},
  };
  host_.Initialise(3, 0, 0);
  for (const Case &c : kCases) {
    SetClientWidth(c.client);
    for (int col = 0; col < 3; col++) host_.SetColumnInfo(col, LVCFMT_LEFT, c.stored[col], "", LVCF_WIDTH);
    host_.ResizeListColumns(1);
    for (int col = 0; col < 3; col++) {
      EXPECT_EQ(host_.GetStoredColumnWidth(col), c.scaled[col]) << c.client << " column " << col;
      EXPECT_EQ(host_.GetColumnWidth(col), c.scaled[col]) << c.client << " column " << col;
    }
  }
}

TEST_F(WatchListTest, HeaderMessageRereadsAColumnWidth) {
  host_.Initialise(2, 0, 0);
  host_.SetColumnInfo(0, LVCFMT_LEFT, 80, "", LVCF_WIDTH);
  // The list view changes the width behind the stored one's back.
  host_.SetColumnWidth(0, 140);
  EXPECT_EQ(host_.GetStoredColumnWidth(0), 80);
  CHeaderCtrl *header = host_.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(host_.SendMessage(WM_LIST_HEADER_CHANGE, reinterpret_cast<WPARAM>(header->m_hWnd), 0), 0);
  EXPECT_EQ(host_.GetStoredColumnWidth(0), 140);
}

// ------------------------------------------------------------------ unit groups

TEST_F(WatchListTest, AddItemFilesRowsUnderTheirUnitsGroup) {
  host_.Initialise(2, 0, 1);
  CString core0 = "core0", core1 = "core1", core2 = "core2";
  CListOrgWatchData *a = Loose("a");
  EXPECT_EQ(host_.AddItem(a, unit(0), &core0, 0, TRUE), LIST_Success);
  CListUnitData *g0 = host_.FindUnitGroup(core0);
  ASSERT_NE(g0, nullptr);
  // The group row is a closed top-level item; its row has no item yet.
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g0}));
  EXPECT_EQ(a->GetParent(), g0);
  EXPECT_EQ(a->GetLevel(), 1);
  EXPECT_EQ(a->GetUnit(), unit(0));
  EXPECT_EQ(g0->GetUnitName(), core0);
  EXPECT_EQ(g0->GetOwnerId(), 7UL);

  // A second unit's group goes to the top.
  CListOrgWatchData *b = Loose("b");
  host_.AddItem(b, unit(1), &core1, 0, TRUE);
  CListUnitData *g1 = host_.FindUnitGroup(core1);
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g1, g0}));
  EXPECT_EQ(host_.GetUnitMapCount(), 2);

  host_.SetAllowed(true);
  g0->Expand(1, false);
  g1->Expand(0, false);
  ASSERT_EQ(Rows(), std::vector<CListItemData *>({g1, b, g0, a}));

  // An open group in the middle: in front of the next group row.
  CListOrgWatchData *c = Loose("c");
  host_.AddItem(c, unit(1), &core1, 0, TRUE);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g1, b, c, g0, a}));
  // The last group: at the end of the list.
  CListOrgWatchData *d = Loose("d");
  host_.AddItem(d, unit(0), &core0, 0, TRUE);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g1, b, c, g0, a, d}));
  // A closed group: only its children grow.
  g1->Contract(0);
  CListOrgWatchData *e = Loose("e");
  host_.AddItem(e, unit(1), &core1, 0, TRUE);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g1, g0, a, d}));
  EXPECT_EQ(g1->GetChildCount(), 3);
  EXPECT_EQ(g1->GetChild(2), e);
  // The group row's unit is the one its first row brought.
  EXPECT_EQ(e->GetUnit(), unit(1));

  // A new unit whose row has no expression: the group row is still made.
  CListOrgWatchData *bare = new CListOrgWatchData(0, 0);
  EXPECT_EQ(host_.AddItem(bare, unit(2), &core2, 0, TRUE), LIST_NoIDExpression);
  CListUnitData *g2 = host_.FindUnitGroup(core2);
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->GetChildCount(), 0);
  EXPECT_EQ(bare->GetParent(), nullptr);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g2, g1, g0, a, d}));
  delete bare;
}

// Any client reads an item's name cell as text, though the list draws the
// items itself: a group row gives its unit's name, a value row its value's
// name; the value cell, drawn by the host's display module, gives none.
TEST_F(WatchListTest, ItemTextsAreTheNamesTheRowsDraw) {
  host_.Initialise(2, 0, 1);
  CString core0 = "core0";
  host_.AddItem(Loose("counter"), unit(0), &core0, 0, TRUE);
  host_.SetAllowed(true);
  host_.FindUnitGroup(core0)->Expand(0, false);
  ASSERT_EQ(host_.GetItemCount(), 2);
  struct Case {
    int row, column, room;
    const char *text;
  };
  const Case cases[] = {
      {0, 0, 64, "core0"},
      {1, 0, 64, "counter"},
      {1, 1, 64, ""},
      {1, 0, 4, "cou"},  // a short buffer takes the start of the name
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column) + "/" + std::to_string(c.room));
    char narrow[64] = "junk";
    LVITEMA item = {};
    item.iSubItem = c.column;
    item.pszText = narrow;
    item.cchTextMax = c.room;
    host_.SendMessage(LVM_GETITEMTEXTA, WPARAM(c.row), LPARAM(&item));
    EXPECT_STREQ(narrow, c.text);
    wchar_t wide[64] = L"junk";
    LVITEMW witem = {};
    witem.iSubItem = c.column;
    witem.pszText = wide;
    witem.cchTextMax = c.room;
    host_.SendMessage(LVM_GETITEMTEXTW, WPARAM(c.row), LPARAM(&witem));
    EXPECT_EQ(std::wstring(wide), std::wstring(c.text, c.text + strlen(c.text)));
  }
}

TEST_F(WatchListTest, AddItemToAPlainListInsertsAtTheIndex) {
  host_.Initialise(2, 0, 0);
  CListOrgWatchData *a = Loose("a");
  CListOrgWatchData *b = Loose("b");
  EXPECT_EQ(host_.AddItem(a, unit(0), nullptr, 0, TRUE), LIST_Success);
  EXPECT_EQ(host_.AddItem(b, unit(1), nullptr, 0, TRUE), LIST_Success);
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({b, a}));
  EXPECT_EQ(b->GetUnit(), unit(1));
  EXPECT_EQ(host_.GetUnitMapCount(), 0);
  EXPECT_EQ(host_.FindItemIndex(a), 1);
  CListOrgWatchData *bare = new CListOrgWatchData(0, 0);
  EXPECT_EQ(host_.AddItem(bare, unit(0), nullptr, 0, TRUE), LIST_NoIDExpression);
  EXPECT_EQ(host_.GetItemCount(), 2);
  EXPECT_EQ(host_.FindItemIndex(bare), -1);
  delete bare;
}

TEST_F(WatchListTest, DeleteKeyOnAGroupRowTakesItsRowsAndFreesItsName) {
  host_.Initialise(2, 0, 1);
  host_.SetAllowed(true);
  CString core0 = "core0", core1 = "core1";
  host_.AddItem(Loose("a"), unit(0), &core0, 0, TRUE);
  host_.AddItem(Loose("b"), unit(0), &core0, 0, TRUE);
  // A plain row named like the other unit: deleting it keeps that unit's group.
  CListOrgWatchData *namesake = Loose("core0");
  host_.AddItem(namesake, unit(1), &core1, 0, TRUE);
  CListUnitData *g0 = host_.FindUnitGroup(core0);
  CListUnitData *g1 = host_.FindUnitGroup(core1);
  ASSERT_TRUE(g0 && g1);
  g1->Expand(0, false);
  g0->Expand(2, false);
  ASSERT_EQ(host_.GetItemCount(), 5);  // g1, namesake, g0, a, b

  Select(1);
  testkit::post_key(host_.m_hWnd, VK_DELETE);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 4; }));
  EXPECT_EQ(host_.FindUnitGroup(core0), g0);
  EXPECT_EQ(g1->GetChildCount(), 0);
  EXPECT_EQ(host_.GetUnitMapCount(), 2);

  // The group row of core0 (index 1 now) goes with both of its rows.
  Select(1);
  testkit::post_key(host_.m_hWnd, VK_DELETE);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 1; }));
  EXPECT_EQ(Rows(), std::vector<CListItemData *>({g1}));
  EXPECT_EQ(host_.FindUnitGroup(core0), nullptr);
  EXPECT_EQ(host_.GetUnitMapCount(), 1);

  // The name makes a new group again.
  host_.AddItem(Loose("c"), unit(0), &core0, 0, TRUE);
  CListUnitData *again = host_.FindUnitGroup(core0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetChildCount(), 1);

  // The last groups go: the map is empty.
  host_.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  testkit::post_key(host_.m_hWnd, VK_DELETE);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 0; }));
  EXPECT_EQ(host_.GetUnitMapCount(), 0);
  EXPECT_EQ(host_.GetUnitMapHashTableSize(), UINT(CWatchList::kUnitMapBuckets));
}

TEST_F(WatchListTest, DeleteKeySparesGeneratedRows) {
  host_.Initialise(2, 0, 0);
  host_.SetAllowed(true);
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  ChildrenAnswer({Value("m", VT_Integer)});
  CListOrgWatchData *row = WatchRow(s);
  ASSERT_EQ(row->Expand(0, false), LIST_Success);
  ASSERT_EQ(host_.GetItemCount(), 2);
  // The member row was made by the program: Delete leaves it.
  Select(1);
  testkit::post_key(host_.m_hWnd, VK_DELETE);
  testkit::pump_pending();
  EXPECT_EQ(host_.GetItemCount(), 2);
}

// ------------------------------------------------------------------ keys and clicks

class TreeRowsTest : public WatchListTest {
 protected:
  void SetUp() override {
    WatchListTest::SetUp();
    host_.Initialise(2, 0, 0);
    host_.SetColumnInfo(0, LVCFMT_LEFT, 150, "", LVCF_WIDTH);
    host_.ResizeListColumns(0);
    host_.SetAllowed(true);
    // Two structures of two members each.
    for (const char *name : {"second", "first"}) {
      CDBE_Value *s = Value(name, VT_Struct);
      s->SetDereferenciable(true);
      rows_.insert(rows_.begin(), WatchRow(s));
    }
    host_.Script(REQ_GetChildren, [this](tagROUTER_BLOCK &b) {
      CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
      list->AddValue(Value("m1", VT_Integer));
      list->AddValue(Value("m2", VT_Integer));
      b.status = ROUTER_Ok;
    });
    Paint();
  }
  // The centre of a top-level row's +/- box: the first icon square of its item.
  POINT BoxCentre(int index) {
    CRect item;
    host_.GetItemRect(index, &item, LVIR_BOUNDS);
    int w = 0, h = 0;
    host_.GetIconSizes(w, h);
    return POINT{item.left + w / 2, item.top + h / 2};
  }
  std::vector<CListOrgWatchData *> rows_;  // first, second
};

TEST_F(TreeRowsTest, KeypadPlusOpensAndMinusClosesTheSelectedRow) {
  ASSERT_EQ(host_.GetItemCount(), 2);
  Select(1);
  testkit::post_key(host_.m_hWnd, VK_ADD);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 4; }));
  EXPECT_TRUE(rows_[1]->IsExpanded());
  EXPECT_FALSE(rows_[0]->IsExpanded());
  EXPECT_EQ(host_.GetRow(2)->GetParent(), rows_[1]);
  EXPECT_EQ(host_.GetRow(3)->GetLevel(), 1);
  Paint();
  Select(1);
  testkit::post_key(host_.m_hWnd, VK_SUBTRACT);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 2; }));
  EXPECT_FALSE(rows_[1]->IsExpanded());
  EXPECT_EQ(rows_[1]->GetChildCount(), 2);  // the member rows are kept
}

TEST_F(TreeRowsTest, AClickOnTheBoxOfAnotherRowOpensThatRow) {
  Select(0);
  POINT box = BoxCentre(1);
  testkit::post_mouse(host_.m_hWnd, WM_LBUTTONDOWN, box.x, box.y, MK_LBUTTON);
  testkit::post_mouse(host_.m_hWnd, WM_LBUTTONUP, box.x, box.y);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.GetItemCount() == 4; }));
  EXPECT_FALSE(rows_[0]->IsExpanded());
  EXPECT_TRUE(rows_[1]->IsExpanded());
  EXPECT_EQ(host_.GetRow(1), rows_[1]);
  // A click beside the box (in the value column) opens nothing.
  Paint();
  CRect item;
  host_.GetItemRect(0, &item, LVIR_BOUNDS);
  testkit::post_mouse(host_.m_hWnd, WM_LBUTTONDOWN, 200, item.top + 2, MK_LBUTTON);
  testkit::post_mouse(host_.m_hWnd, WM_LBUTTONUP, 200, item.top + 2);
  testkit::pump_pending();
  EXPECT_FALSE(rows_[0]->IsExpanded());
  EXPECT_EQ(host_.GetItemCount(), 4);
}

TEST_F(TreeRowsTest, ListWantsAllKeys) { EXPECT_NE(host_.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0); }

// ------------------------------------------------------------------ the value column by pixels

class ValueColumnTest : public WatchListTest {
 protected:
  void Columns(int global) {
    host_.Initialise(2, 0, global);
    host_.SetColumnInfo(0, LVCFMT_LEFT, 120, "", LVCF_WIDTH);
    host_.ResizeListColumns(0);
  }
  // The value cell of an item in the picture's (window) co-ordinates.
  RECT ValueCell(int index) {
    CRect item;
    host_.GetItemRect(index, &item, LVIR_BOUNDS);
    CRect window;
    host_.GetWindowRect(&window);
    POINT origin = {0, 0};
    host_.ClientToScreen(&origin);
    int dx = origin.x - window.left, dy = origin.y - window.top;
    return RECT{item.left + 120 + dx, item.top + 1 + dy, item.right + dx, item.bottom + dy};
  }
  // The columns of the cell that hold a pixel of the colour: first and last
  // (-1 when none).
  struct InkSpan {
    int first, last;
  };
  InkSpan Ink(const testkit::Picture &picture, const RECT &cell, COLORREF colour) {
    testkit::Rgb rgb = testkit::rgb_of(colour);
    int first = -1, last = -1;
    for (int x = cell.left; x < cell.right && x < picture.width; x++)
      for (int y = cell.top; y < cell.bottom && y < picture.height; y++)
        if (tev3list_test::near_colour(picture.at(x, y), rgb)) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
  int Extent(const char *text) {
    CClientDC dc(&host_);
    CFont *before = dc.SelectObject(host_.GetFont());
    int cx = dc.GetTextExtent(text, int(strlen(text))).cx;
    dc.SelectObject(before);
    return cx;
  }
  testkit::Picture Capture() {
    host_.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    frame_.SetFocus();
    Paint();
    testkit::Picture picture;
    EXPECT_TRUE(testkit::capture_window(host_.m_hWnd, picture));
    return picture;
  }
};

TEST_F(ValueColumnTest, ChangedAggregateIsRedAndAGroupRowShowsBraces) {
  Columns(1);
  CString core0 = "core0";
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  CListOrgWatchData *row = new CListOrgWatchData(0, 0);
  row->SetExpression(s, 7);
  host_.AddItem(row, unit(0), &core0, 0, TRUE);
  host_.SetAllowed(true);
  host_.FindUnitGroup(core0)->Expand(0, false);
  ASSERT_EQ(host_.GetItemCount(), 2);
  ASSERT_NE(row->GetDTBInfo(), nullptr);
  // Read twice, changed the second time.
  row->GetDTBInfo()->SetModified(MOD_Changed);
  row->GetDTBInfo()->SetModified(MOD_Changed);
  ASSERT_EQ(row->GetDTBInfo()->GetModifiedState(), MOD_Changed);

  testkit::Picture picture = Capture();
  COLORREF text = host_.GetTextColor();
  // The group row: "{...}" in the text colour, as wide as that text.
  RECT groupCell = ValueCell(0);
  auto groupInk = Ink(picture, groupCell, text);
  ASSERT_GE(groupInk.first, groupCell.left);
  EXPECT_LE(groupInk.last - groupCell.left, Extent("{...}"));
  EXPECT_GT(groupInk.last - groupCell.left, Extent("{..."));
  EXPECT_EQ(Ink(picture, groupCell, RGB(255, 0, 0)).first, -1);
  // The changed structure: "{...}" in red, nothing in the text colour.
  RECT cell = ValueCell(1);
  auto red = Ink(picture, cell, RGB(255, 0, 0));
  ASSERT_GE(red.first, cell.left);
  EXPECT_LE(red.last - cell.left, Extent("{...}"));
  EXPECT_GT(red.last - cell.left, Extent("{..."));
  EXPECT_EQ(Ink(picture, cell, text).first, -1);
}

TEST_F(ValueColumnTest, OpenStructureWithoutMembersReadsEmpty) {
  Columns(0);
  host_.SetAllowed(true);
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  CListOrgWatchData *row = WatchRow(s);
  row->Expand(0, false);  // REQ_GetChildren unanswered: open, no members
  ASSERT_TRUE(row->IsExpanded());
  ASSERT_EQ(row->GetChildCount(), 0);
  testkit::Picture picture = Capture();
  RECT cell = ValueCell(0);
  auto ink = Ink(picture, cell, host_.GetTextColor());
  ASSERT_GE(ink.first, cell.left);
  EXPECT_GT(ink.last - cell.left, Extent("{...} (E"));
  EXPECT_LE(ink.last - cell.left, Extent("{...} (Empty)"));
}

TEST_F(ValueColumnTest, FailedFormattingDrawsTheStatusAndOpensNoBox) {
  testkit::MessageBoxSink sink;  // any box would fail the test
  Columns(0);
  // The host draws nothing and answers an error status in the record.
  host_.Script(REQ_FormatValue, [](tagROUTER_BLOCK &b) {
    reinterpret_cast<CDisplayData *>(b.second)->status = 4450;  // low bits 2
    b.status = ROUTER_Ok;
  });
  WatchRow(Value("i", VT_Unsigned, 5));
  testkit::Picture picture = Capture();
  Capture();  // a second repaint opens no box either
  RECT cell = ValueCell(0);
  auto ink = Ink(picture, cell, host_.GetTextColor());
  ASSERT_GE(ink.first, cell.left);
  EXPECT_GT(ink.last - cell.left, Extent("445"));
  EXPECT_LE(ink.last - cell.left, Extent("4450"));
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_GE(host_.Count(REQ_FormatValue), 2);
}

// A row whose name fails to draw.
class ThrowingRow : public CListOrgWatchData {
 public:
  void DrawEntry(RECT &, CDC *) override { throw 42; }
};

TEST_F(ValueColumnTest, ItemColoursFollowSelectionAndHiddenAndAFailingRowIsSwallowed) {
  Columns(0);
  CListOrgWatchData *plain = WatchRow(Value("plain", VT_Unsigned, 1), 0);
  CListOrgWatchData *hidden = WatchRow(Value("hidden", VT_Unsigned, 2), 1);
  hidden->SetHidden(TRUE);
  ThrowingRow *failing = new ThrowingRow;
  failing->SetExpression(Value("failing", VT_Unsigned, 3), 7);
  failing->Initialise(&host_, 2, TRUE, TRUE);
  WatchRow(Value("after", VT_Unsigned, 4), 3);
  ASSERT_EQ(host_.GetRow(0), plain);
  ASSERT_EQ(host_.GetItemCount(), 4);
  host_.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  frame_.SetFocus();
  // Row 0 selected; the list shows its selection without the focus.
  host_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Paint();
  testkit::Picture picture;
  ASSERT_TRUE(testkit::capture_window(host_.m_hWnd, picture));
  RECT selected = ValueCell(0);
  selected.left -= 120;  // the whole item
  testkit::Rgb highlight = testkit::rgb_of(::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(testkit::count_color(picture, selected, highlight), (selected.right - selected.left) * 4);
  // The hidden row's name is in the grey text colour, not the list's.
  RECT name = ValueCell(1);
  name.right = name.left;
  name.left -= 120;
  EXPECT_GE(Ink(picture, name, ::GetSysColor(COLOR_GRAYTEXT)).first, 0);
  EXPECT_EQ(Ink(picture, name, host_.GetTextColor()).first, -1);
  // The failing row's drawing stops without harm; the row after it is drawn.
  RECT afterName = ValueCell(3);
  afterName.right = afterName.left;
  afterName.left -= 120;
  EXPECT_GE(Ink(picture, afterName, host_.GetTextColor()).first, 0);
  EXPECT_TRUE(::IsWindow(host_.m_hWnd));
}

TEST_F(WatchListTest, HeaderEndTrackStoresTheNewWidth) {
  host_.Initialise(2, 0, 0);
  host_.SetColumnInfo(0, LVCFMT_LEFT, 80, "", LVCF_WIDTH);
  CHeaderCtrl *header = host_.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  item.cxy = 133;
  NMHEADERA notify = {};
  notify.hdr.hwndFrom = header->m_hWnd;
  notify.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(header->m_hWnd));
  notify.hdr.code = HDN_ENDTRACKA;
  notify.iItem = 0;
  notify.pitem = &item;
  EXPECT_EQ(host_.SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify)), 0);
  EXPECT_EQ(host_.GetStoredColumnWidth(0), 133);
}

}  // namespace list_window_test
