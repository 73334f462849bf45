// Callback lists: registration once per pair, removal rules, calling order,
// and procedures that remove themselves or others while being called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_callback.h"
#include "dbg_errors.h"
#include "target_session.h"
#include "tolva/records.h"

namespace {

// Shared by the visits below, which append to it; it has to be cleared before each walk whose
// calls are compared.
std::vector<std::string> called;

struct Removal {
  Dbg_CallbackList *list;
  DbgCallbackProc proc;
  void *arg;
};

// The visits here only compare the addresses of these two and do not call them, so empty bodies
// are enough.
void proc_a() {}
void proc_b() {}

DbgCallbackProc as_proc(void (*proc)()) { return proc; }

// Writes an entry as letter and argument, so proc_b with argument 2 gives "b:2"; a procedure other
// than proc_a counts as b.
int record_call(const DbgCallbackEntry *entry, void *) {
  called.push_back(std::string(entry->proc == as_proc(proc_a) ? "a" : "b") + ":" +
                   std::to_string(reinterpret_cast<uintptr_t>(entry->arg)));
  return 0;
}

std::vector<std::string> call_all(Dbg_CallbackList &list) {
  called.clear();
  dbg_callback_call_each(&list, record_call, nullptr);
  return called;
}

// Arguments are small numbers carried as pointers and are not dereferenced. 0 becomes null, which
// a removal takes as any argument.
void *arg_of(uintptr_t value) { return reinterpret_cast<void *>(value); }

class CallbackList : public ::testing::Test {
 protected:
  void TearDown() override { dbg_callback_clear(&list); }
  Dbg_CallbackList list = {};
};

TEST_F(CallbackList, APairIsRegisteredOnceAndCalledInRegistrationOrder) {
  EXPECT_EQ(0, dbg_callback_add(&list, proc_b, arg_of(1)));
  EXPECT_EQ(0, dbg_callback_add(&list, proc_a, arg_of(1)));
  // The repeated pair also answers 0 but adds no entry; the next line differs in its argument and
  // does add one.
  EXPECT_EQ(0, dbg_callback_add(&list, proc_b, arg_of(1)));
  EXPECT_EQ(0, dbg_callback_add(&list, proc_b, arg_of(2)));
  EXPECT_EQ((std::vector<std::string>{"b:1", "a:1", "b:2"}), call_all(list));
}

struct RemoveCase {
  const char *what;
  void (*proc)();
  uintptr_t arg;
  int result;
  // The calls expected from a full walk after the removal.
  std::vector<std::string> left;
};

TEST_F(CallbackList, RemovalTakesTheFirstMatchingEntry) {
  const RemoveCase cases[] = {
      {"exact pair", proc_b, 2, 0, {"b:1", "a:1", "b:3"}},
      {"any argument", proc_b, 0, 0, {"a:1", "b:2", "b:3"}},
      {"not registered", proc_a, 2, 0x101A, {"b:1", "a:1", "b:2", "b:3"}},
  };
  for (const RemoveCase &c : cases) {
    // Each case starts again from b:1, a:1, b:2, b:3. With proc_b and 0 the argument is null, so
    // only b:1, the first entry of proc_b, goes; proc_a with 2 matches nothing, since proc_a is
    // there with 1 only.
    dbg_callback_clear(&list);
    dbg_callback_add(&list, proc_b, arg_of(1));
    dbg_callback_add(&list, proc_a, arg_of(1));
    dbg_callback_add(&list, proc_b, arg_of(2));
    dbg_callback_add(&list, proc_b, arg_of(3));
    EXPECT_EQ(c.result, dbg_callback_remove(&list, c.proc, arg_of(c.arg))) << c.what;
    EXPECT_EQ(c.left, call_all(list)) << c.what;
  }
}

// A procedure that removes entries of its list while the list is called.
struct RemovingCall {
  Dbg_CallbackList *list;
  std::vector<std::pair<DbgCallbackProc, uintptr_t>> removals;  // done when entry 1 is called
};

int call_and_remove(const DbgCallbackEntry *entry, void *context) {
  RemovingCall *call = static_cast<RemovingCall *>(context);
  record_call(entry, nullptr);
  // The walk is still in progress here, so these removals only mark entries, and the walk can go
  // on from the current one even when it removed itself.
  if (entry->arg == arg_of(1))
    for (auto &removal : call->removals) dbg_callback_remove(call->list, removal.first, arg_of(removal.second));
  return 0;
}

struct SelfRemovalCase {
  const char *what;
  std::vector<std::pair<DbgCallbackProc, uintptr_t>> removals;
  // called_first is the walk during which the removals happen; called_after is a second walk, made
  // once the marked entries are gone.
  std::vector<std::string> called_first;
  std::vector<std::string> called_after;
};

// In "the next", entry 2 is marked while entry 1 is visited, so the same walk already skips it. In
// "an earlier one", entry 0 was visited before its removal and is missing only from the second
// walk.
TEST_F(CallbackList, AProcedureMayRemoveItselfOrAnotherWhileTheListIsCalled) {
  const SelfRemovalCase cases[] = {
      {"itself", {{proc_a, 1}}, {"a:1", "a:2", "a:3"}, {"a:2", "a:3"}},
      {"the next", {{proc_a, 2}}, {"a:1", "a:3"}, {"a:1", "a:3"}},
      {"itself and the rest", {{proc_a, 1}, {proc_a, 2}, {proc_a, 3}}, {"a:1"}, {}},
      {"an earlier one", {{proc_a, 0}}, {"a:0", "a:1", "a:2", "a:3"}, {"a:1", "a:2", "a:3"}},
  };
  for (const SelfRemovalCase &c : cases) {
    dbg_callback_clear(&list);
    dbg_callback_add(&list, proc_a, arg_of(0));
    dbg_callback_add(&list, proc_a, arg_of(1));
    dbg_callback_add(&list, proc_a, arg_of(2));
    dbg_callback_add(&list, proc_a, arg_of(3));
    // Entry 0 stays only for the case that removes it. Its null argument matches any entry of
    // proc_a, so it must be at the head for this call, and the removal in that case, to take it
    // and not entry 1.
    if (c.removals[0].second != 0) dbg_callback_remove(&list, proc_a, arg_of(0));
    RemovingCall call{&list, c.removals};
    called.clear();
    dbg_callback_call_each(&list, call_and_remove, &call);
    EXPECT_EQ(c.called_first, called) << c.what;
    EXPECT_EQ(c.called_after, call_all(list)) << c.what;
  }
}

TEST_F(CallbackList, APairRemovedWhileCalledCanBeRegisteredAgain) {
  dbg_callback_add(&list, proc_a, arg_of(1));
  struct Again {
    Dbg_CallbackList *list;
    int calls;
    static int call(const DbgCallbackEntry *, void *context) {
      Again *again = static_cast<Again *>(context);
      // Only the first visit removes and adds. The marked entry no longer matches the pair, so a
      // new one is appended at the tail and the same walk reaches it, making two calls; doing this
      // on each visit would keep the walk from ending.
      if (++again->calls == 1) {
        dbg_callback_remove(again->list, proc_a, arg_of(1));
        dbg_callback_add(again->list, proc_a, arg_of(1));
      }
      return 0;
    }
  } again{&list, 0};
  dbg_callback_call_each(&list, Again::call, &again);
  EXPECT_EQ(2, again.calls);
  // The marked entry was swept when the walk ended, leaving just the new one.
  EXPECT_EQ((std::vector<std::string>{"a:1"}), call_all(list));
}

TEST_F(CallbackList, ANonZeroAnswerStopsTheCalls) {
  dbg_callback_add(&list, proc_a, arg_of(1));
  dbg_callback_add(&list, proc_a, arg_of(2));
  int calls = 0;
  // The first visit raises the count to 1 and answers 7, which ends the walk before the second
  // entry.
  EXPECT_EQ(7,
            dbg_callback_call_each(
                &list,
                [](const DbgCallbackEntry *, void *context) { return ++*static_cast<int *>(context) == 1 ? 7 : 0; },
                &calls));
  EXPECT_EQ(1, calls);
}

// Through the exports: task-switch procedures and object-write procedures.
std::vector<uintptr_t> switches;
int task_switch(void *arg, DbgProcessorState *) {
  switches.push_back(reinterpret_cast<uintptr_t>(arg));
  // The non-zero answer for argument 2 is what stops the walk in the test below.
  return reinterpret_cast<uintptr_t>(arg) == 2 ? 0x55 : 0;
}

TEST(ControllerLists, TaskSwitchProceduresAreCalledInOrderUntilOneAnswers) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  DbgProcessorState *state = session.state();
  EXPECT_EQ(0, Dbg_OnTaskSwitch(state, task_switch, arg_of(1)));
  EXPECT_EQ(0, Dbg_OnTaskSwitch(state, task_switch, arg_of(2)));
  EXPECT_EQ(0, Dbg_OnTaskSwitch(state, task_switch, arg_of(3)));
  // A repeat of the first pair: accepted, yet argument 1 shows up once in the calls.
  EXPECT_EQ(0, Dbg_OnTaskSwitch(state, task_switch, arg_of(1)));
  switches.clear();
  // The answer of procedure 2 comes back as the result of the attach, and procedure 3 is not
  // called.
  EXPECT_EQ(0x55, Dbg_AttachTask(state));
  EXPECT_EQ((std::vector<uintptr_t>{1, 2}), switches);
  EXPECT_EQ(0, Dbg_RemoveOnTaskSwitch(state, task_switch, arg_of(2)));
  EXPECT_EQ(0x101A, Dbg_RemoveOnTaskSwitch(state, task_switch, arg_of(2)));
  switches.clear();
  EXPECT_EQ(0, Dbg_AttachTask(state));
  EXPECT_EQ((std::vector<uintptr_t>{1, 3}), switches);
}

std::vector<std::vector<uintptr_t>> written;
void object_written(DbgProcessorState *, void *, const Dbg_WrittenObject *object) {
  // Keeps the words the test compares: the first, then the address and the length in bytes.
  written.push_back({object->words[0], object->words[2], object->words[3]});
}

TEST(ControllerLists, EverySuccessfulMemoryWriteIsAnnouncedAsATargetMemoryObject) {
  TargetSession session;
  session.add_module();
  ASSERT_EQ(0, session.start());
  DbgProcessorState *state = session.state();
  ASSERT_EQ(0, Dbg_OnObjectWrite(state, object_written, nullptr));
  written.clear();
  const uint8_t bytes[3] = {1, 2, 3};
  uint32_t words[2] = {5, 6};
  EXPECT_EQ(0, Dbg_WriteBytes(state, 0x8001, bytes, 3, 1));
  EXPECT_EQ(0, Dbg_WriteHalf(state, 0x8010, 0x1234));
  EXPECT_EQ(0, Dbg_WriteWords(state, 0x8020, words, 2));
  // The write to this range fails and must leave no record, so three records are expected from
  // four writes.
  session.agent.add_unwritable_range(0x9000, 4);
  EXPECT_NE(0, Dbg_WriteBytes(state, 0x9000, bytes, 3, 1));
  // Lengths are in bytes whatever the unit of the write: 3 single bytes, 2 for the half, 8 for two
  // words.
  EXPECT_EQ((std::vector<std::vector<uintptr_t>>{{1, 0x8001, 3}, {1, 0x8010, 2}, {1, 0x8020, 8}}), written);
}

}  // namespace
