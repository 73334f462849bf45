// The automation object of one statistics snapshot, called through
// IDispatch, without a display.
#include <string>
#include <utility>
#include <vector>

#include "automation_calls.h"
#include "statistics.h"

namespace automation_test {
namespace {

// A snapshot of counters (name, value) under a name.
StatisticSnapshot SnapshotOf(const char *name, std::vector<std::pair<const char *, long long>> counters) {
  // The count doubles as the write index, so the entries fill from 0 without gaps. Nothing here
  // checks the size of the array, so a case must list no more counters than a snapshot holds.
  StatisticSnapshot snapshot;
  snapshot.name = name;
  for (const auto &counter : counters) {
    snapshot.entries[snapshot.count].name = counter.first;
    snapshot.entries[snapshot.count].value = counter.second;
    ++snapshot.count;
  }
  return snapshot;
}

struct IncCase {
  const char *what;
  std::vector<std::pair<const char *, long long>> counters;
  const char *values;
  const char *names;
};

TEST(StatisticIncTest, MembersFormatEveryMeaningfulEntryInFixedColumns) {
  // A column is 12 characters wide and padded with blanks: "1000" gets 8 and "25" gets 10. A name
  // of up to 10 characters stays whole, and a longer one becomes its first 7 and "...", so 11
  // characters already shorten. Values are not cut: the 11 digits of 12345678901 stay.
  const IncCase cases[] = {
      {"1000 and 25", {{"A", 1000}, {"B", 25}}, "1000        25          ", "A           B           "},
      {"long and short names",
       {{"Instructions", 7}, {"Cycles", 8}},
       "7           8           ",
       "Instruc...  Cycles      "},
      {"ten and eleven characters",
       {{"ABCDEFGHIJ", 0}, {"ABCDEFGHIJK", 0}},
       "0           0           ",
       "ABCDEFGHIJ  ABCDEFG...  "},
      {"negative and wide values",
       {{"N", -5}, {"W", 12345678901LL}},
       "-5          12345678901  ",
       "N           W           "},
      {"no counters", {}, "", ""},
  };
  for (const IncCase &c : cases) {
    CStatisticInc *inc = new CStatisticInc(SnapshotOf("$statistics", c.counters));
    // FALSE takes no reference, so the Release at the end of the loop gives back the one from
    // creation.
    IDispatch *object = inc->GetIDispatch(FALSE);
    EXPECT_EQ(TextOf(object, kGetEntryName), "$statistics") << c.what;
    EXPECT_EQ(TextOf(object, kGetEntryValues), c.values) << c.what;
    EXPECT_EQ(TextOf(object, kGetCycleNames), c.names) << c.what;
    object->Release();
  }
}

TEST(StatisticIncTest, EntriesBeyondTheCountAreNotShown) {
  StatisticSnapshot snapshot = SnapshotOf("A", {{"X", 1}, {"Y", 2}});
  // The entry Y stays in the array and only the count hides it, so both texts must stop at the
  // count.
  snapshot.count = 1;
  EXPECT_EQ(std::string(CStatisticInc::EntryValuesText(snapshot)), "1           ");
  EXPECT_EQ(std::string(CStatisticInc::CycleNamesText(snapshot)), "X           ");
}

}  // namespace
}  // namespace automation_test
