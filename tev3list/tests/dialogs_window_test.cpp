// The Array Expansion and Default Display Options dialogs as the lists run
// them, driven from the harness's CBT hook: the proposed range, "Expand All"
// disabling, the default button after an edit, the validation with its
// message texts in the sink and the focus on the failing field, the capacity
// of a full list, and the format tree with its selected item and Apply-to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_dialogs.h"
#include "list_fixture.h"
#include "test_doubles.h"
#include "tev3list_res.h"
#include "window_harness.h"

namespace dialogs_window_test {

using tev3list_test::ListFixture;

// The capacity warning up to its number. Tests append the count of places left, so a list with 10
// left ends in "10" and a full one in "0".
const char kCapacityText[] =
    "The number of elements requested exceeds available list capacity\nElement available = ";

// Runs DoArrayExpansionDialog on a live list. A handler registered for the template works the
// controls while the modal call is still running, so the tests collect what they see in locals and
// compare after the call returns.
class ArrayExpansionTest : public ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    host_.Initialise(2, 0, 0);
  }
  // Builds an array value whose expression and size supply the dialog's caption, such as
  // "table[20]". No expansion bounds are set, so they read -1 and -1 until a dialog is accepted.
  CDBE_Value *Array(const char *expression, int count) {
    CDBE_Value *array = Value(expression, VT_Array);
    array->SetExprString(expression);
    array->SetSize(count);
    array->SetDereferenciable(true);
    return array;
  }
  // Items without rows, so that the list's capacity runs low.
  void Fill(int items) {
    // Redraw is off during the loop because repainting for each of up to 29990 insertions would be
    // slow. It has to be switched on again afterwards, or the list would stay unpainted.
    host_.SetRedraw(FALSE);
    // Inserting at the current count appends, so calls add up: Fill(29990) followed by Fill(10)
    // leaves 30000 items.
    for (int i = 0; i < items; i++) host_.InsertItem(host_.GetItemCount(), "");
    host_.SetRedraw(TRUE);
  }
  void TearDown() override {
    // The items from Fill have no rows behind them, so they go before the base fixture takes down
    // the rest.
    host_.DeleteAllItems();
    ListFixture::TearDown();
  }
  // The dialog has no Cancel button: Escape sends IDCANCEL.
  static void escape(HWND dlg) { SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
  // A control id missing from the dialog gives a null window, which also reads as disabled.
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  // DM_GETDEFID returns DC_HASDEFID in the high word and the button's id in the low word. Without
  // a default button the result is 0.
  static int default_button(HWND dlg) {
    LRESULT r = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : 0;
  }
  // Gives the id only when the focused window is a direct child of the dialog, otherwise 0. It has
  // to be called while the dialog is open.
  static int focus_id(HWND dlg) {
    HWND focus = GetFocus();
    return focus && GetParent(focus) == dlg ? GetDlgCtrlID(focus) : 0;
  }
};

TEST_F(ArrayExpansionTest, SmallArrayWithoutBoundsNeedsNoDialog) {
  testkit::DialogDriver driver;
  // The handler is there for the failing case: if a dialog did open, it would be closed again
  // instead of holding the test in its modal loop, and handled() would then report it.
  driver.on_template(IDD_ARRAY_EXPANSION, [](HWND dlg) { escape(dlg); });
  CDBE_Value *array = Array("small", 15);
  // The result is 0 when no dialog was needed, 1 when a range was accepted and 2 when the
  // expansion was cancelled.
  EXPECT_EQ(host_.DoArrayExpansionDialog(array), 0);
  EXPECT_EQ(driver.handled(), 0);
  int last = 0, first = 0;
  // The last index is the first argument and the first index the second. Both locals start at 0,
  // so reading -1 proves that the call wrote them.
  array->GetExpansionBounds(last, first);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(first, -1);
  // The threshold was asked for with 16 preset.
  ASSERT_NE(host_.Last(REQ_ArrayExpansionLimit), nullptr);
}

TEST_F(ArrayExpansionTest, ProposesTheFirstThresholdElementsAndLimitsToThem) {
  testkit::DialogDriver driver;
  std::string caption, start, end;
  bool expandAll = false;
  int defaultBefore = 0, defaultAfter = 0;
  driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
    caption = testkit::item_text(dlg, IDC_ARRAY_CAPTION);
    start = testkit::item_text(dlg, IDC_START_ELEMENT);
    end = testkit::item_text(dlg, IDC_END_ELEMENT);
    expandAll = enabled(dlg, IDC_EXPAND_ALL);
    defaultBefore = default_button(dlg);
    // Changing the text is enough to move the default from "Expand All" to the limit button, so
    // Enter would then apply the typed range. The default is therefore read on both sides of this
    // edit.
    testkit::set_item_text(dlg, IDC_END_ELEMENT, "12");
    defaultAfter = default_button(dlg);
    testkit::click(dlg, IDC_LIMIT_EXPANSION);
  });
  CDBE_Value *array = Array("table", 20);
  EXPECT_EQ(host_.DoArrayExpansionDialog(array), 1);
  ASSERT_EQ(driver.handled(), 1);
  EXPECT_EQ(caption, "table[20]");
  EXPECT_EQ(start, "0");
  EXPECT_EQ(end, "15");
  EXPECT_TRUE(expandAll);
  EXPECT_EQ(defaultBefore, IDC_EXPAND_ALL);
  EXPECT_EQ(defaultAfter, IDC_LIMIT_EXPANSION);
  int last = 0, first = 0;
  array->GetExpansionBounds(last, first);
  EXPECT_EQ(last, 12);
  EXPECT_EQ(first, 0);
}

TEST_F(ArrayExpansionTest, ExpandAllTakesEveryElementAndCancelKeepsTheBounds) {
  CDBE_Value *array = Array("all", 40);
  // The reply is an int written through the block's first pointer, replacing the preset 16. With 8
  // the proposal for an array without bounds is 0 to 0 + 8 - 1 = 7. The script stays in force for
  // both openings below.
  host_.Script(REQ_ArrayExpansionLimit, [](tagROUTER_BLOCK &b) { *reinterpret_cast<int *>(b.first) = 8; });
  {
    testkit::DialogDriver driver;
    std::string end;
    driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
      end = testkit::item_text(dlg, IDC_END_ELEMENT);
      testkit::click(dlg, IDC_EXPAND_ALL);
    });
    EXPECT_EQ(host_.DoArrayExpansionDialog(array), 1);
    EXPECT_EQ(end, "7");  // the host's threshold of 8
  }
  int last = 0, first = 0;
  array->GetExpansionBounds(last, first);
  // "Expand All" stores the whole array and ignores the proposed end of 7: 40 elements end at
  // index 39.
  EXPECT_EQ(last, 39);
  EXPECT_EQ(first, 0);
  {
    testkit::DialogDriver driver;
    std::string start, end;
    driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
      start = testkit::item_text(dlg, IDC_START_ELEMENT);
      end = testkit::item_text(dlg, IDC_END_ELEMENT);
      escape(dlg);
    });
    // Stored bounds take precedence over the threshold, so this opening proposes 0 to 39 rather
    // than 0 to 7. Escape yields 2 and writes nothing back.
    EXPECT_EQ(host_.DoArrayExpansionDialog(array), 2);
    EXPECT_EQ(start, "0");  // the bounds set before are proposed
    EXPECT_EQ(end, "39");
  }
  array->GetExpansionBounds(last, first);
  EXPECT_EQ(last, 39);
  EXPECT_EQ(first, 0);
}

TEST_F(ArrayExpansionTest, ExpandAllIsDisabledAboveTheElementLimit) {
  struct {
    int count;
    // The highest index decides: 4097 elements end at 4096 and still allow the button, 4098 end at
    // 4097 and do not.
    bool enabled;
  } cases[] = {{4097, true}, {4098, false}, {100000, false}};
  for (const auto &c : cases) {
    testkit::DialogDriver driver;
    // Starts as the opposite of the expected value, so the check fails if the handler never ran.
    bool expandAll = !c.enabled;
    driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
      expandAll = enabled(dlg, IDC_EXPAND_ALL);
      escape(dlg);
    });
    EXPECT_EQ(host_.DoArrayExpansionDialog(Array("big", c.count)), 2) << c.count;
    EXPECT_EQ(expandAll, c.enabled) << c.count;
  }
}

TEST_F(ArrayExpansionTest, FourThousandNinetySixElementsAreRefusedAndOneFewerAccepted) {
  testkit::MessageBoxSink sink({IDOK});
  testkit::DialogDriver driver;
  int focus = 0;
  bool stillOpen = false;
  driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
    testkit::set_item_text(dlg, IDC_START_ELEMENT, "0");
    // Both ends count, so 0 to 4096 is 4097 elements and is refused, while 0 to 4095 is exactly
    // 4096 and passes.
    testkit::set_item_text(dlg, IDC_END_ELEMENT, "4096");
    testkit::click(dlg, IDC_LIMIT_EXPANSION);
    // The state and the focus must be read between the two clicks, because the second one is
    // accepted and closes the dialog.
    stillOpen = IsWindow(dlg) && IsWindowVisible(dlg);
    focus = focus_id(dlg);
    testkit::set_item_text(dlg, IDC_END_ELEMENT, "4095");
    testkit::click(dlg, IDC_LIMIT_EXPANSION);
  });
  CDBE_Value *array = Array("wide", 10000);
  EXPECT_EQ(host_.DoArrayExpansionDialog(array), 1);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(focus, IDC_END_ELEMENT);
  std::vector<testkit::MessageBoxSink::Box> boxes = sink.boxes();
  // Only the refused click may raise a box. The assertion stops the test here, since boxes[0]
  // would not exist otherwise.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The number of elements is restricted to 4096 elements");
  EXPECT_EQ(boxes[0].caption, "Warning");
  // The type also carries the button bits, so the mask isolates the icon before the comparison.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  int last = 0, first = 0;
  array->GetExpansionBounds(last, first);
  EXPECT_EQ(last, 4095);
  EXPECT_EQ(first, 0);
}

TEST_F(ArrayExpansionTest, StartOutsideTheArrayFailsOnTheStartField) {
  testkit::MessageBoxSink sink({IDOK});
  testkit::DialogDriver driver;
  int focus = 0;
  driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
    // The indices of 20 elements run from 0 to 19, so 20 is the first one outside.
    testkit::set_item_text(dlg, IDC_START_ELEMENT, "20");
    testkit::click(dlg, IDC_LIMIT_EXPANSION);
    focus = focus_id(dlg);
    // A failed check leaves the dialog open, so the handler must close it itself. That is why the
    // call returns 2.
    escape(dlg);
  });
  EXPECT_EQ(host_.DoArrayExpansionDialog(Array("arr", 20)), 2);
  EXPECT_EQ(focus, IDC_START_ELEMENT);
  EXPECT_EQ(sink.boxes().size(), 1u);  // the framework's range text
}

TEST_F(ArrayExpansionTest, ListCapacityBoundsTheRangeAndAFullListAsksNothing) {
  // The list holds at most 30000 items, which leaves room for 10.
  Fill(29990);
  {
    testkit::MessageBoxSink sink({IDOK});
    testkit::DialogDriver driver;
    std::string proposedEnd;
    bool expandAll = true;
    int focus = 0;
    driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
      proposedEnd = testkit::item_text(dlg, IDC_END_ELEMENT);
      expandAll = enabled(dlg, IDC_EXPAND_ALL);
      testkit::set_item_text(dlg, IDC_START_ELEMENT, "5");
      testkit::set_item_text(dlg, IDC_END_ELEMENT, "15");  // 11 elements
      testkit::click(dlg, IDC_LIMIT_EXPANSION);
      // Read before the corrected end is entered, while the focus is still where the refused range
      // put it.
      focus = focus_id(dlg);
      testkit::set_item_text(dlg, IDC_END_ELEMENT, "14");  // 10 elements
      testkit::click(dlg, IDC_LIMIT_EXPANSION);
    });
    CDBE_Value *array = Array("buf", 100);
    EXPECT_EQ(host_.DoArrayExpansionDialog(array), 1);
    // The threshold of 16 would propose 0 to 15, but 10 free places cut it to 0 to 9. "Expand All"
    // is disabled for the same reason, as 100 elements cannot fit.
    EXPECT_EQ(proposedEnd, "9");
    EXPECT_FALSE(expandAll);
    EXPECT_EQ(focus, IDC_END_ELEMENT);
    std::vector<testkit::MessageBoxSink::Box> boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(kCapacityText) + "10");
    EXPECT_EQ(boxes[0].caption, "Warning");
    int last = 0, first = 0;
    array->GetExpansionBounds(last, first);
    EXPECT_EQ(last, 14);
    EXPECT_EQ(first, 5);
  }
  // A full list: the message once, cancelled, no dialog.
  Fill(10);
  {
    testkit::MessageBoxSink sink({IDOK});
    testkit::DialogDriver driver;
    driver.on_template(IDD_ARRAY_EXPANSION, [](HWND dlg) { escape(dlg); });
    CDBE_Value *array = Array("buf2", 100);
    // 100 elements would normally open the dialog. With no place left the call warns by itself and
    // reports a cancel, so the bounds stay unset.
    EXPECT_EQ(host_.DoArrayExpansionDialog(array), 2);
    EXPECT_EQ(driver.handled(), 0);
    std::vector<testkit::MessageBoxSink::Box> boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(kCapacityText) + "0");
    int last = 0, first = 0;
    array->GetExpansionBounds(last, first);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(first, -1);
  }
}

// ------------------------------------------------------------------ Default Display Options

class DisplayOptionsTest : public ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    host_.Initialise(2, 0, 0);
    // Answers the list's request for formats by filling the enumeration passed in the block. The
    // arguments after the first are label, group (empty for none), size and format id. The order
    // mixes sizes and groups, so a correctly ordered tree cannot come from insertion order alone.
    host_.Script(REQ_EnumDisplayFormats, [](tagROUTER_BLOCK &b) {
      CDisplayEnumeration *formats = reinterpret_cast<CDisplayEnumeration *>(b.first);
      formats->add("n", "Hex64", "", 8, 21);
      formats->add("n", "Char", "", 0, 1);
      formats->add("n", "Q31", "Fixed", 4, 12);
      formats->add("n", "Hex32", "", 4, 11);
      formats->add("n", "Default", "", 0, 2);
      b.status = ROUTER_Ok;
    });
  }
  // The tree's items as "label" lines, children indented by two blanks.
  static void Walk(HWND tree, HTREEITEM item, int depth, std::vector<std::string> &out) {
    // The loop follows siblings and the recursion follows children, so lines come out in the order
    // of a fully expanded tree. A null item ends both.
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
      char text[64] = {};
      TVITEMA tv = {};
      tv.mask = TVIF_TEXT;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = sizeof text;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
      out.push_back(std::string(2 * depth, ' ') + text);
      Walk(tree, TreeView_GetChild(tree, item), depth + 1, out);
    }
  }
  // The buffer starts zeroed, so an item that cannot be read, such as a null selection, gives an
  // empty string.
  static std::string Text(HWND tree, HTREEITEM item) {
    char text[64] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
  }
  // Searches each item's subtree before its next sibling and returns the first match from the top,
  // or null. Labels used with it should be unique in the tree.
  static HTREEITEM Find(HWND tree, HTREEITEM item, const std::string &label) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
      if (Text(tree, item) == label) return item;
      if (HTREEITEM found = Find(tree, TreeView_GetChild(tree, item), label)) return found;
    }
    return nullptr;
  }
};

TEST_F(DisplayOptionsTest, TreeBySizeAndGroupWithTheListsFormatSelected) {
  // 12 is the id of "Q31", two levels down under "Size 4" and "Fixed", so the preselection has to
  // reach a nested item.
  host_.SetFormat(12, true);
  host_.SetRefresh(1);
  unsigned long asked = 0;
  // Reports success but leaves the name and parameters untouched, so the row ends up with a menu
  // option and not an external format.
  host_.Script(REQ_GetExternalFormat, [&asked](tagROUTER_BLOCK &b) {
    tagEXTERNAL_FORMAT *record = reinterpret_cast<tagEXTERNAL_FORMAT *>(b.first);
    asked = record->format;
    record->status = ROUTER_Ok;
  });
  CDBE_Value *v = Value("v", VT_Unsigned, 1);
  CListOrgWatchData *row = WatchRow(v);
  ASSERT_NE(row->GetDTBInfo(), nullptr);

  testkit::DialogDriver driver;
  std::vector<std::string> tree;
  std::string selected;
  bool defaultOnly = false, all = true;
  driver.on_template(IDD_DISPLAY_OPTIONS, [&](HWND dlg) {
    HWND treeWnd = GetDlgItem(dlg, IDC_FORMAT_TREE);
    Walk(treeWnd, TreeView_GetRoot(treeWnd), 0, tree);
    // The initial selection and radio buttons have to be read before the handler changes them
    // below.
    selected = Text(treeWnd, TreeView_GetSelection(treeWnd));
    defaultOnly = IsDlgButtonChecked(dlg, IDC_APPLY_DEFAULT_ONLY) == BST_CHECKED;
    all = IsDlgButtonChecked(dlg, IDC_APPLY_ALL) == BST_CHECKED;
    // "Hex32" has id 11, which the format, the external request and the row's menu option must all
    // show after OK.
    TreeView_SelectItem(treeWnd, Find(treeWnd, TreeView_GetRoot(treeWnd), "Hex32"));
    testkit::click(dlg, IDC_APPLY_ALL);
    testkit::click(dlg, IDOK);
  });
  host_.OnHandlePropertyDlg();
  ASSERT_EQ(driver.handled(), 1);
  std::vector<std::string> expected = {"Char",    "Default", "Size 4", "  Hex32",
                                       "  Fixed", "    Q31", "Size 8", "  Hex64"};
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(selected, "Q31");
  EXPECT_TRUE(defaultOnly);  // refresh 1 presets "Default only"
  EXPECT_FALSE(all);
  // OK: the list takes the chosen format and Apply-to, and asks for its
  // external name; the row takes the format as its menu option.
  EXPECT_EQ(host_.GetFormat(), 11u);
  EXPECT_EQ(host_.GetRefresh(), 0);
  EXPECT_EQ(asked, 11UL);
  EXPECT_EQ(row->GetDTBInfo()->GetMenuOption(), 11u);
}

TEST_F(DisplayOptionsTest, CancelChangesNothingAndAGroupItemChoosesNoFormat) {
  host_.SetFormat(21, true);
  {
    testkit::DialogDriver driver;
    driver.on_template(IDD_DISPLAY_OPTIONS, [](HWND dlg) { testkit::click(dlg, IDCANCEL); });
    host_.OnHandlePropertyDlg();
    EXPECT_EQ(driver.handled(), 1);
  }
  EXPECT_EQ(host_.GetFormat(), 21u);
  // Checked before the second dialog, whose OK may send requests of its own. Up to here neither
  // setting the format nor cancelling has asked for an external name.
  EXPECT_EQ(host_.Count(REQ_GetExternalFormat), 0);
  {
    testkit::DialogDriver driver;
    std::string selected;
    driver.on_template(IDD_DISPLAY_OPTIONS, [&](HWND dlg) {
      HWND treeWnd = GetDlgItem(dlg, IDC_FORMAT_TREE);
      selected = Text(treeWnd, TreeView_GetSelection(treeWnd));
      // "Fixed" is a group node without a format of its own. Accepting it replaces the list's
      // format 21 with 0 rather than keeping the old one.
      TreeView_SelectItem(treeWnd, Find(treeWnd, TreeView_GetRoot(treeWnd), "Fixed"));
      testkit::click(dlg, IDOK);
    });
    host_.OnHandlePropertyDlg();
    EXPECT_EQ(selected, "Hex64");
  }
  EXPECT_EQ(host_.GetFormat(), 0u);
}

TEST_F(DisplayOptionsTest, AnExternalFormatReplacesTheRowsFormatsUnlessTheyAreTheUsers) {
  host_.Script(REQ_GetExternalFormat, [](tagROUTER_BLOCK &b) {
    tagEXTERNAL_FORMAT *record = reinterpret_cast<tagEXTERNAL_FORMAT *>(b.first);
    *record->name = "fixed16";
    *record->parameters = "q=15";
    record->status = ROUTER_Ok;
  });
  CListOrgWatchData *plain = WatchRow(Value("plain", VT_Unsigned, 1));
  CListOrgWatchData *mine = WatchRow(Value("mine", VT_Unsigned, 2));
  CDisplayFormat *user = new CDisplayFormat("%x");
  // This mark is what sets the row apart from the plain one: a refresh value of 1 spares formats
  // that carry it, 0 does not.
  user->setUserStyle(true);
  mine->GetDTBInfo()->SetDisplayFormat(user);

  // The arguments start with the refresh value and the format id. Calling this directly applies
  // the properties without opening the dialog.
  host_.SetProperties(1, 30, false);
  CString name, parameters;
  host_.GetExternalDisplayInfo(name, parameters);
  EXPECT_STREQ(name, "fixed16");
  EXPECT_STREQ(parameters, "q=15");
  // The cast gives null if the row still holds another kind of format, so the assertion guards the
  // calls below.
  CDisplayFormatExternal *external = dynamic_cast<CDisplayFormatExternal *>(plain->GetDTBInfo()->GetDisplayFormat());
  ASSERT_NE(external, nullptr);
  EXPECT_STREQ(external->getFormat(), "fixed16");
  EXPECT_STREQ(external->getFormatParams(), "q=15");
  // With an external format in place the menu option reads as all ones, not as the id 30 that was
  // passed.
  EXPECT_EQ(plain->GetDTBInfo()->GetMenuOption(), 0xFFFFFFFFu);
  // Refresh set: the user's own format stays.
  EXPECT_EQ(mine->GetDTBInfo()->GetDisplayFormat(), user);

  // Refresh clear and no external name: every row takes the menu option.
  host_.Unscript(REQ_GetExternalFormat);
  host_.SetProperties(0, 31, false);
  EXPECT_EQ(mine->GetDTBInfo()->GetMenuOption(), 31u);
  EXPECT_EQ(plain->GetDTBInfo()->GetMenuOption(), 31u);
  // The user's format is read through the raw pointer after the menu option took over, so the row
  // must not destroy it on that switch. It now counts as the pane's default.
  EXPECT_TRUE(user->isPaneDefault());
}

}  // namespace dialogs_window_test

namespace dialogs_window_test {

// Help: the button asks for the template's help, a help request on a control
// of the options dialog for that control's context pop-up.
TEST_F(DisplayOptionsTest, HelpButtonAndHelpRequestsReachTheApplication) {
  CWinApp *app = AfxGetApp();
  // The application object outlives single tests, so only the increase counts: one call for the
  // button and one for the help request.
  int calls = app->m_nHelpCalls;
  DWORD_PTR buttonData = 0, requestData = 0;
  UINT buttonCommand = 0, requestCommand = 0;
  testkit::DialogDriver driver;
  driver.on_template(IDD_DISPLAY_OPTIONS, [&](HWND dlg) {
    testkit::click(dlg, IDC_TEV3LIST_HELP);
    // Each help call overwrites these fields, so the button's values are copied before the request
    // is sent.
    buttonData = app->m_dwLastHelpData;
    buttonCommand = app->m_nLastHelpCommand;
    // Imitates the message Windows sends for F1 on a control, with the control's window and id
    // filled in.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = IDC_APPLY_ALL;
    info.hItemHandle = GetDlgItem(dlg, IDC_APPLY_ALL);
    EXPECT_EQ(SendMessageA(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    requestData = app->m_dwLastHelpData;
    requestCommand = app->m_nLastHelpCommand;
    testkit::click(dlg, IDCANCEL);
  });
  host_.OnHandlePropertyDlg();
  EXPECT_EQ(app->m_nHelpCalls, calls + 2);
  // The button passes 0x20000 plus the template's id as a help context, while the control request
  // passes the bare control id as a pop-up.
  EXPECT_EQ(buttonData, DWORD_PTR(0x20000 + IDD_DISPLAY_OPTIONS));
  EXPECT_EQ(buttonCommand, UINT(HELP_CONTEXT));
  EXPECT_EQ(requestData, DWORD_PTR(IDC_APPLY_ALL));
  EXPECT_EQ(requestCommand, UINT(HELP_CONTEXTPOPUP));
}

TEST_F(ArrayExpansionTest, HelpButtonAsksForTheTemplatesHelp) {
  CWinApp *app = AfxGetApp();
  DWORD_PTR data = 0;
  testkit::DialogDriver driver;
  driver.on_template(IDD_ARRAY_EXPANSION, [&](HWND dlg) {
    testkit::click(dlg, IDC_TEV3LIST_HELP);
    data = app->m_dwLastHelpData;
    escape(dlg);
  });
  // 30 elements exceed the preset threshold of 16, so the dialog opens. Help leaves it open, and
  // the Escape that follows gives the 2.
  EXPECT_EQ(host_.DoArrayExpansionDialog(Array("arr", 30)), 2);
  EXPECT_EQ(data, DWORD_PTR(0x20000 + IDD_ARRAY_EXPANSION));
}

}  // namespace dialogs_window_test
