// What values answer the processor module kinds: the size of a type (the
// floating-point register numbering depends on it).
#include "kind_services.h"
#include "value_ops.h"

namespace {

int type_size(const void *type, uint32_t *size) {
  return Dbg_TypeSize(nullptr, static_cast<const Dbg_TypeSpec *>(type), size);
}

// Adds the procedure to the installed record when the library starts,
// leaving the other areas' procedures as they are.
struct InstallValueServices {
  InstallValueServices() {
    DbgKindServices services = *dbg_kind_services();
    services.type_size = type_size;
    dbg_install_kind_services(&services);
  }
} install_value_services;

}  // namespace
