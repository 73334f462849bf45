// The frame vector of the Qor core (slots 49 to 55): registers as a stack
// frame sees them, saved in the frame's memory slot or still in the
// processor, and the step-out breakpoint at a frame's return address.
#include <string.h>

#include "core_fp_unit.h"
#include "core_kind.h"
#include "dbg_errors.h"
#include "invariant.h"
#include "kind_services.h"
#include "memory_access.h"

namespace {

bool is_floating(int number) { return number >= QorReg_FirstFloating; }

int read_core_register(DbgProcessorState *state, uint32_t *value, int number) {
  if (number < 0 || number > QorReg_PC || !value) return ErrMess_BadStack;
  int result = qor_refresh_registers(state, 0);
  if (result != 0) return result;
  QorRegisterCache *cache = qor_cache(state);
  *value = number == QorReg_PC ? cache->pc : cache->r[number];
  return 0;
}

int sp_register_number(DbgProcessorState *) { return QorReg_SP; }

// Where the frame saved a register: 0 when the register still holds it.
// Without the stack-frame procedures nothing is known of the frame.
int saved_address(DbgProcessorState *state, Dbg_Environment *frame, int number, uint32_t *address) {
  const DbgKindServices *services = dbg_kind_services();
  if (!services->environment_frame || !services->saved_register_address) return ErrMess_NotAvailable;
  DbgEnvironmentFrame described = {};
  int result = services->environment_frame(frame, &described);
  if (result != 0) return result;
  *address = services->saved_register_address(state, number, described.frame_address);
  return 0;
}

int read_fp_live(DbgProcessorState *state, int number, void *image) {
  return state->ops.fp_read ? state->ops.fp_read(state, number, image) : ErrMess_NoFP;
}

int read_frame_fp_register(DbgProcessorState *state, Dbg_Environment *frame, int number, void *image) {
  uint32_t address = 0;
  int result = saved_address(state, frame, number, &address);
  if (result != 0) return result;
  if (address == 0) return read_fp_live(state, number, image);
  if (!state->ops.fp_load || !state->ops.register_class) return ErrMess_NoFP;
  return state->ops.fp_load(state, state->ops.register_class(number), address, image);
}

// A core register as a word; a floating-point register (16 and up) as an
// image, always the processor's own.
int read_frame_register(DbgProcessorState *state, Dbg_Environment *frame, int number, void *value) {
  if (!QOR_INVARIANT(value)) return ErrMess_Internal;
  if (is_floating(number)) return read_fp_live(state, number, value);
  uint32_t address = 0;
  int result = saved_address(state, frame, number, &address);
  if (result != 0) return result;
  uint32_t *word = static_cast<uint32_t *>(value);
  if (address == 0) return read_core_register(state, word, number);
  uint32_t saved = 0;
  if (dbg_read_word(state, &saved, address) != 0) return ErrMess_BadStack;
  *word = saved;
  return 0;
}

int write_frame_register(DbgProcessorState *state, Dbg_Environment *frame, int number, const void *value) {
  if (!QOR_INVARIANT(value)) return ErrMess_Internal;
  uint32_t address = 0;
  int result = saved_address(state, frame, number, &address);
  if (result != 0) return result;
  if (is_floating(number)) {
    if (address == 0) return state->ops.fp_write ? state->ops.fp_write(state, number, value) : ErrMess_NoFP;
    if (!state->ops.fp_store || !state->ops.register_class) return ErrMess_NoFP;
    return state->ops.fp_store(state, state->ops.register_class(number), address, value);
  }
  if (address == 0) return qor_write_current_register(state, number, value);
  uint32_t word;
  memcpy(&word, value, sizeof word);
  return dbg_write_word(state, address, word);
}

// A core register as a word; a floating-point register converted to a
// double (a word pair) whatever its class.
int read_frame_register_as(DbgProcessorState *state, Dbg_Environment *frame, int number, int value_class,
                           void *value) {
  if (!QOR_INVARIANT(value)) return ErrMess_Internal;
  if (value_class == FpClass_Integer || !is_floating(number))
    return read_frame_register(state, frame, number, value);
  if (!state->ops.fp_to_double) return ErrMess_NoFP;
  uint32_t image[FpImageWords] = {};
  int result = read_frame_fp_register(state, frame, number, image);
  if (result != 0) return result;
  return state->ops.fp_to_double(state, static_cast<double *>(value), image);
}

// The step-out breakpoint at the frame's address with bit 0 cleared, in the
// Lisk form when the low-level symbols call that address Lisk code.
int return_position(DbgProcessorState *state, Dbg_Environment *frame, DbgStepOutBreak *out) {
  const DbgKindServices *services = dbg_kind_services();
  if (!services->environment_frame || !services->set_temp_break) return ErrMess_NotAvailable;
  DbgEnvironmentFrame described = {};
  int result = services->environment_frame(frame, &described);
  if (result != 0) return result;
  uint32_t address = described.address & ~1u;
  int lisk = 0;
  if (services->lisk_code_at && services->lisk_code_at(state, address, &lisk) != 0) lisk = 0;
  return services->set_temp_break(state, address, lisk, out);
}

}  // namespace

int qor_install_frame_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.read_core_register = read_core_register;
  ops.sp_register_number = sp_register_number;
  ops.write_frame_register = write_frame_register;
  ops.read_frame_register = read_frame_register;
  ops.read_frame_fp_register = read_frame_fp_register;
  ops.read_frame_register_as = read_frame_register_as;
  ops.return_position = return_position;
  return 0;
}
