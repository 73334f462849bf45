// Enumerating the agent's modules at start-up: the stop-mode and non-stop
// decision, a processor state per module with its kind, name and byte
// order, and the tree of child modules.
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "memory_cache.h"
#include "module_kinds.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

// Asks the agent for its module list, settles one stop or non-stop mode for the whole agent, then
// builds and opens a processor state per entry. Each entry becomes a ModulePlan, which
// add_module_state carries through opening, capability reading, kind set-up, the byte-order check
// and naming before the state joins the first task. An agent without a module list takes a shorter
// path through the same function. The states share the controller's byte order, which the first
// module with a known order fixes. When a module fails, those already on the list are closed.
enum { ModuleListRoom = 32, NonStopRdiVersion = 151 };
enum : unsigned { OpenStopMode = 10, OpenNonStop = 26 };

// What a module entry becomes: its kind, vector, host interface and name.
struct ModulePlan {
  const DbgModuleKind *kind;
  const RDI_ProcVec *vector;
  const HostIF *hostif;
  // Left empty, it lets the state keep the default name its kind gave it.
  char name[DbgDeviceNameSize];
  RDI_ModuleHandle handle;
};

// Closes without freeing or unlinking, so the states stay on the first task's list.
void close_listed_modules(DbgController *controller) {
  if (!controller->first_task) return;
  for (DbgProcessorState *state = controller->first_task->first_state; state; state = state->next)
    dbg_rdi_close_module(state);
}

// The name a module reports: its long name, its type name followed by the
// rest of a name field that starts with a quote, or the name field.
void module_name(const RDIModuleEntry &entry, char (&name)[DbgDeviceNameSize]) {
  memset(name, 0, sizeof name);
  if (const char *long_name = RDIModuleEntry_LongName(&entry)) {
    strncpy(name, long_name, sizeof name - 1);
    return;
  }
  // With type "Prizm" and name "'_A" the quote is dropped and the result is "Prizm_A".
  if (entry.name[0] == '\'') {
    size_t type_length = strnlen(entry.type, sizeof entry.type);
    memcpy(name, entry.type, type_length);
    memcpy(name + type_length, entry.name + 1, strnlen(entry.name + 1, sizeof entry.name - 1));
    return;
  }
  memcpy(name, entry.name, strnlen(entry.name, sizeof entry.name));
}

// The result is one character longer than the field, so a type that fills the whole field still
// ends in a zero.
void type_name(const RDIModuleEntry &entry, char (&type)[sizeof entry.type + 1]) {
  memset(type, 0, sizeof type);
  memcpy(type, entry.type, strnlen(entry.type, sizeof entry.type));
}

bool module_is_executing(int result) {
  return result == RDIError_Executing || result == RDIError_ExecutingLittleEndian ||
         result == RDIError_ExecutingBigEndian;
}

// Adding at the tail keeps the states in the order in which the agent listed its modules.
void append_state(DbgTask *task, DbgProcessorState *state) {
  DbgProcessorState **link = &task->first_state;
  while (*link) link = &(*link)->next;
  *link = state;
}

// Makes, opens and sets up the processor state of one module and appends it
// to the first task.  A state that cannot be completed is closed and freed.
int add_module_state(DbgController *controller, const ModulePlan &plan, bool non_stop) {
  DbgProcessorState *state = dbg_state_new(controller);
  if (!state) return ErrMess_OutOfStore;
  // The open below is handed only the state and a mode, so vector, handle and host interface have
  // to be stored first.
  state->config = controller->config;
  state->hostif = plan.hostif;
  state->rdi = plan.vector;
  state->handle = plan.handle;

  int opened = dbg_rdi_open_module(state, non_stop ? OpenNonStop : OpenStopMode);
  if (!dbg_open_result_accepted(opened)) {
    // A module that answered otherwise may still hold what it made.
    dbg_rdi_close_module(state);
    dbg_state_free(state);
    return opened;
  }
  dbg_read_capabilities(state);
  int result = dbg_apply_module_kind(state, plan.kind);
  if (result == 0) {
    // The first known order becomes the controller's. A later module may leave its order unknown
    // but may not contradict it: after a little-endian module, a big-endian one ends in
    // ErrMess_WrongByteSex.
    int order = dbg_order_from_open_result(opened, controller->config);
    if (order != controller->byte_order) {
      if (controller->byte_order == DbgOrder_Unknown)
        controller->byte_order = order;
      else if (order != DbgOrder_Unknown)
        result = ErrMess_WrongByteSex;
    }
  }
  if (result != 0) {
    dbg_rdi_close_module(state);
    dbg_state_free(state);
    return result;
  }
  if (module_is_executing(opened)) {
    if (controller->config)
      ToolConf_UpdateTyped(controller->config, "CONTROLLER_STARTEDNONSTOP", ToolConf_TypeBool, 1);
    state->executing = 1;
  }
  if (plan.name[0]) {
    memcpy(state->name, plan.name, sizeof state->name);
    state->name[sizeof state->name - 1] = '\0';
  }
  append_state(controller->first_task, state);
  // A module that cannot be selected starts deselected and gets no memory cache.
  if (state->capabilities.target & DbgCapability_NotSelectable) {
    state->program_state = DbgState_Deselected;
  } else if (memcache_init(state) != 0) {
    // The state is already on the task's list, so it is not freed here; the callers close it
    // through close_listed_modules.
    return ErrMess_OutOfStore;
  }
  return 0;
}

// An agent that lists no modules is driven as one core module over its own
// vector, in stop mode.
int add_single_module(DbgController *controller, bool stop_mode_allowed) {
  if (!stop_mode_allowed) return ErrMess_CantDebugNonStop;
  ModulePlan plan = {};
  plan.kind = dbg_module_kind_setup("Qor");
  plan.vector = controller->agent;
  plan.hostif = controller->hostif;
  int result = add_module_state(controller, plan, false);
  if (result != 0) close_listed_modules(controller);
  return result;
}

// The states point into this array, so it must outlive them. Without a controller host interface
// the copies stay zeroed.
bool make_hostif_copies(DbgController *controller, uint32_t count) {
  controller->module_hostifs = static_cast<HostIF *>(calloc(count, sizeof(HostIF)));
  if (!controller->module_hostifs) return false;
  controller->module_hostif_count = count;
  for (uint32_t i = 0; i < count; ++i)
    if (controller->hostif) controller->module_hostifs[i] = *controller->hostif;
  return true;
}

}  // namespace

int dbg_order_from_open_result(int result, ToolConf *config) {
  if (result == RDIError_ExecutingLittleEndian || result == RDIError_LittleEndian) return DbgOrder_Little;
  if (result == RDIError_ExecutingBigEndian || result == RDIError_BigEndian) return DbgOrder_Big;
  // Also reached for a plain RDIError_Executing, which tells no byte order. Only the first letter
  // counts, in either case.
  const char *bytesex = config ? ToolConf_Lookup(config, "BYTESEX") : nullptr;
  if (bytesex && (bytesex[0] == 'L' || bytesex[0] == 'l')) return DbgOrder_Little;
  if (bytesex && (bytesex[0] == 'B' || bytesex[0] == 'b')) return DbgOrder_Big;
  return DbgOrder_Unknown;
}

int dbg_enumerate_modules(DbgController *controller) {
  ToolConf *config = controller->config;
  bool try_non_stop = config && ToolConf_DLookupBool(config, "CONTROLLER_TRYNONSTOP", 0);
  bool force_non_stop = config && ToolConf_DLookupBool(config, "CONTROLLER_FORCENONSTOP", 0);
  bool stop_mode_allowed = !force_non_stop;

  // Goes in as the room in the array and comes back as the number of modules listed.
  uint32_t count = ModuleListRoom;
  RDIModuleEntry entries[ModuleListRoom];
  memset(entries, 0, sizeof entries);
  int listed = dbg_rdi_agent_info(controller, RDIInfo_Modules, &count, entries);
  if (listed == RDIError_UnimplementedMessage) return add_single_module(controller, stop_mode_allowed);
  // The agent may list no more modules than the array holds.
  if (listed == 0 && count > ModuleListRoom) return ErrMess_RDIError;
  // A count of zero skips the loops below, but the mode check still runs, so
  // ErrMess_CantDebugNonStop takes precedence over the listing error.
  if (listed != 0) count = 0;

  if (count > 1 && !make_hostif_copies(controller, count)) return ErrMess_OutOfStore;

  long rdi_version = config ? ToolConf_DLookupInt(config, "CONTROLLER_RDIVERSION", 0) : 0;
  bool non_stop = try_non_stop;
  if (rdi_version < NonStopRdiVersion) {
    non_stop = false;
  } else {
    unsigned counted = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const RDI_ProcVec *vector = entries[i].rdi ? entries[i].rdi : controller->agent;
      uint32_t capabilities = 0;
      if (vector && vector->info) vector->info(entries[i].handle, RDIInfo_Target, &capabilities, nullptr);
      // Modules that cannot be selected neither count nor have a say in the mode.
      if (capabilities & DbgCapability_NotSelectable) continue;
      ++counted;
      if (capabilities & DbgCapability_NoStopMode) stop_mode_allowed = false;
      if (!(capabilities & DbgCapability_NonStop)) non_stop = false;
    }
    // Non-stop is kept for at most one selectable module: with two that both offer it, counted is
    // 2 and stop mode is used, or the check below fails if either lacks stop mode.
    if (counted > 1) non_stop = false;
  }
  // Checked before the first module is opened, so there is nothing to close on this return.
  if (!non_stop && !stop_mode_allowed) return ErrMess_CantDebugNonStop;
  if (listed != 0) return listed;

  for (uint32_t i = 0; i < count; ++i) {
    ModulePlan plan = {};
    // Copies exist only for two or more modules; a single one uses the controller's own interface.
    plan.hostif = controller->module_hostifs ? &controller->module_hostifs[i] : controller->hostif;
    char type[sizeof entries[i].type + 1];
    type_name(entries[i], type);
    plan.kind = dbg_module_kind_setup(type);
    if (!plan.kind) {
      // From RDI version 151 on, or with a leading underscore, an unlisted type is taken as the
      // unknown kind; otherwise it ends the enumeration.
      if (rdi_version >= NonStopRdiVersion || type[0] == '_') {
        plan.kind = &kDbgUnknownModuleKind;
      } else {
        close_listed_modules(controller);
        return ErrMess_DeviceNotFound;
      }
    }
    plan.vector = entries[i].rdi ? entries[i].rdi : controller->agent;
    plan.handle = entries[i].handle;
    module_name(entries[i], plan.name);
    int result = add_module_state(controller, plan, non_stop);
    if (result != 0) {
      close_listed_modules(controller);
      return result;
    }
  }
  // Runs after the loop, when the state of every listed module is on the task's list.
  if (rdi_version >= NonStopRdiVersion && controller->first_task) dbg_link_child_modules(controller->first_task);
  return 0;
}
