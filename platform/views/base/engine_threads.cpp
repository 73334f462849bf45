// The engine threads the views follow: a word read as a live thread, and a
// thread kept with its handle number.
#include "engine_threads.h"

CDBE_Thread *LiveThread(const void *word) {
  if (!word || !CQuillet::IsLiveObject(word)) return nullptr;
  return dynamic_cast<CDBE_Thread *>(static_cast<CQuillet *>(const_cast<void *>(word)));
}

CDBE_Thread *LiveThread(CDBE_Thread *thread, unsigned long handle) {
  if (!thread || !handle) return nullptr;
  return static_cast<const void *>(CQuillet::FromHandle(handle)) == thread ? thread : nullptr;
}

void FollowedThread::Follow(CDBE_Thread *thread) {
  m_pThread = thread;
  m_nHandle = thread ? thread->Handle() : 0;
}

CDBE_Thread *FollowedThread::Live(CDBE_Thread *named) {
  if (named) Follow(named);
  return LiveThread(m_pThread, m_nHandle);
}
