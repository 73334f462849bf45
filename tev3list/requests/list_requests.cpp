// Sending the requests of rows and lists through a row host's hook.
#include "list_requests.h"

// The status word comes back as preset when the host is null or leaves the block untouched.
long SendRouterRequest(IRowHost *host, long code, LONG_PTR first, LONG_PTR second, long preset, long word0) {
  tagROUTER_BLOCK block = {word0, first, second, preset};
  if (host) host->FireControlEvent(TARGETS_Router, code, reinterpret_cast<LONG_PTR>(&block), 0);
  return block.status;
}

// The thread field starts null, so a missing host and a unit without an answer look alike to the
// caller.
CDBE_Thread *RequestThread(IRowHost *host, CUnit *unit) {
  tagREQ_GETTHREAD block = {static_cast<long>(sizeof(tagREQ_GETTHREAD)), unit, nullptr};
  if (host) host->FireControlEvent(TARGETS_SiteMan, REQ_GetThread, reinterpret_cast<LONG_PTR>(&block), 0);
  return block.thread;
}

// Any nonzero answer becomes TRUE, so callers may compare the result with TRUE.
BOOL RequestCommandAllowed(IRowHost *host, GUICommands command, CUnit *unit) {
  tagREQ_COMMANDALLOWED block = {static_cast<long>(sizeof(tagREQ_COMMANDALLOWED)), command, unit, 0, FALSE};
  if (host) host->FireControlEvent(TARGETS_SiteMan, REQ_CommandAllowed, reinterpret_cast<LONG_PTR>(&block), 0);
  return block.allowed ? TRUE : FALSE;
}
