// The register, mode, floating-point and coprocessor exports: each calls the
// processor's slot, and answers a fixed code when an optional slot is empty.
#include "register_exports.h"

#include "dbg_errors.h"

namespace {

// A state whose slot can be called; the mandatory slots of a state that
// opened are always filled.
bool usable(const DbgProcessorState *state) { return state != nullptr; }

}  // namespace

extern "C" {

// A null state and an empty slot give the same answer, so a caller cannot tell them apart; `block`
// is not written in either case.
int Dbg_ReadRegisters(DbgProcessorState *state, uint32_t *block, int mode, int block_mode) {
  // The state is tested first because the slot itself is read through it; the same order holds in
  // the functions below.
  if (!usable(state) || !state->ops.read_registers) return ErrMess_DeviceNotFound;
  return state->ops.read_registers(state, block, mode, block_mode);
}

// The value goes on as an untyped pointer with no size, so it must point to what the slot expects
// for that register number.
int Dbg_WriteRegister(DbgProcessorState *state, int number, const void *value, int mode) {
  if (!usable(state) || !state->ops.write_register) return ErrMess_DeviceNotFound;
  return state->ops.write_register(state, number, value, mode);
}

// *table and *count are set by the slot alone; after ErrMess_DeviceNotFound they hold whatever the
// caller put there.
int Dbg_RegistersOfMode(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view,
                        int mode, int current_mode) {
  if (!usable(state) || !state->ops.registers_of_mode) return ErrMess_DeviceNotFound;
  return state->ops.registers_of_mode(state, table, count, view, mode, current_mode);
}

int Dbg_Modes(DbgProcessorState *state, const Dbg_ModeDesc **table, int *count) {
  if (!usable(state) || !state->ops.modes) return ErrMess_DeviceNotFound;
  return state->ops.modes(state, table, count);
}

// The result is a mode and not an error code, so a missing slot shows as -1, which must be tested
// before the value is used as a mode.
int Dbg_StringToMode(DbgProcessorState *state, const char *name) {
  if (!usable(state) || !state->ops.string_to_mode) return -1;
  return state->ops.string_to_mode(state, name);
}

// Here too -1 stands for no answer, not for a mode to pass on.
int Dbg_CurrentMode(DbgProcessorState *state) {
  if (!usable(state) || !state->ops.current_mode) return -1;
  return state->ops.current_mode(state);
}

// 0 means that no size is known; a caller that advances an address by the result would stay in
// place.
int Dbg_CurrentInstructionSize(DbgProcessorState *state) {
  if (!usable(state) || !state->ops.instruction_size) return 0;
  return state->ops.instruction_size(state);
}

// On ErrMess_NoFP *value is left as it was, so the result must be checked before the double is
// read.
int Dbg_FPRegToDouble(DbgProcessorState *state, double *value, const void *image) {
  if (!usable(state) || !state->ops.fp_to_double) return ErrMess_NoFP;
  return state->ops.fp_to_double(state, value, image);
}

// Unlike the other floating-point calls, a missing slot answers 0 here, and `image` is then not
// written.
int Dbg_DoubleToFPReg(DbgProcessorState *state, void *image, double value) {
  if (!usable(state) || !state->ops.double_to_fp) return 0;
  return state->ops.double_to_fp(state, image, value);
}

int Dbg_ReadFPRegisters(DbgProcessorState *state, void *block) {
  if (!usable(state) || !state->ops.fp_read_all) return ErrMess_NoFP;
  return state->ops.fp_read_all(state, block);
}

int Dbg_WriteFPRegister(DbgProcessorState *state, int number, const void *image) {
  if (!usable(state) || !state->ops.fp_write) return ErrMess_NoFP;
  return state->ops.fp_write(state, number, image);
}

// As with the mode tables, *table and *count mean nothing after ErrMess_NoFP.
int Dbg_FPRegisters(DbgProcessorState *state, const RegisterDescriptor **table, int *count, const char *view) {
  if (!usable(state) || !state->ops.fp_registers) return ErrMess_NoFP;
  return state->ops.fp_registers(state, table, count, view);
}

// This slot and that of Dbg_DescribeCoPro are tested separately: one being filled says nothing
// about the other.
int Dbg_DescribeCoPro_RDI(DbgProcessorState *state, int coprocessor, const void *description) {
  if (!usable(state) || !state->ops.describe_coprocessor_rdi) return ErrMess_CoProUnknown;
  return state->ops.describe_coprocessor_rdi(state, coprocessor, description);
}

int Dbg_DescribeCoPro(DbgProcessorState *state, int coprocessor, const void *description) {
  if (!usable(state) || !state->ops.describe_coprocessor) return ErrMess_CoProUnknown;
  return state->ops.describe_coprocessor(state, coprocessor, description);
}

// ErrMess_CoProUnknown comes from here when the slot is empty, whatever the coprocessor number;
// the number itself is not checked before the slot gets it.
int Dbg_ReadCPRegisters(DbgProcessorState *state, int coprocessor, uint32_t *values) {
  if (!usable(state) || !state->ops.read_coprocessor) return ErrMess_CoProUnknown;
  return state->ops.read_coprocessor(state, coprocessor, values);
}

int Dbg_WriteCPRegister(DbgProcessorState *state, int coprocessor, int reg, const uint32_t *value) {
  if (!usable(state) || !state->ops.write_coprocessor) return ErrMess_CoProUnknown;
  return state->ops.write_coprocessor(state, coprocessor, reg, value);
}

int Dbg_CPRegisters(DbgProcessorState *state, int coprocessor, const RegisterDescriptor **table, int *count) {
  if (!usable(state) || !state->ops.coprocessor_registers) return ErrMess_CoProUnknown;
  return state->ops.coprocessor_registers(state, coprocessor, table, count);
}

// Neither `reg` nor `format` is looked at here, so a null format reaches the slot as it is.
int Dbg_DescribeCoProRegFormat(DbgProcessorState *state, int coprocessor, int reg, const Dbg_RegFormatItem *format) {
  if (!usable(state) || !state->ops.set_coprocessor_format) return ErrMess_CoProUnknown;
  return state->ops.set_coprocessor_format(state, coprocessor, reg, format);
}

}  // extern "C"

// It stands outside the extern "C" block and so has C++ linkage, unlike the exports; -1 means that
// no number could be asked for.
int dbg_register_number(DbgProcessorState *state, const char *name, int mode) {
  if (!usable(state) || !state->ops.register_number) return -1;
  return state->ops.register_number(state, name, mode);
}
