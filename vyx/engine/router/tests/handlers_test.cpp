// The GUI-thread handlers of the engine's events: action point hits after a
// stop, processor exceptions, the bounded wait for the stopped thread,
// images already loaded on a processor, the breakpoint at "main", and the
// generation check after a box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace router_handlers_test {

using router_engine_test::HeadlessEngineTest;
using testkit::EngineScript;
using testkit::FakeEngineControl;

int EngineCalls(long dispid) {
  int n = 0;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == dispid) n++;
  return n;
}

class RouterHandlersTest : public HeadlessEngineTest {
 protected:
  // A stopped program: the thread (with its unit) stopped at line.
  void RaiseStop(const std::vector<CDBE_Param> &causes) {
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_Exec exec;
      exec.SetOriginator(&thread_);
      exec.SetReason(0);
      for (const CDBE_Param &cause : causes) exec.AddObject(cause);
      exec.AddThread(&thread_);
      router->DBEE_ExecutionStopped(CDBE_Param(), &exec);
    }));
    testkit::pump_pending();  // a resume the handler posted
  }

  // A point of the unit set through the action point list at an address of
  // its own, with an action and a log text; the point.
  CActionPt *SetPoint(CUnit *unit, unsigned long address, int action, const std::string &text) {
    positions_.emplace_back(new CDBE_Position);
    CDBE_Position *position = positions_.back().get();
    lines_.emplace_back(new CDBE_AsmLine(address));
    position->SetAsmLine(lines_.back().get());
    position->SetPositionType(DBE_POSITION_Asm);
    EXPECT_TRUE(action_points().AddBreakPointAtPosition(nullptr, unit, position));
    CActionPt *point = action_points().GetAt(0);
    point->SetActionCode(action);
    point->SetActionText(text.c_str());
    return point;
  }
  // A watchpoint of the unit on an expression, through the list.
  CActionPt *SetWatch(CUnit *unit, const char *expression) {
    EXPECT_TRUE(action_points().AddWatchPoint(nullptr, expression, unit, 0, "", FALSE, 0, 1, ""));
    return action_points().GetAt(0);
  }
  void TearDown() override {
    DropActionPoints();
    HeadlessEngineTest::TearDown();
  }

  CDBE_Processor processor_{"core0"};
  CDBE_Thread thread_{"main thread"};
  CDBE_AsmLine line_{0x1234};
  std::vector<std::unique_ptr<CDBE_Position>> positions_;
  std::vector<std::unique_ptr<CDBE_AsmLine>> lines_;
};

// ------------------------------------------------------------------ action point hits
struct HitCase {
  const char *name;
  long request;  // 17 Go, 15 Step
  std::vector<int> action_codes;
  std::vector<std::string> lines;
  int resumes;  // further Go calls
};
const HitCase kHitCases[] = {
    {"log points after Go", 17, {1, 1}, {"0x00001234 : hit 0", "0x00001234 : hit 1"}, 1},
    {"log point after Step", 15, {1}, {"0x00001234 : hit 0"}, 0},
    {"log and ordinary point after Go", 17, {1, 0}, {"0x00001234 : hit 0"}, 0},
    {"ordinary point after Go", 17, {2}, {}, 0},
};

TEST_P(RouterHandlersTest, LogPointHitsWriteALineEachAndResumeOnlyAfterGo) {
  thread_.SetParent(&processor_);
  thread_.SetAsmLine(&line_);
  for (const HitCase &c : kHitCases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    FakeEngineControl::Reset();
    CUnit *unit = MakeUnit(&thread_);
    // An automation step kept the unit's strong-source mode while it runs
    // in disassembly mode; the stop puts it back.
    unit->SetStepMode(1);
    unit->OverrideStepMode(0);
    std::vector<CDBE_Param> causes;
    for (size_t i = 0; i < c.action_codes.size(); i++) {
      CActionPt *point =
          SetPoint(unit, 0x2000 + 4 * static_cast<unsigned long>(i), c.action_codes[i], "hit " + std::to_string(i));
      causes.push_back(point->GetDBEObject());
    }
    if (c.request == 17)
      EXPECT_EQ(router_->Go(&thread_), ROUTER_Ok);
    else
      EXPECT_EQ(router_->Step(&thread_), ROUTER_Ok);
    EXPECT_TRUE(unit->IsRunning());
    RaiseStop(causes);
    EXPECT_EQ(views().output_lines(1), c.lines);
    EXPECT_EQ(EngineCalls(DBE_METHOD_Go), (c.request == 17 ? 1 : 0) + c.resumes);
    EXPECT_EQ(unit->IsRunning(), c.resumes > 0);
    EXPECT_EQ(Notifications(SITE_ExecutionState).size(), 1u);  // the unit was told it stopped
    EXPECT_EQ(unit->GetStepMode(), 1);
    EXPECT_EQ(static_cast<int>(thread_.GetStepMode()), 1);
    unit->SetRunning(false);
  }
}

TEST_P(RouterHandlersTest, ATerminatedThreadWritesThatTheProgramEnded) {
  MakeUnit(&thread_);
  thread_.SetTerminated(true);
  CDBE_BreakPoint exitPoint;  // a cause that is not a processor exception
  RaiseStop({&exitPoint});
  EXPECT_EQ(views().output_lines(1), std::vector<std::string>{"Program terminated normally."});
  thread_.SetTerminated(false);
}

TEST_P(RouterHandlersTest, AStopEndsTheBusyStateAndClearsTheRunningFlag) {
  CUnit *unit = MakeUnit(&thread_);
  // A point the engine still has and one it lost: the stop purges the lost
  // one.
  CActionPt *kept = SetPoint(unit, 0x2000, 0, "");
  CActionPt *lost = SetPoint(unit, 0x2004, 0, "");
  unsigned long lost_handle = lost->GetDBEObject()->Handle();
  FakeEngineControl::DropPoint(lost->GetDBEObject());
  unit->SetRunning(true);
  if (!RealShell()) frame_.tracing = TRUE;  // tracing is the trace support's
  RaiseStop({});
  EXPECT_FALSE(unit->IsRunning());
  if (!RealShell()) {
    EXPECT_EQ(frame_.tracing_stopped, 1);
  }
  EXPECT_EQ(RequestsDone(), 1);
  ASSERT_EQ(action_points().GetCount(), 1);
  EXPECT_EQ(action_points().GetAt(0), kept);
  EXPECT_EQ(FakeEngineControl::Deletions(lost_handle), 1);
  // Every event was handled.
  int answer = -1;
  tagROUTER_BLOCK block{0, reinterpret_cast<LONG_PTR>(&answer), 0, 0};
  router_->HandleRequest(2, REQ_NoEventPending, reinterpret_cast<LONG_PTR>(&block), 0);
  EXPECT_EQ(answer, 1);
}

TEST_P(RouterHandlersTest, AProcessorExceptionIsShownAndWrittenAndHandedBack) {
  testkit::MessageBoxSink boxes({IDOK});
  thread_.SetParent(&processor_);
  MakeUnit(&thread_);
  CDBE_Exception exception(0x12, &thread_);
  RaiseStop({&exception});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Processor core0 raised an exception.\nCause: Undefined instruction");
  EXPECT_EQ(views().output_lines(1),
            std::vector<std::string>{"Processor core0 raised an exception.Cause: Undefined instruction"});
  bool handedBack = false;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == DBE_METHOD_DeleteItem && call.first == exception.Handle()) handedBack = true;
  EXPECT_TRUE(handedBack);
}

// The tests of what the fake frame keeps: over the fakes and the real bars,
// whose main frame is the fake one.
class RouterHandlersFakeFrameTest : public RouterHandlersTest {};

// The setting is read from the fake frame (the settings sections come later).
TEST_P(RouterHandlersFakeFrameTest, WithoutReportExceptionsTheExceptionIsOnlyWritten) {
  testkit::MessageBoxSink boxes;
  frame_.report_exceptions = 0;
  MakeUnit(&thread_);
  CDBE_Exception exception(0x100, &thread_);
  RaiseStop({&exception});
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(views().output_lines(1),
            std::vector<std::string>{"Processor  raised an exception.Cause: Undefined error. Error code: 0x100"});
}

TEST_P(RouterHandlersTest, AThreadStillRunningAfterTheStopIsWaitedForAtMostTwoSeconds) {
  CUnit *unit = MakeUnit(&thread_);
  thread_.SetRunning(true);  // the engine never clears it
  DWORD start = ::GetTickCount();
  RaiseStop({});
  DWORD took = ::GetTickCount() - start;
  EXPECT_GE(took, 1900u);
  EXPECT_LT(took, 4000u);
  ASSERT_EQ(views().output_lines(1).size(), 1u);
  EXPECT_EQ(Notifications(SITE_ExecutionState).size(), 1u);  // the stop was handled all the same
  EXPECT_EQ(Notifications(SITE_ExecutionState)[0].unit, unit);
  thread_.SetRunning(false);
}

// ------------------------------------------------------------------ other events
TEST_P(RouterHandlersTest, MemoryEventsEndTheRequestAndTellTheProcessorsUnit) {
  processor_.SetDefaultThread(&thread_);
  CUnit *unit = MakeUnit(&thread_);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_Event event(&processor_);
    router->DBEE_MemoryLoaded(CDBE_Param(), &event);
  }));
  ASSERT_EQ(Notifications(SITE_ExecutionState).size(), 1u);
  EXPECT_EQ(Notifications(SITE_ExecutionState)[0].unit, unit);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_Event event(&processor_);
    router->DBEE_MemoryDumped(CDBE_Param(), &event);
  }));
  EXPECT_EQ(Notifications(SITE_ExecutionState).size(), 1u);  // a dump changes nothing
  EXPECT_EQ(RequestsDone(), 2);
  if (RealShell()) {
    EXPECT_FALSE(ProgressOn());
  } else {
    EXPECT_EQ(frame_.progress_ended, 2);
  }
}

TEST_P(RouterHandlersTest, ATraceBufferChangeTellsTheCurrentUnitItsValue) {
  CUnit *unit = MakeUnit(&thread_);
  site_man_->SelectUnit(unit);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_TraceEvent event;
    event.SetOriginator(&thread_);
    event.SetEventValue(0x77);
    router->DBEE_TraceBufferChanged(CDBE_Param(), &event);
  }));
  std::vector<router_test::Told> told = Notifications(SITE_TraceBuffer);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].unit, unit);
  EXPECT_EQ(told[0].data.GetLong(), 0x77);
}

TEST_P(RouterHandlersTest, TracePacketsOfAUnitsRunControlReachTheCurrentUnit) {
  CUnit *unit = MakeUnit(&thread_);
  site_man_->SelectUnit(unit);
  CDBE_TraceRunControl control;
  control.SetThread(&thread_);
  CDBE_TracePacket first, second;
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_EventList event;
    event.SetOriginator(&control);
    event.AddValue(&first);
    event.AddValue(&second);
    router->DBEE_TracePacketsRead(CDBE_Param(), &event);
    EXPECT_EQ(event.GetNumEntries(), 0);  // moved out
  }));
  EXPECT_EQ(Notifications(SITE_TracePackets).size(), 1u);
  EXPECT_EQ(RequestsDone(), 1);
}

TEST_P(RouterHandlersTest, WatchpointsThatLeftTheirScopeAreRemoved) {
  CUnit *unit = MakeUnit(&thread_);
  CActionPt *in_scope = SetWatch(unit, "a");
  CActionPt *gone = SetWatch(unit, "b");
  CDBE_ActionPoint *gone_engine = gone->GetDBEObject();
  unsigned long gone_handle = gone_engine->Handle();
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_EventList event;
    event.AddValue(gone_engine);
    router->DBEE_WatchPointLeftScope(CDBE_Param(), &event);
  }));
  ASSERT_EQ(action_points().GetCount(), 1);
  EXPECT_EQ(action_points().GetAt(0), in_scope);
  EXPECT_EQ(FakeEngineControl::Deletions(gone_handle), 1);
}

TEST_P(RouterHandlersTest, AnInterruptedThreadIsPolledOrLeftToTheRunPollingTimer) {
  CUnit *unit = MakeUnit(&thread_);
  site_man_->SelectUnit(unit);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_Event event(&thread_);
    router->DBEE_Interrupted(CDBE_Param(), &event);
  }));
  EXPECT_EQ(EngineCalls(DBE_METHOD_PollExecution), 1);
  EXPECT_EQ(PolledThread(), nullptr);
  // While the current unit's thread is inaccessible the timer polls it.
  thread_.SetStatus(thread_.GetStatus() | 0x20);  // inaccessible
  ASSERT_TRUE(thread_.IsInaccessible());
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_Event event(&thread_);
    router->DBEE_Interrupted(CDBE_Param(), &event);
  }));
  EXPECT_EQ(EngineCalls(DBE_METHOD_PollExecution), 1);
  EXPECT_EQ(PolledThread(), &thread_);
}

// ------------------------------------------------------------------ image loaded
class ImageLoadedTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    processor_.SetDefaultThread(&thread_);
    thread_.SetParent(&processor_);
    unit_ = MakeUnit(&thread_);
    processor_.AddImage(&old_);
    oldObject_ = MakeImageObject(&old_);
    request_.AddProcessor(&processor_);
  }
  // The engine reports the load of image_ (or only an error); an 18498
  // entry names the loaded image old_ unless the reasons say otherwise.
  void RaiseLoaded(const std::vector<unsigned long> &codes, const std::vector<CDBE_Image *> &reasons = {}) {
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBE_Error error;
      size_t next = 0;
      for (unsigned long code : codes) {
        CDBE_Image *reason = nullptr;
        if (code == 18498) reason = next < reasons.size() ? reasons[next++] : &old_;
        error.AddError(code, reason);
      }
      CDBEC_EventList event;
      event.SetOriginator(&processor_);
      if (codes.empty()) event.AddValue(&image_);
      router->DBEE_ImageLoaded(codes.empty() ? CDBE_Param() : CDBE_Param(&error), &event);
    }));
  }

  CDBE_Processor processor_{"core0"};
  CDBE_Thread thread_{"main thread"};
  CDBE_Image old_{"old.axf"};
  CDBE_Image image_{"new.axf"};
  CDBEC_FileRequest request_{"new.axf"};
  CUnit *unit_ = nullptr;
  CImage *oldObject_ = nullptr;
};

TEST_P(ImageLoadedTest, ImagesAlreadyLoadedAnsweredYesAreUnloadedAndTheLoadRepeated) {
  testkit::MessageBoxSink boxes({IDYES});
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  RaiseLoaded({18498});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("\n  - old.axf\n"), std::string::npos);
  EXPECT_NE(boxes.boxes()[0].text.find("core0"), std::string::npos);
  if (!RealShell()) {
    EXPECT_EQ(frame_.sessions_saved, std::vector<CImage *>{oldObject_});  // kept before the unload
  }
  EXPECT_EQ(ImageObjectOf(&old_), nullptr);         // the site manager unloaded it
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 2);  // the image load again
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadSymbols), 0);
  EXPECT_EQ(RequestsDone(), 0);  // the repeated load posts it when it completes
}

TEST_P(ImageLoadedTest, TheImagesListedAndUnloadedAreThoseTheEntriesName) {
  // Two images are loaded; the one entry names the second.
  CDBE_Image second("second.axf");
  processor_.AddImage(&second);
  ASSERT_NE(MakeImageObject(&second), nullptr);
  testkit::MessageBoxSink boxes({IDYES});
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  RaiseLoaded({18498}, {&second});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("\n  - second.axf\n"), std::string::npos) << boxes.boxes()[0].text;
  EXPECT_EQ(boxes.boxes()[0].text.find("old.axf"), std::string::npos) << boxes.boxes()[0].text;
  EXPECT_EQ(ImageObjectOf(&second), nullptr);   // unloaded
  EXPECT_EQ(ImageObjectOf(&old_), oldObject_);  // still loaded
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 2);
}

TEST_P(ImageLoadedTest, ImagesAlreadyLoadedAnsweredNoKeepTheImagesAndForgetTheRequest) {
  testkit::MessageBoxSink boxes({IDNO, IDYES});
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  RaiseLoaded({18498, 18754});
  EXPECT_EQ(ImageObjectOf(&old_), oldObject_);  // still loaded
  if (!RealShell()) {
    EXPECT_TRUE(frame_.sessions_saved.empty());
  }
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 1);
  EXPECT_EQ(RequestsDone(), 1);
  // The saved request is gone: a later Yes has nothing to repeat.
  RaiseLoaded({18498});
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 1);
}

TEST_P(ImageLoadedTest, ASymbolLoadIsRepeatedAsASymbolLoad) {
  testkit::MessageBoxSink boxes({IDYES});
  ASSERT_EQ(router_->LoadSymbols(&request_), ROUTER_Ok);
  RaiseLoaded({18498});
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadSymbols), 2);
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 0);
}

TEST_P(ImageLoadedTest, AReconnectionInsideTheBoxStopsTheHandler) {
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  // The box's answer comes after a new target configuration arrived.
  static CRouter *router;
  router = router_;
  AFX_MESSAGEBOX_SINK before = AfxSetMessageBoxSink([](HWND, LPCSTR, LPCSTR, UINT) -> int {
    static CDBE_Target fresh;
    CDBEC_EventList config;
    config.AddValue(&fresh);
    router->DBEE_GotTargetConfig(CDBE_Param(), &config);
    return IDYES;
  });
  RaiseLoaded({18498});
  AfxSetMessageBoxSink(before);
  EXPECT_EQ(ImageObjectOf(&old_), oldObject_);  // still loaded
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 1);
}

struct MainCase {
  const char *name;
  std::vector<const char *> functions;
  BOOL look_for_main;
  int breakpoint_at;  // index of the function, -1 for none
};
const MainCase kMainCases[] = {
    {"main present", {"start", "main", "helper"}, TRUE, 1},
    {"upper-case MAIN", {"MAIN"}, TRUE, 0},
    {"no main", {"start", "mainly"}, TRUE, -1},
    {"main not wanted", {"main"}, FALSE, -1},
};

TEST_P(ImageLoadedTest, TheBreakpointGoesToTheFirstMainWhenOneIsWanted) {
  testkit::MessageBoxSink boxes;  // nothing is shown in any case
  for (const MainCase &c : kMainCases) {
    SCOPED_TRACE(c.name);
    std::vector<CDBE_Function *> functions;
    CDBE_Image image("new.axf");
    image.SetProcessor(&processor_);
    for (const char *name : c.functions) {
      functions.push_back(new CDBE_Function(name));
      image.AddFunction(functions.back());
    }
    ASSERT_EQ(router_->LoadImage(&request_, c.look_for_main, FALSE), ROUTER_Ok);
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_EventList event;
      event.SetOriginator(&processor_);
      event.AddValue(&image);
      router->DBEE_ImageLoaded(CDBE_Param(), &event);
    }));
    if (c.breakpoint_at < 0) {
      EXPECT_EQ(action_points().GetCount(), 0);
    } else {
      // A breakpoint of the unit at the function.
      ASSERT_EQ(action_points().GetCount(), 1);
      CActionPt *point = action_points().GetAt(0);
      ASSERT_NE(point->GetEngineBreakPoint(), nullptr);
      EXPECT_EQ(point->GetEngineBreakPoint()->GetPosition(), functions[c.breakpoint_at]);
      EXPECT_EQ(point->GetUnit(), unit_);
    }
    DropActionPoints();
    // The image's object goes before the image of this pass.
    EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&image)), 4);
    for (CDBE_Function *function : functions) delete function;
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(ImageLoadedTest, ACompletedLoadTellsTheSiteManagerAndEndsTheRequest) {
  if (!RealShell()) frame_.reprogram_count = 1;  // the trace support's
  ASSERT_EQ(router_->LoadImage(&request_, FALSE, FALSE), ROUTER_Ok);
  image_.SetProcessor(&processor_);
  RaiseLoaded({});
  // The site manager made the image's object, as a load of the image (not of
  // its symbols, not a reload: the status bar names the new image).
  ASSERT_EQ(ImagesLoaded(), 1u);
  EXPECT_NE(ImageObjectOf(&image_), nullptr);
  EXPECT_EQ(site_frame().recent_images.size(), 1u);
  EXPECT_EQ(ImageNameShown(), "new.axf");
  EXPECT_EQ(RequestsDone(), 1);
  EXPECT_EQ(Notifications(SITE_ExecutionState).size(), 1u);
  if (!RealShell()) {
    EXPECT_EQ(frame_.reprogrammed, 1);  // the trace macrocell after the load
  }
}

TEST_P(ImageLoadedTest, AFlashDownloadRunsTheImageAndUnloadsItWhenItStops) {
  testkit::MessageBoxSink boxes({IDOK});
  CProcessor *object = MakeProcessor(&processor_);
  object->SetFlashDownloadPending(true);
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  image_.SetProcessor(&processor_);
  RaiseLoaded({});
  ASSERT_NE(ImageObjectOf(&image_), nullptr);
  EXPECT_EQ(EngineCalls(DBE_METHOD_Go), 1);
  EXPECT_TRUE(unit_->IsFlashDownload());
  EXPECT_FALSE(object->IsFlashDownloadPending());
  // The program stops where the flash image runs.
  thread_.SetImage(&image_);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    CDBEC_Exec exec;
    exec.SetOriginator(&thread_);
    exec.AddThread(&thread_);
    router->DBEE_ExecutionStopped(CDBE_Param(), &exec);
  }));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Flash download has finished.\nSee Console window for result.");
  EXPECT_EQ(ImageObjectOf(&image_), nullptr);  // the site manager unloaded it
  EXPECT_FALSE(unit_->IsFlashDownload());
}

TEST_P(ImageLoadedTest, AnImageLoadedOverOneWithABreakpointOnMainAsksNothing) {
  // The image loaded again while the first load of it is still there: the
  // engine has main's breakpoint at that address already and refuses a
  // second one.  The user touched no line: nothing is asked, and the
  // breakpoint there stays.
  testkit::MessageBoxSink boxes;
  CDBE_AsmLine first_at(0x80bc), second_at(0x80bc);
  CDBE_Function first_main("main"), second_main("main");
  first_main.SetAsmLine(&first_at);
  second_main.SetAsmLine(&second_at);
  CDBE_Image first("sample.elf"), second("sample.elf");
  first.AddFunction(&first_main);
  second.AddFunction(&second_main);
  for (CDBE_Image *image : {&first, &second}) {
    image->SetProcessor(&processor_);
    ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_EventList event;
      event.SetOriginator(&processor_);
      event.AddValue(image);
      router->DBEE_ImageLoaded(CDBE_Param(), &event);
    }));
  }
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(action_points().GetCount(), 1);
  EXPECT_EQ(action_points().GetAt(0)->GetEngineBreakPoint()->GetPosition(), &first_main);
  DropActionPoints();
  EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&second)), 4);
  EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&first)), 4);
  first_main.SetAsmLine(nullptr);
  second_main.SetAsmLine(nullptr);
}

// The tests of what the fake frame keeps, as above.
class ImageLoadedFakeFrameTest : public ImageLoadedTest {};

// Sessions are kept by the fake frame (the shell's sessions come later).
TEST_P(ImageLoadedFakeFrameTest, EveryLoadOfAnImageRestoresItsSession) {
  // Whatever road loaded it (a dialog, a recent list, a session, a reload
  // as a new load), the image's action points and views saved in the
  // session come back with it.
  image_.SetProcessor(&processor_);
  std::vector<CImage *> loaded;
  for (int load = 0; load < 2; load++) {
    ASSERT_EQ(router_->LoadImage(&request_, FALSE, FALSE), ROUTER_Ok);
    RaiseLoaded({});
    loaded.push_back(ImageObjectOf(&image_));
  }
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(frame_.sessions_restored, loaded);
}

TEST_P(ImageLoadedTest, AnExceptionInsideTheHandlerStillReleasesTheEngineThread) {
  testkit::MessageBoxSink boxes({IDOK});  // the framework reports what the handler left
  site_frame().on_recent_image = [] { throw new CMemoryException(TRUE); };
  ASSERT_EQ(router_->LoadImage(&request_, FALSE, FALSE), ROUTER_Ok);
  image_.SetProcessor(&processor_);
  RaiseLoaded({});  // fails when the engine thread stays held
  EXPECT_EQ(ImagesLoaded(), 1u);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_P(ImageLoadedTest, RunAfterLoadStartsTheProgramWithThePendingArguments) {
  CProcessor *object = MakeProcessor(&processor_);
  object->SetRunAfterLoad(true);
  object->SetPendingArguments("-v 3");
  ASSERT_EQ(router_->LoadImage(&request_, TRUE, FALSE), ROUTER_Ok);
  image_.SetProcessor(&processor_);
  RaiseLoaded({});
  EXPECT_EQ(EngineCalls(DBE_METHOD_Go), 1);
  EXPECT_STREQ(image_.GetArguments(), "-v 3");
  EXPECT_STREQ(object->GetPendingArguments(), "");
  EXPECT_FALSE(object->IsRunAfterLoad());
}

VYX_TEST_OVER_SHELLS(RouterHandlersTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(RouterHandlersFakeFrameTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(ImageLoadedTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(ImageLoadedFakeFrameTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace router_handlers_test
