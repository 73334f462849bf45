// The system-description exports: register, memory and type descriptions,
// volatile mappings, register access by mode and the child modules.
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "sdm_register_map.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Passes system-description queries and register transfers on to a module through the RDI layer.
// Reading the register descriptions also fills the register map, whose read and write functions
// later call back into Dbg_SDMReadRegister and Dbg_SDMWriteRegister for the module that holds the
// register. Once the mapping is complete, the state is marked as having a system description.
enum : uint32_t { RegisterToBeMapped = 0x20, RegisterFormatCount = 83, MaskableRegisters = 32 };

}  // namespace

extern "C" {

int Dbg_SDMReadRegisterDescriptions(DbgProcessorState *state, uint32_t *count, void *descriptions) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!count || !descriptions) return ErrMess_Internal;
  // The count is overwritten by the query, so the caller's room is saved first.
  uint32_t room = *count;
  int result = dbg_rdi_info(state, RDIInfo_SDMRegisterDescriptions, count, descriptions);
  if (result != 0) return result;
  // The module's count must fit the array it was given.
  if (*count > room) {
    *count = room;
    return ErrMess_RDIError;
  }
  const Dbg_SDMRegisterDescription *list = static_cast<const Dbg_SDMRegisterDescription *>(descriptions);
  for (uint32_t index = 0; index < *count; ++index) {
    if (!(list[index].flags & RegisterToBeMapped)) continue;
    // A copy is passed because the query takes an address; the loop index stays out of its reach.
    uint32_t which = index, number = 0;
    if (dbg_rdi_info(state, RDIInfo_SDMRegisterNumber, &which, &number) != 0) continue;
    // Numbers 0 to 82 are mapped; a register with a higher number, or without an answer, is
    // skipped and does not fail the read.
    if (number >= RegisterFormatCount) continue;
    int mapped = dbg_sdm_map_register(int(number), state, list[index].number, list[index].mode);
    // Entries made before the failure stay in the map, but the feature bit below is not set.
    if (mapped != 0) return mapped;
  }
  state->capabilities.features |= DbgFeature_SystemDescription;
  return result;
}

int Dbg_SDMReadMemoryDescriptions(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_SDMMemoryDescriptions, arg1, arg2);
}

int Dbg_SDMReadTypeDescriptions(DbgProcessorState *state, void *arg1, void *arg2) {
  return dbg_rdi_info(state, RDIInfo_SDMTypeDescriptions, arg1, arg2);
}

// The outputs carry the request in as well as the answer out, so they are overwritten even when
// the query fails.
int Dbg_SDMRequestVolatileMapping(DbgProcessorState *state, uint32_t value, void *record, uint32_t *value_out,
                                  void **record_out) {
  if (!value_out || !record_out) return ErrMess_Internal;
  *value_out = value;
  *record_out = record;
  return dbg_rdi_info(state, RDIInfo_SDMRequestVolatileMapping, value_out, record_out);
}

int Dbg_SDMReadRegister(DbgProcessorState *state, unsigned mode, unsigned number, uint32_t *value) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  // A shift by 32 or more is undefined, so the range is checked before the mask is made; register
  // 5 gives mask 0x20.
  if (number >= MaskableRegisters) return ErrMess_NotFound;
  return dbg_rdi_cpu_read(state, mode, 1u << number, value);
}

int Dbg_SDMWriteRegister(DbgProcessorState *state, unsigned mode, unsigned number, const uint32_t *value) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (number >= MaskableRegisters) return ErrMess_NotFound;
  return dbg_rdi_cpu_write(state, mode, 1u << number, value);
}

// Takes a ready mask, with bit n for register n as in the single-register calls.
int Dbg_SDMReadRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, uint32_t *values) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return dbg_rdi_cpu_read(state, mode, mask, values);
}

int Dbg_SDMWriteRegisters(DbgProcessorState *state, unsigned mode, uint32_t mask, const uint32_t *values) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return dbg_rdi_cpu_write(state, mode, mask, values);
}

// Visits direct children only and stops at the first non-zero answer, which it returns. The
// sibling link is read after proc returns, so proc must not free the child.
int Dbg_SDMEnumerateChildModules(DbgProcessorState *state, Dbg_ChildModuleProc *proc, void *arg) {
  if (!state || !proc) return 0;
  for (DbgProcessorState *child = state->first_child; child; child = child->next_sibling) {
    int result = proc(child, arg);
    if (result != 0) return result;
  }
  return 0;
}

}  // extern "C"
