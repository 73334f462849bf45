// The register transfers (MRC, MCR, MRRC, MCRR), loads and stores (LDC, STC)
// of coprocessors 10 and 11, the system registers FPSID, FPSCR, FPEXC and
// FPINST, and the busy timing with its scoreboard.
#include "kyn_timing.h"

#include <string.h>

#include "kyn_state_words.h"
#include "kyn_system_registers.h"

namespace {

enum : uint32_t {
  // Example: with result_pending_until at 156, a system transfer is answered Busy up to cycle 158
  // and goes ahead at 159.
  SystemWait = 3,    // system-register transfers wait this long after data processing ends
  TransferReady = 4  // an MCR result is ready this long after it
};

using kyn::enabled;
using kyn::now;
using kyn::read_interlock;
using kyn::repeat_call;
using kyn::waiting;
using kyn::write_interlock;

KynState *kyn_state(void *state) { return static_cast<KynState *>(state); }

// Bit 8 is the low bit of the coprocessor number, so coprocessor 10 means single and 11 means
// double.
bool is_double(uint32_t instruction) { return (instruction >> 8) & 1; }
uint32_t opc1(uint32_t instruction) { return (instruction >> 21) & 7; }
uint32_t fn_bits(uint32_t instruction) { return (instruction >> 16) & 0xF; }
// The S index of Fn: 2 x bits 19:16 + bit 7 (for a double, its low word).
uint32_t fn_index(uint32_t instruction) {
  // Example: bits 19:16 = 5 with bit 7 set give S11 for a single; for a double bit 7 is ignored
  // and the result is 10, the low word of D5.
  return is_double(instruction) ? 2 * fn_bits(instruction) : 2 * fn_bits(instruction) + ((instruction >> 7) & 1);
}
uint32_t rd(uint32_t instruction) { return (instruction >> 12) & 0xF; }
uint32_t fd_index(uint32_t instruction) { return 2 * rd(instruction) + ((instruction >> 22) & 1); }

bool privileged(const KynState *state) { return Kyn_IsPrivileged(&state->core_module) != 0; }

// The fields are joined without masks, so each must already fit its width; the FPEXC write in
// Kyn_MCR cuts them to size. EX and EN set with the rest clear read as 0xC0000000.
uint32_t read_fpexc(const KynState *state) {
  return state->fpexc_ex << 31 | state->fpexc_en << 30 | state->fpexc_10_8 << 8 | state->fpexc_3_0;
}

// The write of one coprocessor register by the program.
int write_register(KynState *state, uint32_t r, uint32_t data) {
  // The register changes on the first call, even when the answer is Busy. Repeats of the
  // instruction stop in repeat_call, so the write is not made again while its answer is saved.
  state->regs[r] = data;
  write_interlock(state, r);
  // The ready time counts from this call, not from the end of a write-after-read wait: a write at
  // cycle 20 is ready at 24.
  state->ready_times[r] = now(state) + TransferReady;
  state->pending_mask |= 1u << r;
  // The whole bank is copied, so every value standing in regs becomes visible, not just register
  // r.
  memcpy(state->visible_regs, state->regs, sizeof state->regs);
  return waiting(state, CoprocessorResult_Done);
}

int read_register(KynState *state, uint32_t r, uint32_t *data) {
  *data = state->visible_regs[r];
  // The interlock delays the answer, never the value: *data is filled on the first call, and the
  // repeats that collect the saved answer leave it alone.
  read_interlock(state, r);
  return waiting(state, CoprocessorResult_Done);
}

// An MCR or MRC built from an MCRR or MRRC: condition, coprocessor number and
// bit 4 kept, with the register and half given.
uint32_t single_transfer(uint32_t instruction, uint32_t opc1_value, uint32_t s_index) {
  // The mask also clears the Rd field, the load bit and bits 7:5 and 3:0. Direction is therefore
  // not in the word; it comes from which handler pair_transfer calls.
  uint32_t word = (instruction & 0xFE000F10u) | 0x0E000010u;
  // This is the inverse of fn_index for a single: S11 puts 5 in bits 19:16 and 1 in bit 7. For a
  // double s_index is even, so bit 7 stays clear and opc1 picks the half.
  return word | opc1_value << 21 | (s_index >> 1) << 16 | (s_index & 1) << 7;
}

// Runs both halves in one call, sharing the one saved answer. If the first half waits, the second
// call just sees Busy; once the time is reached, the first call collects the answer and the second
// starts afresh. If the second half waits, the later first call collects its answer and the second
// transfer is done again, now without a wait because its interlock bit is already cleared.
template <typename Transfer>
int pair_transfer(KynState *state, unsigned phase, uint32_t instruction, uint32_t *data, Transfer transfer) {
  if (!state->runfast) return CoprocessorResult_Cannot;
  uint32_t first, second;
  if (is_double(instruction)) {
    // For D3 both words name S6, with opc1 0 for the low half and opc1 1 for the high half, which
    // the handlers turn into S7.
    uint32_t dm = instruction & 0xF;
    first = single_transfer(instruction, 0, 2 * dm);
    second = single_transfer(instruction, 1, 2 * dm);
  } else {
    uint32_t k = 2 * (instruction & 0xF) + ((instruction >> 5) & 1);
    first = single_transfer(instruction, 0, k);
    // The pair wraps round the register file: S31 is followed by S0.
    second = single_transfer(instruction, 0, (k + 1) % 32);
  }
  // A refusal of the first half ends the instruction before the second touches any register.
  if (transfer(state, phase, first, &data[0]) == CoprocessorResult_Cannot) return CoprocessorResult_Cannot;
  return transfer(state, phase, second, &data[1]);
}

// The transfer record of an LDC or STC being decoded: its answer, or 7.
struct TransferRecord {
  uint32_t *count, *reg, *skip_last;
};

// Handles the call that opens a load or store: it only records where the data calls start and how
// many words they move. An offset of 0 is accepted and gives a count of 0, for which the data call
// moves nothing and answers Done.
int decode_transfer(KynState *state, uint32_t instruction, TransferRecord record) {
  *record.skip_last = 0;
  const uint32_t first = fd_index(instruction);
  const uint32_t offset = instruction & 0xFF;
  const bool single = !is_double(instruction);
  // Bit 22, the low bit of the register index, lies inside these four bits, so each addressing
  // form appears twice, as 4 and 6 or 9 and 11.
  switch ((instruction >> 21) & 0xF) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 11:  // the multiple forms
      *record.count = offset;
      *record.reg = first;
      // An odd count for doubles has one extra word that passes over the bus without reaching a
      // register. With offset 5, the words at counts 5 to 2 are moved and the one at count 1 is
      // not, since 1 > skip_last fails.
      if (!single && (offset & 1)) *record.skip_last = 1;
      // With belvo_interface set, LastData is given one call ahead of the last word, so a one-word
      // transfer has to announce it here.
      return state->belvo_interface && single && offset == 1 ? CoprocessorResult_LastData : CoprocessorResult_Done;
    case 8:
    case 10:
    case 12:
    case 14:  // one register
      *record.reg = first;
      if (single) {
        *record.count = 1;
        return state->belvo_interface ? CoprocessorResult_LastData : CoprocessorResult_Done;
      }
      *record.count = 2;
      // Two words follow, so the last one is not next; Kyn_LDC announces it after the first.
      return CoprocessorResult_Done;
    default: return CoprocessorResult_Cannot;
  }
}

// The register a data word of a transfer goes to or comes from: a double's
// words are swapped when the core is big-endian.
uint32_t transfer_register(const KynState *state, uint32_t instruction, uint32_t reg) {
  // Example: on a big-endian core the first word for D3 uses S7 and the second S6.
  return is_double(instruction) && state->big_endian ? reg ^ 1 : reg;
}

}  // namespace

namespace kyn {

bool repeat_call(KynState *state, unsigned phase, int *answer) {
  if (phase == CoprocessorPhase_Abandon) {
    // Only the saved answer is dropped; register writes already made by the abandoned instruction
    // stay.
    state->saved_answer = 0;
    *answer = CoprocessorResult_Done;
    return true;
  }
  if (state->saved_answer != 0) {
    // Example: with busy_until at 54, a call at 53 gets Busy and a call at 54 gets the saved
    // answer. Clearing it makes the next call a fresh one; 0 stands for nothing saved.
    if (now(state) < state->busy_until) {
      *answer = CoprocessorResult_Busy;
    } else {
      *answer = state->saved_answer;
      state->saved_answer = 0;
    }
    return true;
  }
  // Starting from now means that waiting answers at once unless an interlock moves busy_until
  // later.
  state->busy_until = now(state);
  return false;
}

int waiting(KynState *state, int answer) {
  if (now(state) < state->busy_until) {
    state->saved_answer = answer;
    return CoprocessorResult_Busy;
  }
  return answer;
}

void read_interlock(KynState *state, uint32_t r) {
  const uint32_t bit = 1u << r;
  if (!(state->pending_mask & bit)) return;
  // The busy time is only ever raised, so an instruction with several operands waits for the
  // slowest. The pending bit can go at once, because this instruction already carries the wait.
  if (state->ready_times[r] >= state->busy_until) state->busy_until = state->ready_times[r];
  state->pending_mask &= ~bit;
}

void write_interlock(KynState *state, uint32_t r) {
  const uint32_t bit = 1u << r;
  if (!(state->read_mask & bit)) return;
  if (state->read_times[r] > state->busy_until) state->busy_until = state->read_times[r];
  state->read_mask &= ~bit;
}

bool enabled(const KynState *state, bool debugger_call_counts) {
  // The transfers by MRC and MCR accept a debugger call; loads and stores pass false and need EN
  // set and EX clear.
  if (debugger_call_counts && state->debugger_call) return true;
  return state->fpexc_en == 1 && state->fpexc_ex == 0;
}

}  // namespace kyn

uint32_t Kyn_ReadFPSCR(const KynState *state) { return Kyn_ProgramFPSCR(state); }

extern "C" {

void Kyn_SetBounceTime(KynState *state, uint64_t time) { state->busy_until = time; }

void Kyn_RaiseBounceTime(KynState *state) {
  if (now(state) < state->result_pending_until) state->busy_until = state->result_pending_until;
}

int Kyn_MRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynState *state = kyn_state(context);
  int answer;
  if (repeat_call(state, phase, &answer)) return answer;
  const uint32_t i = fn_index(instruction);
  if (is_double(instruction)) {
    if (!enabled(state, true)) return CoprocessorResult_Cannot;
    if (opc1(instruction) == 0) return read_register(state, i, data);
    if (opc1(instruction) == 1) return read_register(state, i + 1, data);
    return waiting(state, CoprocessorResult_Cannot);
  }
  if (opc1(instruction) == 0) {
    if (!enabled(state, true)) return CoprocessorResult_Cannot;
    return read_register(state, i, data);
  }
  if (opc1(instruction) != kyn::SystemOpcode) return waiting(state, CoprocessorResult_Cannot);
  const uint32_t reg = fn_bits(instruction);
  // A flags transfer waits only for the compare's flags, not for all data processing to end. Busy
  // is returned here without a saved answer, so each repeat is a fresh call that tests the time
  // again.
  if (reg == kyn::SystemFPSCR && rd(instruction) == kyn::FlagsTransferRd) {
    if (now(state) < state->flags_ready_at) return CoprocessorResult_Busy;
  } else if (now(state) < state->result_pending_until + SystemWait) {
    return CoprocessorResult_Busy;
  }
  switch (reg) {
    case kyn::SystemFPSID: *data = state->fpsid; return waiting(state, CoprocessorResult_Done);
    case kyn::SystemFPSCR:
      if (!enabled(state, true)) return waiting(state, CoprocessorResult_Cannot);
      *data = Kyn_ReadFPSCR(state);
      return waiting(state, CoprocessorResult_Done);
    // FPEXC and FPINST ask for privilege but not for an enabled unit, so a handler can still read
    // them while EX is set.
    case kyn::SystemFPEXC:
      if (!privileged(state)) return waiting(state, CoprocessorResult_Cannot);
      *data = read_fpexc(state);
      return waiting(state, CoprocessorResult_Done);
    case kyn::SystemFPINST:
      if (!privileged(state)) return waiting(state, CoprocessorResult_Cannot);
      *data = state->fpinst;
      return waiting(state, CoprocessorResult_Done);
    default: return waiting(state, CoprocessorResult_Cannot);
  }
}

int Kyn_MCR(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynState *state = kyn_state(context);
  int answer;
  if (repeat_call(state, phase, &answer)) return answer;
  const uint32_t i = fn_index(instruction);
  if (is_double(instruction)) {
    if (!enabled(state, true)) return CoprocessorResult_Cannot;
    if (opc1(instruction) == 0) return write_register(state, i, *data);
    if (opc1(instruction) == 1) return write_register(state, i + 1, *data);
    return waiting(state, CoprocessorResult_Cannot);
  }
  if (opc1(instruction) == 0) {
    if (!enabled(state, true)) return CoprocessorResult_Cannot;
    return write_register(state, i, *data);
  }
  if (opc1(instruction) != kyn::SystemOpcode) return waiting(state, CoprocessorResult_Cannot);
  if (now(state) < state->result_pending_until + SystemWait) return CoprocessorResult_Busy;
  switch (fn_bits(instruction)) {
    // A write of FPSID is accepted and changes nothing.
    case kyn::SystemFPSID: break;
    case kyn::SystemFPSCR:
      if (!enabled(state, true)) return CoprocessorResult_Cannot;
      Kyn_ProgramWriteFPSCR(state, *data);
      break;
    case kyn::SystemFPEXC:
      if (!privileged(state)) return CoprocessorResult_Cannot;
      // Example: 0x40000000 clears EX and sets EN. Bits outside the four fields are dropped.
      state->fpexc_ex = *data >> 31;
      state->fpexc_en = (*data >> 30) & 1;
      state->fpexc_10_8 = (*data >> 8) & 7;
      state->fpexc_3_0 = *data & 0xF;
      break;
    case kyn::SystemFPINST:
      if (!privileged(state)) return CoprocessorResult_Cannot;
      state->fpinst = (*data & kyn::FPINSTKept) | kyn::FPINSTFixed;
      break;
    default: return CoprocessorResult_Cannot;
  }
  return waiting(state, CoprocessorResult_Done);
}

int Kyn_MCRR(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  return pair_transfer(kyn_state(context), phase, instruction, data,
                       [](KynState *s, unsigned p, uint32_t word, uint32_t *d) { return Kyn_MCR(s, p, word, d); });
}

int Kyn_MRRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  return pair_transfer(kyn_state(context), phase, instruction, data,
                       [](KynState *s, unsigned p, uint32_t word, uint32_t *d) { return Kyn_MRC(s, p, word, d); });
}

int Kyn_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynState *state = kyn_state(context);
  int answer;
  if (repeat_call(state, phase, &answer)) return answer;
  if (!enabled(state, false)) return CoprocessorResult_Cannot;
  if (phase != CoprocessorPhase_Data)
    return decode_transfer(state, instruction, {&state->ldc_count, &state->ldc_reg, &state->ldc_skip_last});
  // Also false for a count of 0, so an empty transfer stores nothing.
  if (state->ldc_count > state->ldc_skip_last) {
    const uint32_t r = transfer_register(state, instruction, state->ldc_reg);
    // Unlike write_register, a load drops the write-after-read mark without waiting for it.
    state->read_mask &= ~(1u << r);
    state->regs[r] = *data;
    state->ready_times[r] = now(state) + 1;
    state->pending_mask |= 1u << r;
  }
  if (state->ldc_count < 2) {
    // Loaded words stay in regs until the final data call, which makes them all visible together.
    memcpy(state->visible_regs, state->regs, sizeof state->regs);
    return CoprocessorResult_Done;
  }
  const uint32_t count_was = state->ldc_count;
  state->ldc_count--;
  state->ldc_reg = (state->ldc_reg + 1) % 32;
  // The count before the decrement is tested: 2 means that the next call carries the last word.
  return state->belvo_interface && count_was == 2 ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
}

int Kyn_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynState *state = kyn_state(context);
  int answer;
  if (repeat_call(state, phase, &answer)) return answer;
  if (!enabled(state, false)) return CoprocessorResult_Cannot;
  if (phase != CoprocessorPhase_Data)
    return decode_transfer(state, instruction, {&state->stc_count, &state->stc_reg, &state->stc_skip_last});
  if (state->stc_count > state->stc_skip_last) {
    const uint32_t r = transfer_register(state, instruction, state->stc_reg);
    *data = state->visible_regs[r];
    // A store takes the visible value and clears the pending mark without waiting for the ready
    // time.
    state->pending_mask &= ~(1u << r);
    state->read_times[state->stc_reg] = CoreBus_Cycles(state->cp_bus);
    // The mark makes a later write_interlock on this register hold an MCR until the recorded time.
    state->read_mask |= 1u << state->stc_reg;
  }
  if (state->stc_count <= 1) return CoprocessorResult_Done;
  state->stc_count--;
  state->stc_reg = (state->stc_reg + 1) % 32;
  // The data calls of a store answer MoreData or Done, whatever belvo_interface says.
  return CoprocessorResult_MoreData;
}

}  // extern "C"
