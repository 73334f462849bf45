// The engine fixture: the host window, the control, the recording sink and
// the common steps of the tests.
#include "engine_fixture.h"

#include <chrono>

#include "window_harness.h"

namespace engine_control_test {

// ------------------------------------------------------------------ the sink

void RecordingSink::record(EventKind kind, CDBE_Param error, CDBE_Param event) {
  // The event is copied into a local first and the lock is taken only to append it, so readers
  // never wait while the event's objects are being walked.
  RecordedEvent recorded;
  recorded.kind = kind;
  // This is the thread that delivered the event, which need not be the one that later reads the
  // record.
  recorded.thread = ::GetCurrentThreadId();
  if (CDBE_Error *e = error) {
    // Error entries are numbered from 1 up to and including GetHighest().
    for (int i = 1; i <= e->GetHighest(); ++i) {
      recorded.error_codes.push_back(e->GetCode(i));
      recorded.error_texts.push_back(static_cast<const char *>(e->GetText(i)));
      recorded.error_reasons.push_back(e->GetEntryReason(i).GetObject());
    }
  }
  // The casts below are separate tests, not alternatives: an event fills the fields of every type
  // it matches. A null event matches none, which leaves the kind, the thread and the errors.
  CQuillet *container = event.GetObject();
  if (CDBEC_Event *plain = dynamic_cast<CDBEC_Event *>(container))
    recorded.originator = plain->GetOriginatorOut().GetObject();
  if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(container)) {
    CDBE_Index index(0);
    while (CDBE_Param value = list->GetNextValue(index)) recorded.values.push_back(value.GetObject());
  }
  if (CDBEC_Exec *exec = dynamic_cast<CDBEC_Exec *>(container)) {
    // The walk starts at the event's reason instead of 0, so objects listed ahead of that index
    // are not recorded as causes.
    CDBE_Index index(exec->GetReason());
    while (CDBE_Param object = exec->GetNextObjectOut(index)) {
      Cause cause = {object.Type(), object.GetObject(), "", 0, 0, 0, 0};
      if (CDBE_External *external = dynamic_cast<CDBE_External *>(cause.object))
        cause.name = static_cast<const char *>(external->GetName());
      if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(cause.object)) cause.data = value->GetData();
      if (CDBE_Exception *exception = dynamic_cast<CDBE_Exception *>(cause.object))
        cause.code = exception->GetExceptionCode();
      if (CDBE_Position *position = dynamic_cast<CDBE_Position *>(cause.object)) {
        if (position->GetAsmLine()) cause.address = position->GetAsmLine()->GetAddress();
        // Line numbers are stored from 0 and recorded from 1, so a stored 11 becomes 12.
        // break_at_line() makes the opposite step.
        if (position->GetSourceLine()) cause.line = long(position->GetSourceLine()->GetLineNumber()) + 1;
      }
      recorded.causes.push_back(cause);
    }
    CDBE_Index threads(0);
    while (CDBE_Thread *thread = exec->GetNextThreadOut(threads)) recorded.threads.push_back(thread);
  }
  if (CDBEC_IORequest *request = dynamic_cast<CDBEC_IORequest *>(container)) {
    recorded.io_kind = request->GetKind();
    // The length is passed explicitly, so a zero byte inside the buffer does not cut the text
    // short.
    if (request->GetBuffer()) recorded.text.assign(request->GetBuffer(), request->GetLength());
  }
  std::lock_guard<std::mutex> hold(lock_);
  events_.push_back(recorded);
  arrived_.notify_all();
}

std::vector<RecordedEvent> RecordingSink::events() {
  std::lock_guard<std::mutex> hold(lock_);
  // The caller gets a copy made under the lock and can loop over it while further events arrive.
  return events_;
}

size_t RecordingSink::count(EventKind kind) {
  std::lock_guard<std::mutex> hold(lock_);
  size_t n = 0;
  for (const RecordedEvent &event : events_) n += event.kind == kind ? 1 : 0;
  return n;
}

// The wanted count is a total since the last clear(), not a number of new arrivals. To wait for a
// new event, read count() before the call that causes it and ask for one more, as load_program()
// and run() do.
bool RecordingSink::wait_for(EventKind kind, size_t count_wanted, DWORD timeout_ms) {
  return testkit::pump_until([this, kind, count_wanted] { return count(kind) >= count_wanted; }, timeout_ms);
}

void RecordingSink::clear() {
  std::lock_guard<std::mutex> hold(lock_);
  events_.clear();
}

// ------------------------------------------------------------------ the control

BOOL EngineClient::Make(CWnd *parent, UINT id) {
  static const RECT empty = {0, 0, 0, 0};
  return CreateControl("{11E47FC5-48BB-11D2-94DC-006097DFF35E}", nullptr, 0, empty, parent, id);
}

long EngineClient::Call(int id, CQuillet *first, CQuillet *second) {
  // Objects cross to the control as their handles, with 0 for a null pointer; error_of() turns an
  // answer back into an object the same way.
  return Call(id, first ? long(first->Handle()) : 0, second ? long(second->Handle()) : 0);
}

long EngineClient::Call(int id, long first, long second) {
  // The ids of the methods that take one argument. The parameter string given to InvokeHelper must
  // match the arguments that follow it, so id 9 sends only the first and drops the second, while
  // id 3 sends both.
  static const int kOneArgument[] = {1, 2, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 29, 36};
  long answer = 0;
  for (int one : kOneArgument) {
    if (one != id) continue;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4), first);
    return answer;
  }
  InvokeHelper(id, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4), first, second);
  return answer;
}

// ------------------------------------------------------------------ the fixture

void EngineFixture::SetUp() {
  ASSERT_TRUE(host_.CreateEx(0, AFX_WND_CLASS, "EngineHost", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
  // The sink takes the same id as the control and is created ahead of it. The host window must
  // exist before either, because it is the control's parent.
  ASSERT_TRUE(sink_.Create(kEngineId));
  ASSERT_TRUE(engine_.Make(&host_, kEngineId)) << "the engine control was not made from its CLSID";
}

void EngineFixture::TearDown() {
  // The files and the image are deleted through the control, so this has to come before its window
  // is destroyed. Each is checked for being live just before its call, since a test or an earlier
  // deletion may already have removed it.
  for (CQuillet *file : image_files_)
    if (CQuillet::IsLiveObject(file)) engine_.Call(DBE_METHOD_DeleteItem, file);
  if (image_ && CQuillet::IsLiveObject(image_)) engine_.Call(DBE_METHOD_DeleteItem, image_);
  engine_.DestroyWindow();
  host_.DestroyWindow();
}

ErrorFacts EngineFixture::error_of(long answer) {
  ErrorFacts facts;
  // The answer must be 0 or the handle of an error object, because the cast is not checked. An
  // answer that resolves to no object gives empty facts.
  CDBE_Error *error = static_cast<CDBE_Error *>(CQuillet::FromHandle(static_cast<unsigned long>(answer)));
  if (!error) return facts;
  for (int i = 1; i <= error->GetHighest(); ++i) {
    facts.codes.push_back(error->GetCode(i));
    facts.texts.push_back(static_cast<const char *>(error->GetText(i)));
  }
  // The error object is deleted once its texts are copied, so an answer can be passed here only
  // once.
  engine_.Call(DBE_METHOD_DeleteItem, error);
  return facts;
}

void EngineFixture::accept(int id, CQuillet *first, CQuillet *second) {
  long answer = engine_.Call(id, first, second);
  // The error is read and deleted before the assertion, which leaves the function on failure. That
  // return ends accept() alone, so callers that must stop too wrap it in ASSERT_NO_FATAL_FAILURE.
  ErrorFacts facts = error_of(answer);
  ASSERT_EQ(answer, 0) << "method " << id << ": " << (facts.texts.empty() ? "" : facts.texts[0]);
}

void EngineFixture::connect() {
  // Settings in environment_ have to be in place before this call, which hands them to the
  // control. The new connection comes back through single_.
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_Connect, &environment_, &single_));
  connection_ = single_.GetValueOut();
  ASSERT_NE(connection_, nullptr);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_LoadTarget, connection_, nullptr));
  ASSERT_TRUE(sink_.wait_for(EV_GotTargetConfig));
  // The target arrives as the first value of the event, and the latest such event wins.
  // processor() and thread() give null until target_ is set.
  for (const RecordedEvent &event : sink_.events())
    if (event.kind == EV_GotTargetConfig && !event.values.empty())
      target_ = static_cast<CDBE_Target *>(event.values[0]);
  ASSERT_NE(target_, nullptr);
}

void EngineFixture::connect_and_load(const std::string &path) {
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(load_program(path));
}

void EngineFixture::load_sample() { load_program("sample.elf"); }

void EngineFixture::load_program(const std::string &path) {
  CDBEC_FileRequest request(path.c_str());
  request.AddProcessor(processor());
  // Counted before the call, so an event raised while the call is still running also satisfies the
  // wait.
  size_t before = sink_.count(EV_ImageLoaded);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_LoadImage, &request));
  ASSERT_TRUE(sink_.wait_for(EV_ImageLoaded, before + 1));
  std::vector<RecordedEvent> events = sink_.events();
  for (const RecordedEvent &event : events) {
    if (event.kind != EV_ImageLoaded) continue;
    // Each load event replaces what the one before it gave, so the newest image and its files
    // remain for breakpoints and for TearDown().
    image_ = nullptr;
    image_files_.clear();
    for (CQuillet *value : event.values) {
      if (value->Type() == QC_Image) image_ = static_cast<CDBE_Image *>(value);
      if (value->Type() == QC_File) image_files_.push_back(value);
    }
  }
  ASSERT_NE(image_, nullptr);
}

RecordedEvent EngineFixture::run(int id, CQuillet *argument) {
  size_t stops = sink_.count(EV_ExecutionStopped);
  long answer = engine_.Call(id, argument);
  ErrorFacts facts = error_of(answer);
  // A function that returns a value cannot use the fatal assertions, so a failure is noted and the
  // run goes on to the wait.
  EXPECT_EQ(answer, 0) << (facts.texts.empty() ? "" : facts.texts[0]);
  EXPECT_TRUE(sink_.wait_for(EV_ExecutionStopped, stops + 1));
  std::vector<RecordedEvent> events = sink_.events();
  // Searching from the end finds the newest stop; a blank event is returned if there is none.
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->kind == EV_ExecutionStopped) return *it;
  return RecordedEvent();
}

::testing::AssertionResult EngineFixture::stopped_at(const RecordedEvent &stop, CQuillet *point,
                                                     unsigned long long address) {
  // The point must be the only cause: a stop that reports it together with another object fails.
  if (stop.causes.size() != 1 || stop.causes[0].object != point)
    return ::testing::AssertionFailure() << "the stop had " << stop.causes.size() << " causes, not the point alone";
  CDBE_AsmLine *at = thread() ? thread()->GetAsmLine() : nullptr;
  if (!at) return ::testing::AssertionFailure() << "the thread stands nowhere";
  if (at->GetAddress() != address)
    return ::testing::AssertionFailure() << "the thread stands at 0x" << std::hex << at->GetAddress();
  return ::testing::AssertionSuccess();
}

long EngineFixture::ask_break_at_address(unsigned long long address, CQuillet *&made) {
  CDBE_AsmLine line(address);
  CDBE_BreakPoint asked;
  // The position is tied to image_, so a program has to be loaded first.
  asked.SetPosition(image_, &line);
  asked.SetThread(thread());
  asked.SetTargetCount(1);
  CDBEC_List list;
  long answer = engine_.Call(DBE_METHOD_ModifyItem, &asked, &list);
  CDBE_Index index(0);
  // On a refusal the made item is null and the answer still holds the error, which the caller must
  // pass to error_of() as break_at_address() does.
  made = answer == 0 ? list.GetNextValue(index).GetObject() : nullptr;
  return answer;
}

CQuillet *EngineFixture::break_at_address(unsigned long long address) {
  CQuillet *made = nullptr;
  long answer = ask_break_at_address(address, made);
  ErrorFacts facts = error_of(answer);
  EXPECT_EQ(answer, 0) << (facts.texts.empty() ? "" : facts.texts[0]);
  return made;
}

// A refused deletion fails the test through accept().
void EngineFixture::hand_back(CQuillet *item) { accept(DBE_METHOD_DeleteItem, item); }

CDBE_Processor *EngineFixture::processor() {
  if (!target_) return nullptr;
  // A fresh index on each call means the target's first processor is returned every time.
  CDBE_Index index(0);
  return target_->GetNextProcessor(index);
}

CDBE_Thread *EngineFixture::thread() {
  CDBE_Processor *first = processor();
  return first ? first->GetDefaultThread() : nullptr;
}

CDBE_BreakPoint *EngineFixture::break_at_line(unsigned long line) {
  CDBE_SourceLine source(line - 1);
  return break_at(nullptr, sample_c(), &source);
}

CDBE_BreakPoint *EngineFixture::break_at(CDBE_Position *position, CDBE_File *file, CDBE_SourceLine *source) {
  CDBE_BreakPoint asked;
  // With a source line the position is built from the loaded image, the file and that line;
  // without one the given position is used and the file is ignored.
  if (source)
    asked.SetPosition(image_, file, source, 1);
  else
    asked.SetPosition(position, 0);
  asked.SetThread(thread());
  asked.SetTargetCount(1);
  CDBEC_List made;
  accept(DBE_METHOD_ModifyItem, &asked, &made);
  CDBE_Index index(0);
  return static_cast<CDBE_BreakPoint *>(made.GetNextValue(index).GetObject());
}

}  // namespace engine_control_test
