// The batch update over scripted answers of REQ_EvaluateValues: which values travel,
// how rows are marked, which rows close, which are rebuilt and what they
// keep, checked through item counts, levels and modified states.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "list_fixture.h"

namespace tev3list_update_test {

class UpdateTest : public tev3list_test::ListFixture {
 protected:
  void SetUp() override {
    ListFixture::SetUp();
    host_.Initialise(2, 0, 0);
    host_.SetAllowed(true);
    // The evaluation request runs the changes the test planned for this update and
    // records which values travelled.
    host_.Script(REQ_EvaluateValues, [this](tagROUTER_BLOCK &b) {
      evaluated_.clear();
      CDBEC_InList *list = reinterpret_cast<CDBEC_InList *>(b.first);
      CDBE_Index at(0);
      while (CDBE_Value *v = list->GetNextValue(at)) evaluated_.push_back(v);
      for (auto &change : changes_) change();
      changes_.clear();
      b.status = ROUTER_Ok;
    });
    // The children request answers the children planned for each value.
    host_.Script(REQ_GetChildren, [this](tagROUTER_BLOCK &b) {
      CDBE_Value *parent = reinterpret_cast<CDBE_Value *>(b.first);
      CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
      for (CDBE_Value *v : children_[parent]) list->AddValue(v);
      b.status = ROUTER_Ok;
    });
  }

  // A structure value with its members.
  CDBE_Value *Struct(const char *name, std::vector<CDBE_Value *> members) {
    CDBE_Value *s = Value(name, VT_Struct);
    s->SetDereferenciable(true);
    children_[s] = std::move(members);
    return s;
  }
  void Update(int takeReference, bool rebuildOnTypeChange = false, CDBE_Thread *thread = nullptr) {
    rebuildNeeded_ = false;
    host_.UpdateEntries(0, 0, takeReference, nullptr, thread, rebuildOnTypeChange, rebuildNeeded_);
  }
  std::vector<int> Levels() {
    std::vector<int> levels;
    for (int i = 0; i < host_.GetItemCount(); i++) levels.push_back(host_.GetRow(i)->GetLevel());
    return levels;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < host_.GetItemCount(); i++) {
      CListOrgWatchData *row = static_cast<CListOrgWatchData *>(host_.GetRow(i));
      names.push_back(static_cast<const char *>(row->GetValue()->GetName()));
    }
    return names;
  }
  static tagMODIFIED State(CListItemData *row) { return row->GetDTBInfo()->GetModifiedState(); }

  std::vector<std::function<void()>> changes_;
  std::vector<CDBE_Value *> evaluated_;
  std::map<CDBE_Value *, std::vector<CDBE_Value *>> children_;
  bool rebuildNeeded_ = false;
};

// With the reference taken, a row is changed exactly when this update
// changed it; without, it is compared with the last reference taken.
TEST_F(UpdateTest, ReferenceTakenOrNot) {
  CDBE_Value *a = Value("a", VT_Integer, 5), *b = Value("b", VT_Integer, 5);
  CListOrgWatchData *ra = WatchRow(a, 0), *rb = WatchRow(b, 1);
  struct Step {
    const char *name;
    int takeReference;
    unsigned long long aNow;  // what REQ_EvaluateValues leaves in a
    tagMODIFIED aState, bState;
  } steps[] = {
      {"a changes, reference taken", 1, 6, MOD_Changed, MOD_Unchanged},
      {"nothing changes, reference taken", 1, 6, MOD_Unchanged, MOD_Unchanged},
      {"a changes, no reference", 0, 7, MOD_Changed, MOD_Unchanged},
      // The reference is still 6 from the last update that took it.
      {"nothing changes, no reference", 0, 7, MOD_Changed, MOD_Unchanged},
      {"back to 6, no reference", 0, 6, MOD_Unchanged, MOD_Unchanged},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    unsigned long long now = s.aNow;
    changes_.push_back([a, now] { a->SetData(now); });
    Update(s.takeReference);
    EXPECT_EQ(evaluated_, (std::vector<CDBE_Value *>{a, b}));
    EXPECT_EQ(State(ra), s.aState);
    EXPECT_EQ(State(rb), s.bState);
    EXPECT_FALSE(rebuildNeeded_);
    EXPECT_FALSE(host_.IsDirty());
  }
}

// The walk starts at `first` (the top for 0 or less) and always runs to the
// end of the list; the focused item keeps its focus and redrawing is on again.
TEST_F(UpdateTest, WalkRunsFromFirstToTheEnd) {
  CDBE_Value *a = Value("a", VT_Integer), *b = Value("b", VT_Integer), *c = Value("c", VT_Integer);
  WatchRow(a, 0);
  WatchRow(b, 1);
  WatchRow(c, 2);
  host_.SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  struct Case {
    int first, last;
    std::vector<CDBE_Value *> evaluated;
  } cases[] = {
      {0, 0, {a, b, c}},
      {-3, 1, {a, b, c}},
      {1, 1, {b, c}},
      {2, 0, {c}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << "first " << k.first << " last " << k.last);
    bool rebuild = true;
    host_.UpdateEntries(k.first, k.last, 1, nullptr, nullptr, false, rebuild);
    EXPECT_EQ(evaluated_, k.evaluated);
    EXPECT_FALSE(rebuild);
    EXPECT_EQ(host_.GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_TRUE(::IsWindowVisible(host_.GetSafeHwnd()));
  }
}

TEST_F(UpdateTest, NeverReadRowReadsUnchanged) {
  CDBE_Value *v = Value("v", VT_Integer, 1);
  CListOrgWatchData *row = new CListOrgWatchData(0, 0);
  row->SetExpression(v, 7);
  CDTBWatchData *data = new CDTBWatchData(0, VS_4, MOD_NeverRead, nullptr);
  data->SetType(VT_Integer);
  row->SetDTBInfo(data);
  row->Initialise(&host_, 0, TRUE, FALSE);
  changes_.push_back([v] { v->SetData(2); });
  Update(1);
  EXPECT_EQ(State(row), MOD_Unchanged);
}

// The dereference child shows type 1040 over a pointer value: no type change.
TEST_F(UpdateTest, DereferenceChildKeepsItsRow) {
  CDBE_Value *p = Value("p", VT_Pointer, 0x100), *target = Value("p", VT_Pointer, 0x200);
  host_.Script(REQ_CopyExpression, [target](tagROUTER_BLOCK &b) {
    reinterpret_cast<CDBEC_Single *>(b.second)->SetValue(target);
    b.status = ROUTER_Ok;
  });
  CListOrgWatchData *row = WatchRow(p, 0);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  CListItemData *child = row->GetChild(0);
  Update(1, true);
  EXPECT_FALSE(rebuildNeeded_);
  EXPECT_EQ(Levels(), (std::vector<int>{0, 1}));
  EXPECT_EQ(host_.GetRow(1), child);
  EXPECT_EQ(child->GetDTBInfo()->GetType(), VT_DerefPointer);
}

// Only rows of the thread's unit travel; in a global list the rows of a
// closed group travel too.
TEST_F(UpdateTest, RowsOfAnotherUnitAreLeftAlone) {
  host_.Initialise(2, 0, 1);
  CDBE_Thread thread("core0");
  CUnit *mine = reinterpret_cast<CUnit *>(&thread), *other = reinterpret_cast<CUnit *>(&children_);
  thread.SetGUIHandle(mine);
  CDBE_Value *a = Value("a", VT_Integer, 1), *b = Value("b", VT_Integer, 1);
  CListOrgWatchData *ra = new CListOrgWatchData(0, 0), *rb = new CListOrgWatchData(0, 0);
  ra->SetExpression(a, 1);
  rb->SetExpression(b, 1);
  CString nameA("core0"), nameB("core1");
  host_.AddItem(ra, mine, &nameA, 0, TRUE);
  host_.AddItem(rb, other, &nameB, 0, TRUE);
  // Two closed groups; a new group goes to the top, so core1 comes first.
  ASSERT_EQ(host_.GetItemCount(), 2);
  changes_.push_back([a, b] {
    a->SetData(2);
    b->SetData(2);
  });
  Update(1, false, &thread);
  EXPECT_EQ(evaluated_, (std::vector<CDBE_Value *>{a}));
  EXPECT_EQ(State(ra), MOD_Changed);
  EXPECT_EQ(State(rb), MOD_Unchanged);
  // The top-level value is evaluated in the thread the host gives its unit.
  host_.SetThread(&thread);
  Update(1);
  EXPECT_EQ(evaluated_, (std::vector<CDBE_Value *>{b, a}));
  EXPECT_EQ(a->GetContext(), &thread);
}

// A changed type: with rebuildOnTypeChange only reported (the row closes);
// without, the row is bound again under its own owner identifier.
TEST_F(UpdateTest, TypeChangeReportedOrRebound) {
  CDBE_Value *m = Value("m", VT_Integer);
  CDBE_Value *s = Struct("s", {m});
  CListOrgWatchData *row = WatchRow(s, 0, true, 41);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  ASSERT_EQ(host_.GetItemCount(), 2);
  changes_.push_back([s] { s->SetType(VT_Union); });
  Update(1, true);
  EXPECT_TRUE(rebuildNeeded_);
  EXPECT_TRUE(host_.IsDirty());
  EXPECT_FALSE(row->IsExpanded());
  EXPECT_EQ(row->GetChildCount(), 0);
  EXPECT_EQ(host_.GetItemCount(), 1);

  CDBE_Value *n = Value("n", VT_Integer, 3);
  CListOrgWatchData *plain = WatchRow(n, 1, true, 42);
  changes_.push_back([n] { n->SetType(VT_Unsigned); });
  Update(1, false);
  EXPECT_FALSE(rebuildNeeded_);
  EXPECT_EQ(plain->GetDTBInfo()->GetType(), VT_Unsigned);
  EXPECT_EQ(plain->GetOwnerId(), 42UL);
  EXPECT_EQ(plain->GetValue(), n);
}

TEST_F(UpdateTest, InvalidValueClosesItsRow) {
  CDBE_Value *s = Struct("s", {Value("x", VT_Integer), Value("y", VT_Integer)});
  CListOrgWatchData *row = WatchRow(s, 0);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  ASSERT_EQ(host_.GetItemCount(), 3);
  changes_.push_back([s] { s->SetValid(false); });
  Update(1);
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_FALSE(row->IsExpanded());
  EXPECT_EQ(row->GetChildCount(), 0);
  // It opens again only when asked.
  changes_.push_back([s] { s->SetValid(true); });
  Update(1);
  EXPECT_EQ(host_.GetItemCount(), 1);
}

// Members invalidated: the structure is rebuilt and the members that were
// open and are still there open again.
TEST_F(UpdateTest, RebuiltStructureKeepsOpenMembers) {
  CDBE_Value *x = Value("x", VT_Integer);
  CDBE_Value *a = Struct("a", {x});
  CDBE_Value *b = Value("b", VT_Integer, 1);
  CDBE_Value *s = Struct("s", {a, b});
  CListOrgWatchData *row = WatchRow(s, 0);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  ASSERT_EQ(host_.GetRow(1)->Expand(1, true), LIST_Success);
  ASSERT_EQ(Names(), (std::vector<std::string>{"s", "a", "x", "b"}));

  // A new member set: a, b and c.
  CDBE_Value *x2 = Value("x", VT_Integer);
  CDBE_Value *a2 = Struct("a", {x2});
  CDBE_Value *b2 = Value("b", VT_Integer, 1), *c2 = Value("c", VT_Integer);
  changes_.push_back([this, s, a2, b2, c2] {
    s->SetChildrenInvalidated(true);
    children_[s] = {a2, b2, c2};
  });
  Update(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"s", "a", "x", "b", "c"}));
  EXPECT_EQ(Levels(), (std::vector<int>{0, 1, 2, 1, 1}));
  EXPECT_TRUE(host_.GetRow(1)->IsExpanded());
  EXPECT_EQ(static_cast<CListOrgWatchData *>(host_.GetRow(1))->GetValue(), a2);
}

// The same member names: the rebuilt rows are marked changed where their
// data differs from what was shown.
TEST_F(UpdateTest, RebuiltSameShapeMarksChangedMembers) {
  CDBE_Value *a = Value("a", VT_Integer, 1), *b = Value("b", VT_Integer, 1);
  CDBE_Value *s = Struct("s", {a, b});
  CListOrgWatchData *row = WatchRow(s, 0);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  CDBE_Value *a2 = Value("a", VT_Integer, 1), *b2 = Value("b", VT_Integer, 5);
  changes_.push_back([this, s, a2, b2] {
    s->SetChildrenInvalidated(true);
    children_[s] = {a2, b2};
  });
  Update(1);
  ASSERT_EQ(Names(), (std::vector<std::string>{"s", "a", "b"}));
  EXPECT_EQ(State(host_.GetRow(1)), MOD_Unchanged);
  EXPECT_EQ(State(host_.GetRow(2)), MOD_Changed);
}

// The members of an open structure are shown values too: the batch
// evaluates them anew in place (as the engine does) before it finds the
// structure's members invalidated and rebuilds them.  The rebuilt rows are
// compared with what the old rows showed at the last stop, at every level.
TEST_F(UpdateTest, MembersReadAnewByTheBatchAreComparedWithWhatTheyShowed) {
  CDBE_Value *a = Value("a", VT_Integer, 1), *b = Value("b", VT_Integer, 1), *c = Value("c", VT_Integer, 1);
  CDBE_Value *t = Struct("t", {c});
  CDBE_Value *s = Struct("s", {a, b, t});
  CListOrgWatchData *row = WatchRow(s, 0);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  ASSERT_EQ(host_.GetRow(3)->Expand(3, true), LIST_Success);
  ASSERT_EQ(Names(), (std::vector<std::string>{"s", "a", "b", "t", "c"}));

  CDBE_Value *a2 = Value("a", VT_Integer, 1), *b2 = Value("b", VT_Integer, 5), *c2 = Value("c", VT_Integer, 7);
  CDBE_Value *t2 = Struct("t", {c2});
  changes_.push_back([this, s, b, c, a2, b2, t2] {
    b->SetData(5);
    c->SetData(7);
    s->SetChildrenInvalidated(true);
    children_[s] = {a2, b2, t2};
  });
  Update(1);
  ASSERT_EQ(Names(), (std::vector<std::string>{"s", "a", "b", "t", "c"}));
  EXPECT_EQ(State(host_.GetRow(1)), MOD_Unchanged);  // a: 1 as before
  EXPECT_EQ(State(host_.GetRow(2)), MOD_Changed);    // b: 1, now 5
  EXPECT_EQ(State(host_.GetRow(4)), MOD_Changed);    // t.c: 1, now 7
}

}  // namespace tev3list_update_test
