// The engine-thread side of the router with real threads: waiting and
// non-waiting events, the shut-down, the input-line queue and the console
// requests by kind, the engine thread's message box while the GUI thread
// sits in a nested loop, and the release of waits when the window goes.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace router_events_test {

using router_engine_test::EngineThread;
using router_engine_test::HeadlessEngineTest;
using testkit::EngineEvent;
using testkit::EngineScript;
using testkit::FakeEngineControl;

// A console request that keeps what the router left in it when the engine
// destroys it.
struct KeptIORequest : public CDBEC_IORequest {
  KeptIORequest(CDBE_Thread *thread, int kind, const char *text) : CDBEC_IORequest(thread, kind), text_(text) {
    SetBuffer(&text_[0]);
    SetLength(static_cast<unsigned short>(text_.size()));
    SetIncomplete(true);
  }
  ~KeptIORequest() override { last_answer() = GetAnswer(); }
  static unsigned long &last_answer() {
    static unsigned long answer = 0;
    return answer;
  }
  std::string text_;
};

class RouterEventsTest : public HeadlessEngineTest {};

TEST_P(RouterEventsTest, AWaitingEventHoldsTheEngineThreadUntilItsHandlerRan) {
  testkit::MessageBoxSink boxes;  // no box is expected
  CDBEC_Event event;
  EngineThread engine([this, &event] { router_->DBEE_ThreadCreated(CDBE_Param(), &event); });
  // The GUI thread does not pump: once the event is pending, the engine
  // thread stays held inside its call.
  ASSERT_TRUE(testkit::wait_until([this] { return router_->IsEngineEventPending(); }));
  EXPECT_FALSE(engine.done());
  ASSERT_TRUE(testkit::pump_until(engine.is_done()));
  EXPECT_FALSE(router_->IsEngineEventPending());
  EXPECT_EQ(views().output_lines(1), std::vector<std::string>{"Thread created event in main thread"});
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(RouterEventsTest, EventsOfTheFakeEnginesWorkerThreadReachTheirHandlers) {
  // ExecutionStarted waits for its handler; Interrupted does not wait.
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  site_man_->SelectUnit(unit);
  EngineEvent started;
  started.kind = testkit::EE_ExecutionStarted;
  started.make_container = [&thread]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->SetOriginator(&thread);
    list->AddValue(&thread);
    return list;
  };
  EngineEvent interrupted;
  interrupted.kind = testkit::EE_Interrupted;
  interrupted.make_container = [&thread]() -> CDBEC_Event * { return new CDBEC_Event(&thread); };
  EngineScript script;
  script.events = {started, interrupted};
  FakeEngineControl::Script(DBE_METHOD_Method29, script);
  router_->Engine().Method29(CDBE_Param());
  ASSERT_TRUE(testkit::pump_until([] {
    for (const testkit::EngineCall &call : FakeEngineControl::Log())
      if (call.dispid == DBE_METHOD_PollExecution) return true;
    return false;
  }));
  EXPECT_TRUE(unit->IsRunning());
  // The interrupted thread was polled at once (its unit's thread is accessible).
  std::vector<testkit::EngineCall> log = FakeEngineControl::Log();
  EXPECT_EQ(log.back().dispid, DBE_METHOD_PollExecution);
  EXPECT_EQ(log.back().first, thread.Handle());
  EXPECT_FALSE(router_->IsEngineEventPending());
}

TEST_P(RouterEventsTest, WhileShuttingDownAStopReturnsAtOnceAndIsNotPosted) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(true);
  router_->SetShuttingDown(TRUE);
  CDBEC_Exec exec;
  exec.SetOriginator(&thread);
  exec.AddThread(&thread);
  EngineThread engine([this, &exec] { router_->DBEE_ExecutionStopped(CDBE_Param(), &exec); });
  DWORD start = ::GetTickCount();
  while (!engine.done() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(5);
  EXPECT_TRUE(engine.done());  // without any pumping
  testkit::pump_pending();
  EXPECT_TRUE(unit->IsRunning());  // no stop was handled
  EXPECT_TRUE(Notifications(SITE_ExecutionState).empty());
  EXPECT_TRUE(router_->IsEngineEventPending());  // set also while shutting down
  router_->SetShuttingDown(FALSE);
}

TEST_P(RouterEventsTest, QueuedLinesAreCopiesAndReachReadRequestsOldestFirst) {
  // The pushed text's buffer is reused for the second line, as the console
  // view does: the queue must hold copies.
  char buffer[16];
  std::strcpy(buffer, "first");
  router_->PushRequest(buffer);
  std::strcpy(buffer, "second");
  router_->PushRequest(buffer);
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  CDBEC_IORequest first(&thread, 9), second(&thread, 9);
  std::string firstText, secondText;
  unsigned long firstAnswer = 0, secondAnswer = 0;
  const char *firstBuffer = nullptr;
  const char *secondBuffer = nullptr;
  EngineThread engine([&] {
    router_->DBEE_IORequest(CDBE_Param(), &first);
    firstText.assign(first.GetBuffer(), first.GetLength());
    firstAnswer = first.GetAnswer();
    firstBuffer = first.GetBuffer();
    router_->DBEE_IORequest(CDBE_Param(), &second);
    secondText.assign(second.GetBuffer(), second.GetLength());
    secondAnswer = second.GetAnswer();
    secondBuffer = second.GetBuffer();
  });
  ASSERT_TRUE(testkit::pump_until(engine.is_done()));
  EXPECT_EQ(firstText, "first");
  EXPECT_EQ(secondText, "second");
  EXPECT_EQ(firstAnswer, 4u);
  EXPECT_EQ(secondAnswer, 4u);
  EXPECT_NE(firstBuffer, secondBuffer);  // each request keeps its own copy
  EXPECT_FALSE(first.IsIncomplete());
  char *left = nullptr;
  EXPECT_EQ(router_->PopRequest(left), 0);
  // Both requests went on to the comms channel view on the GUI thread.
  ASSERT_TRUE(testkit::pump_until([this] { return RoutedRequests().size() == 2; }));
  EXPECT_EQ(RoutedRequests()[0].view, PROCVIEW_Comms);
  EXPECT_EQ(RoutedRequests()[0].code, SITE_ConsoleInput);
}

TEST_P(RouterEventsTest, AReadRequestWithAnEmptyQueueIsAnsweredZero) {
  CDBE_Thread thread("main thread");
  CDBEC_IORequest request(&thread, 9);
  request.SetAnswer(99);
  request.SetIncomplete(true);
  unsigned long answer = 1;
  bool incomplete = true;
  EngineThread engine([&] {
    router_->DBEE_IORequest(CDBE_Param(), &request);
    answer = request.GetAnswer();
    incomplete = request.IsIncomplete();
  });
  ASSERT_TRUE(testkit::pump_until(engine.is_done()));
  testkit::pump_pending();
  EXPECT_EQ(answer, 0u);
  EXPECT_FALSE(incomplete);
}

// A read-line request routed to the comms channel view: the lines queued
// before it, the lines the view types in answer (one per routing, then none),
// how often it is routed and what the queue holds afterwards.  A view that
// leaves the request as it is types nothing, also when the engine thread
// answered it from the queue.
struct ReadLineCase {
  const char *name;
  std::vector<std::string> queued;
  std::vector<std::string> typed;
  size_t routings;
  std::vector<std::string> queue_after;
};
const ReadLineCase kReadLines[] = {
    {"queued line, view leaves it", {"first"}, {}, 1, {}},
    {"no line, view leaves it", {}, {}, 1, {}},
    {"no line, view types two", {}, {"a", "b"}, 3, {"a", "b"}},
    {"queued line, view types one", {"first"}, {"a"}, 2, {"a"}},
};

TEST_P(RouterEventsTest, AReadRequestIsRoutedAgainOnlyWhileTheViewTypesNewLines) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  for (const ReadLineCase &c : kReadLines) {
    SCOPED_TRACE(c.name);
    views().requests.clear();
    router_->ClearRequests();
    for (const std::string &line : c.queued) router_->PushRequest(line.c_str());
    // The view: at each request 31 it types the next line, while there is one.
    size_t next = 0;
    std::string typed;
    views().on_request = [&](const vyx_fakes::BarRequest &request) {
      if (request.code != SITE_ConsoleInput || next >= c.typed.size()) return;
      CTEV3IORequest *io = reinterpret_cast<CTEV3IORequest *>(request.data.GetWord());
      typed = c.typed[next++];
      io->GetRequest()->SetBuffer(&typed[0]);
      io->GetRequest()->SetLength(static_cast<unsigned short>(typed.size()));
      io->GetRequest()->SetAnswer(4);
    };
    KeptIORequest request(&thread, 9, "");
    ASSERT_TRUE(Raise([&](CRouter *router) { router->DBEE_IORequest(CDBE_Param(), &request); }));
    views().on_request = nullptr;
    EXPECT_EQ(RoutedRequests().size(), c.routings);
    std::vector<std::string> left;
    for (char *line = nullptr; router_->PopRequest(line);) {
      left.push_back(line);
      delete[] line;
    }
    EXPECT_EQ(left, c.queue_after);
  }
}

TEST_P(RouterEventsTest, ClearRequestsEmptiesTheQueue) {
  router_->PushRequest("one");
  router_->PushRequest("two");
  router_->ClearRequests();
  char *line = nullptr;
  EXPECT_EQ(router_->PopRequest(line), 0);
}

TEST_P(RouterEventsTest, AMessageBoxRequestIsAnsweredWhileTheGuiThreadSitsInTheImageLoadLoop) {
  testkit::MessageBoxSink boxes({IDNO});
  CDBE_Processor processor("core");
  CDBE_Image image("prog.axf");
  image.SetProcessor(&processor);
  router_test::ObjectsScope objects(site_man_);
  EngineEvent box;
  box.kind = testkit::EE_IORequest;
  box.make_container = []() -> CDBEC_Event * {
    KeptIORequest *request = new KeptIORequest(nullptr, 7, "Continue?");
    request->SetStyle(2);  // Yes and No
    return request;
  };
  EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  loaded.delay_ms = 100;
  loaded.make_container = [&processor, &image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(&processor);
    event->AddValue(&image);
    return event;
  };
  EngineScript script;
  script.events = {box, loaded};
  FakeEngineControl::Script(DBE_METHOD_LoadImage, script);
  CDBEC_FileRequest request("prog.axf");
  request.AddProcessor(&processor);
  KeptIORequest::last_answer() = 77;
  ShowSplash();
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);
  // The box was shown on the engine's worker thread, not on this one.
  std::vector<testkit::MessageBoxSink::Box> shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Continue?");
  EXPECT_EQ(shown[0].caption, "VYX");
  EXPECT_NE(shown[0].thread, ::GetCurrentThreadId());
  EXPECT_EQ(KeptIORequest::last_answer(), 3u);  // No
  if (RealShell()) {
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);  // hidden before the box
  } else {
    EXPECT_GE(dialogs().splash_hidden, 1);  // hidden before the box
  }
  EXPECT_EQ(ImagesLoaded(), 1u);
}

TEST_P(RouterEventsTest, ConsoleOutputDuringTheTargetLoadDoesNotDeadlock) {
  // Kind 6 holds the engine thread until the GUI thread has handled it; the
  // GUI thread meanwhile waits for the target configuration.
  CDBE_Thread thread("main thread");
  CDBE_Target target;
  EngineEvent output;
  output.kind = testkit::EE_IORequest;
  output.make_container = [&thread]() -> CDBEC_Event * { return new KeptIORequest(&thread, 6, "hello\n"); };
  EngineEvent config;
  config.kind = testkit::EE_GotTargetConfig;
  config.make_container = [&target]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(&target);
    return list;
  };
  EngineScript script;
  script.events = {output, config};
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, script);
  CDBEC_Single single;
  CDBE_Environment connection;
  EXPECT_EQ(router_->LoadTarget(&connection, &single), nullptr);
  EXPECT_EQ(single.GetValue().GetObject(), &target);
  EXPECT_EQ(views().output_lines(2), std::vector<std::string>{"hello"});
}

TEST_P(RouterEventsTest, AnUndeliveredWaitEndsWhenTheRouterWindowIsDestroyed) {
  CDBEC_Event event;
  EngineThread engine([this, &event] { router_->DBEE_TargetReset(CDBE_Param(), &event); });
  DWORD start = ::GetTickCount();
  while (!router_->IsEngineEventPending() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(1);
  ::Sleep(50);  // posted, never dispatched
  ASSERT_FALSE(engine.done());
  router_->DestroyWindow();
  start = ::GetTickCount();
  while (!engine.done() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(5);
  EXPECT_TRUE(engine.done());
  EXPECT_TRUE(views().output_lines(1).empty());  // the handler never ran
}

TEST_P(RouterEventsTest, AfterTheWindowIsGoneNoEventWaits) {
  router_->DestroyWindow();
  CDBEC_Event event;
  EngineThread engine([this, &event] { router_->DBEE_ExecutionStarted(CDBE_Param(), &event); });
  DWORD start = ::GetTickCount();
  while (!engine.done() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(5);
  EXPECT_TRUE(engine.done());
}

TEST_P(RouterEventsTest, SettingTheShutDownReleasesAWaitingEngineThread) {
  CDBEC_Event event;
  EngineThread engine([this, &event] { router_->DBEE_ProcessorPanicked(CDBE_Param(), &event); });
  DWORD start = ::GetTickCount();
  while (!router_->IsEngineEventPending() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(1);
  ::Sleep(50);
  ASSERT_FALSE(engine.done());
  router_->SetShuttingDown(TRUE);
  start = ::GetTickCount();
  while (!engine.done() && ::GetTickCount() - start < testkit::kGenerousWaitMs) ::Sleep(5);
  EXPECT_TRUE(engine.done());
  testkit::pump_pending();  // the stale message finds its wait gone and does nothing
  EXPECT_TRUE(views().output_lines(1).empty());
  router_->SetShuttingDown(FALSE);
}

// ------------------------------------------------------------------ console requests by kind
TEST_P(RouterEventsTest, ConsoleOutputWithoutANewlineStaysPending) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(false);  // kind 2 of a thread not running goes as kind 6
  const char *pieces[] = {"abc", "def\nghi", "\n"};
  std::vector<std::vector<std::string>> after;
  for (const char *piece : pieces) {
    ASSERT_TRUE(Raise([&](CRouter *router) {
      KeptIORequest request(&thread, 2, piece);
      router->DBEE_IORequest(CDBE_Param(), &request);
    }));
    after.push_back(views().output_lines(2));
  }
  EXPECT_EQ(after[0], std::vector<std::string>{});
  EXPECT_EQ(after[1], std::vector<std::string>{"abcdef"});
  EXPECT_EQ(after[2], (std::vector<std::string>{"abcdef", "ghi"}));
}

TEST_P(RouterEventsTest, OutputWithoutAThreadWaitsForTheNextRequestWithOne) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  MakeUnit(&thread);
  ASSERT_TRUE(Raise([&](CRouter *router) {
    KeptIORequest request(nullptr, 6, "early");  // no thread, no current unit
    router->DBEE_IORequest(CDBE_Param(), &request);
  }));
  EXPECT_TRUE(views().output_lines(2).empty());
  ASSERT_TRUE(Raise([&](CRouter *router) {
    KeptIORequest request(&thread, 6, "later\n");
    router->DBEE_IORequest(CDBE_Param(), &request);
  }));
  EXPECT_EQ(views().output_lines(2), (std::vector<std::string>{"early", "later"}));
}

TEST_P(RouterEventsTest, KindTwelveRunsOnTheGuiThreadWhileTheEngineThreadWaits) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(true);
  const DWORD gui = ::GetCurrentThreadId();
  bool engineHeldDuringRouting = false;
  std::shared_ptr<EngineThread> engine;
  // The Console view answers what reaches it.
  views().on_request = [&](const vyx_fakes::BarRequest &routed) {
    if (!routed.processor_view || routed.view != PROCVIEW_Console || routed.kind < 0) return;
    engineHeldDuringRouting = engine && !engine->done();
    CDBEC_IORequest *request =
        static_cast<const CTEV3IORequest *>(static_cast<const void *>(routed.data))->GetRequest();
    request->SetAnswer(5);
    request->SetIncomplete(false);  // the console answered
  };
  // A read request first marks the target as waiting for input.
  KeptIORequest read(&thread, 10, "");
  KeptIORequest answer(&thread, 12, "typed");
  engine = std::make_shared<EngineThread>([&] {
    router_->DBEE_IORequest(CDBE_Param(), &read);
    router_->DBEE_IORequest(CDBE_Param(), &answer);
  });
  ASSERT_TRUE(testkit::pump_until(engine->is_done()));
  testkit::pump_pending();
  ASSERT_EQ(RoutedRequests().size(), 2u);
  EXPECT_EQ(RoutedRequests()[1].kind, 12);
  EXPECT_EQ(RoutedRequests()[1].code, SITE_Update);
  EXPECT_EQ(RoutedRequests()[1].thread, gui);
  EXPECT_TRUE(engineHeldDuringRouting);
  EXPECT_FALSE(router_->IsWaitingForInput());
}

// Every handler of a waiting event lets the engine thread go, also when it
// stops early because the application has no router any more.
struct WaitingCase {
  const char *name;
  void (CRouter::*event)(CDBE_Param, CDBE_Param);
};
const WaitingCase kWaitingEvents[] = {
    {"image loaded", &CRouter::DBEE_ImageLoaded},
    {"memory loaded", &CRouter::DBEE_MemoryLoaded},
    {"memory dumped", &CRouter::DBEE_MemoryDumped},
    {"execution stopped", &CRouter::DBEE_ExecutionStopped},
    {"execution started", &CRouter::DBEE_ExecutionStarted},
    {"watchpoints left scope", &CRouter::DBEE_WatchPointLeftScope},
    {"trace packets read", &CRouter::DBEE_TracePacketsRead},
};

TEST_P(RouterEventsTest, WithoutItsRouterEveryWaitingHandlerStillReleasesTheEngineThread) {
  router_host_.router = nullptr;
  for (const WaitingCase &c : kWaitingEvents) {
    EXPECT_TRUE(Raise([&](CRouter *router) {
      CDBEC_Exec event;  // an execution event is also an event list's kin
      (router->*c.event)(CDBE_Param(), &event);
    })) << c.name;
  }
  router_host_.router = router_;
  EXPECT_TRUE(views().requests.empty());  // no view was told anything
  EXPECT_EQ(RequestsDone(), 0);
}

TEST_P(RouterEventsTest, AConsoleRequestWhoseRoutingThrowsStillReleasesTheEngineThread) {
  testkit::MessageBoxSink boxes;  // the exception is recorded, not shown
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(true);
  views().on_request = [](const vyx_fakes::BarRequest &routed) {
    if (routed.processor_view && routed.view == PROCVIEW_Console && routed.kind >= 0)
      throw std::runtime_error("view failed");
  };
  EXPECT_TRUE(Raise([&](CRouter *router) {
    KeptIORequest request(&thread, 3, "");  // a read that waits
    router->DBEE_IORequest(CDBE_Param(), &request);
  }));
  EXPECT_EQ(RoutedRequests().size(), 1u);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(router_->IsWaitingForInput());
}

// Console requests of a running unit's thread by kind: the view they reach
// (7 the unit's Console, 8 its Comms Channel Viewer, 0 none) with its request
// code, and whether the target is still marked as waiting for input
// afterwards.  Kind 8 goes to the comms channel routing, every other kind to
// the console routing, which passes kinds 1 and 13 to no view.
struct KindCase {
  int kind;
  int view;
  int code;
  bool waiting_after;
};
const KindCase kKinds[] = {
    {2, 7, 17, false}, {3, 7, 31, false}, {4, 7, 17, false}, {5, 7, 31, false}, {8, 8, 17, false},
    {13, 0, 0, false}, {1, 0, 0, false},  {10, 7, 31, true}, {11, 7, 31, true},
};

TEST_P(RouterEventsTest, ConsoleRequestsGoToTheirViewByKind) {
  CDBE_Thread thread("main thread");
  router_test::ObjectsScope objects(site_man_);
  CUnit *unit = MakeUnit(&thread);
  unit->SetRunning(true);
  for (const KindCase &c : kKinds) {
    SCOPED_TRACE(c.kind);
    views().requests.clear();
    // The engine keeps the request until the GUI thread has read it.
    KeptIORequest request(&thread, c.kind, "x");
    ASSERT_TRUE(Raise([&](CRouter *router) { router->DBEE_IORequest(CDBE_Param(), &request); }));
    std::vector<router_test::Routed> routed = RoutedRequests();
    if (c.view == 0) {
      EXPECT_TRUE(routed.empty());
    } else {
      ASSERT_EQ(routed.size(), 1u);
      EXPECT_EQ(routed[0].view, c.view);
      EXPECT_EQ(routed[0].code, c.code);
      EXPECT_EQ(routed[0].kind, c.kind);
    }
    EXPECT_EQ(router_->IsWaitingForInput() != 0, c.waiting_after);
    EXPECT_TRUE(views().output_lines(2).empty());
  }
}

// The diagnostic events release the engine thread and write their fixed
// text to the Output view; none shows a box.
struct DiagnosticCase {
  void (CRouter::*event)(CDBE_Param, CDBE_Param);
  const char *text;
};
const DiagnosticCase kDiagnostics[] = {
    {&CRouter::DBEE_ThreadCreated, "Thread created event in main thread"},
    {&CRouter::DBEE_ThreadTerminated, "Thread terminated event in main thread"},
    {&CRouter::DBEE_TargetReset, "Target reset event in main thread"},
    {&CRouter::DBEE_ProcessorPanicked, "Processor panicked event in main thread"},
    {&CRouter::DBEE_RemoteBreakPointSet, "Remote Breakpoint set event in main thread"},
    {&CRouter::DBEE_RemoteBreakPointDeleted, "Remote break point deleted event in main thread"},
    {&CRouter::DBEE_Panic, "Panic event in main thread"},
};

TEST_P(RouterEventsTest, DiagnosticEventsWriteAnOutputLineAndShowNoBox) {
  testkit::MessageBoxSink boxes;
  for (const DiagnosticCase &c : kDiagnostics) {
    views().requests.clear();
    ASSERT_TRUE(Raise([&](CRouter *router) {
      CDBEC_Event event;
      (router->*c.event)(CDBE_Param(), &event);
    })) << c.text;
    EXPECT_EQ(views().output_lines(1), std::vector<std::string>{c.text});
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

VYX_TEST_OVER_SHELLS(RouterEventsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);

}  // namespace router_events_test
