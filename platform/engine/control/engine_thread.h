// The engine's threads.  One engine thread owns the toolbox: every job that
// touches it runs there, one after another.  A caller either waits for its
// job (taking the messages other threads send it while it waits, so that a
// console request sent to it while the job prints cannot stall both) or
// leaves it queued.  The engine's events reach the event sink on a thread of
// their own: while the sink holds an event, the engine thread goes on with
// the jobs callers wait for, so that a handler that calls the engine before
// it lets the event go is served.
#ifndef ENGINE_CONTROL_ENGINE_THREAD_H
#define ENGINE_CONTROL_ENGINE_THREAD_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine_control {

// A one-shot signal that a caller waits on while it takes the messages
// other threads send it (the host's call: done_signal_windows.cpp).
class DoneSignal {
 public:
  DoneSignal();
  ~DoneSignal();
  DoneSignal(const DoneSignal &) = delete;
  DoneSignal &operator=(const DoneSignal &) = delete;
  void set();
  void wait_taking_sent_messages();

 private:
  void *handle_;
};

class EngineThread {
 public:
  using Job = std::function<void()>;

  EngineThread();
  ~EngineThread();
  EngineThread(const EngineThread &) = delete;
  EngineThread &operator=(const EngineThread &) = delete;

  // Runs the job on the engine thread and returns when it has run; on the
  // engine thread itself it runs at once.
  void call(const Job &job);
  // Queues the job; it runs after the jobs queued before it.
  void post(Job job);
  // Hands an event to the event thread and, on the engine thread, serves
  // the jobs callers wait for until the event's handler has returned.
  void raise(Job event);
  // Hands an event to the event thread and waits for its handler without
  // serving jobs: for events raised inside a toolbox call.
  void raise_inside_call(Job event);

  bool on_engine_thread() const { return std::this_thread::get_id() == engine_id_; }
  // Waits until every queued job and event has been handled (tests, shut-down).
  void drain();
  // Ends both threads after the work queued so far.
  void stop();

 private:
  struct Waited {
    Job job;
    DoneSignal signal;
    bool done = false;
  };
  void engine_main();
  void event_main();
  // Runs one waited-for job (the lock is let go meanwhile); true when there
  // was one.
  bool serve_waited(std::unique_lock<std::mutex> &hold);
  void run(const Job &job);

  std::mutex lock_;
  std::condition_variable engine_wake_;
  std::condition_variable event_wake_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Waited>> waited_;  // jobs a caller waits for
  std::deque<Job> queued_;                      // jobs nobody waits for
  std::deque<std::shared_ptr<Waited>> events_;
  bool stopping_ = false;
  int busy_ = 0;  // jobs and events being run
  std::thread::id engine_id_;
  std::thread engine_;
  std::thread events_thread_;
};

}  // namespace engine_control

#endif
