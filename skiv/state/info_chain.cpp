// The Info extension chain through which models and built-in parts answer
// Info requests the core leaves open, and the broadcast of core events.
#include "hook_lists.h"

#include <stdlib.h>

// Lets registered handlers answer Info requests in the order they were added, since each new one
// goes to the end of the chain. A handler declines with RDIError_UnimplementedMessage, and the
// walk stops at the first answer accepted. Core events take a separate list, where each listener
// is called with its own data word.
void Skiv_AddInfoExtension(SkivState *state, SkivInfoHandler *handler, void *context) {
  SkivInfoExtension *extension = static_cast<SkivInfoExtension *>(malloc(sizeof(SkivInfoExtension)));
  if (!extension) return;
  extension->next = nullptr;
  extension->context = context;
  extension->handler = handler;
  SkivInfoExtension **link = &state->InfoChain;
  while (*link) link = &(*link)->next;
  *link = extension;
}

int Skiv_InfoChain(SkivState *state, unsigned code, void *argument1, void *argument2, int default_result) {
  for (SkivInfoExtension *e = state->InfoChain; e; e = e->next) {
    int result = e->handler(e->context, code, argument1, argument2);
    // An answer equal to the default does not end the walk. With default 0 and answers 254, 0, 7
    // this gives 7, where Skiv_InfoChainFirst gives 0.
    if (result != RDIError_UnimplementedMessage && result != default_result) return result;
  }
  return default_result;
}

int Skiv_InfoChainFirst(SkivState *state, unsigned code, void *argument1, void *argument2, int default_result) {
  for (SkivInfoExtension *e = state->InfoChain; e; e = e->next) {
    int result = e->handler(e->context, code, argument1, argument2);
    if (result != RDIError_UnimplementedMessage) return result;
  }
  return default_result;
}

void Skiv_FreeInfoChain(SkivState *state) {
  while (state->InfoChain) {
    // Only the chain's own records are freed; the contexts stay with whoever registered them.
    SkivInfoExtension *next = state->InfoChain->next;
    free(state->InfoChain);
    state->InfoChain = next;
  }
}

void Skiv_BroadcastEvent(SkivState *state, const CoreEvent *event) {
  for (CoreHookRecord *listener = state->EventListeners; listener; listener = listener->next)
    reinterpret_cast<CoreEventHandler *>(listener->function)(listener->data, event);
}
