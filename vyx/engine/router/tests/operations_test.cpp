// The router's engine operations over the fake engine: connection results,
// the target load with its wait, close retry and quit, image and symbol
// loads, reloads, the session reset, execution requests, Set PC, Stop,
// evaluation, internal variables and the source directory of file reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations_fixture.h"
#include "trace_stand_in.h"

namespace router_operations_test {

using router_engine_test::HeadlessEngineTest;
using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

// Checks what the router returns, sends to the engine and leaves on screen when the engine accepts
// a call, refuses it, throws or never reports completion. A test queues scripts for an engine
// method, makes the router call, then reads the call log, the message boxes, the progress texts
// and the count of finished requests. Scripts for one method are used up in the order they were
// queued, and a call with none left is accepted. Table tests run all their rows in one body, so
// each row first resets the state it depends on. RealShell() picks the checks that suit the shell
// in use.
class RouterOperationsTest : public HeadlessEngineTest {};

// The tests of what only the fake frame holds: over the fakes and the real
// bars, whose main frame is the fake one.
class RouterOperationsFakeFrameTest : public RouterOperationsTest {};

// ------------------------------------------------------------------ connecting
struct ConnectCase {
  const char *name;
  std::vector<unsigned long> codes;  // empty: accepted
  // The same status is expected from Connect and from SetEnvironment, as both are run over this
  // table.
  unsigned long status;
  BOOL connect_warning;
  int boxes;  // answered OK
};
// Four warnings, 1089, 1345, 1601 and 2625, still count as connected and give 8; of these only
// 2625 raises the connect warning. Any other code in the table gives 1035, even the warning 2113.
// Only 0x1003 also brings up a message box.
const ConnectCase kConnectCases[] = {
    {"accepted", {}, 8, FALSE, 0},           {"warning 1089", {1089}, 8, FALSE, 0},
    {"warning 1345", {1345}, 8, FALSE, 0},   {"warning 1601", {1601}, 8, FALSE, 0},
    {"warning 2625", {2625}, 8, TRUE, 0},    {"fatal", {0x1003}, 1035, FALSE, 1},
    {"other error", {4098}, 1035, FALSE, 0}, {"other warning", {2113}, 1035, FALSE, 0},
};

TEST_P(RouterOperationsTest, ConnectAndSetEnvironmentResults) {
  for (int setEnvironment = 0; setEnvironment < 2; setEnvironment++) {
    for (const ConnectCase &c : kConnectCases) {
      SCOPED_TRACE(std::string(c.name) + (setEnvironment ? " (set environment)" : " (connect)"));
      ResetObjects();
      // The first reset drops what the previous row left, so that DeleteAllItems runs against a
      // plain engine. The second, after it, removes that call's own entries, so that Log()[0]
      // below is the call under test.
      FakeEngineControl::Reset();
      router_->DeleteAllItems(CDBE_Param());  // one fatal choice per session
      FakeEngineControl::Reset();
      testkit::MessageBoxSink boxes;
      for (int i = 0; i < c.boxes; i++) boxes.expect(IDCANCEL);
      long dispid = setEnvironment ? DBE_METHOD_SetEnvironment : DBE_METHOD_Connect;
      ShowSplash();
      // With no codes there is no script, and the fake engine accepts the call.
      if (!c.codes.empty()) FakeEngineControl::Script(dispid, Refuse(c.codes));
      CDBE_Environment environment;
      CDBEC_Single single;
      unsigned long status =
          setEnvironment ? router_->SetEnvironment(&environment) : router_->Connect(&environment, &single);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(ConnectWarning(), c.connect_warning != FALSE);
      EXPECT_EQ(boxes.boxes().size(), size_t(c.boxes));
      ASSERT_FALSE(FakeEngineControl::Log().empty());
      EXPECT_EQ(FakeEngineControl::Log()[0].dispid, dispid);
      if (setEnvironment) {
        // SetEnvironment passes nothing as its first argument and the environment as its second.
        EXPECT_EQ(FakeEngineControl::Log()[0].first, 0u);
        EXPECT_EQ(FakeEngineControl::Log()[0].second, environment.Handle());
        if (RealShell()) {
          EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);  // hidden before the call
        } else {
          // The splash window is hidden once before the engine call and once more for each message
          // box: 1 for an accepted call, 2 for the fatal row.
          EXPECT_EQ(dialogs().splash_hidden, 1 + c.boxes);
        }
      }
    }
  }
}

TEST_P(RouterOperationsTest, AnIncompleteConfigurationIsAskedForAgainUntilComplete) {
  CDBE_Target incomplete, complete;
  // This marks the configuration as incomplete; `complete` keeps the value it was constructed
  // with.
  incomplete.SetCompleteness(1);
  EngineScript first, second;
  first.events = {ConfigEvent(&incomplete)};
  second.events = {ConfigEvent(&complete)};
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, first);
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, second);
  CDBE_Environment connection;
  CDBEC_Single single;
  EXPECT_EQ(router_->LoadTarget(&connection, &single), nullptr);
  // One call for each configuration: the incomplete one makes the router ask again, the complete
  // one ends the wait.
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadTarget), 2);
  EXPECT_EQ(single.GetValue().GetObject(), &complete);
  // The progress text is shown once for the whole load, not again for the second call.
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Loading Target "});
  EXPECT_FALSE(ProgressOn());
}

TEST_P(RouterOperationsTest, ADirectTargetLoadCallsTheEngineInsideTheGuard) {
  // The first call of LoadTarget sees the guard's scope; the second (for an
  // incomplete configuration) throws, which the guard reports: the load
  // ends with no engine error and its progress display ended.
  CDBE_Target incomplete;
  incomplete.SetCompleteness(1);
  std::vector<int> depths;
  EngineScript first, second;
  // Runs while the engine call is in progress, so it records how many guard scopes surround that
  // call.
  first.fill = [&](CQuillet *, CQuillet *) { depths.push_back(CTEV3GuardScope::Depth()); };
  first.events = {ConfigEvent(&incomplete)};
  second.action = EngineScript::throw_cpp;
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, first);
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, second);
  testkit::MessageBoxSink boxes({IDOK});
  CDBE_Environment connection;
  CDBEC_Single single;
  EXPECT_EQ(router_->LoadTarget(&connection, &single), nullptr);
  // A single entry, because only the first script has a `fill`; the second call throws instead.
  EXPECT_EQ(depths, std::vector<int>{1});
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadTarget), 2);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // rfind with position 0 is a prefix test, so the line number that follows in the text may change
  // freely.
  EXPECT_EQ(boxes.boxes()[0].text.rfind("An exception occurred in VYX.EXE at line ", 0), 0u)
      << boxes.boxes()[0].text;
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Loading Target "});
  EXPECT_FALSE(ProgressOn());
  // The guard's scope must be left even though the engine call threw.
  EXPECT_EQ(CTEV3GuardScope::Depth(), 0);
}

TEST_P(RouterOperationsTest, AnIncompleteTargetFailsTheConnectionAndDeletesIt) {
  CDBE_Target incomplete;
  incomplete.SetCompleteness(1);
  CDBE_Environment connection;
  EngineScript connect;
  connect.fill = FakeEngineControl::PutSingle(2, &connection);
  FakeEngineControl::Script(DBE_METHOD_Connect, connect);
  // The engine answers in place with an error and an incomplete
  // configuration.
  CDBE_Error configError;
  // The error and the list live on this test's stack and the script refers to them, so they must
  // last until ConnectTarget has returned.
  configError.AddError(4098);
  CDBEC_EventList configList;
  configList.AddValue(&incomplete);
  CRouter *router = router_;
  EngineScript load;
  // Calls the router's event handler from within the LoadTarget call, so the configuration arrives
  // before that call has returned and before any waiting starts.
  load.fill = [router, &configError, &configList](CQuillet *, CQuillet *) {
    router->DBEE_GotTargetConfig(&configError, &configList);
  };
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, load);
  CDBE_Environment environment;
  CDBE_Param connectionOut;
  CDBE_Target *configuration = nullptr;
  EXPECT_EQ(router_->ConnectTarget(&environment, connectionOut, configuration), ROUTER_TargetLoadFailed);
  EXPECT_EQ(configuration, nullptr);
  EXPECT_FALSE(connectionOut);
  // The connection is looked for by its handle, because a DeleteItem call for some other item
  // would not prove that it was deleted.
  bool deleted = false;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == DBE_METHOD_DeleteItem && call.first == connection.Handle()) deleted = true;
  EXPECT_TRUE(deleted);
  // Here the incomplete configuration came with an error, so it is not asked for a second time,
  // unlike one that comes without.
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadTarget), 1);
}

TEST_P(RouterOperationsTest, TheCloseRetryDuringTheTargetLoadAbandonsTheConnection) {
  CDBE_Environment connection;
  EngineScript connect;
  connect.fill = FakeEngineControl::PutSingle(2, &connection);
  FakeEngineControl::Script(DBE_METHOD_Connect, connect);
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, EngineScript());  // accepted; no configuration comes
  // The message is posted before the connection starts and stays in the queue until the target
  // load waits, so the close retry is met inside that wait.
  HWND frame = FrameWindow()->GetSafeHwnd();
  ::PostMessageA(frame, WM_MAINFRAME_CLOSE_RETRY, 0, 0);
  CDBE_Environment environment;
  CDBE_Param connectionOut;
  CDBE_Target *configuration = nullptr;
  EXPECT_EQ(router_->ConnectTarget(&environment, connectionOut, configuration), ROUTER_ConnectFailed);
  EXPECT_EQ(EngineCalls(DBE_METHOD_DeleteItem), 0);  // nothing deleted in the engine
  EXPECT_TRUE(router_->IsShuttingDown());
  MSG msg;
  EXPECT_TRUE(::PeekMessageA(&msg, frame, WM_MAINFRAME_CLOSE_RETRY, WM_MAINFRAME_CLOSE_RETRY,
                             PM_REMOVE));  // left for the main frame
  // The abandoned load leaves this flag set; it is cleared again before the fixture is taken down.
  router_->SetShuttingDown(FALSE);
}

TEST_P(RouterOperationsTest, AQuitDuringTheTargetLoadIsPostedAgain) {
  // The engine accepts the load but sends no configuration, so only the quit message can end the
  // wait.
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, EngineScript());
  ::PostQuitMessage(7);
  CDBE_Environment connection;
  CDBEC_Single single;
  EXPECT_EQ(router_->LoadTarget(&connection, &single), nullptr);
  EXPECT_TRUE(router_->IsShuttingDown());
  MSG msg;
  // Taking the message out of the queue also keeps it from ending the message loop of a later
  // test. The 7 shows that the exit code survived being posted again.
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  router_->SetShuttingDown(FALSE);
}

// ------------------------------------------------------------------ loading
TEST_P(RouterOperationsTest, LoadImageWithoutWaitReturnsAtOnce) {
  CDBE_Processor processor("core0");
  CDBEC_FileRequest request("prog.axf");
  request.AddProcessor(&processor);
  EXPECT_EQ(router_->LoadImage(&request, TRUE, FALSE), ROUTER_Ok);
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadImage), 1);
  // No event is scripted, so nothing can have been loaded by the time the call returns.
  EXPECT_EQ(ImagesLoaded(), 0u);
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Loading Image"});
  EXPECT_TRUE(ProgressOn());  // the event's handler ends it
}

TEST_P(RouterOperationsTest, LoadImageWithWaitIgnoresTheEndOfAMemoryLoad) {
  CDBE_Processor processor("core0");
  CDBE_Image image("prog.axf");
  image.SetProcessor(&processor);
  EngineEvent memory;
  memory.kind = testkit::EE_MemoryLoaded;
  memory.make_container = [&processor]() -> CDBEC_Event * { return new CDBEC_Event(&processor); };
  EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  // Without the delay the two events could be handled in one go, and a loop that stopped too early
  // would go unnoticed.
  loaded.delay_ms = 300;
  loaded.make_container = [&processor, &image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(&processor);
    event->AddValue(&image);
    return event;
  };
  EngineScript script;
  script.events = {memory, loaded};
  FakeEngineControl::Script(DBE_METHOD_LoadImage, script);
  CDBEC_FileRequest request("prog.axf");
  request.AddProcessor(&processor);
  // The last argument asks the router to wait; the test above passes FALSE there and returns with
  // the load still open.
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);
  // The loop ran until the image was loaded, past the memory load's completion message.
  EXPECT_EQ(ImagesLoaded(), 1u);
  EXPECT_NE(ImageObjectOf(&image), nullptr);
  EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&image)), 4);  // before the image goes
  // Each of the two events ends a request, so the count alone cannot tell the waiting loop that
  // the image is there.
  EXPECT_EQ(RequestsDone(), 2);
}

TEST_P(RouterOperationsTest, AQuitInTheImageLoadLoopIsPostedAgainAndEndsTheLoop) {
  CDBEC_FileRequest request("prog.axf");
  ::PostQuitMessage(9);
  // The load itself was accepted, so the status stays ROUTER_Ok although the quit cut the wait
  // short.
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);  // no completion event comes
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_P(RouterOperationsTest, ARefusedImageLoadEndsTheWaitingLoops) {
  testkit::MessageBoxSink boxes;
  FakeEngineControl::Script(DBE_METHOD_LoadImage, Refuse({4098}));
  CDBEC_FileRequest request("prog.axf");
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), 4098u);  // returns although it waits
  // No event follows a refused call, so the router has to end the request itself; otherwise the
  // wait would go on for good.
  EXPECT_EQ(RequestsDone(), 1);
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Loading Image"});
  EXPECT_FALSE(ProgressOn());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(RouterOperationsTest, ASecondReloadOfAPendingUnitSendsNothing) {
  CDBE_Processor processor("core0");
  CDBE_Thread thread("main thread");
  processor.SetDefaultThread(&thread);
  router_test::ObjectsScope objects(site_man_);
  // The reload finds this unit by way of the image: its processor, that processor's default
  // thread, and the unit made for the thread.
  CUnit *unit = MakeUnit(&thread);
  CDBE_Image image("prog.axf");
  image.SetProcessor(&processor);
  EXPECT_EQ(router_->ReloadImage(&image), ROUTER_Ok);
  EXPECT_TRUE(unit->IsReloading());
  // The unit's reloading mark, set by the first call, holds the second one back. It still answers
  // ROUTER_Ok, and the engine has seen one call only.
  EXPECT_EQ(router_->ReloadImage(&image), ROUTER_Ok);
  EXPECT_EQ(EngineCalls(DBE_METHOD_ReloadImage), 1);
}

TEST_P(RouterOperationsTest, AChangedImageAsksBeforeReloading) {
  struct Case {
    int answer;
    unsigned long status;
  };
  // The answer to the question decides the status: OK gives 1034, Cancel gives 1290.
  for (Case c : {Case{IDOK, 1034}, Case{IDCANCEL, 1290}}) {
    ResetObjects();
    FakeEngineControl::Reset();
    CDBE_Processor processor("core0");
    CDBE_Thread thread("main thread");
    processor.SetDefaultThread(&thread);
    router_test::ObjectsScope objects(site_man_);
    CUnit *unit = MakeUnit(&thread);
    CDBE_Image image("prog.axf");
    image.SetProcessor(&processor);
    // This code is the one that brings up the question about the modified image.
    FakeEngineControl::Script(DBE_METHOD_ReloadImage, Refuse({8258}));
    testkit::MessageBoxSink boxes({c.answer});
    EXPECT_EQ(router_->ReloadImage(&image), c.status);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("The image has been modified since the last load.", 0), 0u);
    EXPECT_EQ(EngineCalls(DBE_METHOD_DeleteItem), 1);  // the error handed back
    // The mark has to be cleared after either answer, because a unit still marked as reloading
    // would have its next reload dropped without a word.
    EXPECT_FALSE(unit->IsReloading());
  }
}

TEST_P(RouterOperationsTest, ASymbolLoadRecordsModeTwo) {
  CDBE_Processor processor("core0");
  CDBEC_FileRequest request("prog.sym");
  request.AddProcessor(&processor);
  EXPECT_EQ(router_->LoadSymbols(&request), ROUTER_Ok);
  EXPECT_EQ(EngineCalls(DBE_METHOD_LoadSymbols), 1);
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Loading Symbols"});
}

TEST_P(RouterOperationsTest, MemoryLoadsAndDumpsEndTheRequestOnARefusal) {
  testkit::MessageBoxSink boxes;
  FakeEngineControl::Script(DBE_METHOD_LoadMemory, Refuse({4098}));
  FakeEngineControl::Script(DBE_METHOD_DumpMemory, Refuse({4098}));
  CDBEC_FileRequest request("mem.bin");
  EXPECT_EQ(router_->LoadMemory(&request), 4098u);
  EXPECT_EQ(router_->DumpMemory(&request), 4098u);
  // The one refusal queued for LoadMemory is used up, so this load is accepted. It adds nothing to
  // the count below, which stays at one for each refusal, because an accepted load is not over
  // until its event comes.
  EXPECT_EQ(router_->LoadMemory(&request), ROUTER_Ok);
  EXPECT_EQ(RequestsDone(), 2);
  EXPECT_EQ(ProgressTexts(), (std::vector<std::string>{"Loading Memory", "Dumping Memory", "Loading Memory"}));
}

// ------------------------------------------------------------------ session reset
// ------------------------------------------------------------------ session reset
TEST_P(RouterOperationsTest, DeleteAllItemsHandsBackTheListedItemsAndTheError) {
  CDBE_Value first("a"), second("b");
  // The answer is refused and still delivers its list, so the reset must hand back the items as
  // well as the error.
  EngineScript listed = Refuse({0x20000543});
  listed.fill = FakeEngineControl::PutList(2, {&first, &second});
  FakeEngineControl::Script(DBE_METHOD_GetItemList, listed);
  std::vector<CQuillet *> deleted;
  EngineScript deleteScript;
  deleteScript.fill = [&deleted](CQuillet *items, CQuillet *) {
    CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(items);
    if (!list) return;
    CDBE_Index index(0);
    // GetNextValue moves the index on, and the loop ends at the first value that tests false.
    for (CDBE_Param value = list->GetNextValue(index); value; value = list->GetNextValue(index))
      deleted.push_back(value.GetObject());
  };
  FakeEngineControl::Script(DBE_METHOD_DeleteItem, deleteScript);
  router_->PushRequest("typed ahead");
  // A status message shown before: the reset clears it.
  router_->ShowMessageBox(nullptr, "Stale", "VYX", 6);
  ASSERT_TRUE(testkit::pump_until([this] { return StatusMessage() == "Stale"; }));
  CDBE_Target owner;
  EXPECT_EQ(router_->DeleteAllItems(&owner), ROUTER_Ok);
  // The two listed items come first, in list order, and the error object of the refused answer
  // comes last.
  ASSERT_EQ(deleted.size(), 3u);
  EXPECT_EQ(deleted[0], &first);
  EXPECT_EQ(deleted[1], &second);
  CDBE_Error *error = dynamic_cast<CDBE_Error *>(deleted[2]);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(CRouter::HighestCode(error), 0x20000543u);
  // The list is asked for again after the first answer; only that first one was scripted with
  // items.
  EXPECT_EQ(EngineCalls(DBE_METHOD_GetItemList), 2);
  char *line = nullptr;
  EXPECT_EQ(router_->PopRequest(line), 0);
  // The status text changes through the message loop, so the messages still waiting are run before
  // it is read.
  testkit::pump_pending();
  EXPECT_EQ(StatusMessage(), "");
}

// ------------------------------------------------------------------ execution
TEST_P(RouterOperationsTest, GoOnAUnitMarkedRunningSendsNothing) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(true);
  EXPECT_EQ(router_->Go(&thread), ROUTER_Ok);
  EXPECT_EQ(EngineCalls(DBE_METHOD_Go), 0);
  thread.SetTerminated(true);
  // The running mark is taken off so that the thread's termination is the only thing left that can
  // hold back the step.
  unit->SetRunning(false);
  EXPECT_EQ(router_->Step(&thread), ROUTER_Ok);  // a terminated thread is not stepped either
  EXPECT_EQ(EngineCalls(DBE_METHOD_Step), 0);
}

// A run request the engine refuses: the unit is not running, the request
// is over for whoever waits, tracing stops and the busy indicator it began
// ends (no event will end it), its text gone from the status bar.
struct RefusedRunCase {
  const char *name;
  // A pointer to the router's method lets one test body run Go, Step and StepIn; all three take
  // the thread alone.
  unsigned long (CRouter::*request)(CDBE_Thread *);
  int method;
  const char *progress;
};
const RefusedRunCase kRefusedRunCases[] = {
    {"Go", &CRouter::Go, DBE_METHOD_Go, "Running Image"},
    {"Step", &CRouter::Step, DBE_METHOD_Step, "Stepping Image"},
    {"Step In", &CRouter::StepIn, DBE_METHOD_StepIn, "Stepping Image"},
};

TEST_P(RouterOperationsTest, ARefusedRunRequestEndsTheRequestAndTheBusyIndicator) {
  for (const RefusedRunCase &c : kRefusedRunCases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    FakeEngineControl::Reset();
    testkit::MessageBoxSink boxes;
    CDBE_Thread thread("main thread");
    router_test::ObjectsScope objects(site_man_);
    CUnit *unit = MakeUnit(&thread);
    HMODULE trace = nullptr;
    if (RealShell()) {
      // Tracing switched on through the frame's trace support over the trace
      // library's stand-in.
      trace = router_test::TraceStandIn();
      ASSERT_NE(trace, nullptr);
      main_frame_.SetTraceLibrary(trace);
      router_test::SetTraceAnswer(trace, "Trace_EnableTracing", 1);
      ASSERT_EQ(MainFrame()->EnableTracing(TRUE), 1);
      router_test::TraceStandIn();  // its calls forgotten
    } else {
      frame_.tracing = TRUE;
      frame_.tracing_started = frame_.tracing_stopped = 0;
    }
    // Read afresh in each row, so that the check below looks at the difference this one request
    // makes.
    int done_before = RequestsDone();
    FakeEngineControl::Script(c.method, Refuse({4098}));
    EXPECT_EQ((router_->*c.request)(&thread), 4098u);
    EXPECT_FALSE(unit->IsRunning());
    EXPECT_EQ(RequestsDone(), done_before + 1);
    if (RealShell()) {
      // Tracing starts before the engine's answer is known, so a refusal has to stop it again.
      EXPECT_EQ(router_test::TraceCalls(trace),
                (std::vector<std::string>{"Trace_StartTracing()", "Trace_StopTracing()"}));
      // Tracing is switched off while the library is still set, and only then is the library taken
      // away.
      MainFrame()->EnableTracing(FALSE);
      main_frame_.SetTraceLibrary(nullptr);
    } else {
      EXPECT_EQ(frame_.tracing_started, 1);
      EXPECT_EQ(frame_.tracing_stopped, 1);
    }
    EXPECT_EQ(ProgressTexts().back(), c.progress);
    EXPECT_FALSE(ProgressOn());
    if (RealShell()) {
      EXPECT_EQ(Pane(1), "");
    }
  }
}

struct SetPCCase {
  const char *name;
  int question;  // answer to 61508
  // Answers for the Set PC dialog, in order; empty where the dialog must not open.
  std::vector<INT_PTR> dialog;
  int engine_calls;
  int dialogs;
  size_t notified;
};
// The refused call is counted in `engine_calls`. Confirming both the question and the dialog makes
// it 2 and tells the views once. Cancelling at either point leaves it at 1 with nobody told.
const SetPCCase kSetPCCases[] = {
    {"confirmed and retried", IDOK, {IDOK}, 2, 1, 1},
    {"confirmed, dialog cancelled", IDOK, {IDCANCEL}, 1, 1, 0},
    {"question cancelled", IDCANCEL, {}, 1, 0, 0},
};

TEST_P(RouterOperationsTest, SetPCOutsideTheStackAsksAndRetriesThroughTheDialog) {
  for (const SetPCCase &c : kSetPCCases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    FakeEngineControl::Reset();
    CDBE_Thread thread("main thread");
    router_test::ObjectsScope objects(site_man_);
    MakeUnit(&thread);
    CDBEC_SetPCRequest request(&thread);
    // Only the first call is refused, so the retry through the dialog goes through.
    FakeEngineControl::Script(DBE_METHOD_SetPC, Refuse({14658}));
    dialogs().set_pc_answers.assign(c.dialog.begin(), c.dialog.end());
    testkit::MessageBoxSink boxes({c.question});
    // The status is ROUTER_Ok in every row, also when the user cancels.
    EXPECT_EQ(router_->SetPC(&request), ROUTER_Ok);
    EXPECT_EQ(EngineCalls(DBE_METHOD_SetPC), c.engine_calls);
    EXPECT_EQ(int(dialogs().set_pc_shown.size()), c.dialogs);
    EXPECT_EQ(Notifications(SITE_ExecutionState).size(), c.notified);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(
        boxes.boxes()[0].text,
        "The new PC would not be consistent with the current stack. Do you wish to continue with the request?");
  }
}

// A register write that moves the thread's PC is told to the unit's views as
// a set PC is (the execution state changed, the selected frame the innermost
// again); one that leaves the PC, or one the engine refuses, is not.
struct RegisterWriteCase {
  const char *name;
  // Where the engine leaves the PC after the write; each row starts at 0x8088.
  unsigned long long pc_after;
  bool refused;
  size_t notified;
};
// In the second row `after` is a different line object with the same address, 0x8088, so the
// addresses must be compared and not the objects. In the third the thread does move to 0x80c8, and
// the refusal alone keeps the views from being told.
const RegisterWriteCase kRegisterWriteCases[] = {
    {"the PC moved", 0x80c8, false, 1},
    {"the PC stays", 0x8088, false, 0},
    {"the write refused", 0x80c8, true, 0},
};

TEST_P(RouterOperationsTest, ARegisterWriteThatMovesThePCShowsTheNewPlace) {
  for (const RegisterWriteCase &c : kRegisterWriteCases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    FakeEngineControl::Reset();
    testkit::MessageBoxSink boxes;
    // The thread's place and scope outlive it and its unit.
    CDBE_AsmLine before(0x8088), after(c.pc_after);
    CDBE_VariableScope scope;
    CDBE_CallStackEntry selected("main");
    CDBE_Thread thread("main thread");
    router_test::ObjectsScope objects(site_man_);
    CUnit *unit = MakeUnit(&thread);
    thread.SetAsmLine(&before);
    thread.SetVariableScope(&scope);
    scope.SetCallStackEntry(&selected);
    CDBE_RegBank bank("Current");
    bank.SetThread(&thread);
    CDBE_Reg reg("pc");
    reg.SetBank(&bank);
    EngineScript write = c.refused ? Refuse({4098}) : EngineScript();
    // Moves the thread while the write is being carried out, as an engine would. The router must
    // therefore know the old PC from before the call.
    write.fill = [&](CQuillet *, CQuillet *) { thread.SetAsmLine(&after); };
    FakeEngineControl::Script(DBE_METHOD_SetData, write);
    router_->SetData(&reg);
    std::vector<router_test::Told> told = Notifications(SITE_ExecutionState);
    // An assertion that ends the test, because `told[0]` is read below whenever a notification is
    // expected.
    ASSERT_EQ(told.size(), c.notified);
    if (c.notified) {
      EXPECT_EQ(told[0].unit, unit);
      // The selected frame is cleared from the scope, which stands for the innermost frame being
      // selected again.
      EXPECT_EQ(scope.GetCallStackEntry(), nullptr);
    }
  }
}

struct StopCase {
  const char *name;
  std::vector<unsigned long> codes;
  size_t output_lines;
};
// The last code decides. With 4673 at the end nothing is printed, even after a 4098; with 4098
// behind it one output line appears.
const StopCase kStopCases[] = {
    {"4673 alone", {4673}, 0},
    {"4673 last", {4098, 4673}, 0},
    {"4673 with a later error", {4673, 4098}, 1},
};

TEST_P(RouterOperationsTest, StopRefusedBecauseNotRunningTellsTheConsole) {
  for (const StopCase &c : kStopCases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    FakeEngineControl::Reset();
    testkit::MessageBoxSink boxes;
    CDBE_Thread thread("main thread");
    router_test::ObjectsScope objects(site_man_);
    CUnit *unit = MakeUnit(&thread);
    FakeEngineControl::Script(DBE_METHOD_Stop, Refuse(c.codes));
    EXPECT_EQ(router_->Stop(&thread, DBE_BREAK_Hardware), ROUTER_Ok);
    // The break mode is recorded on the thread even though the engine refused the stop.
    EXPECT_EQ(thread.GetBreakMode(), DBE_BREAK_Hardware);
    // The unit's Console view was told the program stopped.
    EXPECT_EQ(views().unit_requests(unit, PROCVIEW_Console, SITE_ConsoleStopped).size(), 1u);
    EXPECT_EQ(views().output_lines(1).size(), c.output_lines);
    EXPECT_EQ(EngineCalls(DBE_METHOD_DeleteItem), 1);  // the error went back
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

TEST_P(RouterOperationsTest, EvaluateReportsOnlyWhenAsked) {
  {
    testkit::MessageBoxSink boxes;
    FakeEngineControl::Script(DBE_METHOD_CreateItem, Refuse({2626}));
    CDBE_Expression expression;
    CDBEC_Single single;
    // Without reporting, the refusal is turned into ROUTER_Ok and no box appears, yet the error
    // object must still go back to the engine.
    EXPECT_EQ(router_->Evaluate(&expression, &single, FALSE), ROUTER_Ok);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(EngineCalls(DBE_METHOD_DeleteItem), 1);
  }
  {
    testkit::MessageBoxSink boxes({IDOK});
    FakeEngineControl::Script(DBE_METHOD_CreateItem, Refuse({2626}));
    CDBE_Expression expression;
    CDBEC_Single single;
    // With reporting, the same refusal shows one box and its code is returned to the caller.
    EXPECT_EQ(router_->Evaluate(&expression, &single, TRUE), 2626u);
    EXPECT_EQ(boxes.boxes().size(), 1u);
  }
}

// ------------------------------------------------------------------ data
TEST_P(RouterOperationsTest, InternalVariablesWithoutATargetAnswer8AndCallNothing) {
  CDBEC_List list;
  EXPECT_EQ(router_->GetInternalList(&list), ROUTER_Ok);
  // The router returns before it reaches the engine, so the log stays empty and the caller's list
  // is left as it was.
  EXPECT_TRUE(FakeEngineControl::Log().empty());
  EXPECT_EQ(list.GetNumEntries(), 0);
}

// The connected target is set on the fake frame (the shell's frame connects
// only through its own target environment, which the start-up tests run).
TEST_P(RouterOperationsFakeFrameTest, InternalVariablesRefreshTheStatisticsTable) {
  CDBE_Target target;
  frame_.connected_target = &target;
  CDBE_Value statistics("stats"), other("other");
  // Both values have the same type, so only the expression string can tell the statistics from the
  // other variable.
  statistics.SetType(static_cast<tagVAR_TYPE>(64));
  statistics.SetExprString("$statistics");
  other.SetType(static_cast<tagVAR_TYPE>(64));
  other.SetExprString("$cycles");
  FakeEngineControl::Script(DBE_METHOD_GetInternalList, EngineScript());  // the caller's list
  EngineScript fresh;
  // The statistics come second, so the router has to look past the first entry to find them.
  fresh.fill = FakeEngineControl::PutList(2, {&other, &statistics});
  FakeEngineControl::Script(DBE_METHOD_GetInternalList, fresh);
  CDBEC_List list;
  EXPECT_EQ(router_->GetInternalList(&list), ROUTER_Ok);
  EXPECT_EQ(EngineCalls(DBE_METHOD_GetInternalList), 2);
  EXPECT_EQ(site_host_.statistics.refreshed, std::vector<CDBE_Value *>{&statistics});
  std::vector<unsigned long> deleted;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == DBE_METHOD_DeleteItem) deleted.push_back(call.first);
  // Both items of the refresh list are handed back in list order, including the one that was
  // passed to the statistics table.
  EXPECT_EQ(deleted, (std::vector<unsigned long>{other.Handle(), statistics.Handle()}));
}

struct DirectoryCase {
  const char *name;
  std::vector<const char *> listed;
  const char *engine_directory;
  std::vector<std::string> after;
};
// Directories match regardless of case and of a separator at the end, whether backslash or slash:
// "c:\src/" finds "C:\src". A match keeps the entry as it was written, a new directory goes to the
// end, and an empty one is not added.
const DirectoryCase kDirectoryCases[] = {
    {"new", {}, "C:\\src", {"C:\\src"}},
    {"listed in another case", {"c:\\SRC"}, "C:\\src", {"c:\\SRC"}},
    {"listed with a separator", {"C:\\src\\"}, "C:\\src", {"C:\\src\\"}},
    {"asked with a separator", {"C:\\src"}, "c:\\src/", {"C:\\src"}},
    {"another directory", {"C:\\lib"}, "C:\\src", {"C:\\lib", "C:\\src"}},
    {"empty", {"C:\\lib"}, "", {"C:\\lib"}},
};

// The connected target is set on the fake frame, as above.
TEST_P(RouterOperationsFakeFrameTest, AFileReadAddsTheSourceDirectoryOnlyOnce) {
  CDBE_Target target;
  CDBE_GlobalOptions options;
  target.SetGlobalOptions(&options);
  frame_.connected_target = &target;
  for (const DirectoryCase &c : kDirectoryCases) {
    SCOPED_TRACE(c.name);
    frame_.source_directories.RemoveAll();
    for (const char *directory : c.listed) frame_.source_directories.Add(directory);
    options.SetSourceDirectory(c.engine_directory);
    CDBE_File file("main.c");
    EXPECT_EQ(router_->GetData(&file), ROUTER_Ok);
    // The second read finds the directory that the first one added, so the list must not grow
    // again.
    EXPECT_EQ(router_->GetData(&file), ROUTER_Ok);  // read twice
    std::vector<std::string> after;
    for (int i = 0; i < frame_.source_directories.GetSize(); i++)
      after.push_back(static_cast<const char *>(frame_.source_directories[i]));
    EXPECT_EQ(after, c.after);
  }
}

TEST_P(RouterOperationsTest, OpenFileReadsTheFileAndHandsItBackWhenUnreadable) {
  testkit::MessageBoxSink boxes;
  CDBE_File file("main.c");
  EngineScript open;
  open.fill = FakeEngineControl::PutSingle(2, &file);
  FakeEngineControl::Script(DBE_METHOD_OpenFile, open);
  // Opening works but reading the contents fails, so the router is left holding a file it cannot
  // use.
  FakeEngineControl::Script(DBE_METHOD_GetData, Refuse({4098}));
  CDBEC_FileRequest request("main.c");
  CDBEC_Single single;
  EXPECT_EQ(router_->OpenFile(&request, &single), 4098u);
  // The container is emptied, so the caller cannot pick up a file that has gone back to the
  // engine.
  EXPECT_FALSE(single.GetValue());
  bool handedBack = false;
  for (const testkit::EngineCall &call : FakeEngineControl::Log())
    if (call.dispid == DBE_METHOD_DeleteItem && call.first == file.Handle()) handedBack = true;
  EXPECT_TRUE(handedBack);
  // Readable: the file stays in the container.
  FakeEngineControl::Script(DBE_METHOD_OpenFile, open);
  EXPECT_EQ(router_->OpenFile(&request, &single), ROUTER_Ok);
  EXPECT_EQ(single.GetValue().GetObject(), &file);
}

// Each test of the suite runs once for every shell kind listed here, so its expectations must hold
// for all of them or branch on RealShell().
VYX_TEST_OVER_SHELLS(RouterOperationsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(RouterOperationsFakeFrameTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealBars);

}  // namespace router_operations_test
