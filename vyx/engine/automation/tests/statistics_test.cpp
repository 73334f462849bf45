// The statistics table (refresh from the engine, named snapshots, copies,
// growth, trimming at an image load) and the root's statistics members.
#include <string>
#include <vector>

#include "automation_fixture.h"
#include "site_descriptor.h"
#include "site_tables.h"
#include "statistics_auto.h"
#include "status_words.h"
#include "tev3err.h"

namespace automation_test {
namespace {

class StatisticTableTest : public AutomationFixture {};

TEST_F(StatisticTableTest, RefreshMakesSnapshotZeroFromTheExpandedCounters) {
  // The part before the dot names the snapshot and is dropped from the entry's name, while
  // "Plain", which has no such prefix, is kept as it is. The entries keep the engine's order,
  // which the increases later rely on.
  CDBE_Value *instructions = Counter("$statistics.Instructions", 1000);
  CDBE_Value *cycles = Counter("$statistics.Cycles", 25);
  CDBE_Value *plain = Counter("Plain", 3);
  RefreshWith({instructions, cycles, plain});
  ASSERT_EQ(Table().GetCount(), 1u);
  const StatisticSnapshot *live = Table().GetSnapshot(0);
  EXPECT_EQ(std::string(live->name), "$statistics");
  ASSERT_EQ(live->count, 3);
  EXPECT_EQ(std::string(live->entries[0].name), "Instructions");
  EXPECT_EQ(live->entries[0].value, 1000);
  EXPECT_EQ(std::string(live->entries[1].name), "Cycles");
  EXPECT_EQ(live->entries[1].value, 25);
  EXPECT_EQ(std::string(live->entries[2].name), "Plain");
  // The refresh copies name and number and then gives the engine's values back, each exactly once.
  for (CDBE_Value *value : {instructions, cycles, plain}) EXPECT_EQ(Deletions(value), 1);
  // A second refresh replaces snapshot 0.
  RefreshWith({Counter("$statistics.Instructions", 1500)});
  EXPECT_EQ(Table().GetCount(), 1u);
  EXPECT_EQ(Table().GetSnapshot(0)->count, 1);
  EXPECT_EQ(Table().GetSnapshot(0)->entries[0].value, 1500);
}

TEST_F(StatisticTableTest, MoreThanTwoHundredCountersKeepTheFirstAndReleaseAll) {
  std::vector<CQuillet *> counters;
  // The counters run from C0 to C200, one more than the 200 entries that are kept. C200 is dropped
  // from the snapshot but must still be given back to the engine, so the deletions are checked
  // over the whole list.
  for (int i = 0; i < 201; ++i) counters.push_back(Counter(("$statistics.C" + std::to_string(i)).c_str(), i));
  RefreshWith(counters);
  const StatisticSnapshot *live = Table().GetSnapshot(0);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->count, 200);
  EXPECT_EQ(std::string(live->entries[199].name), "C199");
  EXPECT_EQ(live->entries[199].value, 199);
  for (CQuillet *counter : counters) EXPECT_EQ(Deletions(counter), 1);
}

TEST_F(StatisticTableTest, AFailingExpansionReportsAndKeepsThePreviousCopy) {
  RefreshWith({Counter("$statistics.Cycles", 25)});
  // The expansion answers no values and the failure status 0x1234. Refresh must find that out
  // before it touches snapshot 0, or the 25 of the first refresh would be lost.
  ScriptExpansion({}, 0x1234);
  site_man_->GetStatisticTable()->Refresh(StatisticsValue());
  EXPECT_EQ(CTEVError::LastAutoErrorCode(), static_cast<unsigned long>(AUTO_NoCollection));
  ASSERT_EQ(Table().GetCount(), 1u);
  EXPECT_EQ(Table().GetSnapshot(0)->count, 1);
  EXPECT_EQ(Table().GetSnapshot(0)->entries[0].value, 25);
}

TEST_F(StatisticTableTest, NamedSnapshotsAreAddedOnceAndDeletedByName) {
  IStatisticTable *table = site_man_->GetStatisticTable();
  // A named snapshot is a copy of snapshot 0, so before the first refresh there is nothing to copy
  // and the answer is 0.
  EXPECT_EQ(table->AddSnapshot("A"), 0) << "an empty table";
  EXPECT_EQ(table->DeleteSnapshot("A"), 0);
  RefreshWith({Counter("$statistics.Cycles", 25)});
  struct Step {
    int add;  // 1 add, 0 delete
    const char *name;
    int answer;
  };
  // The steps build on each other, so their order matters. Names are compared with case, which
  // lets "A" and "a" stand side by side, and an empty name is refused. Deleting "$statistics"
  // works once, for the named copy, and then fails although snapshot 0 still has that name. At the
  // end snapshot 0 and "a" are left.
  const Step steps[] = {
      {1, "$statistics", 1},  // only the named snapshots are compared
      {1, "A", 1},           {1, "A", 0}, {1, "a", 1}, {1, "", 0},
      {0, "$statistics", 1},  // the named one, never snapshot 0
      {0, "$statistics", 0}, {0, "B", 0}, {0, "A", 1},
  };
  for (const Step &step : steps)
    EXPECT_EQ(step.add ? table->AddSnapshot(step.name) : table->DeleteSnapshot(step.name), step.answer)
        << step.add << " " << step.name;
  ASSERT_EQ(Table().GetCount(), 2u);
  EXPECT_EQ(std::string(Table().GetSnapshot(0)->name), "$statistics");
  EXPECT_EQ(std::string(Table().GetSnapshot(1)->name), "a");
  EXPECT_EQ(Table().GetSnapshot(1)->entries[0].value, 25);
}

TEST_F(StatisticTableTest, TheArrayGrowsByHalfAndTwentyAndCopiesAreExact) {
  RefreshWith({Counter("$statistics.Cycles", 25)});
  IStatisticTable *table = site_man_->GetStatisticTable();
  const struct {
    unsigned snapshots;
    // A full array of n grows to n + n/2 + 20: the 21st snapshot makes 20 into 20 + 10 + 20 = 50,
    // and the 51st makes 50 into 50 + 25 + 20 = 95. The sizes just before each step show that it
    // does not grow early.
    unsigned capacity;
  } sizes[] = {{1, 20}, {20, 20}, {21, 50}, {50, 50}, {51, 95}};
  // Snapshot 0 from the refresh counts as the first, so the added names start at S1 and the
  // snapshot at index 50 is S50.
  unsigned made = 1;
  for (const auto &size : sizes) {
    for (; made < size.snapshots; ++made) ASSERT_EQ(table->AddSnapshot(("S" + std::to_string(made)).c_str()), 1);
    EXPECT_EQ(Table().GetCount(), size.snapshots);
    EXPECT_EQ(Table().GetCapacity(), size.capacity) << size.snapshots;
  }
  CStatisticStore other(&router_host_);
  // The copy takes the count as its capacity, 51 and not 95, so the spare room of the source is
  // not carried over.
  EXPECT_EQ(table->CopyTo(&other), 1);
  EXPECT_EQ(other.Table().GetCount(), 51u);
  EXPECT_EQ(other.Table().GetCapacity(), 51u);
  EXPECT_EQ(std::string(other.Table().GetSnapshot(50)->name), "S50");
  // A view's table record: its old array is replaced by an exact copy.
  tagSTATISTIC_TABLE record{new StatisticSnapshot[3], 0, 3};
  EXPECT_EQ(table->CopyToRecord(&record), 1);
  EXPECT_EQ(record.count, 51u);
  EXPECT_EQ(record.capacity, 51u);
  ASSERT_NE(record.records, nullptr);
  EXPECT_EQ(std::string(record.records[50].name), "S50");
  EXPECT_EQ(record.records[0].entries[0].value, 25);
  EXPECT_EQ(table->CopyToRecord(nullptr), 0);
  // Trimming keeps snapshot 0 alone. Both copies must still show 51 afterwards, which they could
  // not if they shared the table's array.
  table->TrimToLive();
  EXPECT_EQ(Table().GetCount(), 1u);
  EXPECT_EQ(other.Table().GetCount(), 51u) << "a copy is independent";
  EXPECT_EQ(record.count, 51u);
  // The array that CopyToRecord put into the record belongs to the record's holder, who frees it
  // with delete[].
  delete[] record.records;
}

TEST_F(StatisticTableTest, LoadingAnImageDropsTheNamedSnapshots) {
  RefreshWith({Counter("$statistics.Cycles", 25)});
  site_man_->GetStatisticTable()->AddSnapshot("A");
  CProcessor *processor = MakeProcessor(&unit_processor_);
  // The load trims the table from two snapshots to snapshot 0, since named snapshots taken before
  // it no longer compare with the new image's counters.
  site_man_->LoadImage("image.axf", &processor, 1, 0, 0, FALSE, FALSE);
  EXPECT_EQ(Table().GetCount(), 1u);
}

// ------------------------------------------------------------------ the root's members

// The ids of the collection's members.
enum { kCount = 1, kItem = 2 };

// One object of the statistics collection, as its members answer.
struct IncShown {
  std::string name, values, names;
};

class StatisticMembersTest : public AutomationFixture {
 protected:
  // The collection's objects, released after reading.
  std::vector<IncShown> GetStatistics() {
    std::vector<IncShown> shown;
    // The collection comes with a reference for the caller, given back below once the items are
    // read. Asking for it also refreshes snapshot 0 when no view keeps it current, so tests script
    // the counters first.
    IDispatch *collection = AutoGetStatistics(site_man_, router_);
    EXPECT_NE(collection, nullptr);
    if (!collection) return shown;
    Answer count;
    Invoke(collection, kCount, {}, count);
    for (short i = 0; i < count.result.v.iVal; ++i) {
      Answer item;
      Variant index(static_cast<long>(i));
      Invoke(collection, kItem, {index.v}, item);
      // No reference is taken here: the object is read while the item still holds it, and its
      // texts are copied out as strings.
      IDispatch *inc = item.result.v.pdispVal;
      shown.push_back({TextOf(inc, kGetEntryName), TextOf(inc, kGetEntryValues), TextOf(inc, kGetCycleNames)});
    }
    collection->Release();
    return shown;
  }
  BOOL Add(const char *name) { return AutoAddStatEntry(site_man_, router_, name); }
  BOOL Delete(const char *name) { return AutoDeleteStatEntry(site_man_, router_, name); }
  // Opens the Debugger Internals view's bar.
  void OpenInternalsView() {
    ASSERT_NE(site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Internals)), nullptr);
  }
  // The snapshot names the Debugger Internals view was sent with a code.
  std::vector<std::string> InternalsEvents(int code) {
    std::vector<std::string> names;
    for (const vyx_fakes::BarRequest &request : views().system_requests(SYSVIEW_Internals, code))
      names.push_back(request.text);
    return names;
  }
};

TEST_F(StatisticMembersTest, AddStatEntryComparesOnlyTheNamedSnapshots) {
  EXPECT_FALSE(Add("A")) << "before the first refresh";
  struct Step {
    const char *name;
    BOOL answer;
  };
  const Step steps[] = {{"$statistics", TRUE}, {"A", TRUE}, {"A", FALSE}, {"", FALSE}};
  for (const Step &step : steps) {
    // Each call is given its own counters, because without an open view Add asks the engine for
    // current ones before it copies snapshot 0.
    ScriptInternalVariables({Counter("$statistics.Cycles", 25)});
    EXPECT_EQ(Add(step.name), step.answer) << step.name;
  }
  // Three are snapshot 0, the named "$statistics" and "A"; the repeated and the empty name added
  // nothing.
  EXPECT_EQ(Table().GetCount(), 3u);
}

TEST_F(StatisticMembersTest, GetStatisticsRightAfterAddStatEntryShowsNoIncrease) {
  ScriptInternalVariables({Counter("$statistics.Instructions", 1000), Counter("$statistics.Cycles", 25)});
  ASSERT_TRUE(Add("A"));
  // The same numbers are scripted again for the refresh that GetStatistics makes, so that every
  // difference is 0.
  ScriptInternalVariables({Counter("$statistics.Instructions", 1000), Counter("$statistics.Cycles", 25)});
  std::vector<IncShown> shown = GetStatistics();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "$statistics");
  EXPECT_EQ(shown[0].values, "1000        25          ");
  EXPECT_EQ(shown[0].names, "Instruc...  Cycles      ");
  // A named snapshot shows the live value less its own, here 1000 - 1000 and 25 - 25, and not the
  // numbers it stored. Its names are blank, two columns of 12, as the live object already shows
  // them.
  EXPECT_EQ(shown[1].name, "A");
  EXPECT_EQ(shown[1].values, "0           0           ");
  EXPECT_EQ(shown[1].names, std::string(24, ' '));
}

TEST_F(StatisticMembersTest, IncreasesAreMatchedByPositionAndFewerCountersGiveZero) {
  ScriptInternalVariables(
      {Counter("$statistics.I", 100), Counter("$statistics.C", 50), Counter("$statistics.X", 7)});
  ASSERT_TRUE(Add("A"));
  // Now the engine lists two counters while "A" has kept three. The entries are paired by index
  // and the names are not compared, so the third has no live partner.
  ScriptInternalVariables({Counter("$statistics.I", 130), Counter("$statistics.C", 45)});
  std::vector<IncShown> shown = GetStatistics();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].values, "130         45          ");
  // 130 - 100, 45 - 50, and 0 beyond the live count; the snapshot's count
  // stays 3.
  EXPECT_EQ(shown[1].values, "30          -5          0           ");
}

TEST_F(StatisticMembersTest, LoadingAnImageLeavesOneObject) {
  ScriptInternalVariables({Counter("$statistics.Cycles", 25)});
  ASSERT_TRUE(Add("A"));
  CProcessor *processor = MakeProcessor(&unit_processor_);
  site_man_->LoadImage("image.axf", &processor, 1, 0, 0, FALSE, FALSE);
  // After the load only the live object is left, and it shows the full 30 rather than an increase
  // of 5.
  ScriptInternalVariables({Counter("$statistics.Cycles", 30)});
  std::vector<IncShown> shown = GetStatistics();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].values, "30          ");
}

TEST_F(StatisticMembersTest, AnOpenInternalsViewIsToldAndKeepsTheCountersItself) {
  // The table is filled before the view opens, because from then on the members leave the
  // refreshing to the view and read what is there.
  RefreshWith({Counter("$statistics.Cycles", 25)});
  OpenInternalsView();
  EXPECT_TRUE(Add("A"));
  EXPECT_FALSE(Add("A"));
  EXPECT_TRUE(Delete("A"));
  EXPECT_FALSE(Delete("A"));
  EXPECT_FALSE(Delete("$statistics"));
  EXPECT_EQ(GetStatistics().size(), 1u);
  EXPECT_TRUE(EngineCalls(kInternalList).empty()) << "the view's own requests keep snapshot 0 current";
  // The view hears only of changes that happened: the second Add, the second Delete and the
  // refused Delete of "$statistics" send nothing, so one name stands under each code.
  EXPECT_EQ(InternalsEvents(SITE_Add), std::vector<std::string>{"A"});
  EXPECT_EQ(InternalsEvents(SITE_ObjectRemoved), std::vector<std::string>{"A"});
}

TEST_F(StatisticMembersTest, AFailingExpansionKeepsThePreviousCopy) {
  ScriptInternalVariables({Counter("$statistics.Cycles", 25)});
  ASSERT_TRUE(Add("A"));
  frame_.connected_target = &target_;
  testkit::FakeEngineControl::Script(kInternalList, testkit::EngineScript());
  testkit::EngineScript fresh;
  // The engine does answer its list, with the statistics value in it; only the expansion of that
  // value fails. Both objects must still come back, with the live one showing the 25 from before.
  fresh.fill = testkit::FakeEngineControl::PutList(2, {StatisticsValue()});
  testkit::FakeEngineControl::Script(kInternalList, fresh);
  ScriptExpansion({}, 0x1234);
  std::vector<IncShown> shown = GetStatistics();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].values, "25          ");
}

}  // namespace
}  // namespace automation_test
