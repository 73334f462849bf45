// Temporary breaks: setting one at the target unless a breakpoint holds the
// address, clearing one, and finding them in the processor's table.
#include "break_temp.h"

#include <stdlib.h>

#include <vector>

#include "containers.h"
#include "dbg_errors.h"
#include "point_instances.h"
#include "rdi_layer.h"

namespace {

int32_t key_of(uint32_t address) { return int32_t(address & ~1u); }

// Takes the record out of the table, leaving other records at its address.
void remove_from_table(ihash_table *table, DbgTempBreak *temp_break) {
  int32_t key = key_of(temp_break->address);
  std::vector<void *> newer;
  while (void *found = ihash_lookup(table, key)) {
    ihash_remove(table, key);
    if (found == temp_break) break;
    newer.push_back(found);
  }
  for (size_t i = newer.size(); i > 0; --i) ihash_insert(table, key, newer[i - 1]);
}

}  // namespace

int dbg_arm_temp_break(DbgProcessorState *state, DbgTempBreak *temp_break, int lisk) {
  RDI_PointHandle handle = RDI_NoPointHandle;
  int result = dbg_rdi_set_break(state, temp_break->address, lisk ? RDIPoint_Lisk : RDIPoint_Exact, 0, &handle);
  if (result == RDIError_NoMorePoints) return ErrMess_TooManyBreakPoints;
  if (result != 0) return result;
  temp_break->handle = handle;
  temp_break->set = 1;
  return 0;
}

int dbg_disarm_temp_break(DbgProcessorState *state, DbgTempBreak *temp_break) {
  if (!temp_break->set) return 0;
  int result = dbg_rdi_clear_break(state, temp_break->handle);
  temp_break->set = 0;
  temp_break->handle = RDI_NoPointHandle;
  return result;
}

void dbg_each_temp_break_at(DbgProcessorState *state, uint32_t address, void (*visit)(DbgTempBreak *, void *),
                            void *arg) {
  int32_t key = key_of(address);
  for (ihash_node *node = ihash_find(state->points.temp_breaks, key); node; node = node->next)
    if (node->key == key) visit(static_cast<DbgTempBreak *>(node->value), arg);
}

DbgTempBreak *dbgcpp_find_temp_break(DbgProcessorState *state, uint32_t address) {
  if (!state) return nullptr;
  return static_cast<DbgTempBreak *>(ihash_lookup(state->points.temp_breaks, key_of(address)));
}

int dbgcpp_temp_break_set_with_handle(DbgProcessorState *state, RDI_PointHandle handle) {
  if (!state || !state->points.temp_breaks) return 0;
  ihash_iter iter;
  if (!ihash_first(state->points.temp_breaks, &iter)) return 0;
  // Each step yields an entry and answers whether another follows.
  bool more = true;
  while (more) {
    int32_t key = 0;
    void *value = nullptr;
    more = ihash_next(&iter, &key, &value) != 0;
    const DbgTempBreak *temp_break = static_cast<const DbgTempBreak *>(value);
    if (temp_break && temp_break->set && temp_break->handle == handle) return 1;
  }
  return 0;
}

extern "C" int Dbgcpp_SetTempBreak(DbgProcessorState *state, uint32_t address, int kind, DbgTempBreak **out) {
  if (!state || !out) return ErrMess_Internal;
  *out = nullptr;
  DbgTempBreak *temp_break = static_cast<DbgTempBreak *>(calloc(1, sizeof(DbgTempBreak)));
  if (!temp_break) return ErrMess_OutOfStore;
  temp_break->handle = RDI_NoPointHandle;
  temp_break->address = address & ~1u;
  // A breakpoint at the address does the work; it sets the temporary break
  // when it goes.
  // A break that could not be set leaves nothing behind: the client holds no
  // record, and the table holds none that a breakpoint's deletion would set.
  if (!dbg_find_point_at(state, temp_break->address)) {
    int result = dbg_arm_temp_break(state, temp_break, kind == DbgTempBreak_Lisk);
    if (result != 0) {
      free(temp_break);
      return result;
    }
  }
  *out = temp_break;
  ihash_insert(state->points.temp_breaks, key_of(temp_break->address), temp_break);
  return 0;
}

extern "C" int Dbgcpp_ClearTempBreak(DbgProcessorState *state, DbgTempBreak *temp_break) {
  if (!state || !temp_break) return 0;
  dbg_disarm_temp_break(state, temp_break);
  remove_from_table(state->points.temp_breaks, temp_break);
  free(temp_break);
  return 0;
}

extern "C" int Dbgcpp_IsValidTempBreak(DbgProcessorState *, DbgTempBreak *temp_break) {
  return temp_break ? temp_break->set : 0;
}
