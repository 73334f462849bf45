// The set-up procedure of each module kind by device type.  The core,
// coprocessor, trace and unknown kinds come with their own code; until a
// kind's set-up is here its modules fill no slots and are refused.
#include "module_kind_setups.h"

#include "core_kind.h"

namespace {

DbgKindSetupProc *const kind_setups[] = {
    nullptr,            // DbgDevice_Unknown
    modkind_qor_setup,  // DbgDevice_QorCore
    nullptr,            // DbgDevice_Fiddock
    nullptr,            // DbgDevice_Prizm
    nullptr,            // DbgDevice_XsTrace
};

}  // namespace

DbgKindSetupProc *dbg_kind_setup(int device_type) {
  if (device_type < 0 || device_type >= int(sizeof kind_setups / sizeof kind_setups[0])) return nullptr;
  return kind_setups[device_type];
}
