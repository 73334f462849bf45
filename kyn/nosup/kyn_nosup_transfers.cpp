// The Kyn_nosup register transfers (MRC, MCR, MRRC, MCRR), loads and stores
// (LDC, STC): the system registers, the refusals that hand a pending bounce
// to the core, and the scoreboard's stalls of the coprocessor bus.
#include <string.h>

#include "kyn_nosup_state.h"
#include "kyn_state_words.h"
#include "kyn_system_registers.h"

namespace {

using kyn_nosup::bus_time;
using kyn_nosup::enabled_or_debugger;
using kyn_nosup::read_for_transfer;
using kyn_nosup::stall_until;

// Both are offsets added to the current bus time to form the ready time given to write_register:
// an FMSR at bus time 10 leaves its register pending until 14.
enum : uint32_t {
  TransferReady = 4,  // an MCR result is ready this long after it
  LoadReady = 1       // a loaded word is ready this long after it
};

KynNosupState *transfer_nosup_state(void *state) { return static_cast<KynNosupState *>(state); }

// Bit 8 is the low bit of the coprocessor number, so it tells 11 (double) from 10 (single).
bool is_double(uint32_t instruction) { return (instruction >> 8) & 1; }
uint32_t opc1(uint32_t instruction) { return (instruction >> 21) & 7; }
uint32_t crn(uint32_t instruction) { return (instruction >> 16) & 0xF; }
uint32_t rd(uint32_t instruction) { return (instruction >> 12) & 0xF; }
// Sn = CRn x 2 + N.
uint32_t sn_index(uint32_t instruction) { return 2 * crn(instruction) + ((instruction >> 7) & 1); }
// For a single, bit 22 is the low bit of the register number: Rd 5 with bit 22 set is S11. A
// double with bit 22 clear gives its low word, so D5 starts at S10.
uint32_t fd_index(uint32_t instruction) { return 2 * rd(instruction) + ((instruction >> 22) & 1); }

bool privileged(const KynNosupState *state) { return Kyn_IsPrivileged(&state->core_module) != 0; }

// The fields are merged without masks, so the inexact code 16 held in fpexc_3_0 reads back as bit
// 4. EX, EN, iteration 0 and code 1 give 0xC0000001.
uint32_t read_fpexc(const KynNosupState *state) {
  return state->fpexc_ex << 31 | state->fpexc_en << 30 | state->fpexc_10_8 << 8 | state->fpexc_3_0;
}

// A word moved by FMSR, FMDLR or FMDHR: written under the scoreboard, the
// visible bank refreshed.
int write_from_core(KynNosupState *state, uint32_t r, uint32_t data) {
  // The ready time is worked out before the call, so a wait inside write_register does not push it
  // back.
  kyn_nosup::write_register(state, r, data, bus_time(state) + TransferReady);
  // Reads by the core and stores take their values from visible_regs; without this copy they would
  // still see the old word.
  memcpy(state->visible_regs, state->regs, sizeof state->regs);
  return CoprocessorResult_Done;
}

// The value is taken at once from the visible bank; read_for_transfer only accounts for the time.
// An FMRS of S0 right after an FADDS at bus time 100 gets the sum and leaves the bus at 104.
int read_to_core(KynNosupState *state, uint32_t r, uint32_t *data) {
  *data = state->visible_regs[r];
  read_for_transfer(state, r);
  return CoprocessorResult_Done;
}

// An MCR or MRC built from an MCRR or MRRC: condition, coprocessor number and
// bit 4 kept, with the register and half given.
uint32_t single_transfer(uint32_t instruction, uint32_t opc1_value, uint32_t s_index) {
  // Bits 27:25 are forced to 111 and bit 24 is cleared, giving the MCR/MRC encoding. The Rd fields
  // and the direction bit are dropped, which is harmless because the caller picks the handler and
  // the data slot. S5 becomes CRn 2 with bit 7 set, which sn_index turns back into 5.
  uint32_t word = (instruction & 0xFE000F10u) | 0x0E000010u;
  return word | opc1_value << 21 | (s_index >> 1) << 16 | (s_index & 1) << 7;
}

// Shared by both directions: the pair is split into two single-register transfers, so the enable
// checks and scoreboard waits of KynNosup_MRC and KynNosup_MCR apply to each half.
template <typename Transfer>
int pair_transfer(KynNosupState *state, unsigned phase, uint32_t instruction, uint32_t *data, Transfer transfer) {
  if (!state->runfast) return CoprocessorResult_Cannot;
  uint32_t first, second;
  const uint32_t coprocessor = (instruction >> 8) & 0xF;
  if (coprocessor == 11) {
    // data[0] carries the low word and data[1] the high word: D5 is S10 with opc1 0, then S10 with
    // opc1 1, which the handler adds to reach S11.
    const uint32_t dm = instruction & 0xF;
    first = single_transfer(instruction, 0, 2 * dm);
    second = single_transfer(instruction, 1, 2 * dm);
  } else if (coprocessor == 10) {
    // Bit 5 is the low bit of Sm, and the pair is two consecutive registers: Fm 3 with bit 5 set
    // moves S7 and S8. S31 pairs with S0.
    const uint32_t sm = 2 * (instruction & 0xF) + ((instruction >> 5) & 1);
    first = single_transfer(instruction, 0, sm);
    second = single_transfer(instruction, 0, (sm + 1) & 31);
  } else {
    return CoprocessorResult_Cannot;
  }
  // A refused first half ends the transfer before the second is tried; otherwise the second half's
  // answer stands for the pair.
  if (transfer(state, phase, first, &data[0]) == CoprocessorResult_Cannot) return CoprocessorResult_Cannot;
  return transfer(state, phase, second, &data[1]);
}

enum TransferForm { FormMultiple, FormOne, FormNone };

// Bits 24:21 hold the addressing bits with bit 22 among them. Since bit 22 belongs to the register
// number, each form appears as two values differing by 2, such as 12 and 14 for one register at a
// positive offset.
TransferForm form_of(uint32_t instruction) {
  switch ((instruction >> 21) & 0xF) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 11: return FormMultiple;
    case 8:
    case 10:
    case 12:
    case 14: return FormOne;
    default: return FormNone;
  }
}

// The register a data word of a transfer goes to or comes from: a double's
// words are swapped when the core is big-endian.
uint32_t transfer_register(const KynNosupState *state, uint32_t instruction, uint32_t reg) {
  // The count and register sequence stay ascending; only the target changes. On a big-endian core
  // the first word of D2 uses S5 and the second S4.
  return is_double(instruction) && state->big_endian ? reg ^ 1 : reg;
}

// The answer to a setup or a word that leaves more to move.
int more_data(const KynNosupState *state, bool last_next) {
  return state->belvo_interface && last_next ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
}

}  // namespace

extern "C" {

// The mask covers the pad word too: a double multiple with count 5 from D0 marks S0 to S4 and
// answers 1, though S4 is not moved. An unrecognised form leaves the mask empty.
uint32_t KynNosup_DecodeTransfer(KynNosupState *, uint32_t instruction, uint32_t *second_mask, uint32_t *mask) {
  *second_mask = 0;
  *mask = 0;
  uint32_t count = 0, skip = 0;
  switch (form_of(instruction)) {
    case FormMultiple:
      count = instruction & 0xFF;
      skip = is_double(instruction) && (count & 1) ? 1 : 0;
      break;
    case FormOne: count = is_double(instruction) ? 2 : 1; break;
    case FormNone: return 0;
  }
  const uint32_t first = fd_index(instruction);
  // Counts above 32 would only mark the same registers again, so the loop stops there. Four words
  // from S30 mark S30, S31, S0 and S1.
  for (uint32_t k = 0; k < count && k < 32; ++k) *mask |= 1u << ((first + k) & 31);
  return skip;
}

uint64_t KynNosup_LatestReadTime(const KynNosupState *state, uint32_t mask) {
  uint64_t latest = 0;
  for (uint32_t r = 0; r < 32; ++r)
    if ((mask >> r) & 1 && state->read_times[r] > latest) latest = state->read_times[r];
  return latest;
}

// Each refusal answers Cannot without touching data. System registers differ in what they demand:
// some need the coprocessor enabled, some a privileged core, and FPSID neither.
int KynNosup_MRC(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  KynNosupState *state = transfer_nosup_state(context);
  const uint32_t op = opc1(instruction);
  if (!is_double(instruction)) {
    if (op == 0) {  // FMRS
      if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
      return read_to_core(state, sn_index(instruction), data);
    }
    if (op != kyn::SystemOpcode) return CoprocessorResult_Cannot;
    // FMRX: the timing first, also for a read then refused.
    if (crn(instruction) == kyn::SystemFPSCR && rd(instruction) == kyn::FlagsTransferRd)
      stall_until(state, KynNosup_Scoreboard()->flags_ready_at);
    else
      kyn_nosup::system_transfer_wait(state);
    switch (crn(instruction)) {
      case kyn::SystemFPSID: *data = state->fpsid; return CoprocessorResult_Done;
      case kyn::SystemFPSCR:
        // With a bounce pending this refuses, so an FPSCR read also hands the bounce to the core.
        if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
        *data = Kyn_ProgramFPSCR(state);
        return CoprocessorResult_Done;
      case kyn::SystemFPEXC:
        // EN and EX are not tested here, so support code can read the bounce state while EX is
        // still set.
        if (!privileged(state)) return CoprocessorResult_Cannot;
        *data = read_fpexc(state);
        return CoprocessorResult_Done;
      case kyn::SystemFPINST:
        if (!privileged(state)) return CoprocessorResult_Cannot;
        *data = state->fpinst;
        return CoprocessorResult_Done;
      default: return CoprocessorResult_Cannot;
    }
  }
  if (op > 1) return CoprocessorResult_Cannot;
  if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
  // FMRDL (op 0) and FMRDH (op 1); the high word of D15 wraps to S0.
  return read_to_core(state, (sn_index(instruction) + op) & 31, data);
}

int KynNosup_MCR(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  KynNosupState *state = transfer_nosup_state(context);
  const uint32_t op = opc1(instruction);
  if (!is_double(instruction)) {
    if (op == 0) {  // FMSR
      if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
      return write_from_core(state, sn_index(instruction), *data);
    }
    if (op != kyn::SystemOpcode) return CoprocessorResult_Cannot;
    // The wait comes before the register is decoded, so a write that is then refused has still
    // cost its time.
    kyn_nosup::system_transfer_wait(state);
    switch (crn(instruction)) {
      // A write to FPSID is accepted and discarded, with no enable or privilege check.
      case kyn::SystemFPSID: return CoprocessorResult_Done;
      case kyn::SystemFPSCR:
        if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
        Kyn_ProgramWriteFPSCR(state, *data);
        return CoprocessorResult_Done;
      case kyn::SystemFPEXC:
        if (!privileged(state)) return CoprocessorResult_Cannot;
        // This is how privileged code enables the unit or ends a bounce: 0x40000000 sets EN and
        // clears EX, the iteration field and the code. Bits outside the four fields are dropped,
        // so bit 4 cannot be set from here. trap_time is left alone.
        state->fpexc_ex = *data >> 31;
        state->fpexc_en = (*data >> 30) & 1;
        state->fpexc_10_8 = (*data >> 8) & 7;
        state->fpexc_3_0 = *data & 0xF;
        return CoprocessorResult_Done;
      case kyn::SystemFPINST:
        if (!privileged(state)) return CoprocessorResult_Cannot;
        // Only the kept bits come from the core and the fixed ones are forced on, so a read back
        // can differ from the word written.
        state->fpinst = (*data & kyn::FPINSTKept) | kyn::FPINSTFixed;
        return CoprocessorResult_Done;
      default: return CoprocessorResult_Cannot;
    }
  }
  if (op > 1) return CoprocessorResult_Cannot;
  if (!enabled_or_debugger(state)) return CoprocessorResult_Cannot;
  return write_from_core(state, (sn_index(instruction) + op) & 31, *data);
}

int KynNosup_MRRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  return pair_transfer(transfer_nosup_state(context), phase, instruction, data,
                       [](KynNosupState *state, unsigned p, uint32_t word, uint32_t *d) {
                         return KynNosup_MRC(state, p, word, d);
                       });
}

int KynNosup_MCRR(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  return pair_transfer(transfer_nosup_state(context), phase, instruction, data,
                       [](KynNosupState *state, unsigned p, uint32_t word, uint32_t *d) {
                         return KynNosup_MCR(state, p, word, d);
                       });
}

// A call in any phase but Data sets up the register, count and skip flag; each Data call then
// moves one word, relying on that setup. The pending bounce is examined only at setup, so a load
// once accepted runs to its end.
int KynNosup_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynNosupState *state = transfer_nosup_state(context);
  if (phase != CoprocessorPhase_Data) {
    uint32_t second_mask, mask;
    state->ldc_skip_last = KynNosup_DecodeTransfer(state, instruction, &second_mask, &mask);
    // A store at the current bus time still counts as reading. The mask test matters at bus time
    // 0, where the 0 answered for an empty mask would otherwise pass the comparison.
    const bool store_reads = mask != 0 && KynNosup_LatestReadTime(state, mask) >= bus_time(state);
    // A pending bounce lets a load proceed until trap_time, unless a store
    // still reads one of its registers.  EN is not looked at.
    if (state->fpexc_ex && (bus_time(state) >= state->trap_time || store_reads)) return CoprocessorResult_Cannot;
    const bool single = !is_double(instruction);
    switch (form_of(instruction)) {
      case FormMultiple:
        state->ldc_reg = fd_index(instruction);
        state->ldc_count = instruction & 0xFF;
        return state->belvo_interface && single && state->ldc_count == 1 ? CoprocessorResult_LastData
                                                                         : CoprocessorResult_Done;
      case FormOne:
        state->ldc_reg = fd_index(instruction);
        state->ldc_count = single ? 1 : 2;
        return state->belvo_interface && single ? CoprocessorResult_LastData : CoprocessorResult_Done;
      case FormNone: break;
    }
    return CoprocessorResult_Cannot;
  }
  // The pad word is the last one: with count 3 and skip 1, the words at counts 3 and 2 are written
  // and the one at count 1 is dropped. A count of 0 writes nothing and ends below.
  if (state->ldc_count > state->ldc_skip_last)
    kyn_nosup::write_register(state, transfer_register(state, instruction, state->ldc_reg), *data,
                              bus_time(state) + LoadReady);
  if (state->ldc_count <= 1) {
    // The visible bank changes only with the last word, so a partly finished load is not seen by
    // readers of visible_regs.
    memcpy(state->visible_regs, state->regs, sizeof state->regs);
    return CoprocessorResult_Done;
  }
  state->ldc_count -= 1;
  state->ldc_reg = (state->ldc_reg + 1) & 31;
  return more_data(state, state->ldc_count == 1);
}

int KynNosup_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  KynNosupState *state = transfer_nosup_state(context);
  // Tested in every phase, so unlike a load, a store is also refused between its words if the unit
  // is disabled or a bounce becomes pending.
  if (!state->fpexc_en || state->fpexc_ex) return CoprocessorResult_Cannot;  // a debugger call does not lift this
  if (phase != CoprocessorPhase_Data) {
    // The one-register form does not set this flag, so a value left by an earlier odd multiple
    // would make it lose its last word.
    state->stc_skip_last = 0;
    const bool single = !is_double(instruction);
    switch (form_of(instruction)) {
      case FormMultiple:
        state->stc_count = instruction & 0xFF;
        state->stc_reg = fd_index(instruction);
        state->stc_skip_last = !single && (state->stc_count & 1) ? 1 : 0;
        return state->belvo_interface && single && state->stc_count == 1 ? CoprocessorResult_LastData
                                                                         : CoprocessorResult_Done;
      case FormOne:
        state->stc_reg = fd_index(instruction);
        state->stc_count = single ? 1 : 2;
        return state->belvo_interface && single ? CoprocessorResult_LastData : CoprocessorResult_Done;
      case FormNone: break;
    }
    return CoprocessorResult_Cannot;
  }
  // For the pad word data is left as it was and no read time is recorded, but the count still runs
  // down.
  if (state->stc_count > state->stc_skip_last) {
    const uint32_t r = transfer_register(state, instruction, state->stc_reg);
    *data = state->visible_regs[r];
    read_for_transfer(state, r);
    // Taken after read_for_transfer, so a stall for a pending result is included in the read time
    // that later loads and register writes compare with.
    state->read_times[state->stc_reg] = bus_time(state);
    state->read_mask |= 1u << state->stc_reg;
  }
  if (state->stc_count <= 1) return CoprocessorResult_Done;
  state->stc_count -= 1;
  state->stc_reg = (state->stc_reg + 1) & 31;
  return more_data(state, state->stc_count == 1);
}

}  // extern "C"
