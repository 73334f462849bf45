// The point objects: their constructors, the automation members' answers
// and checks, and the enabled state against the engine and the command
// availability check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "action_pt_list.h"
#include "site_events.h"
#include "site_fixture.h"
#include "site_tables.h"
#include "status_words.h"
#include "test_doubles.h"
#include "tev3err.h"

namespace actionpoints_test {

// The text of an automation string result, which is freed.
std::string TakeText(BSTR text) {
  std::string result = text ? static_cast<const char *>(CString(static_cast<LPCWSTR>(text))) : "";
  ::SysFreeString(text);
  return result;
}

class ActionPtTest : public siteman_test::SiteFixture {
 protected:
  void SetUp() override {
    SiteFixture::SetUp();
    unit_ = OwnUnit(AddProcessor("core"));
  }
  // A point the test owns (released at its end).
  template <class T>
  T *Keep(T *point) {
    kept_.push_back(point);
    return point;
  }
  void TearDown() override {
    for (CActionPt *point : kept_) point->ExternalRelease();
    kept_.clear();
    SiteFixture::TearDown();
  }
  static void ClearReported() { CTEVError(0).ProcessAutoErrorCode(); }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }

  CUnit *unit_ = nullptr;
  std::vector<CActionPt *> kept_;
};

TEST_F(ActionPtTest, AWatchExpressionIsSplitAtItsFirstDoubleEquals) {
  struct {
    const char *expression, *expr1, *expr2;
  } cases[] = {{"x==5", "x", "5"}, {"x", "x", ""}, {"a==b==c", "a", "b==c"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expression);
    CActionPt *point = Keep(new CActionPt(c.expression, unit_, 0, "", FALSE, 0, 1, "", CActionPt::kEnabled));
    ASSERT_NE(nullptr, point->GetEngineWatchPoint());
    EXPECT_EQ(CActionPt::kWatchPoint, point->GetKind());
    EXPECT_STREQ(c.expr1, point->GetEngineWatchPoint()->GetExpr1());
    EXPECT_STREQ(c.expr2, point->GetEngineWatchPoint()->GetExpr2());
    EXPECT_EQ(c.expr1, TakeText(point->GetExpr1()));
    EXPECT_EQ(c.expr2, TakeText(point->GetExpr2()));
  }
}

// SetEnabled(TRUE) answers its failure; only a disabled point of a thread
// whose change is allowed goes to the engine.
struct EnableCase {
  const char *name;
  int state;              // the point's state; -1: no engine point
  bool thread;            // the engine point has a thread
  int allowed;            // the command availability answer
  unsigned long answer;
  unsigned long engine_state;  // the state SetData sent; -1: no SetData
};
const EnableCase kEnableCases[] = {
    {"enabled point", CActionPt::kEnabled, true, 1, 0, static_cast<unsigned long>(-1)},
    {"state 3", CActionPt::kNotCreated, true, 1, 0, static_cast<unsigned long>(-1)},
    {"no engine point", -1, true, 1, AUTO_WrongObject, static_cast<unsigned long>(-1)},
    {"no thread", CActionPt::kDisabled, false, 1, AUTO_NoPosition, static_cast<unsigned long>(-1)},
    {"action 120 refused", CActionPt::kDisabled, true, 0, AUTO_ActionRefused, static_cast<unsigned long>(-1)},
    {"disabled point", CActionPt::kDisabled, true, 1, 0, 0},
};

TEST_F(ActionPtTest, SetEnabledAnswersWhyItCouldNotAndEnablesADisabledPointOnTheEngine) {
  OpenSystemBar(SYSVIEW_Breakpoints);
  for (const EnableCase &c : kEnableCases) {
    SCOPED_TRACE(c.name);
    while (CActionPt *old = action_points_.GetAt(0)) action_points_.RemoveSilently(old);
    command_state_.answer = c.allowed;
    CActionPt *point;
    if (c.state < 0) {
      point = Keep(new CActionPt);
    } else {
      point = SetBreakPoint(unit_, nullptr, 0x8000);
      point->SetState(c.state);
      point->GetDBEObject()->SetState(c.state == CActionPt::kDisabled ? 1 : 0);
      if (!c.thread) point->GetDBEObject()->SetThread(nullptr);
    }
    size_t set_data = router_.CallsOf("SetData").size();
    size_t changed = views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size();
    EXPECT_EQ(c.answer, static_cast<unsigned long>(point->SetEnabled(TRUE)));
    std::vector<vyx_fakes::EngineRequestCall> calls = router_.CallsOf("SetData");
    if (c.engine_state == static_cast<unsigned long>(-1)) {
      EXPECT_EQ(set_data, calls.size());
      EXPECT_EQ(changed, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size());
    } else {
      ASSERT_EQ(set_data + 1, calls.size());
      EXPECT_EQ(c.engine_state, point->GetDBEObject()->GetState());
      EXPECT_EQ(CActionPt::kEnabled, point->GetState());
      EXPECT_EQ(changed + 1, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size());
    }
  }
  command_state_.answer = 1;
}

TEST_F(ActionPtTest, ARefusedToggleShowsItsMessageAndKeepsBothStates) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  vyx_fakes::EngineRequestScript refused;
  refused.status = 0x80000006;
  router_.Script("SetData", refused);
  testkit::MessageBoxSink boxes({IDOK});
  point->ToggleEnabled();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Failed to recreate action point", boxes.boxes()[0].text);
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_EQ(0u, point->GetDBEObject()->GetState());
}

TEST_F(ActionPtTest, TheWatchedAddressIsItsLow32BitsInEightHexDigits) {
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x", unit_, 0, "", FALSE, 0, 1, ""));
  CActionPt *point = action_points_.GetAt(0);
  point->GetEngineWatchPoint()->SetMemoryAddress(0x123456789ull);
  EXPECT_EQ("0x23456789", TakeText(point->GetWatchMemAddress()));
  CActionPt *none = Keep(new CActionPt);
  EXPECT_EQ("", TakeText(none->GetWatchMemAddress()));
}

TEST_F(ActionPtTest, APointTheListRemovedWhileAClientHoldsItAnswersWrongObject) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  CDBE_ActionPoint *engine = point->GetDBEObject();
  point->ExternalAddRef();  // a client's reference
  Keep(point);
  action_points_.Remove(point);
  EXPECT_EQ(1, Deletions(engine));
  EXPECT_EQ(nullptr, point->GetDBEObject());
  ClearReported();
  EXPECT_EQ("", TakeText(point->GetCondition()));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), Reported());
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), static_cast<unsigned long>(point->SetEnabled(TRUE)));
}

}  // namespace actionpoints_test
