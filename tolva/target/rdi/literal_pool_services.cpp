// The one record of the symbol procedures that setting a breakpoint calls.
#include "literal_pool_services.h"

namespace {

DbgLiteralPoolServices installed_services = {};

}  // namespace

void dbg_install_literal_pool_services(const DbgLiteralPoolServices *services) {
  installed_services = services ? *services : DbgLiteralPoolServices{};
}

const DbgLiteralPoolServices *dbg_literal_pool_services() { return &installed_services; }
