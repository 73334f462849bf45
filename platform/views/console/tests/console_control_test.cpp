// The Console view's control through the test host: output requests
// become rows, Enter in the input line queues the line, the target's input
// requests take the queued lines (answer 4, incomplete cleared; the release
// event of a waiting engine thread is the router's to signal), requests of a
// deleted engine request change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_control.h"
#include "console_model.h"
#include "helpers.h"
#include "quillet.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace views_console_test {
namespace {

// Drives the control through a test host, sending it site events and keys and then checking the
// list box, the model and the request fields. The program object sets up the two libraries the
// requests and controls come from. Each test gets a freshly made view, types lines through the
// real input window, and builds its requests and records by hand, mostly on the stack.
views_testing::ViewTestProgram the_program("ViewsConsoleTests", [] {
  InitialiseQuilletDLL();
  InitialiseHelpersDLL();
});

class ConsoleView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(view_clsid::kConsole));
    view_ = host_.ControlAs<CConsoleViewControl>();
    ASSERT_NE(nullptr, view_);
  }
  void TearDown() override { host_.Destroy(); }
  // Reads the rows back from the list box itself, so ShowRows is tested along with the model.
  std::vector<std::string> Rows() const {
    HWND list = view_->OutputWindow();
    std::vector<std::string> rows;
    int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT takes no buffer size, so rows in these tests must stay within 511 characters.
      char text[512] = {};
      ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  // The request, its buffer and the record end with this call. The rows outlast them because the
  // control copies the text into its model while handling the event.
  long Output(const char *text, int kind = 2) {
    CDBEC_IORequest request(nullptr, kind);
    std::string buffer(text);
    request.SetBuffer(&buffer[0]);
    request.SetLength(static_cast<unsigned short>(buffer.size()));
    CTEV3IORequest io(&request, nullptr);
    return host_.Send(SITE_Add, &io);
  }
  void TypeLine(const char *text) {
    ::SetWindowTextA(view_->InputWindow(), text);
    ::SetFocus(view_->InputWindow());
    // OnKey compares the message's window with the input line, so Enter counts only if the focus
    // really went there. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(view_->InputWindow(), ::GetFocus());
    EXPECT_EQ(1, host_.SendKey(VK_RETURN));
  }

  views_testing::ViewTestHost host_;
  CConsoleViewControl *view_ = nullptr;
};

// The open "counter" of the first output is completed by the second, so two outputs make two rows.
// Kind 8 passes the record checks but is neither 2 nor 4, and adds nothing.
TEST_F(ConsoleView, OutputRequestsBecomeRows) {
  EXPECT_EQ(VIEWCTL_Ok, Output("counter = 1\ncounter"));
  EXPECT_EQ(VIEWCTL_Ok, Output(" = 2\n"));
  EXPECT_EQ(VIEWCTL_Ok, Output("done", 4));
  EXPECT_EQ(VIEWCTL_Ok, Output("not console output\n", 8));  // the comms channel's kind
  EXPECT_EQ((std::vector<std::string>{"counter = 1", "counter = 2", "done"}), Rows());
}

TEST_F(ConsoleView, EnterInTheInputLineQueuesTheLineAndOtherKeysAreNotTheViews) {
  TypeLine("42");
  EXPECT_EQ(std::vector<std::string>{"42"}, Rows());
  EXPECT_EQ(1u, view_->Model().QueuedLines());
  char text[16] = {};
  ::GetWindowTextA(view_->InputWindow(), text, sizeof text);
  EXPECT_STREQ("", text);
  EXPECT_EQ(0, host_.SendKey('A'));
  ::SetFocus(view_->OutputWindow());
  // The key is right but the window is the output list, so OnKey declines it.
  EXPECT_EQ(0, host_.SendKey(VK_RETURN));
}

TEST_F(ConsoleView, AWaitingReadTakesTheOldestLine) {
  TypeLine("first");
  TypeLine("second");
  CDBEC_IORequest request(nullptr, 3);
  request.SetIncomplete(true);
  // The event starts unsignalled and is manual-reset, so a signal given during the send would
  // still show in the zero-time wait below.
  CEvent release(FALSE, TRUE);
  CTEV3IORequest io(&request, &release);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ConsoleInput, &io));
  ASSERT_NE(nullptr, request.GetBuffer());
  EXPECT_EQ("first", std::string(request.GetBuffer(), request.GetLength()));
  EXPECT_EQ(4u, request.GetAnswer());
  EXPECT_FALSE(request.IsIncomplete());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(release.m_hObject, 0));
  // Two lines were typed and one read took one: "second" is still queued.
  EXPECT_EQ(1u, view_->Model().QueuedLines());
}

TEST_F(ConsoleView, AReadWithNothingTypedIsLeftUnansweredAndTheViewWaits) {
  CDBEC_IORequest request(nullptr, 5);
  request.SetIncomplete(true);
  CEvent release(FALSE, TRUE);
  CTEV3IORequest io(&request, &release);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ConsoleInput, &io));
  // With an empty queue GiveLine returns before it writes to the request, so the answer word and
  // the incomplete flag keep their values.
  EXPECT_EQ(0u, request.GetAnswer());
  EXPECT_TRUE(request.IsIncomplete());
  EXPECT_TRUE(view_->Model().IsWaiting());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ConsoleStopped, nullptr));
  EXPECT_FALSE(view_->Model().IsWaiting());
}

TEST_F(ConsoleView, AKeptReadIsAnsweredByTheInputDoneRequest) {
  // A kind 10 read with nothing queued only sets the waiting flag; its record is deleted by the
  // control, which is why it is made with new.
  CDBEC_IORequest read(nullptr, 10);
  // The view owns the record of a kind-10 read.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ConsoleInput, new CTEV3IORequest(&read, nullptr)));
  EXPECT_TRUE(view_->Model().IsWaiting());
  CDBEC_IORequest done(nullptr, 12);
  done.SetIncomplete(true);
  CTEV3IORequest done_io(&done, nullptr);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, &done_io));
  EXPECT_TRUE(done.IsIncomplete());  // nothing typed yet
  TypeLine("go on");
  // The same record can be sent again, because SITE_Update neither releases nor deletes it. This
  // time a line is queued, and giving it also clears the waiting flag set by the earlier read.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, &done_io));
  EXPECT_FALSE(done.IsIncomplete());
  EXPECT_EQ(4u, done.GetAnswer());
  EXPECT_EQ("go on", std::string(done.GetBuffer(), done.GetLength()));
  EXPECT_FALSE(view_->Model().IsWaiting());
}

TEST_F(ConsoleView, RequestsWithoutTheirRecordOrOfADeletedRequest) {
  for (long code : {long(SITE_Add), long(SITE_ConsoleInput), long(SITE_Update)}) {
    // A null address is refused in all three cases before a record is read.
    EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(code, nullptr)) << code;
  }
  TypeLine("kept");
  // The record still holds the address of the deleted request. RequestOf finds it no longer live
  // and answers null, so the kind counts as 0 and the record on the stack is not deleted by the
  // control.
  CDBEC_IORequest *gone = new CDBEC_IORequest(nullptr, 3);
  delete gone;
  CTEV3IORequest io(gone, nullptr);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Add, &io));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ConsoleInput, &io));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, &io));
  // The single row comes from typing the line; the output event added none.
  EXPECT_EQ(std::vector<std::string>{"kept"}, Rows());
  EXPECT_EQ(1u, view_->Model().QueuedLines());  // no line went to the deleted request
}

}  // namespace
}  // namespace views_console_test
