// The step-through tables: routines a statement step into does not stop in
// (call veneers are passed through by more steps, allocation routines are
// stepped out of), found by the name of the low-level symbol at the pc.
#include <string.h>

#include "exec_control.h"
#include "exec_services.h"

namespace {

enum : int32_t {
  ThroughKindMask = 0x3,  // 1 step on by `value` more steps, 2 step out
  ThroughAnyOffset = 0x4  // the entry also matches inside the routine
};

enum : int32_t { MatchAnywhere = -1, MatchWhole = 0 };

// Language bit of the images whose routines the second table names.
enum : uint32_t { CppLanguageBit = 0x20 };

struct DbgStepThroughEntry {
  int32_t length;  // -1 substring, 0 whole name, n > 0 the first n characters
  const char *pattern;
  int32_t flags;
  int32_t value;
};

const DbgStepThroughEntry kAlwaysTable[] = {
    {10, "__call_via*", 1, 1},       {MatchWhole, "_lc_C", 5, 2}, {5, "$Ven$", 5, 2},
    {MatchAnywhere, "$$Ven$", 5, 2}, {0, nullptr, 0, 0},
};

const DbgStepThroughEntry kCppTable[] = {
    {6, "__nw__*", 2, 0},
    {0, nullptr, 0, 0},
};

bool name_matches(const DbgStepThroughEntry &entry, const char *name) {
  if (entry.length == MatchAnywhere) return strstr(name, entry.pattern) != nullptr;
  if (entry.length == MatchWhole) return strcmp(name, entry.pattern) == 0;
  return strncmp(name, entry.pattern, size_t(entry.length)) == 0;
}

// The first entry of a table that matches sets kind and value.
void search(const DbgStepThroughEntry *table, const char *name, int32_t offset, int *kind, int *value) {
  for (const DbgStepThroughEntry *entry = table; entry->pattern; ++entry) {
    if (offset != 0 && !(entry->flags & ThroughAnyOffset)) continue;
    if (!name_matches(*entry, name)) continue;
    *kind = entry->flags & ThroughKindMask;
    *value = entry->value;
    return;
  }
}

bool last_image_is_cpp(DbgProcessorState *state) {
  const DbgExecServices *services = dbg_exec_services();
  Dbg_SymTable *image = state->task ? state->task->symbols.last_image : nullptr;
  return image && services->image_languages && (services->image_languages(image) & CppLanguageBit);
}

}  // namespace

int dbg_step_through_kind(DbgProcessorState *state, uint32_t address, uint32_t, int *kind, int *value) {
  *kind = 0;
  *value = 0;
  const DbgExecServices *services = dbg_exec_services();
  if (!services->address_name) return 0;
  const char *name = nullptr;
  int32_t offset = 0;
  int result = services->address_name(state, address, &name, &offset);
  if (result != 0) return result;
  if (!name) return 0;
  search(kAlwaysTable, name, offset, kind, value);
  if (last_image_is_cpp(state)) search(kCppTable, name, offset, kind, value);
  return 0;
}
