// Test doubles of the windowed side: a message-box sink, a recording view
// control, a fake debug engine control and a fake display-format control,
// built on the application framework and the engine object model.
//
// Engine method arguments and results are handle numbers of the engine model
// (CQuillet::Handle), 32-bit in both configurations: the fake resolves each
// argument with CQuillet::FromHandle and answers 0 (accepted) or the handle of
// a CDBE_Error it made.
#ifndef TESTKIT_DOUBLES_TEST_DOUBLES_H
#define TESTKIT_DOUBLES_TEST_DOUBLES_H

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework.h"
#include "display_format_methods.h"
#include "quillet.h"
#include "view_control_events.h"

namespace testkit {

// ------------------------------------------------------------------ message boxes
// While it lives, every box of the process goes to it: it records the text,
// caption, type and calling thread, answers from a queue of scripted answers,
// and fails the running test on a box nobody scripted (answering IDCANCEL).
class MessageBoxSink {
 public:
  struct Box {
    std::string text, caption;
    UINT type;
    DWORD thread;
  };
  explicit MessageBoxSink(std::deque<int> answers = {});
  ~MessageBoxSink();
  void expect(int answer);
  std::vector<Box> boxes() const;
  // Scripted answers no box took.
  size_t unused_answers() const;

 private:
  static int Show(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
  AFX_MESSAGEBOX_SINK before_;
};

// ------------------------------------------------------------------ view control
// The recording view control: a control of the framework's kind that answers
// any CLSID a test registers for it.  It logs every dispatch-id-1 call (code,
// data, argument) with a copy of each record it knows: the initialisation
// record (code 0, 108 bytes), the object record (304 bytes, its first word
// 304) and the Output record (code 17 whose first word is a kind: kind, text,
// value).  It answers per code from a script (0 when none), and fires any of
// its four events (view_control_events.h) on request: the request and
// context-menu events with (target, code, block address, extra), the focus
// event with one word.
#define RECORDING_VIEW_CLSID "{7C1F2A90-3D4B-4E5F-8A6B-1C2D3E4F5A60}"

struct ViewRequest {
  long code;
  LONG_PTR data;
  long argument;
  std::vector<unsigned char> record;  // the copied record, empty when none is known
  std::string output_text;            // the Output record's text
  long output_kind = 0;
  LONG_PTR output_value = 0;
  HWND window = nullptr;  // the window of the control that got it
};

class RecordingViewControl : public COleControl {
  DECLARE_DYNCREATE(RecordingViewControl)
 public:
  // Enters the control under a CLSID (its own one when null); the record
  // lives until the program ends.
  static void Register(const char *clsid_text = nullptr);
  // The answer to every later request of this code.
  static void Answer(long code, long answer);
  static std::vector<ViewRequest> Log();
  // Runs inside every later request, before it is answered, with the
  // request as it came (for records that live only during the call).
  static void OnRequest(std::function<void(long code, LONG_PTR data, long argument)> hook);
  // The window of the control whose request is running on this thread (its
  // hook can tell the controls apart by it); null outside a request.
  static HWND RequestWindow();
  // Forgets the log, the answers and the hook.
  static void Reset();
  // The control made last (null when none lives).
  static RecordingViewControl *Last();

  RecordingViewControl();
  ~RecordingViewControl() override;
  long Request(long code, LONG_PTR data, long argument);
  // Fires a request or context-menu event with four words, or the focus
  // event with its first.
  void Fire(int event, long target, long code, LONG_PTR block, long extra);
  DECLARE_DISPATCH_MAP()
};

// ------------------------------------------------------------------ engine control
// The fake debug engine control, under the engine's CLSID.  Per dispatch id a
// queue of scripts says what each call does (an empty queue accepts: 0).
#define FAKE_ENGINE_CLSID "{11E47FC5-48BB-11D2-94DC-006097DFF35E}"

// The handlers of the engine's event sink, in their order.
enum EngineEventKind {
  EE_ImageLoaded,
  EE_MemoryLoaded,
  EE_MemoryDumped,
  EE_ExecutionStopped,
  EE_ThreadCreated,
  EE_ThreadTerminated,
  EE_WatchPointLeftScope,
  EE_TargetReset,
  EE_ProcessorPanicked,
  EE_RemoteBreakPointSet,
  EE_RemoteBreakPointDeleted,
  EE_ExecutionStarted,
  EE_Panic,
  EE_IORequest,
  EE_GotTargetConfig,
  EE_Interrupted,
  EE_TraceBufferChanged,
  EE_TracePacketsRead,
};

// An event the fake's worker thread raises: after the delay it makes the
// error (from the codes, none when empty, each entry naming the object at its
// place in entry_reasons) and the container, calls the handler of the sink
// bound to the control's id, and destroys both once the handler has returned.
struct EngineEvent {
  EngineEventKind kind;
  DWORD delay_ms = 0;
  std::vector<unsigned long> error_codes;
  std::vector<CQuillet *> entry_reasons;
  std::function<CDBEC_Event *()> make_container;
};

struct EngineScript {
  enum Action { accept, fail, throw_cpp, fault };
  Action action = accept;
  std::vector<unsigned long> error_codes;  // for fail: the error's codes
  std::vector<CQuillet *> entry_reasons;   // for fail: the object each entry names
  int reason = 0;                          // for fail: the error's reason
  // Fills the argument objects (null where an argument names none).
  std::function<void(CQuillet *first, CQuillet *second)> fill;
  std::vector<EngineEvent> events;  // raised on the worker thread after the call
};

struct EngineCall {
  long dispid;
  unsigned long first, second;  // the argument handles (second 0 for one-argument methods)
  DWORD thread;
};

// The engine's action points.  Asked to set a breakpoint or watchpoint
// (ModifyItem, with the point and a result list) the fake makes a
// point of its own, a copy of the given point with its user word, in state 0
// (1 when the given point asks for 1), its parent image from its position or
// context, and puts it first in the result list; a watchpoint on "0x..." of
// an address watches memory from there, with its forced size as its natural
// size.  A breakpoint of a thread that already has one at the same position
// (the same assembly address, or the same file, line and column) is refused
// with 17730 and no point.  GetData of a point answers 0 while the point
// is in the table, kNoSuchPoint once it is deleted or dropped by the test;
// DeleteItem takes it out and frees it; every deletion of a point is
// logged by its handle number, a second one included.
struct PointScript {
  std::vector<unsigned long> error_codes;  // the call fails with these codes
  bool with_point = false;                 // with an error: the point is made all the same
  bool not_created = false;                // the point is made in state 3
  std::vector<unsigned long> further;      // further points, each in this state, after it
};

// The worker thread of a fake engine: raises the queued events in order,
// each to the sink asked for when it is raised (none: the event is dropped).
class FakeEngineEvents {
 public:
  explicit FakeEngineEvents(std::function<CDBEX_EventSink *()> sink);
  ~FakeEngineEvents();
  FakeEngineEvents(const FakeEngineEvents &) = delete;
  FakeEngineEvents &operator=(const FakeEngineEvents &) = delete;

  void Queue(const std::vector<EngineEvent> &events);
  // Waits until the worker has raised every queued event (or the time-out).
  bool WaitIdle(DWORD timeout_ms = 5000);

 private:
  static DWORD WINAPI WorkerMain(LPVOID self);
  void Raise(const EngineEvent &event);

  std::function<CDBEX_EventSink *()> sink_;
  std::mutex lock_;
  std::deque<EngineEvent> pending_;
  HANDLE wake_;
  HANDLE worker_;
  volatile LONG stopping_;
  volatile LONG busy_;
};

class FakeEngineControl : public COleControl {
  DECLARE_DYNCREATE(FakeEngineControl)
 public:
  // The engine's answer to GetData of a point it no longer has (an error
  // the router's filter ignores).
  enum : unsigned long { kNoSuchPoint = 7234 };

  static void Register();
  static void Script(long dispid, EngineScript script);
  static std::vector<EngineCall> Log();
  // Forgets scripts and the log, destroys the errors still held and frees
  // the points still in the table.
  static void Reset();

  // ---- the point table
  // What the next point set does (queued in order; none: the plain answer).
  static void ScriptPoint(PointScript script);
  // The points of the table in the order made, the dropped ones included.
  static std::vector<CDBE_ActionPoint *> Points();
  static int LivePoints();
  // The handle numbers of the deleted points, one entry per deletion.
  static std::vector<unsigned long> DeletedPoints();
  // How often the point of a handle number was deleted.
  static int Deletions(unsigned long handle);
  // DeleteItem calls whose argument named no live object (a second deletion
  // of something already freed).
  static int StrayDeletions();
  // The engine loses the point: GetData fails from now on (the object stays
  // until the program deletes it).
  static void DropPoint(CDBE_ActionPoint *point);
  // Fills helpers: a value into a single container, values into a list.
  static std::function<void(CQuillet *, CQuillet *)> PutSingle(int argument, CQuillet *value);
  static std::function<void(CQuillet *, CQuillet *)> PutList(int argument, std::vector<CQuillet *> values);
  // Events that keep a thread running for a while: started now, stopped
  // after ms (the thread's running bit set and cleared by the events).
  static std::vector<EngineEvent> RunningFor(CDBE_Thread *thread, DWORD ms);

  // The fake's answer to a method (the log, the scripts and the point
  // table, as for a call of the control): 0 or the handle of its error; the
  // script's events are queued on the given worker.
  static long Answer(long dispid, long first, long second, FakeEngineEvents &events);

  FakeEngineControl();
  ~FakeEngineControl() override;
  // Waits until the worker has raised every queued event (or the time-out).
  bool WaitIdle(DWORD timeout_ms = 5000) { return events_.WaitIdle(timeout_ms); }

  template <int N>
  long Call1(long first) {
    return Dispatch(N, first, 0);
  }
  template <int N>
  long Call2(long first, long second) {
    return Dispatch(N, first, second);
  }

 private:
  long Dispatch(long dispid, long first, long second);
  // The point table's part of GetData, ModifyItem and DeleteItem: true when
  // the call was a point's, with the answer in result.
  static bool PointCall(long dispid, CQuillet *first, CQuillet *second, long &result);
  // The sink bound to the control id of this control's own window.
  CDBEX_EventSink *Sink() const;

  FakeEngineEvents events_;
  DECLARE_DISPATCH_MAP()
};

// ------------------------------------------------------------------ display-format control
// The fake display-format control: answers the Generic CLSID and any CLSID a
// test registers for it; the ten methods of two address arguments
// (display_format_methods.h), every call logged.  FormatValue draws "v=%lld" of the
// record's engine value (a register's or a value's data) into the record's
// rectangle and device context in the context's current text colour and sets
// the record's status; EditValue writes the scripted edit result into the
// record's status and the scripted new data into the engine value; the other
// methods run their scripts.
#define FAKE_DISPLAY_FORMAT_CLSID "{AAFF9B46-D675-11D0-8F1E-000021814717}"

// The display record as the fake reads it: 32-bit words, with the words that
// carry host pointers pointer-sized.
struct DisplayRecordView {
  long size;
  long one;
  long status;
  long row_kind;
  RECT rect;
  void *list;
  HDC dc;
  CQuillet *object;
};

struct DisplayFormatCall {
  long dispid;  // a tagEDM_METHOD
  LONG_PTR first, second;
  UINT control_id = 0;  // the control id of the control's window: which host was called
};

class FakeDisplayFormatControl : public COleControl {
  DECLARE_DYNCREATE(FakeDisplayFormatControl)
 public:
  static void Register(const char *clsid_text = nullptr);
  static void Reset();
  static std::vector<DisplayFormatCall> Log();
  // The status FormatValue writes (32 unless set).
  static void SetFormatStatus(long status);
  // What the next EditValue calls write: the edit result and the new data.
  static void SetEdit(long result, unsigned long long data);
  // The script of a query, enumeration, import or external-format method.
  static void Script(long dispid, std::function<void(LONG_PTR first, LONG_PTR second)> script);

  template <int N>
  void Call(LONG_PTR first, LONG_PTR second) {
    Dispatch(N, first, second);
  }

 private:
  void Dispatch(long dispid, LONG_PTR first, LONG_PTR second);
  DECLARE_DISPATCH_MAP()
};

// The diagnostic dump log of a window test program: a scratch file named by
// VYX_DUMP_LOG, set for the program by init_window_tests.
std::string dump_log_path();

}  // namespace testkit

#endif
