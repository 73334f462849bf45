// Passing a call's result through the client's result hook.
#ifndef TOLVA_RDI_HOOK_H
#define TOLVA_RDI_HOOK_H

#include "target_records.h"

// The hook is called with the result followed by exactly the call's own
// arguments, handle first; its answer becomes the result.
template <typename... Args>
int dbg_through_hook(const DbgController *controller, int result, Args... args) {
  DbgResultHook hook = controller ? controller->result_hook : nullptr;
  return hook ? hook(result, args...) : result;
}

#endif
