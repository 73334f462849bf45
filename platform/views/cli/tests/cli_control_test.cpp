// The Command Line Interface's control through the views' test host: Enter
// runs the input line, Up and Down walk the history, key requests answer 1
// only for the keys the view used; commands reach the debugger's automation
// objects through their dispatch interfaces; a script handed over by
// SITE_SessionLoaded runs line by line and waits for SITE_RequestDone;
// SITE_SessionLoadFailed, site events it does not use, and records that are
// missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_control.h"
#include "scratch_file.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_cli_test {
namespace {

views_testing::ViewTestProgram the_program("ViewsCliTests");

// A unit as automation offers it: its id, Run (recorded), a Step that the
// debugger refuses, and no call stack.
class CFakeUnit : public CCmdTarget {
 public:
  CFakeUnit() { EnableAutomation(); }
  short GetID() { return 2; }
  void Run(BOOL flag) { runs.push_back(flag); }
  void Step(BOOL, short) { SetPendingDispatchError(0, "The operation is not allowed now.", 334); }
  LPDISPATCH CurrentStackEntry() { return nullptr; }
  LPDISPATCH GetStackEntries(short) { return nullptr; }

  std::vector<BOOL> runs;
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CFakeUnit, CCmdTarget)
DISP_FUNCTION(CFakeUnit, "ID", GetID, VT_I2, VTS_NONE)
DISP_FUNCTION(CFakeUnit, "Run", Run, VT_EMPTY, VTS_BOOL)
DISP_FUNCTION(CFakeUnit, "Step", Step, VT_EMPTY, VTS_BOOL VTS_I2)
DISP_FUNCTION(CFakeUnit, "CurrentStackEntry", CurrentStackEntry, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CFakeUnit, "GetStackEntries", GetStackEntries, VT_DISPATCH, VTS_I2)
END_DISPATCH_MAP()

// The automation root: the unit by its id, and as the current unit.
class CFakeRoot : public CCmdTarget {
 public:
  explicit CFakeRoot(CFakeUnit *unit) : unit_(unit) { EnableAutomation(); }
  LPDISPATCH GetObjectFromID(short id) { return id == 2 ? unit_->GetIDispatch(TRUE) : nullptr; }
  LPDISPATCH GetCurrentThread() { return unit_->GetIDispatch(TRUE); }

 private:
  CFakeUnit *unit_;
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CFakeRoot, CCmdTarget)
DISP_FUNCTION(CFakeRoot, "GetObjectFromID", GetObjectFromID, VT_DISPATCH, VTS_I2)
DISP_FUNCTION(CFakeRoot, "GetCurrentThread", GetCurrentThread, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

class CliView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(view_clsid::kCommandLine));
    view_ = host_.ControlAs<CCommandLineViewControl>();
    ASSERT_NE(nullptr, view_);
  }
  void TearDown() override { host_.Destroy(); }

  long Init(CCmdTarget *automation) {
    tagVIEW_INIT_RECORD record = {};
    record.size = sizeof record;
    record.view_number = 1;
    record.scope = 3;
    record.automation = automation;
    return host_.Send(VIEW_Init, &record);
  }
  long SetUnit(CCmdTarget *unit) {
    tagVIEW_COMMAND_LINE_RECORD record = {};
    record.size = sizeof record;
    record.unit = reinterpret_cast<CUnit *>(unit);
    record.title = "Command Line Interface";
    return host_.Send(VIEW_CommandLine, &record);
  }
  std::string Input() const {
    char text[256] = {};
    ::GetWindowTextA(view_->InputWindow(), text, sizeof text);
    return text;
  }
  // Types a line into the input line and presses Enter there.
  long Type(const char *line) {
    ::SetFocus(view_->InputWindow());
    ::SetWindowTextA(view_->InputWindow(), line);
    return host_.SendKey(VK_RETURN);
  }
  bool OutputHas(const std::string &line) const {
    for (const std::string &shown : view_->OutputLines())
      if (shown == line) return true;
    return false;
  }

  // The automation objects outlive the control, which holds the root.
  CFakeUnit unit_;
  CFakeRoot root_{&unit_};
  views_testing::ViewTestHost host_;
  CCommandLineViewControl *view_ = nullptr;
};

TEST_F(CliView, EnterRunsTheLineAndUpAndDownWalkTheHistory) {
  ASSERT_EQ(VIEWCTL_Ok, Init(nullptr));
  EXPECT_EQ(1, Type("help go"));
  EXPECT_EQ(view_->OutputLines(),
            (std::vector<std::string>{"> help go", "  go  run until the target stops (also g)"}));
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(1, Type("frobnicate"));
  EXPECT_EQ(view_->OutputLines().back(), "frobnicate: no such command (try 'help')");

  ::SetWindowTextA(view_->InputWindow(), "wh");
  struct Walk {
    UINT key;
    const char *shown;
  };
  const Walk walk[] = {
      {VK_UP, "frobnicate"}, {VK_UP, "help go"}, {VK_UP, "help go"}, {VK_DOWN, "frobnicate"}, {VK_DOWN, "wh"}};
  for (const Walk &w : walk) {
    SCOPED_TRACE(w.shown);
    EXPECT_EQ(1, host_.SendKey(w.key));
    EXPECT_EQ(Input(), w.shown);
  }
}

// The output pane shows a tab as blanks to the next multiple of 8 columns
// ("> frob" fills out to 8), not as the list box's box.
TEST_F(CliView, ATabInALineIsShownAsBlanks) {
  ASSERT_EQ(VIEWCTL_Ok, Init(nullptr));
  EXPECT_EQ(1, Type("frob\tnicate"));
  EXPECT_EQ(view_->OutputLines(),
            (std::vector<std::string>{"> frob  nicate", "frob: no such command (try 'help')"}));
}

TEST_F(CliView, KeysTheViewDoesNotUseAnswerZero) {
  ASSERT_EQ(VIEWCTL_Ok, Init(nullptr));
  ::SetFocus(view_->InputWindow());
  EXPECT_EQ(0, host_.SendKey('A'));
  EXPECT_EQ(0, host_.SendKey(VK_LEFT));
  EXPECT_EQ(0, host_.SendKey(VK_RETURN, WM_KEYUP));
  // Enter in the output pane is not the input line's.
  ::SetFocus(view_->OutputWindow());
  EXPECT_EQ(0, host_.SendKey(VK_RETURN));
  EXPECT_TRUE(view_->OutputLines().empty());
}

TEST_F(CliView, CommandsGoThroughTheDispatchInterfacesAndWaitForRequestDone) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&root_));
  ASSERT_EQ(VIEWCTL_Ok, SetUnit(&unit_));

  EXPECT_EQ(1, Type("go"));
  EXPECT_EQ(unit_.runs, std::vector<BOOL>{FALSE});
  EXPECT_TRUE(view_->Interpreter().Waiting());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_RequestDone));
  ASSERT_TRUE(testkit::pump_until([this] { return !view_->Interpreter().Waiting(); }));
  EXPECT_EQ(view_->OutputLines(), (std::vector<std::string>{"> go", "Stopped"}));

  // A failure the debugger reports comes back as its text, in one line.
  EXPECT_EQ(1, Type("step"));
  EXPECT_EQ(view_->OutputLines().back(), "step: The operation is not allowed now.");
  EXPECT_FALSE(view_->Interpreter().Waiting());
}

TEST_F(CliView, AScriptOfSiteEvent38RunsLineByLineWaitingForRequestDone) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&root_));
  ASSERT_EQ(VIEWCTL_Ok, SetUnit(&unit_));
  testkit::ScratchFile script("views_cli_script.txt", std::string("go\nfrobnicate\nhelp stop\n"));
  const std::string path = script.name();

  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_SessionLoaded, path.c_str()));
  ASSERT_TRUE(testkit::pump_until([this] { return view_->Interpreter().Waiting(); }));
  EXPECT_EQ(view_->OutputLines(), std::vector<std::string>{"> go"});

  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_RequestDone));
  ASSERT_TRUE(testkit::pump_until([this] { return !view_->Interpreter().ScriptActive(); }));
  const std::vector<std::string> expected = {"> go",         "Stopped",
                                             "> frobnicate", "frobnicate: no such command (try 'help')",
                                             "> help stop",  "  stop  stop the running target"};
  EXPECT_EQ(view_->OutputLines(), expected);
}

TEST_F(CliView, SessionNotLoadedUnusedEventsAndBadRecords) {
  ASSERT_EQ(VIEWCTL_Ok, Init(nullptr));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_SessionLoadFailed));
  ASSERT_TRUE(testkit::pump_until([this] { return !view_->OutputLines().empty(); }));
  EXPECT_EQ(view_->OutputLines().back(), "The session that was asked for was not loaded.");

  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_RefreshAll));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState));
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_SessionLoaded, LONG_PTR(0)));  // no script path
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(VIEW_CommandLine, LONG_PTR(0)));
  EXPECT_EQ(VIEWCTL_BadRequest, SetUnit(nullptr));

  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_RequestDone));
}

}  // namespace
}  // namespace views_cli_test
