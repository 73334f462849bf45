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
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine_control {

// A one-shot signal that a caller waits on while it takes the messages
// other threads send it (the host's call: done_signal_windows.cpp).  Most
// jobs take microseconds: the caller first watches the signal for a short
// while and only then sleeps on an event of the host, made then; the one
// who sets the signal wakes it only when it sleeps.
class DoneSignal {
 public:
  DoneSignal() = default;
  ~DoneSignal() = default;
  DoneSignal(const DoneSignal &) = delete;
  DoneSignal &operator=(const DoneSignal &) = delete;
  void set();
  bool is_set() const { return done_.load(); }
  void wait_taking_sent_messages();

 private:
  std::atomic<bool> done_{false};
  // Null, the sleeping caller's event, or the mark that set() has come.
  std::atomic<void *> sleeper_{nullptr};
};

// Watches a condition for a short while (yielding the processor between
// looks): true as soon as it holds, false when the while has passed.  Long
// enough for the answer of a job that does not run the target, short
// enough that an idle thread soon sleeps.
template <typename Condition>
bool watch_briefly(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  for (;;) {
    for (int look = 0; look < 16; ++look) {
      if (condition()) return true;
      std::this_thread::yield();
    }
    if (std::chrono::steady_clock::now() >= until) return condition();
  }
}

// What a job asked while a run is under way gets: served in a pause of the
// run (the target standing still), or refused at once, never queued.
enum class WhileRunning { pause, refuse };

class EngineThread {
 public:
  using Job = std::function<void()>;

  EngineThread();
  ~EngineThread();
  EngineThread(const EngineThread &) = delete;
  EngineThread &operator=(const EngineThread &) = delete;

  // Runs the job on the engine thread and returns when it has run; on the
  // engine thread itself it runs at once.  While a run is under way
  // (run_begins() to run_ends()) a job that may be served in a pause of it
  // is queued and the pause hook called, and any other is refused: false,
  // with the job neither queued nor run.  The run's state is read under the
  // lock under which the job is queued, so that a job is never queued as
  // one for a stopped target behind a run that has begun.  After stop() the
  // job is not run (true).
  bool call(const Job &job, WhileRunning while_running);
  // What asks the run under way to pause for the jobs that wait; set once,
  // before any call.
  void set_pause_hook(std::function<void()> hook) { pause_hook_ = std::move(hook); }
  // On the engine thread: a run has been accepted (before its job is
  // posted), and it has ended (before its stop is raised).
  void run_begins();
  void run_ends();
  // Runs accepted and not yet ended (any thread).
  int runs() const { return runs_.load(); }
  // On the engine thread inside a run: serves the jobs that wait, as the
  // target stands still.
  void serve_jobs_in_pause();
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
  // An idle thread's short watch for new work before it sleeps (the lock
  // is let go meanwhile): true when something arrived.
  bool idle_wait(std::unique_lock<std::mutex> &hold);
  // Sleeps on the condition, marked asleep meanwhile: those who queue work
  // notify only a sleeping thread.
  void sleep(std::condition_variable &wake, bool &sleeps, std::unique_lock<std::mutex> &hold);

  std::mutex lock_;
  std::condition_variable engine_wake_;
  std::condition_variable event_wake_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Waited>> waited_;  // jobs a caller waits for
  std::deque<Job> queued_;                      // jobs nobody waits for
  std::deque<std::shared_ptr<Waited>> events_;
  // Raised with every job or event queued: what an idle thread watches
  // before it sleeps.
  std::atomic<unsigned> arrivals_{0};
  bool stopping_ = false;
  bool engine_sleeps_ = false;
  bool events_sleep_ = false;
  int drainers_ = 0;  // callers of drain() waiting
  int busy_ = 0;      // jobs and events being run
  std::function<void()> pause_hook_;
  // Runs under way; changed under the lock, read with or without it.
  std::atomic<int> runs_{0};
  std::thread::id engine_id_;
  std::thread engine_;
  std::thread events_thread_;
};

}  // namespace engine_control

#endif
