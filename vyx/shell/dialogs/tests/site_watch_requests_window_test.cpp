// The site manager's add-watch requests over the dialogs the program runs
// (CShellSiteDialogs): Add Watch shown for a record (33), and not shown for
// a processor named in the block (36 to the Watch system view, 37 to the
// unit's Watch view), over a real router on the fake engine.  Runs under an
// X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "add_watch_dlg.h"
#include "list_requests.h"
#include "router_points_fixture.h"
#include "shell_site_dialogs.h"
#include "site_requests.h"
#include "test_doubles.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace site_watch_requests_window_test {

// An entry of the array a Watch view was sent, copied when it arrived.
struct SentEntry {
  // The tab counted from zero, as in the request block: 1 stands for "tab 2" and 3 for "tab 4".
  long option;
  std::string text;
  CUnit *unit;
};

class SiteWatchRequestsTest : public actionpoints_test::RouterPointsFixture {
 protected:
  void SetUp() override {
    RouterPointsFixture::SetUp();
    site_host_.dialogs = &shell_dialogs_;
    // The hook captures this and runs for each bar request, so requests other than SITE_AddWatch
    // are passed over before the data is read as an array. TearDown must clear it before the
    // fixture goes away.
    views().on_request = [this](const vyx_fakes::BarRequest &request) {
      if (request.code != SITE_AddWatch) return;
      const CPtrArray *entries = static_cast<const CPtrArray *>(static_cast<const void *>(request.data));
      for (int i = 0; entries && i < entries->GetSize(); ++i) {
        const tagADD_SELECTION *entry = static_cast<const tagADD_SELECTION *>(entries->GetAt(i));
        // The text is copied into a std::string, so it can still be compared once the request has
        // been handled; the unit is kept as a bare pointer, for identity only.
        sent_.push_back({entry->option, static_cast<const char *>(entry->text), entry->unit});
      }
    };
  }
  // The dialogs are put back before the base TearDown because shell_dialogs_ belongs to this class
  // and is destroyed before the base part of the fixture.
  void TearDown() override {
    views().on_request = nullptr;
    site_host_.dialogs = &dialogs();
    RouterPointsFixture::TearDown();
  }

  // Both getters read the fixture's pointers when they are called, so this member can be
  // constructed before SetUp has run.
  CShellSiteDialogs shell_dialogs_{[this] { return site_man_; }, [this] { return router_; }};
  std::vector<SentEntry> sent_;
};

// 36 and 37: the processor's unit, the view the code names, the tab of the
// value word.
struct ByNameCase {
  const char *name;
  int code;
  long tab;
  // Chooses both the view that is checked and the text expected in the entry.
  bool system;
};
const ByNameCase kByNameCases[] = {
    {"36: the Watch system view, tab 2", REQ_AddWatchesToSystemView, 1, true},
    {"37: the unit's Watch view, tab 4", REQ_AddWatchesToUnitView, 3, false},
};

TEST_F(SiteWatchRequestsTest, WatchesByProcessorNameAreAddedByAnAddWatchDialogThatIsNotShown) {
  // Both cases run on one fixture, so sent_ is cleared on each pass and the expression's value is
  // scripted again. Asked() is not cleared, which is why its last element is the one examined.
  for (const ByNameCase &c : kByNameCases) {
    SCOPED_TRACE(c.name);
    sent_.clear();
    ScriptExpression(Value("total"));
    testkit::MessageBoxSink boxes;
    tagSITE_WATCH_BY_NAME_BLOCK block{"total", "core", 0, 0, c.tab};
    EXPECT_EQ(1, site_man_->HandleRequest(0, c.code, &block));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ("total", Asked().back().text);
    EXPECT_EQ(static_cast<CDBE_Context *>(thread_), Asked().back().context);
    CSiteDescriptor *watch =
        c.system ? site_man_->SystemDescriptor(SYSVIEW_Watch) : unit_->GetDescriptor(PROCVIEW_Watch);
    ASSERT_NE(nullptr, watch);
    EXPECT_NE(nullptr, watch->GetFirstBar());
    ASSERT_EQ(1u, sent_.size());
    EXPECT_EQ(c.tab, sent_[0].option);
    // An entry for the system view carries the unit's name, while one for the unit's own view
    // carries an empty text. The unit pointer is set in both.
    EXPECT_EQ(c.system ? std::string(static_cast<const char *>(unit_->GetName())) : std::string(), sent_[0].text);
    EXPECT_EQ(unit_, sent_[0].unit);
  }
}

TEST_F(SiteWatchRequestsTest, AnUnknownProcessorNameAddsNothing) {
  testkit::MessageBoxSink boxes;
  // The count is taken before the request, so that only expressions asked because of it would make
  // a difference. The request returns 1 even for an unknown name, so the return value alone does
  // not tell whether a watch was added.
  size_t asked = Asked().size();
  tagSITE_WATCH_BY_NAME_BLOCK block{"total", "nosuch", 0, 0, 0};
  EXPECT_EQ(1, site_man_->HandleRequest(0, REQ_AddWatchesToSystemView, &block));
  EXPECT_EQ(asked, Asked().size());
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SiteWatchRequestsTest, TheAddWatchRequestShowsTheRecordsValueUnitViewAndTab) {
  CDBE_Value *value = Value("total");
  value->SetExprString("total");
  tagADD_WATCH_RECORD record{};
  record.unit = unit_;
  record.name = "core";
  record.value = value;
  record.system_view = 1;
  // Counted from zero, so 2 must check the button IDC_ADDWATCH_TAB3.
  record.tab = 2;
  // The controls exist only while the dialog runs, so the callback copies their state into these
  // variables and the checks follow after the request returns.
  std::string expression, processor;
  bool system_checked = false, tab3_checked = false;
  int rows = 0;
  testkit::DialogDriver driver;
  driver.on_template(IDD_ADD_WATCH, [&](HWND hDlg) {
    expression = testkit::item_text(hDlg, IDC_ADDWATCH_EXPRESSION);
    HWND combo = ::GetDlgItem(hDlg, IDC_ADDWATCH_PROCESSOR);
    // CB_GETCURSEL gives -1 when nothing is selected; the text then stays empty and the comparison
    // with "core" fails.
    int selected = int(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    char text[64] = "";
    if (selected >= 0) ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
    processor = text;
    system_checked = ::IsDlgButtonChecked(hDlg, IDC_ADDWATCH_SYSTEM_VIEW) == BST_CHECKED;
    tab3_checked = ::IsDlgButtonChecked(hDlg, IDC_ADDWATCH_TAB3) == BST_CHECKED;
    rows = int(::SendDlgItemMessageA(hDlg, IDC_ADDWATCH_LIST, LVM_GETITEMCOUNT, 0, 0));
    // Ends the modal loop in which HandleRequest is waiting, so it has to come after the last read
    // of a control.
    testkit::click(hDlg, IDCANCEL);
  });
  EXPECT_EQ(1, site_man_->HandleRequest(0, REQ_AddWatchDialog, &record));
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ("total", expression);
  EXPECT_EQ("core", processor);
  EXPECT_TRUE(system_checked);
  EXPECT_TRUE(tab3_checked);
  EXPECT_GE(rows, 1);
  // The record began zeroed and the callback never writes to it, so the owner was filled in by the
  // request, although the dialog was cancelled.
  EXPECT_EQ(static_cast<unsigned long>(thread_->GetParent()->Handle()), record.owner);
}

}  // namespace site_watch_requests_window_test
