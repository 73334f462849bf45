// Units and processors: construction with the eleven descriptors and the
// thread's user word, destruction, the view list and site walks, the marks,
// the step modes, the name, and the automation members over a router on the
// fake engine (steps and their unused count, availability refusals, stack
// entries, register banks, processor properties, memory fills, run-to
// arguments, handles, dispatch ids), with the plain functions that compute
// their items.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automation_objects.h"
#include "banks.h"
#include "dump_log.h"
#include "engine_objects_fixture.h"
#include "image.h"
#include "proc_properties.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_tables.h"
#include "target_objects.h"

namespace unit_test {

using engine_objects_test::EngineObjectsTest;
using engine_objects_test::TakeItems;
using engine_objects_test::TakeText;

// Fixture for units that need a processor behind them. Tests of construction and destruction build
// a CUnit directly instead, so that they can delete it themselves.
class UnitTest : public EngineObjectsTest {
 protected:
  // A processor with its own thread, made by the site manager: its unit.
  CUnit *MakeUnit(const char *name = "core0") {
    // Thread and processor are linked both ways before the site manager sees them. The unit comes
    // from the processor's default thread: a processor added without one gets a processor object
    // but no unit, as the coproc case further down shows.
    CDBE_Processor *processor = Own(new CDBE_Processor(name));
    CDBE_Thread *thread = Own(new CDBE_Thread(name));
    thread->SetParent(processor);
    thread->SetProcessor(processor);
    processor->SetDefaultThread(thread);
    // 4 is the success status. EXPECT is used because an ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_EQ(4, site_man_->AddProcessorObject(processor));
    MakeCurrent(UnitOf(thread));
    return UnitOf(thread);
  }
  // Goes from the unit to its engine thread, to the thread's parent processor and on to that
  // processor's object, so the unit must have a thread with a parent.
  static CProcessor *ProcessorOf(CUnit *unit) { return ProcessorObjectOf(unit->GetEngineThread()->GetParent()); }
  // Closes the log before opening its file, so that the lines written so far can be read back. A
  // file that cannot be opened gives an empty text.
  static std::string DumpLogText() {
    CDumpLog().Close();
    std::ifstream in(testkit::dump_log_path());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// ------------------------------------------------------------------ construction and destruction

TEST_P(UnitTest, ANewUnitCopiesTheElevenTemplatesWithoutBarsAndPointsItsThreadBack) {
  // The unit is built straight on a thread, not by the site manager, so it can be deleted at the
  // end and the thread's pointer back to it seen to be cleared.
  CDBE_Thread *thread = Own(new CDBE_Thread("t"));
  CUnit *unit = new CUnit(thread);
  EXPECT_EQ(unit, thread->GetGUIHandle());
  EXPECT_EQ(4, unit->GetType());
  // Kinds run from 1 to 11. 0 and 12 lie just outside and must answer null, not an entry beside
  // the table.
  EXPECT_EQ(nullptr, unit->GetDescriptor(0));
  EXPECT_EQ(nullptr, unit->GetDescriptor(12));
  for (int kind = 1; kind <= 11; kind++) {
    SCOPED_TRACE(kind);
    // The unit holds its own copy: same name, title and multi-instance flag as the template, but
    // another address. Its bar count and instance mask start at 0, so bars are counted for each
    // unit separately.
    CSiteDescriptor *own = unit->GetDescriptor(kind);
    CSiteDescriptor *model = site_man_->ProcessorTemplate(kind);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(model, own);
    EXPECT_STREQ(model->GetName(), own->GetName());
    EXPECT_STREQ(model->GetTitle(), own->GetTitle());
    EXPECT_EQ(kind, own->GetKindIndex());
    EXPECT_EQ(1, own->IsProcessorView());
    EXPECT_EQ(model->IsMultiInstance(), own->IsMultiInstance());
    EXPECT_EQ(0, own->GetBarCount());
    EXPECT_EQ(0u, own->GetInstanceMask());
  }
  // The marks start reset.
  EXPECT_EQ(1, unit->GetWeakSource());
  EXPECT_EQ(1, unit->GetStackRefresh());
  EXPECT_FALSE(unit->IsRunning());
  delete unit;
  EXPECT_EQ(nullptr, thread->GetGUIHandle());
}

// Deleting a unit has two effects outside it: the action points that belong to it are removed, and
// views still attached lose their pointer to it. Points of another unit at the same position must
// survive.
TEST_P(UnitTest, DestructionTellsTheActionPointsAndTheAttachedViews) {
  CDBE_Thread *thread = Own(new CDBE_Thread("t"));
  host_.action_points = &action_points_;
  CUnit *unit = new CUnit(thread);
  CUnit *other = new CUnit(Own(new CDBE_Thread("u")));
  // A breakpoint of each unit.
  CDBE_Position *position = Own(new CDBE_Position);
  position->SetAsmLine(Own(new CDBE_AsmLine(0x8000)));
  position->SetPositionType(DBE_POSITION_Asm);
  ASSERT_TRUE(action_points_.AddBreakPointAtPosition(nullptr, other, position));
  ASSERT_TRUE(action_points_.AddBreakPointAtPosition(nullptr, unit, position));
  // The point added last stands at index 0, so this is the engine point of the unit under test. It
  // is fetched now because its action point no longer exists after the delete.
  CDBE_ActionPoint *gone = action_points_.GetAt(0)->GetDBEObject();
  vyx_fakes::FakeTextView view(views_);
  view.SetUnit(unit);
  // The view knows its unit and its slot, as an attached view does. Since the unit dies first
  // here, its destructor has to clear the view's pointer, or the view would outlive the unit it
  // points to.
  view.SetSlot(unit->AddView(&view));
  delete unit;
  EXPECT_EQ(nullptr, view.GetUnit());
  // The unit's point went with it (its engine point deleted once); the
  // other unit's stays.
  EXPECT_EQ(1, Deletions(gone));
  ASSERT_EQ(1, action_points_.GetCount());
  EXPECT_EQ(other, action_points_.GetAt(0)->GetUnit());
  // The remaining point still refers to the other unit, so the points go before that unit is
  // deleted.
  action_points_.RemoveAll();
  delete other;
}

// ------------------------------------------------------------------ views and sites

TEST_P(UnitTest, ViewsTakeSlotsFromOneAndAFreedSlotIsSkippedByTheWalk) {
  CUnit *unit = MakeUnit();
  vyx_fakes::FakeTextView *a = NewView(), *b = NewView(), *c = NewView();
  EXPECT_EQ(1, unit->AddView(a));
  EXPECT_EQ(2, unit->AddView(b));
  EXPECT_EQ(3, unit->AddView(c));
  struct Removal {
    int type, slot, status;
  };
  // Slot 2 can be freed once, with status 4; the second try finds it empty and answers 1542. Type
  // 1, the bars, cannot be removed this way, and slots 0 and 99 are not slots of any view here.
  const Removal removals[] = {{2, 2, 4}, {2, 2, 1542}, {1, 1, 1542}, {2, 0, 1542}, {2, 99, 1542}};
  for (const Removal &r : removals) EXPECT_EQ(r.status, unit->RemoveSite(r.type, r.slot)) << r.type << "," << r.slot;

  std::vector<void *> sites;
  std::vector<int> positions;
  int position = 0;
  void *site = nullptr;
  // Each call looks for the next site after position and writes back where it found one, so the
  // caller must pass the same variable again. The walk goes 0, 1, 3, passing over freed slot 2;
  // the failing last call clears site but leaves position at 3.
  while (unit->GetNextSite(2, position, site) == 4) {
    sites.push_back(site);
    positions.push_back(position);
  }
  // The sites come back as void pointers, which compare by plain address. The casts give the
  // address of the ITextView part, which can differ from the address of the whole view object.
  EXPECT_EQ((std::vector<void *>{static_cast<ITextView *>(a), static_cast<ITextView *>(c)}), sites);
  EXPECT_EQ((std::vector<int>{1, 3}), positions);
  EXPECT_EQ(nullptr, site);
  EXPECT_EQ(3, position);
}

// For bars the position is the descriptor kind, so the order of opening plays no part. The console
// is opened first here, yet the walk gives memory at kind 3 before the console at kind 7.
TEST_P(UnitTest, AWalkOfBarsGivesTheFirstBarOfEachKindInKindOrder) {
  CUnit *unit = MakeUnit();
  auto open = [&](int kind) { return frame_.OpenBar(unit->GetDescriptor(kind), unit); };
  IViewBar *console = open(PROCVIEW_Console);
  IViewBar *memory = open(PROCVIEW_Memory);
  std::vector<void *> sites;
  std::vector<int> positions;
  int position = 0;
  void *site = nullptr;
  while (unit->GetNextSite(1, position, site) == 4) {
    sites.push_back(site);
    positions.push_back(position);
  }
  EXPECT_EQ((std::vector<void *>{memory, console}), sites);
  EXPECT_EQ((std::vector<int>{3, 7}), positions);
}

TEST_P(UnitTest, AWalkOfBarsWithoutBarsEndsAtOnce) {
  CUnit *unit = MakeUnit();
  int position = 0;
  // Starts as a non-null pointer, so the check below shows that a walk which finds nothing clears
  // it.
  void *site = &position;
  EXPECT_EQ(773, unit->GetNextSite(1, position, site));
  EXPECT_EQ(nullptr, site);
}

TEST_P(UnitTest, APositionBeyondTheEndAnswers773WithoutABoxAndIsWrittenToTheDumpLog) {
  CUnit *unit = MakeUnit();
  // The log is closed first because Windows does not delete a file that is held open without
  // delete sharing. Afterwards the file holds only lines written by this test.
  CDumpLog().Close();
  DeleteFileA(testkit::dump_log_path().c_str());
  testkit::MessageBoxSink boxes;  // a box fails the test
  // 12 is tried as a bar position, where the table ends at 12; 500 and -1 are tried as view
  // positions, where it ends at 32. For -1 only the status is checked, not the log text.
  const int beyond[] = {12, 500, -1};
  for (int start : beyond) {
    int position = start;
    void *site = nullptr;
    EXPECT_EQ(773, unit->GetNextSite(start == 12 ? 1 : 2, position, site)) << start;
  }
  EXPECT_TRUE(boxes.boxes().empty());
  std::string log = DumpLogText();
  EXPECT_NE(std::string::npos, log.find("GetNextSite: position 12 beyond the end (12) of site type 1")) << log;
  EXPECT_NE(std::string::npos, log.find("position 500 beyond the end (32) of site type 2")) << log;
}

// ------------------------------------------------------------------ marks, step modes and names

TEST_P(UnitTest, ResetMarksPutsEveryMarkBack) {
  // Each mark is first set to the opposite of its reset value; a mark already at that value would
  // hide a reset that forgot it. Weak source and stack refresh go back to 1, the others to false
  // or null.
  CUnit *unit = MakeUnit();
  unit->SetShowingDisassembly(true);
  unit->SetWeakSource(0);
  unit->SetPreviousStopView(NewView());
  unit->SetRunning(true);
  unit->SetReloading(true);
  unit->SetStackRefresh(0);
  unit->SetStateChanged(true);
  unit->ResetMarks();
  EXPECT_FALSE(unit->IsShowingDisassembly());
  EXPECT_EQ(1, unit->GetWeakSource());
  EXPECT_EQ(nullptr, unit->GetPreviousStopView());
  EXPECT_FALSE(unit->IsRunning());
  EXPECT_FALSE(unit->IsReloading());
  EXPECT_EQ(1, unit->GetStackRefresh());
  EXPECT_FALSE(unit->IsStateChanged());
}

// A unit's step mode and its thread's step mode are two copies. SetStepMode changes both, while an
// override changes the thread's and keeps the mode to go back to. The numbers map as 0
// disassembly, 1 strong source, 2 weak source.
TEST_P(UnitTest, AnOverriddenStepModeComesBackOnceAndSetStepModeSetsBothCopies) {
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  // The site manager made the unit in weak-source mode.
  EXPECT_EQ(DBE_STEP_WeakSource, thread->GetStepMode());
  EXPECT_EQ(2, unit->GetStepMode());
  unit->SetStepMode(1);
  EXPECT_EQ(DBE_STEP_StrongSource, thread->GetStepMode());
  unit->OverrideStepMode(0);
  EXPECT_EQ(DBE_STEP_Disassembly, thread->GetStepMode());
  // A second override before the stop keeps the unit's own mode kept.
  unit->OverrideStepMode(2);
  EXPECT_EQ(DBE_STEP_WeakSource, thread->GetStepMode());
  unit->RestoreStepMode();
  EXPECT_EQ(DBE_STEP_StrongSource, thread->GetStepMode());
  // Nothing kept any more: a second restore leaves a later change alone.
  thread->SetStepMode(DBE_STEP_Disassembly);
  unit->RestoreStepMode();
  EXPECT_EQ(DBE_STEP_Disassembly, thread->GetStepMode());
}

// The name is taken from the processor at each call, so a name set on the unit does not show, and
// renaming the processor shows at once. Only a thread without a processor gives its own name.
TEST_P(UnitTest, AUnitsNameFollowsItsProcessorsName) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  unit->SetName("thread-a");
  EXPECT_STREQ("core0", unit->GetName());
  processor->SetName("renamed");
  EXPECT_STREQ("renamed", unit->GetName());
  CDBE_Thread *lone = Own(new CDBE_Thread("alone"));
  CUnit orphan(lone);
  EXPECT_STREQ("alone", orphan.GetName());
}

// The index is the cursor of the walk: each call moves it on to the next engine image and answers
// that image's object, in the order the images were added. Null marks the end.
TEST_P(UnitTest, FindImageObjectWalksTheProcessorsImages) {
  CUnit *unit = MakeUnit();
  CDBE_Processor *processor = unit->GetEngineThread()->GetParent();
  CDBE_Image *first = Own(new CDBE_Image("a.axf"));
  CDBE_Image *second = Own(new CDBE_Image("b.axf"));
  processor->AddImage(first);
  processor->AddImage(second);
  CImage first_object(first), second_object(second);
  CDBE_Index index;
  EXPECT_EQ(&first_object, unit->FindImageObject(index));
  EXPECT_EQ(&second_object, unit->FindImageObject(index));
  EXPECT_EQ(nullptr, unit->FindImageObject(index));
}

// ------------------------------------------------------------------ automation: execution

TEST_P(UnitTest, AnInstructionStepOnAWeakSourceUnitLeavesModeTwoAfterTheStop) {
  // Step(FALSE) overrides weak source with disassembly for this one step and leaves the earlier
  // mode to be restored at the stop. Without that restore the unit would go on stepping by
  // instructions.
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  ASSERT_EQ(DBE_STEP_WeakSource, thread->GetStepMode());
  // -1 is no step mode, so a Step request that never reached the script fails the check.
  int mode_at_step = -1;
  vyx_fakes::EngineRequestScript script;
  // The mode is read while the request is handled, which proves it was set before the request went
  // out. Setting it afterwards would let the engine step in the old mode.
  script.fill = [&](CDBE_Param, CDBE_Param) { mode_at_step = thread->GetStepMode(); };
  router_.Script("Step", script);
  unit->Step(FALSE, 5);  // the count is not used
  EXPECT_EQ(0, mode_at_step);
  ASSERT_EQ(1u, Calls("Step").size());
  EXPECT_EQ(CDBE_Param(thread), Calls("Step")[0].first);
  unit->RestoreStepMode();  // what the stop does
  EXPECT_EQ(DBE_STEP_WeakSource, thread->GetStepMode());
}

TEST_P(UnitTest, TheStepMembersAskTheirActionAndStepOnceInTheModeOfTheSourceFlag) {
  struct Case {
    const char *member;
    void (CUnit::*step)(BOOL, short);
    int action;
    BOOL source;
    int mode;
  };
  // The source flag alone picks the mode: TRUE gives weak source, 2, although the thread was in
  // strong source, and FALSE gives disassembly, 0.
  const Case cases[] = {
      {"Step", &CUnit::Step, GUI_Step, TRUE, 2},          {"Step", &CUnit::Step, GUI_Step, FALSE, 0},
      {"StepIn", &CUnit::StepIn, GUI_StepIn, TRUE, 2},    {"StepIn", &CUnit::StepIn, GUI_StepIn, FALSE, 0},
      {"StepOut", &CUnit::StepOut, GUI_StepOut, TRUE, 2}, {"StepOut", &CUnit::StepOut, GUI_StepOut, FALSE, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.member) + (c.source ? " source" : " instruction"));
    // The logs carry over from one round to the next, and the checks count this round's requests
    // and look at its first command, so both are emptied here.
    router_.calls.clear();
    CommandCalls().clear();
    CUnit *unit = MakeUnit();
    CDBE_Thread *thread = unit->GetEngineThread();
    thread->SetStepMode(DBE_STEP_StrongSource);
    int mode_at_step = -1;
    vyx_fakes::EngineRequestScript script;
    script.fill = [&](CDBE_Param, CDBE_Param) { mode_at_step = thread->GetStepMode(); };
    router_.Script(c.member, script);
    (unit->*c.step)(c.source, 3);
    EXPECT_EQ(1u, Calls(c.member).size());
    EXPECT_EQ(c.mode, mode_at_step);
    ASSERT_FALSE(CommandCalls().empty());
    EXPECT_EQ(c.action, CommandCalls()[0].action);
    EXPECT_EQ(unit, CommandCalls()[0].object);
    unit->RestoreStepMode();
    // The mode restored is the thread's strong source, which the override kept, not the weak
    // source that a unit from the site manager starts with.
    EXPECT_EQ(DBE_STEP_StrongSource, thread->GetStepMode());
  }
}

// A refused action answers 334, or, while the unit's thread runs (the
// reason of the refusal), 2382; the engine hears of none.
TEST_P(UnitTest, ARefusedActionAnswers334OrWhileTheThreadRuns2382AndReachesNoEngine) {
  CUnit *unit = MakeUnit();
  router_.calls.clear();  // the processor's format files asked for when it was made
  AllowActions(false);
  struct Case {
    const char *member;
    std::function<void()> call;
  };
  // The members differ in what they send, but each asks for permission first, so none of the
  // arguments matters here.
  const Case cases[] = {
      {"Step", [&] { unit->Step(TRUE, 1); }},
      {"Run", [&] { unit->Run(FALSE); }},
      {"Break", [&] { unit->Break(); }},
      {"SetPC", [&] { unit->SetPC(0x8000); }},
      {"FillMemory", [&] { unit->FillMemoryUnits("0x8000", 4, 0, 1); }},
      {"GetStackEntries", [&] { unit->GetStackEntries(0); }},
  };
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "stopped");
    // The test sets the engine thread's state and leaves the unit's own running mark alone; the
    // code reported for a refusal follows the thread.
    unit->GetEngineThread()->SetRunning(running);
    for (const Case &c : cases) {
      // The last reported code stays until cleared, so without this a member that reported nothing
      // would pass on the code of the one before.
      ClearReported();
      c.call();
      EXPECT_EQ(running ? 2382u : 334u, Reported()) << c.member;
    }
  }
  unit->GetEngineThread()->SetRunning(false);
  EXPECT_TRUE(router_.calls.empty());
  AllowActions(true);
}

// A handle is a number from an automation client, so it has to be looked up among the live objects
// and checked for its class before it is used.
TEST_P(UnitTest, RunToPosNeedsALivePositionHandle) {
  CUnit *unit = MakeUnit();
  CDBE_Position *dead = new CDBE_Position;
  // The number is taken before the delete, giving a handle that was good once but now belongs to
  // no object.
  long dead_handle = static_cast<long>(dead->Handle());
  delete dead;
  struct Case {
    const char *what;
    long handle;
    unsigned long reported;
  };
  // Zero means no argument was given and reports 590. A number that names an object of another
  // class, or one already deleted, reports 846.
  const Case cases[] = {
      {"none", 0, 590},
      {"a thread", static_cast<long>(unit->GetEngineThread()->Handle()), 846},
      {"a dead handle", dead_handle, 846},
  };
  for (const Case &c : cases) {
    ClearReported();
    unit->RunToPos(c.handle);
    EXPECT_EQ(c.reported, Reported()) << c.what;
  }
  EXPECT_TRUE(Calls("RunTo").empty());

  CDBE_Position *position = Own(new CDBE_Position);
  ClearReported();
  unit->RunToPos(static_cast<long>(position->Handle()));
  EXPECT_EQ(0u, Reported());
  EXPECT_EQ(1u, Calls("RunTo").size());
}

// RunToLine and RunToAddress check their handles before anything is sent: five bad calls leave the
// log empty, then one good call of each makes two RunTo requests.
TEST_P(UnitTest, RunToLineAndRunToAddressCheckTheirArguments) {
  CUnit *unit = MakeUnit();
  CDBE_Image *image = Own(new CDBE_Image("a.axf"));
  CDBE_File *file = Own(new CDBE_File("a.c"));
  CDBE_SourceLine *line = Own(new CDBE_SourceLine(12));
  CDBE_AsmLine *asm_line = Own(new CDBE_AsmLine(0x8000));
  // Automation members take handles as long, so the engine's handle number is converted in one
  // place.
  auto h = [](const CQuillet *object) { return static_cast<long>(object->Handle()); };
  struct Case {
    const char *what;
    std::function<void()> call;
    unsigned long reported;
  };
  // 590 is kept for a call with all its handles zero. As soon as one is given, a missing or wrong
  // one reports 846; an assembly line is not accepted as a source line, nor the other way round.
  const Case cases[] = {
      {"line: nothing", [&] { unit->RunToLine(0, 0, 0, 1); }, 590},
      {"line: no file", [&] { unit->RunToLine(h(image), 0, h(line), 1); }, 846},
      {"line: a line of the wrong class", [&] { unit->RunToLine(h(image), h(file), h(asm_line), 1); }, 846},
      {"address: nothing", [&] { unit->RunToAddress(0, 0); }, 590},
      {"address: a source line", [&] { unit->RunToAddress(h(image), h(line)); }, 846},
  };
  for (const Case &c : cases) {
    ClearReported();
    c.call();
    EXPECT_EQ(c.reported, Reported()) << c.what;
  }
  EXPECT_TRUE(Calls("RunTo").empty());
  unit->RunToLine(h(image), h(file), h(line), 3);
  unit->SetRunning(false);  // as the stop would
  unit->RunToAddress(h(image), h(asm_line));
  EXPECT_EQ(2u, Calls("RunTo").size());
}

// The address and the thread travel together in one request object, and permission is asked under
// the action GUI_SetNextStatement.
TEST_P(UnitTest, SetPCAsksForTheAddressOfTheThread) {
  CUnit *unit = MakeUnit();
  unsigned long long pc = 0;
  CDBE_Thread *asked = nullptr;
  vyx_fakes::EngineRequestScript script;
  script.fill = [&](CDBE_Param first, CDBE_Param) {
    // The fields are copied to locals here, so the checks after the call do not depend on the
    // request object still existing.
    CDBEC_SetPCRequest *request = static_cast<CDBEC_SetPCRequest *>(first);
    pc = request->GetPC();
    asked = request->GetThread();
  };
  router_.Script("SetPC", script);
  unit->SetPC(0x8040);
  ASSERT_EQ(1u, Calls("SetPC").size());
  EXPECT_EQ(0x8040ull, pc);
  EXPECT_EQ(unit->GetEngineThread(), asked);
  EXPECT_EQ(GUI_SetNextStatement, CommandCalls().back().action);
}

// Three calls cover the choice: mode 2 without an image falls back to the processor, mode 2 with
// an image asks by image, and mode 1 asks by processor although an image is there.
TEST_P(UnitTest, AsmLinesAsksByImageOnlyInMixedModeWithAnImage) {
  CUnit *unit = MakeUnit();
  CDBE_Processor *processor = unit->GetEngineThread()->GetParent();
  struct Asked {
    unsigned long mode_word;
    CDBE_Image *image;
    CDBE_Processor *processor;
    unsigned long long start, end;
  };
  std::vector<Asked> asked;
  // Each script serves one call.
  auto record_next = [&] {
    // Takes down the fields of one line request in asked, in call order, so the three entries can
    // be compared at the end.
    vyx_fakes::EngineRequestScript script;
    script.fill = [&](CDBE_Param first, CDBE_Param) {
      CDBEC_LineRequest *request = static_cast<CDBEC_LineRequest *>(first);
      asked.push_back({request->GetModeWord(), request->GetImage(), request->GetProcessor(), request->GetStart(),
                       request->GetEnd()});
    };
    router_.Script("GetLines", script);
  };
  record_next();
  unit->AsmLines("0x8000", 0x20, 2);  // no image yet: Qor mode by processor
  CDBE_Image *image = Own(new CDBE_Image("a.axf"));
  image->SetProcessor(processor);
  processor->AddImage(image);
  ClearReported();
  record_next();
  // The lines are read; without a line maker (the views') no collection.
  ILineObjects *maker = GetLineObjects();
  SetLineObjects(nullptr);
  EXPECT_EQ(nullptr, unit->AsmLines("0x8000", 0x20, 2));
  EXPECT_EQ(1102u, Reported());
  // The maker is put back as soon as the null answer has been checked, because it is shared with
  // later tests.
  SetLineObjects(maker);
  record_next();
  unit->AsmLines("0x8000", 0x20, 1);
  ASSERT_EQ(3u, asked.size());
  EXPECT_EQ(0x2010ul, asked[0].mode_word);
  EXPECT_EQ(processor, asked[0].processor);
  EXPECT_EQ(nullptr, asked[0].image);
  EXPECT_EQ(0x8008ul, asked[1].mode_word);
  EXPECT_EQ(image, asked[1].image);
  EXPECT_EQ(0x8000ull, asked[1].start);
  // The end is inclusive: 0x8000 + 0x20 - 1 = 0x801F.
  EXPECT_EQ(0x801Full, asked[1].end);
  EXPECT_EQ(0x2010ul, asked[2].mode_word);
  EXPECT_EQ(nullptr, asked[2].image);
  EXPECT_EQ(GUI_DisassemblyLines, CommandCalls().back().action);
}

// Choosing a stack entry stores it in the thread's variable scope and in the unit, then tells the
// unit's open bars. The scope and the four bars therefore have to exist before the call.
TEST_P(UnitTest, CallStackLocateSelectsTheEntryAndTellsTheUnitsBars) {
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  CDBE_VariableScope *scope = Own(new CDBE_VariableScope);
  thread->SetVariableScope(scope);
  for (int kind : {PROCVIEW_Watch, PROCVIEW_Registers, PROCVIEW_Variables, PROCVIEW_Backtrace})
    ASSERT_NE(nullptr, frame_.OpenBar(unit->GetDescriptor(kind), unit));
  CDBE_CallStackEntry *entry = Own(new CDBE_CallStackEntry("main"));
  long handle = static_cast<long>(entry->Handle());

  ClearReported();
  // The thread's handle is live but of the wrong class, so the call reports 846 and must not have
  // told a bar anything by then.
  unit->CallStackLocate(static_cast<long>(thread->Handle()));  // not an entry
  EXPECT_EQ(846u, Reported());
  EXPECT_TRUE(views_.unit_requests(unit, PROCVIEW_Variables).empty());

  unit->CallStackLocate(handle);
  EXPECT_EQ(entry, scope->GetCallStackEntry());
  EXPECT_EQ(entry, unit->GetSelectedStackPosition());
  struct Expected {
    int kind, code;
    CDBE_Param data, arg;
  };
  // The rows stand in the order the bars must be told. The backtrace bar gets the entry itself as
  // its data; the others get the thread, and only watch and registers get the entry's handle as
  // well.
  const Expected expected[] = {
      {PROCVIEW_Variables, SITE_ExecutionState, thread, 0},
      {PROCVIEW_Backtrace, SITE_Update, entry, 0},
      {PROCVIEW_Watch, SITE_ExecutionState, thread, handle},
      {PROCVIEW_Registers, SITE_ExecutionState, thread, handle},
  };
  // The sequence numbers run across all bars, so a rising number from row to row proves the order
  // between different bars. -1 lets the first row pass with number 0.
  long last_sequence = -1;
  for (const Expected &e : expected) {
    std::vector<vyx_fakes::BarRequest> requests = views_.unit_requests(unit, e.kind, e.code);
    ASSERT_EQ(1u, requests.size()) << e.kind;
    EXPECT_EQ(e.data, requests[0].data) << e.kind;
    EXPECT_EQ(e.arg, requests[0].arg) << e.kind;
    EXPECT_GT(requests[0].sequence, last_sequence) << e.kind;  // in this order
    last_sequence = requests[0].sequence;
  }
}

// Break on a unit without a thread answers like a refused action, 334, and not the 846 that
// members such as GetHandle report without an engine object.
TEST_P(UnitTest, BreakWithoutAThreadAnswers334) {
  CUnit unit;
  ClearReported();
  unit.Break();
  EXPECT_EQ(334u, Reported());
}

// ------------------------------------------------------------------ automation: stack, banks, properties, memory

TEST(StackEntryItems, APositiveCountKeepsTheLastEntries) {
  struct Case {
    int entries;
    short count;
    std::vector<int> kept;  // indexes of the entries answered
  };
  // With 10 entries and count 3 the list starts at index 10 - 3 = 7. A count above the number of
  // entries gives them all, and so does zero or a negative count.
  const Case cases[] = {
      {10, 3, {7, 8, 9}}, {2, 3, {0, 1}}, {4, 0, {0, 1, 2, 3}}, {4, -2, {0, 1, 2, 3}}, {0, 3, {}},
  };
  for (const Case &c : cases) {
    CDBE_CallStack stack;
    std::vector<CDBE_CallStackEntry *> entries;
    for (int i = 0; i < c.entries; i++) {
      entries.push_back(new CDBE_CallStackEntry("frame"));
      stack.AddEntry(entries.back());
    }
    std::vector<CDBE_CallStackEntry *> expected;
    for (int index : c.kept) expected.push_back(entries[index]);
    EXPECT_EQ(expected, StackEntryItems(&stack, c.count)) << c.entries << " entries, count " << c.count;
  }
  // A thread may have no call stack yet; that gives an empty list.
  EXPECT_TRUE(StackEntryItems(nullptr, 3).empty());
}

// While the stack refresh mark is 1, the stack is sent to the engine with GetData before its
// entries are listed. With the mark at 0 the entries are listed as they are, so the number of
// GetData calls stays at one.
TEST_P(UnitTest, GetStackEntriesReadsTheStackFirstWhileTheMarkAsksForIt) {
  CUnit *unit = MakeUnit();
  CDBE_CallStack *stack = Own(new CDBE_CallStack);
  unit->GetEngineThread()->SetCallStack(stack);
  ClearReported();
  LPDISPATCH entries = unit->GetStackEntries(3);
  // The collection comes from the automation objects' maker, which the
  // program's application installs; without it none is made.
  if (GetAutomationObjects()) {
    ASSERT_NE(nullptr, entries);
    EXPECT_EQ(0u, Reported());
    // The collection is handed out with a reference for the caller, so it has to be released here.
    entries->Release();
  } else {
    EXPECT_EQ(nullptr, entries);
    EXPECT_EQ(1102u, Reported());
  }
  ASSERT_EQ(1u, Calls("GetData").size());
  EXPECT_EQ(CDBE_Param(stack), Calls("GetData")[0].first);
  unit->SetStackRefresh(0);
  if (LPDISPATCH again = unit->GetStackEntries(3)) again->Release();
  EXPECT_EQ(1u, Calls("GetData").size());
}

// Records the stack entries a collection is asked for; makes nothing.
class StackEntryRecorder : public IAutomationObjects {
 public:
  CCmdTarget *NewContext(CDBE_Thread *) override { return nullptr; }
  LPDISPATCH NewContextVariable(CDBE_VariableScope *) override { return nullptr; }
  LPDISPATCH StackEntryOf(CDBE_CallStackEntry *) override { return nullptr; }
  LPDISPATCH StackEntryCollection(const std::vector<CDBE_CallStackEntry *> &entries) override {
    // Copies the list, as the reference is good only during the call. The null answer means no
    // collection is made, so the test looks at the copy alone.
    listed = entries;
    return nullptr;
  }
  LPDISPATCH ProcPropertyCollection(const std::vector<std::pair<bool, unsigned long>> &) override { return nullptr; }
  LPDISPATCH NewExpression(CDBE_Value *) override { return nullptr; }
  LPDISPATCH LowLevelCollection(const std::vector<CDBE_LowLevel *> &) override { return nullptr; }
  LPDISPATCH FunctionCollection(const std::vector<CDBE_Function *> &) override { return nullptr; }
  LPDISPATCH VariableCollection(const std::vector<CDBE_Variable *> &) override { return nullptr; }
  LPDISPATCH ClassCollection(const std::vector<CDBE_Class *> &) override { return nullptr; }
  IDispatch *NewMemory(CDBE_Memory *) override { return nullptr; }
  std::vector<CDBE_CallStackEntry *> listed;
};

// The engine reads a stack anew by giving the thread a new stack and
// deleting the one it read: the entries listed are the new stack's.
TEST_P(UnitTest, GetStackEntriesListsTheStackTheReadGaveTheThread) {
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  // Made without Own, because the script deletes this stack during the read.
  thread->SetCallStack(new CDBE_CallStack);
  CDBE_CallStack *fresh = Own(new CDBE_CallStack);
  CDBE_CallStackEntry *inner = new CDBE_CallStackEntry("fill");
  CDBE_CallStackEntry *outer = new CDBE_CallStackEntry("main");
  fresh->AddEntry(inner);
  fresh->AddEntry(outer);
  vyx_fakes::EngineRequestScript script;
  // Swaps the thread's stack before deleting the old one, so the thread never points to a deleted
  // stack. A pointer to the stack that GetStackEntries took before the read would be dead
  // afterwards; it has to ask the thread again.
  script.fill = [thread, fresh](CDBE_Param, CDBE_Param) {
    CDBE_CallStack *read = thread->GetCallStack();
    thread->SetCallStack(fresh);
    delete read;
  };
  router_.Script("GetData", script);
  StackEntryRecorder recorder;
  IAutomationObjects *installed = GetAutomationObjects();
  SetAutomationObjects(&recorder);
  LPDISPATCH entries = unit->GetStackEntries(0);
  // The recorder is a local object installed for the whole program, so the former maker is put
  // back right after the one call and before any check.
  SetAutomationObjects(installed);
  if (entries) entries->Release();
  EXPECT_EQ(recorder.listed, (std::vector<CDBE_CallStackEntry *>{inner, outer}));
}

// The list keeps the thread's order without the bank named System: Current and FIQ give two items.
// A bank with no object gets one through the site manager, while System is passed over before that
// and stays without.
TEST_P(UnitTest, RegisterBankItemsLeaveOutSystemAndMakeMissingObjects) {
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  CDBE_RegBank *current = Own(new CDBE_RegBank("Current"));
  CDBE_RegBank *system = Own(new CDBE_RegBank("System"));
  CDBE_RegBank *fiq = Own(new CDBE_RegBank("FIQ"));
  thread->AddRegBank(current);
  thread->AddRegBank(system);
  thread->AddRegBank(fiq);
  std::vector<CRegBank *> banks = UnitRegBankItems(unit, site_man_);
  ASSERT_EQ(2u, banks.size());
  EXPECT_EQ(current->GetGUIHandle(), banks[0]);
  EXPECT_EQ(fiq->GetGUIHandle(), banks[1]);
  EXPECT_EQ(nullptr, system->GetGUIHandle());
  // Asked again: the same objects; the member hands them out in a
  // collection.
  EXPECT_EQ(banks, UnitRegBankItems(unit, site_man_));
  std::vector<CCmdTarget *> items = TakeItems(unit->RegBanks());
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(banks[0], items[0]);
  EXPECT_EQ(banks[1], items[1]);
}

// SetProcProperties answers with a text: empty on success, or the reason it failed. The capability
// is checked before the thread is changed, so a refusal leaves the thread as it was and sends no
// SetData.
TEST_P(UnitTest, SetProcPropertiesRefusesWithoutTheCapabilityAndWritesNothing) {
  CUnit *unit = MakeUnit();
  CDBE_Thread *thread = unit->GetEngineThread();
  thread->SetCapabilities(0x100 | 0x400);  // semihosting without DCC
  thread->SetSemiHosting(DBE_SEMIHOSTING_Standard);
  EXPECT_EQ("semihosting option is not available.", TakeText(unit->SetProcProperties(2, 2)));
  EXPECT_EQ(DBE_SEMIHOSTING_Standard, thread->GetSemiHosting());
  EXPECT_TRUE(Calls("SetData").empty());

  // Value 0 is accepted with the same capabilities. The new setting is put in the thread, which is
  // then written to the engine.
  EXPECT_EQ("", TakeText(unit->SetProcProperties(2, 0)));
  EXPECT_EQ(DBE_SEMIHOSTING_Off, thread->GetSemiHosting());
  ASSERT_EQ(1u, Calls("SetData").size());
  EXPECT_EQ(CDBE_Param(thread), Calls("SetData")[0].first);
  // Another property number: an empty text and no write.
  EXPECT_EQ("", TakeText(unit->SetProcProperties(7, 1)));
  EXPECT_EQ(1u, Calls("SetData").size());

  // A failing write.
  vyx_fakes::EngineRequestScript refuse;
  refuse.status = 0x1D;  // the router's answer to a warning it reports nowhere
  router_.Script("SetData", refuse);
  EXPECT_EQ("Failed to set property.", TakeText(unit->SetProcProperties(2, 1)));
}

// The length is in bytes and the fill works in whole units: 7 / 2 = 3 units, so the seventh byte
// is not filled. The unit size also sets the transfer width, here half words.
TEST_P(UnitTest, FillMemoryWithUnitSizeTwoAndLengthSevenFillsThreeUnits) {
  CUnit *unit = MakeUnit();
  CDBE_MemBank *bank = Own(new CDBE_MemBank);
  // The processor needs a memory bank, since the fill puts the processor's bank into the item it
  // sends.
  unit->GetEngineThread()->GetParent()->AddMemBank(bank);
  unsigned long size = 0, fill = 0;
  unsigned long long start = 0;
  int width = 0;
  CDBE_MemBank *used_bank = nullptr;
  vyx_fakes::EngineRequestScript script;
  // The item is deleted after the write, so its fields must be read here; after the call only its
  // parameter value can be compared.
  script.fill = [&](CDBE_Param first, CDBE_Param) {
    CDBE_Memory *item = static_cast<CDBE_Memory *>(first);
    size = item->GetSize();
    fill = item->GetFillValue();
    start = item->GetStart();
    width = item->GetTransferWidth();
    used_bank = item->GetBank();
  };
  router_.Script("ModifyItem", script);
  unit->FillMemoryUnits("0x100008000", 7, 0xBEEF, 2);
  ASSERT_EQ(1u, Calls("ModifyItem").size());
  EXPECT_EQ(3ul, size);
  EXPECT_EQ(0xBEEFul, fill);
  EXPECT_EQ(0x8000ull, start);  // the low 32 bits of the address text
  EXPECT_EQ(TRANSFER_Half, width);
  EXPECT_EQ(bank, used_bank);
  // The item is released after the write.
  ASSERT_EQ(1u, Calls("DeleteItem").size());
  EXPECT_EQ(Calls("ModifyItem")[0].first, Calls("DeleteItem")[0].first);
}

TEST(FillMemoryPlan, TheUnitSizeGivesCountValueAndModeWord) {
  struct Case {
    long length, value;
    short unit_size;
    bool valid;
    unsigned long count, fill;
    int mode_word;
  };
  // Count is length / unit size and the value is cut to the unit: 0x1234 becomes 0x34 for size 1,
  // and 7 / 4 gives 1 unit. -1 with size 4 fills 0xFFFFFFFF. Size 3 is refused.
  const Case cases[] = {
      {7, 0x1234, 1, true, 7, 0x34, 2},     {7, 0x1234, 2, true, 3, 0x1234, 3}, {7, 0x1234, 4, true, 1, 0x1234, 4},
      {8, -1, 4, true, 2, 0xFFFFFFFFul, 4}, {7, 0x1234, 3, false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    FillMemoryPlan plan = PlanFillMemory(c.length, c.value, c.unit_size);
    SCOPED_TRACE(c.unit_size);
    EXPECT_EQ(c.valid, plan.valid);
    // For a refused unit size only the valid flag counts; the other fields of the plan are not
    // checked.
    if (!c.valid) continue;
    EXPECT_EQ(c.count, plan.count);
    EXPECT_EQ(c.fill, plan.value);
    EXPECT_EQ(c.mode_word, plan.mode_word);
  }
}

TEST(AsmLinesPlan, TheModeGivesTheKindByImageOrByProcessor) {
  struct Case {
    short mode;
    bool has_image;
    unsigned long kind;
    bool by_image;
  };
  // Modes 0, 1 and 3 ask by processor whether or not there is an image. Mode 2 and the unlisted -1
  // ask by image, and mode 2 without one falls back to the 0x2010 of mode 1.
  const Case cases[] = {
      {0, true, 0x1010, false}, {1, true, 0x2010, false},  {3, false, 0x4010, false},
      {2, true, 0x8008, true},  {2, false, 0x2010, false}, {-1, true, 0x8008, true},
  };
  for (const Case &c : cases) {
    AsmLinesPlan plan = PlanAsmLines(c.mode, c.has_image);
    EXPECT_EQ(c.kind, plan.kind) << c.mode << (c.has_image ? " with image" : "");
    EXPECT_EQ(c.by_image, plan.by_image) << c.mode;
  }
}

// The text is read as hexadecimal after 0x and as decimal otherwise, then cut to 32 bits:
// 0x500001234 loses its leading 5 and gives 0x1234. A null text gives 0.
TEST(AddressOfText, TheLowThirtyTwoBitsOfTheNumber) {
  EXPECT_EQ(0x8000ul, AddressOfText("0x8000"));
  EXPECT_EQ(0x1234ul, AddressOfText("0x500001234"));
  EXPECT_EQ(100ul, AddressOfText("100"));
  EXPECT_EQ(0ul, AddressOfText(nullptr));
}

// ------------------------------------------------------------------ processors

TEST_P(UnitTest, ProcessorItemsFollowTheEngineOrder) {
  CUnit *unit = MakeUnit();
  CProcessor *processor = ProcessorOf(unit);
  CDBE_Processor *engine = processor->GetEngineProcessor();
  CDBE_Image *with = Own(new CDBE_Image("a.axf"));
  CDBE_Image *without = Own(new CDBE_Image("b.axf"));
  CDBE_Image *last = Own(new CDBE_Image("c.axf"));
  engine->AddImage(with);
  engine->AddImage(without);
  engine->AddImage(last);
  // Only the first and last image get an object. The image list leaves out b.axf and makes nothing
  // for it, unlike the memory bank list below, which creates the objects that are missing.
  CImage with_object(with), last_object(last);
  EXPECT_EQ((std::vector<CImage *>{&with_object, &last_object}), ProcessorImageItems(processor));

  CDBE_MemBank *bank1 = Own(new CDBE_MemBank);
  CDBE_MemBank *bank2 = Own(new CDBE_MemBank);
  engine->AddMemBank(bank1);
  engine->AddMemBank(bank2);
  std::vector<CMemBank *> banks = ProcessorMemBankItems(processor, site_man_);
  ASSERT_EQ(2u, banks.size());
  EXPECT_EQ(bank1->GetGUIHandle(), banks[0]);
  EXPECT_EQ(bank2->GetGUIHandle(), banks[1]);
  // The second call finds the objects made by the first and must not make new ones for the same
  // banks.
  EXPECT_EQ(banks, ProcessorMemBankItems(processor, site_man_));

  EXPECT_TRUE(ProcessorHasThreadObject(processor));
  CProcessor bare(Own(new CDBE_Processor("bare")));
  EXPECT_FALSE(ProcessorHasThreadObject(&bare));
}

// The handle is the engine processor's handle number, not the object's own id. Construction also
// sets the engine processor's pointer back to the object.
TEST_P(UnitTest, AProcessorStartsInQorModeAndGivesItsEngineNameAndType) {
  CDBE_Processor *engine = Own(new CDBE_Processor("dsp"));
  engine->SetProcType(0x41);
  CProcessor processor(engine);
  EXPECT_EQ(0x2000ul, processor.GetDisassemblyMode());
  EXPECT_EQ(1, processor.GetType());
  EXPECT_STREQ("dsp", processor.GetName());
  EXPECT_EQ(0x41, processor.GetProcType());
  EXPECT_EQ(static_cast<long>(engine->Handle()), processor.GetHandle());
  EXPECT_EQ(&processor, engine->GetGUIHandle());
}

// The target object gives its engine target back in its destructor: the back pointer is cleared,
// the engine target deleted once and its processor list emptied, so a walk over it ends at once.
TEST_P(UnitTest, TheTargetAnswersEightAndIsGivenBackToTheEngineWhenDeleted) {
  CDBE_Target *engine = Own(new CDBE_Target);
  CDBE_Processor *processor = Own(new CDBE_Processor("core0"));
  engine->AddProcessor(processor);
  CTarget *target = new CTarget(engine);
  EXPECT_EQ(8, target->GetStatus());
  EXPECT_EQ(8, target->GetType());
  EXPECT_EQ(target, engine->GetGUIHandle());
  // Answers null although an engine target stands behind the object, so a caller cannot use this
  // to tell whether there is one.
  EXPECT_EQ(nullptr, target->GetEngineObject());
  delete target;
  EXPECT_EQ(nullptr, engine->GetGUIHandle());
  EXPECT_EQ(1, Deletions(engine));
  EXPECT_EQ(0, engine->GetNumProcessors());
  CDBE_Index index;
  EXPECT_EQ(nullptr, engine->GetNextProcessor(index));
}

TEST_P(UnitTest, AProcessorHandsOutTheUnitOfItsThreadAndTheObjectOfItsParent) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  CDBE_Processor *child_engine = Own(new CDBE_Processor("coproc"));
  // The child has a parent but no default thread, so it has a parent object to hand out and no
  // unit.
  child_engine->SetParent(processor->GetEngineProcessor());
  ASSERT_EQ(4, site_man_->AddProcessorObject(child_engine));
  CProcessor *child = ProcessorObjectOf(child_engine);

  LPDISPATCH thread = processor->GetThread();
  // FromIDispatch turns the interface pointer back into the object behind it, so the test can
  // compare identity. It takes no reference; the one that came with the pointer is released on the
  // next line.
  EXPECT_EQ(unit, CCmdTarget::FromIDispatch(thread));
  if (thread) thread->Release();
  LPDISPATCH parent = child->GetParentObject();
  EXPECT_EQ(processor, CCmdTarget::FromIDispatch(parent));
  if (parent) parent->Release();
  EXPECT_EQ(nullptr, processor->GetParentObject());  // a main processor
  EXPECT_EQ(nullptr, child->GetThread());            // no thread of its own
  EXPECT_TRUE(processor->CheckDefThread());
  EXPECT_FALSE(child->CheckDefThread());
  // The automation member gives the id as a short, so the site manager's id is narrowed before the
  // two are compared.
  EXPECT_EQ(static_cast<short>(processor->GetId()), processor->GetID());
  EXPECT_EQ("core0", TakeText(processor->GetNameText()));

  // The memory banks: a bank without an object gets one; no image yet.
  CDBE_MemBank *bank = Own(new CDBE_MemBank);
  processor->GetEngineProcessor()->AddMemBank(bank);
  ClearReported();
  std::vector<CCmdTarget *> banks = TakeItems(processor->MemoryBanks());
  ASSERT_EQ(1u, banks.size());
  EXPECT_NE(nullptr, bank->GetGUIHandle());
  EXPECT_EQ(bank->GetGUIHandle(), banks[0]);
  // A processor without images answers an empty collection and reports nothing; null would mean
  // failure.
  LPDISPATCH images = processor->Images();
  ASSERT_NE(nullptr, images);
  EXPECT_TRUE(TakeItems(images).empty());
  EXPECT_EQ(0u, Reported());
}

// Objects made without an engine object exist for a while in automation, so these members have to
// check for one and report 846 before using it. The processor's type answers 0 in that state.
TEST_P(UnitTest, MembersWithoutAnEngineObjectReport846) {
  CUnit unit;
  CProcessor processor;
  struct Case {
    const char *member;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"unit Handle", [&] { unit.GetHandle(); }},
      {"unit RegBanks", [&] { unit.RegBanks(); }},
      {"unit GetProcProperties", [&] { unit.GetProcProperties(); }},
      {"unit CallStackLocate", [&] { unit.CallStackLocate(0); }},
      {"processor Handle", [&] { processor.GetHandle(); }},
      {"processor Images", [&] { processor.Images(); }},
      {"processor MemoryBanks", [&] { processor.MemoryBanks(); }},
      {"processor Thread", [&] { processor.GetThread(); }},
  };
  for (const Case &c : cases) {
    ClearReported();
    c.call();
    EXPECT_EQ(846u, Reported()) << c.member;
  }
  EXPECT_EQ(0, processor.GetProcType());
}

TEST_P(UnitTest, AUnitTheSiteManagerDeletesWhileAClientHoldsItAnswers846UntilReleased) {
  CUnit *unit = MakeUnit("core0");
  CProcessor *processor = ProcessorOf(unit);
  CDBE_Thread *thread = unit->GetEngineThread();
  // The ids are read while both objects are still in the site table, to look them up there after
  // the clearing.
  const int unit_id = unit->GetId(), processor_id = processor->GetId();
  // TRUE takes a reference for the client. That reference keeps the two objects in memory past
  // ClearSites, which is also why the unit pointer may still be used below.
  LPDISPATCH client = unit->GetIDispatch(TRUE);
  LPDISPATCH processor_client = processor->GetIDispatch(TRUE);
  site_man_->ClearSites();

  // Unlinked at once: out of the table, its engine object let go of.
  EXPECT_FALSE(site_man_->IsValidId(unit_id));
  EXPECT_FALSE(site_man_->IsValidId(processor_id));
  EXPECT_EQ(nullptr, thread->GetGUIHandle());
  EXPECT_EQ(nullptr, unit->GetContainer(TARGETOBJ_Processor));
  struct Case {
    LPDISPATCH object;
    const char *member;
    DISPID id;
  };
  // The calls go through the interface by dispatch id, as a client's would, with the ids listed in
  // the dispatch test further down.
  const Case cases[] = {
      {client, "unit Handle", 5},
      {client, "unit RegBanks", 4},
      {client, "unit GetProcProperties", 20},
      {processor_client, "processor Handle", 1},
      {processor_client, "processor Images", 7},
  };
  for (const Case &c : cases) {
    ClearReported();
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info = {};
    c.object->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
    EXPECT_EQ(846u, Reported()) << c.member;
    // The caller of Invoke owns the exception strings and the result, so both are freed in each
    // round. Freeing a null string does nothing.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    VariantClear(&result);
  }
  // The clients' releases free them.
  EXPECT_EQ(0u, client->Release());
  EXPECT_EQ(0u, processor_client->Release());
}

// ------------------------------------------------------------------ dispatch

TEST_P(UnitTest, MembersSitAtTheirDispatchIds) {
  // Objects without an engine object are enough, because the name lookup uses only the dispatch
  // map.
  CUnit unit;
  CProcessor processor;
  struct Case {
    CCmdTarget *object;
    const char *name;
    DISPID id;
  };
  // Each class counts its ids from 1: the unit up to 25, the processor up to 9. Clients may have
  // these numbers compiled in, so a member has to keep its id.
  const Case cases[] = {
      {&unit, "Name", 1},
      {&unit, "ID", 2},
      {&unit, "Parent", 3},
      {&unit, "RegBanks", 4},
      {&unit, "Handle", 5},
      {&unit, "ContextVariable", 6},
      {&unit, "Context", 7},
      {&unit, "Break", 8},
      {&unit, "GetStackEntries", 9},
      {&unit, "RunToPos", 10},
      {&unit, "Step", 11},
      {&unit, "Run", 12},
      {&unit, "StepIn", 13},
      {&unit, "CreateMemory", 14},
      {&unit, "CreateExpression", 15},
      {&unit, "StepOut", 16},
      {&unit, "RunToLine", 17},
      {&unit, "RunToAddress", 18},
      {&unit, "CallStackLocate", 19},
      {&unit, "GetProcProperties", 20},
      {&unit, "SetProcProperties", 21},
      {&unit, "FillMemory", 22},
      {&unit, "CurrentStackEntry", 23},
      {&unit, "SetPC", 24},
      {&unit, "AsmLines", 25},
      {&processor, "Handle", 1},
      {&processor, "Name", 2},
      {&processor, "Type", 3},
      {&processor, "Thread", 4},
      {&processor, "Parent", 5},
      {&processor, "ID", 6},
      {&processor, "Images", 7},
      {&processor, "MemoryBanks", 8},
      {&processor, "CheckDefThread", 9},
  };
  for (const Case &c : cases) EXPECT_EQ(c.id, c.object->FindDispatchName(c.name)) << c.name;
}

TEST_P(UnitTest, TheHandleMethodAnswersTheThreadsHandleNumberThroughDispatch) {
  CUnit *unit = MakeUnit();
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  // Id 5 is the unit's Handle. The result has to be VT_I4, the variant type of a long, and lVal is
  // only meaningful with that type.
  ASSERT_EQ(S_OK, unit->InvokeDispatch(5, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(static_cast<long>(unit->GetEngineThread()->Handle()), result.lVal);

  // Step through dispatch with its two arguments (given right to left).
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // Given right to left, the first element is the last parameter: args[0] is the count as a short,
  // args[1] the source flag.
  args[0].vt = VT_I2;
  args[0].iVal = 9;
  args[1].vt = VT_BOOL;
  args[1].boolVal = VARIANT_FALSE;
  DISPPARAMS step = {args, nullptr, 2, 0};
  ASSERT_EQ(S_OK, unit->InvokeDispatch(11, DISPATCH_METHOD, &step, nullptr, nullptr, nullptr));
  // The count of 9 makes no difference through dispatch either; one request is sent.
  EXPECT_EQ(1u, Calls("Step").size());
}

// Supplies the shell kinds as the parameter of the TEST_P tests, which run once for each. The
// plain TEST cases need no shell and run once.
VYX_TEST_OVER_SHELLS(UnitTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace unit_test
