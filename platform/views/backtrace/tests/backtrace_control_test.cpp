// The Backtrace control through the views' test host: the lines after the
// initialisation and after a stop, a line chosen by the user making its
// entry the selected one and announcing it to the site manager, an entry
// selected elsewhere, and the faults: entries that went with a stop, threads
// that went, missing records, requests after the view's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backtrace_control.h"
#include "call_stack_fixture.h"
#include "engine_words.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace backtrace_control_test {
namespace {

using views_testing::Word;

views_testing::ViewTestProgram the_program("ViewsBacktraceTests");

using Lines = std::vector<std::vector<std::string>>;

class BacktraceView : public backtrace_test::CallStackFixture {
 protected:
  void SetUp() override {
    CallStackFixture::SetUp();
    ASSERT_TRUE(host_.Make(view_clsid::kBacktrace));
    view_ = host_.ControlAs<CBacktraceControl>();
    ASSERT_NE(nullptr, view_);
    // Every frame selection is recorded as the site manager received it.
    host_.OnEvent([this](const views_testing::ViewEvent &event) {
      if (event.event == VIEWEVENT_SiteRequest && event.code == REQ_SelectStackFrame && event.block)
        selections_.push_back(*reinterpret_cast<const tagSITE_FRAME_BLOCK *>(event.block));
      return TRUE;
    });
  }
  void TearDown() override {
    host_.Destroy();
    CallStackFixture::TearDown();
  }

  long Init(CDBE_External *engine) { return host_.SendInit(5, 1, &unit_, engine); }

  // The texts of the list window, line by line.
  Lines Shown() {
    Lines lines;
    CListCtrl &list = view_->List();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      std::vector<std::string> cells;
      for (int c = 0; c < kBacktraceColumns; ++c) cells.push_back(static_cast<const char *>(list.GetItemText(i, c)));
      lines.push_back(cells);
    }
    return lines;
  }
  // The user selects a line of the list.
  void Select(int line) {
    view_->List().SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  int unit_ = 0;  // stands for the debugger's unit object: the view only hands it on
  views_testing::ViewTestHost host_;
  CBacktraceControl *view_ = nullptr;
  std::vector<tagSITE_FRAME_BLOCK> selections_;
};

const Lines kSampleLines = {
    {"fill", "sample.c", "30", "0x00008010"},
    {"main", "sample.c", "45", "0x000080a4"},
    {"_start", "", "", "0x00008000"},
};

TEST_F(BacktraceView, AfterTheInitialisationTheLinesAreTheCallStackInnermostFirst) {
  EXPECT_EQ(VIEWCTL_Ok, Init(&thread_));
  EXPECT_EQ(kSampleLines, Shown());
  EXPECT_EQ(0, view_->SelectedLine());
  // Showing the stack asks nothing of the debugger.
  EXPECT_TRUE(host_.Events().empty());
}

TEST_F(BacktraceView, ChoosingALineMakesItsEntryTheSelectedOneAndAnnouncesIt) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  struct Case {
    int line;
    CDBE_CallStackEntry *entry;
    long extra;  // 3: no source, the disassembly view comes forward
  };
  const Case cases[] = {{1, main_, 0}, {2, start_, 3}, {0, fill_, 0}};
  for (const Case &c : cases) {
    selections_.clear();
    Select(c.line);
    ASSERT_EQ(1u, selections_.size()) << c.line;
    EXPECT_EQ(static_cast<CQuillet *>(&thread_), selections_[0].unit);
    EXPECT_EQ(static_cast<CQuillet *>(c.entry), selections_[0].entry);
    EXPECT_EQ(c.extra, static_cast<long>(selections_[0].extra));
    EXPECT_EQ(c.entry, scope_->GetCallStackEntry());
    EXPECT_EQ(c.line, view_->SelectedLine());
  }
  // Nothing goes to the router.
  EXPECT_TRUE(host_.EventsOf(VIEWEVENT_RouterRequest).empty());
}

TEST_F(BacktraceView, AStopReadsTheStackAnewAndShowsTheSelectedEntryWithoutAnnouncingIt) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  // The next stop: main called from _start, main selected.
  NewStack();
  CDBE_CallStackEntry *main = Entry("main", &file_, 47, 0x80b0, DBE_POSITION_Both);
  Entry("_start", nullptr, 0, 0x8000, DBE_POSITION_Asm);
  scope_->SetCallStackEntry(main);
  host_.ClearEvents();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
  const Lines expected = {{"main", "sample.c", "47", "0x000080b0"}, {"_start", "", "", "0x00008000"}};
  EXPECT_EQ(expected, Shown());
  EXPECT_EQ(0, view_->SelectedLine());
  EXPECT_TRUE(host_.Events().empty());
  scope_->SetCallStackEntry(nullptr);
}

TEST_F(BacktraceView, AnEntrySelectedElsewhereMovesTheSelectionWithoutAnnouncingIt) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  host_.ClearEvents();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, Word(main_)));
  EXPECT_EQ(1, view_->SelectedLine());
  // A register or memory write names the thread: the selection stays.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, Word(&thread_)));
  EXPECT_EQ(1, view_->SelectedLine());
  EXPECT_TRUE(host_.Events().empty());
}

TEST_F(BacktraceView, AnEntryThatWentWithAStopIsNotAnnounced) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  // The engine made a new stack before the view heard of the stop.
  NewStack();
  Entry("fill", &file_, 31, 0x8014, DBE_POSITION_Both);
  Select(1);
  EXPECT_TRUE(selections_.empty());
  EXPECT_EQ(nullptr, scope_->GetCallStackEntry());
}

TEST_F(BacktraceView, EventsNamingNoLiveThreadReadTheViewsOwnThread) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  const LONG_PTR words[] = {0, views_testing::GoneThreadWord(), Word(fill_)};
  for (LONG_PTR word : words) {
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, word));
    EXPECT_EQ(kSampleLines, Shown());
  }
}

TEST_F(BacktraceView, TheImageGoingEmptiesTheViewAndAStopFillsItAgain) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  for (long code : {static_cast<long>(SITE_ImageRemoved), static_cast<long>(SITE_ImagesUnloaded)}) {
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(code, LONG_PTR(0)));
    EXPECT_TRUE(Shown().empty()) << code;
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
    EXPECT_EQ(kSampleLines, Shown());
  }
}

TEST_F(BacktraceView, FaultsAreAnsweredWithoutHarm) {
  // No engine object: nothing to show.
  EXPECT_EQ(VIEWCTL_Ok, Init(nullptr));
  EXPECT_TRUE(Shown().empty());
  // A record that is missing or short.
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(VIEW_Init, LONG_PTR(0)));
  tagVIEW_INIT_RECORD shortRecord{};
  shortRecord.size = 8;
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(VIEW_Init, &shortRecord));
  // A site event the view does not use.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_BreakPointSet, LONG_PTR(0)));
  // After the view's end nothing reaches it.
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_ExecutionState, Word(&thread_)));
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(host_.Events().empty());
}

}  // namespace
}  // namespace backtrace_control_test
