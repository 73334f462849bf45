// Linking the processor states of a task into the tree of modules and child
// modules that the agent reports, and finding a state by module handle.
#include <stdlib.h>

#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

DbgProcessorState *state_with_handle(DbgTask *task, RDI_ModuleHandle handle) {
  for (DbgProcessorState *state = task->first_state; state; state = state->next)
    if (state->handle == handle) return state;
  return nullptr;
}

void append_child(DbgProcessorState *parent, DbgProcessorState *child) {
  child->parent = parent;
  child->next_sibling = nullptr;
  DbgProcessorState **link = &parent->first_child;
  while (*link && *link != child) link = &(*link)->next_sibling;
  *link = child;
}

}  // namespace

int dbg_link_child_modules(DbgTask *task) {
  for (DbgProcessorState *state = task->first_state; state; state = state->next) {
    uint32_t count = 0;
    int result = dbg_rdi_info(state, RDIInfo_ChildModules, &count, nullptr);
    if (result != 0) return result;
    state->capabilities.features |= DbgFeature_SystemDescription;
    if (count == 0) continue;
    RDIModuleEntry *entries = static_cast<RDIModuleEntry *>(calloc(count, sizeof(RDIModuleEntry)));
    if (!entries) return ErrMess_OutOfStore;
    uint32_t listed = count;
    result = dbg_rdi_info(state, RDIInfo_ChildModules, &listed, entries);
    // The module may list no more children than the array it was given holds.
    bool bad_count = result == 0 && listed > count;
    if (result == 0 && !bad_count)
      for (uint32_t i = 0; i < listed; ++i) {
        DbgProcessorState *child = state_with_handle(task, entries[i].handle);
        if (child && child != state && !child->parent) append_child(state, child);
      }
    free(entries);
    if (bad_count) return ErrMess_RDIError;
  }
  return 0;
}

DbgProcessorState *dbg_state_of_module(DbgProcessorState *state, RDI_ModuleHandle module) {
  return state && state->task ? state_with_handle(state->task, module) : nullptr;
}
