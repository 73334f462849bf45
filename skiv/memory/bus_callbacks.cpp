// The timed callbacks of a bus: after a timed memory access the due ones are called
// and retired according to their kind and the pass.
#include <stdlib.h>

#include "bus.h"

namespace {

constexpr uint32_t kFirstLastingKind = 4;  // kinds below this leave the list when first due

uint64_t due_time(const BusCallback *node) { return ((uint64_t)node->due_high << 32) | node->due_low; }

// The link that points at the node, searched from the given link on; NULL when the node
// is no longer in the list.
BusCallback **find_link(BusCallback **link, const BusCallback *node) {
  for (; *link != NULL; link = &(*link)->next)
    if (*link == node) return link;
  return NULL;
}

}  // namespace

void Skiv_EventQueueRun(BusCallback **head, uint32_t mode, uint32_t due_low, uint32_t due_high) {
  const uint64_t now = ((uint64_t)due_high << 32) | due_low;
  BusCallback **link = head;
  while (*link != NULL && due_time(*link) <= now) {
    BusCallback *node = *link;
    if ((mode & (node->kind + 2)) != 0 && node->function != NULL) node->function(node->argument);
    // The callback may have changed the list in front of the node or taken the node out.
    BusCallback **current = find_link(link, node);
    if (current == NULL) current = find_link(head, node);
    if (current == NULL) continue;  // gone: go on with whatever now stands at this place
    if (node->kind < kFirstLastingKind || mode >= BusCallbackMode_Retire) {
      *current = node->next;
      free(node);
      link = current;
    } else {
      link = &node->next;
    }
  }
}
