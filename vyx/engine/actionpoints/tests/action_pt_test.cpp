// The point objects: their constructors, the automation members' answers
// and checks, and the enabled state against the engine and the command
// availability check.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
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
  // A null BSTR and an empty one both come back as "", so a test that expects "" accepts either.
  // The characters are copied into the std::string before the BSTR is freed.
  std::string result = text ? static_cast<const char *>(CString(static_cast<LPCWSTR>(text))) : "";
  ::SysFreeString(text);
  return result;
}

// Fixture of the tests below: one processor, "core", with its unit in unit_, and a list of points
// the test holds references to. Points made with new are passed to Keep, while points the action
// point list holds need it only when the test took a reference of its own with ExternalAddRef.
class ActionPtTest : public siteman_test::SiteTest {
 protected:
  void SetUp() override {
    SiteFixture::SetUp();
    unit_ = OwnUnit(AddProcessor("core"));
  }
  // A point the test owns (released at its end).
  template <class T>
  T *Keep(T *point) {
    // Keep adds no reference: it takes charge of one the caller already has, the first one of a
    // new point or one from ExternalAddRef. Keeping a point twice would therefore release it
    // twice.
    kept_.push_back(point);
    return point;
  }
  void TearDown() override {
    // The references go back before the base class takes the site down, so no kept point outlives
    // the fixture's objects because of the test.
    for (CActionPt *point : kept_) point->ExternalRelease();
    kept_.clear();
    SiteFixture::TearDown();
  }
  // The last reported code is static and survives from call to call. Processing a code of 0 resets
  // it, so that Reported() afterwards tells only of the call under test.
  static void ClearReported() { CTEVError(0).ProcessAutoErrorCode(); }
  static unsigned long Reported() { return CTEVError::LastAutoErrorCode(); }

  CUnit *unit_ = nullptr;
  std::vector<CActionPt *> kept_;
};

TEST_P(ActionPtTest, AWatchExpressionIsSplitAtItsFirstDoubleEquals) {
  // "a==b==c" gives "a" and "b==c", since only the first "==" splits and later ones stay in the
  // second half. Without any "==", the whole text is the first half and the second is empty.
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
    // The automation getters must give the same halves as the engine watchpoint.
    EXPECT_EQ(c.expr1, TakeText(point->GetExpr1()));
    EXPECT_EQ(c.expr2, TakeText(point->GetExpr2()));
  }
}

// SetEnabled(TRUE) answers TRUE when the point is enabled afterwards; a
// failure is reported to the client with its status and answers FALSE; only
// a disabled point of a thread whose change is allowed goes to the engine.
struct EnableCase {
  // One row of the SetEnabled table: how the point is prepared, then what the call must answer,
  // report and send.
  const char *name;
  int state;    // the point's state; -1: no engine point
  bool thread;  // the engine point has a thread
  int allowed;  // the command availability answer
  BOOL answer;
  unsigned long reported;      // the status the client sees; 0: none
  // The -1 is stored as the largest unsigned long, because 0 is a real engine state (enabled) and
  // cannot stand for "nothing sent".
  unsigned long engine_state;  // the state SetData sent; -1: no SetData
};
// The last row is the one that succeeds. "no thread" and "GUI_ChangePoint refused" each differ
// from it in a single condition, so each shows that this condition alone stops the change. "state
// 3" is refused too, but with nothing reported.
const EnableCase kEnableCases[] = {
    {"enabled point", CActionPt::kEnabled, true, 1, TRUE, 0, static_cast<unsigned long>(-1)},
    {"state 3", CActionPt::kNotCreated, true, 1, FALSE, 0, static_cast<unsigned long>(-1)},
    {"no engine point", -1, true, 1, FALSE, AUTO_WrongObject, static_cast<unsigned long>(-1)},
    {"no thread", CActionPt::kDisabled, false, 1, FALSE, AUTO_NoPosition, static_cast<unsigned long>(-1)},
    {"GUI_ChangePoint refused", CActionPt::kDisabled, true, 0, FALSE, AUTO_ActionRefused,
     static_cast<unsigned long>(-1)},
    {"disabled point", CActionPt::kDisabled, true, 1, TRUE, 0, 0},
};

TEST_P(ActionPtTest, SetEnabledAnswersWhetherThePointIsEnabledAndReportsWhyNot) {
  // The Breakpoints system view is opened first, as the requests it receives are counted below.
  OpenSystemBar(SYSVIEW_Breakpoints);
  for (const EnableCase &c : kEnableCases) {
    SCOPED_TRACE(c.name);
    while (CActionPt *old = action_points_.GetAt(0)) action_points_.RemoveSilently(old);
    command_state_.answer = c.allowed;
    CActionPt *point;
    // A default-constructed point has no engine point and is not in the list, so the test must
    // keep it. The other rows use a point that the list holds and that the next round removes.
    if (c.state < 0) {
      point = Keep(new CActionPt);
    } else {
      point = SetBreakPoint(unit_, nullptr, 0x8000);
      point->SetState(c.state);
      // The point and its engine object hold separate states with different values, so both are
      // prepared: 1 is disabled in the engine, 0 enabled.
      point->GetDBEObject()->SetState(c.state == CActionPt::kDisabled ? 1 : 0);
      if (!c.thread) point->GetDBEObject()->SetThread(nullptr);
    }
    ClearReported();
    // Calls and view requests pile up over the rounds of the loop, so the checks compare against
    // counts taken just before the call rather than against fixed numbers.
    size_t set_data = router_.CallsOf("SetData").size();
    size_t changed = views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size();
    EXPECT_EQ(c.answer, point->SetEnabled(TRUE));
    EXPECT_EQ(c.reported, Reported());
    std::vector<vyx_fakes::EngineRequestCall> calls = router_.CallsOf("SetData");
    // Whatever the reason for not changing the point, neither the engine nor the view may hear of
    // it.
    if (c.engine_state == static_cast<unsigned long>(-1)) {
      EXPECT_EQ(set_data, calls.size());
      EXPECT_EQ(changed, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size());
    } else {
      // A change sends exactly one SetData, moves both states to enabled, and tells the
      // Breakpoints view once.
      ASSERT_EQ(set_data + 1, calls.size());
      EXPECT_EQ(c.engine_state, point->GetDBEObject()->GetState());
      EXPECT_EQ(CActionPt::kEnabled, point->GetState());
      EXPECT_EQ(changed + 1, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointChanged).size());
    }
  }
  // Puts back the permitting answer, which the table rows overwrite.
  command_state_.answer = 1;
}

TEST_P(ActionPtTest, ARefusedToggleShowsItsMessageAndKeepsBothStates) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  // The scripted status makes the SetData request fail, which is how the engine refuses the toggle
  // here.
  vyx_fakes::EngineRequestScript refused;
  refused.status = 0x80000006;
  router_.Script("SetData", refused);
  // One answer, IDOK, is supplied for the one box expected.
  testkit::MessageBoxSink boxes({IDOK});
  point->ToggleEnabled();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Failed to recreate action point", boxes.boxes()[0].text);
  // The point started enabled, so it must still read enabled on its own side and 0 on the
  // engine's, with no half-done toggle left behind.
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_EQ(0u, point->GetDBEObject()->GetState());
}

TEST_P(ActionPtTest, TheWatchedAddressIsItsLow32BitsInEightHexDigits) {
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x", unit_, 0, "", FALSE, 0, 1, ""));
  CActionPt *point = action_points_.GetAt(0);
  // The address needs 33 bits: 0x123456789 loses its leading 1 and leaves 0x23456789.
  point->GetEngineWatchPoint()->SetMemoryAddress(0x123456789ull);
  EXPECT_EQ("0x23456789", TakeText(point->GetWatchMemAddress()));
  // A point with no engine watchpoint has no address and answers empty text.
  CActionPt *none = Keep(new CActionPt);
  EXPECT_EQ("", TakeText(none->GetWatchMemAddress()));
}

TEST_P(ActionPtTest, APointTheListRemovedWhileAClientHoldsItAnswersWrongObject) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  // The engine pointer is saved now because the point drops it on removal. Afterwards it serves
  // only to look up the deletion.
  CDBE_ActionPoint *engine = point->GetDBEObject();
  // The extra reference must be taken before Remove, as it is what lets the calls after the
  // removal reach a live object.
  point->ExternalAddRef();  // a client's reference
  Keep(point);
  action_points_.Remove(point);
  EXPECT_EQ(1, Deletions(engine));
  EXPECT_EQ(nullptr, point->GetDBEObject());
  ClearReported();
  EXPECT_EQ("", TakeText(point->GetCondition()));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), Reported());
  // Cleared again, or the code left by GetCondition would satisfy the check on SetEnabled as well.
  ClearReported();
  EXPECT_FALSE(point->SetEnabled(TRUE));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), Reported());
}

// In MFC the high word of an automatically assigned dispatch ID is how many classes up the member
// is declared, and the low word its place in that class's map, counted from 1. GetBPSize is 19
// (0x13) on CActionPt and so 0x10013 on CBreakPt. Inserting an entry in the middle of a map shifts
// the IDs after it and breaks clients that stored them.
TEST_P(ActionPtTest, MembersSitAtTheirDispatchIdsOneLevelUpOnTheAutomationKinds) {
  CActionPt *plain = Keep(new CActionPt);
  CBreakPt *breakpoint = Keep(new CBreakPt);
  CWatchPt *watch = Keep(new CWatchPt);
  struct {
    CCmdTarget *object;
    const char *member;
    long id;
  } cases[] = {
      {plain, "Handle", 1},
      {plain, "GetBPSize", 19},
      {plain, "GetExpr2", 32},
      {plain, "PosObjectStatus", 0x10006},
      {breakpoint, "GetBPSize", 0x10013},
      {breakpoint, "SetPosFromAsm", 1},
      {breakpoint, "SetPosFromSource", 3},
      {watch, "IsInScope", 7},
      {watch, "Handle", 0x10001},
  };
  for (const auto &c : cases) EXPECT_EQ(c.id, c.object->FindDispatchName(c.member)) << c.member;
}

TEST_P(ActionPtTest, TheCountIsHitsOverTarget) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  point->GetDBEObject()->SetTargetCount(3);
  // Hits and target differ, so a swapped order would show as "3/1".
  point->GetDBEObject()->SetCurrentCount(1);
  EXPECT_EQ("1/3", TakeText(point->GetCount()));
}

TEST_P(ActionPtTest, HandlesOfTheWrongKindAreRefusedAndChangeNothing) {
  // These handles name live objects of the wrong kind, so a refusal comes from the type check and
  // not from a failed lookup.
  CDBE_Processor *engine_processor = EngineProcessor("other");
  CDBE_SourceLine *source_line = Own(new CDBE_SourceLine(4));
  CDBE_AsmLine *asm_line = Own(new CDBE_AsmLine(0x8000));

  // A processor is not a thread: the unit stays.
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  ClearReported();
  point->InitThread(static_cast<long>(engine_processor->Handle()));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_NoPosition), Reported());
  EXPECT_EQ(unit_, point->GetUnit());
  EXPECT_EQ(unit_->GetEngineThread(), point->GetDBEObject()->GetThread());

  // A source line is not an assembly line.
  CBreakPt *breakpoint = Keep(new CBreakPt);
  ClearReported();
  breakpoint->SetPosFromAsm(0, static_cast<long>(source_line->Handle()));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_NoPosition), Reported());
  EXPECT_EQ(nullptr, breakpoint->GetEngineBreakPoint()->GetPosition());
  ClearReported();
  // The same call with an assembly line's handle succeeds, which shows that the refusal above was
  // due to the handle's kind.
  breakpoint->SetPosFromAsm(0, static_cast<long>(asm_line->Handle()));
  EXPECT_EQ(0u, Reported());
  ASSERT_NE(nullptr, breakpoint->GetEngineBreakPoint()->GetPosition());
  EXPECT_EQ(asm_line, breakpoint->GetEngineBreakPoint()->GetPosition()->GetAsmLine());

  // The context of any watchpoint is refused.
  CWatchPt *watch = Keep(new CWatchPt);
  ClearReported();
  EXPECT_EQ(nullptr, watch->GetContext());
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), Reported());
}

// ModifyTargetProcessor takes a live thread only: the point is re-created
// with it; anything else answers 590 and changes nothing.
TEST_P(ActionPtTest, ModifyTargetProcessorTakesALiveThreadAndRefusesAnyOtherHandle) {
  // A second unit supplies a live thread different from the point's own, so that a change of
  // thread can be seen.
  CUnit *other = OwnUnit(AddProcessor("other"));
  CDBE_Thread *other_thread = other->GetEngineThread();
  long dead = 0;
  {
    // The thread is destroyed at the end of this block, and only its handle value is left, naming
    // no live object.
    CDBE_Thread gone("gone");
    dead = static_cast<long>(gone.Handle());
  }
  // The refused processor is the parent of the very thread the last row accepts, so being related
  // to a valid target is not enough.
  struct {
    const char *name;
    long handle;
    BOOL answer;
    unsigned long reported;
    CDBE_Thread *thread;  // the engine point's thread after
  } cases[] = {
      {"a processor", static_cast<long>(other_thread->GetParent()->Handle()), FALSE,
       static_cast<unsigned long>(AUTO_NoPosition), unit_->GetEngineThread()},
      {"a dead handle", dead, FALSE, static_cast<unsigned long>(AUTO_NoPosition), unit_->GetEngineThread()},
      {"a thread", static_cast<long>(other_thread->Handle()), TRUE, 0, other_thread},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    while (CActionPt *old = action_points_.GetAt(0)) action_points_.RemoveSilently(old);
    CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
    int sets = RouterCalls("ModifyActionPoint");
    ClearReported();
    EXPECT_EQ(c.answer, point->ModifyTargetProcessor(c.handle));
    EXPECT_EQ(c.reported, Reported());
    EXPECT_EQ(c.answer ? sets + 1 : sets, RouterCalls("ModifyActionPoint"));
    // The engine point is fetched again after the call, since a modification re-creates it and an
    // earlier pointer might be stale.
    ASSERT_NE(nullptr, point->GetDBEObject());
    EXPECT_EQ(c.thread, point->GetDBEObject()->GetThread());
  }
}

TEST_P(ActionPtTest, AClientsBreakpointIsNamedByItsEngineHandleAndAnswers846OnceTheListRemovedIt) {
  CDBE_AsmLine *line = Own(new CDBE_AsmLine(0x8000));
  CBreakPt *point = Keep(new CBreakPt);  // the client's reference
  // Position and thread are given first, because InitSet is the step that sends the point to the
  // engine and puts it in the list.
  point->SetPosFromAsm(0, static_cast<long>(line->Handle()));
  point->InitThread(static_cast<long>(unit_->GetEngineThread()->Handle()));
  point->InitSet();
  ASSERT_EQ(0, action_points_.IndexOf(point));
  ASSERT_NE(nullptr, point->GetDBEObject());
  EXPECT_EQ(static_cast<long>(point->GetDBEObject()->Handle()), point->GetHandle());
  action_points_.Remove(point);
  ClearReported();
  // The kept reference still holds the object alive, but once removed from the list it refuses
  // even a position it took before.
  point->SetPosFromAsm(0, static_cast<long>(line->Handle()));
  EXPECT_EQ(static_cast<unsigned long>(AUTO_WrongObject), Reported());
}

TEST_P(ActionPtTest, ASizeModificationForcesTheWatchSize) {
  ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x", unit_, 0, "", FALSE, 0, 1, ""));
  CActionPt *point = action_points_.GetAt(0);
  EXPECT_TRUE(point->ModifyTargetWPSize(FALSE, 4));
  ASSERT_NE(nullptr, point->GetEngineWatchPoint());
  // The forced flag is set along with size 4 even though the first argument above is FALSE.
  EXPECT_EQ(1u, point->GetEngineWatchPoint()->GetForcedSizeFlag());
  EXPECT_EQ(4, point->GetWPSize());
  EXPECT_TRUE(point->GetWatchIsForced());
  // The client's object keeps its identity and its place in the list through the re-creation.
  EXPECT_EQ(point, action_points_.GetAt(0));
}

// A Modify member that would change nothing, or change a point to what it
// cannot be, is refused before the engine hears of it: a watchpoint's
// member on a breakpoint (and the breakpoint's size on a watchpoint) with
// 846, a count below 1 or a breakpoint size other than 0, 16 and 32 with
// 2126; the point keeps its place, its size and its count.  What a member
// takes is re-created with it.
TEST_P(ActionPtTest, AModificationThatWouldChangeNothingIsRefusedWithItsReason) {
  struct Case {
    const char *name;
    bool watch;  // the point is a watchpoint
    // A callable, so that rows can exercise different Modify members with their own arguments.
    std::function<BOOL(CActionPt *)> modify;
    BOOL answer;
    unsigned long reported;
  };
  const Case cases[] = {
      {"the value of a breakpoint", false, [](CActionPt *p) { return p->ModifyTargetValue("5"); }, FALSE,
       AUTO_WrongObject},
      {"the watch size of a breakpoint", false, [](CActionPt *p) { return p->ModifyTargetWPSize(TRUE, 4); }, FALSE,
       AUTO_WrongObject},
      {"the breakpoint size of a watchpoint", true, [](CActionPt *p) { return p->ModifyTargetBPSize(16); }, FALSE,
       AUTO_WrongObject},
      {"breakpoint size -3", false, [](CActionPt *p) { return p->ModifyTargetBPSize(-3); }, FALSE, AUTO_BadValue},
      {"breakpoint size 4", false, [](CActionPt *p) { return p->ModifyTargetBPSize(4); }, FALSE, AUTO_BadValue},
      {"count -1", false, [](CActionPt *p) { return p->ModifyTargetCount(-1); }, FALSE, AUTO_BadValue},
      {"count 0", false, [](CActionPt *p) { return p->ModifyTargetCount(0); }, FALSE, AUTO_BadValue},
      {"breakpoint size 16", false, [](CActionPt *p) { return p->ModifyTargetBPSize(16); }, TRUE, 0},
      {"count 3", false, [](CActionPt *p) { return p->ModifyTargetCount(3); }, TRUE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    while (CActionPt *old = action_points_.GetAt(0)) action_points_.RemoveSilently(old);
    CActionPt *point = nullptr;
    if (c.watch) {
      ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x", unit_, 0, "", FALSE, 0, 1, ""));
      point = action_points_.GetAt(0);
    } else {
      point = SetBreakPoint(unit_, nullptr, 0x8000);
    }
    const int sets = RouterCalls("ModifyActionPoint");
    ClearReported();
    EXPECT_EQ(c.answer, c.modify(point));
    EXPECT_EQ(c.reported, Reported());
    // An accepted modification reaches the router exactly once, a refused one not at all.
    EXPECT_EQ(c.answer ? sets + 1 : sets, RouterCalls("ModifyActionPoint"));
    EXPECT_EQ(point, action_points_.GetAt(0));
    // A fresh breakpoint has size 0 and count "0/1". The accepted rows change one of these, so
    // only refused breakpoints are checked.
    if (!c.answer && !c.watch) {
      EXPECT_EQ(0, point->GetBPSize());
      EXPECT_EQ("0/1", TakeText(point->GetCount()));
    }
  }
}

TEST_P(ActionPtTest, ACountBelowOneIsNotTakenBeforeThePointIsSet) {
  CBreakPt *point = Keep(new CBreakPt);
  // A valid 3 is set first, so that a refused value that was clamped or reset to 1 would be
  // noticed.
  point->InitCount(3);
  for (short count : {0, -1}) {
    ClearReported();
    point->InitCount(count);
    EXPECT_EQ(static_cast<unsigned long>(AUTO_BadValue), Reported()) << count;
    EXPECT_EQ(3, point->GetTargetCount()) << count;
  }
}

// Inside an automation call nobody can be asked whether a point goes: when
// a modification puts the old point back and the engine finds its place
// taken (17730), the client is told that the point exists, not asked to
// remove it, and no box is shown.
TEST_P(ActionPtTest, AClientIsToldThatAPointExistsWhereItSetsOneAgainNotAskedToRemoveIt) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  point->ExternalAddRef();  // the client's reference
  Keep(point);
  vyx_fakes::EngineRequestScript taken;
  taken.status = 17730;
  // Two answers are queued, as the failed modification is followed by a second request that
  // restores the old point, and both find the place taken.
  router_.Script("ModifyActionPoint", taken);  // the point with its new count
  router_.Script("ModifyActionPoint", taken);  // the old point put back
  testkit::MessageBoxSink boxes;               // none may come
  VARIANT count;
  count.vt = VT_I2;
  count.iVal = 2;
  DISPPARAMS params{&count, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  // Zeroed so that the string fields are null, which SysFreeString accepts, should Invoke fail
  // without filling them in.
  EXCEPINFO info{};
  // The member is called through IDispatch, not directly, so that it runs inside an automation
  // call and its error comes back as an exception with a description. GetIDispatch(FALSE) adds no
  // reference, so there is none to release.
  EXPECT_EQ(DISP_E_EXCEPTION,
            point->GetIDispatch(FALSE)->Invoke(point->FindDispatchName("ModifyTargetCount"), IID_NULL, 0,
                                               DISPATCH_METHOD, &params, &result, &info, nullptr));
  const std::string text = static_cast<const char *>(CString(static_cast<LPCWSTR>(info.bstrDescription)));
  EXPECT_EQ("You were trying to set a breakpoint that already exists.", text);
  EXPECT_TRUE(boxes.boxes().empty());
  ::SysFreeString(info.bstrDescription);
  ::SysFreeString(info.bstrSource);
  VariantClear(&result);
}

// InitSet of an automation client's breakpoint against the engine's answer.
TEST_P(ActionPtTest, InitSetKeepsTheClientsObjectWhenRefusedAndAppendsItWhenSet) {
  SetBreakPoint(unit_, nullptr, 0x9000);  // an earlier point at index 0
  CDBE_AsmLine *line = Own(new CDBE_AsmLine(0x8000));
  // A nonzero status alone does not decide the outcome: 3649 that comes with a point counts as
  // set, while 17730 without one leaves the point out of the list.
  struct {
    const char *name;
    unsigned long status;
    bool with_point;
    bool listed;
    std::vector<std::string> boxes;
  } cases[] = {
      {"17730", 17730, false, false, {"Failed to set breakpoint(s)."}},
      {"3649 with a point", 3649, true, true, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CBreakPt *point = Keep(new CBreakPt);
    point->SetPosFromAsm(0, static_cast<long>(line->Handle()));
    point->InitThread(static_cast<long>(unit_->GetEngineThread()->Handle()));
    vyx_fakes::EngineRequestScript script;
    script.status = c.status;
    bool with_point = c.with_point;
    // Plays the engine's part: it reads the requested point and the result list from the
    // parameters and, when the row says so, adds a copy of the point to the results.
    script.fill = [this, with_point](CDBE_Param given, CDBE_Param list) {
      CDBE_ActionPoint *asked = dynamic_cast<CDBE_ActionPoint *>(given.GetObject());
      CDBEC_List *results = dynamic_cast<CDBEC_List *>(list.GetObject());
      if (!with_point || !asked || !results) return;
      CDBE_ActionPoint *made = Own(asked->MakeCopy());
      // The copy is given the GUI handle of the point that was asked for explicitly, rather than
      // relying on MakeCopy for it.
      made->SetGUIHandle(asked->GetGUIHandle());
      results->AddValue(made);
    };
    router_.Script("ModifyActionPoint", script);
    testkit::MessageBoxSink boxes(c.boxes.empty() ? std::deque<int>{} : std::deque<int>{IDOK});
    ClearReported();
    point->InitSet();
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : boxes.boxes()) texts.push_back(box.text);
    // Comparing the whole list of texts catches a missing box as well as an extra one.
    EXPECT_EQ(c.boxes, texts);
    // Called directly and not through Invoke, a refusal is shown in a box and leaves no automation
    // error.
    EXPECT_EQ(0u, Reported());
    if (c.listed) {
      // With the earlier point at index 0 the new one must land at index 1, which tells appending
      // from inserting at the front.
      EXPECT_EQ(action_points_.GetCount() - 1, action_points_.IndexOf(point));
    } else {
      EXPECT_EQ(-1, action_points_.IndexOf(point));
      // The client's object still answers.
      EXPECT_EQ(0, point->GetAction());
      EXPECT_EQ(0u, Reported());
    }
  }
}

// Runs each TEST_P above twice, once over the fake shell and once over the real bars.
VYX_TEST_OVER_SHELLS(ActionPtTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace actionpoints_test
