// The one record of procedures that the symbol, environment and value areas
// install for execution control and the stepping code.
#include "exec_services.h"

namespace {

DbgExecServices installed_services = {};

}  // namespace

void dbg_install_exec_services(const DbgExecServices *services) {
  installed_services = services ? *services : DbgExecServices{};
}

const DbgExecServices *dbg_exec_services() { return &installed_services; }
