// The text of a stop reason with the watchpoints hit at the last stop: a
// line for every hit that counts, the reason's own text after them, and the
// list emptied once printed.
#include <gtest/gtest.h>

#include <string>

#include "dbg_buf.h"
#include "exec_session.h"
#include "tolva/target.h"
#include "watchpoints.h"

namespace {

class StateText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start());
    state = session.state();
    first.number = 4;
    first.expression = first_text;
    second.number = 7;
    second.expression = second_text;
  }

  // The hits as a stop leaves them: the last found first.
  void hit(bool first_ignored) {
    first.ignored_hit = first_ignored ? 1 : 0;
    second.ignored_hit = 0;
    second.next_hit = &first;
    first.next_hit = nullptr;
    state->task->points.watch_hits = &second;
  }

  std::string text(int program_state) {
    Dbg_Buf *buffer = nullptr;
    if (Dbg_NewBuf(&buffer, 256) != 0) return "<no buffer>";
    EXPECT_EQ(0, Dbg_ProgramStateToChars(state, program_state, buffer));
    std::string result = buffer->data;
    Dbg_FreeBuf(buffer);
    return result;
  }

  ExecSession session;
  DbgProcessorState *state = nullptr;
  char first_text[4] = "x";
  char second_text[8] = "a[2]";
  DbgWatchpoint first = {};
  DbgWatchpoint second = {};
};

struct HitTextCase {
  const char *name;
  bool first_ignored;
  int program_state;
  const char *text;
};

TEST_F(StateText, TheWatchpointsHitComeFirst) {
  const HitTextCase cases[] = {
      {"a watchpoint stop", false, 2, "Watchpoint #7 changed: a[2]\nWatchpoint #4 changed: x"},
      // Only a watchpoint stop (2) goes without the newline after the list.
      {"an unknown watchpoint stop", false, 7, "Watchpoint #7 changed: a[2]\nWatchpoint #4 changed: x\n"},
      {"a step", false, 3, "Watchpoint #7 changed: a[2]\nWatchpoint #4 changed: x\nStep done"},
      {"a breakpoint", false, 1, "Watchpoint #7 changed: a[2]\nWatchpoint #4 changed: x\nStopped at a breakpoint"},
      {"an ignored hit is not shown", true, 2, "Watchpoint #7 changed: a[2]"},
      {"an ignored hit before a step", true, 3, "Watchpoint #7 changed: a[2]\nStep done"},
  };
  for (const HitTextCase &c : cases) {
    SCOPED_TRACE(c.name);
    hit(c.first_ignored);
    EXPECT_EQ(c.text, text(c.program_state));
    EXPECT_EQ(nullptr, state->task->points.watch_hits);
  }
}

TEST_F(StateText, ASecondTextPrintsNoWatchpoints) {
  hit(false);
  text(2);
  EXPECT_EQ("Stopped by a watchpoint", text(2));
  EXPECT_EQ("Step done", text(3));
}

TEST_F(StateText, HitsThatAllDoNotCountLeaveTheReasonsOwnText) {
  hit(true);
  second.ignored_hit = 1;
  EXPECT_EQ("Stopped by a watchpoint", text(2));
  EXPECT_EQ(nullptr, state->task->points.watch_hits);
}

TEST_F(StateText, StatesWithoutATagOfTheirOwnShowTheirNumber) {
  for (int program_state : {0, 22, 23}) {
    EXPECT_EQ("Unknown stop reason " + std::to_string(program_state), text(program_state));
  }
  EXPECT_EQ("Procedure call returned", text(19));
  EXPECT_EQ("Target error: Unknown cause!", text(17));
}

}  // namespace
