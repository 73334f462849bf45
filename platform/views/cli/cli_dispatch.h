// The debugger's automation objects as the Command Line Interface calls
// them: an AutoObject over a dispatch interface, whose members are looked up
// by name (GetIDsOfNames) and invoked with the values turned into variants.
#ifndef QOR_VIEWS_CLI_DISPATCH_H
#define QOR_VIEWS_CLI_DISPATCH_H

#include "cli_automation_model.h"
#include "framework.h"

namespace qor_views {

// An object over the interface, holding a reference of its own; null for a
// null interface.
AutoRef MakeDispatchObject(IDispatch *dispatch);

// An object over a command target of the framework with automation (the
// debugger's automation root and target objects); null for null.
AutoRef MakeDispatchObject(CCmdTarget *target);

}  // namespace qor_views

#endif
