// What the model builds do alike with their own state records: following the
// core's byte order and debugger calls, and (for the builds that keep FPSCR
// and FPEXC as separate fields, Kyn and Kyn_nosup) those registers as whole
// words.  Templates over the state record, so that each build keeps its own
// record.
#ifndef KYN_SHARED_KYN_STATE_WORDS_H
#define KYN_SHARED_KYN_STATE_WORDS_H

#include <stdint.h>

#include "core_bus.h"

// The core events every build follows.
template <class State>
int Kyn_FollowCoreEvent(State *state, const CoreEvent *event) {
  switch (event->code) {
    case CoreEvent_ByteOrder: state->big_endian = event->argument1; break;
    case CoreEvent_DebuggerCallStart: state->debugger_call = 1; break;
    case CoreEvent_DebuggerCallEnd: state->debugger_call = 0; break;
    default: break;
  }
  return 0;
}

// FPSCR as the debugger sees it: flush-to-zero and default-NaN left out.
template <class State>
uint32_t Kyn_DebuggerFPSCR(const State *state) {
  return state->fpscr_n << 31 | state->fpscr_z << 30 | state->fpscr_c << 29 | state->fpscr_v << 28 |
         state->fp_context.rounding_mode << 22 | state->fpscr_stride << 20 | state->fpscr_len << 16 |
         state->fpscr_trap_enables << 8 | state->fp_context.flags;
}

// FPSCR as a program reads it: with flush-to-zero, and default-NaN in runfast mode.
template <class State>
uint32_t Kyn_ProgramFPSCR(const State *state) {
  uint32_t word = Kyn_DebuggerFPSCR(state) | state->fp_context.flush_to_zero << 24;
  if (state->runfast) word |= state->fp_context.default_nan << 25;
  return word;
}

// The debugger's write of FPSCR (flush-to-zero and default-NaN untouched).
template <class State>
void Kyn_DebuggerWriteFPSCR(State *state, uint32_t word) {
  state->fpscr_n = word >> 31;
  state->fpscr_z = (word >> 30) & 1;
  state->fpscr_c = (word >> 29) & 1;
  state->fpscr_v = (word >> 28) & 1;
  state->fp_context.rounding_mode = (word >> 22) & 3;
  state->fpscr_stride = (word >> 20) & 3;
  state->fpscr_len = (word >> 16) & 0xF;
  state->fpscr_trap_enables = (word >> 8) & 0x1F;
  state->fp_context.flags = word & 0x1F;
}

// A program's write of FPSCR (FMXR): flush-to-zero, and default-NaN in
// runfast mode; LEN keeps three bits.  Only the model's own arithmetic follows
// the rounding mode; the host unit is set for its own conversions alone.
template <class State>
void Kyn_ProgramWriteFPSCR(State *state, uint32_t data) {
  state->fpscr_n = data >> 31;
  state->fpscr_z = (data >> 30) & 1;
  state->fpscr_c = (data >> 29) & 1;
  state->fpscr_v = (data >> 28) & 1;
  state->fp_context.flush_to_zero = (data >> 24) & 1;
  state->fpscr_stride = (data >> 20) & 3;
  state->fpscr_len = (data >> 16) & 7;
  state->fp_context.rounding_mode = (data >> 22) & 3;
  state->fpscr_trap_enables = (data >> 8) & 0x1F;
  state->fp_context.flags = data & 0x1F;
  if (state->runfast) state->fp_context.default_nan = (data >> 25) & 1;
}

// FPEXC of the separate-field builds: EX and EN.
template <class State>
uint32_t Kyn_FieldFPEXC(const State *state) {
  return state->fpexc_ex << 31 | state->fpexc_en << 30;
}
template <class State>
void Kyn_SetFieldFPEXC(State *state, uint32_t word) {
  state->fpexc_ex = word >> 31;
  state->fpexc_en = (word >> 30) & 1;
}

#endif
