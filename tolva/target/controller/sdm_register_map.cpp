// The register map of system-description modules: 16 chains by register
// number, looked up for the asking state or its parent.
#include "sdm_register_map.h"

#include <stdlib.h>

#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/target.h"

// Records which module serves a register number, and under what number and mode, so that reads and
// writes can be redirected to it. Entries hang on 16 static chains shared by all controllers and
// are unique per number and serving state. They hold plain pointers to states, so
// dbg_sdm_forget_state has to run before a state is freed.
struct DbgSdmMapEntry {
  int number;
  uint32_t mode;
  uint32_t remote_number;
  DbgProcessorState *remote;
  DbgSdmMapEntry *next;
};

namespace {

enum { MapChains = 16, FirstDoubleRegister = 64, LastDoubleRegister = 79 };

DbgSdmMapEntry *chains[MapChains];

// The unsigned cast keeps the index in range even for a negative number; register 70 falls in
// chain 6. The head's address is returned so that insertion can replace it.
DbgSdmMapEntry **chain_of(int number) { return &chains[unsigned(number) % MapChains]; }

// A parent also finds what its children serve. New entries go to the front, so if two children
// serve the same number, the one entered last wins.
const DbgSdmMapEntry *look_up(int number, const DbgProcessorState *asking) {
  for (const DbgSdmMapEntry *entry = *chain_of(number); entry; entry = entry->next)
    if (entry->number == number && (entry->remote == asking || entry->remote->parent == asking)) return entry;
  return nullptr;
}

bool exchanges_words(const DbgProcessorState *state, int number) {
  return number >= FirstDoubleRegister && number <= LastDoubleRegister &&
         state->controller->byte_order == DbgOrder_Big;
}

}  // namespace

int dbg_sdm_map_register(int number, DbgProcessorState *remote, uint32_t remote_number, uint32_t mode) {
  for (DbgSdmMapEntry *entry = *chain_of(number); entry; entry = entry->next)
    if (entry->number == number && entry->remote == remote) {
      entry->remote_number = remote_number;
      entry->mode = mode;
      return 0;
    }
  DbgSdmMapEntry *entry = static_cast<DbgSdmMapEntry *>(calloc(1, sizeof(DbgSdmMapEntry)));
  if (!entry) return ErrMess_OutOfStore;
  entry->number = number;
  entry->remote = remote;
  entry->remote_number = remote_number;
  entry->mode = mode;
  entry->next = *chain_of(number);
  *chain_of(number) = entry;
  return 0;
}

void dbg_sdm_forget_state(DbgProcessorState *state) {
  for (DbgSdmMapEntry *&head : chains) {
    // Following the link and not the entry lets a chain's head be removed like any other entry.
    DbgSdmMapEntry **link = &head;
    while (*link) {
      DbgSdmMapEntry *entry = *link;
      if (entry->remote == state) {
        *link = entry->next;
        free(entry);
      } else {
        link = &entry->next;
      }
    }
  }
}

int dbg_sdm_read_register(DbgProcessorState *state, int number, uint32_t *value) {
  const DbgSdmMapEntry *entry = look_up(number, state);
  if (!entry) return ErrMess_NotFound;
  int result = Dbg_SDMReadRegister(entry->remote, entry->mode, entry->remote_number, value);
  // For registers 64 to 79 on a big-endian target, value must have room for two words.
  if (exchanges_words(state, number)) {
    uint32_t first = value[0];
    value[0] = value[1];
    value[1] = first;
  }
  return result;
}

int dbg_sdm_write_register(DbgProcessorState *state, int number, const uint32_t *value) {
  const DbgSdmMapEntry *entry = look_up(number, state);
  if (!entry) return ErrMess_NotFound;
  // The exchange is made in a local copy, so the caller's words stay as they were.
  uint32_t exchanged[2];
  if (exchanges_words(state, number)) {
    exchanged[0] = value[1];
    exchanged[1] = value[0];
    value = exchanged;
  }
  return Dbg_SDMWriteRegister(entry->remote, entry->mode, entry->remote_number, value);
}
