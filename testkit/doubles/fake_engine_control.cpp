// The fake debug engine control: scripted answers per dispatch id, a log of
// every call, and events raised from a worker thread of its own.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "engine_methods.h"
#include "test_doubles.h"

namespace testkit {

namespace {
// Plays a debug engine for tests: it logs each call, answers it from a table of action points or a
// queued script, and returns 0 or the handle of an error object. Dispatch hands a call to Answer,
// which tries PointCall before applying the script. A script's events go to FakeEngineEvents,
// whose worker thread raises them on the sink. Scripts, log, errors and points are shared by all
// instances under engine_lock, which is not recursive, so functions that take it must be entered
// without it.
std::mutex engine_lock;
// Scripts of one dispatch id are used in the order they were added, one for each call.
std::map<long, std::deque<EngineScript>> engine_scripts;
std::vector<EngineCall> engine_log;
// The client holds only a handle. The object is deleted when DeleteItem names it, or at Reset.
std::vector<CDBE_Error *> engine_errors;  // made by the fake, until handed back

// The point table.
struct TablePoint {
  // Owned by the table and deleted through DeleteItem or Reset.
  CDBE_ActionPoint *point;
  // A dropped point stays in the table and still counts as live, but GetData reports it as unknown
  // and the duplicate check passes over it.
  bool dropped;
};
std::vector<TablePoint> point_table;
// Taken one at a time by ModifyItem calls on action points.
std::deque<PointScript> point_scripts;
std::vector<unsigned long> deleted_points;
// Counts DeleteItem calls whose object is null.
int stray_deletions = 0;

// The error of the codes, each entry naming the object at its place in
// entry_reasons (none past its end).
CDBE_Error *make_error(const std::vector<unsigned long> &codes, const std::vector<CQuillet *> &entry_reasons,
                       int reason) {
  // The caller owns the result: Raise frees it after the handler, while the other callers store it
  // in engine_errors.
  CDBE_Error *error = new CDBE_Error;
  // With two codes and one object, the first entry names the object and the second gets a default
  // CDBE_Param.
  for (size_t i = 0; i < codes.size(); i++)
    error->AddError(codes[i], i < entry_reasons.size() ? CDBE_Param(entry_reasons[i]) : CDBE_Param());
  error->SetReason(reason);
  return error;
}

// Calls the sink's handler of this kind.
void call_handler(CDBEX_EventSink *sink, EngineEventKind kind, CDBE_Param error, CDBE_Param event) {
  // The handler runs on the calling thread, which for events is the worker.
  switch (kind) {
    case EE_ImageLoaded: sink->DBEE_ImageLoaded(error, event); break;
    case EE_MemoryLoaded: sink->DBEE_MemoryLoaded(error, event); break;
    case EE_MemoryDumped: sink->DBEE_MemoryDumped(error, event); break;
    case EE_ExecutionStopped: sink->DBEE_ExecutionStopped(error, event); break;
    case EE_ThreadCreated: sink->DBEE_ThreadCreated(error, event); break;
    case EE_ThreadTerminated: sink->DBEE_ThreadTerminated(error, event); break;
    case EE_WatchPointLeftScope: sink->DBEE_WatchPointLeftScope(error, event); break;
    case EE_TargetReset: sink->DBEE_TargetReset(error, event); break;
    case EE_ProcessorPanicked: sink->DBEE_ProcessorPanicked(error, event); break;
    case EE_RemoteBreakPointSet: sink->DBEE_RemoteBreakPointSet(error, event); break;
    case EE_RemoteBreakPointDeleted: sink->DBEE_RemoteBreakPointDeleted(error, event); break;
    case EE_ExecutionStarted: sink->DBEE_ExecutionStarted(error, event); break;
    case EE_Panic: sink->DBEE_Panic(error, event); break;
    case EE_IORequest: sink->DBEE_IORequest(error, event); break;
    case EE_GotTargetConfig: sink->DBEE_GotTargetConfig(error, event); break;
    case EE_Interrupted: sink->DBEE_Interrupted(error, event); break;
    case EE_TraceBufferChanged: sink->DBEE_TraceBufferChanged(error, event); break;
    case EE_TracePacketsRead: sink->DBEE_TracePacketsRead(error, event); break;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(FakeEngineControl, COleControl)

// The 36 methods, each by its name and dispatch id with its one or two
// arguments.
#define FAKE_ENGINE_METHOD(name, id, arguments) \
  DISP_FUNCTION_ID(FakeEngineControl, #name, id, Call##arguments<id>, VT_I4, VTS_I4)
// clang-format off
BEGIN_DISPATCH_MAP(FakeEngineControl, COleControl)
  QOR_ENGINE_METHODS(FAKE_ENGINE_METHOD)
END_DISPATCH_MAP()
// clang-format on
#undef FAKE_ENGINE_METHOD

void FakeEngineControl::Register() {
  // Repeated calls do nothing, so every test may call this while only one class object is made.
  static bool registered = false;
  if (registered) return;
  registered = true;
  new AFX_CONTROLCLASS(FAKE_ENGINE_CLSID, RUNTIME_CLASS(FakeEngineControl));
}

void FakeEngineControl::Script(long dispid, EngineScript script) {
  std::lock_guard<std::mutex> hold(engine_lock);
  engine_scripts[dispid].push_back(std::move(script));
}

std::vector<EngineCall> FakeEngineControl::Log() {
  std::lock_guard<std::mutex> hold(engine_lock);
  return engine_log;
}

// Deletes the errors and points the fake still owns, so pointers from Points and error handles
// held by a test end here. Events already queued belong to FakeEngineEvents and are still raised.
void FakeEngineControl::Reset() {
  std::lock_guard<std::mutex> hold(engine_lock);
  engine_scripts.clear();
  engine_log.clear();
  for (CDBE_Error *error : engine_errors) delete error;
  engine_errors.clear();
  for (TablePoint &entry : point_table) delete entry.point;
  point_table.clear();
  point_scripts.clear();
  deleted_points.clear();
  stray_deletions = 0;
}

int FakeEngineControl::StrayDeletions() {
  std::lock_guard<std::mutex> hold(engine_lock);
  return stray_deletions;
}

void FakeEngineControl::ScriptPoint(PointScript script) {
  std::lock_guard<std::mutex> hold(engine_lock);
  point_scripts.push_back(std::move(script));
}

// The pointers remain the table's property, include dropped points, and last until DeleteItem or
// Reset.
std::vector<CDBE_ActionPoint *> FakeEngineControl::Points() {
  std::lock_guard<std::mutex> hold(engine_lock);
  std::vector<CDBE_ActionPoint *> points;
  for (const TablePoint &entry : point_table) points.push_back(entry.point);
  return points;
}

int FakeEngineControl::LivePoints() {
  std::lock_guard<std::mutex> hold(engine_lock);
  return static_cast<int>(point_table.size());
}

std::vector<unsigned long> FakeEngineControl::DeletedPoints() {
  std::lock_guard<std::mutex> hold(engine_lock);
  return deleted_points;
}

int FakeEngineControl::Deletions(unsigned long handle) {
  std::lock_guard<std::mutex> hold(engine_lock);
  return static_cast<int>(std::count(deleted_points.begin(), deleted_points.end(), handle));
}

// Marks the point without deleting it, so the client can still hand it back through DeleteItem.
void FakeEngineControl::DropPoint(CDBE_ActionPoint *point) {
  std::lock_guard<std::mutex> hold(engine_lock);
  for (TablePoint &entry : point_table)
    if (entry.point == point) entry.dropped = true;
}

namespace {

// PointCall relies on this check before it casts an object to CDBE_ActionPoint.
bool is_action_point(const CQuillet *object) {
  return object && (object->Type() == QC_BreakPoint || object->Type() == QC_WatchPoint);
}

// Whether two breakpoints stand at the same place: the same assembly
// address, or the same file, line and column.
bool same_position(const CDBE_BreakPoint *a, const CDBE_BreakPoint *b) {
  const CDBE_Position *p = a->GetPosition();
  const CDBE_Position *q = b->GetPosition();
  // A breakpoint without a position matches nothing.
  if (!p || !q) return false;
  // Addresses decide only when both sides have one. Otherwise file, line and column are compared.
  if (p->GetAsmLine() && q->GetAsmLine()) return p->GetAsmLine()->GetAddress() == q->GetAsmLine()->GetAddress();
  if (!p->GetFile() || p->GetFile() != q->GetFile() || !p->GetSourceLine() || !q->GetSourceLine()) return false;
  return p->GetSourceLine()->GetLineNumber() == q->GetSourceLine()->GetLineNumber() &&
         p->GetColumn() == q->GetColumn();
}

// A watchpoint on "0x..." watches memory from that address.
void watch_address(CDBE_WatchPoint *point) {
  const char *text = point->GetExpr1();
  if (std::strncmp(text, "0x", 2) != 0 && std::strncmp(text, "0X", 2) != 0) return;
  char *end = nullptr;
  unsigned long long address = std::strtoull(text + 2, &end, 16);
  // The whole text must be a number: "0x1000" is accepted, while "0x" has no digits and "0x10+4"
  // stops at the plus sign, and both leave the point unchanged.
  if (end == text + 2 || *end != '\0') return;
  point->SetMemoryAddress(address);
  point->SetLocationFlags(CDBE_WatchPoint::kMemoryLocation);
  point->SetLocationInitialised(true);
  point->SetNaturalSizeFlag(1);
  // The natural size is taken from the forced size, as no expression is evaluated here.
  point->SetNaturalSize(point->GetForcedSize());
}

// The engine's own point made from the given one, entered in the table.
CDBE_ActionPoint *make_engine_point(const CDBE_ActionPoint *given, unsigned long state, void *user_word) {
  // The client's point is left alone; state, user word and watch address go to the copy. The
  // caller must hold engine_lock because the copy is entered in point_table.
  CDBE_ActionPoint *point = given->MakeCopy();
  point->SetGUIHandle(user_word);
  point->SetState(state);
  point->SetParentImage();
  if (point->Type() == QC_WatchPoint) watch_address(static_cast<CDBE_WatchPoint *>(point));
  point_table.push_back({point, false});
  return point;
}

}  // namespace

// Returns true when the call is answered, with the answer in result, and false when Answer should
// carry on with errors and scripts. It holds engine_lock throughout.
bool FakeEngineControl::PointCall(long dispid, CQuillet *first, CQuillet *second, long &result) {
  std::lock_guard<std::mutex> hold(engine_lock);
  if (dispid == DBE_METHOD_DeleteItem) {
    if (!first) {
      stray_deletions++;
      return false;
    }
    // The handle is read before the delete below, since the object is gone by the time a test asks
    // for it.
    unsigned long handle = first->Handle();
    auto found = std::find_if(point_table.begin(), point_table.end(),
                              [first](const TablePoint &entry) { return entry.point == first; });
    if (found != point_table.end()) {
      deleted_points.push_back(handle);
      delete found->point;
      point_table.erase(found);
      result = 0;
      return true;
    }
    // Not one of the table's points; Answer then looks for it among the fake's errors.
    return false;
  }
  if (!is_action_point(first)) return false;
  CDBE_ActionPoint *given = static_cast<CDBE_ActionPoint *>(first);
  if (dispid == DBE_METHOD_GetData) {
    auto found = std::find_if(point_table.begin(), point_table.end(),
                              [given](const TablePoint &entry) { return entry.point == given && !entry.dropped; });
    // A live point gives 0, while an unknown or dropped one gives the handle of a kNoSuchPoint
    // error.
    if (found != point_table.end()) {
      result = 0;
    } else {
      CDBE_Error *error = make_error({kNoSuchPoint}, {}, 1);
      engine_errors.push_back(error);
      result = static_cast<long>(error->Handle());
    }
    return true;
  }
  if (dispid != DBE_METHOD_ModifyItem) return false;
  // An empty queue leaves the default script. The script is taken before the duplicate check, so a
  // refused breakpoint uses it up as well.
  PointScript script;
  if (!point_scripts.empty()) {
    script = point_scripts.front();
    point_scripts.pop_front();
  }
  // The error's reason is the number of codes, so a single code gives reason 1.
  auto fail = [&](const std::vector<unsigned long> &codes) {
    CDBE_Error *error = make_error(codes, {}, static_cast<int>(codes.size()));
    engine_errors.push_back(error);
    result = static_cast<long>(error->Handle());
    return true;
  };
  // A breakpoint is refused when one that is not dropped already stands at the same position for
  // the same thread. Watchpoints are not compared.
  if (given->Type() == QC_BreakPoint) {
    for (const TablePoint &entry : point_table) {
      if (entry.dropped || entry.point->Type() != QC_BreakPoint || entry.point->GetThread() != given->GetThread())
        continue;
      if (same_position(static_cast<CDBE_BreakPoint *>(entry.point), static_cast<const CDBE_BreakPoint *>(given)))
        return fail({17730});
    }
  }
  // Scripted codes alone refuse the point. Together with with_point, the point is made and listed
  // first and the error is returned afterwards.
  bool failing = !script.error_codes.empty();
  if (failing && !script.with_point) return fail(script.error_codes);
  // If the second argument is no list, the points still enter the table but are not passed back.
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
  // A given state of 1 is kept and any other becomes 0, unless the script says not_created, which
  // gives 3.
  unsigned long state = script.not_created ? 3 : (given->GetState() == 1 ? 1 : 0);
  CDBE_ActionPoint *made = make_engine_point(given, state, given->GetGUIHandle());
  if (list) list->AddValue(made);
  // Each further state makes another copy of the same given point with a null user word, so two
  // further states give three points in total.
  for (unsigned long further_state : script.further) {
    CDBE_ActionPoint *further = make_engine_point(given, further_state, nullptr);
    if (list) list->AddValue(further);
  }
  if (failing) return fail(script.error_codes);
  result = 0;
  return true;
}

// Builds a fill function for a script. Argument 1 means the first object and any other number the
// second; an object of another type is left alone. Only the pointer is captured, so the value must
// live until the scripted call.
std::function<void(CQuillet *, CQuillet *)> FakeEngineControl::PutSingle(int argument, CQuillet *value) {
  return [argument, value](CQuillet *first, CQuillet *second) {
    CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(argument == 1 ? first : second);
    if (single) single->SetValue(value);
  };
}

std::function<void(CQuillet *, CQuillet *)> FakeEngineControl::PutList(int argument,
                                                                       std::vector<CQuillet *> values) {
  // The vector is copied into the function, but the objects it points to are not.
  return [argument, values](CQuillet *first, CQuillet *second) {
    CDBEC_List *list = dynamic_cast<CDBEC_List *>(argument == 1 ? first : second);
    if (list)
      for (CQuillet *value : values) list->AddValue(value);
  };
}

// Builds a start event and a stop event. Their containers are made on the worker when each is
// raised, so the running flag changes just before the handler sees it, and the thread object must
// outlive both. The delay begins only after the start handler has returned.
std::vector<EngineEvent> FakeEngineControl::RunningFor(CDBE_Thread *thread, DWORD ms) {
  EngineEvent started;
  started.kind = EE_ExecutionStarted;
  started.make_container = [thread]() -> CDBEC_Event * {
    thread->SetRunning(true);
    CDBEC_EventList *list = new CDBEC_EventList;
    list->SetOriginator(thread);
    list->AddValue(thread);
    return list;
  };
  EngineEvent stopped;
  stopped.kind = EE_ExecutionStopped;
  stopped.delay_ms = ms;
  stopped.make_container = [thread]() -> CDBEC_Event * {
    thread->SetRunning(false);
    CDBEC_Exec *exec = new CDBEC_Exec;
    exec->SetOriginator(thread);
    exec->AddThread(thread);
    return exec;
  };
  return {started, stopped};
}

// The sink is passed as a function, so it is looked up anew for each event.
FakeEngineControl::FakeEngineControl() : events_([this] { return Sink(); }) {}

FakeEngineControl::~FakeEngineControl() = default;

CDBEX_EventSink *FakeEngineControl::Sink() const {
  // Without a window there is no control id to look up, and events then reach no handler.
  return m_hWnd ? CDBEX_EventSink::FromControlId(UINT(::GetDlgCtrlID(m_hWnd))) : nullptr;
}

long FakeEngineControl::Dispatch(long dispid, long first, long second) {
  return Answer(dispid, first, second, events_);
}

// ------------------------------------------------------------------ the event worker
FakeEngineEvents::FakeEngineEvents(std::function<CDBEX_EventSink *()> sink)
    : sink_(std::move(sink)), stopping_(0), busy_(0) {
  // The event resets itself and remembers a signal sent before the worker waits. It must exist
  // before the thread starts, because the worker waits on it at once.
  wake_ = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  worker_ = ::CreateThread(nullptr, 0, &FakeEngineEvents::WorkerMain, this, 0, nullptr);
}

// The stop flag is set before the wake-up so that the worker sees it on waking. Events still
// pending are then not raised.
FakeEngineEvents::~FakeEngineEvents() {
  ::InterlockedExchange(&stopping_, 1);
  ::SetEvent(wake_);
  ::WaitForSingleObject(worker_, 10000);
  ::CloseHandle(worker_);
  ::CloseHandle(wake_);
}

long FakeEngineControl::Answer(long dispid, long first, long second, FakeEngineEvents &events) {
  EngineScript script;
  bool scripted = false;
  {
    // This block ends before PointCall runs, because PointCall takes the same lock.
    std::lock_guard<std::mutex> hold(engine_lock);
    engine_log.push_back({dispid, static_cast<unsigned long>(first),
                          EngineMethodArguments(dispid) == 2 ? static_cast<unsigned long>(second) : 0UL,
                          ::GetCurrentThreadId()});
    // The script is taken even when PointCall goes on to answer the call, in which case it has no
    // effect.
    auto &queue = engine_scripts[dispid];
    if (!queue.empty()) {
      script = std::move(queue.front());
      queue.pop_front();
      scripted = true;
    }
  }
  long point_result = 0;
  if (PointCall(dispid, CQuillet::FromHandle(static_cast<unsigned long>(first)),
                EngineMethodArguments(dispid) == 2 ? CQuillet::FromHandle(static_cast<unsigned long>(second))
                                                   : nullptr,
                point_result))
    return point_result;
  if (dispid == DBE_METHOD_DeleteItem) {  // an error the fake made is handed back
    std::lock_guard<std::mutex> hold(engine_lock);
    CQuillet *item = CQuillet::FromHandle(static_cast<unsigned long>(first));
    // Only errors made by the fake are deleted, found by address; other objects passed to
    // DeleteItem are left alone.
    for (auto it = engine_errors.begin(); it != engine_errors.end(); ++it) {
      if (*it == item) {
        delete *it;
        engine_errors.erase(it);
        break;
      }
    }
  }
  if (!scripted) return 0;
  // Throwing comes before fill and events, so neither takes place.
  if (script.action == EngineScript::throw_cpp) throw std::runtime_error("scripted engine failure");
  if (script.action == EngineScript::fault) {
    volatile int *nowhere = nullptr;
    *nowhere = static_cast<int>(dispid);
  }
  // The objects are filled before the call returns and without the lock, so the function may use
  // the fake's own interface.
  if (script.fill) {
    script.fill(CQuillet::FromHandle(static_cast<unsigned long>(first)),
                CQuillet::FromHandle(static_cast<unsigned long>(second)));
  }
  // Queued before the return, and for failing calls too, so a handler may run on the worker while
  // this call is still finishing.
  events.Queue(script.events);
  if (script.action != EngineScript::fail) return 0;
  CDBE_Error *error = make_error(script.error_codes, script.entry_reasons, script.reason);
  std::lock_guard<std::mutex> hold(engine_lock);
  // Stored so that a later DeleteItem on the returned handle finds the error and frees it.
  engine_errors.push_back(error);
  return static_cast<long>(error->Handle());
}

void FakeEngineEvents::Queue(const std::vector<EngineEvent> &events) {
  // An empty list neither marks the worker busy nor wakes it.
  if (events.empty()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const EngineEvent &event : events) pending_.push_back(event);
    ::InterlockedExchange(&busy_, 1);
  }
  ::SetEvent(wake_);
}

bool FakeEngineEvents::WaitIdle(DWORD timeout_ms) {
  DWORD start = ::GetTickCount();
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // An empty queue is not enough: the worker may have taken the last event and still be in its
      // handler. busy_ stays 1 until the worker comes back and finds nothing left.
      if (pending_.empty() && busy_ == 0) return true;
    }
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps to zero.
    if (::GetTickCount() - start > timeout_ms) return false;
    ::Sleep(5);
  }
}

DWORD WINAPI FakeEngineEvents::WorkerMain(LPVOID self) {
  FakeEngineEvents *engine = static_cast<FakeEngineEvents *>(self);
  while (!engine->stopping_) {
    ::WaitForSingleObject(engine->wake_, INFINITE);
    // Several signals can merge into one wake-up, so the queue is drained before waiting again.
    for (;;) {
      EngineEvent event;
      {
        std::lock_guard<std::mutex> hold(engine->lock_);
        // The test and the clearing of busy_ happen under one lock, so Queue cannot add an event
        // between them.
        if (engine->pending_.empty() || engine->stopping_) {
          ::InterlockedExchange(&engine->busy_, 0);
          break;
        }
        event = engine->pending_.front();
        engine->pending_.pop_front();
      }
      // Raised without the lock, so a handler may make calls that queue more events, and a delay
      // does not hold up Queue.
      engine->Raise(event);
    }
  }
  return 0;
}

void FakeEngineEvents::Raise(const EngineEvent &event) {
  if (event.delay_ms) ::Sleep(event.delay_ms);
  // Looked up after the delay, so a window that went away in the meantime yields no sink.
  CDBEX_EventSink *sink = sink_();
  std::unique_ptr<CDBE_Error> error(
      event.error_codes.empty() ? nullptr : make_error(event.error_codes, event.entry_reasons, 0));
  // Made even when there is no sink, because make_container may have effects of its own, such as
  // the running flag in RunningFor.
  std::unique_ptr<CDBEC_Event> container(event.make_container ? event.make_container() : nullptr);
  if (sink) call_handler(sink, event.kind, error.get(), container.get());
  // The objects named in the event die only now that the handler returned.
}

}  // namespace testkit
