// The Debugger Internals view's plain logic: the statistics table's rows,
// with each snapshot's increase since it was taken, and its column titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internals_model.h"

namespace internals_model_test {
namespace {

using namespace internals_view;

// Checks the table logic on hand-built tables, with no window or debugger. The cases cover signed
// increases, a snapshot with fewer counters, 64-bit wrap-around, an empty table and a gap in the
// snapshot names.
TEST(InternalsModel, EachCounterShowsItsValueAndItsIncreaseSinceEachSnapshot) {
  StatisticsTable table;
  table.snapshots.push_back({"$statistics", {"Cycles", "Instructions"}, {1000, 25}});
  table.snapshots.push_back({"A", {"Cycles"}, {400}});  // taken when one counter was known
  table.snapshots.push_back({"B", {"Cycles", "Instructions"}, {1000, 30}});
  EXPECT_EQ(column_titles(table), (std::vector<std::string>{"Counter", "Value", "A", "B"}));
  std::vector<StatisticsRow> rows = make_rows(table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].counter, "Cycles");
  EXPECT_EQ(rows[0].live, "1000");
  // 1000 - 400 = 600 since A, and 1000 - 1000 = 0 since B.
  EXPECT_EQ(rows[0].increments, (std::vector<std::string>{"600", "0"}));
  EXPECT_EQ(rows[1].counter, "Instructions");
  EXPECT_EQ(rows[1].live, "25");
  // A holds no second counter, so its place stays empty; B held 30 against 25 now, which gives -5.
  EXPECT_EQ(rows[1].increments, (std::vector<std::string>{"", "-5"}));
}

TEST(InternalsModel, IncreasesWrapAroundLikeTheCounters) {
  StatisticsTable table;
  table.snapshots.push_back({"$statistics", {"Cycles"}, {INT64_MIN}});
  table.snapshots.push_back({"A", {"Cycles"}, {INT64_MAX}});
  // The counter has moved one step past INT64_MAX to INT64_MIN, so the wrapped difference is 1
  // rather than a huge negative number.
  EXPECT_EQ(make_rows(table)[0].increments[0], "1");
}

// A table without even the live entry gives no rows, yet the two fixed titles remain.
TEST(InternalsModel, NoRowsBeforeTheFirstRefresh) {
  StatisticsTable table;
  EXPECT_TRUE(make_rows(table).empty());
  EXPECT_EQ(column_titles(table), (std::vector<std::string>{"Counter", "Value"}));
}

TEST(InternalsModel, ANewSnapshotTakesTheLowestFreeName) {
  StatisticsTable table;
  table.snapshots.push_back({"$statistics", {}, {}});
  EXPECT_EQ(next_snapshot_name(table), "Snapshot 1");
  table.snapshots.push_back({"Snapshot 1", {}, {}});
  table.snapshots.push_back({"Snapshot 3", {}, {}});
  // 1 and 3 are taken, so the gap at 2 is filled before 4 is used.
  EXPECT_EQ(next_snapshot_name(table), "Snapshot 2");
}

}  // namespace
}  // namespace internals_model_test
