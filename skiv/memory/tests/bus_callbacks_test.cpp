// The timed callbacks of a bus: which passes call a due callback, which retire it, and
// where the walk stops.
#include <stdlib.h>

#include <vector>

#include <gtest/gtest.h>

#include "bus.h"

namespace {

struct CallLog {
  std::vector<int> calls;  // the ids of the callbacks called, in order
};

// Each node's argument points to one of these, so a test can tell from the log which node was
// called and from head->argument which node is left. It must outlive the run of its node.
struct Tag {
  CallLog *log;
  int id;
};

void record_call(void *argument) {
  Tag *tag = static_cast<Tag *>(argument);
  tag->log->calls.push_back(tag->id);
}

// The due time is stored as two 32-bit halves: 0x100000000 becomes due_low 0 and due_high 1. The
// node comes from malloc, to match the free in free_list.
BusCallback *new_node(Tag *tag, uint64_t due, uint32_t kind) {
  BusCallback *node = static_cast<BusCallback *>(malloc(sizeof(BusCallback)));
  node->next = nullptr;
  node->function = record_call;
  node->argument = tag;
  node->due_low = static_cast<uint32_t>(due);
  node->due_high = static_cast<uint32_t>(due >> 32);
  node->kind = kind;
  return node;
}

// The next pointer is read before the node is freed, because it lives in that node.
void free_list(BusCallback *head) {
  while (head != nullptr) {
    BusCallback *next = head->next;
    free(head);
    head = next;
  }
}

void run_due(BusCallback **head, uint32_t mode, uint64_t now) {
  Skiv_EventQueueRun(head, mode, static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32));
}

// The call counts follow from the bits of kind + 2. Kind 4 gives 6, which has both the 2 and the 4
// bit, so both passes call it. Kind 6 gives 8, which has neither. Kind 2 gives 4 and would suit
// the mode-4 pass, but it has already left in the mode-2 pass.
struct KindCase {
  const char *name;
  uint32_t kind;
  int calls_in_call_pass;  // mode 2
  bool left_after_call_pass;
  int calls_in_retire_pass;  // mode 4
};

// A pass calls a node when mode AND (kind + 2) is non-zero; kinds below 4 leave in the
// first pass that finds them due, the others in the mode-4 pass.
const KindCase kKinds[] = {
    {"kind_0_runs_once", 0, 1, false, 0},          {"kind_1_runs_once", 1, 1, false, 0},
    {"kind_2_leaves_uncalled", 2, 0, false, 0},    {"kind_3_leaves_uncalled", 3, 0, false, 0},
    {"kind_4_runs_in_both_passes", 4, 1, true, 1}, {"kind_5_runs_in_both_passes", 5, 1, true, 1},
    {"kind_6_never_called", 6, 0, true, 0},
};

TEST(BusCallbacks, EachKindIsCalledAndRetiredByItsPasses) {
  for (const KindCase &c : kKinds) {
    SCOPED_TRACE(c.name);
    CallLog log;
    Tag tag{&log, 1};
    BusCallback *head = new_node(&tag, 10, c.kind);

    // One tick before the due time neither pass may call or remove the node, whatever its kind.
    run_due(&head, BusCallbackMode_Call, 9);
    run_due(&head, BusCallbackMode_Retire, 9);
    EXPECT_TRUE(log.calls.empty()) << "called before it was due";
    ASSERT_NE(nullptr, head);

    run_due(&head, BusCallbackMode_Call, 10);
    EXPECT_EQ(static_cast<size_t>(c.calls_in_call_pass), log.calls.size());
    EXPECT_EQ(c.left_after_call_pass, head != nullptr);

    run_due(&head, BusCallbackMode_Retire, 10);
    // The log is not cleared between the passes, so the expected number is the sum of both.
    EXPECT_EQ(static_cast<size_t>(c.calls_in_call_pass + c.calls_in_retire_pass), log.calls.size());
    // After the retire pass the list is empty for every kind in the table, including the one that
    // is never called.
    EXPECT_EQ(nullptr, head);
    free_list(head);
  }
}

TEST(BusCallbacks, TheWalkEndsAtTheFirstNodeNotYetDue) {
  CallLog log;
  Tag first{&log, 1}, second{&log, 2}, third{&log, 3};
  BusCallback *head = new_node(&first, 5, 0);
  head->next = new_node(&second, 10, 0);
  head->next->next = new_node(&third, 20, 0);

  // At time 12 the nodes due at 5 and 10 are called and leave, and the one due at 20 becomes the
  // new head. The nodes are linked in rising due time, as a walk that stops at the first later
  // node needs.
  run_due(&head, BusCallbackMode_Call, 12);
  EXPECT_EQ((std::vector<int>{1, 2}), log.calls);
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(&third, head->argument);
  EXPECT_EQ(nullptr, head->next);
  free_list(head);
}

// Kind 4 survives the call pass while kind 0 leaves, so the second node has to be unlinked from
// behind one that stays.
TEST(BusCallbacks, ALastingNodeStaysAndTheWalkContinuesBehindIt) {
  CallLog log;
  Tag lasting{&log, 1}, once{&log, 2};
  BusCallback *head = new_node(&lasting, 3, 4);
  head->next = new_node(&once, 4, 0);

  run_due(&head, BusCallbackMode_Call, 4);
  EXPECT_EQ((std::vector<int>{1, 2}), log.calls);
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(&lasting, head->argument);
  // A null link here shows that the lasting node no longer points to the node that left.
  EXPECT_EQ(nullptr, head->next);
  free_list(head);
}

TEST(BusCallbacks, DueTimesCompareAsSixtyFourBitValues) {
  CallLog log;
  Tag tag{&log, 1};
  // The low half of this due time is 0, so a comparison of low halves alone would call the node
  // too early, at 0xFFFFFFFF.
  BusCallback *head = new_node(&tag, 0x100000000ull, 0);
  run_due(&head, BusCallbackMode_Call, 0xFFFFFFFFull);
  EXPECT_TRUE(log.calls.empty());
  run_due(&head, BusCallbackMode_Call, 0x100000000ull);
  EXPECT_EQ(std::vector<int>{1}, log.calls);
  EXPECT_EQ(nullptr, head);
}

TEST(BusCallbacks, AnEmptyListIsLeftAlone) {
  BusCallback *head = nullptr;
  // The latest possible time is used, so an early clock cannot be the reason that nothing happens.
  run_due(&head, BusCallbackMode_Call, ~0ull);
  EXPECT_EQ(nullptr, head);
}

}  // namespace
