// The host double of the list tests: a CWatchOnlyList whose hook answers each
// request code from a script and logs what each block held when it arrived
// and what it held when the answer went back.  A request without a script is
// left unanswered (the block keeps its presets).
#ifndef TEV3LIST_TESTS_SCRIPTED_HOST_H
#define TEV3LIST_TESTS_SCRIPTED_HOST_H

#include <functional>
#include <map>
#include <vector>

#include "list/watch_and_var_list.h"
#include "rows/list_rows.h"

namespace tev3list_test {

struct LoggedRequest {
  tagTARGETS target;
  long code;
  tagROUTER_BLOCK before;  // router requests: the block as sent
  tagROUTER_BLOCK after;   // and as answered
  LONG_PTR block;
};

class ScriptedHost : public CWatchOnlyList {
 public:
  // A router script gets the block and writes its answer there.
  using RouterScript = std::function<void(tagROUTER_BLOCK &block)>;

  void Script(long code, RouterScript script) { m_router[code] = std::move(script); }
  void Unscript(long code) { m_router.erase(code); }
  // The thread request 19 answers for every unit (null: unanswered).
  void SetThread(CDBE_Thread *thread) { m_thread = thread; }
  // What request 54 answers (unset: unanswered).
  void SetAllowed(bool allowed) {
    m_allowedSet = true;
    m_allowed = allowed;
  }

  std::vector<LoggedRequest> log;
  int Count(long code) const {
    int n = 0;
    for (const LoggedRequest &r : log) n += r.code == code;
    return n;
  }
  const LoggedRequest *Last(long code) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }

  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long) override {
    LoggedRequest entry = {target, code, {}, {}, block};
    if (target == TARGETS_Router) {
      tagROUTER_BLOCK &b = *reinterpret_cast<tagROUTER_BLOCK *>(block);
      entry.before = b;
      auto it = m_router.find(code);
      if (it != m_router.end()) it->second(b);
      entry.after = b;
    } else if (code == REQ_GetThread) {
      if (m_thread) reinterpret_cast<tagREQ_GETTHREAD *>(block)->thread = m_thread;
    } else if (code == REQ_CommandAllowed) {
      if (m_allowedSet) reinterpret_cast<tagREQ_COMMANDALLOWED *>(block)->allowed = m_allowed;
    }
    log.push_back(entry);
    return 28;
  }
  BOOL IsCommandAllowed() override { return TRUE; }

 private:
  std::map<long, RouterScript> m_router;
  CDBE_Thread *m_thread = nullptr;
  bool m_allowedSet = false;
  bool m_allowed = false;
};

}  // namespace tev3list_test

#endif
