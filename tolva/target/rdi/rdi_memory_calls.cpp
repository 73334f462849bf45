// The memory, register and coprocessor entries of a module's vector, with the
// access argument that an agent may refuse once for good.
#include "dbg_errors.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

// Forwards memory, register and coprocessor transfers to the module's vector, answering a fixed
// error code of its own kind for each empty entry. The result then goes through the client's hook,
// except in the two nohook variants. Reads and writes share one piece of state, access_argument:
// the first unimplemented answer while it is set clears it, and from then on both pass 0 as the
// access value.
int dbg_rdi_read(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access) {
  if (!state->rdi || !state->rdi->read) return ErrMess_TargetReadFail;
  // The entry gets count by pointer and may change it even when it refuses, so the requested size
  // is kept for the second attempt.
  uint32_t requested = *count;
  unsigned passed = state->call_layer.access_argument ? access : 0;
  int result = state->rdi->read(state->handle, address, buffer, count, passed);
  result = dbg_through_hook(state->controller, result, state->handle, address, buffer, count, passed);
  // The answer tested is the hook's, so a hook can cause or prevent the second attempt. With
  // access 3 refused, the read is made again with 0, and a later write passes 0 at once. Clearing
  // the flag also limits this to one repeat.
  if (result == RDIError_UnimplementedMessage && state->call_layer.access_argument) {
    state->call_layer.access_argument = 0;
    *count = requested;
    result = state->rdi->read(state->handle, address, buffer, count, 0u);
    result = dbg_through_hook(state->controller, result, state->handle, address, buffer, count, 0u);
  }
  return result;
}

int dbg_rdi_write(DbgProcessorState *state, uint32_t address, const void *buffer, uint32_t *count, unsigned access) {
  if (!state->rdi || !state->rdi->write) return ErrMess_TargetWriteFail;
  uint32_t requested = *count;
  unsigned passed = state->call_layer.access_argument ? access : 0;
  // The vector's write entry takes the buffer before the address, the reverse of this function's
  // own order, and the hook gets the arguments as the entry did.
  int result = state->rdi->write(state->handle, buffer, address, count, passed);
  result = dbg_through_hook(state->controller, result, state->handle, buffer, address, count, passed);
  if (result == RDIError_UnimplementedMessage && state->call_layer.access_argument) {
    state->call_layer.access_argument = 0;
    *count = requested;
    result = state->rdi->write(state->handle, buffer, address, count, 0u);
    result = dbg_through_hook(state->controller, result, state->handle, buffer, address, count, 0u);
  }
  return result;
}

// For callers that need the module's own answer: the client's hook neither sees this call nor can
// change its result.
int dbg_rdi_cpu_read_nohook(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values) {
  if (!state->rdi || !state->rdi->cpu_read) return ErrMess_BadReg;
  return state->rdi->cpu_read(state->handle, mode, mask, values);
}

int dbg_rdi_cpu_write_nohook(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values) {
  if (!state->rdi || !state->rdi->cpu_write) return ErrMess_BadReg;
  return state->rdi->cpu_write(state->handle, mode, mask, values);
}

int dbg_rdi_cpu_read(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values) {
  if (!state->rdi || !state->rdi->cpu_read) return ErrMess_BadReg;
  int result = state->rdi->cpu_read(state->handle, mode, mask, values);
  return dbg_through_hook(state->controller, result, state->handle, mode, mask, values);
}

int dbg_rdi_cpu_write(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values) {
  if (!state->rdi || !state->rdi->cpu_write) return ErrMess_BadReg;
  int result = state->rdi->cpu_write(state->handle, mode, mask, values);
  return dbg_through_hook(state->controller, result, state->handle, mode, mask, values);
}

int dbg_rdi_cp_read(DbgProcessorState *state, unsigned coprocessor, uint32_t mask, uint32_t *values) {
  if (!state->rdi || !state->rdi->cp_read) return ErrMess_CoProUnknown;
  int result = state->rdi->cp_read(state->handle, coprocessor, mask, values);
  return dbg_through_hook(state->controller, result, state->handle, coprocessor, mask, values);
}

int dbg_rdi_cp_write(DbgProcessorState *state, unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  if (!state->rdi || !state->rdi->cp_write) return ErrMess_CoProUnknown;
  int result = state->rdi->cp_write(state->handle, coprocessor, mask, values);
  return dbg_through_hook(state->controller, result, state->handle, coprocessor, mask, values);
}
