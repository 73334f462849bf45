// The debugger's access to the coprocessor registers: one register at a time,
// the working bank, no timing and no access rules.
#include "kyn_state.h"

namespace {

enum : uint32_t {
  DoubleCount = 16,
  NumberFPSID = 16,
  NumberFPSCR = 17,
  NumberFPEXC = 18,
  NumberFPINST = 19,
};

KynState *kyn_state(void *state) { return static_cast<KynState *>(state); }

}  // namespace

extern "C" {

int Kyn_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  if (number < 32) *value = kyn_state(context)->regs[number];
  return CoprocessorResult_Done;
}

int Kyn_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  if (number < 32) kyn_state(context)->regs[number] = *value;
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  const KynState *state = kyn_state(context);
  if (number < DoubleCount) {
    value[0] = state->regs[2 * number];
    value[1] = state->regs[2 * number + 1];
    return CoprocessorResult_Done;
  }
  switch (number) {
    case NumberFPSID: *value = state->fpsid; break;
    case NumberFPSCR:
      *value = state->fpscr_n << 31 | state->fpscr_z << 30 | state->fpscr_c << 29 | state->fpscr_v << 28 |
               state->fp_context.rounding_mode << 22 | state->fpscr_stride << 20 | state->fpscr_len << 16 |
               state->fpscr_trap_enables << 8 | state->fp_context.flags;
      break;
    case NumberFPEXC: *value = state->fpexc_ex << 31 | state->fpexc_en << 30; break;
    case NumberFPINST: *value = state->fpinst; break;
    default: *value = 0; break;
  }
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  KynState *state = kyn_state(context);
  if (number < DoubleCount) {
    state->regs[2 * number] = value[0];
    state->regs[2 * number + 1] = value[1];
    return CoprocessorResult_Done;
  }
  const uint32_t word = *value;
  switch (number) {
    case NumberFPSCR:
      state->fpscr_n = word >> 31;
      state->fpscr_z = (word >> 30) & 1;
      state->fpscr_c = (word >> 29) & 1;
      state->fpscr_v = (word >> 28) & 1;
      state->fp_context.rounding_mode = (word >> 22) & 3;
      state->fpscr_stride = (word >> 20) & 3;
      state->fpscr_len = (word >> 16) & 0xF;
      state->fpscr_trap_enables = (word >> 8) & 0x1F;
      state->fp_context.flags = word & 0x1F;
      break;
    case NumberFPEXC:
      state->fpexc_ex = word >> 31;
      state->fpexc_en = (word >> 30) & 1;
      break;
    case NumberFPINST: state->fpinst = word; break;
    default: break;
  }
  return CoprocessorResult_Done;
}

}  // extern "C"
