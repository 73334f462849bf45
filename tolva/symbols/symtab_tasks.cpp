// The image-loading words of controllers, tasks and processor states, kept
// beside those records and dropped with their controller.
#include "symtab_tasks.h"

#include <new>
#include <unordered_map>

namespace {

// Keeps extra records for controllers, tasks and processor states in maps keyed by the owner's
// address, one map per record type. Lookups make a record only on request, and the records stay
// until the controller is forgotten.
template <typename Record>
std::unordered_map<const void *, Record> &records() {
  static std::unordered_map<const void *, Record> map;
  return map;
}

template <typename Record>
Record *record_of(const void *owner, bool make) {
  if (!owner) return nullptr;
  auto &map = records<Record>();
  auto found = map.find(owner);
  if (found != map.end()) return &found->second;
  if (!make) return nullptr;
  try {
    // Growth of an unordered_map does not move its elements, so pointers handed out earlier stay
    // valid until their record is erased.
    return &map.emplace(owner, Record{}).first->second;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

}  // namespace

DbgTaskImages *symtab_task_images(const DbgTask *task, bool make) { return record_of<DbgTaskImages>(task, make); }

DbgStateImages *symtab_state_images(const DbgProcessorState *state, bool make) {
  return record_of<DbgStateImages>(state, make);
}

DbgControllerImages *symtab_controller_images(const DbgController *controller, bool make) {
  return record_of<DbgControllerImages>(controller, make);
}

void symtab_forget_controller(const DbgController *controller) {
  if (!controller) return;
  // Owners are found through the controller's own lists, so this must run while its tasks and
  // states are still linked. A record left behind could be picked up by a new owner at the same
  // address.
  for (const DbgTask *task = controller->first_task; task; task = task->next) {
    for (const DbgProcessorState *state = task->first_state; state; state = state->next)
      records<DbgStateImages>().erase(state);
    records<DbgTaskImages>().erase(task);
  }
  records<DbgControllerImages>().erase(controller);
}

Dbg_SymTable *symtab_last_image(const DbgProcessorState *state) {
  // Looks up without making, so asking never creates a record.
  const DbgTaskImages *task = state ? symtab_task_images(state->task) : nullptr;
  return task ? task->last_image : nullptr;
}

bool symtab_long_operation(const DbgProcessorState *state) {
  const DbgStateImages *images = symtab_state_images(state);
  return images && images->long_operation;
}

bool symtab_task_holds(const DbgProcessorState *state, const Dbg_SymTable *table) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next)
    if (node->table == table) return true;
  return false;
}
