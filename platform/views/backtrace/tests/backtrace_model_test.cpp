// The Backtrace view's plain logic: a call stack into the view's lines, the
// line of the selected entry, the entry made the selected one and the
// frame-selection block.
#include <gtest/gtest.h>

#include <vector>

#include "backtrace_model.h"
#include "call_stack_fixture.h"

namespace backtrace_model_test {

using StackFixture = backtrace_test::CallStackFixture;

TEST_F(StackFixture, EveryEntryBecomesALineInStackOrderWithItsCells) {
  struct Expected {
    const char *cells[kBacktraceColumns];
  };
  const Expected expected[] = {
      {{"fill", "sample.c", "30", "0x00008010"}},
      {{"main", "sample.c", "45", "0x000080a4"}},
      {{"_start", "", "", "0x00008000"}},  // no source: no file and no line
  };
  std::vector<BacktraceRow> rows = BacktraceRows(&thread_);
  ASSERT_EQ(rows.size(), 3u);
  const CDBE_CallStackEntry *entries[] = {fill_, main_, start_};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].entry, entries[i]) << i;
    for (int c = 0; c < kBacktraceColumns; ++c)
      EXPECT_EQ(BacktraceCell(rows[i], c), expected[i].cells[c]) << i << "," << c;
  }
  EXPECT_EQ(BacktraceCell(rows[0], kBacktraceColumns), "");
}

TEST_F(StackFixture, NoThreadOrNoCallStackGivesNoLines) {
  EXPECT_TRUE(BacktraceRows(nullptr).empty());
  CDBE_Thread bare("bare");
  EXPECT_TRUE(BacktraceRows(&bare).empty());
  EXPECT_EQ(SelectedBacktraceRow({}, &thread_), -1);
}

TEST_F(StackFixture, TheSelectedLineIsTheScopesEntryOrTheInnermost) {
  std::vector<BacktraceRow> rows = BacktraceRows(&thread_);
  CDBE_CallStackEntry stranger("elsewhere");
  struct Case {
    CDBE_CallStackEntry *selected;
    int line;
  };
  const Case cases[] = {
      {nullptr, 0},    // nothing selected: where the thread stands
      {main_, 1},      //
      {start_, 2},     //
      {&stranger, 0},  // an entry of no line of the view
  };
  for (const Case &c : cases) {
    scope_->SetCallStackEntry(c.selected);
    EXPECT_EQ(SelectedBacktraceRow(rows, &thread_), c.line);
  }
  CDBE_Thread no_scope("no scope");
  EXPECT_EQ(SelectedBacktraceRow(rows, &no_scope), 0);
  EXPECT_EQ(BacktraceRowOf(rows, main_), 1);
  EXPECT_EQ(BacktraceRowOf(rows, nullptr), -1);
  scope_->SetCallStackEntry(nullptr);
}

TEST_F(StackFixture, SelectingAnEntryOfTheStackMakesItTheScopesEntry) {
  EXPECT_TRUE(SelectStackEntry(&thread_, main_));
  EXPECT_EQ(scope_->GetCallStackEntry(), main_);
  // Refused, and the selection stays: an entry of no stack of the thread, no
  // entry, a thread without scope or without thread.
  CDBE_CallStackEntry stranger("elsewhere");
  EXPECT_FALSE(SelectStackEntry(&thread_, &stranger));
  EXPECT_FALSE(SelectStackEntry(&thread_, nullptr));
  EXPECT_EQ(scope_->GetCallStackEntry(), main_);
  CDBE_Thread no_scope("no scope");
  no_scope.SetCallStack(stack_.get());
  EXPECT_FALSE(SelectStackEntry(&no_scope, fill_));
  no_scope.SetCallStack(nullptr);
  EXPECT_FALSE(SelectStackEntry(nullptr, fill_));
  scope_->SetCallStackEntry(nullptr);
}

TEST_F(StackFixture, TheFrameSelectionNamesTheUnitAndTheEntryAndBringsDisassemblyForwardWithoutSource) {
  struct Case {
    CDBE_CallStackEntry *entry;
    long extra;
  };
  const Case cases[] = {{fill_, 0}, {main_, 0}, {start_, 3}};
  for (const Case &c : cases) {
    tagSITE_FRAME_BLOCK block = FrameSelection(&thread_, c.entry);
    EXPECT_EQ(block.word0, 0);
    EXPECT_EQ(block.unit, static_cast<CQuillet *>(&thread_));
    EXPECT_EQ(block.entry, static_cast<CQuillet *>(c.entry));
    EXPECT_EQ(block.extra, c.extra) << c.entry->GetName();
  }
}

TEST_F(StackFixture, ALinesEntryIsThereUntilTheStackGoes) {
  std::vector<BacktraceRow> rows = BacktraceRows(&thread_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(LiveEntry(rows[1]), main_);
  EXPECT_EQ(LiveThread(&thread_, thread_.Handle()), &thread_);
  EXPECT_EQ(LiveThread(&thread_, 0), nullptr);
  EXPECT_EQ(LiveThread(nullptr, thread_.Handle()), nullptr);
  // A stop: the engine makes a new stack, the old entries go.
  NewStack();
  for (const BacktraceRow &row : rows) EXPECT_EQ(LiveEntry(row), nullptr) << row.procedure;
  BacktraceRow none{};
  EXPECT_EQ(LiveEntry(none), nullptr);
}

}  // namespace backtrace_model_test
