// The DWARF 2 records of each processor state, found by the state's address,
// and the address set of a position search.
#include "dwarf2_frame_state.h"

#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "dbg_target.h"
#include "dwarf2_frame.h"

namespace {

// Frame registers, a frame cache and a set of addresses are kept for each processor state in a
// linked list keyed by the state's pointer. Records come into being on the first request that
// needs them; plain queries only look them up. They go when the state's records are freed, or for
// a whole controller at finalisation. An address set is started, filled without duplicates, read
// by index and then discarded.
enum { kFirstAddressSlots = 16 };

// The records lie inside the node, so pointers to them stay valid while other nodes come and go.
// The node owns the frame cache and the address array; the state is only a key.
struct StateRecordsNode {
  StateRecordsNode *next;
  const DbgProcessorState *state;
  Dbg_Dwarf2StateRecords records;
};

// The records of every processor state that asked for them (a handful of
// states at most, so a list is enough).
StateRecordsNode *all_records = nullptr;

StateRecordsNode *find_node(const DbgProcessorState *state) {
  for (StateRecordsNode *node = all_records; node; node = node->next)
    if (node->state == state) return node;
  return nullptr;
}

// Sets these three fields and no others. A saved slot of 0 means that the register was not saved.
void reset_regs(Dbg_FrameRegs *regs, uint32_t frame_address) {
  regs->frame_address = frame_address;
  memset(regs->saved, 0, sizeof regs->saved);
  regs->live = 1;
}

// At finalisation the records of every processor state of the controller go.
void forget_controller(void *arg) {
  // States without records are passed over by the free function, so running this again for the
  // same controller does no harm.
  const DbgController *controller = static_cast<const DbgController *>(arg);
  for (const DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next) dwarf2_state_records_free(state);
}

}  // namespace

// Never creates records; a null state gives null.
Dbg_Dwarf2StateRecords *dwarf2_state_records_find(const DbgProcessorState *state) {
  StateRecordsNode *node = state ? find_node(state) : nullptr;
  return node ? &node->records : nullptr;
}

// Returns null for a null state or when the records cannot be set up, so callers have to check.
Dbg_Dwarf2StateRecords *dwarf2_state_records(DbgProcessorState *state) {
  if (!state) return nullptr;
  if (Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state)) return records;
  // Zeroed memory gives an inactive address set, no frame cache and an unknown frame base.
  StateRecordsNode *node = static_cast<StateRecordsNode *>(calloc(1, sizeof(StateRecordsNode)));
  if (!node) return nullptr;
  // Registered before the node is linked, so that a failure leaves only the node to free. A state
  // without a controller gets no such callback, and its records stay until they are freed by name.
  if (state->controller && dbg_on_finalise(state, forget_controller, state->controller) != 0) {
    free(node);
    return nullptr;
  }
  node->state = state;
  reset_regs(&node->records.frame_regs, 0);
  node->next = all_records;
  all_records = node;
  return &node->records;
}

void dwarf2_state_records_free(DbgProcessorState *state) {
  // Walking the links instead of the nodes lets the first node be unlinked like any other.
  for (StateRecordsNode **link = &all_records; *link; link = &(*link)->next) {
    StateRecordsNode *node = *link;
    if (node->state != state) continue;
    *link = node->next;
    free(node->records.frame_cache);
    free(node->records.address_set.addresses);
    free(node);
    return;
  }
}

Dbg_FrameRegs *dbg_frame_regs(DbgProcessorState *state) {
  Dbg_Dwarf2StateRecords *records = dwarf2_state_records(state);
  return records ? &records->frame_regs : nullptr;
}

// Works in place, so pointers from dbg_frame_regs stay valid; a state without records gets them
// here.
void dbg_frame_regs_reset(DbgProcessorState *state, uint32_t frame_address) {
  if (Dbg_FrameRegs *regs = dbg_frame_regs(state)) reset_regs(regs, frame_address);
}

// ---- Address set ----

int dbg_address_set_start(DbgProcessorState *state) {
  Dbg_Dwarf2StateRecords *records = dwarf2_state_records(state);
  if (!records) return ErrMess_OutOfStore;
  Dbg_AddressSet *set = &records->address_set;
  // Starting again drops an earlier set, whether or not it was discarded.
  free(set->addresses);
  set->addresses = static_cast<uint32_t *>(calloc(kFirstAddressSlots, sizeof(uint32_t)));
  set->count = 0;
  // Without an array the set stays inactive with capacity 0, and additions are refused.
  set->capacity = set->addresses ? kFirstAddressSlots : 0;
  set->active = set->addresses ? 1 : 0;
  return set->addresses ? 0 : ErrMess_OutOfStore;
}

int dbg_address_set_active(const DbgProcessorState *state) {
  const Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state);
  return records && records->address_set.active ? 1 : 0;
}

int dbgcpp_address_set_add(DbgProcessorState *state, uint32_t address) {
  Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state);
  if (!records || !records->address_set.active) return ErrMess_OutOfStore;
  Dbg_AddressSet *set = &records->address_set;
  // An address already present counts as success and keeps its first position.
  for (int32_t i = 0; i < set->count; ++i)
    if (set->addresses[i] == address) return 0;
  // An active set starts with 16 slots, so doubling gives 32, 64 and so on and never sticks at 0.
  if (set->count == set->capacity) {
    if (set->capacity > INT32_MAX / 2) return ErrMess_OutOfStore;
    int32_t capacity = set->capacity * 2;
    // The result is held apart because a failed realloc leaves the old array, and the set, as they
    // were.
    void *grown = realloc(set->addresses, size_t(capacity) * sizeof(uint32_t));
    if (!grown) return ErrMess_OutOfStore;
    set->addresses = static_cast<uint32_t *>(grown);
    set->capacity = capacity;
  }
  set->addresses[set->count++] = address;
  return 0;
}

int32_t dbg_address_set_count(const DbgProcessorState *state) {
  const Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state);
  return records ? records->address_set.count : 0;
}

// Returns 0 for an index out of range; 0 may also be a stored address, so callers should go by the
// count.
uint32_t dbg_address_set_at(const DbgProcessorState *state, int32_t index) {
  const Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state);
  if (!records || index < 0 || index >= records->address_set.count) return 0;
  return records->address_set.addresses[index];
}

// Only the set is emptied; the frame records stay, and a second call changes nothing.
void dbg_address_set_discard(DbgProcessorState *state) {
  Dbg_Dwarf2StateRecords *records = dwarf2_state_records_find(state);
  if (!records) return;
  Dbg_AddressSet *set = &records->address_set;
  free(set->addresses);
  set->addresses = nullptr;
  set->count = set->capacity = 0;
  set->active = 0;
}
