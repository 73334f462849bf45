// The kind of a module whose type name the module-kind table does not know:
// the module is taken for a Qor core, through the core kind's register,
// floating-point, frame and stepping vectors, with its register variables
// and its kind hook answering 0.
#include <string.h>

#include "core_kind.h"
#include "dbg_errors.h"
#include "disasm.h"
#include "other_kinds.h"
#include "step_vector.h"

namespace {

// Runs a module of an unrecognised type on the core's register cache. Set-up allocates the cache
// first, since the slots defined here take pc, sp and cpsr from it, then installs the register,
// floating-point, frame and stepping vectors in turn and returns the first failure. Of these
// slots, the instruction-size one alone refreshes the cache when it is not valid; the pc and sp
// slots use what it holds.
enum { FormLisk = 2 };

int unknown_disassemble(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code, size_t code_size,
                        uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *symbols,
                        void *symbols_arg) {
  if (!code || !length || !text) return ErrMess_Internal;
  if (form == FormLisk) {
    if (code_size < 2) return ErrMess_Internal;
    // The second halfword stays 0 when fewer than four bytes are given, so two bytes are enough
    // for a short instruction.
    uint16_t halves[2] = {};
    memcpy(halves, code, code_size >= 4 ? 4 : 2);
    *length = disasm_lisk(halves[0], halves[1], address, text, text_size, symbols_arg, symbols);
    return 0;
  }
  if (code_size < 4) return ErrMess_Internal;
  uint32_t word;
  memcpy(&word, code, sizeof word);
  int address32 = (qor_cache(state)->cpsr & QorCpsr_32Bit) != 0;
  *length = disasm_qor(word, address, text, text_size, symbols_arg, symbols, address32);
  return 0;
}

uint32_t unknown_current_pc(DbgProcessorState *state) { return qor_cache(state)->pc; }
uint32_t current_sp(DbgProcessorState *state) { return qor_cache(state)->r[QorReg_SP]; }
// Changes the cached value only; no write to the target is made here.
void set_sp(DbgProcessorState *state, uint32_t value) { qor_cache(state)->r[QorReg_SP] = value; }
int in_live_stack(DbgProcessorState *state, uint32_t address) {
  // The stack grows downwards, so live addresses start at sp: with sp 0x7000, 0x7000 is inside and
  // 0x6FFC is not.
  return address >= qor_cache(state)->r[QorReg_SP] ? 1 : 0;
}

int unknown_register_class(int number) {
  if (number >= 16 && number <= 23) return 12;
  if (number >= 32 && number <= 63) return 10;
  if (number >= 64 && number <= 79) return 11;
  return 8;
}

int unknown_instruction_size(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  if (!cache->general_valid || !cache->cpsr_valid) qor_refresh_registers(state, 0);
  // Tested before the Lisk bit, so 8 wins if both are set.
  if (cache->cpsr & QorCpsr_Brisa) return 8;
  if (cache->cpsr & QorCpsr_Lisk) return 16;
  return 32;
}

int declare_nothing(DbgProcessorState *) { return 0; }
int kind_hook(DbgProcessorState *, void *) { return 0; }

}  // namespace

int modkind_generic_setup(DbgProcessorState *state) {
  int result = qor_allocate_cache(state);
  if (result != 0) return result;
  QorRegisterCache *cache = qor_cache(state);
  cache->general_valid = 1;
  cache->cpsr_valid = 1;
  state->installed_vectors = 0;
  DbgOperationSlots &ops = state->ops;
  ops.disassemble = unknown_disassemble;
  ops.current_pc = unknown_current_pc;
  ops.current_sp = current_sp;
  ops.set_sp = set_sp;
  ops.in_live_stack = in_live_stack;
  ops.register_class = unknown_register_class;
  ops.instruction_size = unknown_instruction_size;
  if ((result = qor_install_register_vector(state)) != 0) return result;
  // Has to follow the register vector's installation, so that this slot ends up declaring nothing
  // in place of the core's variables.
  ops.declare_registers = declare_nothing;
  ops.select_fp_registers = dbg_select_fp_registers;
  if ((result = dbg_select_fp_registers(state)) != 0) return result;
  ops.unknown_kind_hook = kind_hook;
  state->capabilities.features &= ~uint32_t(DbgFeature_CoproDescriptions);
  if ((result = qor_install_frame_vector(state)) != 0) return result;
  return dbg_install_stepping_vector(state);
}
