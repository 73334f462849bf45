// Stopping a running target from another thread, as the interrupt key does;
// the sample program without a vector catch ends in the endless loop of its
// software-interrupt vector (0x8), so only the stop request ends the run.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "sample_session.h"

namespace dbgctl {
namespace {

// Told by the simulator every 512 instructions while it runs.
struct RunningSignal {
  std::mutex lock;
  std::condition_variable changed;
  bool running = false;
};

RunningSignal running_signal;

void note_running(void *) {
  std::lock_guard<std::mutex> hold(running_signal.lock);
  running_signal.running = true;
  running_signal.changed.notify_all();
}

using InterruptedSample = SampleSession;

TEST_F(InterruptedSample, InterruptFromAnotherThreadStopsTheRun) {
  if (!available_for("go", {Export::Dbg_Go, Export::Dbg_Stop})) return;
  catch_vectors(0);
  const SORDIVector *sordi = session.target().sordi();
  ASSERT_TRUE(sordi && sordi->RegisterYieldCallback);
  running_signal.running = false;
  sordi->RegisterYieldCallback(note_running, nullptr);
  bool interrupted = false;
  std::thread stopper([this, &interrupted] {
    std::unique_lock<std::mutex> hold(running_signal.lock);
    running_signal.changed.wait(hold, [] { return running_signal.running; });
    hold.unlock();
    interrupted = session.interrupt();
  });
  std::string shown = run("go");
  stopper.join();
  sordi->RegisterYieldCallback(nullptr, nullptr);
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(last, CommandStatus::done) << shown;
  // The vector's label has no symbol type, so the image gives it no name.
  EXPECT_EQ(shown, "Stopped: " + session.stop_text(DbgState_Interrupted) + "\n  at 0x00000008\n");
}

TEST_F(InterruptedSample, NothingToInterruptWhenNothingRuns) { EXPECT_FALSE(session.interrupt()); }

}  // namespace
}  // namespace dbgctl
