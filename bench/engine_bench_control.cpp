// The engine control's figures: the control made from its CLSID as the
// debugger makes it (its library registered for the current user), its
// methods called through the dispatch interface from this thread, its
// events taken by a sink that notes when each arrives.
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine_bench_figures.h"
#include "engine_bench_lines.h"
#include "framework.h"
#include "quillet.h"

namespace engine_bench {
namespace {

class BenchApp : public CWinApp {
 public:
  BenchApp() : CWinApp("EngineBench") {}
  BOOL InitInstance() override { return TRUE; }
};

// MFC expects one application object, built before it is used. This global is constructed before
// main runs, and control_figures reaches it through AfxGetApp.
BenchApp the_app;

// Given both to the sink and to the control it listens to, so the two must stay the same.
constexpr UINT kEngineId = 0x5E01;

// The events the figures wait for, with the time each last arrived.
class TimingSink : public CDBEX_EventSink {
 public:
  void DBEE_GotTargetConfig(CDBE_Param, CDBE_Param event) override {
    CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(event.GetObject());
    CDBE_Index index(0);
    // Only the first value of the list is taken. Without a list the target becomes null, yet the
    // counter still rises, so open checks the target as well as the wait.
    CQuillet *target = list ? list->GetNextValue(index).GetObject() : nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    target_ = static_cast<CDBE_Target *>(target);
    ++configurations_;
    arrived_.notify_all();
  }
  void DBEE_ImageLoaded(CDBE_Param error, CDBE_Param event) override {
    std::lock_guard<std::mutex> hold(lock_);
    // What the previous load left is dropped first, so image() and file() answer for the latest
    // load only.
    image_ = nullptr;
    files_.clear();
    if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(event.GetObject())) {
      CDBE_Index index(0);
      while (CDBE_Param value = list->GetNextValue(index)) {
        if (value.Type() == QC_Image) image_ = static_cast<CDBE_Image *>(value.GetObject());
        if (value.Type() == QC_File) files_.push_back(static_cast<CDBE_File *>(value.GetObject()));
      }
    }
    // An error that comes together with an image does not count as a failed load.
    load_failed_ = error.GetObject() != nullptr && image_ == nullptr;
    // Raised for a failed load too, which ends the wait at once instead of after the ten seconds;
    // open then finds no image.
    ++loads_;
    arrived_.notify_all();
  }
  void DBEE_ExecutionStarted(CDBE_Param, CDBE_Param) override {
    // The clock is read before the lock is taken, so time spent waiting for the lock does not
    // enter the figure. Nothing waits for this event, so it has no counter and wakes nobody.
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> hold(lock_);
    started_at_ = now;
  }
  void DBEE_ExecutionStopped(CDBE_Param, CDBE_Param) override {
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> hold(lock_);
    stopped_at_ = now;
    ++stops_;
    arrived_.notify_all();
  }

  // Waits until the counter passes the count; false after ten seconds.
  bool wait_configuration(int count) {
    return wait([&] { return configurations_ > count; });
  }
  bool wait_load(int count) {
    return wait([&] { return loads_ > count; });
  }
  bool wait_stop(int count) {
    return wait([&] { return stops_ > count; });
  }

  int configurations() { return read(configurations_); }
  int loads() { return read(loads_); }
  int stops() { return read(stops_); }
  CDBE_Target *target() {
    std::lock_guard<std::mutex> hold(lock_);
    return target_;
  }
  CDBE_Image *image() {
    std::lock_guard<std::mutex> hold(lock_);
    return load_failed_ ? nullptr : image_;
  }
  CDBE_File *file(const char *name) {
    std::lock_guard<std::mutex> hold(lock_);
    for (CDBE_File *file : files_)
      if (file->GetName() == name) return file;
    return nullptr;
  }
  // The last run's ExecutionStarted and ExecutionStopped.
  void last_run(Clock::time_point &started, Clock::time_point &stopped) {
    // Both times are copied under one lock, so an event cannot change one of them between the two
    // copies. They belong to the run just ended when this is called after go() and before the next
    // run.
    std::lock_guard<std::mutex> hold(lock_);
    started = started_at_;
    stopped = stopped_at_;
  }

 private:
  template <typename Condition>
  bool wait(Condition condition) {
    std::unique_lock<std::mutex> hold(lock_);
    // The condition is tested with the lock held and again after each wake-up, since the one
    // condition variable serves three counters. At the timeout the answer is the condition's last
    // value.
    return arrived_.wait_for(hold, std::chrono::seconds(10), condition);
  }
  // Takes the counter by reference so that it is read under the lock; passed by value, it would be
  // read in the caller before the lock is held.
  int read(const int &counter) {
    std::lock_guard<std::mutex> hold(lock_);
    return counter;
  }

  // Guards all the fields below except the condition variable. The event methods write them and
  // the measuring thread reads them.
  std::mutex lock_;
  std::condition_variable arrived_;
  int configurations_ = 0;
  int loads_ = 0;
  int stops_ = 0;
  bool load_failed_ = false;
  CDBE_Target *target_ = nullptr;
  CDBE_Image *image_ = nullptr;
  std::vector<CDBE_File *> files_;
  Clock::time_point started_at_;
  Clock::time_point stopped_at_;
};

// The control's window: its methods by dispatch id.
class Engine : public CWnd {
 public:
  // The control gets an empty rectangle and no visible style. It is looked up by its CLSID, so the
  // library must have been registered before, which control_figures does.
  BOOL Make(CWnd *parent) {
    static const RECT empty = {0, 0, 0, 0};
    return CreateControl("{11E47FC5-48BB-11D2-94DC-006097DFF35E}", nullptr, 0, empty, parent, kEngineId);
  }
  // Objects cross the dispatch interface as their handles in 32-bit integers, with 0 for a null
  // pointer. The callers that check the answer take 0 as success.
  long Call(int id, CQuillet *first, CQuillet *second) {
    long answer = 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4),
                 first ? long(first->Handle()) : 0L, second ? long(second->Handle()) : 0L);
    return answer;
  }
  // For methods with one parameter. The parameter string must match the number of arguments
  // passed, so a two-parameter method with nothing to say in the second is called with an explicit
  // nullptr, which selects the other overload.
  long Call(int id, CQuillet *only) {
    long answer = 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4),
                 only ? long(only->Handle()) : 0L);
    return answer;
  }
};

// One control connected to the simulator with an image loaded on its first
// processor.
class Connection {
 public:
  bool open(const char *image_name) {
    // The order matters: the host window must exist before it can be the control's parent, and the
    // sink is ready before the control that sends it events is made.
    if (!host_.CreateEx(0, AFX_WND_CLASS, "EngineBench", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0) ||
        !sink_.Create(kEngineId) || !engine_.Make(&host_)) {
      printf("control: the engine control was not made\n");
      return false;
    }
    CDBE_Environment environment;
    CDBEC_Single single;
    CDBE_Environment *connected = engine_.Call(6, &environment, &single) == 0 ? single.GetValueOut() : nullptr;
    // A new sink has counted no configuration, so waiting for more than 0 means waiting for the
    // first one.
    if (!connected || engine_.Call(7, connected, nullptr) != 0 || !sink_.wait_configuration(0) || !sink_.target()) {
      printf("control: the engine does not connect to the simulator\n");
      return false;
    }
    CDBE_Index index(0);
    processor_ = sink_.target()->GetNextProcessor(index);
    thread_ = processor_ ? processor_->GetDefaultThread() : nullptr;
    CDBEC_FileRequest request(image_name);
    request.AddProcessor(processor_);
    // Read before the load is asked for, so a load that finishes before the wait begins still
    // counts.
    int loads = sink_.loads();
    if (!thread_ || engine_.Call(9, &request) != 0 || !sink_.wait_load(loads) || !sink_.image()) {
      printf("control: %s does not load\n", image_name);
      return false;
    }
    return true;
  }
  // The control goes before the window that is its parent, and the sink, a member, still exists
  // while both are destroyed. The handles are tested because open can fail before either window is
  // made.
  ~Connection() {
    if (engine_.GetSafeHwnd()) engine_.DestroyWindow();
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
  }

  // Runs the thread (Go) and waits for the stop; false when none came.
  bool go() {
    // Read before the call because a run of one instruction can be over before the wait begins.
    int stops = sink_.stops();
    return engine_.Call(17, thread_) == 0 && sink_.wait_stop(stops);
  }
  // A breakpoint at an address of the image: the engine's record.
  CDBE_BreakPoint *break_at(uint32_t address) {
    CDBE_AsmLine line(address);
    CDBE_BreakPoint asked;
    asked.SetPosition(sink_.image(), &line);
    asked.SetThread(thread_);
    asked.SetTargetCount(1);
    CDBEC_List made;
    if (engine_.Call(4, &asked, &made) != 0) return nullptr;
    CDBE_Index index(0);
    return static_cast<CDBE_BreakPoint *>(made.GetNextValue(index).GetObject());
  }

  CWnd host_;
  TimingSink sink_;
  Engine engine_;
  CDBE_Processor *processor_ = nullptr;
  CDBE_Thread *thread_ = nullptr;
};

bool sample_figures() {
  Connection connection;
  if (!connection.open(kSampleImage)) return false;
  Engine &engine = connection.engine_;

  // The dispatch alone: PollExecution, which the calling thread answers.
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kRoundTrips; ++i) engine.Call(33, connection.thread_, nullptr);
  double seconds = seconds_since(start);
  printf("%-44s %10.0f /s (%d in %.1f ms)\n", "control: calls answered on the calling thread", kRoundTrips / seconds,
         kRoundTrips, seconds * 1e3);

  // A round trip: GetData of an empty list of values, which the engine
  // thread answers without asking the toolbox.
  CDBEC_InList nothing;
  start = Clock::now();
  for (int i = 0; i < kRoundTrips; ++i) {
    if (engine.Call(1, &nothing) != 0) {
      printf("control: GetData failed\n");
      return false;
    }
  }
  seconds = seconds_since(start);
  printf("%-44s %10.0f /s (%d in %.1f ms)\n", "control: method round trips", kRoundTrips / seconds, kRoundTrips,
         seconds * 1e3);

  // Evaluations of pt where fill stands at line 30.
  CDBE_BreakPoint *line30 = connection.break_at(kFillLine30);
  // The address is checked as well as the stop, because pt is evaluated where the thread stands,
  // and a stop elsewhere would measure something else.
  if (!line30 || !connection.go() || !connection.thread_->GetAsmLine() ||
      connection.thread_->GetAsmLine()->GetAddress() != kFillLine30) {
    printf("control: the sample does not stop at line 30 of fill\n");
    return false;
  }
  engine.Call(5, line30);
  CDBE_Expression expression("pt", connection.thread_);
  std::vector<CDBE_Value *> values;
  // Room is made beforehand so that the timed loop does not include growing the vector.
  values.reserve(kEvaluations);
  start = Clock::now();
  for (int i = 0; i < kEvaluations; ++i) {
    CDBEC_Single single;
    CDBE_Value *value = engine.Call(3, &expression, &single) == 0 ? single.GetValueOut() : nullptr;
    // Two elements is the same test the model's evaluations make, so both figures count the same
    // result. An evaluation that gives anything else ends the measurement.
    if (!value || value->GetElementNumber() != 2) {
      printf("control: pt does not evaluate (%d)\n", i);
      return false;
    }
    // The values are kept rather than handed back here, so that the loop times the evaluations
    // alone; handing them back is timed on its own below.
    values.push_back(value);
  }
  seconds = seconds_since(start);
  printf("%-44s %10.0f /s (%d in %.1f ms)\n", "control: evaluations of pt", kEvaluations / seconds, kEvaluations,
         seconds * 1e3);
  CDBEC_InList handed;
  // The list is filled before the clock starts, so only the call is timed.
  for (CDBE_Value *value : values) handed.AddValue(value);
  start = Clock::now();
  engine.Call(5, &handed);
  printf("%-44s %10.2f ms\n", "control: the 10,000 values handed back", seconds_since(start) * 1e3);

  // Go from the start-up's endless loop "halt: B halt" with a breakpoint on
  // it: each run executes the branch once and hits the breakpoint.  The hit
  // lies between the run's ExecutionStarted and its ExecutionStopped, so
  // the time between the two at the sink bounds the hit-to-event time.
  CDBE_AsmLine halt(kHalt);
  CDBEC_SetPCRequest request(connection.thread_);
  request.SetPC(connection.sink_.image(), &halt);
  CDBE_BreakPoint *loop = nullptr;
  // The program counter is set first, and the breakpoint is asked for only if that succeeded.
  if (engine.Call(20, &request, nullptr) != 0 || !(loop = connection.break_at(kHalt))) {
    printf("control: cannot set the breakpoint at the loop\n");
    return false;
  }
  std::vector<double> bounds, whole;
  for (int i = 0; i < kBreakpointRuns; ++i) {
    Clock::time_point asked = Clock::now();
    if (!connection.go()) {
      printf("control: the run did not stop\n");
      return false;
    }
    Clock::time_point started, stopped;
    connection.sink_.last_run(started, stopped);
    bounds.push_back(std::chrono::duration<double>(stopped - started).count());
    // Both spans end at the time noted in the sink, not when go() returns, so waking this thread
    // is left out. With Go called at 0 us, started at 120 and stopped at 200, bounds gets 80 and
    // whole 200. The steady clock makes times from different threads comparable.
    whole.push_back(std::chrono::duration<double>(stopped - asked).count());
  }
  print_spread("control: ExecutionStarted to ExecutionStopped", bounds);
  print_spread("control: Go called to ExecutionStopped", whole);
  engine.Call(5, loop);
  return true;
}

bool lines_figures() {
  Connection connection;
  if (!connection.open(engine_bench_lines::kImageName)) return false;
  CDBE_File *file = connection.sink_.file(engine_bench_lines::kSourceName);
  if (!file) {
    printf("control: the image names no %s\n", engine_bench_lines::kSourceName);
    return false;
  }
  // The whole file in one request, then as the source document asks for
  // it, 512 rows at a time.
  std::vector<double> whole, windows;
  for (int round = 0; round < 10; ++round) {
    CDBEC_LineRequest request;
    request.AskForSource(connection.sink_.image(), file, 0);
    request.SetModeAndOptions(0, 2);
    // Both ends of the range are included and rows count from 0, so 10,000 lines are rows 0 to
    // 9,999.
    request.SetRange(0, engine_bench_lines::kLineCount - 1);
    CDBEC_List lines;
    Clock::time_point start = Clock::now();
    if (connection.engine_.Call(24, &request, &lines) != 0) {
      printf("control: GetLines failed\n");
      return false;
    }
    whole.push_back(seconds_since(start));
    CDBEC_InList handed;
    int count = 0;
    while (CDBE_Param line = lines.GetNextValueOut()) {
      handed.AddValue(line.GetObject());
      ++count;
    }
    // The rows go back before their number is checked, so a wrong count does not keep them.
    connection.engine_.Call(5, &handed);
    if (count != engine_bench_lines::kLineCount) {
      printf("control: GetLines gave %d lines\n", count);
      return false;
    }
    // Each request timed alone; its rows handed back after it.
    double parts = 0;
    for (int first = 0; first < engine_bench_lines::kLineCount; first += 512) {
      CDBEC_LineRequest part;
      part.AskForSource(connection.sink_.image(), file, 0);
      part.SetModeAndOptions(0, 2);
      // The last request is cut at the end of the file: 10,000 lines take 20 requests, and the
      // last one starts at 9,728 and asks for 272 rows instead of 512.
      part.SetRange(first, std::min(first + 511, engine_bench_lines::kLineCount - 1));
      CDBEC_List rows;
      start = Clock::now();
      connection.engine_.Call(24, &part, &rows);
      // Only the call is added to the sum; building the request and handing back its rows fall
      // outside the clock.
      parts += seconds_since(start);
      CDBEC_InList handed_part;
      while (CDBE_Param line = rows.GetNextValueOut()) handed_part.AddValue(line.GetObject());
      connection.engine_.Call(5, &handed_part);
    }
    windows.push_back(parts);
  }
  // Must be taken before the sort, which moves the first round's time from the front. It is
  // printed apart because a first request can carry costs the later ones do not.
  const double first = whole.front();
  std::sort(whole.begin(), whole.end());
  std::sort(windows.begin(), windows.end());
  // Of the ten sorted times, index 5 is taken, the upper of the two middle ones.
  printf("%-44s %10.2f ms (median of 10; the first %.2f ms)\n", "control: GetLines of 10,000 lines, one request",
         whole[whole.size() / 2] * 1e3, first * 1e3);
  printf("%-44s %10.2f ms (median of 10)\n", "control: the same in 512-row requests",
         windows[windows.size() / 2] * 1e3);
  return true;
}

}  // namespace

// The framework and the object library are set up first, then the control's library is registered,
// since each Connection makes its control through that registration.
bool control_figures() {
  AfxGetApp()->InitApplication();
  InitialiseQuilletDLL();
  HMODULE library = ::LoadLibraryA("QorEngine.dll");
  auto reg =
      library
          ? reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void *>(::GetProcAddress(library, "DllRegisterServer")))
          : nullptr;
  if (!reg || reg() != S_OK) {
    printf("control: QorEngine.dll cannot be registered\n");
    return false;
  }
  bool measured = sample_figures();
  // lines_figures stands first so that it runs even when the sample's figures failed; the answer
  // is true only if both were measured.
  return lines_figures() && measured;
}

}  // namespace engine_bench
