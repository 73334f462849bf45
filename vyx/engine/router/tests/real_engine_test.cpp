// The router over the real debug engine and the real default display-format
// control, with the simulator and the sample program (sample.elf and
// sample.c beside the tests): connecting with the wait for the target's
// configuration, an image load with its nested loop, a go and a step whose
// stops reach the unit's sites, a load the engine refuses with breakpoints
// set through the action point list, a user's command during an automation
// call that waits for its load, the lines of a source document, an
// evaluation and its expansion with a member's value formatted by the
// default display-format control, and the session's reset.
//
// Hand-worked facts of sample.c and sample.s: fill(4) calls add_point(&pt)
// with pt = {i, 10}; line 30 of fill starts at 0x8088 and line 31 at 0x8098;
// at the first stop on line 30 pt is {0, 10}.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "action_pt.h"
#include "engine_fixture.h"
#include "helpers.h"
#include "image.h"
#include "looping_program.h"
#include "scratch_file.h"
#include "tev3_file.h"

namespace router_real_engine_test {
namespace {

using router_engine_test::EngineFixture;

constexpr unsigned long long kFillLine30 = 0x8088;
constexpr unsigned long long kFillLine31 = 0x8098;

// A member of an automation object that loads the sample and waits in the
// router's nested loop until it is loaded, as a long member of the
// debugger's would.
class AutoLoader : public CCmdTarget {
 public:
  AutoLoader(CSiteMan *site_man, CProcessor *processor) : site_man_(site_man), processor_(processor) {
    EnableAutomation();
  }
  long Load() { return site_man_->LoadImage("sample.elf", &processor_, 1, 0, 0, FALSE, TRUE); }
  DECLARE_DISPATCH_MAP()

 private:
  CSiteMan *site_man_;
  CProcessor *processor_;
};
BEGIN_DISPATCH_MAP(AutoLoader, CCmdTarget)
DISP_FUNCTION(AutoLoader, "Load", Load, VT_I4, VTS_NONE)  // 1
END_DISPATCH_MAP()

// A window of the user's: a command it gets asks the user a question.
class UserWindow : public CWnd {
 public:
  static const UINT kCommand = WM_APP + 11;
  std::vector<int> answers;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kCommand) return CWnd::WindowProc(message, wParam, lParam);
    answers.push_back(VYXMessageBox("Shall the user's own command go on?", MB_YESNO));
    return 0;
  }
};

class RouterRealEngineTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    CDBE_Environment environment;
    ASSERT_EQ(router_->ConnectTarget(&environment, connection_, target_), ROUTER_Ok);
    ASSERT_NE(target_, nullptr);
    CDBE_Index index(0);
    processor_ = target_->GetNextProcessor(index);
    ASSERT_NE(processor_, nullptr);
    thread_ = processor_->GetDefaultThread();
    ASSERT_NE(thread_, nullptr);
  }
  void TearDown() override {
    // The site manager's objects go before the engine's records they name.
    ResetObjects();
    EngineFixture::TearDown();
  }

  // Loads the sample onto the processor, waiting in the router's loop.
  void LoadSample() {
    CDBEC_FileRequest request("sample.elf");
    request.AddProcessor(processor_);
    ASSERT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);
    CDBE_Index index(0);
    image_ = processor_->GetNextImage(index);
    ASSERT_NE(image_, nullptr);
  }
  // The engine's record of sample.c, through the image's site object.
  CDBE_File *SampleC() {
    CImage *object = ImageObjectOf(image_);
    if (!object) return nullptr;
    for (CTEV3File *file : ImageFileItems(object))
      if (file->GetEngineFile() && file->GetEngineFile()->GetName() == "sample.c") return file->GetEngineFile();
    return nullptr;
  }
  // A Variables bar for the thread's unit, whose requests record the site
  // events the unit's bars are sent.
  CUnit *WatchUnit() {
    CUnit *unit = UnitOf(thread_);
    if (!unit) return nullptr;
    EXPECT_NE(site_frame().OpenBar(unit->GetDescriptor(PROCVIEW_Variables), unit), nullptr);
    return unit;
  }
  // Pumps until the units have been told of `count` stops.
  bool StopsTold(size_t count) {
    return testkit::pump_until([this, count] { return Notifications(SITE_ExecutionState).size() >= count; }, 10000);
  }
  // A breakpoint at line 30 of sample.c through the router.
  CDBE_BreakPoint *BreakAtLine30() {
    CDBE_SourceLine line(29);
    CDBE_BreakPoint asked;
    asked.SetPosition(image_, SampleC(), &line, 1);
    asked.SetThread(thread_);
    asked.SetTargetCount(1);
    CDBEC_List made;
    EXPECT_EQ(router_->ModifyActionPoint(&asked, &made), ROUTER_Ok);
    CDBE_Index index(0);
    return static_cast<CDBE_BreakPoint *>(made.GetNextValue(index).GetObject());
  }

  // A breakpoint at a line of sample.c set through the action point list,
  // as a double-click in the source window's margin sets it.
  bool BreakAtLineThroughTheList(CUnit *unit, unsigned long number) {
    CImage *image = ImageObjectOf(image_);
    CTEV3File *file = nullptr;
    for (CTEV3File *item : ImageFileItems(image))
      if (item->GetEngineFile() == SampleC()) file = item;
    if (!file) return false;
    CDBEC_LineRequest request;
    request.AskForSource(image_, SampleC(), number - 1);
    request.SetModeAndOptions(0, 2);
    request.SetRange(number - 1, number - 1);
    CDBEC_List lines;
    if (router_->GetLines(&request, &lines) != ROUTER_Ok) return false;
    CDBE_Param line = lines.GetNextValueOut();
    if (!line) return false;
    BOOL made = action_points().AddBreakPointAtLine(nullptr, file, line, 1, image, unit, 0, "", 1, "", 0, FALSE);
    router_->DeleteItem(line);
    return made != FALSE;
  }

  CDBE_Param connection_;
  CDBE_Target *target_ = nullptr;
  CDBE_Processor *processor_ = nullptr;
  CDBE_Thread *thread_ = nullptr;
  CDBE_Image *image_ = nullptr;
};

TEST_F(RouterRealEngineTest, ConnectingWaitsForTheTargetsConfiguration) {
  // The connection of Connect (6) and the configuration LoadTarget (7) waited for.
  EXPECT_EQ(connection_.Type(), QC_Environment);
  EXPECT_EQ(router_->GetTargetConfig(), target_);
  EXPECT_TRUE(target_->IsComplete());
  CDBE_Index index(0);
  target_->GetNextProcessor(index);
  EXPECT_EQ(target_->GetNextProcessor(index), nullptr) << "the simulator has one processor";
  // The site manager made the processor's object and its unit; it is current.
  CProcessor *object = ProcessorObjectOf(processor_);
  ASSERT_NE(object, nullptr);
  CProcessor *current = nullptr;
  site_man_->GetCurrentProcessor(current);
  EXPECT_EQ(current, object);
  EXPECT_NE(UnitOf(thread_), nullptr);
  EXPECT_FALSE(router_->IsConnectInProgress());
}

TEST_F(RouterRealEngineTest, LoadingTheSampleEndsItsLoopOnTheRequestsEnd) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  // The loop ended once the image was loaded and 0x2B6B posted.
  EXPECT_EQ(ImagesLoaded(), 1u);
  EXPECT_GE(RequestsDone(), 1);
  EXPECT_NE(ImageObjectOf(image_), nullptr);
  EXPECT_EQ(image_->GetProcessor(), processor_);
  ASSERT_NE(SampleC(), nullptr) << "sample.c is one of the image's files";
  EXPECT_EQ(SampleC()->GetSize(), 40u);
}

TEST_F(RouterRealEngineTest, AGoAndAStepReachTheUnitsSitesWhenTheyStop) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  CUnit *unit = WatchUnit();
  ASSERT_NE(unit, nullptr);
  CDBE_BreakPoint *point = BreakAtLine30();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(router_->Go(thread_), ROUTER_Ok);
  ASSERT_TRUE(StopsTold(1));
  EXPECT_EQ(Notifications(SITE_ExecutionState)[0].unit, unit);
  EXPECT_FALSE(unit->IsRunning());
  ASSERT_NE(thread_->GetAsmLine(), nullptr);
  EXPECT_EQ(thread_->GetAsmLine()->GetAddress(), kFillLine30);
  EXPECT_EQ(router_->DeleteItem(point), ROUTER_Ok);
  // A source step over the call of add_point: line 31.
  thread_->SetStepMode(DBE_STEP_StrongSource);
  EXPECT_EQ(router_->Step(thread_), ROUTER_Ok);
  ASSERT_TRUE(StopsTold(2));
  EXPECT_EQ(Notifications(SITE_ExecutionState)[1].unit, unit);
  EXPECT_FALSE(unit->IsRunning());
  EXPECT_EQ(thread_->GetAsmLine()->GetAddress(), kFillLine31);
  ASSERT_NE(thread_->GetSourceLine(), nullptr);
  EXPECT_EQ(thread_->GetSourceLine()->GetLineNumber(), 30u) << "line 31, counted from 0";
}

// A load the engine refuses (a file that is no image) loads nothing and
// changes none of the breakpoints the user set: after the error box each
// is enabled as before, and two Go commands stop at line 30 and then at
// line 31 of fill.
TEST_F(RouterRealEngineTest, ALoadTheEngineRefusesLeavesEveryBreakpointEnabledAndStopping) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  CUnit *unit = WatchUnit();
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(BreakAtLineThroughTheList(unit, 31));
  ASSERT_TRUE(BreakAtLineThroughTheList(unit, 30));
  ASSERT_EQ(action_points().GetCount(), 2);
  const char *kNoImage = "router_not_an_image.elf";
  FILE *file = fopen(kNoImage, "wb");
  ASSERT_NE(file, nullptr);
  fputs("This text is no program image, however long it is made.\n", file);
  fclose(file);
  CProcessor *processor = ProcessorObjectOf(processor_);
  {
    testkit::MessageBoxSink boxes({IDOK});
    EXPECT_NE(site_man_->LoadImage(kNoImage, &processor, 1, 0, 0, FALSE, FALSE), SITEMAN_Ok);
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the engine's reason";
  }
  remove(kNoImage);
  CDBE_Index index(0);
  EXPECT_EQ(processor_->GetNextImage(index), image_);
  EXPECT_EQ(processor_->GetNextImage(index), nullptr) << "nothing else was loaded";
  for (int i = 0; i < action_points().GetCount(); i++) {
    CActionPt *point = action_points().GetAt(i);
    EXPECT_EQ(point->GetState(), CActionPt::kEnabled) << i;
    ASSERT_NE(point->GetDBEObject(), nullptr) << i;
    EXPECT_EQ(point->GetDBEObject()->GetState(), 0u) << i << ": enabled in the engine";
  }
  const unsigned long long kStops[] = {kFillLine30, kFillLine31};
  for (size_t stop = 0; stop < 2; stop++) {
    EXPECT_EQ(router_->Go(thread_), ROUTER_Ok);
    ASSERT_TRUE(StopsTold(stop + 1));
    ASSERT_NE(thread_->GetAsmLine(), nullptr);
    EXPECT_EQ(thread_->GetAsmLine()->GetAddress(), kStops[stop]) << stop;
  }
}

// A second program whose code lies where the loaded one's does (the test
// kit's looping program, from 0x8000 as the sample) is not loaded beside
// it: the debugger asks whether to unload the sample, naming it.  No keeps
// the sample, its image and its enabled point; Yes unloads it, with its
// points, and loads the looping program in its place (with the point on
// main every load sets).
TEST_F(RouterRealEngineTest, AProgramLoadedOverTheLoadedOneIsAskedAboutAndYesReplacesIt) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  CUnit *unit = WatchUnit();
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(BreakAtLineThroughTheList(unit, 30));
  testkit::sample::LoopingProgram program = testkit::sample::build_looping_program();
  ASSERT_TRUE(program.ok()) << program.error;
  testkit::ScratchFile looping("router_looping.elf", program.elf.data(), program.elf.size());
  CProcessor *processor = ProcessorObjectOf(processor_);
  struct Case {
    int answer;
    bool replaced;
  };
  const Case cases[] = {{IDNO, false}, {IDYES, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    testkit::MessageBoxSink boxes({c.answer});
    EXPECT_EQ(site_man_->LoadImage(looping.name().c_str(), &processor, 1, 0, 0, FALSE, TRUE), SITEMAN_Ok);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string asked = boxes.boxes()[0].text;
    EXPECT_NE(asked.find("already has these images loaded"), std::string::npos) << asked;
    EXPECT_NE(asked.find("sample.elf"), std::string::npos) << asked;
    CDBE_Index index(0);
    CDBE_Image *held = processor_->GetNextImage(index);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(processor_->GetNextImage(index), nullptr) << "one program at a time";
    if (!c.replaced) {
      EXPECT_EQ(held, image_);
      ASSERT_EQ(action_points().GetCount(), 1);
      EXPECT_EQ(action_points().GetAt(0)->GetState(), CActionPt::kEnabled);
    } else {
      EXPECT_EQ(std::string(static_cast<const char *>(held->GetName())), looping.name());
      // The sample's point went with it: a point left is the new program's
      // (the one on main every load sets).
      for (int i = 0; i < action_points().GetCount(); i++) {
        CImage *owner = action_points().GetAt(i)->GetParentImage();
        EXPECT_TRUE(owner && owner->GetEngineImage() == held) << i;
      }
    }
  }
}

// An automation call that waits in the router's nested loop for its load
// owns only what it does itself: a command of the user's that the loop
// takes from the queue meanwhile asks its question in a box, the user's
// answer goes back to it, and the call succeeds.
TEST_F(RouterRealEngineTest, AUsersCommandDuringAnAutomationCallsLoadShowsItsBox) {
  UserWindow user;
  ASSERT_TRUE(user.CreateEx(0, AFX_WND_CLASS, "user", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
  AutoLoader loader(site_man_, ProcessorObjectOf(processor_));
  testkit::MessageBoxSink boxes({IDYES});
  // The user's command waits in the queue when the call begins.
  ASSERT_TRUE(::PostMessageA(user.GetSafeHwnd(), UserWindow::kCommand, 0, 0));
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info = {};
  EXPECT_EQ(S_OK,
            loader.GetIDispatch(FALSE)->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &info, nullptr))
      << static_cast<const char *>(CString(static_cast<LPCWSTR>(info.bstrDescription)));
  EXPECT_EQ(SITEMAN_Ok, result.lVal);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Shall the user's own command go on?");
  EXPECT_EQ(user.answers, std::vector<int>{IDYES});
  CDBE_Index index(0);
  image_ = processor_->GetNextImage(index);
  EXPECT_NE(image_, nullptr) << "the call's load";
  ::SysFreeString(info.bstrDescription);
  ::SysFreeString(info.bstrSource);
  user.DestroyWindow();
}

TEST_F(RouterRealEngineTest, TheLinesOfASourceDocumentCarryTheirCodeMarks) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  ASSERT_NE(SampleC(), nullptr);
  CDBEC_LineRequest request;
  request.AskForSource(image_, SampleC(), 26);
  request.SetModeAndOptions(0, 2);
  request.SetRange(26, 31);  // rows count from 0: lines 27 to 32
  CDBEC_List list;
  ASSERT_EQ(router_->GetLines(&request, &list), ROUTER_Ok);
  struct Expected {
    const char *text;
    unsigned long long address;  // 0: no statement starts on the line
  };
  const Expected kLines[] = {
      {"    for (i = 0; i < count; i++) {", 0x8074},
      {"        pt.x = i;", 0x807c},
      {"        pt.y = 10;", 0x8080},
      {"        table[i] = add_point(&pt);", kFillLine30},
      {"        total = total + table[i];", kFillLine31},
      {"    }", 0},
  };
  CDBEC_InList handed;
  size_t i = 0;
  while (CDBE_Param row = list.GetNextValueOut()) {
    handed.AddValue(row);
    ASSERT_LT(i, sizeof kLines / sizeof kLines[0]);
    ASSERT_EQ(row.Type(), QC_SourceLine);
    CDBE_SourceLine *line = row;
    EXPECT_EQ(line->GetLineNumber(), 26 + i);
    EXPECT_EQ(static_cast<const char *>(line->GetLine()), std::string(kLines[i].text)) << i;
    EXPECT_EQ(line->IsCodeStart(), kLines[i].address != 0) << i;
    EXPECT_EQ(line->GetCodeAddress(), kLines[i].address) << i;
    ++i;
  }
  EXPECT_EQ(i, 6u);
  EXPECT_EQ(router_->DeleteItem(&handed), ROUTER_Ok);
}

TEST_F(RouterRealEngineTest, AnEvaluatedStructureExpandsIntoItsMembers) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  WatchUnit();
  CDBE_BreakPoint *point = BreakAtLine30();
  ASSERT_EQ(router_->Go(thread_), ROUTER_Ok);
  ASSERT_TRUE(StopsTold(1));
  EXPECT_EQ(router_->DeleteItem(point), ROUTER_Ok);
  CDBE_Expression expression("pt", thread_);
  CDBEC_Single single;
  ASSERT_EQ(router_->Evaluate(&expression, &single, TRUE), ROUTER_Ok);
  CDBE_Value *pt = single.GetValueOut();
  ASSERT_NE(pt, nullptr);
  EXPECT_TRUE(pt->IsDereferenciable());
  CDBEC_List members;
  ASSERT_EQ(router_->ExpandList(pt, &members), ROUTER_Ok);
  std::vector<CDBE_Value *> values;
  while (CDBE_Param member = members.GetNextValueOut())
    values.push_back(static_cast<CDBE_Value *>(member.GetObject()));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0]->GetName(), "x");
  EXPECT_EQ(values[0]->GetData(), 0u);
  EXPECT_EQ(values[1]->GetName(), "y");
  EXPECT_EQ(values[1]->GetData(), 10u);
  // The router's default display-format control shows y in hexadecimal
  // (format id 1) as a list row asks for it.
  unsigned long long data = values[1]->GetData();
  CDTBWatchData display(1, VS_4, MOD_Unchanged, &data);
  display.SetType(values[1]->GetType());
  CString output;
  CDisplayData record = CDisplayData::Make();
  record.object = values[1];
  record.output = &output;
  EXPECT_EQ(router_->EDMFormatValue(reinterpret_cast<LONG_PTR>(&display), reinterpret_cast<LONG_PTR>(&record)),
            ROUTER_Ok);
  EXPECT_EQ(record.status, 32);
  EXPECT_EQ(static_cast<const char *>(output), std::string("0x0000000A"));
  for (CDBE_Value *value : values) EXPECT_EQ(router_->DeleteItem(value), ROUTER_Ok);
  EXPECT_EQ(router_->DeleteItem(pt), ROUTER_Ok);
}

TEST_F(RouterRealEngineTest, DeleteAllItemsHandsBackEverythingTheEngineGaveOut) {
  ASSERT_NO_FATAL_FAILURE(LoadSample());
  CDBE_Expression expression("counter", thread_);
  CDBEC_Single single;
  ASSERT_EQ(router_->Evaluate(&expression, &single, TRUE), ROUTER_Ok);
  CDBE_Value *counter = single.GetValueOut();
  ASSERT_NE(counter, nullptr);
  CDBE_BreakPoint *point = BreakAtLine30();
  ASSERT_NE(point, nullptr);
  // The site manager's objects of the image go first, as at a session's end.
  ResetObjects();
  EXPECT_EQ(router_->DeleteAllItems(connection_), ROUTER_Ok);
  EXPECT_FALSE(CQuillet::IsLiveObject(counter));
  EXPECT_FALSE(CQuillet::IsLiveObject(point));
  EXPECT_FALSE(CQuillet::IsLiveObject(image_));
  // The engine holds nothing more for the connection.
  CDBEC_List rest;
  CDBE_Error *error = router_->GetEngine().GetItemList(connection_, &rest);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(rest.GetNumEntries(), 0u);
  if (error) router_->CallDeleteItem(error);
}

}  // namespace
}  // namespace router_real_engine_test
