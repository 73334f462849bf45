// The controller's table of target-described variables: giving out its
// entries, finding one by index, and freeing the table with the description
// arrays its entries point into.
#include "target_variables.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"

int tgtvar_make_entry(DbgController *controller, const uint8_t *description, int level, int32_t *index) {
  if (!controller->variables.target_vars) {
    controller->variables.target_vars = static_cast<DbgTargetVarTable *>(calloc(1, sizeof(DbgTargetVarTable)));
    if (!controller->variables.target_vars) return ErrMess_OutOfStore;
    controller->variables.target_vars->capacity = TgtVarCapacity;
    controller->variables.target_vars->next_free = 1;
  }
  DbgTargetVarTable *table = controller->variables.target_vars;
  if (table->next_free >= table->capacity) return ErrMess_BufferFull;
  *index = table->next_free++;
  DbgTargetVarEntry &entry = table->entries[*index];
  entry.description = description;
  entry.level = level;
  entry.kind = TgtVarKind_Number;
  entry.text = nullptr;
  memset(entry.name, 0, sizeof entry.name);
  return 0;
}

DbgTargetVarEntry *tgtvar_entry(DbgController *controller, int32_t index) {
  DbgTargetVarTable *table = controller ? controller->variables.target_vars : nullptr;
  if (!table || index <= 0 || index >= table->next_free) return nullptr;
  return &table->entries[index];
}

int32_t tgtvar_field(const uint8_t *description, uint32_t offset) {
  int32_t value;
  memcpy(&value, description + offset, sizeof value);
  return value;
}

uint32_t tgtvar_text_length(const uint8_t *description) {
  int32_t length = tgtvar_field(description, TgtVarDesc_MaxTextLength);
  return length > 0 ? uint32_t(length) : 0;
}

// A task made from another holds copies of its processor states, and with
// them the same description arrays: every state of every task is cleared,
// and each array freed once.
void dbg_free_target_variables(DbgProcessorState *state) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller) return;
  free(controller->variables.target_vars);
  controller->variables.target_vars = nullptr;
  free(controller->variables.agent_target_var_descriptions);
  controller->variables.agent_target_var_descriptions = nullptr;
  for (DbgTask *task = controller->first_task; task; task = task->next) {
    for (DbgProcessorState *each = task->first_state; each; each = each->next) {
      uint8_t *descriptions = each->variables.target_var_descriptions;
      if (!descriptions) continue;
      for (DbgTask *other = task; other; other = other->next)
        for (DbgProcessorState *copy = other->first_state; copy; copy = copy->next)
          if (copy->variables.target_var_descriptions == descriptions)
            copy->variables.target_var_descriptions = nullptr;
      free(descriptions);
    }
  }
}
