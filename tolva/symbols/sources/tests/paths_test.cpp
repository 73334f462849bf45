// The search paths of a table: directories added, deleted and cleared, kept
// normalised without a trailing backslash, and the path-alteration
// procedures told of every change with the directory written back plainly.
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "source_fixture.h"
#include "target_records.h"
#include "tolva/target.h"

namespace source_test {
namespace {

// Drives the search-path calls through a sequence of steps on one symbol table and compares, after
// each step, the result code, the events reported and the directories left. A callback registered
// with the controller appends events to a vector owned by the test, while two helpers walk the
// table's linked list directly instead of asking the calls under test. Each step starts from the
// list its predecessor left, so the order of the rows matters. The remaining tests cover a null
// table, a null directory and an overlong directory.
struct Event {
  Dbg_SymTable *table;
  std::string path;  // "(none)" for a null path
  int change;
  bool operator==(const Event &other) const {
    return table == other.table && path == other.path && change == other.change;
  }
};

void PrintTo(const Event &event, std::ostream *out) { *out << "{" << event.path << ", " << event.change << "}"; }

// The argument must be the vector given at registration, since the cast is unchecked. The path is
// copied into the event, so the record does not depend on how long the caller's string lives, and
// a null path is replaced because std::string cannot be built from one.
void record_change(DbgProcessorState *, void *arg, Dbg_SymTable *table, const char *path, int change) {
  static_cast<std::vector<Event> *>(arg)->push_back(Event{table, path ? path : "(none)", change});
}

std::vector<std::string> listed(const Dbg_SymTable *table) {
  std::vector<std::string> directories;
  for (const DbgSearchPath *entry = table->search_paths; entry; entry = entry->next)
    directories.push_back(entry->directory);
  return directories;
}

// The tail link points at the last entry's link, or at the head when empty.
bool tail_is_sound(const Dbg_SymTable *table) {
  // Walks link addresses rather than entries, so an empty list needs no special case: the walk
  // then stops at the head itself. With only "x" left after "y" is deleted, it stops at the link
  // inside "x", and that is where the tail must point again.
  DbgSearchPath *const *link = &table->search_paths;
  while (*link) link = &(*link)->next;
  return table->search_tail == link;
}

enum Operation { kAdd, kDelete, kClear };

TEST_F(SourceFiles, PathsAreAddedDeletedAndClearedWithNotifications) {
  std::vector<Event> events;
  ASSERT_EQ(0, Dbg_OnPathAlteration(state(), record_change, &events));
  Dbg_SymTable *t = table();

  struct Row {
    Operation operation;
    const char *directory;
    int result;
    std::vector<Event> told;
    std::vector<std::string> after;
  };
  // The change codes expected are 1 for an addition, 2 for a deletion and 0 for a clear, which
  // reports a null path. A deletion that finds nothing reports no event. The rows deleting "y" and
  // then adding "z" show that appending still works once the last entry has gone, and the final
  // "w" does the same for a cleared list.
  const Row rows[] = {
      {kAdd, "C:\\src\\", 0, {{t, "C:\\src", 1}}, {"C:\\src"}},
      {kAdd, "lib/inc", 0, {{t, "lib\\inc", 1}}, {"C:\\src", "lib\\inc"}},
      {kDelete, "C:\\nothing", ErrMess_NoSuchPath, {}, {"C:\\src", "lib\\inc"}},
      {kDelete, "C:\\src", 0, {{t, "C:\\src", 2}}, {"lib\\inc"}},
      {kDelete, "lib\\inc\\", 0, {{t, "lib\\inc", 2}}, {}},
      {kAdd, "x", 0, {{t, "x", 1}}, {"x"}},
      {kAdd, "y\\", 0, {{t, "y", 1}}, {"x", "y"}},
      {kDelete, "y", 0, {{t, "y", 2}}, {"x"}},
      {kAdd, "z", 0, {{t, "z", 1}}, {"x", "z"}},
      {kClear, nullptr, 0, {{t, "(none)", 0}}, {}},
      {kAdd, "w", 0, {{t, "w", 1}}, {"w"}},
  };
  for (const Row &row : rows) {
    // Leaves only this row's events for the comparison below.
    events.clear();
    int result = row.operation == kAdd      ? Dbg_AddPath(state(), t, row.directory)
                 : row.operation == kDelete ? Dbg_DeletePath(state(), t, row.directory)
                                            : Dbg_ClearPaths(state(), t);
    const char *name = row.directory ? row.directory : "(clear)";
    EXPECT_EQ(row.result, result) << name;
    std::vector<Event> told = row.told;
    // The rows are constant and spelled with backslashes, so copies are converted to the separator
    // the host uses before comparing.
    for (Event &event : told) event.path = host_form(event.path);
    std::vector<std::string> after = row.after;
    for (std::string &directory : after) directory = host_form(directory);
    EXPECT_EQ(told, events) << name;
    EXPECT_EQ(after, listed(t)) << name;
    EXPECT_TRUE(tail_is_sound(t)) << name;
  }

  // A procedure removed is told nothing more.
  ASSERT_EQ(0, Dbg_RemoveOnPathAlteration(state(), record_change, &events));
  // The last row left its own event behind, which would make the emptiness check fail.
  events.clear();
  EXPECT_EQ(0, Dbg_AddPath(state(), t, "v"));
  EXPECT_TRUE(events.empty());
}

TEST_F(SourceFiles, PathsNeedATableThatExists) {
  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_AddPath(state(), nullptr, "C:\\src"));
  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_DeletePath(state(), nullptr, "C:\\src"));
  EXPECT_EQ(ErrMess_NoSuchSymTable, Dbg_ClearPaths(state(), nullptr));
  EXPECT_EQ(ErrMess_NoSuchPath, Dbg_AddPath(state(), table(), nullptr));
  EXPECT_TRUE(listed(table()).empty());
}

TEST_F(SourceFiles, ALongDirectoryIsCutTo256Characters) {
  // 33 components of ten characters: 330 characters with the separators.
  std::string directory;
  for (int i = 0; i < 33; ++i) directory += "d123456789\\";
  ASSERT_EQ(0, Dbg_AddPath(state(), table(), directory.c_str()));
  ASSERT_EQ(1u, listed(table()).size());
  // A component takes eleven characters with its separator, so 256 characters hold 23 components
  // (253) and "d12" of the next. The expected name therefore does not end in a separator.
  EXPECT_EQ(host_form(directory.substr(0, 256)), listed(table())[0]);
}

}  // namespace
}  // namespace source_test
