// The breakpoint the stepping code sets at a frame's return address: an agent
// point, unless a breakpoint of the client already holds the address.
#include "dbg_errors.h"
#include "dbg_environment.h"
#include "invariant.h"
#include "point_instances.h"
#include "rdi_layer.h"

int dbg_env_set_temp_break(DbgProcessorState *state, uint32_t address, int lisk, DbgStepOutBreak *out) {
  if (!QOR_INVARIANT(state && out)) return ErrMess_Internal;
  if (dbg_find_point_at(state, address)) return 0;
  int result = dbg_rdi_set_break(state, address, lisk ? RDIPoint_Lisk : RDIPoint_Exact, 0, &out->handle);
  if (result == RDIError_NoMorePoints) return ErrMess_TooManyBreakPoints;
  if (result != 0) return result;
  out->address = address;
  out->set = 1;
  return 0;
}
