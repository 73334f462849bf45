// The Watch view's logic without a window: add-watch blocks in both shapes
// their senders use, damaged blocks, the rows made for the entries through
// the copy request, the refresh after a stop marking the changed values of
// the stopped unit only, and the watches listed for the debugger's session.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scripted_host.h"
#include "watch_model.h"

namespace views_watch_test {

using tev3list_test::ScriptedRowHost;

class WatchModelTest : public ::testing::Test {
 protected:
  ~WatchModelTest() override {
    for (tagSITE_WATCH_ITEM *item : items_) delete item;
    for (tagADD_SELECTION *selection : selections_) delete selection;
  }
  CDBE_Value *Value(const char *name, unsigned long long data) {
    values_.push_back(std::make_unique<CDBE_Value>(name));
    CDBE_Value *v = values_.back().get();
    v->SetType(VT_Integer);
    v->SetData(data);
    v->SetValid(true);
    v->SetSize(4);
    return v;
  }
  // A row of the sender's list (no list of its own here) for a unit.
  CListOrgWatchData *SenderRow(CDBE_Value *value, CUnit *unit) {
    senders_.push_back(std::make_unique<CListOrgWatchData>(0, 0));
    CListOrgWatchData *row = senders_.back().get();
    row->SetExpression(value, 0);
    row->SetUnit(unit);
    return row;
  }
  // An item as a view's add-watch request carries it (the tab in the
  // object word).
  tagSITE_WATCH_ITEM *Item(CListOrgWatchData *row, long tab, const char *name = "", CQuillet *context = nullptr) {
    items_.push_back(
        new tagSITE_WATCH_ITEM{0, row, reinterpret_cast<CQuillet *>(static_cast<LONG_PTR>(tab)), name, 0, context});
    return items_.back();
  }
  // A selection record as the Add Watch dialog makes it.
  tagADD_SELECTION *Selection(CListOrgWatchData *row, long tab, const char *name = "", CQuillet *context = nullptr) {
    selections_.push_back(
        new tagADD_SELECTION{static_cast<long>(sizeof(tagADD_SELECTION)), row, tab, name, nullptr, context});
    return selections_.back();
  }

  // Values outlive the rows made over them (declared first, gone last).
  std::vector<std::unique_ptr<CDBE_Value>> values_;
  std::vector<std::unique_ptr<CListOrgWatchData>> senders_;
  std::vector<tagSITE_WATCH_ITEM *> items_;
  std::vector<tagADD_SELECTION *> selections_;
  CUnit *const unitA_ = reinterpret_cast<CUnit *>(0x1000);
  CUnit *const unitB_ = reinterpret_cast<CUnit *>(0x2000);
};

using RequestBlock = tagSITE_ITEMS_BLOCK;

TEST_F(WatchModelTest, DamagedBlocksAreRefused) {
  CDBE_Value *gone = new CDBE_Value("gone");
  CListOrgWatchData *stale = SenderRow(gone, unitA_);
  tagSITE_WATCH_ITEM *one[] = {Item(SenderRow(Value("i", 1), unitA_), 0)};
  tagSITE_WATCH_ITEM *nothing[] = {nullptr, Item(nullptr, 0), Item(stale, 0)};
  // The sender's value is released last, so that no value made after it can
  // take its address and make the stale row look live again (the 32-bit
  // heap hands the same block straight back).
  delete gone;
  struct Case {
    const char *name;
    const void *block;
    AddWatchRead expected;
  };
  RequestBlock noItems{0, nullptr, 1}, zero{0, one, 0}, negative{0, one, -1}, huge{0, one, kMaxWatchItems + 1},
      noRows{0, nothing, 3}, good{0, one, 1};
  const Case cases[] = {
      {"null block", nullptr, AddWatchRead::kNoBlock},
      {"null items", &noItems, AddWatchRead::kBadCount},
      {"count 0", &zero, AddWatchRead::kBadCount},
      {"count -1", &negative, AddWatchRead::kBadCount},
      {"count too large", &huge, AddWatchRead::kBadCount},
      {"no usable row", &noRows, AddWatchRead::kNoWatches},
      {"one watch", &good, AddWatchRead::kOk},
  };
  for (const Case &c : cases) {
    std::vector<WatchEntry> entries(1);
    EXPECT_EQ(ReadAddWatchBlock(c.block, entries), c.expected) << c.name;
    EXPECT_EQ(entries.size(), c.expected == AddWatchRead::kOk ? 1u : 0u) << c.name;
  }
}

// The Add Watch dialog hands over its pointer array of selection records;
// the first carries the context, and the later ones of the same unit share
// it.  Tabs out of range go to the first tab.
TEST_F(WatchModelTest, TheDialogsArrayGivesEveryEntry) {
  CDBE_Thread threadA("A"), threadB("B");
  CPtrArray array;
  array.Add(Selection(SenderRow(Value("i", 1), unitA_), 2, "P1", &threadA));
  array.Add(Selection(SenderRow(Value("j", 2), unitA_), 7));
  array.Add(Selection(SenderRow(Value("k", 3), unitB_), 3));
  array.Add(Selection(SenderRow(Value("l", 4), unitB_), 1, "", &threadB));
  std::vector<WatchEntry> entries;
  ASSERT_EQ(ReadAddWatchBlock(&array, entries), AddWatchRead::kOk);
  ASSERT_EQ(entries.size(), 4u);
  struct Expect {
    const char *value;
    int tab;
    const char *name;
    CUnit *unit;
    CDBE_Context *context;
  } expected[] = {
      {"i", 2, "P1", unitA_, &threadA},
      {"j", 0, "", unitA_, &threadA},
      {"k", 3, "", unitB_, nullptr},
      {"l", 1, "", unitB_, &threadB},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(std::string(entries[i].row->GetValue()->GetName()), expected[i].value);
    EXPECT_EQ(entries[i].tab, expected[i].tab) << i;
    EXPECT_EQ(std::string(entries[i].unitName), expected[i].name) << i;
    EXPECT_EQ(entries[i].unit, expected[i].unit) << i;
    EXPECT_EQ(entries[i].context, expected[i].context) << i;
  }
}

// A context word that names no live engine context is not used.
TEST_F(WatchModelTest, AContextThatIsNoLiveContextIsDropped) {
  CDBE_Thread *dead = new CDBE_Thread("dead");
  delete dead;
  CDBE_Value notAContext("v");
  for (CQuillet *word : {static_cast<CQuillet *>(dead), static_cast<CQuillet *>(&notAContext)}) {
    tagSITE_WATCH_ITEM *items[] = {Item(SenderRow(Value("i", 1), unitA_), 0, "", word)};
    RequestBlock block{0, items, 1};
    std::vector<WatchEntry> entries;
    ASSERT_EQ(ReadAddWatchBlock(&block, entries), AddWatchRead::kOk);
    EXPECT_EQ(entries[0].context, nullptr);
  }
}

// The new row evaluates the sender's expression again in the entry's
// context, or in the unit's thread the host names.
TEST_F(WatchModelTest, TheNewRowCopiesTheExpressionInTheContext) {
  CDBE_Thread thread("core"), hostThread("host's");
  struct Case {
    CDBE_Context *context;
    CDBE_Context *used;
  } cases[] = {{&thread, &thread}, {nullptr, &hostThread}};
  for (const Case &c : cases) {
    ScriptedRowHost host;
    host.SetThread(&hostThread);
    CDBE_Value *made = Value("counter", 9);
    std::string name;
    CDBE_Context *context = nullptr;
    host.Script(REQ_CopyExpression, [&](tagROUTER_BLOCK &b) {
      CDBE_Expression *e = reinterpret_cast<CDBE_Expression *>(b.first);
      name = static_cast<const char *>(e->GetName());
      context = e->GetContext();
      reinterpret_cast<CDBEC_Single *>(b.second)->SetValue(made);
      b.status = ROUTER_Ok;
    });
    WatchEntry entry;
    entry.row = SenderRow(Value("counter", 9), unitA_);
    entry.unit = unitA_;
    entry.context = c.context;
    std::unique_ptr<CListOrgWatchData> row(MakeWatchRow(host, entry));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(name, "counter");
    EXPECT_EQ(context, c.used);
    EXPECT_EQ(row->GetValue(), made);
    EXPECT_EQ(row->GetUnit(), unitA_);
  }
  // A refused copy makes no row.
  ScriptedRowHost refusing;
  refusing.Script(REQ_CopyExpression, [](tagROUTER_BLOCK &b) { b.status = 0x2B2; });
  WatchEntry entry;
  entry.row = SenderRow(Value("nope", 0), unitA_);
  entry.context = &thread;
  EXPECT_EQ(MakeWatchRow(refusing, entry), nullptr);
  entry.row = nullptr;
  EXPECT_EQ(MakeWatchRow(refusing, entry), nullptr);
}

// After a stop the stopped unit's values are evaluated again; the values
// that changed since the last stop are marked, the other unit's rows are
// left as they were.
TEST_F(WatchModelTest, AStopMarksTheChangedValuesOfTheStoppedUnit) {
  ScriptedRowHost host;
  CDBE_Thread threadA("A"), threadB("B");
  threadA.SetGUIHandle(unitA_);
  threadB.SetGUIHandle(unitB_);
  std::map<CDBE_Value *, unsigned long long> target;
  std::vector<std::string> evaluated;
  host.Script(REQ_EvaluateValues, [&](tagROUTER_BLOCK &b) {
    evaluated.clear();
    CDBEC_InList *list = reinterpret_cast<CDBEC_InList *>(b.first);
    CDBE_Index at(0);
    while (CDBE_Value *v = list->GetNextValue(at)) {
      evaluated.push_back(static_cast<const char *>(v->GetName()));
      v->SetData(target[v]);
    }
    b.status = ROUTER_Ok;
  });
  CDBE_Value *counter = Value("counter", 0), *limit = Value("limit", 5), *other = Value("other", 1);
  target = {{counter, 0}, {limit, 5}, {other, 1}};
  CUnit *units[] = {unitA_, unitA_, unitB_};
  CDBE_Value *values[] = {counter, limit, other};
  for (int i = 0; i < 3; ++i) {
    CListOrgWatchData *row = new CListOrgWatchData(0, 0);
    row->SetExpression(values[i], 0);
    row->SetUnit(units[i]);
    row->Initialise(&host, i, TRUE, TRUE);
  }
  auto mark = [&](int index) { return host.GetRow(index)->GetDTBInfo()->GetModifiedState(); };
  struct Step {
    unsigned long long counter, other;
    CDBE_Thread *stopped;
    bool takeReference;
    const char *evaluated;
    tagMODIFIED counterMark, otherMark;
  } steps[] = {
      {1, 1, &threadA, true, "counter,limit", MOD_Changed, MOD_Unchanged},
      {1, 1, &threadA, true, "counter,limit", MOD_Unchanged, MOD_Unchanged},
      {2, 9, &threadA, true, "counter,limit", MOD_Changed, MOD_Unchanged},      // B did not stop
      {2, 9, &threadB, true, "other", MOD_Changed, MOD_Changed},                // A's marks stay
      {3, 9, nullptr, false, "counter,limit,other", MOD_Changed, MOD_Changed},  // a write: against the last stop
  };
  for (const Step &s : steps) {
    target[counter] = s.counter;
    target[other] = s.other;
    RefreshWatches(host, s.stopped, nullptr, s.takeReference);
    std::string names;
    for (const std::string &n : evaluated) names += (names.empty() ? "" : ",") + n;
    EXPECT_EQ(names, s.evaluated) << s.counter;
    EXPECT_EQ(mark(0), s.counterMark) << s.counter;
    EXPECT_EQ(mark(1), MOD_Unchanged) << s.counter;
    EXPECT_EQ(mark(2), s.otherMark) << s.counter;
  }
}

// The watches a list shows, for the debugger's session: the watch rows of
// their own (top level, or under their unit's group row in the system
// view), not the members of an opened value; written into the entries that
// fit, all of them counted.
TEST_F(WatchModelTest, TheShownWatchesAreListedForTheSession) {
  ScriptedRowHost host;
  CDBE_Value *counter = Value("counter", 0), *pt = Value("pt", 0), *member = Value("pt.x", 0);
  CListUnitData group(1, 0);
  group.SetUnit(unitB_);
  CListOrgWatchData top(0, 0), grouped(1, 0), opened(0, 1);
  top.SetExpression(counter, 0);
  top.SetUnit(unitA_);
  grouped.SetExpression(pt, 0);
  grouped.SetUnit(unitB_);
  grouped.SetParent(&group);
  opened.SetExpression(member, 0);
  opened.SetUnit(unitB_);
  opened.SetParent(&grouped);
  for (CListItemData *row : std::vector<CListItemData *>{&top, &group, &grouped, &opened})
    host.InsertRow(host.GetRowCount(), row);
  std::vector<ShownWatch> shown = ShownWatches(host);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].unit, unitA_);
  EXPECT_STREQ(shown[0].expression, "counter");
  EXPECT_EQ(shown[1].unit, unitB_);
  EXPECT_STREQ(shown[1].expression, "pt");

  tagVIEW_WATCH_ENTRY entries[3] = {};
  tagVIEW_WATCH_LIST_RECORD record = {static_cast<long>(sizeof record), entries, 3, 0};
  WriteWatchEntries(shown, 2, record);
  WriteWatchEntries(shown, 3, record);  // only one more fits
  EXPECT_EQ(record.count, 4);
  EXPECT_EQ(entries[0].tab, 2);
  EXPECT_STREQ(entries[1].expression, "pt");
  EXPECT_EQ(entries[1].unit, unitB_);
  EXPECT_EQ(entries[2].tab, 3);
  EXPECT_STREQ(entries[2].expression, "counter");
  for (int i = 0; i < 4; ++i) host.DeleteRow(0);
  // The rows' parents go before them.
  opened.SetParent(nullptr);
  grouped.SetParent(nullptr);
}

}  // namespace views_watch_test
