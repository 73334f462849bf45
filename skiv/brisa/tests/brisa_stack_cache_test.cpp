// The Brisa stack cache on its own: the register rows, the spills and fills
// it places before an instruction, the stack effects, the floating-point
// states, the diagnostics, and the undefined states taken as empty.
#include <stdint.h>

#include <string>
#include <vector>

#include "brisa_stack_cache.h"
#include "gtest/gtest.h"

namespace brisa_stack_cache_test {
namespace {

struct Messages {
  std::string text;
  BrisaMessageSink sink{[](void *context, const char *line) { static_cast<Messages *>(context)->text += line; },
                        this};
};

// One call: what it answered, the instruction it placed (when it answered 0)
// and the state it left.
struct Step {
  int answer;
  uint32_t instruction;
  int32_t state;
};

bool operator==(const Step &a, const Step &b) {
  return a.answer == b.answer && a.state == b.state && (a.answer == 1 || a.instruction == b.instruction);
}
void PrintTo(const Step &s, std::ostream *os) {
  *os << "{answer " << s.answer << ", 0x" << std::hex << s.instruction << std::dec << ", state " << s.state << "}";
}

// Repeats one action until it is accepted (at most eight calls).
std::vector<Step> run(int32_t state, BrisaAction action, Messages *messages = nullptr) {
  BrisaStackCache live{};
  Brisa_StackCacheSet(&live, state);
  std::vector<Step> steps;
  for (int call = 0; call < 8; ++call) {
    live.instruction = 0;
    int answer = Brisa_StackCacheAction(&live, &action, messages ? &messages->sink : nullptr);
    steps.push_back({answer, live.instruction, live.state});
    EXPECT_EQ(live.row, Brisa_StackCacheRow(live.state)) << "the row follows the state";
    if (answer == 1) break;
  }
  return steps;
}

BrisaAction action(int needed, int free_regs, int effect = 0) { return {needed, free_regs, 0, effect, 0}; }

TEST(BrisaStackCache, RowsNameTheCachedAndFreeRegisters) {
  struct Row {
    int32_t state;
    int32_t columns[BrisaRow_Columns];  // N3 N2 N1 N0 T0 T1 T2 T3
  };
  const Row kRows[] = {
      {0, {3, 2, 1, 0, -1, -1, -1, -1}},     // empty: N0-N3 = R0-R3
      {4, {-1, 3, 2, 1, 0, -1, -1, -1}},     // one entry in R0
      {9, {-1, -1, 3, 2, 1, 0, -1, -1}},     // T0 = R1, T1 = R0, N0 = R2, N1 = R3
      {11, {-1, -1, 1, 0, 3, 2, -1, -1}},    // top R3, then R2
      {14, {-1, -1, -1, 3, 2, 1, 0, -1}},    // three entries, top R2
      {16, {-1, -1, -1, -1, 0, 3, 2, 1}},    // four: R0, R3, R2, R1 from the top
      {19, {-1, -1, -1, -1, 3, 2, 1, 0}},    // four: R3, R2, R1, R0
      {21, {-1, -1, -1, 0, 1, -1, -1, -1}},  // single S1: T0 = R1, N0 = R0
      {22, {-1, -1, -1, 1, 0, -1, -1, -1}},  // double D0: T0 = R0, N0 = R1
      {25, {-1, -1, -1, -1, 1, 0, -1, -1}},  // two singles: T0 = R1, T1 = R0
  };
  for (const Row &row : kRows) {
    SCOPED_TRACE(row.state);
    const int32_t *got = Brisa_StackCacheRow(row.state);
    EXPECT_EQ(std::vector<int32_t>(got, got + BrisaRow_Columns),
              std::vector<int32_t>(row.columns, row.columns + BrisaRow_Columns));
  }
}

TEST(BrisaStackCache, SpillsAndFillsComeBeforeTheInstruction) {
  struct Case {
    const char *what;
    int32_t state;
    BrisaAction action;
    std::vector<Step> steps;
  };
  // what, state, action, steps
  // clang-format off
  const Case kCases[] = {
      {"a flush of four entries spills the bottom entry first", 19, action(BrisaNeeded_Flush, 0), {{0, 0xE4860004u, 15}, {0, 0xE4861004u, 11}, {0, 0xE4862004u, 7}, {0, 0xE4863004u, 0}, {1, 0, 0}}},
      {"a flush of the empty state is accepted at once", 0, action(BrisaNeeded_Flush, 0), {{1, 0, 0}}},
      {"two entries and two free registers from four entries", 16, action(2, 2), {{0, 0xE4861004u, 12}, {0, 0xE4862004u, 8}, {1, 0, 8}}},
      {"three entries from empty fill R0, R3, R2", 0, action(3, 0), {{0, 0xE5360004u, 4}, {0, 0xE5363004u, 8}, {0, 0xE5362004u, 12}, {1, 0, 12}}},
      {"two entries from one fill below the top", 4, action(2, 0), {{0, 0xE5363004u, 8}, {1, 0, 8}}},
      {"one free register from four spills the bottom", 16, action(0, 1), {{0, 0xE4861004u, 12}, {1, 0, 12}}},
      {"a fill keeps the top register", 7, action(2, 0), {{0, 0xE5362004u, 11}, {1, 0, 11}}},
      {"enough entries and registers: no traffic", 9, action(2, 2), {{1, 0, 9}}},
  };
  // clang-format on
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.state, c.action), c.steps);
  }
}

TEST(BrisaStackCache, EffectsMoveTheTopAndTheCount) {
  struct Case {
    int32_t state;
    int effect;
    int32_t after;
  };
  const Case kCases[] = {
      {0, BrisaEffect_Push1, 4},        // the empty state pushes as if its top were R3
      {0, BrisaEffect_Push2, 9},        //
      {9, BrisaEffect_Push1, 14},       // two entries, top R1 -> three, top R2
      {9, BrisaEffect_Push2, 19},       // -> four, top R3
      {15, BrisaEffect_Push1, 16},      // top R3 wraps to R0
      {9, BrisaEffect_Pop1, 4},         // top R1 -> one entry, top R0
      {9, BrisaEffect_Pop2, 0},         //
      {18, BrisaEffect_Pop3, 7},        // four, top R2 -> one, top R3
      {18, BrisaEffect_Pop4, 0},        //
      {4, BrisaEffect_Pop1, 0},         //
      {8, BrisaEffect_ReplaceTwo, 10},  // top two replaced: top moves by two
      {11, BrisaEffect_ReplaceTwo, 9},  //
      {13, BrisaEffect_None, 13},       //
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " effect " << c.effect);
    EXPECT_EQ(run(c.state, action(0, 0, c.effect)), (std::vector<Step>{{1, 0, c.after}}));
  }
}

TEST(BrisaStackCache, FloatingStatesStoreOneEntryAtATime) {
  struct Case {
    int32_t state;
    uint32_t store;
    int32_t after;
  };
  const Case kCases[] = {
      {20, 0xECA60A01u, 0},  {21, 0xECE60A01u, 0},  {22, 0xECA60B02u, 0},  {23, 0xECA61B02u, 0},
      {24, 0xECE60A01u, 20}, {25, 0xECA60A01u, 21}, {26, 0xECA61B02u, 22}, {27, 0xECA60B02u, 23},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.state);
    BrisaStackCache live{};
    Brisa_StackCacheSet(&live, c.state);
    BrisaAction flush = action(BrisaNeeded_Flush, 0);
    EXPECT_EQ(Brisa_StackCacheAction(&live, &flush, nullptr), 0);
    EXPECT_EQ(live.instruction, c.store);
    EXPECT_EQ(live.state, c.after);
  }
  // A record needing registers in state 24: S1, then S0, then as for the empty state.
  EXPECT_EQ(run(24, action(1, 0, BrisaEffect_None)),
            (std::vector<Step>{{0, 0xECE60A01u, 20}, {0, 0xECA60A01u, 0}, {0, 0xE5360004u, 4}, {1, 0, 4}}));
  // A free register asked of state 21 stores S1 too.
  EXPECT_EQ(run(21, action(0, 1, BrisaEffect_Push1)), (std::vector<Step>{{0, 0xECE60A01u, 0}, {1, 0, 4}}));
  // Nothing asked: accepted, and the effect is not applied.
  EXPECT_EQ(run(22, action(0, 0, BrisaEffect_Push1)), (std::vector<Step>{{1, 0, 22}}));
}

TEST(BrisaStackCache, EffectsAStateCannotTakeAreReported) {
  struct Case {
    int32_t state;
    BrisaAction action;
    int32_t after;
    const char *message;
  };
  const Case kCases[] = {
      {0, action(0, 0, BrisaEffect_Pop1), 0, "ERROR, stack state 0,action 5\n"},
      {4, action(0, 0, BrisaEffect_Pop2), 4, "ERROR, stack state 4,action 6\n"},
      {4, action(0, 0, BrisaEffect_ReplaceTwo), 4, "ERROR, stack state 4,action 9\n"},
      {12, action(0, 0, BrisaEffect_Push2), 12, "ERROR, stack state 12,action 2\n"},
      {16, action(0, 0, BrisaEffect_Push1), 16, "ERROR, stack state 16,action 1\n"},
      {9, action(0, 0, 3), 9, "ERROR, stack state 9,action 3\n"},
      // More than four free registers asked of the empty state: reported, then the effect applies.
      {0, action(0, 5, BrisaEffect_Push1), 4, "ERROR in stack state 0, empty = 5\n"},
      // More than four entries asked of a full state: reported by its own text, then the effect applies.
      {16, action(6, 0, BrisaEffect_Pop1), 15, "ERROR in stack state 5, full>4\n"},
      {17, action(6, 0, BrisaEffect_Pop1), 12, "ERROR in stack state 6, full>4\n"},
      {18, action(7, 0, BrisaEffect_None), 18, "ERROR in stack state 7, full>4\n"},
      {19, action(6, 0, BrisaEffect_Pop2), 9, "ERROR in stack state 4, full>4\n"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.message);
    Messages messages;
    EXPECT_EQ(run(c.state, c.action, &messages), (std::vector<Step>{{1, 0, c.after}}));
    EXPECT_EQ(messages.text, c.message);
  }
}

// States 1-3 and 28-31 have no row of their own (they can come from R5 on
// entry): they read as the empty state and never index past the row table.
TEST(BrisaStackCache, UndefinedStatesAreTakenAsEmpty) {
  const int32_t *empty = Brisa_StackCacheRow(0);
  for (int32_t state : {1, 2, 3, 28, 29, 30, 31, 32, 1000, -1}) {
    SCOPED_TRACE(state);
    const int32_t *row = Brisa_StackCacheRow(state);
    EXPECT_EQ(std::vector<int32_t>(row, row + BrisaRow_Columns),
              std::vector<int32_t>(empty, empty + BrisaRow_Columns));
    Messages messages;
    EXPECT_EQ(run(state, action(0, 1, BrisaEffect_Push1), &messages), (std::vector<Step>{{1, 0, 4}}));
    EXPECT_EQ(run(state, action(2, 0, BrisaEffect_Pop1), &messages),
              (std::vector<Step>{{0, 0xE5360004u, 4}, {0, 0xE5363004u, 8}, {1, 0, 7}}));
    EXPECT_EQ(run(state, action(BrisaNeeded_Flush, 0), &messages), (std::vector<Step>{{1, 0, 0}}));
    EXPECT_EQ(messages.text, "");
  }
}

}  // namespace
}  // namespace brisa_stack_cache_test
