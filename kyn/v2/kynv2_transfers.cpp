// Register transfers, loads and stores of the Kynv2 build: MRC, MCR, MRRC,
// MCRR, LDC and STC of coprocessors 10 and 11.  No handler answers busy: the
// timing rules stall the core by raising the coprocessor bus's cycle count.
#include "kyn_system_registers.h"
#include "kynv2_state.h"

namespace {

// Moves words between the core and the register bank or the system registers, and charges the
// stalls that go with each move. Register reads take their value from visible_regs, while writes
// go to regs and reach visible_regs through copy_visible, so a handler that writes registers has
// to end with that call. The MRC, MCR, MRRC and MCRR handlers finish in one call. The load and
// store handlers keep a count, a register number and a pad flag in the state: the first phase sets
// them and each data call then moves at most one word and steps them.
enum : uint32_t {
  TransferReady = 4,  // MCR and MCRR values are readable 4 cycles on
  LoadReady = 1,
  TransferRoundingShift = 22,
  TransferFlushToZeroShift = 24
};

const char kTransferComponent[] = "KYN2";

Kynv2State *transfer_v2_state(void *state) { return static_cast<Kynv2State *>(state); }

// Bit 8 is the lowest bit of the coprocessor number, so coprocessor 10 gives false and 11 gives
// true.
bool is_double(uint32_t instruction) { return (instruction >> 8) & 1; }
uint32_t opc1(uint32_t instruction) { return (instruction >> 21) & 7; }
uint32_t system_register_of(uint32_t instruction) { return (instruction >> 16) & 0xF; }
// MCR/MRC: 2 x CRn + N.
uint32_t transfer_index(uint32_t instruction) { return ((instruction >> 15) & 0x1E) | ((instruction >> 7) & 1); }
// MCRR/MRRC: 2 x Fm + M.
uint32_t pair_index(uint32_t instruction) { return ((instruction & 0xF) << 1) | ((instruction >> 5) & 1); }
// LDC/STC: 2 x Fd + D.
uint32_t first_index(uint32_t instruction) { return ((instruction >> 11) & 0x1E) | ((instruction >> 22) & 1); }
// Bits 24 to 21 are P, U, D and W. D is also part of the register number, so each addressing form
// appears under two values, such as 9 and 11.
uint32_t form(uint32_t instruction) { return (instruction >> 21) & 0xF; }
uint32_t offset(uint32_t instruction) { return instruction & 0xFF; }
// The index after r; register 31 is followed by register 0.
uint32_t next_index(uint32_t r) { return (r + 1) & 31; }

// 4 to 7 count upwards from the base, with or without write-back; 9 and 11 count downwards with
// write-back. A value in neither this list nor the next makes LDC and STC answer Cannot.
bool multiple_form(uint32_t f) { return (f >= 4 && f <= 7) || f == 9 || f == 11; }
// P set and W clear: 8 and 10 subtract the offset, 12 and 14 add it.
bool single_form(uint32_t f) { return f == 8 || f == 10 || f == 12 || f == 14; }

bool privileged(const Kynv2State *state) { return Kyn_IsPrivileged(&state->core_module) != 0; }
// A debugger call reaches the registers even while EN is clear or EX is set. MRRC, MCRR and STC
// test enabled() alone and make no such exception.
bool may_transfer(const Kynv2State *state) { return kynv2::enabled(state) || state->debugger_call; }

// Copies the whole bank, so a writer calls it once, after its last word, and the instruction's
// registers become visible together.
void copy_visible(Kynv2State *state) {
  for (uint32_t r = 0; r < 32; ++r) state->visible_regs[r] = state->regs[r];
}

// The wait is for element 0 and only accounts for time: the value has already been taken from the
// visible bank.
uint32_t register_read(Kynv2State *state, uint32_t r) {
  const uint32_t value = state->visible_regs[r];
  kynv2::wait_produced(state, r, 0);
  return value;
}

// The bus time is read after wait_stored because that wait may raise it. If a store holds the core
// until 103, a value with delay 4 becomes readable at 107.
void register_write(Kynv2State *state, uint32_t r, uint32_t value, uint64_t delay) {
  state->regs[r] = value;
  kynv2::wait_stored(state, r);
  kynv2::publish(r, kynv2::bus_time(state) + delay);
}

int done(const char *text) {
  Kynv2_SlowLog(kTransferComponent, "%s", text);
  return CoprocessorResult_Done;
}

int cannot(const char *text) {
  Kynv2_SlowLog(kTransferComponent, "%s", text);
  return CoprocessorResult_Cannot;
}

// What MRC and MCR do with an access they would refuse: during a debugger
// call it is done without effect.
int refuse(const Kynv2State *state, const char *done_text, const char *cant_text) {
  return state->debugger_call ? done(done_text) : cannot(cant_text);
}

const char kMRCDone[] = "KYNMRC -> DONE\n";
const char kMRCCant[] = "KYNMRC->CANT\n";
const char kMCRDone[] = "KYNMCR -> DONE\n";
const char kMCRCant[] = "KYNMCR->CANT\n";
const char kMRRCDone[] = "KYNMRRC -> DONE\n";
const char kMRRCCant[] = "KYNMRRC->CANT\n";

// The data word's register for LDC and STC: the words of a double swap on a
// big-endian core.
uint32_t memory_index(const Kynv2State *state, uint32_t instruction, uint32_t r) {
  // S 2n is the low word, so a big-endian double has its first memory word go with the odd
  // register: for D2, index 4 becomes 5 and then 5 becomes 4.
  return (is_double(instruction) && state->big_endian) ? r ^ 1u : r;
}

}  // namespace

extern "C" {

// A double form with offset 5 gives 1, meaning two doubles and a pad word; offset 4 gives 0.
// Single forms give 0 because their offset is an address offset and not a word count.
uint32_t Kynv2_DecodeTransfer(Kynv2State *, uint32_t instruction) {
  return (multiple_form(form(instruction)) && is_double(instruction) && (offset(instruction) & 1)) ? 1u : 0u;
}

int KYNMRC(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  const uint32_t i = transfer_index(instruction);
  if (is_double(instruction)) {
    // This test comes before the opcode is looked at, so with the unit disabled even an undefined
    // opcode is refused here.
    if (!kynv2::enabled(state) && !state->debugger_call) return cannot(kMRCCant);
    switch (opc1(instruction)) {
      case 0: *data = register_read(state, i); return done(kMRCDone);
      case 1: *data = register_read(state, next_index(i)); return done(kMRCDone);
      default: return refuse(state, kMRCDone, kMRCCant);
    }
  }
  if (opc1(instruction) == 0) {
    if (!may_transfer(state)) return cannot(kMRCCant);
    *data = register_read(state, i);
    return done(kMRCDone);
  }
  if (opc1(instruction) != kyn::SystemOpcode) return refuse(state, kMRCDone, kMRCCant);
  const uint32_t number = system_register_of(instruction);
  // Either timing rule runs before the access checks below, so an access that ends up refused may
  // still have stalled the core.
  if (number == kyn::SystemFPSCR && ((instruction >> 12) & 0xF) == kyn::FlagsTransferRd)
    kynv2::flags_transfer(state);
  else
    kynv2::system_access(state);
  switch (number) {
    // The only system register read here without regard to the enable bit or to privilege.
    case kyn::SystemFPSID: *data = state->fpsid; return CoprocessorResult_Done;
    case kyn::SystemFPSCR:
      if (!may_transfer(state)) return cannot(kMRCCant);
      *data = state->fpscr;
      return done(kMRCDone);
    case kyn::SystemFPEXC:
    case kyn::SystemFPINST:
    case kyn::SystemFPINST2:
      // Leaving the switch leads to refuse(), so an unprivileged read is Cannot for the core but
      // Done during a debugger call, with *data left as it was.
      if (!privileged(state)) break;
      *data = number == kyn::SystemFPEXC    ? state->fpexc
              : number == kyn::SystemFPINST ? state->fpinst
                                            : state->fpinst2;
      return done(kMRCDone);
    default: break;
  }
  return refuse(state, kMRCDone, kMRCCant);
}

int KYNMCR(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  const uint32_t i = transfer_index(instruction);
  const uint32_t v = *data;
  if (is_double(instruction)) {
    if (!kynv2::enabled(state) && !state->debugger_call) return cannot(kMCRCant);
    switch (opc1(instruction)) {
      case 0: register_write(state, i, v, TransferReady); break;
      case 1: register_write(state, next_index(i), v, TransferReady); break;
      default: return refuse(state, kMCRDone, kMCRCant);
    }
    // Both opcodes write just one half of the double, yet the entire bank is copied; the other
    // half keeps its old value.
    copy_visible(state);
    return done(kMCRDone);
  }
  if (opc1(instruction) == 0) {
    if (!may_transfer(state)) return cannot(kMCRCant);
    register_write(state, i, v, TransferReady);
    copy_visible(state);
    return done(kMCRDone);
  }
  if (opc1(instruction) != kyn::SystemOpcode) return refuse(state, kMCRDone, kMCRCant);
  kynv2::system_access(state);
  switch (system_register_of(instruction)) {
    // A write to the identification register is accepted and dropped.
    case kyn::SystemFPSID: return done(kMCRDone);
    case kyn::SystemFPSCR:
      if (!may_transfer(state)) return cannot(kMCRCant);
      state->fpscr = v & Kynv2_FPSCRWriteMask;
      // The library works from fp_context, so the rounding and flush bits have to be copied there
      // whenever FPSCR changes. A value of 0x01C00000 gives rounding mode 3 and flush to zero 1;
      // all three bits are inside the write mask.
      state->fp_context.rounding_mode = (v >> TransferRoundingShift) & 3;
      state->fp_context.flush_to_zero = (v >> TransferFlushToZeroShift) & 1;
      return done(kMCRDone);
    case kyn::SystemFPEXC:
      // Privilege is enough: EN is not tested, since this write is how a disabled unit gets
      // enabled and how EX gets cleared.
      if (!privileged(state)) break;
      state->fpexc = v & Kynv2_FPEXCWriteMask;
      return done(kMCRDone);
    case kyn::SystemFPINST:
      if (!privileged(state)) break;
      // Bits outside FPINSTKept are dropped and the FPINSTFixed bits are forced on, whatever the
      // core wrote.
      state->fpinst = (v & kyn::FPINSTKept) | kyn::FPINSTFixed;
      return done(kMCRDone);
    case kyn::SystemFPINST2:
      if (!privileged(state)) break;
      state->fpinst2 = v;
      return done(kMCRDone);
    default: break;
  }
  return refuse(state, kMCRDone, kMCRCant);
}

int KYNMRRC(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  if (!kynv2::enabled(state)) return cannot(kMRRCCant);
  const uint32_t r = pair_index(instruction);
  data[0] = register_read(state, r);
  // The second word comes from the following register, and S31 pairs with S0.
  data[1] = register_read(state, next_index(r));
  return done(kMRRCDone);
}

int Kynv2_MCRR(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  if (!kynv2::enabled(state)) return CoprocessorResult_Cannot;
  const uint32_t r = pair_index(instruction);
  register_write(state, r, data[0], TransferReady);
  // The second write may stall again, so its ready time can be later than that of the first.
  register_write(state, next_index(r), data[1], TransferReady);
  copy_visible(state);
  return CoprocessorResult_Done;
}

int Kynv2_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  if (phase != CoprocessorPhase_Data) {
    // Set for every form, so a flag left by an earlier load cannot carry over into this one.
    state->ldc_skip_last = Kynv2_DecodeTransfer(state, instruction);
    if (state->fpexc & Kynv2_FPEXC_EX) return CoprocessorResult_Cannot;
    const uint32_t f = form(instruction);
    if (multiple_form(f)) {
      state->ldc_count = offset(instruction);
      state->ldc_reg = first_index(instruction);
      return (!is_double(instruction) && state->ldc_count == 1) ? CoprocessorResult_LastData
                                                                : CoprocessorResult_Done;
    }
    if (single_form(f)) {
      // The offset field is an address offset in these forms, so the word count comes from the
      // operand size.
      state->ldc_count = is_double(instruction) ? 2 : 1;
      state->ldc_reg = first_index(instruction);
      return state->ldc_count == 1 ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
    }
    return CoprocessorResult_Cannot;
  }
  // With offset 5 in a double form the counts 5, 4, 3 and 2 write four registers, and the word
  // that arrives at count 1 is the pad and is dropped.
  if (state->ldc_count > state->ldc_skip_last)
    register_write(state, memory_index(state, instruction, state->ldc_reg), *data, LoadReady);
  // A count of 0 also ends here, with nothing written, so the decrement below cannot wrap.
  if (state->ldc_count < 2) {
    copy_visible(state);
    return CoprocessorResult_Done;
  }
  --state->ldc_count;
  state->ldc_reg = next_index(state->ldc_reg);
  return state->ldc_count == 1 ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
}

int Kynv2_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  Kynv2State *state = transfer_v2_state(context);
  // Tested in the data phase too, so a store stops with Cannot if the unit becomes disabled
  // between words.
  if (!kynv2::enabled(state)) return CoprocessorResult_Cannot;
  if (phase != CoprocessorPhase_Data) {
    // Cleared first because only the multiple forms set it again.
    state->stc_skip_last = 0;
    const uint32_t f = form(instruction);
    if (multiple_form(f)) {
      state->stc_count = offset(instruction);
      state->stc_reg = first_index(instruction);
      state->stc_skip_last = Kynv2_DecodeTransfer(state, instruction);
      return (!is_double(instruction) && state->stc_count == 1) ? CoprocessorResult_LastData
                                                                : CoprocessorResult_Done;
    }
    if (single_form(f)) {
      state->stc_count = is_double(instruction) ? 2 : 1;
      state->stc_reg = first_index(instruction);
      return state->stc_count == 1 ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
    }
    return CoprocessorResult_Cannot;
  }
  // For the pad word *data is left untouched, and no register is read or waited for.
  if (state->stc_count > state->stc_skip_last) {
    *data = register_read(state, memory_index(state, instruction, state->stc_reg));
    kynv2::record_store(state, state->stc_reg);
  }
  // Counts 0 and 1 both end the store, which keeps the unsigned count from wrapping.
  if (state->stc_count > 1) {
    --state->stc_count;
    state->stc_reg = next_index(state->stc_reg);
    return state->stc_count == 1 ? CoprocessorResult_LastData : CoprocessorResult_MoreData;
  }
  return CoprocessorResult_Done;
}

}  // extern "C"
