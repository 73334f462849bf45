// The debugger's access to a model's registers, one register at a time, the
// same in every build: the working bank's S registers (coprocessor 10) and D
// registers (coprocessor 11, two words, the low one first), then the system
// registers, which each build reads and writes its own way.  No timing, no
// access rules and no busy answer.  Templates over the build's state record.
#ifndef KYN_SHARED_KYN_DEBUG_ACCESS_H
#define KYN_SHARED_KYN_DEBUG_ACCESS_H

#include <stdint.h>
#include <string.h>

#include "coprocessor.h"
#include "kyn_state_words.h"
#include "kyn_system_registers.h"

namespace kyn {

// Whether a debugger write of S or D registers is seen at once by the
// program's transfers (Kyn_nosup, Kynv2), or only after the next instruction
// that copies the working bank (Kyn).
enum class BankWrite { working_only, refreshes_visible };

template <class State>
void refresh_visible(State *state) {
  memcpy(state->visible_regs, state->regs, sizeof state->regs);
}

// Single register `number` of the 32-word bank, or double register `number`
// (two words); false for a number outside the bank.
inline bool read_single(const uint32_t *regs, uint32_t number, uint32_t *value) {
  if (number >= 32) return false;
  *value = regs[number];
  return true;
}
inline bool read_double(const uint32_t *regs, uint32_t number, uint32_t *value) {
  if (number >= 16) return false;
  value[0] = regs[2 * number];
  value[1] = regs[2 * number + 1];
  return true;
}
inline bool write_single(uint32_t *regs, uint32_t number, const uint32_t *value) {
  if (number >= 32) return false;
  regs[number] = *value;
  return true;
}
inline bool write_double(uint32_t *regs, uint32_t number, const uint32_t *value) {
  if (number >= 16) return false;
  regs[2 * number] = value[0];
  regs[2 * number + 1] = value[1];
  return true;
}

template <class State>
int debug_read_cp10(const State *state, uint32_t number, uint32_t *value) {
  read_single(state->regs, number, value);
  return CoprocessorResult_Done;
}

template <class State>
int debug_write_cp10(State *state, uint32_t number, const uint32_t *value, BankWrite bank) {
  if (write_single(state->regs, number, value) && bank == BankWrite::refreshes_visible) refresh_visible(state);
  return CoprocessorResult_Done;
}

// Coprocessor 11: D0-D15, then read_system(state, number), which answers 0
// for a number it does not know.
template <class State, class ReadSystem>
int debug_read_cp11(const State *state, uint32_t number, uint32_t *value, ReadSystem read_system) {
  if (!read_double(state->regs, number, value)) *value = read_system(state, number);
  return CoprocessorResult_Done;
}

// Coprocessor 11: D0-D15, then write_system(state, number, word), which
// ignores FPSID and the numbers it does not know.
template <class State, class WriteSystem>
int debug_write_cp11(State *state, uint32_t number, const uint32_t *value, BankWrite bank,
                     WriteSystem write_system) {
  if (write_double(state->regs, number, value)) {
    if (bank == BankWrite::refreshes_visible) refresh_visible(state);
  } else {
    write_system(state, number, *value);
  }
  return CoprocessorResult_Done;
}

// The system registers of the builds that keep FPSCR and FPEXC as separate
// fields (Kyn, Kyn_nosup): FPSCR without flush-to-zero and default-NaN, FPEXC
// with EX and EN only.
template <class State>
uint32_t field_system_register(const State *state, uint32_t number) {
  switch (number) {
    case DebugFPSID: return state->fpsid;
    case DebugFPSCR: return Kyn_DebuggerFPSCR(state);
    case DebugFPEXC: return Kyn_FieldFPEXC(state);
    case DebugFPINST: return state->fpinst;
    default: return 0;
  }
}

template <class State>
void set_field_system_register(State *state, uint32_t number, uint32_t word) {
  switch (number) {
    case DebugFPSCR: Kyn_DebuggerWriteFPSCR(state, word); break;  // flush-to-zero and default-NaN untouched
    case DebugFPEXC: Kyn_SetFieldFPEXC(state, word); break;
    case DebugFPINST: state->fpinst = word; break;
    default: break;  // FPSID and numbers outside the table are ignored
  }
}

}  // namespace kyn

#endif
