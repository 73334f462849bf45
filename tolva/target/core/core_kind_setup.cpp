// The set-up of the Qor core module kind: its register cache, the slots of
// the pc, the stack and the instruction set (0 to 6), and the installing of
// its register, floating-point, coprocessor, frame and stepping vectors.
#include <stdlib.h>
#include <string.h>

#include "core_kind.h"
#include "core_modes.h"
#include "dbg_errors.h"
#include "disasm.h"
#include "invariant.h"
#include "kind_services.h"
#include "rdi_layer.h"
#include "step_vector.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Gives a processor state its zeroed register cache and fills its operation slots with the
// procedures defined here for disassembly, the pc, the stack and the instruction size. Several of
// those procedures reach the cache through state->kind_data, so it is allocated before the slots
// are filled. The register, floating-point, coprocessor, frame and stepping installers then run in
// turn, and the first that fails ends the set-up with its result.
enum { FormBrisa = 1, FormLisk = 2 };

uint16_t host_half(DbgProcessorState *state, const uint8_t *bytes) {
  uint16_t half;
  memcpy(&half, bytes, sizeof half);
  return uint16_t(Dbg_HostHalf(state, half));
}

int disassemble(DbgProcessorState *state, uint32_t address, int form, const uint8_t *code, size_t code_size,
                uint32_t *length, char *text, size_t text_size, DbgDisasmSymbolProc *symbols, void *symbols_arg) {
  // Called only by Dbg_InstructionAt, with its own buffers and a whole word of code.
  if (!QOR_INVARIANT(code && length && text)) return ErrMess_Internal;
  if (form == FormBrisa) {
    *length = disasm_brisa(code, code_size, address, text, text_size);
    return 0;
  }
  if (form == FormLisk) {
    if (!QOR_INVARIANT(code_size >= 2)) return ErrMess_Internal;
    // With only two bytes given, 0 stands in for the second half, so nothing is read past the end
    // of code.
    uint32_t next = code_size >= 4 ? host_half(state, code + 2) : 0;
    *length = disasm_lisk(host_half(state, code), next, address, text, text_size, symbols_arg, symbols);
    return 0;
  }
  if (!QOR_INVARIANT(code_size >= 4)) return ErrMess_Internal;
  uint32_t word;
  memcpy(&word, code, sizeof word);
  int address32 = (qor_cache(state)->cpsr & QorCpsr_32Bit) != 0;
  *length = disasm_qor(Dbg_HostWord(state, word), address, text, text_size, symbols_arg, symbols, address32);
  return 0;
}

uint32_t current_pc(DbgProcessorState *state) { return qor_cache(state)->pc; }

uint32_t current_sp(DbgProcessorState *state) {
  // With force 0 the target is read only when the cached registers or CPSR are not valid. A value
  // left by set_sp survives such a read, because take_values skips registers marked in
  // core_changed.
  qor_refresh_registers(state, 0);
  return qor_cache(state)->r[QorReg_SP];
}

// The cache only; the changed stack pointer is written back with the other
// changed registers.
void set_sp(DbgProcessorState *state, uint32_t value) {
  QorRegisterCache *cache = qor_cache(state);
  cache->r[QorReg_SP] = value;
  // Bit 13 is what makes qor_flush_registers pick r13 for writing back.
  cache->core_changed |= 1u << QorReg_SP;
}

// Answers 0 whenever it cannot tell: while the processor executes, without a stack base service,
// when that service fails, or for a base of 0. There is no upper limit: with base 0x8000, address
// 0x8000 gives 1 and 0x7FFC gives 0.
int in_live_stack(DbgProcessorState *state, uint32_t address) {
  if (state->executing) return 0;
  const auto stack_base = dbg_kind_services()->current_stack_base;
  uint32_t base = 0;
  if (!stack_base || stack_base(state, &base) != 0) return 0;
  return base != 0 && address >= base;
}

// The ranges follow the numbers given out by declare_ostra and declare_kyn: 16 to 23 are Ostra
// registers, 32 to 63 Kyn singles and 64 to 79 Kyn doubles.
int register_class(int number) {
  if (number >= 16 && number <= 23) return 12;
  if (number >= 32 && number <= 63) return 10;
  if (number >= 64 && number <= 79) return 11;
  return 8;
}

int instruction_size(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  if (!cache->cpsr_valid) qor_refresh_registers(state, 0);
  if (cache->cpsr & QorCpsr_Brisa) return 8;
  if (cache->cpsr & QorCpsr_Lisk) return 16;
  return 32;
}

}  // namespace

int qor_allocate_cache(DbgProcessorState *state) {
  QorRegisterCache *cache = static_cast<QorRegisterCache *>(calloc(1, sizeof(QorRegisterCache)));
  if (!cache) return ErrMess_OutOfStore;
  state->kind_data = cache;
  state->kind_data_size = sizeof(QorRegisterCache);
  uint32_t values[16];
  // Values come packed in mask order, so r0 to r14 fill values[0] to values[14] and CPSR lands in
  // values[15]. If the read fails, both valid flags stay 0 from calloc and a later refresh reads
  // the registers again.
  if (dbg_rdi_cpu_read_nohook(state, QorMode_Current, QorMask_General | QorMask_CPSR, values) == 0) {
    memcpy(cache->r, values, sizeof cache->r);
    cache->cpsr = values[15];
    cache->general_valid = 1;
    cache->cpsr_valid = 1;
  }
  dbg_rdi_cpu_read_nohook(state, QorMode_Current, QorMask_PC, &cache->pc);
  return 0;
}

int modkind_qor_setup(DbgProcessorState *state) {
  int result = qor_allocate_cache(state);
  if (result != 0) return result;
  DbgOperationSlots &ops = state->ops;
  ops.disassemble = disassemble;
  ops.current_pc = current_pc;
  ops.current_sp = current_sp;
  ops.set_sp = set_sp;
  ops.in_live_stack = in_live_stack;
  ops.register_class = register_class;
  ops.instruction_size = instruction_size;
  ops.select_fp_registers = dbg_select_fp_registers;
  if ((result = qor_install_register_vector(state)) != 0) return result;
  if ((result = dbg_select_fp_registers(state)) != 0) return result;
  if ((state->capabilities.features & DbgFeature_CoproDescriptions) &&
      (result = qor_install_coprocessor_vector(state)) != 0)
    return result;
  if ((result = qor_install_frame_vector(state)) != 0) return result;
  return dbg_install_stepping_vector(state);
}
