// The set-up procedure of each module kind by device type: the Qor core, the
// Fiddock coprocessor, the two trace kinds and the unknown kind.
#include "module_kind_setups.h"

#include "core_kind.h"
#include "other_kinds.h"

namespace {

DbgKindSetupProc *const kind_setups[] = {
    modkind_generic_setup,  // DbgDevice_Unknown
    modkind_qor_setup,      // DbgDevice_QorCore
    modkind_fiddock_setup,  // DbgDevice_Fiddock
    modkind_prizm_setup,    // DbgDevice_Prizm
    modkind_xstrace_setup,  // DbgDevice_XsTrace
};

}  // namespace

DbgKindSetupProc *dbg_kind_setup(int device_type) {
  if (device_type < 0 || device_type >= int(sizeof kind_setups / sizeof kind_setups[0])) return nullptr;
  return kind_setups[device_type];
}
