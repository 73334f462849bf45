// The one record of the procedures the controller asks of the layers above.
#include "controller_services.h"

namespace {

DbgControllerServices installed_services = {};

}  // namespace

void dbg_install_controller_services(const DbgControllerServices *services) {
  installed_services = services ? *services : DbgControllerServices{};
}

const DbgControllerServices *dbg_controller_services() { return &installed_services; }
