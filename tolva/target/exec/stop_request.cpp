// Dbg_Stop: the one request a client may make from another thread while a
// run or an image load goes on.  It abandons the load, or marks the stop as
// asked for and signals a running target; it takes no lock.
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"

extern "C" int Dbg_Stop(DbgProcessorState *state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  // A load polls the flag between pieces and gives up with 0x1001 once it
  // is clear; the target is not touched.
  int32_t loading = 1;
  if (__atomic_compare_exchange_n(&state->long_operation, &loading, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
    return 0;
  dbg_set_stop_requested(state, 1);
  if (!dbg_executing(state)) return RDIError_TargetStopped;
  uint32_t signal = RDISignal_Stop;
  return dbg_rdi_info(state, RDIInfo_Signal, &signal, nullptr);
}
