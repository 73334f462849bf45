// The one record of the procedures the symbol tables ask of the layers above.
#include "symtab_services.h"

namespace {

DbgSymtabServices installed_services = {};

}  // namespace

void dbg_install_symtab_services(const DbgSymtabServices *services) {
  installed_services = services ? *services : DbgSymtabServices{};
}

const DbgSymtabServices *dbg_symtab_services() { return &installed_services; }
