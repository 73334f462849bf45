// The one record of the procedures the text decoders ask of the evaluator.
#include "scope_services.h"

namespace {

DbgScopeServices installed_services = {};

}  // namespace

void dbg_install_scope_services(const DbgScopeServices *services) {
  installed_services = services ? *services : DbgScopeServices{};
}

const DbgScopeServices *dbg_scope_services() { return &installed_services; }
