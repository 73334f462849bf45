// The pages of Configure Interface in the sheet the main frame runs, driven
// as a user would (controls set, buttons pressed, the spin's arrows clicked)
// over the program's main frame (hidden); every box through the sink, the
// broadcasts and display formats through recording settings actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recent_list.h"
#include "settings_actions.h"
#include "site_fixture.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"

namespace config_pages_test {

// The sheet's pages in tab order.
enum { kGeneral, kViews, kFormatting, kSessionFile, kToolbars, kTimedRefresh };
// A control of the sheet itself and not of a page, so it is looked up and clicked through the
// sheet's window.
const int kApplyButton = 0x3021;

// Installs itself as the settings actions for as long as it lives and records the requests in the
// order they arrive. The destructor sets null instead of restoring an earlier object, so two
// recorders must not overlap. LoadSession is not recorded and just answers 0.
class RecordingActions : public ISettingsActions {
 public:
  RecordingActions() { SetSettingsActions(this); }
  ~RecordingActions() override { SetSettingsActions(nullptr); }
  void BroadcastViewFonts(CMainFrame *) override { calls.push_back("fonts"); }
  void BroadcastTabSize(CMainFrame *) override { calls.push_back("tab size"); }
  void ApplyDisplayFormats(CMainFrame *) override { calls.push_back("formats"); }
  int LoadSession(CMainFrame *, LPCSTR, int) override { return 0; }
  std::vector<std::string> calls;
};

// Each test gets a fixture, and so a main frame, of its own. The cases of a loop inside one test
// share that frame, so what one case stores with OK is still there for the next.
class ConfigPagesTest : public siteman_test::SiteFixture {
 public:
  ConfigPagesTest() : SiteFixture(vyx_fakes::ShellKind::kRealShell) {}
  CMainFrame *Frame() { return main_frame_.Frame(); }

  // Runs the frame's sheet; the action gets the sheet's window and ends it.
  // A font dialog the action opens is answered OK; how many dialogs the
  // sheet's and the font dialog's were.
  int RunSheet(const std::function<void(HWND sheet)> &action) {
    // The handlers have to be registered before the sheet is shown, because the call that shows it
    // returns only once the action has ended it.
    testkit::DialogDriver driver;
    driver.on_caption("Configure Interface", action);
    driver.on_caption("Font", [](HWND dialog) { testkit::click(dialog, IDOK); });
    Frame()->ShowConfigureInterface();
    // Without a dialog the action would never have run, and the expectations inside it would be
    // skipped without a failure.
    EXPECT_LE(1, driver.handled());
    return driver.handled();
  }
  // A property sheet creates a page's window when the page is first selected, so the selection
  // must come before the handle is asked for. Controls of a page that was never selected cannot be
  // reached.
  static HWND Page(HWND sheet, int index) {
    SendMessageA(sheet, PSM_SETCURSEL, WPARAM(index), 0);
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  // Leaves the selection alone, so a test can find out whether a refused OK or Apply kept the
  // sheet on the same page.
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
  // For an id the page does not have, GetDlgItem gives null and the answer is false, the same as
  // for a disabled control.
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
  // An edit's text set as typed (its change notification follows).
  static void Type(HWND page, int id, const char *text) { testkit::set_item_text(page, id, text); }
  // A click on one of the spin's arrows, in the arrow's middle.
  static void ClickSpin(HWND page, int id, bool up) {
    HWND spin = GetDlgItem(page, id);
    RECT rect;
    GetClientRect(spin, &rect);
    // The up arrow fills the upper half of the spin and the down arrow the lower half. With a
    // height of 20 the click lands at y 5 for up and at y 15 for down.
    int x = rect.right / 2, y = up ? rect.bottom / 4 : rect.bottom * 3 / 4;
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The release follows at once, since an arrow that stays pressed would go on stepping the
    // value.
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

// The position in the list is not the stored number: the first entry, ATTACH, is index 0 but
// connection 3, while HALT and NOHALT have the same index and number, 1 and 2. The three cases
// cover each entry once as the one shown and once as the one chosen.
TEST_F(ConfigPagesTest, TargetConnectionShowsItsEntryAndStoresTheChosenOne) {
  struct Case {
    int stored;
    const char *shown;
    int chosen_index;
    int stored_after;
  };
  // stored connection, entry shown, index chosen, connection stored
  const Case kCases[] = {
      {3, "ATTACH:  Connect according to target properties", 1, 1},
      {1, "HALT:       Stop target when connecting", 2, 2},
      {2, "NOHALT:  Do not stop target when connecting", 0, 3},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.stored);
    Frame()->SendMessage(WM_MAINFRAME_SET_TARGET_CONNECTION, 0, c.stored);
    std::string shown;
    RunSheet([&](HWND sheet) {
      HWND page = Page(sheet, kGeneral);
      shown = testkit::item_text(page, IDC_CONFIG_CONNECTION);
      HWND list = GetDlgItem(page, IDC_CONFIG_CONNECTION);
      // Setting the selection by message does not notify the parent as a user's choice would, so
      // CBN_SELCHANGE is sent by hand after it.
      SendMessageA(list, CB_SETCURSEL, WPARAM(c.chosen_index), 0);
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CONFIG_CONNECTION, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
      testkit::click(sheet, IDOK);
    });
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.stored_after, Frame()->GetTargetConnection());
  }
}

// Each number lies just outside its range, such as 3 and 17 for 4 to 16, and the format text has
// 17 characters where 16 are allowed. The range check must show one box and leave the same page
// current.
TEST_F(ConfigPagesTest, ValuesOutsideTheirRangesAreRefusedAndThePageStaysOpen) {
  struct Case {
    int page;
    int user_button;  // a User button to press first, or 0
    int edit;
    const char *text;
    const char *message;
  };
  // page, button pressed first, edit, text typed, the framework's message
  const Case kCases[] = {
      {kGeneral, 0, IDC_CONFIG_RECENT_FILES, "3", "Please enter an integer between 4 and 16."},
      {kGeneral, 0, IDC_CONFIG_RECENT_SESSIONS, "17", "Please enter an integer between 4 and 16."},
      {kViews, 0, IDC_CONFIG_TAB_SIZE, "13", "Please enter an integer between 1 and 12."},
      {kFormatting, IDC_CONFIG_HEX_USER, IDC_CONFIG_HEX_FORMAT, "%08X-0123456789ab",
       "Please enter no more than 16 characters."},
      {kFormatting, 0, IDC_CONFIG_THRESHOLD, "257", "Please enter an integer between 4 and 256."},
      {kTimedRefresh, IDC_CONFIG_REFRESH_ENABLE, IDC_CONFIG_REFRESH_INTERVAL, "0",
       "Please enter an integer between 1 and 600."},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    // Made anew for each case, so the count of one box covers this case alone.
    testkit::MessageBoxSink boxes({IDOK});
    HWND page_before = nullptr, page_after = nullptr;
    RunSheet([&](HWND sheet) {
      page_before = Page(sheet, c.page);
      if (c.user_button) testkit::click(page_before, c.user_button);
      Type(page_before, c.edit, c.text);
      testkit::click(sheet, IDOK);
      // If OK did close the sheet, page_after stays null and the comparison below fails, and no
      // message goes to a destroyed window.
      page_after = IsWindow(sheet) ? CurrentPage(sheet) : nullptr;
      // The refused OK leaves the sheet open, so it has to be cancelled here for RunSheet to
      // return.
      testkit::click(sheet, IDCANCEL);
    });
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(c.message, boxes.boxes()[0].text);
    EXPECT_EQ(page_before, page_after);
  }
  // Nothing was taken.
  EXPECT_EQ(4, Frame()->GetRecentSize(CMainFrame::kRecentFiles));
  // All the cases ran on the same frame, so a refused value that was stored by any of them would
  // show in these checks.
  EXPECT_EQ(4, Frame()->GetTabSize());
  EXPECT_STREQ("%0X", Frame()->GetFormat(CMainFrame::kFormatHex));
  EXPECT_EQ(16, Frame()->Settings().GetArrayThreshold());
  EXPECT_EQ(100, Frame()->GetRefreshInterval());
}

// The lists start at 8 while the frame's sizes are 4, which makes an unwanted resize visible. A
// click on the report flag must leave both at 8. Typing 6 for the files changes a size, and then
// the images list is brought to its frame size too, from 8 to 4, although its own edit was not
// touched.
TEST_F(ConfigPagesTest, ListsAreResizedOnlyWhenASizeChanged) {
  struct Case {
    int edit;  // the size edit typed in, or 0 for a report flag's click
    const char *text;
    int files_size;
    int images_size;
  };
  // size edit, text, the files list's size after, the images list's
  const Case kCases[] = {
      {0, nullptr, 8, 8},
      {IDC_CONFIG_RECENT_FILES, "6", 6, 4},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.files_size);
    // Lists whose sizes differ from the frame's recent sizes (4).
    Frame()->GetRecentList(CMainFrame::kRecentFiles)->SetSize(8);
    Frame()->GetRecentList(CMainFrame::kRecentImages)->SetSize(8);
    RunSheet([&](HWND sheet) {
      HWND page = Page(sheet, kGeneral);
      if (c.edit)
        Type(page, c.edit, c.text);
      else
        testkit::click(page, IDC_CONFIG_REPORT_WARNINGS);
      testkit::click(sheet, IDOK);
    });
    EXPECT_EQ(c.files_size, Frame()->GetRecentList(CMainFrame::kRecentFiles)->GetSize());
    EXPECT_EQ(c.images_size, Frame()->GetRecentList(CMainFrame::kRecentImages)->GetSize());
  }
  // Set by the click of the first case; the OK of the second must not have cleared it.
  EXPECT_EQ(1, Frame()->Settings().GetReportAllWarnings());
}

// The edit counts tenths of a second: the stored 100 shows as "1", and a typed "15" is stored as
// 1500. The second sheet is opened only to read the value back and is then cancelled.
TEST_F(ConfigPagesTest, IntervalShowsInTenthsAndIsStoredInMilliseconds) {
  std::string shown;
  RunSheet([&](HWND sheet) {
    HWND page = Page(sheet, kTimedRefresh);
    shown = testkit::item_text(page, IDC_CONFIG_REFRESH_INTERVAL);
    Type(page, IDC_CONFIG_REFRESH_INTERVAL, "15");
    testkit::click(sheet, IDOK);
  });
  EXPECT_EQ("1", shown);  // the default 100 milliseconds
  EXPECT_EQ(1500, Frame()->GetRefreshInterval());
  // Storing an interval must not start the refresh; only its own check box does that.
  EXPECT_FALSE(Frame()->IsTimedRefreshOn());
  RunSheet([&](HWND sheet) {
    shown = testkit::item_text(Page(sheet, kTimedRefresh), IDC_CONFIG_REFRESH_INTERVAL);
    testkit::click(sheet, IDCANCEL);
  });
  EXPECT_EQ("15", shown);
}

// At the ends of the range the arrows stop and do not wrap around: up from 600 stays at 600 and
// down from 1 stays at 1.
TEST_F(ConfigPagesTest, SpinArrowsStepTheIntervalWithinOneToSixHundred) {
  struct Case {
    const char *before;
    bool up;
    const char *after;
  };
  // interval shown, arrow clicked, interval shown after
  const Case kCases[] = {
      {"15", true, "16"},
      {"15", false, "14"},
      {"600", true, "600"},
      {"1", false, "1"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.before) + (c.up ? " up" : " down"));
    std::string after;
    bool apply_enabled = false;
    RunSheet([&](HWND sheet) {
      HWND page = Page(sheet, kTimedRefresh);
      // The interval edit is disabled until this box is checked. The case ends with Cancel, so the
      // box is unchecked again when the next sheet opens.
      testkit::click(page, IDC_CONFIG_REFRESH_ENABLE);
      Type(page, IDC_CONFIG_REFRESH_INTERVAL, c.before);
      ClickSpin(page, IDC_CONFIG_REFRESH_SPIN, c.up);
      after = testkit::item_text(page, IDC_CONFIG_REFRESH_INTERVAL);
      // Has to be read while the sheet still exists, hence the local that carries the answer out
      // of the action.
      apply_enabled = IsWindowEnabled(GetDlgItem(sheet, kApplyButton)) != 0;
      testkit::click(sheet, IDCANCEL);
    });
    EXPECT_EQ(c.after, after);
    EXPECT_TRUE(apply_enabled);
  }
}

// The second OK guards against a page that toggles the refresh at each apply: with the box still
// checked and nothing changed, the refresh must stay on.
TEST_F(ConfigPagesTest, EnablingTimedRefreshSwitchesItOnOnce) {
  RunSheet([&](HWND sheet) {
    HWND page = Page(sheet, kTimedRefresh);
    EXPECT_FALSE(Enabled(page, IDC_CONFIG_REFRESH_INTERVAL));
    testkit::click(page, IDC_CONFIG_REFRESH_ENABLE);
    EXPECT_TRUE(Enabled(page, IDC_CONFIG_REFRESH_INTERVAL));
    EXPECT_TRUE(Enabled(page, IDC_CONFIG_REFRESH_SPIN));
    testkit::click(page, IDC_CONFIG_REFRESH_TERMINATE);
    testkit::click(sheet, IDOK);
  });
  EXPECT_TRUE(Frame()->IsTimedRefreshOn());
  // Applied again unchanged: it stays on.
  RunSheet([&](HWND sheet) {
    // Only pages whose window was created take part in the sheet's OK, so this page is selected
    // although nothing on it is changed.
    Page(sheet, kTimedRefresh);
    testkit::click(sheet, IDOK);
  });
  EXPECT_TRUE(Frame()->IsTimedRefreshOn());
  Frame()->ApplyTimedRefreshSettings(1);  // off again for the frame's closing
}

TEST_F(ConfigPagesTest, UncheckingReselectTargetUnchecksAndDisablesReloadImages) {
  // Each starts with the opposite of what is expected below, so a value that the action never
  // reached fails the test.
  bool reload_checked = true, reload_enabled = true, reload_enabled_again = false;
  RunSheet([&](HWND sheet) {
    HWND page = Page(sheet, kSessionFile);
    EXPECT_TRUE(Checked(page, IDC_CONFIG_RESELECT_TARGET));
    testkit::click(page, IDC_CONFIG_RELOAD_IMAGES);
    EXPECT_TRUE(Checked(page, IDC_CONFIG_RELOAD_IMAGES));
    testkit::click(page, IDC_CONFIG_RESELECT_TARGET);
    reload_checked = Checked(page, IDC_CONFIG_RELOAD_IMAGES);
    reload_enabled = Enabled(page, IDC_CONFIG_RELOAD_IMAGES);
    // Checking the target again makes the images box available; whether its old check returns is
    // not tested.
    testkit::click(page, IDC_CONFIG_RESELECT_TARGET);
    reload_enabled_again = Enabled(page, IDC_CONFIG_RELOAD_IMAGES);
    testkit::click(sheet, IDCANCEL);
  });
  EXPECT_FALSE(reload_checked);
  EXPECT_FALSE(reload_enabled);
  EXPECT_TRUE(reload_enabled_again);
}

// Checking the script option enables the name edit and the browse button but leaves the name
// empty, which the page must refuse with its own message.
TEST_F(ConfigPagesTest, ScriptWithoutANameIsRefusedAndNothingIsWritten) {
  testkit::MessageBoxSink boxes({IDOK});
  bool edit_enabled = false, still_open = false;
  RunSheet([&](HWND sheet) {
    HWND page = Page(sheet, kSessionFile);
    EXPECT_FALSE(Enabled(page, IDC_CONFIG_SCRIPT_NAME));
    EXPECT_FALSE(Enabled(page, IDC_CONFIG_BROWSE));
    testkit::click(page, IDC_CONFIG_RUN_SCRIPT);
    edit_enabled = Enabled(page, IDC_CONFIG_SCRIPT_NAME) && Enabled(page, IDC_CONFIG_BROWSE);
    testkit::click(page, IDC_CONFIG_RELOAD_IMAGES);
    // Apply leaves the sheet open even when it succeeds, so the refusal shows in the box and in
    // the frame's script flag, which stays 0.
    testkit::click(sheet, kApplyButton);
    // The window is tested first so that no message is sent to a sheet that is gone.
    still_open = IsWindow(sheet) && CurrentPage(sheet) == page;
    testkit::click(sheet, IDCANCEL);
  });
  EXPECT_TRUE(edit_enabled);
  EXPECT_TRUE(still_open);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("You must specify a configuration script filename.", boxes.boxes()[0].text);
  EXPECT_EQ(0, Frame()->GetRunConfigScript());
}

// Each change must request its own action and no other. Either font asks for "fonts" once, and the
// font dialog's OK is enough for that, even with nothing altered in it. The interleave case
// follows the tab size case on the same page and expects no call, so a tab size that is already
// stored must not be broadcast again.
TEST_F(ConfigPagesTest, FontAndTabSizeChangesAreBroadcastAndFormatsApplied) {
  struct Case {
    int page;
    // Runs with its page already selected and must leave the sheet open, because the OK is pressed
    // after it.
    std::function<void(HWND page)> change;
    int dialogs;  // the sheet, and the font dialog when one was opened
    std::vector<std::string> calls;
  };
  // page, change made, dialogs run, actions asked for by the apply
  const Case kCases[] = {
      {kViews, [](HWND page) { testkit::click(page, IDC_CONFIG_GENERAL_FONT); }, 2, {"fonts"}},
      {kViews, [](HWND page) { testkit::click(page, IDC_CONFIG_FIXED_FONT); }, 2, {"fonts"}},
      {kViews, [](HWND page) { Type(page, IDC_CONFIG_TAB_SIZE, "8"); }, 1, {"tab size"}},
      {kViews, [](HWND page) { testkit::click(page, IDC_CONFIG_INTERLEAVE); }, 1, {}},
      {kFormatting, [](HWND page) { testkit::click(page, IDC_CONFIG_DEC_USER); }, 1, {"formats"}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.page);
    // Lives for one case, so its list starts empty and holds only what this sheet's apply asked
    // for.
    RecordingActions actions;
    int dialogs = RunSheet([&](HWND sheet) {
      c.change(Page(sheet, c.page));
      testkit::click(sheet, IDOK);
    });
    EXPECT_EQ(c.dialogs, dialogs);
    EXPECT_EQ(c.calls, actions.calls);
  }
  EXPECT_EQ(8, Frame()->GetTabSize());
  EXPECT_EQ(1, Frame()->GetInterleaveSetting());
}

// Changes on two pages are taken by a single OK, so moving from the views page to the toolbars
// page must not lose the first change.
TEST_F(ConfigPagesTest, ViewStateAndToolbarsAreTaken) {
  RunSheet([&](HWND sheet) {
    HWND views = Page(sheet, kViews);
    EXPECT_TRUE(Checked(views, IDC_CONFIG_DOCKED));
    testkit::click(views, IDC_CONFIG_FLOATING);
    HWND toolbars = Page(sheet, kToolbars);
    EXPECT_TRUE(Checked(toolbars, IDC_CONFIG_TB_SEARCH));
    testkit::click(toolbars, IDC_CONFIG_TB_SEARCH);
    testkit::click(sheet, IDOK);
  });
  EXPECT_EQ(2, Frame()->GetInitViewState());
  // The main frame is hidden, and IsWindowVisible would answer no for each toolbar in it. The
  // style bit tells a toolbar's own state, whatever its parent's is.
  EXPECT_EQ(0u, Frame()->GetToolbar(IDR_TOOLBAR_SEARCH)->GetStyle() & WS_VISIBLE);
  // A toolbar whose box was not touched has to stay shown.
  EXPECT_NE(0u, Frame()->GetToolbar(IDR_TOOLBAR_FILE)->GetStyle() & WS_VISIBLE);
}

}  // namespace config_pages_test
