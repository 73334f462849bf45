// Running a procedure on the target for the evaluator: the calling context
// saved, arguments and return frame placed, the call breakpoint at the call
// link, the run, and the context restored with the results.
#include <stdlib.h>
#include <string.h>

#include "breakpoints.h"
#include "core_modes.h"
#include "dbg_errors.h"
#include "eval_target_call.h"
#include "exec_control.h"
#include "invariant.h"
#include "memory_access.h"
#include "rdi_layer.h"
#include "step_vector.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// A call saves the caller's registers in a record, writes a return frame and surplus arguments to
// target memory, loads the register cache, writes it out and starts execution. If the program
// stops at the call link, dbg_restore_after_call collects the results and puts the context back at
// once. Otherwise the record joins the task's pending list for dbg_finish_call or
// dbg_discard_calls. The task's depth counter governs the breakpoint at the link: it is set when
// depth leaves 0 and deleted when depth returns to 0.
enum { InstructionSetLisk = 16, ArgumentRegisters = 4, FloatResultKind = 2 };
enum { ClassSingle = 10, ClassDouble = 11 };
enum : uint32_t { FrameMarkerOffset = 16, MaskCoreAndCpsr = 0x27FFF };

// Writes r0-r14 with CPSR, then the pc, from the cache to the target.
int write_context(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t values[16];
  memcpy(values, cache->r, sizeof cache->r);
  values[15] = cache->cpsr;
  int result = dbg_rdi_cpu_write(state, QorMode_Current, MaskCoreAndCpsr, values);
  if (result == 0) result = dbg_rdi_cpu_write(state, QorMode_Current, QorMask_PC, &cache->pc);
  // The changed marks are cleared only after both writes succeed. After a failure the target may
  // hold part of the context, so the cached registers are invalidated.
  if (result == 0)
    cache->core_changed &= ~(MaskCoreAndCpsr | QorMask_PC);
  else
    state->ops.invalidate_registers(state);
  return result;
}

void save_context(DbgProcessorState *state, DbgPendingCall *record, const DbgCallArguments *arguments,
                  int return_kind, uint32_t cache_stack_pointer) {
  const QorRegisterCache *cache = qor_cache(state);
  memset(record, 0, sizeof *record);
  memcpy(record->r0_r3, cache->r, sizeof record->r0_r3);
  record->r12 = cache->r[12];
  record->r14 = cache->r[QorReg_LR];
  record->r11 = cache->r[11];
  // This value comes from the arguments, not the cache, and is what the restore puts in SP.
  // dbg_finish_call then replaces it with cache_stack_pointer.
  record->stack_pointer = arguments->stack_pointer;
  record->pc = cache->pc;
  record->cpsr = cache->cpsr;
  record->program_state = state->program_state;
  record->return_kind = return_kind;
  record->cache_stack_pointer = cache_stack_pointer;
  if (state->ops.fp_save_context) state->ops.fp_save_context(state, record->fp_context);
}

// The return frame below the stack pointer, and the arguments past the
// fourth below it; the new stack pointer out.
int place_frame(DbgProcessorState *state, uint32_t address, const DbgCallArguments *arguments, uint32_t *new_sp) {
  const QorRegisterCache *cache = qor_cache(state);
  uint32_t sp = cache->r[QorReg_SP];
  const uint32_t frame[4] = {address + FrameMarkerOffset, cache->pc, sp, cache->r[11]};
  for (uint32_t index = 0; index < 4; ++index) {
    // With SP at 0x8000, the marker goes to 0x7FFC, the pc to 0x7FF8, the old SP to 0x7FF4 and r11
    // to 0x7FF0, which is the new SP.
    int result = dbg_write_word(state, sp - 4 * (index + 1), frame[index]);
    if (result != 0) return result;
  }
  *new_sp = sp - 16;
  if (arguments->count > ArgumentRegisters) {
    uint32_t extra = uint32_t(arguments->count - ArgumentRegisters);
    *new_sp -= 4 * extra;
    // Six arguments leave two for the stack: from 0x7FF0 the SP drops to 0x7FE8, with the fifth
    // argument there and the sixth at 0x7FEC.
    int result = Dbg_WriteWords(state, *new_sp, arguments->words + ArgumentRegisters, extra);
    if (result != 0) return result;
  }
  return 0;
}

int set_call_break(DbgProcessorState *state, int instruction_set) {
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  // dbg_delete_call_break builds the same position to remove this breakpoint, so the two must stay
  // in step.
  position.words[0] = state->task->calls.link;
  return instruction_set == InstructionSetLisk
             ? dbg_set_breakpoint_lisk(state, &position, 1, nullptr, nullptr, nullptr)
             : dbg_set_breakpoint_qor(state, &position, 1, nullptr, nullptr, nullptr);
}

// The call is over (returned or abandoned): one call fewer in progress.
void leave_call(DbgProcessorState *state) {
  DbgTask *task = state->task;
  if (task->calls.depth > 0 && --task->calls.depth == 0) dbg_delete_call_break(state);
}

}  // namespace

int dbg_call_procedure(DbgProcessorState *state, uint32_t address, int return_kind, void *argument_block,
                       int instruction_set, uint32_t stack_pointer) {
  const DbgCallArguments *arguments = static_cast<const DbgCallArguments *>(argument_block);
  if (!QOR_INVARIANT(state->task && arguments && arguments->count >= 0 &&
                     (arguments->count == 0 || arguments->words)))
    return ErrMess_Internal;
  QorRegisterCache *cache = qor_cache(state);
  // The cache must be current here, since both the saved record and the return frame are taken
  // from it.
  state->ops.refresh_registers(state, 0);
  dbg_refresh_cpsr(state);
  DbgPendingCall record;
  save_context(state, &record, arguments, return_kind, stack_pointer);
  uint32_t new_sp = 0;
  int result = place_frame(state, address, arguments, &new_sp);
  if (result != 0) return result;

  DbgTask *task = state->task;
  // Only the outermost call sets the breakpoint, and a warning does not stop the call. On an error
  // the count is taken back directly, as there is no breakpoint to delete.
  if (task->calls.depth++ == 0 && (result = set_call_break(state, instruction_set)) != 0 &&
      !dbg_error_is_warning(result)) {
    task->calls.depth -= 1;
    return result;
  }
  uint32_t sp = cache->r[QorReg_SP];
  cache->pc = address;
  if (instruction_set == InstructionSetLisk)
    cache->cpsr |= QorCpsr_Lisk;
  else
    cache->cpsr &= ~QorCpsr_Lisk;
  for (int index = 0; index < ArgumentRegisters && index < arguments->count; ++index)
    cache->r[index] = arguments->words[index];
  uint32_t link = task->calls.link;
  cache->r[QorReg_LR] = (cache->cpsr & QorCpsr_32Bit) ? link : dbg_merged_pc(link, cache->cpsr);
  // r11 points at the first word of the return frame, so the old SP is kept in sp before the
  // register is overwritten.
  cache->r[11] = sp - 4;
  cache->r[QorReg_SP] = new_sp;
  if ((result = write_context(state)) != 0) {
    // The call cannot be made: the calling context goes back as it was.
    leave_call(state);
    dbg_restore_after_call(state, &record);
    return result;
  }

  state->program_state = DbgState_StepDone;
  int flags = state->controller->points.software_watchpoints > 0 ? DbgRequest_Step : 0;
  dbg_start_execution(state, 0, flags);
  if (state->program_state == DbgState_CallReturned) {
    leave_call(state);
    return dbg_restore_after_call(state, &record);
  }
  // The local record ends with this function, so a stopped call needs a heap copy, owned by the
  // pending list. Newest goes first because nested calls return in reverse order.
  DbgPendingCall *pending = static_cast<DbgPendingCall *>(malloc(sizeof(DbgPendingCall)));
  if (!pending) {
    // Without the record the call could never be completed: it is abandoned.
    leave_call(state);
    dbg_restore_after_call(state, &record);
    return ErrMess_OutOfStore;
  }
  *pending = record;
  pending->next = task->calls.pending;
  task->calls.pending = pending;
  task->current_state = state;
  dbg_call_on_execute(state, state->program_state);
  return DbgStep_CallStopped;
}

int dbg_restore_after_call(DbgProcessorState *state, void *pending_call) {
  const DbgPendingCall *record = static_cast<const DbgPendingCall *>(pending_call);
  QorRegisterCache *cache = qor_cache(state);
  state->ops.refresh_registers(state, 0);
  uint32_t *results = state->task->calls.results;
  int kind = record->return_kind;
  // Results must be read before r0-r3 are restored below. Kinds up to 5 take r0 alone; kind 7
  // takes r0 and r1 into results[4] and results[5]; kinds above 9 take none.
  if (kind <= 5) {
    results[4] = cache->r[0];
  } else if (kind <= 9) {
    for (int index = 0; index < kind - 5 && index < 4; ++index) results[4 + index] = cache->r[index];
  }
  if (state->ops.fp_result)
    state->ops.fp_result(state, kind == FloatResultKind ? ClassSingle : ClassDouble, results);
  memcpy(cache->r, record->r0_r3, sizeof record->r0_r3);
  cache->r[12] = record->r12;
  cache->r[QorReg_LR] = record->r14;
  cache->r[11] = record->r11;
  cache->r[QorReg_SP] = record->stack_pointer;
  cache->pc = record->pc;
  cache->cpsr = record->cpsr;
  state->program_state = record->program_state;
  if (state->ops.fp_restore_context) state->ops.fp_restore_context(state, record->fp_context);
  int result = write_context(state);
  // The environment is rebuilt at the restored pc even when the write failed, and the caller still
  // gets the write's result.
  dbg_make_current_environment(state, cache->pc);
  return result;
}
