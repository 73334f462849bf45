// Tests of the POSIX host services: file status and times, file identity, the
// program's own paths, locks, events, and threads with their registry.
#include "host_files.h"
#include "file_view_checks.h"
#include "host_services.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef QOR_TEST_UNDER_ASAN
#define QOR_TEST_UNDER_ASAN 0
#endif

namespace posix_host_test {

namespace fs = std::filesystem;

class PosixHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qor_posix_host_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "dir");
    std::ofstream(root_ / "empty", std::ios::binary);
    std::ofstream(root_ / "five", std::ios::binary) << "12345";
    std::ofstream(root_ / "other", std::ios::binary) << "x";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string path(const char *name) const { return (root_ / name).string(); }

  fs::path root_;
};

TEST_F(PosixHostFiles, SizesAndKinds) {
  EXPECT_EQ(host_file_size(path("empty").c_str()), 0);
  EXPECT_EQ(host_file_size(path("five").c_str()), 5);
  EXPECT_EQ(host_file_size(path("missing").c_str()), -1);

  struct KindCase {
    std::string path;
    int kind;
    int exists;  // file_exists: a file, not a directory
  };
  const KindCase kinds[] = {
      {path("dir"), Host_PathDirectory, 0},
      {path("five"), Host_PathFile, 1},
      {path("missing"), Host_PathMissing, 0},
      {"Q:", Host_PathMissing, 0},  // no drive names here: a relative name like any other
      {"", Host_PathMissing, 0},
  };
  for (const KindCase &k : kinds) {
    EXPECT_EQ(host_path_kind(k.path.c_str()), k.kind) << k.path;
    EXPECT_EQ(file_exists(k.path.c_str()), k.exists) << k.path;
  }
  EXPECT_EQ(host_path_kind(nullptr), Host_PathMissing);
  EXPECT_EQ(file_exists(nullptr), 0);
}

TEST_F(PosixHostFiles, TimesModeOwnerAndGroup) {
  const int64_t when = 1000000000;  // 2001-09-09
  EXPECT_EQ(host_set_file_time(path("five").c_str(), when), 1);
  EXPECT_EQ(host_file_mtime(path("five").c_str()), when);
  EXPECT_EQ(host_file_modified(path("five").c_str()), when);
  EXPECT_EQ(host_set_file_time(path("missing").c_str(), when), -1);
  EXPECT_EQ(host_file_mtime(path("missing").c_str()), -1);

  int64_t before = int64_t(time(nullptr));
  int64_t now = host_time();
  EXPECT_LE(before, now);
  EXPECT_LE(now, int64_t(time(nullptr)));

  EXPECT_EQ(host_file_mode(path("dir").c_str()) & S_IFMT, S_IFDIR);
  EXPECT_EQ(host_file_mode(path("five").c_str()) & S_IFMT, S_IFREG);
  EXPECT_EQ(host_file_mode(path("missing").c_str()), -1);
  EXPECT_EQ(host_file_owner(path("five").c_str()), int32_t(getuid()));
  EXPECT_EQ(host_file_group(path("five").c_str()), int32_t(getgid()));
  EXPECT_EQ(host_file_owner(path("missing").c_str()), -1);
  EXPECT_EQ(host_file_group(path("missing").c_str()), -1);
}

// A view shows the file's bytes in place (file_view_checks.h).  Under the
// address sanitizer no view is made at all.
TEST_F(PosixHostFiles, ViewsShowTheFileBytesInPlace) {
  const std::string bytes = file_view_checks::file_bytes();
  std::ofstream(root_ / "big", std::ios::binary) << bytes;
  FILE *file = fopen(path("big").c_str(), "rb");
  ASSERT_NE(file, nullptr);
#if QOR_TEST_UNDER_ASAN
  HostFileView refused = {};
  EXPECT_EQ(host_file_view_open(file, 0, 10, &refused), 0);
  EXPECT_TRUE(refused.bytes == nullptr && refused.base == nullptr);
  fclose(file);
  return;
#endif
  file_view_checks::expect_views_show_the_bytes(file, bytes);
}

// One file named two ways is one file; two files are two; a pipe is none.
TEST_F(PosixHostFiles, StreamIdentityNamesTheFileWhateverPathNamedIt) {
  fs::create_symlink(root_ / "five", root_ / "alias");
  FILE *five = fopen(path("five").c_str(), "rb");
  FILE *alias = fopen((root_ / "dir" / ".." / "alias").string().c_str(), "rb");
  FILE *other = fopen(path("other").c_str(), "rb");
  ASSERT_TRUE(five && alias && other);
  HostFileIdentity a = {}, b = {}, c = {};
  EXPECT_EQ(host_stream_identity(five, &a), 1);
  EXPECT_EQ(host_stream_identity(alias, &b), 1);
  EXPECT_EQ(host_stream_identity(other, &c), 1);
  EXPECT_TRUE(a.volume == b.volume && a.index_high == b.index_high && a.index_low == b.index_low);
  EXPECT_FALSE(a.volume == c.volume && a.index_high == c.index_high && a.index_low == c.index_low);
  EXPECT_EQ(host_isatty(five), 0);
  fclose(five);
  fclose(alias);
  fclose(other);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FILE *reading = fdopen(ends[0], "rb");
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(host_stream_identity(reading, &a), 0);
  EXPECT_EQ(host_stream_identity(nullptr, &a), 0);
  fclose(reading);
  close(ends[1]);
}

// The test program's own directory holds the test program; code linked into
// the program is found in the program itself.
TEST(PosixHostPaths, ProgramDirectoryAndLibraryPath) {
  char directory[4096];
  ASSERT_EQ(host_program_directory(directory, sizeof directory), 1);
  EXPECT_TRUE(file_exists((std::string(directory) + "/tolva_util_tests").c_str())) << directory;
  char library[4096];
  ASSERT_EQ(host_library_path(library, sizeof library), 1);
  EXPECT_EQ(std::string(library), std::string(directory) + "/tolva_util_tests");

  // A buffer one byte short holds nothing: a cut path names some other file.
  size_t needed = strlen(library) + 1;
  EXPECT_EQ(host_library_path(library, needed - 1), 0);
  EXPECT_STREQ(library, "");
  EXPECT_EQ(host_program_directory(directory, strlen(directory)), 0);
  EXPECT_EQ(host_program_directory(nullptr, 10), 0);
}

TEST(PosixHostLocks, NestingIsCountedAndOtherThreadsWait) {
  HostLock *lock = lock_new();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock_enter(lock), 1);
  EXPECT_EQ(lock_enter(lock), 2);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    lock_enter(lock);
    entered = true;
    lock_leave(lock);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load());  // held twice by this thread
  EXPECT_EQ(lock_leave(lock), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());  // still held once
  EXPECT_EQ(lock_leave(lock), 0);
  other.join();
  EXPECT_TRUE(entered.load());
  lock_free(lock);
  EXPECT_EQ(lock_enter(nullptr), -1);
  EXPECT_EQ(lock_leave(nullptr), -1);
}

TEST(PosixHostEvents, ManualResetEventsStaySignalledUntilReset) {
  host_event event = event_new(0);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event_wait(event, 0), 1);
  EXPECT_NE(event_set(event), 0);
  EXPECT_EQ(event_wait(event, 0), 0);
  EXPECT_EQ(event_wait(event, 0), 0);
  EXPECT_NE(event_reset(event), 0);
  EXPECT_EQ(event_wait(event, 0), 1);

  // A timed wait lasts about its time; a set from another thread ends a wait.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event_wait(event, 100), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event_set(event);
  });
  EXPECT_EQ(event_wait(event, Host_WaitForever), 0);
  setter.join();
  EXPECT_NE(handle_close(event), 0);

  struct InitialCase {
    int initial;
    int wait;
  };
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

// Whether the thread with the host's id still exists in this process.
bool thread_exists(uint32_t id) { return fs::exists("/proc/self/task/" + std::to_string(id)); }

// Waits, a bounded time, until the thread is gone.
bool wait_for_end(uint32_t id) {
  for (int i = 0; i < 500 && thread_exists(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !thread_exists(id);
}

// Whether the thread of this process with the host's id is blocked in a
// futex wait (the system call it is in, as the kernel shows it).
bool blocked_in_futex(uint32_t id) {
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/syscall");
  long number = -1;
  return (in >> number) && number == SYS_futex;
}

// What a test thread does, and what it saw.
struct Worker {
  host_event release = event_new(0);  // the thread waits for this first
  host_event started = event_new(0);
  bool exit_through_wrapper = false;  // end by thread_exit
  std::atomic<bool> ran_past_exit{false};
  std::atomic<bool> unwound{false};  // its frames were left through their destructors

  ~Worker() {
    handle_close(release);
    handle_close(started);
  }

  struct Unwinding {
    Worker *w;
    ~Unwinding() { w->unwound = true; }
  };

  static void run(void *argument) {
    Worker *w = static_cast<Worker *>(argument);
    Unwinding unwinding = {w};
    event_set(w->started);
    event_wait(w->release, Host_WaitForever);
    if (w->exit_through_wrapper) thread_exit();
    if (w->exit_through_wrapper) w->ran_past_exit = true;
  }
};

TEST(PosixHostThreads, ARunningThreadIsKilledByItsIdAndLeavesTheRegistry) {
  Worker w;
  uint32_t id = thread_create(0, Worker::run, &w);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(event_wait(w.started, Host_WaitForever), 0);
  EXPECT_TRUE(thread_exists(id));  // the id is the host's id of the thread
  EXPECT_EQ(thread_kill(id, 0), Thread_KillTerminated);
  EXPECT_TRUE(w.unwound.load());
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
  EXPECT_TRUE(wait_for_end(id));
  // The event the thread was waiting on is usable: its lock was left.
  EXPECT_NE(event_set(w.release), 0);
  EXPECT_EQ(event_wait(w.release, 0), 0);
}

TEST(PosixHostThreads, AThreadThatReturnsWithinTheWaitIsNotTerminated) {
  Worker w;
  uint32_t id = thread_create(64 * 1024, Worker::run, &w);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(event_wait(w.started, Host_WaitForever), 0);
  // Released only once the kill is waiting: a thread that has already left
  // the registry is no thread of ours to end (Thread_KillFailed).  The kill
  // waits in a futex once it has found the thread; nothing on its way there
  // blocks, so this thread being blocked in one after the flag is the sign.
  const uint32_t killer = uint32_t(gettid());
  std::atomic<bool> killing{false};
  std::atomic<bool> seen_waiting{false};
  std::thread releaser([&] {
    for (int i = 0; i < 3000 && !seen_waiting; ++i) {
      if (killing && blocked_in_futex(killer)) seen_waiting = true;
      if (!seen_waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    event_set(w.release);  // also after the bound, so the test cannot hang
  });
  killing = true;
  EXPECT_EQ(thread_kill(id, Host_WaitForever), Thread_KillEnded);
  releaser.join();
  EXPECT_TRUE(seen_waiting.load());
  EXPECT_TRUE(wait_for_end(id));
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(PosixHostThreads, ThreadExitLeavesTheRegistryAndEndsTheThread) {
  Worker w;
  w.exit_through_wrapper = true;
  uint32_t id = thread_create(0, Worker::run, &w);
  ASSERT_NE(id, 0u);
  event_set(w.release);
  EXPECT_TRUE(wait_for_end(id));
  EXPECT_FALSE(w.ran_past_exit.load());
  EXPECT_TRUE(w.unwound.load());
  EXPECT_EQ(thread_kill(id, 0), Thread_KillFailed);
}

TEST(PosixHostThreads, BadRequestsAreRefused) {
  EXPECT_EQ(thread_create(0, nullptr, nullptr), 0u);
  EXPECT_EQ(thread_kill(uint32_t(gettid()), 0), Thread_KillFailed);
  EXPECT_EQ(thread_kill(0, 0), Thread_KillFailed);
}

}  // namespace posix_host_test
