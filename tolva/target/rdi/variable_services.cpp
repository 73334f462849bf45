// The one record of the debugger-variable procedures that target control calls.
#include "variable_services.h"

namespace {

DbgVariableServices installed_variable_services = {};

}  // namespace

void dbg_install_variable_services(const DbgVariableServices *services) {
  installed_variable_services = services ? *services : DbgVariableServices{};
}

const DbgVariableServices *dbg_variable_services() { return &installed_variable_services; }
