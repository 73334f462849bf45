// The engine threads a view follows, without a window: a word is read as a
// thread only while it names a live engine thread; a followed thread is there
// only while its handle still names it.
#include <gtest/gtest.h>

#include "engine_threads.h"
#include "engine_words.h"

namespace views_engine_threads_test {
namespace {

TEST(EngineThreads, AWordIsAThreadOnlyWhileItNamesALiveThread) {
  CDBE_Thread thread("Qor_1");
  CDBE_Value value("x");
  const void *gone_word = reinterpret_cast<const void *>(views_testing::GoneThreadWord());
  struct Case {
    const void *word;
    CDBE_Thread *thread;
  };
  const Case kCases[] = {
      {static_cast<CQuillet *>(&thread), &thread},
      {nullptr, nullptr},
      {static_cast<CQuillet *>(&value), nullptr},         // another kind of object
      {gone_word, nullptr},                               // deleted
      {reinterpret_cast<const void *>(0x1234), nullptr},  // a plain number
  };
  for (const Case &c : kCases) EXPECT_EQ(c.thread, LiveThread(c.word)) << c.word;
}

TEST(EngineThreads, AThreadIsThereWhileItsHandleStillNamesIt) {
  CDBE_Thread thread("Qor_1");
  CDBE_Thread *gone = new CDBE_Thread("gone");
  const unsigned long gone_handle = gone->Handle();
  delete gone;
  struct Case {
    CDBE_Thread *thread;
    unsigned long handle;
    CDBE_Thread *live;
  };
  const Case kCases[] = {
      {&thread, thread.Handle(), &thread},
      {&thread, 0, nullptr},
      {nullptr, thread.Handle(), nullptr},
      {&thread, gone_handle, nullptr},  // the handle names another thread, now gone
  };
  for (const Case &c : kCases) EXPECT_EQ(c.live, LiveThread(c.thread, c.handle)) << c.handle;
}

TEST(EngineThreads, AFollowedThreadIsThereUntilItGoes) {
  CDBE_Thread first("Qor_1");
  FollowedThread followed;
  EXPECT_EQ(nullptr, followed.Live());
  followed.Follow(&first);
  EXPECT_EQ(&first, followed.Live());
  {
    CDBE_Thread second("Qor_2");
    // A thread named is followed from then on.
    EXPECT_EQ(&second, followed.Live(&second));
    EXPECT_EQ(&second, followed.Live());
  }
  // The followed thread went: nothing, even when a new thread might take
  // its address.
  CDBE_Thread third("Qor_3");
  EXPECT_EQ(nullptr, followed.Live());
  followed.Follow(nullptr);
  EXPECT_EQ(nullptr, followed.Live());
}

}  // namespace
}  // namespace views_engine_threads_test
