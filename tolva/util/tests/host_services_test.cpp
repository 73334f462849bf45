// Tests of the host services: file status and times, locks, events, and
// threads with their registry.
#include "file_view_checks.h"
#include "host_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <process.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder holding a directory, a zero-byte file and a five-byte file. The
// name "missing" is never created, so the tests use it for the failing path of each query.
class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Tests within one process share the name, so they must run one after another.
    root_ = fs::temp_directory_path() / ("qor_host_files_" + std::to_string(_getpid()));
    // An earlier process with the same id may have left its folder behind, and old contents must
    // not reach this test.
    fs::remove_all(root_);
    fs::create_directories(root_ / "dir");
    // The unnamed stream creates the file and closes it at the end of the statement, so no open
    // handle is left.
    std::ofstream(root_ / "empty", std::ios::binary);
    std::ofstream(root_ / "five", std::ios::binary) << "12345";
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure instead of throwing, so a file that can't
    // be deleted does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Returns a temporary string. The c_str() of it lives until the end of the full expression, long
  // enough for one call but not to be kept.
  std::string path(const char *name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(HostFiles, SizesAndKinds) {
  EXPECT_EQ(host_file_size(path("empty").c_str()), 0);
  EXPECT_EQ(host_file_size(path("five").c_str()), 5);
  // Failure is -1 because 0 is a valid size, as the empty file shows.
  EXPECT_EQ(host_file_size(path("missing").c_str()), -1);

  struct KindCase {
    std::string path;
    int kind;
  };
  const KindCase kinds[] = {
      {path("dir"), Host_PathDirectory},
      {path("five"), Host_PathFile},
      {path("missing"), Host_PathMissing},
      {"Q:", Host_PathDirectory},  // a bare drive name counts as a directory, readable or not
  };
  for (const KindCase &k : kinds) EXPECT_EQ(host_path_kind(k.path.c_str()), k.kind) << k.path;
}

TEST_F(HostFiles, TimesAreSetAndRead) {
  const int64_t when = 1000000000;  // 2001-09-09
  // Success is 1 and failure is -1, so a plain truth test would take both for success.
  EXPECT_EQ(host_set_file_time(path("five").c_str(), when), 1);
  EXPECT_EQ(host_file_mtime(path("five").c_str()), when);
  EXPECT_EQ(host_file_modified(path("five").c_str()), when);
  EXPECT_EQ(host_set_file_time(path("missing").c_str(), when), -1);
  EXPECT_EQ(host_file_mtime(path("missing").c_str()), -1);
  EXPECT_EQ(host_file_modified(path("missing").c_str()), -1);

  // Two readings of the runtime's clock bracket the host's, so a second that ticks over between
  // the calls does not fail the test.
  int64_t before = int64_t(time(nullptr));
  int64_t now = host_time();
  int64_t after = int64_t(time(nullptr));
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST_F(HostFiles, ModeOwnerAndGroup) {
  int32_t mode = host_file_mode(path("dir").c_str());
  ASSERT_NE(mode, -1);
  // Only the file type bits are compared; the permission bits may differ between systems.
  EXPECT_EQ(mode & _S_IFMT, _S_IFDIR);
  EXPECT_EQ(host_file_mode(path("five").c_str()) & _S_IFMT, _S_IFREG);
  EXPECT_EQ(host_file_mode(path("missing").c_str()), -1);
  EXPECT_GE(host_file_owner(path("five").c_str()), 0);
  EXPECT_GE(host_file_group(path("five").c_str()), 0);
  EXPECT_EQ(host_file_owner(path("missing").c_str()), -1);
  EXPECT_EQ(host_file_group(path("missing").c_str()), -1);
}

TEST_F(HostFiles, AFileIsNoTerminal) {
  // A file of this test's own folder: the runtime's tmpfile() names its files
  // in the drive's root, where parallel test programs collide.
  FILE *file = fopen(path("five").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(host_isatty(file), 0);
  fclose(file);
}

// A view shows the file's bytes in place (file_view_checks.h).
TEST_F(HostFiles, ViewsShowTheFileBytesInPlace) {
  const std::string bytes = file_view_checks::file_bytes();
  // The unnamed stream is flushed and closed here, before the file is opened for reading. Binary
  // mode prevents newline translation, which would change bytes and offsets.
  std::ofstream(root_ / "big", std::ios::binary) << bytes;
  FILE *file = fopen(path("big").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  file_view_checks::expect_views_show_the_bytes(file, bytes);
}

TEST(HostLocks, NestingIsCountedForTheOwner) {
  HostLock *lock = lock_new();
  ASSERT_NE(lock, nullptr);
  // Both calls return the nesting depth they leave behind, here 1, 2, 1, 0. The second enter comes
  // from the owning thread and must not block. A null lock gives -1, which is no possible depth.
  EXPECT_EQ(lock_enter(lock), 1);
  EXPECT_EQ(lock_enter(lock), 2);
  EXPECT_EQ(lock_leave(lock), 1);
  EXPECT_EQ(lock_leave(lock), 0);
  lock_free(lock);
  EXPECT_EQ(lock_enter(nullptr), -1);
  EXPECT_EQ(lock_leave(nullptr), -1);
}

TEST(HostEvents, ManualResetEventsStaySignalledUntilReset) {
  host_event event = event_new(0);
  ASSERT_NE(event, nullptr);
  // A timeout of 0 only polls. The wait returns 0 for signalled and 1 for not signalled, while
  // event_set and event_reset return nonzero for success.
  EXPECT_EQ(event_wait(event, 0), 1);
  EXPECT_NE(event_set(event), 0);
  EXPECT_EQ(event_wait(event, 0), 0);
  // The second wait succeeds too, since a wait does not use up the signal; only event_reset clears
  // it.
  EXPECT_EQ(event_wait(event, 0), 0);
  EXPECT_NE(event_reset(event), 0);
  EXPECT_EQ(event_wait(event, 0), 1);
  EXPECT_NE(handle_close(event), 0);

  struct InitialCase {
    int initial;
    int wait;
  };
  // Only an initial value of exactly 1 starts the event signalled; 2 and -1 do not, so the
  // argument is no plain truth value.
  for (InitialCase c : {InitialCase{1, 0}, InitialCase{2, 1}, InitialCase{-1, 1}}) {
    host_event e = event_new(c.initial);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(event_wait(e, 0), c.wait) << c.initial;
    handle_close(e);
  }
  EXPECT_EQ(event_wait(nullptr, 0), 1);
  EXPECT_EQ(event_set(nullptr), 0);
  EXPECT_EQ(handle_close(nullptr), 0);
}

// What a test thread does, and what it saw.
struct Worker {
  host_event release = event_new(0);  // the thread waits for this first
  host_event started = event_new(0);
  bool exit_through_wrapper = false;  // end by thread_exit
  bool exit_past_registry = false;    // end without leaving the registry
  volatile bool ran_past_exit = false;

  // The thread uses both events through its Worker pointer, so it must have ended before the
  // Worker goes out of scope.
  ~Worker() {
    handle_close(release);
    handle_close(started);
  }

  static void run(void *argument) {
    Worker *w = static_cast<Worker *>(argument);
    event_set(w->started);
    event_wait(w->release, Host_WaitForever);
    if (w->exit_through_wrapper) thread_exit();
    if (w->exit_past_registry) ExitThread(0);
    // Reached with a flag set only if the exit call came back. A thread that simply returns has
    // both flags false and leaves ran_past_exit alone.
    if (w->exit_through_wrapper || w->exit_past_registry) w->ran_past_exit = true;
  }
};

// Lets the worker go and waits until its thread has ended completely.
void release_and_wait_for_end(Worker &w, uint32_t id) {
  // The handle is opened while the thread is still held back. After its end the id might no longer
  // open, or might belong to another thread.
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
  ASSERT_NE(thread, nullptr);
  event_set(w.release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST(HostThreads, ARunningThreadIsKilledByItsIdAndLeavesTheRegistry) {
  Worker w;
  uint32_t id = thread_create(0, Worker::run, &w);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(event_wait(w.started, Host_WaitForever), 0);
  // The thread is blocked on its release event and can't end by itself, so it is terminated. That
  // also drops its record, and the second kill finds nothing.
  EXPECT_EQ(thread_kill(id, 0), Thread_KillTerminated);
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(HostThreads, AThreadThatReturnedIsNoLongerRegistered) {
  Worker w;
  uint32_t id = thread_create(64 * 1024, Worker::run, &w);
  ASSERT_NE(id, 0u);
  release_and_wait_for_end(w, id);
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(HostThreads, ThreadExitLeavesTheRegistryAndEndsTheThread) {
  Worker w;
  w.exit_through_wrapper = true;
  uint32_t id = thread_create(0, Worker::run, &w);
  ASSERT_NE(id, 0u);
  release_and_wait_for_end(w, id);
  EXPECT_FALSE(w.ran_past_exit);
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(HostThreads, AThreadThatEndedByItselfIsNotTerminated) {
  Worker w;
  w.exit_past_registry = true;
  uint32_t id = thread_create(0, Worker::run, &w);
  ASSERT_NE(id, 0u);
  release_and_wait_for_end(w, id);  // ended, but still recorded
  // ExitThread skipped the registry, so the record is still there. The kill finds the thread
  // already ended, reports that instead of terminating it, and removes the record, which makes the
  // next kill fail.
  EXPECT_EQ(thread_kill(id, Host_WaitForever), Thread_KillEnded);
  EXPECT_FALSE(w.ran_past_exit);
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(HostThreads, BadRequestsAreRefused) {
  EXPECT_EQ(thread_create(0, nullptr, nullptr), 0u);
  // The test's own thread was not started by thread_create, so it has no record and the request is
  // refused.
  EXPECT_EQ(thread_kill(GetCurrentThreadId(), 0), Thread_KillFailed);
  EXPECT_EQ(thread_kill(0, 0), Thread_KillFailed);
}

}  // namespace
