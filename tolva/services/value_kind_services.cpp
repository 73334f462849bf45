// What values answer the processor module kinds: the size of a type (the
// floating-point register numbering depends on it).
#include "kind_services.h"
#include "service_parts.h"
#include "value_ops.h"

namespace {

int value_type_size(const void *type, uint32_t *size) {
  return Dbg_TypeSize(nullptr, static_cast<const Dbg_TypeSpec *>(type), size);
}

}  // namespace

void dbg_add_value_kind_services(DbgKindServices *services) { services->type_size = value_type_size; }
