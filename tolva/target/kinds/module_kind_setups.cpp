// The set-up procedure of each module kind by device type.  The core,
// coprocessor, trace and unknown kinds come with their own code; until a
// kind's set-up is here its modules fill no slots and are refused.
#include "core_kind.h"
#include "module_kinds.h"

DbgKindSetupProc *const dbg_kind_setups[5] = {
    nullptr,            // DbgDevice_Unknown
    modkind_qor_setup,  // DbgDevice_QorCore
    nullptr,            // DbgDevice_Fiddock
    nullptr,            // DbgDevice_Prizm
    nullptr,            // DbgDevice_XsTrace
};
