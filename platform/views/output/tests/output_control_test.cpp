// The Output view's control through the test host: rows in the order of the
// records with the newest in sight, copying to the clipboard, clearing,
// Ctrl+C, and records that are missing or come after the view's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_control.h"
#include "output_model.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_output_test {
namespace {

// Drives the Output view in a real window through the test host. Records go in as site events, and
// results are read back from outside: rows from the list box by messages, copied text from the
// system clipboard. The clipboard and the key state outlive a single view, so the tests set what
// they depend on and the fixture lets go of Ctrl at the end.
views_testing::ViewTestProgram the_program("ViewsOutputTests");

// A clipboard that cannot be opened gives a text of its own, so it is not mistaken for an empty
// one.
std::string Clipboard() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return "(no clipboard)";
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char *bytes = static_cast<const char *>(::GlobalLock(data))) {
      text = bytes;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Sets the high bit of Ctrl's entry in the thread's key table, the state GetKeyState reports from,
// so no real key press is needed.
void SetControlKey(bool down) {
  BYTE state[256];
  ::GetKeyboardState(state);
  state[VK_CONTROL] = down ? 0x80 : 0;
  ::SetKeyboardState(state);
}

class OutputView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(view_clsid::kOutput));
    view_ = host_.ControlAs<COutputViewControl>();
    ASSERT_NE(nullptr, view_);
    // Finds the list by walking the windows: the first child of the control's window, then the
    // child with the list's id. The check against ListWindow ties both routes to the same window.
    list_ = ::GetDlgItem(::GetWindow(host_.ControlWindow(), GW_CHILD), COutputViewControl::kListId);
    ASSERT_EQ(view_->ListWindow(), list_);
  }
  void TearDown() override {
    // Ctrl is let go even when a test ends early, or the next test would see it held.
    SetControlKey(false);
    host_.Destroy();
  }
  // The record lives only for this call, so the view has to take its text before Send returns.
  long Write(long kind, const char *text) {
    tagVIEW_OUTPUT_RECORD record = {kind, text, 0};
    return host_.Send(SITE_Add, &record);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    int count = static_cast<int>(::SendMessageA(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[512] = {};
      ::SendMessageA(list_, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }

  views_testing::ViewTestHost host_;
  COutputViewControl *view_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(OutputView, RecordsBecomeRowsNewestAtTheBottomAndInSight) {
  EXPECT_EQ(VIEWCTL_Ok, Write(1, "Loaded sample"));
  EXPECT_EQ(VIEWCTL_Ok, Write(2, "hello from the target"));
  for (int i = 0; i < 40; ++i) Write(2, ("line " + std::to_string(i)).c_str());
  std::vector<std::string> rows = Rows();
  // Two single records and forty from the loop make 42 rows, so the newest is row 41.
  ASSERT_EQ(42u, rows.size());
  EXPECT_EQ("Loaded sample", rows[0]);
  EXPECT_EQ("hello from the target", rows[1]);
  EXPECT_EQ("line 39", rows[41]);
  // The last row is in the list's window.
  RECT client = {}, last = {};
  ::GetClientRect(list_, &client);
  ::SendMessageA(list_, LB_GETITEMRECT, 41, reinterpret_cast<LPARAM>(&last));
  // Both edges must lie inside the client area: a row only partly in sight fails.
  EXPECT_LE(last.bottom, client.bottom);
  EXPECT_GE(last.top, client.top);
}

TEST_F(OutputView, MissingRecordsAddNothing) {
  tagVIEW_OUTPUT_RECORD no_text = {1, nullptr, 0};
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_Add, nullptr));
  // An address of 1 is not null but cannot be a record, so it must be refused without being read.
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_Add, LONG_PTR(1)));
  EXPECT_EQ(std::vector<std::string>{}, Rows());
  // A record without text is still a record: it adds one empty row, where a missing record adds
  // none.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Add, &no_text));
  EXPECT_EQ(std::vector<std::string>{""}, Rows());
  // Site events the view does not use.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_RefreshAll, nullptr));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ObjectRemoved, nullptr));
}

// The closing event does not destroy the window, so the rows can still be read to show that the
// late record was refused and the earlier one kept.
TEST_F(OutputView, NothingIsAddedAfterTheViewsEnd) {
  Write(1, "before");
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  EXPECT_EQ(VIEWCTL_BadRequest, Write(1, "after"));
  EXPECT_EQ(std::vector<std::string>{"before"}, Rows());
}

TEST_F(OutputView, CopyTakesTheSelectedLinesOrAll) {
  Write(1, "zero");
  Write(2, "one");
  Write(2, "two");
  // Nothing is selected yet, so this takes the path that copies every line.
  EXPECT_TRUE(view_->CopyLines());
  EXPECT_EQ("zero\r\none\r\ntwo\r\n", Clipboard());
  ::SendMessageA(list_, LB_SETSEL, TRUE, 0);
  ::SendMessageA(list_, LB_SETSEL, TRUE, 2);
  ::SendMessageA(view_->m_hWnd, WM_COMMAND, COutputViewControl::ID_OUTPUT_COPY, 0);
  // Rows 0 and 2 are chosen with a gap between them, which shows that the selection is copied and
  // not the range around it.
  EXPECT_EQ("zero\r\ntwo\r\n", Clipboard());
}

TEST_F(OutputView, ControlCCopiesAndOtherKeysAreNotTheViews) {
  Write(2, "only line");
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  EXPECT_EQ(0, host_.SendKey('C'));  // without Ctrl
  // The clipboard was emptied above, so an empty text here proves that C alone copied nothing.
  EXPECT_EQ("", Clipboard());
  SetControlKey(true);
  EXPECT_EQ(1, host_.SendKey('C'));
  EXPECT_EQ("only line\r\n", Clipboard());
  // A key the view does not use answers 0 even with Ctrl held.
  EXPECT_EQ(0, host_.SendKey('Q'));
  EXPECT_EQ(1, host_.SendKey('A'));
  // There is one row, so selecting all gives a count of 1.
  EXPECT_EQ(1, ::SendMessageA(list_, LB_GETSELCOUNT, 0, 0));
}

TEST_F(OutputView, ClearEmptiesTheView) {
  Write(1, "one\ntwo");
  ::SendMessageA(view_->m_hWnd, WM_COMMAND, COutputViewControl::ID_OUTPUT_CLEAR, 0);
  EXPECT_EQ(std::vector<std::string>{}, Rows());
  EXPECT_TRUE(view_->Model().Lines().empty());
  // Adding after a clear checks that model and list both start again from the first row.
  Write(1, "three");
  EXPECT_EQ(std::vector<std::string>{"three"}, Rows());
}

}  // namespace
}  // namespace views_output_test
