// The stop reason (DbgProgramState) of each stop code an agent's execute or
// step call returns.
#include "exec_control.h"

namespace {

struct StopCodeState {
  unsigned code;
  int state;
};

// Every code but 0, which depends on whether the request stepped.
const StopCodeState kStopCodeStates[] = {
    {2, DbgState_Undefined},        {3, DbgState_CaughtSWI},
    {4, DbgState_PrefetchAbort},    {5, DbgState_DataAbort},
    {6, DbgState_AddressException}, {7, DbgState_CaughtIRQ},
    {8, DbgState_CaughtFIQ},        {9, DbgState_Error},
    {10, DbgState_BranchThrough0},  {143, DbgState_Breakpoint},
    {144, DbgState_Watchpoint},     {147, DbgState_Interrupted},
    {162, DbgState_Broken},         {163, DbgState_Stopped},
};

}  // namespace

int dbg_stop_code_to_state(unsigned stop_code, int step) {
  if (stop_code == 0) return step ? DbgState_StepDone : DbgState_Stopped;
  for (const StopCodeState &entry : kStopCodeStates)
    if (entry.code == stop_code) return entry.state;
  return DbgState_UnknownStop;
}
