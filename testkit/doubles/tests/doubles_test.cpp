// The doubles: an engine event raised on the fake engine's worker thread
// reaches a sink made on the test thread; scripted engine answers; the
// recording view control's log, answers and events; the message-box sink; the
// dump log's scratch file.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "engine_methods.h"
#include "test_doubles.h"
#include "window_harness.h"

namespace doubles_test {

// A sink that records its target-configuration event.
class RecordingSink : public CDBEX_EventSink {
 public:
  // Runs on the fake engine's worker thread, so it stores what it sees in plain fields and leaves
  // the checks to the test thread.
  void DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event) override {
    thread = ::GetCurrentThreadId();
    had_error = !!error;
    container_alive = CQuillet::IsLiveObject(event.GetObject());
    // Keeps the handle rather than the pointer, because the container is gone soon after this
    // handler returns. The test later looks the handle up to prove that.
    container_handle = event.GetObject()->Handle();
    CDBE_Index first;
    configuration = static_cast<CDBEC_EventList *>(event)->GetNextValue(first);
    // Must stay the last statement: the atomic increment publishes the plain fields above to the
    // test thread, which reads them only after it has seen the new count.
    calls++;
  }
  std::atomic<int> calls{0};
  DWORD thread = 0;
  // Starts with the value the test rejects, as does container_alive, so a handler that never
  // stored anything cannot pass.
  bool had_error = true;
  bool container_alive = false;
  unsigned long container_handle = 0;
  CDBE_Param configuration;
};

// Hosts the fake engine control in a hidden window. Tests script an answer for a dispatch id,
// invoke it through call(), and then look at the result, the log or a sink's fields.
class EngineDoubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class has to be registered before CreateControl below can instantiate it by its class
    // id.
    testkit::FakeEngineControl::Register();
    // Reset here and again in TearDown, so scripts and log entries do not pass from one test to
    // the next.
    testkit::FakeEngineControl::Reset();
    ASSERT_TRUE(host_.CreateEx(0, AFX_WND_CLASS, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    // The control id 4300 is the one the sinks pass to Create; change both together or no event
    // reaches them.
    ASSERT_TRUE(engine_.CreateControl(FAKE_ENGINE_CLSID, nullptr, 0, CRect(), &host_, 4300));
  }
  void TearDown() override {
    // The control is a child of the host window, so it goes first.
    engine_.DestroyWindow();
    host_.DestroyWindow();
    testkit::FakeEngineControl::Reset();
  }
  // Invokes a method that takes two long arguments. The VTS string must name exactly the arguments
  // that follow it, since InvokeHelper reads them as varargs and the compiler cannot check them.
  long call(long dispid, long first, long second) {
    // Starts at -1 so that a call that never delivers a result cannot be taken for 0, the accepted
    // answer.
    long result = -1;
    engine_.InvokeHelper(dispid, DISPATCH_METHOD, VT_I4, &result, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4),
                         first, second);
    return result;
  }
  // The same for methods with one argument. It needs its own parameter string, because the string
  // fixes how many varargs are read.
  long call(long dispid, long first) {
    long result = -1;
    engine_.InvokeHelper(dispid, DISPATCH_METHOD, VT_I4, &result, reinterpret_cast<const BYTE *>(VTS_I4), first);
    return result;
  }
  CWnd host_;
  CWnd engine_;
};

TEST_F(EngineDoubleTest, TargetConfigurationFromTheWorkerThreadReachesTheSink) {
  RecordingSink sink;
  ASSERT_TRUE(sink.Create(4300u));  // bound to the engine control's id
  // Declared outside the factory below, which captures it by reference, so it outlives the event
  // and its address can be compared at the end.
  CDBE_Target target;
  CDBE_Environment connection;
  testkit::EngineScript script;
  testkit::EngineEvent config;
  config.kind = testkit::EE_GotTargetConfig;
  // A factory rather than a finished container: it allocates a new list when it is called. The
  // test never deletes that list, and checks further down that its handle stops resolving.
  config.make_container = [&target]() -> CDBEC_Event * {
    CDBEC_EventList *list = new CDBEC_EventList;
    list->AddValue(&target);
    return list;
  };
  script.events.push_back(config);
  // The script has to be in place before the call, because the call's answer and its events come
  // from it.
  testkit::FakeEngineControl::Script(DBE_METHOD_LoadTarget, script);

  EXPECT_EQ(call(DBE_METHOD_LoadTarget, long(connection.Handle()), 0), 0);  // accepted
  // Waits by pumping messages on the test thread until the worker's event has arrived. It is an
  // assertion because the sink's fields mean nothing before that.
  ASSERT_TRUE(testkit::pump_until([&] { return sink.calls == 1; }));
  // Shows that the handler ran on another thread and was not called directly from the pump.
  EXPECT_NE(sink.thread, ::GetCurrentThreadId());
  EXPECT_FALSE(sink.had_error);
  EXPECT_TRUE(sink.container_alive);
  EXPECT_EQ(static_cast<CDBE_Target *>(sink.configuration), &target);
  // The container is destroyed once the handler has returned.
  EXPECT_TRUE(testkit::pump_until([&] { return CQuillet::FromHandle(sink.container_handle) == nullptr; }));

  // The call above must be the only one logged, with its two arguments unchanged: the connection's
  // handle and 0.
  std::vector<testkit::EngineCall> log = testkit::FakeEngineControl::Log();
  ASSERT_EQ(log.size(), 1U);
  EXPECT_EQ(log[0].dispid, DBE_METHOD_LoadTarget);
  EXPECT_EQ(log[0].first, connection.Handle());
  EXPECT_EQ(log[0].second, 0UL);
}

TEST_F(EngineDoubleTest, ScriptedErrorsFillsAndDefaults) {
  testkit::EngineScript failing;
  failing.action = testkit::EngineScript::fail;
  failing.error_codes = {5186, 7234};
  failing.reason = 2;
  testkit::FakeEngineControl::Script(DBE_METHOD_GetData, failing);
  CDBE_Value value("v");
  testkit::EngineScript filling;
  filling.fill = testkit::FakeEngineControl::PutSingle(2, &value);
  testkit::FakeEngineControl::Script(DBE_METHOD_CreateItem, filling);

  CDBEC_Single single;
  // The answer to a failed call is not a code but the handle of an error object, which the next
  // line turns back into a pointer. The cast yields null if the handle resolves to nothing or to
  // another type.
  long answer = call(DBE_METHOD_GetData, long(single.Handle()));
  CDBE_Error *error = dynamic_cast<CDBE_Error *>(CQuillet::FromHandle(static_cast<unsigned long>(answer)));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetHighest(), 2);
  EXPECT_TRUE(error->Find(7234));
  EXPECT_EQ(error->GetReason(), 2);
  EXPECT_EQ(call(DBE_METHOD_DeleteItem, answer), 0);  // handed back: the fake destroys it
  EXPECT_EQ(CQuillet::FromHandle(static_cast<unsigned long>(answer)), nullptr);

  CDBE_Expression expr("x");
  // The single goes in as the second argument, and the next check finds the scripted value inside
  // it, so the fill reached the object behind the handle.
  EXPECT_EQ(call(DBE_METHOD_CreateItem, long(expr.Handle()), long(single.Handle())), 0);
  EXPECT_EQ(static_cast<CDBE_Value *>(single.GetValue()), &value);
  EXPECT_EQ(call(DBE_METHOD_GetData, long(single.Handle())), 0);  // the script was used up: accepted
}

// A sink that records the running bit of a thread when execution starts and
// stops.
class ExecutionSink : public CDBEX_EventSink {
 public:
  void DBEE_ExecutionStarted(CDBE_Param, CDBE_Param event) override {
    CDBE_Index first;
    // The start event carries its thread in an event list, while the stop event carries it in a
    // CDBEC_Exec, hence the different casts in the two handlers.
    CDBE_Thread *thread = static_cast<CDBEC_EventList *>(event)->GetNextValue(first);
    // Read inside the handler, since the bit may have changed by the time the test thread looks.
    running_at_start = thread->IsRunning();
    started = ::GetTickCount();
    ++calls;
  }
  void DBEE_ExecutionStopped(CDBE_Param, CDBE_Param event) override {
    CDBE_Index first;
    CDBE_Thread *thread = static_cast<CDBEC_Exec *>(event)->GetNextThreadOut(first);
    running_at_stop = thread->IsRunning();
    stopped = ::GetTickCount();
    ++calls;
  }
  std::atomic<int> calls{0};
  // Each flag starts with the opposite of what the test expects, so both handlers must really have
  // run.
  bool running_at_start = false, running_at_stop = true;
  DWORD started = 0, stopped = 0;
};

TEST_F(EngineDoubleTest, ThreadStaysRunningForTheScriptedTime) {
  ExecutionSink sink;
  ASSERT_TRUE(sink.Create(4300u));
  CDBE_Thread thread("t");
  testkit::EngineScript go;
  // One script supplies both events, the start and, 300 ms later, the stop; the wait below
  // therefore expects two calls.
  go.events = testkit::FakeEngineControl::RunningFor(&thread, 300);
  testkit::FakeEngineControl::Script(DBE_METHOD_Go, go);
  EXPECT_EQ(call(DBE_METHOD_Go, long(thread.Handle())), 0);
  ASSERT_TRUE(testkit::pump_until([&] { return sink.calls == 2; }));
  EXPECT_TRUE(sink.running_at_start);
  EXPECT_FALSE(sink.running_at_stop);
  // Asks for 250 ms, not the full 300, because GetTickCount advances in steps of 10 to 16 ms. The
  // unsigned subtraction stays right even if the tick count wraps between the two events.
  EXPECT_GE(sink.stopped - sink.started, 250UL);
  EXPECT_FALSE(thread.IsRunning());
}

TEST_F(EngineDoubleTest, ScriptedThrowReachesTheCaller) {
  testkit::EngineScript throwing;
  throwing.action = testkit::EngineScript::throw_cpp;
  testkit::FakeEngineControl::Script(DBE_METHOD_Go, throwing);
  // Either handler below sets this: the test asks only that some exception gets out of
  // InvokeHelper, whatever type it has on arrival.
  bool raised = false;
  try {
    call(DBE_METHOD_Go, 1);
  } catch (CException *e) {
    raised = true;
    // MFC exceptions are caught by pointer and must be released with Delete, not with the delete
    // operator.
    e->Delete();
  } catch (...) {
    raised = true;
  }
  EXPECT_TRUE(raised);
}

// ------------------------------------------------------------------ view control
class ViewHost : public CWnd {
 public:
  // The event map passes the control's id first and then the event's own four arguments. Returning
  // TRUE marks the event as handled.
  BOOL OnRequestEvent(UINT nID, long target, long code, LONG_PTR block, long extra) {
    last_id = nID;
    seen.push_back({VIEWEVENT_SiteRequest, target, code, block, extra});
    return TRUE;
  }
  BOOL OnFocusEvent(UINT nID, long word) {
    last_id = nID;
    // A focus event has a single argument. It is kept in the target field and the others are zero,
    // so the test finds its 9 in seen[1].target.
    seen.push_back({VIEWEVENT_Focus, word, 0, 0, 0});
    return TRUE;
  }
  struct Seen {
    int event;
    long target, code;
    LONG_PTR block;
    long extra;
  };
  std::vector<Seen> seen;
  UINT last_id = 0;
  DECLARE_EVENTSINK_MAP()
};
// The range 4200 to 4399 covers the view created with id 4201. Each VTS list must match the
// handler's parameters after the id.
BEGIN_EVENTSINK_MAP(ViewHost, CWnd)
ON_EVENT_RANGE(ViewHost, 4200, 4399, VIEWEVENT_SiteRequest, OnRequestEvent, VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT_RANGE(ViewHost, 4200, 4399, VIEWEVENT_Focus, OnFocusEvent, VTS_I4)
END_EVENTSINK_MAP()

TEST(ViewControlDoubleTest, LogsRequestsWithRecordsAnswersAndFiresEvents) {
  const char *kClsid = "{2B3C4D5E-6F70-4182-93A4-B5C6D7E8F901}";
  testkit::RecordingViewControl::Register(kClsid);
  testkit::RecordingViewControl::Reset();
  ViewHost host;
  ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "views", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd view;
  ASSERT_TRUE(view.CreateControl(kClsid, nullptr, WS_VISIBLE, CRect(0, 0, 50, 20), &host, 4201));

  auto request = [&view](long code, LONG_PTR data) {
    // As in the engine fixture, -1 marks a request that was never answered.
    long answer = -1;
    view.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4 VTS_ADDRESS VTS_I4),
                      code, data, 0L);
    return answer;
  };
  // 27 longs of 4 bytes make 108 bytes, the number in the first word. The log must later hold a
  // copy of exactly that many bytes.
  long init[27] = {108, 0, 5, 1, 7};
  init[26] = 4;  // the tab size, the record's last word
  EXPECT_EQ(request(0, reinterpret_cast<LONG_PTR>(init)), 0);
  testkit::RecordingViewControl::Answer(13, 4);
  EXPECT_EQ(request(13, reinterpret_cast<LONG_PTR>("Memory")), 4);
  struct {
    long kind;
    const char *text;
    LONG_PTR value;
  } output = {1, "Program terminated normally.", 0};
  // The same code, 17, is used with a real record here and with plain numbers below, so the double
  // has to tell the two apart by the value itself.
  request(17, reinterpret_cast<LONG_PTR>(&output));
  // Plain numbers in place of a record's address are logged, not read, and
  // the hook can tell which control got the request.
  HWND seen_window = nullptr;
  testkit::RecordingViewControl::OnRequest(
      [&seen_window](long, LONG_PTR, long) { seen_window = testkit::RecordingViewControl::RequestWindow(); });
  for (LONG_PTR plain : {LONG_PTR(3), LONG_PTR(0xFFFF), LONG_PTR(-1)}) EXPECT_EQ(request(17, plain), 0);
  EXPECT_EQ(seen_window, view.m_hWnd);
  // The window is known only while a request is being handled; afterwards it is null again.
  EXPECT_EQ(testkit::RecordingViewControl::RequestWindow(), nullptr);

  std::vector<testkit::ViewRequest> log = testkit::RecordingViewControl::Log();
  // One request with the init record, one with code 13, one with the output record and three with
  // plain numbers make six.
  ASSERT_EQ(log.size(), 6U);
  for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(log[i].record.empty()) << i;
  ASSERT_EQ(log[0].record.size(), 108U);
  EXPECT_EQ(std::memcmp(log[0].record.data(), init, 108), 0);
  EXPECT_EQ(log[1].code, 13);
  EXPECT_TRUE(log[1].record.empty());
  EXPECT_EQ(log[2].output_kind, 1);
  EXPECT_EQ(log[2].output_text, "Program terminated normally.");

  // Only the address travels with the event, so the host must receive this very pointer and the
  // array has to live until the event is handled.
  long block[4] = {0, 7, 0, 32};
  testkit::RecordingViewControl *control = testkit::RecordingViewControl::Last();
  ASSERT_NE(control, nullptr);
  control->Fire(VIEWEVENT_SiteRequest, 2, 96, reinterpret_cast<LONG_PTR>(block), 0);
  control->Fire(VIEWEVENT_Focus, 9, 0, 0, 0);
  ASSERT_EQ(host.seen.size(), 2U);
  EXPECT_EQ(host.last_id, 4201U);
  EXPECT_EQ(host.seen[0].event, VIEWEVENT_SiteRequest);
  EXPECT_EQ(host.seen[0].target, 2);
  EXPECT_EQ(host.seen[0].code, 96);
  EXPECT_EQ(host.seen[0].block, reinterpret_cast<LONG_PTR>(block));
  EXPECT_EQ(host.seen[1].event, VIEWEVENT_Focus);
  EXPECT_EQ(host.seen[1].target, 9);
  view.DestroyWindow();
  host.DestroyWindow();
}

// ------------------------------------------------------------------ display-format control
TEST(DisplayFormatDoubleTest, FormattedTextIsDrawnInTheTextColourInsideTheRectangle) {
  testkit::FakeDisplayFormatControl::Register();
  testkit::FakeDisplayFormatControl::Reset();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "formats", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd edm;
  ASSERT_TRUE(edm.CreateControl(FAKE_DISPLAY_FORMAT_CLSID, nullptr, 0, CRect(), &host, 4400));

  // A white picture 120 x 40 with the text colour red.
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and a bitmap matched to it could not show red.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 120, 40);
  ::ReleaseDC(nullptr, screen);
  // Kept so that it can be selected back at the end, as a bitmap should not be deleted while a DC
  // still holds it.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all = {0, 0, 120, 40};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(255, 0, 0));

  CDBE_Value value("v");
  value.SetData(42);
  // Formatting and editing both use this record, so the status checked after the edit replaces the
  // one left by the formatting.
  testkit::DisplayRecordView record = {80, 1, 32, 0, {20, 5, 100, 35}, nullptr, dc, &value};
  edm.InvokeHelper(EDM_FormatValue, DISPATCH_METHOD, VT_EMPTY, nullptr,
                   reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_ADDRESS), reinterpret_cast<LONG_PTR>(&record),
                   LONG_PTR(0));
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < 120; x++) {
      // Only pure red counts. Pixels that font smoothing blends with the white ground are ignored,
      // inside and outside alike.
      if (::GetPixel(dc, x, y) != RGB(255, 0, 0)) continue;
      // The right and bottom edges are exclusive, as in any RECT: x runs from 20 to 99 and y from
      // 5 to 34.
      bool in = x >= 20 && x < 100 && y >= 5 && y < 35;
      (in ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(record.status, 32);

  // Editing writes the scripted result and data.
  testkit::FakeDisplayFormatControl::SetEdit(789, 7);
  edm.InvokeHelper(EDM_EditValue, DISPATCH_METHOD, VT_EMPTY, nullptr,
                   reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_ADDRESS), reinterpret_cast<LONG_PTR>(&record),
                   LONG_PTR(0));
  EXPECT_EQ(record.status, 789);
  // The value held 42 before, so 7 can only come from the edit.
  EXPECT_EQ(value.GetData(), 7ULL);
  ASSERT_EQ(testkit::FakeDisplayFormatControl::Log().size(), 2U);
  EXPECT_EQ(testkit::FakeDisplayFormatControl::Log()[1].dispid, EDM_EditValue);

  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  edm.DestroyWindow();
  host.DestroyWindow();
}

// ------------------------------------------------------------------ message boxes and the dump log
TEST(MessageBoxSinkTest, AnswersInOrderAndRecordsTheCaller) {
  // The answers are used up in the order given, one for each box; the last check below confirms
  // that none is left over.
  testkit::MessageBoxSink sink({IDYES, IDNO});
  EXPECT_EQ(AfxShowMessageBox(nullptr, "first", "caption", MB_YESNO), IDYES);
  EXPECT_EQ(AfxShowMessageBox(nullptr, "second", "caption", MB_YESNO), IDNO);
  std::vector<testkit::MessageBoxSink::Box> boxes = sink.boxes();
  ASSERT_EQ(boxes.size(), 2U);
  EXPECT_EQ(boxes[1].text, "second");
  EXPECT_EQ(boxes[1].type, UINT(MB_YESNO));
  EXPECT_EQ(boxes[0].thread, ::GetCurrentThreadId());
  EXPECT_EQ(sink.unused_answers(), 0U);
}

TEST(MessageBoxSinkTest, ABoxNobodyScriptedFailsTheTest) {
  testkit::MessageBoxSink sink;
  // Starts at 0, which differs from IDCANCEL, so the final check proves that the call returned an
  // answer.
  int answer = 0;
  // Passes only if the statement raises exactly one non-fatal failure whose message contains this
  // text. The failure is caught here and does not fail the test.
  EXPECT_NONFATAL_FAILURE(answer = AfxShowMessageBox(nullptr, "surprise", "", MB_OK), "nobody scripted: surprise");
  EXPECT_EQ(answer, IDCANCEL);
}

// Looks only at the configured path and writes no dump.
TEST(DumpLogTest, WindowTestProgramsPointTheDumpLogAtAScratchFile) {
  std::string path = testkit::dump_log_path();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("vyx_dump_"), std::string::npos);
  EXPECT_EQ(path.find("c:\\tev3.dmp"), std::string::npos);
}

}  // namespace doubles_test
