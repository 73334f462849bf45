// The address set of a position search, kept in the processor state: the
// addresses a position-to-address search collects while it is active.
#include "dwarf2_frame_state.h"

#include <stdlib.h>

#include "dbg_errors.h"

namespace {

// Collects distinct addresses in a growing array inside the processor state. A search starts the
// set, adds to it while it is active, reads it back by count and index, and discards it to release
// the memory.
enum { FirstAddressSlots = 16 };

}  // namespace

int dbg_address_set_start(DbgProcessorState *state) {
  if (!state) return ErrMess_OutOfStore;
  DbgAddressSet *set = &state->frames.address_set;
  // Drops what an earlier search left, so starting twice without a discard does not leak.
  free(set->addresses);
  set->addresses = static_cast<uint32_t *>(calloc(FirstAddressSlots, sizeof(uint32_t)));
  set->count = 0;
  set->capacity = set->addresses ? FirstAddressSlots : 0;
  set->active = set->addresses ? 1 : 0;
  return set->addresses ? 0 : ErrMess_OutOfStore;
}

int dbg_address_set_active(const DbgProcessorState *state) {
  return state && state->frames.address_set.active ? 1 : 0;
}

int dbgcpp_address_set_add(DbgProcessorState *state, uint32_t address) {
  if (!state || !state->frames.address_set.active) return ErrMess_OutOfStore;
  DbgAddressSet *set = &state->frames.address_set;
  // A linear scan keeps the addresses unique and in the order they were added; a duplicate counts
  // as success.
  for (int32_t i = 0; i < set->count; ++i)
    if (set->addresses[i] == address) return 0;
  if (set->count == set->capacity) {
    // Keeps the doubling within int32_t.
    if (set->capacity > INT32_MAX / 2) return ErrMess_OutOfStore;
    int32_t capacity = set->capacity * 2;
    // The result goes to a separate pointer so that a failed realloc leaves the old array owned
    // and usable.
    void *grown = realloc(set->addresses, size_t(capacity) * sizeof(uint32_t));
    if (!grown) return ErrMess_OutOfStore;
    set->addresses = static_cast<uint32_t *>(grown);
    set->capacity = capacity;
  }
  set->addresses[set->count++] = address;
  return 0;
}

int32_t dbg_address_set_count(const DbgProcessorState *state) { return state ? state->frames.address_set.count : 0; }

uint32_t dbg_address_set_at(const DbgProcessorState *state, int32_t index) {
  // 0 can also be a stored address, so callers should bound the index by the count.
  if (!state || index < 0 || index >= state->frames.address_set.count) return 0;
  return state->frames.address_set.addresses[index];
}

void dbg_address_set_discard(DbgProcessorState *state) {
  if (!state) return;
  DbgAddressSet *set = &state->frames.address_set;
  free(set->addresses);
  *set = DbgAddressSet{};
}
