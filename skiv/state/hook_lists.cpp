// The hook lists of the core: copied records (listeners, hooks of the loops
// and memory paths), the callers' own records by kind, the relay that calls the
// instruction listeners, and the keyed lists with the core's pass-through hook.
#include "hook_lists.h"

#include <stdlib.h>
#include <string.h>

#include "processor_state.h"
#include "run_control.h"

namespace {

// Keeps singly linked hook lists, newest first, under three ownership schemes. Listener and loop
// lists hold heap copies whose address serves as the removal handle. Kind lists link the callers'
// records in place, with HookKindMask marking the kinds in use. Keyed lists link the given records
// too but free them on removal, so those must come from malloc or calloc. The membership test here
// compares record addresses, not contents.
bool in_list(const CoreHookRecord *head, const CoreHookRecord *record) {
  for (; head; head = head->next)
    if (head == record) return true;
  return false;
}

// ---- instruction listeners ----

int relay_to_listeners(CoreHookRecord *hook, uint32_t address, uint32_t *instruction, uint32_t executed) {
  SkivState *state = static_cast<SkivState *>(hook->data);
  // CPSR is read once, so each listener called here gets the same value, while *instruction is
  // read anew for each call.
  const uint32_t cpsr = Skiv_ReadCPSR(state);
  for (CoreHookRecord *listener = state->InstructionListeners; listener; listener = listener->next)
    reinterpret_cast<SkivInstructionListenerProc *>(listener->function)(listener->data, address, *instruction, cpsr,
                                                                        executed);
  return 0;
}

// ---- keyed lists ----

uint32_t key_length(const uint32_t *key) {
  // A key is one word unless its top half is 0xFFFF and its low half is an odd count up to 255,
  // which includes this first word. 0xFFFF0003 gives 3 words; 0xFFFF0002 and 10 give 1.
  const uint32_t first = key[0];
  const uint32_t count = first & 0xFFFFu;
  if ((first & 0xFFFF0000u) == 0xFFFF0000u && (count & 1u) && count <= Skiv_MaximumKeyWords) return count;
  return 1;
}

bool same_key(const SkivKeyedHookNode *node, const uint32_t *key, uint32_t length) {
  return node->key_length == length && memcmp(node->key, key, length * sizeof(uint32_t)) == 0;
}

// Gives the link that points at the matching node, or the null link at the list's end, so a caller
// can unlink the node without a second walk.
SkivKeyedHookNode **find_node(SkivState *state, const uint32_t *key) {
  const uint32_t length = key_length(key);
  SkivKeyedHookNode **link = &state->KeyedHooks;
  while (*link && !same_key(*link, key, length)) link = &(*link)->next;
  return link;
}

SkivKeyedHookNode *new_node(SkivState *state, const uint32_t *key) {
  const uint32_t length = key_length(key);
  // The key is stored inline at the node's end: a 3-word key adds 12 bytes past the offset of key.
  const size_t size = offsetof(SkivKeyedHookNode, key) + length * sizeof(uint32_t);
  SkivKeyedHookNode *node = static_cast<SkivKeyedHookNode *>(calloc(1, size));
  if (!node) return nullptr;
  node->key_length = length;
  memcpy(node->key, key, length * sizeof(uint32_t));
  node->next = state->KeyedHooks;
  state->KeyedHooks = node;
  return node;
}

int pass_through(CoreHookRecord *hook, uint32_t word1, uint32_t word2, uint32_t word3) {
  CoreHookRecord *next = hook->next;
  if (!next) return 0;
  // The next hook gets its own record, not this one, so it can reach its own data and successor.
  return reinterpret_cast<SkivKeyedHookProc *>(next->function)(next, word1, word2, word3);
}

}  // namespace

int Skiv_PushHookCopy(CoreHookRecord **list, CoreHookRecord *record) {
  CoreHookRecord *copy = static_cast<CoreHookRecord *>(malloc(sizeof(CoreHookRecord)));
  if (!copy) return RDIError_OutOfStore;
  copy->function = record->function;
  copy->data = record->data;
  copy->next = *list;
  *list = copy;
  // The caller's next word now holds the handle for Skiv_RemoveHookCopy; when malloc fails, the
  // record stays unchanged.
  record->next = copy;
  return RDIError_NoError;
}

int Skiv_RemoveHookCopy(CoreHookRecord **list, CoreHookRecord *handle) {
  for (CoreHookRecord **link = list; *link; link = &(*link)->next) {
    if (*link != handle) continue;
    *link = handle->next;
    free(handle);
    return RDIError_NoError;
  }
  return RDIError_BadValue;
}

void Skiv_FreeHookList(CoreHookRecord **list) {
  while (*list) {
    CoreHookRecord *next = (*list)->next;
    free(*list);
    *list = next;
  }
}

int Skiv_AddKindHook(SkivState *state, uint32_t kind, CoreHookRecord *record) {
  if (kind >= Skiv_HookKindCount || !record) return RDIError_BadValue;
  // A record already in the list keeps its place: linking it again would close
  // the list into a loop.
  if (!in_list(state->HookLists[kind], record)) {
    record->next = state->HookLists[kind];
    state->HookLists[kind] = record;
  }
  state->HookKindMask |= 1u << kind;
  return RDIError_NoError;
}

int Skiv_RemoveKindHook(SkivState *state, uint32_t kind, CoreHookRecord *record) {
  if (kind >= Skiv_HookKindCount) return RDIError_BadValue;
  CoreHookRecord **link = &state->HookLists[kind];
  while (*link && *link != record) link = &(*link)->next;
  if (!*link) return RDIError_BadValue;
  *link = record->next;
  // The bit goes only with the kind's last record: for kind 3, a mask of 0x0A becomes 0x02.
  if (!state->HookLists[kind]) state->HookKindMask &= ~(1u << kind);
  return RDIError_NoError;
}

int Skiv_AddInstructionListener(SkivState *state, CoreHookRecord *record) {
  // One relay on TraceHook serves all listeners and is installed with the first. If copying the
  // listener then fails, the relay stays and a later call reuses it.
  if (!state->ListenerRelay) {
    CoreHookRecord relay = {nullptr, reinterpret_cast<void *>(relay_to_listeners), state};
    int result = Skiv_PushHookCopy(&state->TraceHook, &relay);
    if (result != RDIError_NoError) return result;
    state->ListenerRelay = relay.next;
  }
  return Skiv_PushHookCopy(&state->InstructionListeners, record);
}

int Skiv_AddKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord *record) {
  SkivKeyedHookNode *node = *find_node(state, key);
  if (!node && !(node = new_node(state, key))) return RDIError_OutOfStore;
  if (!in_list(node->head, record)) {
    record->next = node->head;
    node->head = record;
  }
  return RDIError_NoError;
}

int Skiv_RemoveKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord *record) {
  SkivKeyedHookNode **node_link = find_node(state, key);
  SkivKeyedHookNode *node = *node_link;
  if (!node) return RDIError_Unset;
  bool found = false;
  // After an unlink, link stays put because it already holds the following record.
  for (CoreHookRecord **link = &node->head; *link;) {
    if (*link == record) {
      *link = record->next;
      found = true;
    } else {
      link = &(*link)->next;
    }
  }
  if (!found) return RDIError_BadValue;
  free(record);
  // The node goes with its last record, which also ends the head address Skiv_FindKeyedHook gave
  // out.
  if (!node->head) {
    *node_link = node->next;
    free(node);
  }
  return RDIError_NoError;
}

int Skiv_FindKeyedHook(SkivState *state, const uint32_t *key, CoreHookRecord ***head) {
  SkivKeyedHookNode *node = *find_node(state, key);
  if (!node && !(node = new_node(state, key))) return RDIError_OutOfStore;
  *head = &node->head;
  return RDIError_NoError;
}

int Skiv_RegisterPassThroughHook(SkivState *state) {
  CoreHookRecord *hook = static_cast<CoreHookRecord *>(calloc(1, sizeof(CoreHookRecord)));
  if (!hook) return RDIError_OutOfStore;
  hook->function = reinterpret_cast<void *>(pass_through);
  hook->data = state;
  const uint32_t key[1] = {Skiv_PassThroughKey};
  int result = Skiv_AddKeyedHook(state, key, hook);
  // Skiv_AddKeyedHook links the record only on success, so after a failure it still belongs to
  // this function.
  if (result != RDIError_NoError) free(hook);
  return result;
}

void Skiv_FreeHookLists(SkivState *state) {
  Skiv_FreeHookList(&state->TraceHook);
  Skiv_FreeHookList(&state->DataAccessHooks);
  Skiv_FreeHookList(&state->SpareHooks);
  Skiv_FreeHookList(&state->InstructionListeners);
  Skiv_FreeHookList(&state->ExceptionHooks);
  Skiv_FreeHookList(&state->EventListeners);
  Skiv_FreeHookList(&state->DebuggerCallHook);
  // The relay was freed with TraceHook; a leftover handle would keep Skiv_AddInstructionListener
  // from installing a new one.
  state->ListenerRelay = nullptr;
  // The kind lists hold the callers' own records: they are unlinked, not freed.
  for (CoreHookRecord *&head : state->HookLists) head = nullptr;
  state->HookKindMask = 0;
  while (state->KeyedHooks) {
    SkivKeyedHookNode *node = state->KeyedHooks;
    state->KeyedHooks = node->next;
    Skiv_FreeHookList(&node->head);
    free(node);
  }
}
