// Next-pc prediction: the state of the instruction at the pc, the decoder of
// that state, the infinite-loop test, the call decision and the move past a
// frameless nested block when stepping over.
#include "dbg_errors.h"
#include "exec_control.h"
#include "step_predict.h"

namespace {

// An instruction that reads the pc sees its own address plus 8 in Qor state or plus 4 in Lisk
// state: at 0x8000 that is 0x8008 or 0x8004.
enum : uint32_t { LiskCapable = 0x8000, PcReadQor = 8, PcReadLisk = 4 };

uint32_t aligned(uint32_t address, bool lisk) { return address & (lisk ? ~1u : ~3u); }

}  // namespace

// The registers are refreshed before the cache is read. The pc is worked out from p.pc, as the
// value an operand sees lies ahead of the instruction.
uint32_t predict_register(NextPcPrediction &p, unsigned reg) {
  p.state->ops.refresh_registers(p.state, 0);
  if (reg == QorReg_PC) return p.pc + (p.lisk ? PcReadLisk : PcReadQor);
  return p.cache->r[reg & 0xFu];
}

bool predict_mode_32bit(NextPcPrediction &p) {
  dbg_refresh_cpsr(p.state);
  return (p.cache->cpsr & QorCpsr_32Bit) != 0;
}

bool predict_carry(NextPcPrediction &p) {
  dbg_refresh_cpsr(p.state);
  return (p.cache->cpsr & (1u << 29)) != 0;
}

int predict_default(NextPcPrediction &p, bool with_run_ahead, uint32_t word) {
  p.next = p.fallback;
  p.next_lisk = p.lisk;
  p.is_default = true;
  return with_run_ahead && p.run_ahead ? predict_run_ahead(p, word) : 0;
}

void predict_target(NextPcPrediction &p, uint32_t address, bool lisk) {
  p.next = address;
  p.next_lisk = lisk;
  p.is_default = false;
}

// A call stepped over goes on at its return address in the caller's own state; otherwise the
// prediction enters the callee.
void predict_call(NextPcPrediction &p, uint32_t address, bool lisk, uint32_t return_address) {
  if (dbg_decide_call_step(p.step_over, p.watch, 1, return_address, p.single_step)) {
    p.next = return_address;
    p.next_lisk = p.lisk;
    p.is_default = return_address == p.fallback;
    return;
  }
  predict_target(p, address, lisk);
}

// Answers 1 when the call is to be run over as a whole, with *single_step cleared. With
// follow_calls it answers 0 and notes the return address, so count_step can ignore steps until the
// pc gets there; in_call keeps nested calls from replacing that address.
int dbg_decide_call_step(int step_over, DbgCallWatch *watch, int is_call, uint32_t return_address,
                         int *single_step) {
  if (!step_over || watch->in_call || !is_call) return 0;
  if (!watch->follow_calls) {
    *single_step = 0;
    return 1;
  }
  watch->in_call = 1;
  watch->return_address = return_address;
  return 0;
}

int dbg_predict_next_pc(DbgProcessorState *state, int step_over, int run_ahead, int *single_step,
                        DbgCallWatch *watch, uint32_t *next, int *code_kind, int instruction_granularity) {
  if (!state || !state->kind_data || !single_step || !watch || !next || !code_kind) return ErrMess_Internal;
  NextPcPrediction p = {};
  p.state = state;
  p.cache = qor_cache(state);
  p.pc = p.cache->pc;
  p.lisk_capable = (state->capabilities.target & LiskCapable) != 0;
  if (p.lisk_capable) {
    dbg_refresh_cpsr(state);
    p.lisk = (p.cache->cpsr & QorCpsr_Lisk) != 0;
  }
  p.step_over = step_over;
  p.run_ahead = run_ahead;
  p.single_step = single_step;
  p.watch = watch;
  p.fallback = p.pc + (p.lisk ? 2 : 4);
  p.next = p.fallback;
  p.next_lisk = p.lisk;
  p.is_default = true;
  int result = p.lisk ? predict_lisk(p) : predict_qor(p);
  if (result != 0) return result;
  uint32_t address = aligned(p.next, p.next_lisk);
  // A taken branch to its own address would never move on. The test precedes the writes to *next
  // and *code_kind, so this error leaves both unchanged.
  if (!p.is_default && !p.skip_loop_test && address == p.pc && !*single_step) return ErrMess_InfiniteLoop;
  int kind = p.next_lisk ? StepCode_Lisk : StepCode_Qor;
  *next = address;
  *code_kind = kind;
  if (!step_over || instruction_granularity) return 0;
  // ErrMess_NotFound lets the prediction already stored stand; on success the new address also
  // becomes the watch's return address.
  result = dbg_skip_nested_block(state, &address, &kind);
  if (result == ErrMess_NotFound) return 0;
  if (result != 0) return result;
  watch->return_address = address;
  *next = address;
  *code_kind = kind;
  return DbgStep_MovedPastBlock;
}
