// The one record of procedures that the symbol, environment and value areas
// install for the controller, the module kinds and the instruction listing.
#include "kind_services.h"

namespace {

DbgKindServices installed_kind_services = {};

}  // namespace

void dbg_install_kind_services(const DbgKindServices *services) {
  installed_kind_services = services ? *services : DbgKindServices{};
}

const DbgKindServices *dbg_kind_services() { return &installed_kind_services; }
