// Choosing the Qor core's floating-point vector by the controller's
// floating-point kind, at set-up and whenever that kind changes.
#include "core_kind.h"

namespace {

// Kinds whose doubles are stored high word first.
bool mixed_endian_kind(int kind) { return kind == 2 || kind == 4 || kind == 5; }
bool kyn_kind(int kind) { return kind == 1 || kind == 3; }

}  // namespace

int dbg_select_fp_registers(DbgProcessorState *state) {
  DbgController *controller = state->controller;
  int kind = controller ? controller->fp_kind : 1;
  if (controller) controller->mixed_doubles = mixed_endian_kind(kind);
  return kyn_kind(kind) ? qor_install_kyn_vector(state) : qor_install_ostra_vector(state);
}
