// Sending a router request through a list's hook.
#include "requests/list_requests.h"

#include "list/watch_list.h"

long SendRouterRequest(CWatchList *list, long code, LONG_PTR first, LONG_PTR second, long preset, long word0) {
  tagROUTER_BLOCK block = {word0, first, second, preset};
  if (list) list->FireControlEvent(TARGETS_Router, code, reinterpret_cast<LONG_PTR>(&block), 0);
  return block.status;
}
