// The XSTRAL interrupt controller: its three registers over the core's
// interrupt words, the access rule, the instruction handlers (LDC and STC
// remember their register between the first call and the data word, per
// instance) and the reset.
#include "cp13_interrupts.h"

#include "coprocessor.h"
#include "coprocessors.h"
#include "cp_description.h"
#include "processor_state.h"

namespace {

// IgnoredCRn and IgnoredCRm name the one MCR operand pair outside CRm 0 that is accepted, and it
// changes nothing.
enum : uint32_t {
  PreIndexedMask = 0x01200000u,  // P and W: pre-indexed, without write-back
  PreIndexedValue = 0x01000000u,
  IgnoredCRn = 1,
  IgnoredCRm = 1
};

SkivState *cp13_state_of(void *context) { return static_cast<SkivState *>(context); }

// Only the access bit counts here; unlike coprocessor 0, PrivilegedAccess does not override it.
// The instruction handlers ask on every call, so LDC and STC are checked again at the data word.
bool cp13_allowed(const SkivState *state) { return (state->CpAccess & XStralCP13_AccessBit) != 0; }

uint32_t cp13_crn_of(uint32_t instruction) { return (instruction >> 16) & 15u; }
uint32_t cp13_crm_of(uint32_t instruction) { return instruction & 15u; }
uint32_t cp13_crd_of(uint32_t instruction) { return (instruction >> 12) & 15u; }
uint32_t bit(uint32_t value, unsigned position) { return (value >> position) & 1u; }

bool readable(uint32_t reg) {
  return reg == XStralCP13_Control || reg == XStralCP13_Source || reg == XStralCP13_Steering;
}
// The source register is readable but not writable, so callers must decide for themselves what a
// write to it means.
bool writable(uint32_t reg) { return reg == XStralCP13_Control || reg == XStralCP13_Steering; }

// Builds the register word from separate state fields; any non-zero field counts as one set bit.
// With only FIQEnable and SharedEnable set, the control register reads 1 | 4 = 5.
uint32_t read_register(const SkivState *state, uint32_t reg) {
  switch (reg) {
    case XStralCP13_Control:
      return (state->FIQEnable ? 1u : 0u) | (state->IRQEnable ? 2u : 0u) | (state->SharedEnable ? 4u : 0u) |
             (state->SecondEnable ? 8u : 0u);
    case XStralCP13_Source:
      // The sources and latches fill the top four bits: SharedSource with IRQLatch gives
      // 0x50000000.
      return (state->SharedSource ? 1u << 28 : 0u) | (state->SecondSource ? 1u << 29 : 0u) |
             (state->IRQLatch ? 1u << 30 : 0u) | (state->FIQLatch ? 1u << 31 : 0u);
    case XStralCP13_Steering: return (state->SharedRoute ? 1u : 0u) | (state->SecondRoute ? 2u : 0u);
    default: return 0;
  }
}

// Registers 0 and 8 only; the interrupt lines follow the new words.
void write_register(SkivState *state, uint32_t reg, uint32_t value) {
  // Each field takes its own bit and higher bits are dropped: 0xA sets IRQEnable and SecondEnable
  // and clears the other two.
  if (reg == XStralCP13_Control) {
    state->FIQEnable = bit(value, 0);
    state->IRQEnable = bit(value, 1);
    state->SharedEnable = bit(value, 2);
    state->SecondEnable = bit(value, 3);
  } else if (reg == XStralCP13_Steering) {
    state->SharedRoute = bit(value, 0);
    state->SecondRoute = bit(value, 1);
  } else {
    // Any other register number changes nothing, so the lines need no recomputing.
    return;
  }
  Skiv_RecomputeLines(state);
}

// The first call of LDC or STC: only pre-indexed forms without write-back are
// served; the register is kept for the data word that follows.
int start_transfer(SkivState *state, uint32_t instruction) {
  if ((instruction & PreIndexedMask) != PreIndexedValue) return CoprocessorResult_Cannot;
  // The number is not checked here; the data call decides what an unknown register means. LDC and
  // STC share this one field, so a second first call replaces the register of an unfinished
  // transfer.
  state->Cp13Register = cp13_crd_of(instruction);
  return CoprocessorResult_Done;
}

}  // namespace

void XStralCP13_Init(SkivState *state) {
  // The position in the table selects the kind of access, so the order must follow
  // CoprocessorKind. The null entries are kinds this coprocessor does not provide.
  CoprocessorHandler *const handlers[CoprocessorKind_Count] = {nullptr,
                                                               XStralCP13_MCR,
                                                               XStralCP13_MRC,
                                                               nullptr,
                                                               nullptr,
                                                               XStralCP13_LDC,
                                                               XStralCP13_STC,
                                                               XStralCP13_Describe,
                                                               XStralCP13_DebugRead,
                                                               XStralCP13_DebugWrite};
  Skiv_AttachBuiltinCoprocessor(state, 13, handlers, state);
}

// The lines are recomputed last so that they see the cleared words. The shared and second enables,
// the routes and Cp13Register are not touched.
void XStralCP13_Reset(SkivState *state) {
  state->IRQEnable = 0;
  state->FIQEnable = 0;
  state->SharedSource = 0;
  state->SecondSource = 0;
  Skiv_RecomputeLines(state);
}

// CRn selects the register and CRm is not looked at. On a refusal the data word stays unwritten.
int XStralCP13_MRC(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  const SkivState *state = cp13_state_of(context);
  if (!cp13_allowed(state)) return CoprocessorResult_Cannot;
  const uint32_t reg = cp13_crn_of(instruction);
  if (!readable(reg)) return CoprocessorResult_Cannot;
  *data = read_register(state, reg);
  return CoprocessorResult_Done;
}

int XStralCP13_MCR(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  SkivState *state = cp13_state_of(context);
  if (!cp13_allowed(state)) return CoprocessorResult_Cannot;
  const uint32_t crn = cp13_crn_of(instruction), crm = cp13_crm_of(instruction);
  // Only CRm 0 reaches the registers. CRn 1 with CRm 1 is answered as done without effect, while
  // CRn 0 with CRm 1 is undefined.
  if (crm != 0) return crm == IgnoredCRm && crn == IgnoredCRn ? CoprocessorResult_Done : CoprocessorResult_Cannot;
  if (writable(crn)) {
    write_register(state, crn, *data);
    return CoprocessorResult_Done;
  }
  // A write to the source register is accepted and dropped; the remaining numbers are undefined.
  return crn == XStralCP13_Source ? CoprocessorResult_Done : CoprocessorResult_Cannot;
}

int XStralCP13_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  SkivState *state = cp13_state_of(context);
  if (!cp13_allowed(state)) return CoprocessorResult_Cannot;
  if (phase != CoprocessorPhase_Data) return start_transfer(state, instruction);
  // An unknown or read-only register is silently ignored by write_register, so the load still
  // answers done.
  write_register(state, state->Cp13Register, *data);
  return CoprocessorResult_Done;
}

int XStralCP13_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
  SkivState *state = cp13_state_of(context);
  if (!cp13_allowed(state)) return CoprocessorResult_Cannot;
  if (phase != CoprocessorPhase_Data) return start_transfer(state, instruction);
  // Unlike a load, a store from an unknown register is refused, but only now: with CRd 5 the first
  // call succeeds and the data call does not.
  if (!readable(state->Cp13Register)) return CoprocessorResult_Cannot;
  *data = read_register(state, state->Cp13Register);
  return CoprocessorResult_Done;
}

int XStralCP13_Describe(void *, unsigned request, uint32_t reg, uint32_t *buffer) {
  return XStral_DescribeRegisters(XStral_CP13Sizes, request, reg, buffer);
}

int XStralCP13_DebugRead(void *context, unsigned, uint32_t reg, uint32_t *data) {
  const SkivState *state = cp13_state_of(context);
  // An unknown register leaves the caller's word as it was, yet the answer is still done.
  if (readable(reg)) *data = read_register(state, reg);
  return CoprocessorResult_Done;
}

// The debugger bypasses the access bit but not the register rules: writes to the source register
// are dropped, and a control or steering write recomputes the lines at once.
int XStralCP13_DebugWrite(void *context, unsigned, uint32_t reg, uint32_t *data) {
  write_register(cp13_state_of(context), reg, *data);
  return CoprocessorResult_Done;
}
