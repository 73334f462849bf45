// The watch and variable list's own operations as a real window: the texts of
// the value column (pixel probes of their extent), the in-place edit on a
// double click and the whole-array text edit with its restore, the array
// re-expansion, the selection for "add to view", the merged format options
// and the tool tip hand-over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "list_dialogs.h"
#include "list_fixture.h"
#include "pixel_probes.h"
#include "test_doubles.h"
#include "tev3list_res.h"
#include "window_harness.h"

namespace values_window_test {

using tev3list_test::ListFixture;

CUnit *some_unit() {
  static char unit;
  return reinterpret_cast<CUnit *>(&unit);
}

class ValueListTest : public ListFixture {
 protected:
  static const int kNameWidth = 120;
  void Columns(int global = 0) {
    host_.Initialise(2, 0, global);
    host_.SetColumnInfo(0, LVCFMT_LEFT, kNameWidth, "", LVCF_WIDTH);
    host_.ResizeListColumns(0);
  }
  void Paint() {
    host_.Invalidate();
    host_.UpdateWindow();
    testkit::pump_pending();
  }
  int Extent(const char *text) {
    CClientDC dc(&host_);
    CFont *before = dc.SelectObject(host_.GetFont());
    int cx = dc.GetTextExtent(text, int(strlen(text))).cx;
    dc.SelectObject(before);
    return cx;
  }
  // The right-most column of the value cell of an item holding the text
  // colour, relative to the cell's left edge; -1 when the cell is blank.
  int InkRight(const testkit::Picture &picture, int index) {
    CRect item;
    host_.GetItemRect(index, &item, LVIR_BOUNDS);
    CRect window;
    host_.GetWindowRect(&window);
    POINT origin = {0, 0};
    host_.ClientToScreen(&origin);
    int dx = origin.x - window.left, dy = origin.y - window.top;
    RECT cell = {item.left + kNameWidth + dx, item.top + 1 + dy, item.right + dx, item.bottom + dy};
    testkit::Rgb ink = testkit::rgb_of(host_.GetTextColor());
    int right = -1;
    for (int x = cell.left; x < cell.right && x < picture.width; x++)
      for (int y = cell.top; y < cell.bottom && y < picture.height; y++)
        if (tev3list_test::near_colour(picture.at(x, y), ink)) {
          right = x - cell.left;
          break;
        }
    return right;
  }
  // The centre of the value cell of an item, where a double click edits.
  POINT ValuePoint(int index) {
    CRect item;
    host_.GetItemRect(index, &item, LVIR_BOUNDS);
    return POINT{kNameWidth + 20, (item.top + item.bottom) / 2};
  }
  CDBE_Value *Array(const char *name, int count, const char *text, bool charString) {
    CDBE_Value *array = Value(name, VT_Array, 0, text);
    array->SetSize(count);
    array->SetDereferenciable(true);
    array->SetCharString(charString);
    return array;
  }
};

// ------------------------------------------------------------------ value texts

TEST_F(ValueListTest, ValueColumnTexts) {
  Columns();
  host_.SetAllowed(true);
  struct Case {
    const char *what;
    const char *text;  // what the cell must read
    CDBE_Value *value;
  };
  CDBE_Value *gone = Value("gone", VT_Integer);
  gone->SetValid(false);
  CDBE_Value *why = Value("why", VT_Integer);
  why->SetValid(false);
  why->SetTarget("no such frame");
  CDBE_Value *unknown = Value("unknown", VT_Integer);
  CDBE_Value *textValue = Value("txt", VT_Text, 0, "hello world");
  textValue->SetDereferenciable(true);
  std::vector<Case> cases = {
      {"invalid without target", "Expression out of scope", gone},
      {"invalid with its reason", "no such frame", why},
      {"a type the host does not draw", "Expression cannot be found", unknown},
      {"array without text", "[5]", Array("a5", 5, "", false)},
      {"array with text", "[12] \"abcdefgh\"", Array("a12", 12, "abcdefgh", false)},
      {"empty character string", "[3] \"\"", Array("s3", 3, "", true)},
      {"text value", "hello world", textValue},
  };
  // Each row at the end of the list, in table order.
  for (size_t i = 0; i < cases.size(); i++) {
    CListOrgWatchData *row = WatchRow(cases[i].value, int(i));
    // A text value shows its own text when it can be opened.
    if (cases[i].value == textValue) row->SetExpandable(TRUE);
  }
  ASSERT_EQ(host_.GetItemCount(), int(cases.size()));
  host_.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  frame_.SetFocus();
  Paint();
  testkit::Picture picture;
  ASSERT_TRUE(testkit::capture_window(host_.m_hWnd, picture));
  for (size_t i = 0; i < cases.size(); i++) {
    std::string text = cases[i].text;
    // The ink ends inside the last character of the text.
    int right = InkRight(picture, int(i));
    EXPECT_GT(right, Extent(text.substr(0, text.size() - 1).c_str()) - 1) << cases[i].what;
    EXPECT_LE(right, Extent(text.c_str())) << cases[i].what;
  }
}

// ------------------------------------------------------------------ double clicks

TEST_F(ValueListTest, DoubleClickEditsTheValueCellInPlace) {
  Columns();
  long result = 533;
  CDisplayData seen = {};
  host_.Script(REQ_EditValue, [&](tagROUTER_BLOCK &b) {
    CDisplayData *record = reinterpret_cast<CDisplayData *>(b.second);
    seen = *record;
    record->status = result;
    *static_cast<unsigned long long *>(reinterpret_cast<CDTBBaseData *>(b.first)->GetDataPtr()) = 99;
    b.status = ROUTER_Ok;
  });
  host_.Script(REQ_WriteValue, [](tagROUTER_BLOCK &b) { b.status = ROUTER_Ok; });
  CDBE_Value *v = Value("v", VT_Unsigned, 5);
  WatchRow(v);
  Paint();
  POINT point = ValuePoint(0);
  EXPECT_FALSE(host_.HandleDoubleClick(0, point));
  ASSERT_EQ(host_.Count(REQ_EditValue), 1);
  EXPECT_EQ(host_.Count(REQ_WriteValue), 1);
  EXPECT_EQ(v->GetData(), 99ULL);
  // The editor's cell: right of the name column, one column wide.
  EXPECT_EQ(seen.cell.left, kNameWidth + 1);
  EXPECT_EQ(seen.cell.right, kNameWidth + 1 + host_.GetColumnWidth(1));
  EXPECT_EQ(seen.list, &host_);

  // Over the name column nothing is edited.
  POINT name = {10, point.y};
  host_.HandleDoubleClick(0, name);
  EXPECT_EQ(host_.Count(REQ_EditValue), 1);
  // Nor for an item without a row.
  host_.HandleDoubleClick(5, point);
  EXPECT_EQ(host_.Count(REQ_EditValue), 1);
}

TEST_F(ValueListTest, ReturnKeyEditsTheSelectedRow) {
  Columns();
  host_.Script(REQ_EditValue, [](tagROUTER_BLOCK &b) { b.status = ROUTER_Ok; });
  WatchRow(Value("v", VT_Unsigned, 5));
  Paint();
  host_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  host_.SetFocus();
  testkit::post_key(host_.m_hWnd, VK_RETURN);
  ASSERT_TRUE(testkit::pump_until([&] { return host_.Count(REQ_EditValue) == 1; }));
}

TEST_F(ValueListTest, GroupRowsAreNotEdited) {
  Columns(1);
  CString core = "core";
  CListOrgWatchData *row = new CListOrgWatchData(0, 0);
  row->SetExpression(Value("v", VT_Unsigned, 5), 7);
  host_.AddItem(row, some_unit(), &core, 0, TRUE);
  Paint();
  POINT point = ValuePoint(0);
  EXPECT_FALSE(host_.HandleDoubleClick(0, point));
  EXPECT_EQ(host_.Count(REQ_EditValue), 0);
}

// An array of eight characters of which elements 0 to 3 are shown: the double
// click edits the whole array as text, then the shown range comes back.
TEST_F(ValueListTest, WholeArrayIsEditedAsTextAndThePartShownRestored) {
  Columns();
  host_.SetAllowed(true);
  CDBE_Value *array = Array("chars", 8, "abcdefgh", true);
  array->SetExpansionBounds(3, 0);
  // The children request answers the elements within the bounds (all when
  // unset).
  host_.Script(REQ_GetChildren, [this](tagROUTER_BLOCK &b) {
    CDBE_Value *value = reinterpret_cast<CDBE_Value *>(b.first);
    int last = -1, first = -1;
    value->GetExpansionBounds(last, first);
    if (first < 0) first = 0;
    if (last < 0) last = value->GetSize() - 1;
    CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
    for (int i = first; i <= last; i++) {
      char name[8];
      snprintf(name, sizeof name, "[%d]", i);
      list->AddValue(Value(name, VT_Char, 'a' + i));
    }
    b.status = ROUTER_Ok;
  });
  int childrenDuringEdit = -1, lastDuringEdit = 0, firstDuringEdit = 0;
  CListOrgWatchData *row = nullptr;
  host_.Script(REQ_EditValue, [&](tagROUTER_BLOCK &b) {
    childrenDuringEdit = row->GetChildCount();
    array->GetExpansionBounds(lastDuringEdit, firstDuringEdit);
    b.status = ROUTER_Ok;
  });
  row = WatchRow(array);
  ASSERT_EQ(row->Expand(0, false), LIST_Success);
  ASSERT_EQ(host_.GetItemCount(), 5);
  Paint();
  POINT point = ValuePoint(0);
  EXPECT_FALSE(host_.HandleDoubleClick(0, point));
  EXPECT_EQ(host_.Count(REQ_EditValue), 1);
  EXPECT_EQ(childrenDuringEdit, 8);
  EXPECT_EQ(lastDuringEdit, -1);
  EXPECT_EQ(firstDuringEdit, 0);
  EXPECT_STREQ(row->GetDTBInfo()->GetFormatTypeName(), "string_array");
  EXPECT_EQ(row->GetDTBInfo()->GetDisplayFormat(), nullptr);
  // Afterwards: the old bounds and the open row with its four elements.
  int last = 0, first = 0;
  array->GetExpansionBounds(last, first);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(row->IsExpanded());
  EXPECT_EQ(row->GetChildCount(), 4);
  EXPECT_EQ(host_.GetItemCount(), 5);
}

TEST_F(ValueListTest, ArrayWithoutTextOpensOnADoubleClickInsteadOfEditing) {
  Columns();
  host_.SetAllowed(true);
  CDBE_Value *array = Array("ints", 2, "", false);
  ChildrenAnswer({Value("[0]", VT_Integer), Value("[1]", VT_Integer)});
  CListOrgWatchData *row = WatchRow(array);
  Paint();
  // The double click goes to the row's +/- box handling: the point must lie
  // in the box for the row to open, which a value-cell point does not.
  POINT point = ValuePoint(0);
  host_.HandleDoubleClick(0, point);
  EXPECT_EQ(host_.Count(REQ_EditValue), 0);
  EXPECT_FALSE(row->IsExpanded());
}

// ------------------------------------------------------------------ array re-expansion

TEST_F(ValueListTest, ArrayExpansionOfAnElementReopensItsArrayWithTheNewBounds) {
  Columns();
  host_.SetAllowed(true);
  CDBE_Value *array = Array("buf", 40, "", false);
  array->SetExpansionBounds(3, 0);
  host_.Script(REQ_GetChildren, [this](tagROUTER_BLOCK &b) {
    CDBE_Value *value = reinterpret_cast<CDBE_Value *>(b.first);
    int last = -1, first = -1;
    value->GetExpansionBounds(last, first);
    CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
    for (int i = first; i <= last; i++) list->AddValue(Value("e", VT_Integer, unsigned(i)));
    b.status = ROUTER_Ok;
  });
  CListOrgWatchData *row = WatchRow(array);
  ASSERT_EQ(row->Expand(0, false), LIST_Success);
  ASSERT_EQ(host_.GetItemCount(), 5);
  testkit::DialogDriver driver;
  driver.on_template(IDD_ARRAY_EXPANSION, [](HWND dlg) {
    testkit::set_item_text(dlg, IDC_START_ELEMENT, "10");
    testkit::set_item_text(dlg, IDC_END_ELEMENT, "11");
    testkit::click(dlg, IDC_LIMIT_EXPANSION);
  });
  host_.OnArrayExpansion(2);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(row->GetChildCount(), 2);
  EXPECT_EQ(host_.GetItemCount(), 3);
  EXPECT_TRUE(row->IsExpanded());
  // A top-level row has no array above it: nothing happens.
  host_.OnArrayExpansion(0);
  EXPECT_EQ(driver.handled(), 1);
}

// ------------------------------------------------------------------ add to view

TEST_F(ValueListTest, SelectionForAddTakesSelectedRowsOnceAndSkipsGroups) {
  Columns(1);
  host_.SetAllowed(true);
  CString core = "core";
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  CListOrgWatchData *structure = new CListOrgWatchData(0, 0);
  structure->SetExpression(s, 7);
  CListOrgWatchData *plain = new CListOrgWatchData(0, 0);
  plain->SetExpression(Value("p", VT_Integer), 7);
  host_.AddItem(structure, some_unit(), &core, 0, TRUE);
  host_.AddItem(plain, some_unit(), &core, 0, TRUE);
  host_.FindUnitGroup(core)->Expand(0, false);
  ChildrenAnswer({Value("m", VT_Integer)});
  structure->Expand(1, false);
  ASSERT_EQ(host_.GetItemCount(), 4);  // group, s, s.m, p

  testkit::MessageBoxSink sink({IDOK});
  CPtrArray out;
  // Nothing selected: string 3, 8966.
  EXPECT_EQ(host_.BuildSelectionForAdd(&out, 5), LIST_NoValidRows);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.boxes()[0].text,
            "There were no valid items to add to the view. Select at least one valid data item to add.");
  // Only the group row selected: nothing qualifies either.
  host_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  sink.expect(IDOK);
  EXPECT_EQ(host_.BuildSelectionForAdd(&out, 5), LIST_NoValidRows);
  EXPECT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(out.GetSize(), 0);

  // Everything selected: the structure (its member comes with it) and p.
  host_.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(host_.BuildSelectionForAdd(&out, 5), 4UL);
  ASSERT_EQ(out.GetSize(), 2);
  tagADD_SELECTION *first = static_cast<tagADD_SELECTION *>(out[0]);
  tagADD_SELECTION *second = static_cast<tagADD_SELECTION *>(out[1]);
  EXPECT_EQ(first->size, long(sizeof(tagADD_SELECTION)));
  EXPECT_EQ(first->row, structure);
  EXPECT_EQ(first->option, 5);
  EXPECT_TRUE(first->text.IsEmpty());
  EXPECT_EQ(first->unit, some_unit());
  EXPECT_EQ(first->context, nullptr);
  EXPECT_EQ(second->row, plain);
  for (int i = 0; i < out.GetSize(); i++) delete static_cast<tagADD_SELECTION *>(out[i]);
  // A row without a unit adds nothing.
  CPtrArray none;
  CListOrgWatchData loose(0, 0);
  host_.AddArrayItem(&loose, &none, 1);
  host_.AddArrayItem(nullptr, &none, 1);
  EXPECT_EQ(none.GetSize(), 0);
}

// ------------------------------------------------------------------ format options

TEST_F(ValueListTest, FormatOptionsMergeTheSelectedRows) {
  Columns();
  CListOrgWatchData *a = WatchRow(Value("a", VT_Unsigned, 1), 0);
  CListOrgWatchData *b = WatchRow(Value("b", VT_Float, 2), 1);
  CDBE_Value *s = Value("s", VT_Struct);
  WatchRow(s, 2);
  a->GetDTBInfo()->SetSize(VS_4);
  a->GetDTBInfo()->SetFormatTypeName("int");
  a->GetDTBInfo()->SetDisplayFormat(new CDisplayFormat("%u"));
  b->GetDTBInfo()->SetSize(VS_8);
  b->GetDTBInfo()->SetFormatTypeName("float");

  // One row: its size, type, name and a copy of its format.
  host_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  host_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // a structure counts for nothing
  CDTBWatchData one(0, VS_Unknown, MOD_NeverRead, nullptr);
  host_.CalcFormatOptions(&one);
  EXPECT_EQ(one.GetSize(), VS_4);
  EXPECT_EQ(one.GetType(), VT_Unsigned);
  EXPECT_STREQ(one.GetFormatTypeName(), "int");
  ASSERT_NE(one.GetDisplayFormat(), nullptr);
  EXPECT_NE(one.GetDisplayFormat(), a->GetDTBInfo()->GetDisplayFormat());
  EXPECT_STREQ(one.GetDisplayFormat()->getDisplayDefinition(), "%u");

  // Two rows: sizes and types ORed, the differing name and the format gone.
  host_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  CDTBWatchData two(0, VS_Unknown, MOD_NeverRead, nullptr);
  host_.CalcFormatOptions(&two);
  EXPECT_EQ(int(two.GetSize()), 4 | 8);
  EXPECT_EQ(int(two.GetType()), VT_Unsigned | VT_Float);
  EXPECT_STREQ(two.GetFormatTypeName(), "");
  EXPECT_EQ(two.GetDisplayFormat(), nullptr);
}

// ------------------------------------------------------------------ tool tips

TEST_F(ValueListTest, ToolTipHandOverAnswersTheListsFormerToolTip) {
  Columns();
  HWND before = reinterpret_cast<HWND>(host_.SendMessage(LVM_GETTOOLTIPS));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&frame_));
  CToolTipCtrl *old = host_.SetToolTips(&tip);
  // The list view's own message (not the tree view's, which a list view
  // ignores and answers 0): the tool tip the list had comes back.
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(old ? old->m_hWnd : nullptr, before);
  // Back to the list's own before the test's tool tip goes.
  host_.SendMessage(LVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(before));
}

}  // namespace values_window_test
