// The top of tolva.dll: what the library names when it is loaded.
//
// The upper layers answer the lower ones through service tables, filled by
// the one list in services/install_services.cpp.  The list runs as the first
// step of every Dbg_Initialise, through the installer named here, rather than
// from the DLL's entry file: the COM entry points of com_entry.cpp exist only
// in the Windows configurations while the library is built for the host as
// well; start-up is the first moment at which any layer asks a service; and
// naming one procedure at load time does not depend on the order in which
// the library's static constructors run.
#include "install_services.h"
#include "startup_services.h"

namespace {

struct NameServiceInstaller {
  NameServiceInstaller() { dbg_set_service_installer(dbg_install_services); }
} name_service_installer;

}  // namespace
