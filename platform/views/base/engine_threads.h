// The engine threads the views follow.  The words of the debugger's events
// and records name engine objects by their addresses; the engine deletes
// objects (a thread with its target) and a newer object may then take an
// old one's address.  So a view reads a word as a thread only while it is a
// live engine thread, and keeps the thread it follows with its handle
// number, which the engine never gives again.
#ifndef QOR_VIEWS_BASE_ENGINE_THREADS_H
#define QOR_VIEWS_BASE_ENGINE_THREADS_H

#include "quillet.h"

// The engine thread a word names: a live engine object that is a thread,
// else null (null, a plain number, an object the engine deleted, an object
// of another kind).
CDBE_Thread *LiveThread(const void *word);
// A thread known by its handle number, while it is still there; null for a
// null thread or handle.
CDBE_Thread *LiveThread(CDBE_Thread *thread, unsigned long handle);

// The engine thread a view follows (its unit's), kept with its handle number.
class FollowedThread {
 public:
  // Follows the thread; null follows none.
  void Follow(CDBE_Thread *thread);
  // The thread named, when there is one, is followed from now on; answers
  // the followed thread, or null when it went.
  CDBE_Thread *Live(CDBE_Thread *named = nullptr);

 private:
  CDBE_Thread *m_pThread = nullptr;
  unsigned long m_nHandle = 0;
};

#endif
