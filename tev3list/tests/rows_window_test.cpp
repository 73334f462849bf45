// The rows where they draw, over a scripted list in a window: where the
// +/- box lands, the tree images in the text colour, and a click on the box
// of a drawn row.
#include <gtest/gtest.h>

#include "list_fixture.h"
#include "window_harness.h"

namespace tev3list_rows_window_test {

using tev3list_test::ListFixture;

// Where the +/- box lands: one 16-pixel square per tree level, column 0 for
// every row without a parent whatever its level field says.
TEST(ListItemDataTest, BoxPositionFollowsTheParentNotTheLevelField) {
  CDC screen;
  screen.Attach(::GetDC(nullptr));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
  // The parent owns its children: top deletes the other two.
  CListOrgData *top = new CListOrgData(1, 0), *child = new CListOrgData(1, 1), *grandchild = new CListOrgData(0, 1);
  CListOrgData orphan(0, 0);
  child->SetParent(top);
  top->AddChild(child);
  grandchild->SetParent(child);
  child->AddChild(grandchild);
  orphan.SetLevel(3);
  struct Case {
    const char *name;
    CListItemData *row;
    int boxLeft;
  } cases[] = {
      {"top-level", top, 10},
      {"child", child, 26},
      {"grandchild", grandchild, 42},
      {"orphan at level 3", &orphan, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RECT cell = {10, 4, 200, 20};
    c.row->DrawEntryImages(&dc, cell, nullptr);
    EXPECT_EQ(c.row->GetBoxRect().left, c.boxLeft);
    EXPECT_EQ(c.row->GetBoxRect().right, c.boxLeft + 16);
    EXPECT_EQ(c.row->GetBoxRect().top, 4);
    EXPECT_EQ(c.row->GetBoxRect().bottom, 20);
    EXPECT_EQ(cell.left, c.boxLeft + 16);
  }
  delete top;
  ::ReleaseDC(nullptr, screen.Detach());
}

// The tree images in the text colour: an ancestor line in the column of an
// ancestor that has later siblings, nothing there for a last child, and
// nothing drawn outside the cell.
using TreeImagesTest = ListFixture;

TEST_F(TreeImagesTest, AncestorLineOnlyBesideLaterSiblings) {
  host_.Initialise(2, 0, 0);
  int w = 0, h = 0;
  host_.GetIconSizes(w, h);
  ASSERT_GT(w, 0);
  CClientDC screen(&host_);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8 * w, h + 8));
  CBitmap *before = dc.SelectObject(&bitmap);
  auto inks = [&](int left, int right) {
    int n = 0;
    for (int x = left; x < right; x++)
      for (int y = 0; y < h + 8; y++) n += (dc.GetPixel(x, y) & 0xFFFFFF) == 0;
    return n;
  };
  struct Case {
    const char *name;
    bool childHasSibling;
  } cases[] = {{"child with a later sibling", true}, {"last child", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CListOrgData *top = new CListOrgData(1, 0), *child = new CListOrgData(1, 1),
                 *grandchild = new CListOrgData(0, 1);
    child->SetParent(top);
    top->AddChild(child);
    if (c.childHasSibling) {
      CListOrgData *sibling = new CListOrgData(0, 1);
      sibling->SetParent(top);
      top->AddChild(sibling);
    }
    grandchild->SetParent(child);
    child->AddChild(grandchild);
    grandchild->Initialise(&host_, 0, FALSE, FALSE);
    dc.FillSolidRect(0, 0, 8 * w, h + 8, RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    RECT cell = {0, 4, 6 * w, 4 + h};
    grandchild->DrawEntryImages(&dc, cell, host_.GetImageList());
    EXPECT_EQ(cell.left, 3 * w);
    EXPECT_EQ(inks(0, w), 0);  // column 0 belongs to top-level rows
    EXPECT_EQ(inks(w, 2 * w) > 0, c.childHasSibling);
    EXPECT_GT(inks(2 * w, 3 * w), 0);  // the row's own last-item glyph
    EXPECT_EQ(inks(3 * w, 8 * w), 0);
    delete top;
  }
  dc.SelectObject(before);
}

using GroupRowTest = ListFixture;

// A click inside the +/- box opens a closed row and closes an open one;
// elsewhere it does nothing.
TEST_F(GroupRowTest, ClickOnTheBoxTogglesTheRow) {
  CListUnitData *group = new CListUnitData(1, 0);
  group->SetUnitData("core0", 5);
  group->Initialise(&host_, 0, TRUE, FALSE);
  CListOrgWatchData *a = WatchRow(Value("a", VT_Integer), 0, false);
  a->SetParent(group);
  group->AddChild(a);
  CClientDC dc(&host_);
  RECT cell = {0, 0, 100, 16};
  group->DrawEntryImages(&dc, cell, host_.GetImageList());
  RECT box = group->GetBoxRect();
  POINT inside = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  POINT outside = {box.right + 20, inside.y};
  EXPECT_FALSE(group->HandleSingleClick(0, outside));
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_TRUE(group->HandleSingleClick(0, inside));
  EXPECT_EQ(host_.GetItemCount(), 2);
  EXPECT_TRUE(group->HandleSingleClick(0, inside));
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_FALSE(group->IsExpanded());
}

}  // namespace tev3list_rows_window_test
