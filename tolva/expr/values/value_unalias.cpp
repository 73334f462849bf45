// Mapping a written object onto another object's form through the module
// kind: a written register onto the register banks of processor modes.
#include "dbg_errors.h"
#include "target_records.h"
#include "value_ops.h"

extern "C" int Dbg_UnaliasObject(DbgProcessorState *state, void *object, Dbg_WrittenObject *written) {
  if (!state || !written) return ErrMess_NotAvailable;
  // Only written registers have an unalias operation (the check of a register
  // location against the banks of two modes); no module kind offers one for
  // any other kind of object.
  if (written->words[0] != DbgWritten_Register || !state->ops.check_register_location) return ErrMess_NotAvailable;
  DbgRegisterLocation source = {int32_t(written->words[3]), int32_t(written->words[2])};
  return state->ops.check_register_location(state, object, &source);
}
