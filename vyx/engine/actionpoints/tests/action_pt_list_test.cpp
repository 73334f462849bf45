// The action point list over the program's site manager and target objects
// and a fake router of the engine calls: order, toggles, creation answers of
// the engine, the view controls' breakpoint requests, listing, modification
// and which views a change reaches.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "action_pt_list.h"
#include "image.h"
#include "site_events.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "site_tables.h"
#include "tev3_file.h"
#include "test_doubles.h"

namespace actionpoints_test {

using vyx_fakes::EngineRequestScript;

// Gives each test one processor with one unit and the helpers that script the fake router. A
// scripted answer serves a coming call of the named request, so a test sets up its points first
// and scripts the answer right before the action it is meant for. Engine objects made here go
// through Own, and the tests count their deletions instead of freeing them.
class ActionPtListTest : public siteman_test::SiteTest {
 protected:
  void SetUp() override {
    SiteFixture::SetUp();
    // The unit is made for this processor, so the processor has to come first.
    processor_ = AddProcessor("core");
    unit_ = OwnUnit(processor_);
  }

  // An assembly position at an address.
  CDBE_Position *AsmPosition(unsigned long long address) {
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetAsmLine(Own(new CDBE_AsmLine(address)));
    position->SetPositionType(DBE_POSITION_Asm);
    return position;
  }
  // The next ModifyActionPoint answers the status; with a point, the engine
  // makes one of its own in state 0 first, then further points in the given
  // states.
  void ScriptSet(unsigned long status, bool with_point, std::vector<unsigned long> further = {}) {
    EngineRequestScript script;
    script.status = status;
    // Runs when the router gets the call, after ScriptSet has returned; with_point and further are
    // therefore captured by value.
    script.fill = [this, with_point, further](CDBE_Param point, CDBE_Param list) {
      CDBE_ActionPoint *given = dynamic_cast<CDBE_ActionPoint *>(point.GetObject());
      CDBEC_List *results = dynamic_cast<CDBEC_List *>(list.GetObject());
      // The casts give null for parameters of another kind, and the script then adds nothing to
      // the results.
      if (!given || !results) return;
      if (with_point) {
        CDBE_ActionPoint *made = Own(given->MakeCopy());
        // The copy is tied to the same GUI object as the point the list passed in, standing for
        // that very point made by the engine. The further points below are given only a state.
        made->SetGUIHandle(given->GetGUIHandle());
        made->SetState(0);
        results->AddValue(made);
      }
      // One engine point for each state, in order: {0, 3} adds a point in state 0 and then one in
      // state 3.
      for (unsigned long state : further) {
        CDBE_ActionPoint *made = Own(given->MakeCopy());
        made->SetState(state);
        results->AddValue(made);
      }
    };
    router_.Script("ModifyActionPoint", script);
  }
  // The next CreateItem evaluates to an address (valid or not), or fails.
  void ScriptAddress(bool evaluates, unsigned long long address = 0) {
    EngineRequestScript script;
    if (!evaluates) {
      // A failing status with no fill, so the caller gets no value at all.
      script.status = 0x80000006;
    } else {
      CDBE_Value *value = Own(new CDBE_Value("address"));
      value->SetAddress(true, address);
      value->SetValid(true);
      script.fill = vyx_fakes::FakeEngineRequests::PutSingle(2, value);
    }
    router_.Script("CreateItem", script);
  }
  // Takes index 0 each time because the rest move up after a removal; the null that GetAt answers
  // for an empty list ends the loop. The table tests call it so that every case starts with no
  // points.
  void DropAll() {
    while (CActionPt *point = action_points_.GetAt(0)) action_points_.RemoveSilently(point);
  }
  // The texts in the order the boxes were shown, so that comparing them checks number, order and
  // wording at once.
  static std::vector<std::string> Texts(const testkit::MessageBoxSink &sink) {
    std::vector<std::string> texts;
    for (const testkit::MessageBoxSink::Box &box : sink.boxes()) texts.push_back(box.text);
    return texts;
  }

  CProcessor *processor_ = nullptr;
  CUnit *unit_ = nullptr;
};

// With two points the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
// either side.
TEST_P(ActionPtListTest, TheNewestPointIsFirstAndIndexesOutsideTheListAnswerNull) {
  CActionPt *first = SetBreakPoint(unit_, nullptr, 0x8000);
  CActionPt *second = SetBreakPoint(unit_, nullptr, 0x8004);
  ASSERT_EQ(2, action_points_.GetCount());
  EXPECT_EQ(second, action_points_.GetAt(0));
  EXPECT_EQ(first, action_points_.GetAt(1));
  EXPECT_EQ(nullptr, action_points_.GetAt(-1));
  EXPECT_EQ(nullptr, action_points_.GetAt(2));
}

// Three toggles on one line give a point, none, and a point again. The recorded requests add up
// over the test: one set request after the first toggle, still one after the second, two after the
// third.
TEST_P(ActionPtListTest, ToggleOnALineRemovesItsBreakpointThenMakesANewOne) {
  OpenSystemBar(SYSVIEW_Breakpoints);
  CDBE_AsmLine *line = Own(new CDBE_AsmLine(0x8000));
  action_points_.ToggleBreakPointAtLine(unit_, line, 0, nullptr, nullptr, 0);
  ASSERT_EQ(1, action_points_.GetCount());
  // Kept now because the second toggle takes the point out of the list, and its deletions are
  // counted by this pointer afterwards.
  CDBE_ActionPoint *first = action_points_.GetAt(0)->GetDBEObject();
  EXPECT_EQ(1u, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointSet).size());

  action_points_.ToggleBreakPointAtLine(unit_, line, 0, nullptr, nullptr, 0);
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ(1u, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved).size());
  EXPECT_EQ(1, Deletions(first));

  action_points_.ToggleBreakPointAtLine(unit_, line, 0, nullptr, nullptr, 0);
  EXPECT_EQ(1, action_points_.GetCount());
  EXPECT_EQ(2u, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointSet).size());
}

// Three toggles of size 4, at 0x1000, 0x1004 and 0x1002. The first two ranges touch without
// overlapping, so both points stand; the third address lies within 0x1000 to 0x1003 and removes
// the first point instead of adding one.
TEST_P(ActionPtListTest, AWatchToggleWatchesFromTheAddressAndASecondInsideItsRangeRemovesIt) {
  const unsigned long a = 0x1000;
  // The engine reports a watchpoint on "0x..." as watching memory from there.
  auto watch_memory = [](CActionPt *point, unsigned long long from) {
    CDBE_WatchPoint *watch = point->GetEngineWatchPoint();
    // The test fills in the location in the engine's place after each toggle that adds a point, so
    // that the next toggle has a watched range to compare its address with.
    watch->SetMemoryAddress(from);
    watch->SetLocationFlags(CDBE_WatchPoint::kMemoryLocation);
    watch->SetLocationInitialised(true);
  };
  EXPECT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(unit_, a, 4));
  ASSERT_EQ(1, action_points_.GetCount());
  CActionPt *first = action_points_.GetAt(0);
  CDBE_WatchPoint *engine = first->GetEngineWatchPoint();
  ASSERT_NE(nullptr, engine);
  EXPECT_STREQ("0x1000", engine->GetExpr1());
  // The size given to the toggle reaches the engine as a forced size, with its flag set, and not
  // as part of the expression.
  EXPECT_EQ(1u, engine->GetForcedSizeFlag());
  EXPECT_EQ(4u, engine->GetForcedSize());
  watch_memory(first, a);

  // A + 4 lies past A to A + 3: a second watchpoint.
  EXPECT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(unit_, a + 4, 4));
  ASSERT_EQ(2, action_points_.GetCount());
  CActionPt *second = action_points_.GetAt(0);
  EXPECT_STREQ("0x1004", second->GetEngineWatchPoint()->GetExpr1());
  watch_memory(second, a + 4);

  // A + 2 is inside the first: it goes, the second stays.
  EXPECT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(unit_, a + 2, 4));
  ASSERT_EQ(1, action_points_.GetCount());
  EXPECT_EQ(second, action_points_.GetAt(0));
  EXPECT_EQ(1, Deletions(engine));
}

// A toggle acts on the points of its own unit: another processor's
// watchpoint on the same address is neither removed nor counted as the
// toggle's, and stays when the toggle's own goes again.
TEST_P(ActionPtListTest, AWatchToggleLeavesAnotherUnitsWatchpointOnTheAddress) {
  const unsigned long a = 0x2000;
  CUnit *other = OwnUnit(AddProcessor("second core"));
  ASSERT_NE(other, nullptr);
  auto watch_memory = [](CActionPt *point, unsigned long long from) {
    CDBE_WatchPoint *watch = point->GetEngineWatchPoint();
    watch->SetMemoryAddress(from);
    watch->SetLocationFlags(CDBE_WatchPoint::kMemoryLocation);
    watch->SetLocationInitialised(true);
  };
  ASSERT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(other, a, 4));
  ASSERT_EQ(1, action_points_.GetCount());
  CActionPt *theirs = action_points_.GetAt(0);
  // Located before the next toggle, so that a toggle that ignored the unit would find this point
  // at the address and remove it.
  watch_memory(theirs, a);

  EXPECT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(unit_, a, 4));
  // Two points show that the toggle added its own; had it taken the other unit's point for its
  // own, none would be left.
  ASSERT_EQ(2, action_points_.GetCount());
  CActionPt *mine = action_points_.GetAt(0);
  EXPECT_EQ(mine->GetUnit(), unit_);
  watch_memory(mine, a);

  // Now two points match the address, and just the one of the toggling unit may go.
  EXPECT_EQ(SITEMAN_Ok, action_points_.ToggleWatchPoint(unit_, a, 4));
  ASSERT_EQ(1, action_points_.GetCount());
  EXPECT_EQ(action_points_.GetAt(0), theirs);
}

// What the list does with the engine's answer to a new breakpoint at the
// place of an existing one.
struct CreateCase {
  const char *name;
  // What ModifyActionPoint answers for the new point.
  unsigned long status;
  bool with_point;                     // the engine made the point all the same
  std::vector<unsigned long> further;  // further engine points, by state
  bool watch;                          // a watchpoint instead
  // Passed to CreateOnTarget. In the cases below bit 1 (value 2) removes the existing point
  // without the question, and bit 0 (value 1) keeps back the box of a general failure but not the
  // one saying that the breakpoint exists.
  int flags;
  // The buttons pressed, one for each box expected; empty where no box may appear.
  std::deque<int> answers;
  std::vector<std::string> boxes;
  // Whether the breakpoint set before the new one is still in the list afterwards.
  bool old_kept;
  int count;  // points in the list after
};

const char kExisting[] = "A breakpoint already exists on this line.\nDo you want to remove it?";
const char kAlready[] = "You were trying to set a breakpoint that already exists.";
const char kBreakFailed[] = "Failed to set breakpoint(s).";
// A refusal's box says why first; code 0x80000006 has no words of its own,
// so its report is the code.
const char kUnnamedBreakFailed[] = "Error 0x80000006\nFailed to set breakpoint(s).";
const char kUnnamedWatchFailed[] = "Error 0x80000006\nFailed to set watchpoint(s).";

// Each count includes the old breakpoint at the start. After 17730 the new point is not added, so
// removing the old one leaves 0 and keeping it leaves 1. In the last case the old point, the point
// made and the further one in state 0 give 3, while the one in state 3 is left out and brings the
// failure box.
const CreateCase kCreateCases[] = {
    {"17730 with flag bit 1", 17730, false, {}, false, 2, {}, {}, false, 0},
    {"17730, Yes", 17730, false, {}, false, 0, {IDYES}, {kExisting}, false, 0},
    {"17730, No", 17730, false, {}, false, 0, {IDNO}, {kExisting}, true, 1},
    {"16706 without flag bit 1", 16706, false, {}, false, 0, {IDOK}, {kAlready}, true, 1},
    {"16706 with flag bit 0", 16706, false, {}, false, 1, {IDOK}, {kAlready}, true, 1},
    {"0x80008746 with a point", 0x80008746, true, {}, false, 0, {}, {}, true, 2},
    {"3649 with a point", 3649, true, {}, false, 0, {}, {}, true, 2},
    {"another failure", 0x80000006, false, {}, false, 0, {IDOK}, {kUnnamedBreakFailed}, true, 1},
    {"another failure of a watchpoint", 0x80000006, false, {}, true, 0, {IDOK}, {kUnnamedWatchFailed}, true, 1},
    {"another failure with flag bit 0", 0x80000006, false, {}, false, 1, {}, {}, true, 1},
    {"a further point in state 3", ROUTER_Ok, true, {0, 3}, false, 0, {IDOK}, {kBreakFailed}, true, 3},
};

TEST_P(ActionPtListTest, TheEnginesAnswerToANewPointDecidesWhatIsAddedRemovedAndShown) {
  for (const CreateCase &c : kCreateCases) {
    SCOPED_TRACE(c.name);
    // The points of the case before would otherwise be counted in this one.
    DropAll();
    // Set before ScriptSet, since setting it would otherwise use up the answer meant for the new
    // point.
    CActionPt *old = SetBreakPoint(unit_, nullptr, 0x8000);
    CActionPt *point = c.watch ? new CActionPt("x", unit_, 0, "", FALSE, 0, 1, "", CActionPt::kEnabled)
                               : new CActionPt(unit_, AsmPosition(0x8000));
    ScriptSet(c.status, c.with_point, c.further);
    testkit::MessageBoxSink boxes(c.answers);
    action_points_.CreateOnTarget(nullptr, point, c.flags, 0);
    EXPECT_EQ(c.boxes, Texts(boxes));
    // The old point may be gone by now, so the test only looks its pointer up and does not follow
    // it.
    EXPECT_EQ(c.old_kept, action_points_.IndexOf(old) >= 0);
    EXPECT_EQ(c.count, action_points_.GetCount());
  }
}

// Request 58 with what it lacks: the message and nothing made.
struct RequestCase {
  const char *name;
  int lacking;  // 0 processor, 1 unit, 2 image, 3 file, 4 line, 5 address
  const char *box;
};
// Each text names the missing part in a first line and the failure in a second; a processor
// without a unit has the failure line alone.
const RequestCase kRequestCases[] = {
    {"no processor", 0, "Processor not found.\nFailed to set breakpoint(s)."},
    {"processor without unit", 1, "Failed to set breakpoint(s)."},
    {"no image", 2, "Image not found.\nFailed to set breakpoint(s)."},
    {"no file", 3, "File not found.\nFailed to set breakpoint(s)."},
    {"no line", 4, "Line not found.\nFailed to set breakpoint(s)."},
    {"an address that does not evaluate", 5, "Address is not valid.\nFailed to set breakpoint(s)."},
};

// The cases follow the steps of a request, each supplying what the ones before it needed, so that
// it fails at its own step and shows that step's message.
TEST_P(ActionPtListTest, ABreakpointRequestLackingAPartShowsItsMessageAndMakesNothing) {
  // The false leaves this processor without a unit, for case 1.
  CProcessor *bare = AddProcessor("bare", false);
  CDBE_Image *image = EngineImage("prog.axf", processor_->GetEngineProcessor());
  // The site has to know the image, so that case 3 gets past the image and fails at the file.
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(image));
  for (const RequestCase &c : kRequestCases) {
    SCOPED_TRACE(c.name);
    // Starts zeroed, so a part that the case does not fill in is null. The values set here are
    // common to all cases, and case 0 takes the processor out again.
    tagSITE_BREAK_REQUEST request{};
    request.enabled = 1;
    request.processor = processor_->GetEngineProcessor();
    request.target_count = 1;
    request.action = 2;
    switch (c.lacking) {
      case 0: request.processor = nullptr; break;
      case 1: request.processor = bare->GetEngineProcessor(); break;
      // Selects the way through image and file instead of an address; with no image given, the
      // request stops there.
      case 2: request.by_source = 1; break;
      case 3:
        request.by_source = 1;
        request.image = image;
        break;
      case 4:
        request.address = "0x8000";
        ScriptAddress(true, 0x8000);  // the router finds no line
        break;
      case 5:
        request.address = "nowhere";
        ScriptAddress(false);
        break;
    }
    testkit::MessageBoxSink boxes({IDOK});
    EXPECT_EQ(SITEMAN_NotMade, action_points_.AddBreakPointFromRequest(&request));
    EXPECT_EQ(std::vector<std::string>{c.box}, Texts(boxes));
    EXPECT_EQ(0, action_points_.GetCount());
    // The request has to fail before the engine is asked to set anything.
    EXPECT_EQ(0, RouterCalls("ModifyActionPoint"));
  }
}

// An action of 2 is listed as 2, and 0 stands for the others and is listed as 1.
TEST_P(ActionPtListTest, ARequestsActionTwoMakesAStoppingPointAndAnyOtherALoggingOne) {
  struct {
    long action;
    long listed;
  } cases[] = {{0, 1}, {2, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    DropAll();
    tagSITE_BREAK_REQUEST request{};
    request.enabled = 1;
    request.processor = processor_->GetEngineProcessor();
    request.address = "0x8000";
    request.target_count = 1;
    request.action = c.action;
    request.action_text = "hit";
    ScriptAddress(true, 0x8000);
    EngineRequestScript lines;
    lines.fill = vyx_fakes::FakeEngineRequests::PutList(2, {Own(new CDBE_AsmLine(0x8000))});
    // The address has to lead to a line as well. Without this answer the request would end with
    // the line not found, as in case 4 of the test above.
    router_.Script("GetLines", lines);
    EXPECT_EQ(SITEMAN_Ok, action_points_.AddBreakPointFromRequest(&request));
    ASSERT_EQ(1, action_points_.CountBreakPoints());
    tagSITE_BREAK_ENTRY entry{};
    void *entries[] = {&entry};
    // The last word is 0, so the points are listed without the check; the test below passes 1 to
    // have it.
    tagSITE_LIST_REQUEST list{entries, 0, 0};
    action_points_.ListBreakPoints(&list);
    ASSERT_EQ(1, list.count);
    EXPECT_EQ(c.listed, entry.action);
    EXPECT_STREQ("hit", entry.action_text);
    EXPECT_EQ(static_cast<CObject *>(unit_), entry.unit);
  }
}

TEST_P(ActionPtListTest, ListingWithTheCheckRemovesAPointTheEngineLostAndListsTheRest) {
  OpenSystemBar(SYSVIEW_Breakpoints);
  CActionPt *a = SetBreakPoint(unit_, nullptr, 0x8000);
  CActionPt *b = SetBreakPoint(unit_, nullptr, 0x8004);
  CActionPt *c = SetBreakPoint(unit_, nullptr, 0x8008);
  // Kept before the listing, which takes b out of the list; its deletion is counted by this
  // pointer.
  CDBE_ActionPoint *lost = b->GetDBEObject();
  // The list is c, b, a: the engine answers for c, not for b, for a.
  router_.Script("GetData", EngineRequestScript{});
  EngineRequestScript gone;
  // The status by which the list knows that the engine no longer has the point.
  gone.status = 0x80001002;
  router_.Script("GetData", gone);
  router_.Script("GetData", EngineRequestScript{});
  tagSITE_BREAK_ENTRY entries[3]{};
  void *slots[] = {&entries[0], &entries[1], &entries[2]};
  tagSITE_LIST_REQUEST list{slots, 0, 1};
  action_points_.ListBreakPoints(&list);
  // The entries close up over the lost point: c fills slot 0 and a slot 1, and slot 2 stays
  // unused.
  ASSERT_EQ(2, list.count);
  EXPECT_EQ(c->GetDBEObject(), entries[0].point);
  EXPECT_EQ(a->GetDBEObject(), entries[1].point);
  EXPECT_EQ(2, action_points_.GetCount());
  EXPECT_EQ(1, Deletions(lost));
  EXPECT_EQ(1u, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved).size());
}

// Changing the target count deletes the engine point and makes a new one, so a refusal leaves the
// point without an engine object until the old settings are set again. The point stands in the
// middle of three so that a return to either end of the list would show.
TEST_P(ActionPtListTest, AModificationTheEngineRefusesPutsTheOldPointBackAtItsIndex) {
  SetBreakPoint(unit_, nullptr, 0x8000);
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8004);
  SetBreakPoint(unit_, nullptr, 0x8008);
  ASSERT_EQ(1, action_points_.IndexOf(point));
  CDBE_ActionPoint *before = point->GetDBEObject();
  // Only the next creation is refused. The answer is used up by the one with count 5, so putting
  // the old point back succeeds.
  ScriptSet(0x80000006, false);  // the re-creation with the new count is refused
  testkit::MessageBoxSink boxes;
  EXPECT_FALSE(action_points_.ModifyTargetCount(point, 5));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(1, action_points_.IndexOf(point));
  EXPECT_EQ(3, action_points_.GetCount());
  ASSERT_NE(nullptr, point->GetDBEObject());
  // The count from before, not the 5 that was refused.
  EXPECT_EQ(1u, point->GetDBEObject()->GetTargetCount());
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_EQ(nullptr, point->GetBackupPoint());
  // The engine point from before the change is deleted exactly once, though the point itself came
  // back.
  EXPECT_EQ(1, Deletions(before));
  // Removing it deletes its engine point once.
  CDBE_ActionPoint *after = point->GetDBEObject();
  action_points_.Remove(point);
  EXPECT_EQ(1, Deletions(after));
}

// A change of the enabled state made by the Breakpoints or Watchpoints view
// itself (source 1) against the same change from elsewhere.
struct ChangeCase {
  const char *name;
  bool watch;
  int source;
  // Whether the open text view gets UpdateActionPoint; true in every case, whatever the source.
  bool views_told;
  // Whether the Breakpoints or Watchpoints view itself is sent the change; false when the change
  // came from there.
  bool site_told;
};
const ChangeCase kChangeCases[] = {
    {"breakpoint from its view", false, 1, true, false},
    {"watchpoint from its view", true, 1, true, false},
    {"breakpoint from elsewhere", false, 0, true, true},
    {"watchpoint from elsewhere", true, 0, true, true},
};

TEST_P(ActionPtListTest, AnEnabledStateChangedByTheActionPointViewsIsNotSentBackToThem) {
  // Both views and a text view of the unit are opened first, so that there is a receiver whose
  // requests can be recorded.
  OpenSystemBar(SYSVIEW_Breakpoints);
  OpenSystemBar(SYSVIEW_Watchpoints);
  vyx_fakes::FakeTextView *view = OpenTextView(unit_, ITextView::kModeSource);
  for (const ChangeCase &c : kChangeCases) {
    SCOPED_TRACE(c.name);
    DropAll();
    CActionPt *point;
    if (c.watch) {
      ASSERT_TRUE(action_points_.AddWatchPoint(nullptr, "x", unit_, 0, "", FALSE, 0, 1, ""));
      point = action_points_.GetAt(0);
    } else {
      point = SetBreakPoint(unit_, nullptr, 0x8000);
    }
    // Counted after the point was made, because making it can reach the views too; only what
    // NotifyChange adds is to be judged.
    size_t view_before = views_.view_actions(view, "UpdateActionPoint").size();
    int changed_event = c.watch ? SITE_WatchPointChanged : SITE_BreakPointChanged;
    int bar = c.watch ? SYSVIEW_Watchpoints : SYSVIEW_Breakpoints;
    size_t site_before = views_.system_requests(bar, changed_event).size();
    action_points_.NotifyChange(c.source, point, CActionPtList::kChangeEnabled, FALSE, 0);
    EXPECT_EQ(c.views_told, views_.view_actions(view, "UpdateActionPoint").size() > view_before);
    EXPECT_EQ(c.site_told, views_.system_requests(bar, changed_event).size() > site_before);
    EXPECT_EQ(point, action_points_.GetAt(0));
  }
}

// The creation succeeds, but the check that follows finds the point lost. The list must then take
// it out, answer FALSE, leave the caller's array empty and show the failure box.
TEST_P(ActionPtListTest, APointTheValidityCheckTakesOutIsNotAnsweredAsAdded) {
  OpenSystemBar(SYSVIEW_Breakpoints);
  CDBE_ActionPoint *made = nullptr;
  EngineRequestScript lost;  // the engine no longer knows the point it just made
  lost.status = 0x80001002;
  // Catches the engine point as the check asks for it, the one moment the test can get hold of it:
  // afterwards it is no longer in the list.
  lost.fill = [&made](CDBE_Param point, CDBE_Param) { made = dynamic_cast<CDBE_ActionPoint *>(point.GetObject()); };
  router_.Script("GetData", lost);
  CPtrArray out;
  testkit::MessageBoxSink boxes({IDOK});
  EXPECT_FALSE(action_points_.AddBreakPointAtPosition(&out, unit_, AsmPosition(0x8000)));
  EXPECT_EQ(std::vector<std::string>{kBreakFailed}, Texts(boxes));
  EXPECT_EQ(0, out.GetSize());
  EXPECT_EQ(0, action_points_.GetCount());
  // No set request goes out for the lost point, yet its removal is announced once.
  EXPECT_TRUE(views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointSet).empty());
  EXPECT_EQ(1u, views_.system_requests(SYSVIEW_Breakpoints, SITE_BreakPointRemoved).size());
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(1, Deletions(made));
}

// Which source breakpoints a column of their line finds.
struct ColumnCase {
  // The first column is covered and the last is not; a last column of 0 leaves the range open to
  // the right.
  int first, last;  // the point's columns
  int asked;
  bool found;
};
// Columns 4 to 9 find 4 and 8 but not 9. With 4 to 0 the point is found at 10 but not at 3.
const ColumnCase kColumnCases[] = {
    {4, 9, 4, true}, {4, 9, 8, true}, {4, 9, 9, false}, {4, 0, 3, false}, {4, 0, 10, true},
};

TEST_P(ActionPtListTest, ASourceBreakpointIsFoundByTheColumnsItCovers) {
  CDBE_File *engine_file = Own(new CDBE_File("main.c"));
  ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
  // Adding the file to the site gave it its CTEV3File, which is read back from the user word
  // because the search below takes that object and not the engine's file.
  CTEV3File *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
  ASSERT_NE(nullptr, file);
  CDBE_SourceLine *line = Own(new CDBE_SourceLine(12));
  for (const ColumnCase &c : kColumnCases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last) + ", asked " + std::to_string(c.asked));
    DropAll();
    // A new position for each case, while the file and line stay the same, so only the columns
    // differ.
    CDBE_Position *position = Own(new CDBE_Position);
    position->SetFile(engine_file);
    position->SetSourceLine(line);
    position->SetColumn(c.first);
    position->SetLastColumn(c.last);
    position->SetPositionType(DBE_POSITION_Source);
    ASSERT_TRUE(action_points_.AddBreakPointAtPosition(nullptr, unit_, position));
    std::vector<CActionPt *> found = action_points_.FindBreakPointsAtLine(unit_, line, c.asked, file, nullptr);
    EXPECT_EQ(c.found ? 1u : 0u, found.size());
  }
}

TEST_P(ActionPtListTest, RequestsNamingAPointTheListDoesNotHoldChangeNothing) {
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8000);
  CDBE_BreakPoint *stranger = Own(new CDBE_BreakPoint);
  stranger->SetGUIHandle(static_cast<CCmdTarget *>(point));  // names the point, but is not its engine point
  // Counted before the two requests, as setting the point may already have sent data to the
  // engine.
  size_t set_data = router_.CallsOf("SetData").size();
  action_points_.RemoveFromRequest(stranger);
  action_points_.ModifyFromRequest(stranger, 1, 0, 1, 1, "text");
  EXPECT_EQ(1, action_points_.GetCount());
  EXPECT_EQ(CActionPt::kEnabled, point->GetState());
  EXPECT_EQ(0, point->GetActionCode());
  EXPECT_EQ(set_data, router_.CallsOf("SetData").size());
  EXPECT_EQ(0, Deletions(stranger));
  // Named by its own engine point, it is served.
  action_points_.ModifyFromRequest(point->GetDBEObject(), 1, 0, 1, 1, "text");
  // The same arguments that changed nothing for the stranger now disable the point and set its
  // action code and text, so it was the naming that was refused and not the request.
  EXPECT_EQ(CActionPt::kDisabled, point->GetState());
  EXPECT_EQ(1, point->GetActionCode());
  EXPECT_STREQ("text", point->GetActionText());
  // Read after the modification, so that it is the engine point the removal has to delete.
  CDBE_ActionPoint *engine = point->GetDBEObject();
  action_points_.RemoveFromRequest(engine);
  EXPECT_EQ(0, action_points_.GetCount());
  EXPECT_EQ(1, Deletions(engine));
}

// Showing an action point in the main view (request 70): the block's point
// word is looked up among the list's points, never followed.
TEST_P(ActionPtListTest, ShowingAPointInTheMainViewTakesOnlyAPointOfTheList) {
  vyx_fakes::FakeTextView *view = OpenTextView(unit_, ITextView::kModeDisassembly);
  CActionPt *point = SetBreakPoint(unit_, nullptr, 0x8004);
  // Its address is a valid pointer that no point of the list has as its word.
  int stranger = 0;  // a word that names nothing of the list's
  struct {
    const char *name;
    LONG_PTR word;
    std::vector<unsigned long long> shown;  // the addresses the view was asked to show
  } cases[] = {
      {"a word no point of the list has", reinterpret_cast<LONG_PTR>(&stranger), {}},
      {"the point's word", reinterpret_cast<LONG_PTR>(point->GetDBEObject()->GetGUIHandle()), {0x8004}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = views_.view_actions(view, "ShowAddress").size();
    // The block carries the engine processor first and the word naming the point second.
    tagSITE_WORDS_BLOCK block{reinterpret_cast<LONG_PTR>(processor_->GetEngineProcessor()), c.word};
    site_->HandleRequest(1, REQ_ShowActionPoint, &block);
    std::vector<unsigned long long> shown;
    std::vector<vyx_fakes::ViewAction> actions = views_.view_actions(view, "ShowAddress");
    // Skips the actions recorded before the request, so that only the addresses it caused are
    // compared: none for the stranger, 0x8004 for the point.
    for (size_t i = before; i < actions.size(); ++i) shown.push_back(actions[i].p.GetWord());
    EXPECT_EQ(c.shown, shown);
  }
}

// Runs every test above twice, once over the fake view shell and once over the real bars, so an
// expectation has to hold for both.
VYX_TEST_OVER_SHELLS(ActionPtListTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace actionpoints_test
