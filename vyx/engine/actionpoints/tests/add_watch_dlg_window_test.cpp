// The Add Watch dialog in its window (template 112), driven as the user
// drives it, over a real router on the fake engine and the program's site
// manager: evaluating, the Add To View button, the initial expression,
// adding rows to a Watch view, the engine's answers to an evaluation, a row
// the list refuses and a dismissed context menu.  Every box goes to the sink.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "add_watch_dlg.h"
#include "list_requests.h"
#include "list_rows.h"
#include "router_points_fixture.h"
#include "site_tables.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace actionpoints_test {
namespace {

// An entry of the array the Watch view was sent, copied when it arrived.
struct SentEntry {
  long size;
  CListOrgWatchData *row;
  long option;
  std::string text;
  CUnit *unit;
  CQuillet *context;
};

class AddWatchDlgWindowTest : public RouterPointsFixture {
 protected:
  void SetUp() override {
    RouterPointsFixture::SetUp();
    // The entries of every Add Watch request, as they reach a Watch view.
    views().on_request = [this](const vyx_fakes::BarRequest &request) {
      if (request.code != SITE_AddWatch) return;
      const CPtrArray *entries = static_cast<const CPtrArray *>(static_cast<const void *>(request.data));
      for (int i = 0; entries && i < entries->GetSize(); ++i) {
        const tagADD_SELECTION *entry = static_cast<const tagADD_SELECTION *>(entries->GetAt(i));
        sent_.push_back({entry->size, entry->row, entry->option, static_cast<const char *>(entry->text), entry->unit,
                         entry->context});
      }
    };
  }
  void TearDown() override {
    views().on_request = nullptr;
    RouterPointsFixture::TearDown();
  }

  // Shows the dialog and runs the action in it, then closes it; the action
  // ran once.
  void Run(CAddWatchDlg &dialog, const std::function<void(HWND)> &action) {
    testkit::DialogDriver driver;
    driver.on_template(IDD_ADD_WATCH, [&](HWND hDlg) {
      action(hDlg);
      testkit::click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1, driver.handled());
  }

  static bool Enabled(HWND hDlg, int id) { return ::IsWindowEnabled(::GetDlgItem(hDlg, id)) != FALSE; }
  static bool Selected(CWatchOnlyListEx &list, int row) {
    return (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
  }
  // Exactly these rows selected, as the user's clicks leave them.
  static void Select(CWatchOnlyListEx &list, const std::vector<int> &rows) {
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  static std::vector<std::string> Texts(const testkit::MessageBoxSink &sink) {
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  std::vector<SentEntry> sent_;
};

TEST_F(AddWatchDlgWindowTest, EvaluatingAnEmptyExpressionAsksTheEngineNothing) {
  CAddWatchDlg dialog(site_man_, router_);
  testkit::MessageBoxSink boxes;
  std::string processor;
  int rows = -1;
  bool add_enabled = true;
  Run(dialog, [&](HWND hDlg) {
    processor = testkit::item_text(hDlg, IDC_ADDWATCH_PROCESSOR);
    testkit::set_item_text(hDlg, IDC_ADDWATCH_EXPRESSION, "");
    testkit::click(hDlg, IDC_ADDWATCH_EVALUATE);
    rows = dialog.GetList().GetItemCount();
    add_enabled = Enabled(hDlg, IDC_ADDWATCH_ADD_TO_VIEW);
  });
  // The current unit is chosen; nothing was evaluated or added.
  EXPECT_EQ(std::string(static_cast<const char *>(unit_->GetName())), processor);
  EXPECT_EQ(0, rows);
  EXPECT_FALSE(add_enabled);
  EXPECT_TRUE(EngineCalls(kCreateItem).empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AddWatchDlgWindowTest, AnInitialExpressionIsEvaluatedAtOnceAndItsRowSelected) {
  ScriptExpression(Value("count"));
  CAddWatchDlg dialog(site_man_, router_);
  dialog.SetInitialExpression("count");
  testkit::MessageBoxSink boxes;
  std::string expression;
  int rows = -1;
  bool group_selected = true, row_selected = false, add_enabled = false;
  Run(dialog, [&](HWND hDlg) {
    expression = testkit::item_text(hDlg, IDC_ADDWATCH_EXPRESSION);
    CWatchOnlyListEx &list = dialog.GetList();
    rows = list.GetItemCount();
    group_selected = Selected(list, 0);
    row_selected = Selected(list, 1);
    add_enabled = Enabled(hDlg, IDC_ADDWATCH_ADD_TO_VIEW);
  });
  EXPECT_EQ("count", expression);
  ASSERT_EQ(1u, Asked().size());
  EXPECT_EQ("count", Asked()[0].text);
  EXPECT_EQ(static_cast<CDBE_Context *>(thread_), Asked()[0].context);
  // The unit's group row, expanded, and the value's row under it, selected.
  EXPECT_EQ(2, rows);
  EXPECT_FALSE(group_selected);
  EXPECT_TRUE(row_selected);
  EXPECT_TRUE(add_enabled);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Which selections of the group row (0) and a value's row (1) let the rows
// be added to a view.
struct SelectionCase {
  const char *name;
  std::vector<int> rows;
  bool enabled;
};
const SelectionCase kSelectionCases[] = {
    {"only the group row", {0}, false},
    {"one other row", {1}, true},
    {"the group row and another", {0, 1}, true},
    {"nothing", {}, false},
};

TEST_F(AddWatchDlgWindowTest, AddToViewIsEnabledForMoreThanOneRowOrOneRowThatIsNotTheFirst) {
  ScriptExpression(Value("count"));
  CAddWatchDlg dialog(site_man_, router_);
  dialog.SetInitialExpression("count");
  std::vector<bool> enabled;
  Run(dialog, [&](HWND hDlg) {
    for (const SelectionCase &c : kSelectionCases) {
      Select(dialog.GetList(), c.rows);
      enabled.push_back(Enabled(hDlg, IDC_ADDWATCH_ADD_TO_VIEW));
    }
  });
  ASSERT_EQ(sizeof kSelectionCases / sizeof kSelectionCases[0], enabled.size());
  for (size_t i = 0; i < enabled.size(); ++i)
    EXPECT_EQ(kSelectionCases[i].enabled, enabled[i]) << kSelectionCases[i].name;
}

// Add To View with a view and a tab chosen: the closed Watch view opened and
// sent the entry of the selected row.
struct AddToViewCase {
  const char *name;
  int view_button;
  bool system;
  int tab_button;
  long tab;
};
const AddToViewCase kAddToViewCases[] = {
    {"Proc, Tab 3", IDC_ADDWATCH_PROC_VIEW, false, IDC_ADDWATCH_TAB3, 2},
    {"System, Tab 1", IDC_ADDWATCH_SYSTEM_VIEW, true, IDC_ADDWATCH_TAB1, 0},
};

TEST_F(AddWatchDlgWindowTest, AddToViewOpensTheChosenWatchViewAndSendsItTheSelectedRows) {
  for (const AddToViewCase &c : kAddToViewCases) {
    SCOPED_TRACE(c.name);
    sent_.clear();
    CUnit *unit = NewUnit(c.name);  // its Watch view closed
    CSiteDescriptor *watch =
        c.system ? site_man_->SystemDescriptor(SYSVIEW_Watch) : unit->GetDescriptor(PROCVIEW_Watch);
    ASSERT_NE(nullptr, watch);
    ASSERT_EQ(nullptr, watch->GetFirstBar());  // closed
    ScriptExpression(Value("count"));
    CAddWatchDlg dialog(site_man_, router_);
    dialog.SetInitialExpression("count");
    testkit::MessageBoxSink boxes;
    CListItemData *row = nullptr;
    Run(dialog, [&](HWND hDlg) {
      row = dialog.GetList().GetRow(1);
      testkit::click(hDlg, c.view_button);
      testkit::click(hDlg, c.tab_button);
      testkit::click(hDlg, IDC_ADDWATCH_ADD_TO_VIEW);
    });
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_NE(nullptr, watch->GetFirstBar());  // opened
    size_t requests = c.system ? views().system_requests(SYSVIEW_Watch, SITE_AddWatch).size()
                               : views().unit_requests(unit, PROCVIEW_Watch, SITE_AddWatch).size();
    EXPECT_EQ(1u, requests);
    ASSERT_EQ(1u, sent_.size());
    const SentEntry &entry = sent_[0];
    EXPECT_EQ(static_cast<long>(sizeof(tagADD_SELECTION)), entry.size);
    EXPECT_EQ(row, static_cast<CListItemData *>(entry.row));
    EXPECT_EQ(c.tab, entry.option);
    // The System view is told the unit's name; both get the evaluation context.
    EXPECT_EQ(c.system ? std::string(static_cast<const char *>(unit->GetName())) : std::string(), entry.text);
    EXPECT_EQ(unit, entry.unit);
    EXPECT_EQ(static_cast<CQuillet *>(unit->GetEngineThread()), entry.context);
  }
}

// Adding a watch without showing the dialog, to the System or the unit's
// Watch view: one entry sent, then the engine value handed back.
struct AddWatchesCase {
  const char *name;
  BOOL system;
  int tab;
};
const AddWatchesCase kAddWatchesCases[] = {
    {"System, Tab 2", TRUE, 1},
    {"Proc, Tab 4", FALSE, 3},
};

TEST_F(AddWatchDlgWindowTest, AddWatchesSendsOneEntryOfTheInitialExpressionAndHandsTheValueBack) {
  for (const AddWatchesCase &c : kAddWatchesCases) {
    SCOPED_TRACE(c.name);
    sent_.clear();
    CUnit *unit = NewUnit(c.name);
    CDBE_Value *value = Value("total");
    ScriptExpression(value);
    CAddWatchDlg dialog(site_man_, router_);
    dialog.SetInitialExpression("total");
    dialog.SetTab(c.tab);
    testkit::MessageBoxSink boxes;
    size_t deletions = EngineCalls(kDeleteItem).size();
    dialog.AddWatches(unit, c.system, nullptr, nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ("total", Asked().back().text);
    EXPECT_EQ(static_cast<CDBE_Context *>(unit->GetEngineThread()), Asked().back().context);
    CSiteDescriptor *watch =
        c.system ? site_man_->SystemDescriptor(SYSVIEW_Watch) : unit->GetDescriptor(PROCVIEW_Watch);
    ASSERT_NE(nullptr, watch);
    EXPECT_NE(nullptr, watch->GetFirstBar());
    ASSERT_EQ(1u, sent_.size());
    EXPECT_EQ(static_cast<long>(c.tab), sent_[0].option);
    EXPECT_EQ(c.system ? std::string(static_cast<const char *>(unit->GetName())) : std::string(), sent_[0].text);
    EXPECT_EQ(unit, sent_[0].unit);
    EXPECT_EQ(static_cast<CQuillet *>(unit->GetEngineThread()), sent_[0].context);
    // The value goes back to the engine once the view has it.
    std::vector<testkit::EngineCall> deleted = EngineCalls(kDeleteItem);
    ASSERT_EQ(deletions + 1, deleted.size());
    EXPECT_EQ(static_cast<unsigned long>(value->Handle()), deleted.back().first);
  }
}

// The engine's answer to an evaluation: the rows the list then shows (the
// unit's group row counts) and the boxes.
struct EvaluationCase {
  const char *name;
  unsigned long failure;  // 0: success
  bool with_value;
  int rows;
  std::vector<std::string> boxes;
};
const EvaluationCase kEvaluationCases[] = {
    {"success", 0, true, 2, {}},
    {"13634, accepted", 13634, true, 2, {}},
    // The box shows the engine's error as the router's trace of it composed it.
    {"another failure", 1358, false, 0, {"The value cannot be dereferenced. (0x0000054E)"}},
};

TEST_F(AddWatchDlgWindowTest, AnEvaluationIsAddedUnlessTheEngineFailsOtherThanWith13634) {
  for (const EvaluationCase &c : kEvaluationCases) {
    SCOPED_TRACE(c.name);
    CDBE_Value *value = c.with_value ? Value("count") : nullptr;
    ScriptExpression(value, c.failure);
    CAddWatchDlg dialog(site_man_, router_);
    testkit::MessageBoxSink boxes(c.boxes.empty() ? std::deque<int>{} : std::deque<int>{IDOK});
    int rows = -1;
    CDBE_Value *shown = nullptr;
    Run(dialog, [&](HWND hDlg) {
      testkit::set_item_text(hDlg, IDC_ADDWATCH_EXPRESSION, "count");
      testkit::click(hDlg, IDC_ADDWATCH_EVALUATE);
      CWatchOnlyListEx &list = dialog.GetList();
      rows = list.GetItemCount();
      if (CListOrgWatchData *row = dynamic_cast<CListOrgWatchData *>(list.GetRow(1))) shown = row->GetValue();
    });
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(c.rows == 2 ? value : nullptr, shown);
    EXPECT_EQ(c.boxes, Texts(boxes));
  }
}

TEST_F(AddWatchDlgWindowTest, ARowTheListRefusesIsDroppedAndTheDialogGoesOn) {
  ScriptExpression(nullptr);         // accepted, but no value: the list takes no row
  ScriptExpression(Value("count"));  // then a value
  CAddWatchDlg dialog(site_man_, router_);
  testkit::MessageBoxSink boxes;
  int rows_after_refusal = -1, rows_after_value = -1;
  Run(dialog, [&](HWND hDlg) {
    testkit::set_item_text(hDlg, IDC_ADDWATCH_EXPRESSION, "count");
    testkit::click(hDlg, IDC_ADDWATCH_EVALUATE);
    rows_after_refusal = dialog.GetList().GetItemCount();
    testkit::click(hDlg, IDC_ADDWATCH_EVALUATE);
    rows_after_value = dialog.GetList().GetItemCount();
  });
  // Only the unit's group row stood after the refusal; nothing was handed
  // back to the engine for the missing value.
  EXPECT_EQ(1, rows_after_refusal);
  EXPECT_EQ(2, rows_after_value);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(0, testkit::FakeEngineControl::StrayDeletions());
}

TEST_F(AddWatchDlgWindowTest, ADismissedContextMenuLeavesTheFormatsAsTheyWere) {
  ScriptExpression(Value("count"));
  CAddWatchDlg dialog(site_man_, router_);
  dialog.SetInitialExpression("count");
  testkit::MessageBoxSink boxes;
  unsigned before = 0, after = 1;
  bool open_after = false;
  Run(dialog, [&](HWND hDlg) {
    CWatchOnlyListEx &list = dialog.GetList();
    CListItemData *row = list.GetRow(1);
    ASSERT_NE(nullptr, row);
    ASSERT_NE(nullptr, row->GetDTBInfo());
    before = row->GetDTBInfo()->GetMenuOption();
    // The menu's own loop takes the Escape key waiting in the queue.
    testkit::post_key(hDlg, VK_ESCAPE);
    ::SendMessageA(hDlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), MAKELPARAM(20, 20));
    after = row->GetDTBInfo()->GetMenuOption();
    open_after = ::IsWindow(hDlg) && ::IsWindowVisible(hDlg);
  });
  EXPECT_EQ(before, after);
  EXPECT_TRUE(open_after);
  EXPECT_TRUE(boxes.boxes().empty());
}

// The context menu of a selected row: "Format" with the display-format
// control's formats, a separator, "Properties...".  A format chosen becomes
// the row's display format; Properties opens the list's display options.
TEST_F(AddWatchDlgWindowTest, TheContextMenuSetsAChosenFormatOrOpensTheProperties) {
  // The control offers two formats, commands 32 and 33.
  testkit::FakeDisplayFormatControl::Script(EDM_QueryFormat, [](LONG_PTR first, LONG_PTR second) {
    for (LONG_PTR record : {first, second}) {
      const tagDM_QUERY *query = reinterpret_cast<const tagDM_QUERY *>(record);
      if (!query || query->size != static_cast<long>(sizeof(tagDM_QUERY))) continue;
      HMENU menu = reinterpret_cast<HMENU>(static_cast<LONG_PTR>(query->word4));
      ::AppendMenuA(menu, MF_STRING, 32, "Hexadecimal");
      ::AppendMenuA(menu, MF_STRING, 33, "Decimal");
    }
  });
  struct Case {
    const char *name;
    std::vector<UINT> keys;  // waiting in the queue for the menu's loop
    unsigned option;         // the row's display format after
    bool properties;         // the display options dialog came
  };
  const Case kCases[] = {
      // name, keys, option, properties
      {"the second format", {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 33, false},
      {"Properties", {VK_UP, VK_RETURN}, 0, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptExpression(Value("count"));
    CAddWatchDlg dialog(site_man_, router_);
    dialog.SetInitialExpression("count");
    testkit::MessageBoxSink boxes;
    unsigned before = 1, after = 1;
    bool properties_came = false;
    testkit::DialogDriver driver;
    driver.on_caption("Default Display Options", [&properties_came](HWND hDlg) {
      properties_came = true;
      testkit::click(hDlg, IDCANCEL);
    });
    driver.on_template(IDD_ADD_WATCH, [&](HWND hDlg) {
      CWatchOnlyListEx &list = dialog.GetList();
      CListItemData *row = list.GetRow(1);
      if (row && row->GetDTBInfo()) {
        Select(list, {1});
        before = row->GetDTBInfo()->GetMenuOption();
        for (UINT key : c.keys) testkit::post_key(hDlg, key);
        ::SendMessageA(hDlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), MAKELPARAM(20, 20));
        after = row->GetDTBInfo()->GetMenuOption();
      }
      testkit::click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(after, c.properties ? before : c.option);
    EXPECT_EQ(properties_came, c.properties);
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

}  // namespace
}  // namespace actionpoints_test
