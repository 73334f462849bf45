// The module-kind table and the applying of a kind to a processor state:
// device type, default name, set-up and the mandatory-slot check.
#include "module_kinds.h"

#include <stdio.h>
#include <string.h>

#include "controller_services.h"
#include "dbg_errors.h"
#include "text_compare.h"

// Maps a module's type name to a kind and turns a bare processor state into one of that kind.
// dbg_module_kind_setup finds the table entry; dbg_apply_module_kind then stores the device type,
// numbers the default name, runs the set-up supplied by the controller services and checks the
// operation slots. The empty name in the last entry ends the search, so new kinds go before it.
const DbgModuleKind kDbgModuleKinds[] = {
    {"Qor", DbgDevice_QorCore, "Qor_%u"},
    {"Fiddock", DbgDevice_Fiddock, "fid_%u"},
    {"Prizm", DbgDevice_Prizm, "Prizm_%u"},
    {"XSTRACE", DbgDevice_XsTrace, "XTR_%u"},
    {"", 0, nullptr},
};

// Kept outside the table, so a lookup never returns it; the caller has to choose it.
const DbgModuleKind kDbgUnknownModuleKind = {"", DbgDevice_Unknown, "Unkn_%u"};

namespace {

// Optional slots such as fp_read are not looked at, so a state can pass with those null.
bool mandatory_slots_filled(const DbgOperationSlots &ops) {
  return ops.disassemble && ops.current_pc && ops.current_sp && ops.set_sp && ops.in_live_stack &&
         ops.register_class && ops.instruction_size && ops.refresh_registers && ops.flush_registers &&
         ops.invalidate_registers && ops.read_registers && ops.write_register && ops.write_current_register &&
         ops.string_to_mode && ops.register_number && ops.current_mode && ops.registers_of_mode && ops.modes &&
         ops.read_core_register && ops.sp_register_number && ops.write_frame_register && ops.read_frame_register &&
         ops.read_frame_fp_register && ops.read_frame_register_as && ops.return_position;
}

// Leaves the state itself out, so the result is the same whether or not it is on the list yet.
unsigned states_of_device_type(const DbgProcessorState *state) {
  unsigned count = 0;
  if (!state->task) return 0;
  for (const DbgProcessorState *other = state->task->first_state; other; other = other->next)
    if (other != state && other->device_type == state->device_type) ++count;
  return count;
}

}  // namespace

const DbgModuleKind *dbg_module_kind_setup(const char *type_name) {
  if (!type_name || !type_name[0]) return nullptr;
  for (const DbgModuleKind *kind = kDbgModuleKinds; kind->name[0]; ++kind) {
    // The extra zero ends the text even when a name fills all eight characters.
    char name[sizeof kind->name + 1] = {};
    memcpy(name, kind->name, sizeof kind->name);
    if (text_icmp(name, type_name) == 0) return kind;
  }
  return nullptr;
}

int dbg_apply_module_kind(DbgProcessorState *state, const DbgModuleKind *kind) {
  // Must precede the naming, which counts states of this device type: with two Prizm states on the
  // task, the next becomes "Prizm_3".
  state->device_type = kind->device_type;
  snprintf(state->name, sizeof state->name, kind->default_name, states_of_device_type(state) + 1);
  state->name[sizeof state->name - 1] = '\0';
  const auto kind_setup = dbg_controller_services()->kind_setup;
  DbgKindSetupProc *setup = kind_setup ? kind_setup(kind->device_type) : nullptr;
  if (setup) {
    int result = setup(state);
    if (result != 0) return result;
  }
  // Checked even when there is no set-up procedure, so such a state passes only if its slots were
  // already filled.
  return mandatory_slots_filled(state->ops) ? 0 : ErrMess_DeviceNotFound;
}
