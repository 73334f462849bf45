// The debugger's access to the coprocessor registers: one register at a time,
// the working bank, no timing and no access rules.
#include "kyn_state.h"
#include "kyn_state_words.h"

namespace {

enum : uint32_t {
  NumberFPSID = 16,
  NumberFPSCR = 17,
  NumberFPEXC = 18,
  NumberFPINST = 19,
};

KynState *kyn_state(void *state) { return static_cast<KynState *>(state); }

}  // namespace

extern "C" {

int Kyn_CP10DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  Kyn_DebugReadSingle(kyn_state(context)->regs, number, value);
  return CoprocessorResult_Done;
}

int Kyn_CP10DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  Kyn_DebugWriteSingle(kyn_state(context)->regs, number, value);
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugRead(void *context, unsigned, uint32_t number, uint32_t *value) {
  const KynState *state = kyn_state(context);
  if (Kyn_DebugReadDouble(state->regs, number, value)) return CoprocessorResult_Done;
  switch (number) {
    case NumberFPSID: *value = state->fpsid; break;
    case NumberFPSCR: *value = Kyn_DebuggerFPSCR(state); break;
    case NumberFPEXC: *value = Kyn_FieldFPEXC(state); break;
    case NumberFPINST: *value = state->fpinst; break;
    default: *value = 0; break;
  }
  return CoprocessorResult_Done;
}

int Kyn_CP11DebugWrite(void *context, unsigned, uint32_t number, uint32_t *value) {
  KynState *state = kyn_state(context);
  if (Kyn_DebugWriteDouble(state->regs, number, value)) return CoprocessorResult_Done;
  switch (number) {
    case NumberFPSCR: Kyn_DebuggerWriteFPSCR(state, *value); break;
    case NumberFPEXC: Kyn_SetFieldFPEXC(state, *value); break;
    case NumberFPINST: state->fpinst = *value; break;
    default: break;
  }
  return CoprocessorResult_Done;
}

}  // extern "C"
