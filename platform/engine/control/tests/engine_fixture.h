// The engine control made for one test the way the debugger makes it: a
// child control of a hidden window, created from the engine's CLSID (its
// library registered per user), with an event sink bound to its control id
// that records every event the engine raises.  The test thread calls the
// methods through the control's dispatch interface, as the router does.
#ifndef ENGINE_CONTROL_TESTS_ENGINE_FIXTURE_H
#define ENGINE_CONTROL_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "engine_methods.h"
#include "framework.h"
#include "quillet.h"
#include "time_limit.h"

namespace engine_control_test {

// The bytes of a program the test kit builds in code, for a scratch file;
// one it could not build is a test failure.
template <class Program>
std::string program_bytes(const Program &program) {
  EXPECT_TRUE(program.ok()) << program.error;
  return std::string(program.elf.begin(), program.elf.end());
}

// The handlers of the sink, in its order.
enum EventKind {
  EV_ImageLoaded,
  EV_MemoryLoaded,
  EV_MemoryDumped,
  EV_ExecutionStopped,
  EV_ThreadCreated,
  EV_ThreadTerminated,
  EV_WatchPointLeftScope,
  EV_TargetReset,
  EV_ProcessorPanicked,
  EV_RemoteBreakPointSet,
  EV_RemoteBreakPointDeleted,
  EV_ExecutionStarted,
  EV_Panic,
  EV_IORequest,
  EV_GotTargetConfig,
  EV_Interrupted,
  EV_TraceBufferChanged,
  EV_TracePacketsRead,
};

// What a test reads of an event, copied while the handler runs (the engine
// destroys the container once the handler returns).
struct Cause {
  tagQuilletClass type;
  CQuillet *object;
  std::string name;
  unsigned long long data;     // a value's data
  unsigned long code;          // an exception's bits
  unsigned long long address;  // a position's assembly line
  long line;                   // a position's source line (from 1), 0 without one
};

struct RecordedEvent {
  EventKind kind;
  std::vector<unsigned long> error_codes;
  std::vector<std::string> error_texts;
  std::vector<CQuillet *> error_reasons;  // the object each entry names, null when none
  CQuillet *originator = nullptr;
  std::vector<CQuillet *> values;  // event lists: the listed records
  std::vector<Cause> causes;       // a stop's cause records
  std::vector<CQuillet *> threads;
  std::string text;  // console requests: the text
  int io_kind = 0;
  DWORD thread = 0;  // the thread the handler ran on
};

class RecordingSink : public CDBEX_EventSink {
 public:
  std::vector<RecordedEvent> events();
  // Waits (pumping this thread's messages) until `count` events of the kind
  // have arrived; the last of them.
  bool wait_for(EventKind kind, size_t count = 1, DWORD timeout_ms = 10000);
  size_t count(EventKind kind);
  void clear();

  void DBEE_ImageLoaded(CDBE_Param error, CDBE_Param event) override { record(EV_ImageLoaded, error, event); }
  void DBEE_MemoryLoaded(CDBE_Param error, CDBE_Param event) override { record(EV_MemoryLoaded, error, event); }
  void DBEE_MemoryDumped(CDBE_Param error, CDBE_Param event) override { record(EV_MemoryDumped, error, event); }
  void DBEE_ExecutionStopped(CDBE_Param error, CDBE_Param event) override {
    record(EV_ExecutionStopped, error, event);
  }
  void DBEE_ExecutionStarted(CDBE_Param error, CDBE_Param event) override {
    record(EV_ExecutionStarted, error, event);
  }
  void DBEE_IORequest(CDBE_Param error, CDBE_Param event) override { record(EV_IORequest, error, event); }
  void DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event) override {
    record(EV_GotTargetConfig, error, event);
  }
  void DBEE_Interrupted(CDBE_Param error, CDBE_Param event) override { record(EV_Interrupted, error, event); }

 private:
  void record(EventKind kind, CDBE_Param error, CDBE_Param event);
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<RecordedEvent> events_;
};

// The control's window: the engine's methods by dispatch id.
class EngineClient : public CWnd {
 public:
  BOOL Make(CWnd *parent, UINT id);
  // The engine's answer: 0 or the handle number of its error.
  long Call(int id, CQuillet *first, CQuillet *second = nullptr);
  long Call(int id, long first, long second);
};

// What an engine error holds.
struct ErrorFacts {
  std::vector<unsigned long> codes;
  std::vector<std::string> texts;
};

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr UINT kEngineId = 0x5E01;

  void SetUp() override;
  void TearDown() override;

  // The engine's error of an answer, handed back to the engine at once.
  ErrorFacts error_of(long answer);
  // Calls a method and expects it accepted.
  void accept(int id, CQuillet *first, CQuillet *second = nullptr);
  // Connects and loads the target, waiting for its configuration.
  void connect();
  // Connects, then loads an image file (a program the test kit built) as
  // load_program does.
  void connect_and_load(const std::string &path);
  // Loads the sample image onto the first processor and waits for its event.
  void load_sample();
  // The same for another image file.
  void load_program(const std::string &path);
  // Runs a method that starts the program (14 to 18) and waits for its stop.
  RecordedEvent run(int id, CQuillet *argument);
  // Whether a stop was a point's: the point its one cause, and the thread
  // standing at the address.
  ::testing::AssertionResult stopped_at(const RecordedEvent &stop, CQuillet *point, unsigned long long address);
  // Sets a breakpoint at an address of the loaded image for the thread: the
  // engine's point, null when none was made.
  CQuillet *break_at_address(unsigned long long address);
  // The same asked from any thread: the engine's answer, and its point.
  long ask_break_at_address(unsigned long long address, CQuillet *&made);
  // Calls from another thread while the program runs: the call's answer.
  // A call still waiting after the bound is a failure; the program is then
  // stopped so that the call ends, and stopped again when the call was one
  // that started it anew, so that the test ends.
  template <typename Call>
  auto call_while_running(Call call) -> decltype(call()) {
    auto answer = std::async(std::launch::async, call);
    if (answer.wait_for(std::chrono::milliseconds(testkit::time_limit_ms(10000))) != std::future_status::ready) {
      ADD_FAILURE() << "the call waited for the running program";
      engine_.Call(DBE_METHOD_Stop, thread());
    }
    auto result = answer.get();
    if (HasFailure() && thread()->IsRunning()) engine_.Call(DBE_METHOD_Stop, thread());
    return result;
  }
  long call_while_running(int id, CQuillet *first) {
    return call_while_running([this, id, first] { return engine_.Call(id, first); });
  }
  // Hands a record the engine made back to it.
  void hand_back(CQuillet *item);
  // The loaded sample image's sample.c, null before the load.
  CDBE_File *sample_c() {
    for (CQuillet *file : image_files_)
      if (static_cast<CDBE_File *>(file)->GetName() == "sample.c") return static_cast<CDBE_File *>(file);
    return nullptr;
  }
  // Sets a breakpoint for the thread at a line of sample.c (counted from 1):
  // the engine's point.
  CDBE_BreakPoint *break_at_line(unsigned long line);
  // Sets a breakpoint for the thread at a position (its own object, or one
  // the point owns when source is set): the engine's point.
  CDBE_BreakPoint *break_at(CDBE_Position *position, CDBE_File *file = nullptr, CDBE_SourceLine *source = nullptr);
  // Hands the loaded image and its files back, as the debugger does at an
  // unload (a processor's image is loaded again only after that).
  void unload_image() {
    for (CQuillet *file : image_files_) hand_back(file);
    image_files_.clear();
    hand_back(image_);
    image_ = nullptr;
  }

  CDBE_Target *target() { return target_; }
  CDBE_Processor *processor();
  CDBE_Thread *thread();

  CWnd host_;
  EngineClient engine_;
  RecordingSink sink_;
  CDBE_Environment environment_;
  CDBEC_Single single_;
  CDBE_Environment *connection_ = nullptr;
  CDBE_Target *target_ = nullptr;
  CDBE_Image *image_ = nullptr;
  std::vector<CQuillet *> image_files_;
};

}  // namespace engine_control_test

#endif
