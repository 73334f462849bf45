// The set-up procedure of each module kind the toolbox knows, which the
// controller's start-up asks for through its services.
#ifndef TOLVA_MODULE_KIND_SETUPS_H
#define TOLVA_MODULE_KIND_SETUPS_H

#include "module_kinds.h"

// The set-up of a device type (Dbg_DeviceType); null for a kind that has none
// or a type out of range.
DbgKindSetupProc *dbg_kind_setup(int device_type);

#endif
