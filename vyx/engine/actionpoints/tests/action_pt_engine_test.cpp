// The action point list over a real router and the fake engine's point
// table, which answers as an engine would: what the list keeps and shows
// for the engine's answers to a new point (the router's Output line
// included), a modification the engine refuses, a point the engine lost,
// and a watch toggle on the memory the engine watches.  Every test ends
// with no engine point left and none deleted twice.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "action_pt_list.h"
#include "router_points_fixture.h"
#include "site_requests.h"
#include "site_tables.h"

namespace actionpoints_test {
namespace {

using testkit::FakeEngineControl;

const char kExisting[] = "A breakpoint already exists on this line.\nDo you want to remove it?";
const char kAlready[] = "You were trying to set a breakpoint that already exists.";
const char kBreakFailed[] = "Failed to set breakpoint(s).";
const char kWatchFailed[] = "Failed to set watchpoint(s).";
// The box of a point the engine refused says why first: the engine's words
// for code 1358 (0x54E), as its report gives them.
const char kDereferenceRefused[] = "The value cannot be dereferenced. (0x0000054E)";

class ActionPtEngineTest : public RouterPointsFixture {
 protected:
  void SetUp() override {
    RouterPointsFixture::SetUp();
    site_frame().OpenBar(site_man_->SystemDescriptor(SYSVIEW_Breakpoints), nullptr);
  }
  void TearDown() override {
    DropActionPoints();
    EXPECT_EQ(0, FakeEngineControl::LivePoints());
    EXPECT_EQ(0, FakeEngineControl::StrayDeletions());
    RouterPointsFixture::TearDown();
  }

  // An assembly position at an address.
  CDBE_Position *AsmPosition(unsigned long long address) {
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetAsmLine(Own(new CDBE_AsmLine(address)));
    position->SetPositionType(DBE_POSITION_Asm);
    return position;
  }
  // A breakpoint of the unit at an address, set through the list; the point.
  CActionPt *SetBreakPoint(unsigned long long address) {
    EXPECT_TRUE(action_points().AddBreakPointAtPosition(nullptr, unit_, AsmPosition(address)));
    return action_points().GetAt(0);
  }
  template <class T>
  T *Own(T *object) {
    owned_.emplace_back(object);
    return object;
  }
  static std::vector<std::string> Texts(const testkit::MessageBoxSink &sink) {
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }
  // The handle number of an engine point now (points are freed when the
  // engine deletes them).
  static unsigned long HandleOf(CActionPt *point) {
    return point && point->GetDBEObject() ? point->GetDBEObject()->Handle() : 0;
  }

 private:
  std::vector<std::unique_ptr<CQuillet>> owned_;
};

// The engine's answer to the next point set: failing with the codes (none:
// success), the point made all the same, further points in these states.
testkit::PointScript Answer(std::vector<unsigned long> codes, bool with_point = false,
                            std::vector<unsigned long> further = {}) {
  testkit::PointScript script;
  script.error_codes = std::move(codes);
  script.with_point = with_point;
  script.further = std::move(further);
  return script;
}

// A new point set while a breakpoint of the unit stands at 0x8000: the
// engine's answer (the fake answers 17730 by itself for the same address),
// what the list shows and keeps, and the engine points left.
struct EngineAnswerCase {
  const char *name;
  unsigned long long address;  // the new point's; 0: a watchpoint on "count"
  testkit::PointScript script;
  int flags;
  std::deque<int> answers;
  std::vector<std::string> boxes;
  // The ends of the Output lines the router writes for the failure (its
  // text of the code and the code): a code without a text of its own ends
  // with the code alone.
  std::vector<std::string> output;
  bool old_kept;
  int count;  // points in the list after, each with its engine point
};
const EngineAnswerCase kEngineAnswerCases[] = {
    {"17730 with flag bit 1", 0x8000, Answer({}), 2, {}, {}, {"(0x00004542)"}, false, 0},
    {"17730, Yes", 0x8000, Answer({}), 0, {IDYES}, {kExisting}, {"(0x00004542)"}, false, 0},
    {"17730, No", 0x8000, Answer({}), 0, {IDNO}, {kExisting}, {"(0x00004542)"}, true, 1},
    {"16706 without flag bit 1", 0x8004, Answer({16706}), 0, {IDOK}, {kAlready}, {}, true, 1},
    {"0x80008746 with a point", 0x8004, Answer({0x80008746}, true), 0, {}, {}, {"(0x80008746)"}, true, 2},
    {"3649 with a point", 0x8004, Answer({3649}, true), 0, {}, {}, {}, true, 2},
    {"an Output-class failure",
     0x8004,
     Answer({1358}),
     0,
     {IDOK},
     {kDereferenceRefused + std::string("\n") + kBreakFailed},
     {"The value cannot be dereferenced. (0x0000054E)"},
     true,
     1},
    {"an Output-class failure of a watchpoint",
     0,
     Answer({1358}),
     0,
     {IDOK},
     {kDereferenceRefused + std::string("\n") + kWatchFailed},
     {"The value cannot be dereferenced. (0x0000054E)"},
     true,
     1},
    {"an Output-class failure with flag bit 0",
     0x8004,
     Answer({1358}),
     1,
     {},
     {},
     {"The value cannot be dereferenced. (0x0000054E)"},
     true,
     1},
    {"further points in states 0 and 3", 0x8004, Answer({}, false, {0, 3}), 0, {IDOK}, {kBreakFailed}, {}, true, 3},
};

TEST_F(ActionPtEngineTest, TheEnginesAnswerToANewPointDecidesWhatIsKeptAndShown) {
  for (const EngineAnswerCase &c : kEngineAnswerCases) {
    SCOPED_TRACE(c.name);
    DropActionPoints();
    CActionPt *old = SetBreakPoint(0x8000);
    size_t output_before = views().output_lines(1).size();
    CActionPt *point = c.address ? new CActionPt(unit_, AsmPosition(c.address))
                                 : new CActionPt("count", unit_, 0, "", FALSE, 0, 1, "", CActionPt::kEnabled);
    FakeEngineControl::ScriptPoint(c.script);
    testkit::MessageBoxSink boxes(c.answers);
    action_points().CreateOnTarget(nullptr, point, c.flags, 0);
    EXPECT_EQ(c.boxes, Texts(boxes));
    std::vector<std::string> lines = views().output_lines(1);
    ASSERT_EQ(c.output.size(), lines.size() - output_before);
    for (size_t i = 0; i < c.output.size(); ++i) {
      const std::string &line = lines[output_before + i];
      const std::string &end = c.output[i];
      EXPECT_TRUE(line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) << line;
    }
    EXPECT_EQ(c.old_kept, action_points().IndexOf(old) >= 0);
    EXPECT_EQ(c.count, action_points().GetCount());
    for (int i = 0; i < action_points().GetCount(); ++i)
      EXPECT_NE(nullptr, action_points().GetAt(i)->GetDBEObject());
    // No engine point is left that the list does not hold.
    EXPECT_EQ(c.count, FakeEngineControl::LivePoints());
  }
}

TEST_F(ActionPtEngineTest, AModificationTheEngineRefusesPutsTheOldPointBackWithItsOwnPosition) {
  SetBreakPoint(0x8000);
  CActionPt *point = SetBreakPoint(0x8004);
  SetBreakPoint(0x8008);
  unsigned long before = HandleOf(point);
  FakeEngineControl::ScriptPoint(Answer({1358}));  // the re-creation with the new count
  testkit::MessageBoxSink boxes;
  EXPECT_FALSE(action_points().ModifyTargetCount(point, 5));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(1, action_points().IndexOf(point));
  EXPECT_EQ(3, action_points().GetCount());
  CDBE_BreakPoint *engine = point->GetEngineBreakPoint();
  ASSERT_NE(nullptr, engine);
  EXPECT_EQ(1u, engine->GetTargetCount());
  ASSERT_NE(nullptr, engine->GetPosition());
  ASSERT_NE(nullptr, engine->GetPosition()->GetAsmLine());
  EXPECT_EQ(0x8004u, engine->GetPosition()->GetAsmLine()->GetAddress());
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_EQ(nullptr, point->GetBackupPoint());
  EXPECT_EQ(1, FakeEngineControl::Deletions(before));
  EXPECT_EQ(3, FakeEngineControl::LivePoints());
}

TEST_F(ActionPtEngineTest, ListingWithTheCheckRemovesAPointTheEngineLost) {
  CActionPt *a = SetBreakPoint(0x8000);
  CActionPt *b = SetBreakPoint(0x8004);
  CActionPt *c = SetBreakPoint(0x8008);
  unsigned long lost = HandleOf(b);
  FakeEngineControl::DropPoint(b->GetDBEObject());
  size_t removed_before = views().system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved).size();
  tagSITE_BREAK_ENTRY entries[3]{};
  void *slots[] = {&entries[0], &entries[1], &entries[2]};
  tagSITE_LIST_REQUEST list{slots, 0, 1};
  action_points().ListBreakPoints(&list);
  ASSERT_EQ(2, list.count);
  EXPECT_EQ(c->GetDBEObject(), entries[0].point);
  EXPECT_EQ(a->GetDBEObject(), entries[1].point);
  EXPECT_EQ(2, action_points().GetCount());
  EXPECT_EQ(removed_before + 1, views().system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved).size());
  EXPECT_EQ(1, FakeEngineControl::Deletions(lost));
  EXPECT_EQ(2, FakeEngineControl::LivePoints());
}

TEST_F(ActionPtEngineTest, AWatchToggleInsideTheMemoryTheEngineWatchesRemovesThatWatchpoint) {
  const unsigned long a = 0x1000;
  // Size 4: the engine watches A to A + 3.
  EXPECT_EQ(SITEMAN_Ok, action_points().ToggleWatchPoint(unit_, a, 4));
  ASSERT_EQ(1, action_points().GetCount());
  CActionPt *first = action_points().GetAt(0);
  ASSERT_NE(nullptr, first->GetEngineWatchPoint());
  EXPECT_STREQ("0x1000", first->GetEngineWatchPoint()->GetExpr1());
  EXPECT_EQ(1u, first->GetEngineWatchPoint()->GetForcedSizeFlag());
  EXPECT_EQ(4u, first->GetEngineWatchPoint()->GetForcedSize());
  unsigned long first_handle = HandleOf(first);
  EXPECT_EQ(SITEMAN_Ok, action_points().ToggleWatchPoint(unit_, a + 4, 4));
  ASSERT_EQ(2, action_points().GetCount());
  CActionPt *second = action_points().GetAt(0);
  EXPECT_STREQ("0x1004", second->GetEngineWatchPoint()->GetExpr1());
  EXPECT_EQ(SITEMAN_Ok, action_points().ToggleWatchPoint(unit_, a + 2, 4));
  ASSERT_EQ(1, action_points().GetCount());
  EXPECT_EQ(second, action_points().GetAt(0));
  EXPECT_EQ(1, FakeEngineControl::Deletions(first_handle));
  EXPECT_EQ(1, FakeEngineControl::LivePoints());
}

}  // namespace
}  // namespace actionpoints_test
