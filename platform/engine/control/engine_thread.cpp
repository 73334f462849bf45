// The engine thread with its queues, and the event thread.
#include "engine_thread.h"

namespace engine_control {

EngineThread::EngineThread() {
  engine_ = std::thread([this] { engine_main(); });
  events_thread_ = std::thread([this] { event_main(); });
  std::unique_lock<std::mutex> hold(lock_);
  done_.wait(hold, [this] { return engine_id_ != std::thread::id(); });
}

EngineThread::~EngineThread() { stop(); }

void EngineThread::run(const Job &job) {
  // A job that throws ends there: nothing of it crosses into the thread's loop.
  try {
    job();
  } catch (...) {
  }
}

bool EngineThread::call(const Job &job, WhileRunning while_running) {
  if (on_engine_thread()) {
    if (while_running == WhileRunning::refuse && runs_.load() > 0) return false;
    run(job);
    return true;
  }
  auto waited = std::make_shared<Waited>();
  waited->job = job;
  bool wake = false;
  bool pause = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return true;
    if (runs_.load() > 0) {
      if (while_running == WhileRunning::refuse) return false;
      pause = true;
    }
    waited_.push_back(waited);
    ++arrivals_;
    wake = engine_sleeps_;
  }
  if (wake) engine_wake_.notify_all();
  // Queued first, then the run asked: a run about to look at the jobs
  // finds this one, or its next look does once the pause is asked.
  if (pause && pause_hook_) pause_hook_();
  waited->signal.wait_taking_sent_messages();
  return true;
}

void EngineThread::run_begins() {
  std::lock_guard<std::mutex> hold(lock_);
  ++runs_;
}

void EngineThread::run_ends() {
  std::lock_guard<std::mutex> hold(lock_);
  --runs_;
}

void EngineThread::serve_jobs_in_pause() {
  std::unique_lock<std::mutex> hold(lock_);
  while (serve_waited(hold)) {
  }
}

void EngineThread::post(Job job) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return;
    queued_.push_back(std::move(job));
    ++arrivals_;
    wake = engine_sleeps_;
  }
  if (wake) engine_wake_.notify_all();
}

void EngineThread::raise(Job event) {
  auto waited = std::make_shared<Waited>();
  waited->job = std::move(event);
  std::unique_lock<std::mutex> hold(lock_);
  events_.push_back(waited);
  ++arrivals_;
  if (events_sleep_) event_wake_.notify_all();
  if (!on_engine_thread()) {
    hold.unlock();
    waited->signal.wait_taking_sent_messages();
    return;
  }
  // The engine thread serves the jobs callers wait for until the handler
  // has let the event go.
  while (!waited->done) {
    if (serve_waited(hold)) continue;
    unsigned seen = arrivals_.load();
    hold.unlock();
    watch_briefly([&] { return waited->signal.is_set() || arrivals_.load() != seen; });
    hold.lock();
    // Looked at again under the lock, which whoever changes them holds.
    if (!waited->done && waited_.empty()) sleep(engine_wake_, engine_sleeps_, hold);
  }
}

void EngineThread::raise_inside_call(Job event) {
  auto waited = std::make_shared<Waited>();
  waited->job = std::move(event);
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(waited);
    ++arrivals_;
    wake = events_sleep_;
  }
  if (wake) event_wake_.notify_all();
  waited->signal.wait_taking_sent_messages();
}

bool EngineThread::serve_waited(std::unique_lock<std::mutex> &hold) {
  if (waited_.empty()) return false;
  std::shared_ptr<Waited> waited = waited_.front();
  waited_.pop_front();
  ++busy_;
  hold.unlock();
  run(waited->job);
  hold.lock();
  --busy_;
  waited->done = true;
  waited->signal.set();
  if (drainers_ > 0) done_.notify_all();
  return true;
}

void EngineThread::engine_main() {
  std::unique_lock<std::mutex> hold(lock_);
  engine_id_ = std::this_thread::get_id();
  done_.notify_all();
  for (;;) {
    if (serve_waited(hold)) continue;
    if (!queued_.empty()) {
      Job job = std::move(queued_.front());
      queued_.pop_front();
      ++busy_;
      hold.unlock();
      run(job);
      hold.lock();
      --busy_;
      if (drainers_ > 0) done_.notify_all();
      continue;
    }
    if (stopping_) break;
    if (!idle_wait(hold)) sleep(engine_wake_, engine_sleeps_, hold);
  }
}

void EngineThread::event_main() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    if (!events_.empty()) {
      std::shared_ptr<Waited> event = events_.front();
      events_.pop_front();
      ++busy_;
      hold.unlock();
      run(event->job);
      hold.lock();
      --busy_;
      event->done = true;
      event->signal.set();
      // The engine thread may be serving jobs while it waits for this event.
      if (engine_sleeps_) engine_wake_.notify_all();
      if (drainers_ > 0) done_.notify_all();
      continue;
    }
    if (stopping_) break;
    if (!idle_wait(hold)) sleep(event_wake_, events_sleep_, hold);
  }
}

bool EngineThread::idle_wait(std::unique_lock<std::mutex> &hold) {
  unsigned seen = arrivals_.load();
  hold.unlock();
  watch_briefly([&] { return arrivals_.load() != seen; });
  hold.lock();
  // Read under the lock, under which work is queued and the stop is asked.
  return arrivals_.load() != seen || stopping_;
}

void EngineThread::sleep(std::condition_variable &wake, bool &sleeps, std::unique_lock<std::mutex> &hold) {
  sleeps = true;
  wake.wait(hold);
  sleeps = false;
}

void EngineThread::drain() {
  std::unique_lock<std::mutex> hold(lock_);
  ++drainers_;
  done_.wait(hold, [this] { return waited_.empty() && queued_.empty() && events_.empty() && busy_ == 0; });
  --drainers_;
}

void EngineThread::stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_ && !engine_.joinable()) return;
    stopping_ = true;
  }
  engine_wake_.notify_all();
  event_wake_.notify_all();
  if (engine_.joinable()) engine_.join();
  if (events_thread_.joinable()) events_thread_.join();
}

}  // namespace engine_control
