// A list of pointers shared by two threads: every operation takes the list's
// own critical section (waiting without time-out) and lets it go before it
// returns.  The router keeps the console lines typed ahead in one.
#ifndef VYX_ENGINE_ROUTER_LOCKED_PTR_LIST_H
#define VYX_ENGINE_ROUTER_LOCKED_PTR_LIST_H

#include "framework.h"

class CLockedPtrList {
 public:
  explicit CLockedPtrList(int nBlockSize = 10) : m_list(nBlockSize) {}
  CLockedPtrList(const CLockedPtrList &) = delete;
  CLockedPtrList &operator=(const CLockedPtrList &) = delete;

  // Appends at the tail.
  void AddTail(void *p) {
    CSectionLock hold(m_lock);
    m_list.AddTail(p);
  }
  // The oldest entry, removed; false when the list is empty.
  bool RemoveHead(void *&p) {
    CSectionLock hold(m_lock);
    if (m_list.IsEmpty()) return false;
    p = m_list.RemoveHead();
    return true;
  }
  // Removes every entry, handing each to release (under the lock).
  template <class Release>
  void RemoveAll(Release &&release) {
    CSectionLock hold(m_lock);
    while (!m_list.IsEmpty()) release(m_list.RemoveHead());
  }
  int GetCount() {
    CSectionLock hold(m_lock);
    return int(m_list.GetCount());
  }

 private:
  CCriticalSection m_lock;
  CPtrList m_list;
};

#endif
