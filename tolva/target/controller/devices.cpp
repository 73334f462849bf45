// The devices of a task: their names, device types and enumeration.
#include "target_records.h"
#include "tolva/target.h"

// Reads a processor's name and type and walks its task's device list; a null state is accepted
// throughout.
extern "C" char *Dbg_DeviceName(DbgProcessorState *state) { return state ? state->name : nullptr; }

extern "C" int Dbg_GetDeviceType(DbgProcessorState *state) { return state ? state->device_type : DbgDevice_Unknown; }

extern "C" int Dbg_EnumerateDevices(DbgProcessorState *state, Dbg_DeviceProc *proc, void *arg) {
  if (!state || !state->task || !proc) return 0;
  // The next link is read after proc returns, so proc must not free the device it is given.
  for (DbgProcessorState *device = state->task->first_state; device; device = device->next) {
    int result = proc(state, device, arg);
    // Nonzero ends the walk early; 0 can also mean nothing was walked.
    if (result != 0) return result;
  }
  return 0;
}
