// The debugger call (Info 1857): runs a few instructions handed in by the
// debugger in a chosen mode and state, with registers saved around them, and
// hands back the registers they leave.
#include "processor.h"

#include <string.h>

#include "hook_lists.h"
#include "instance_errors.h"
#include "processor_state.h"
#include "rdi_info.h"
#include "run_control.h"

namespace {

// Skiv_DebuggerCall checks the request, saves registers and counters, loads the inputs, pushes
// supply_instruction as a hook and enters the run loop, which takes its instructions from that
// hook. The request and the position in it live in the state, as DebuggerCall and
// DebuggerCallNext, and the supplier reaches them through the record's data pointer. Start and end
// events bracket the run.
enum { HighestFlags = 3, HighestMode = 31, LiskFlag = 1 };

// The instruction supplier on the debugger-call hook list: the loop takes the
// next instruction from it at check level 7.
int supply_instruction(CoreHookRecord *hook, uint32_t *instruction) {
  SkivState *state = static_cast<SkivState *>(hook->data);
  SkivDebuggerCallRequest &call = state->DebuggerCall;
  // With instruction_count 2 the supplier hands out indexes 0 and 1, and the third request gets
  // -1.
  if (state->DebuggerCallNext >= call.instruction_count) return -1;
  const uint32_t index = state->DebuggerCallNext++;
  // The flag fixes the element size: index 3 lies 6 bytes in for halfwords, which are converted
  // first, and 12 bytes in for words.
  if (call.flags & LiskFlag) {
    const uint16_t halfword = static_cast<const uint16_t *>(call.instructions)[index];
    *instruction = state->LiskToQorOp(state, halfword);
  } else {
    *instruction = static_cast<const uint32_t *>(call.instructions)[index];
  }
  return 1;
}

void raise_through_own_module(SkivState *state, uint32_t code, uint32_t argument1) {
  CoreEvent event = {code, argument1, 0};
  Corvel_Info(state, RDIInfo_RaiseEvent, &event, nullptr);
}

}  // namespace

int Skiv_DebuggerCall(SkivState *state, const SkivDebuggerCallRequest *request) {
  if (!request) return RDIError_BadValue;
  if (request->instruction_count == 0) return RDIError_NoError;
  if (request->flags > HighestFlags) return RDIError_BadCPUStateSetting;
  if (request->must_be_zero != 0 || !(request->call_flags & 1u)) return RDIError_OutOfStore;
  const bool lisk = (request->flags & LiskFlag) != 0;
  // supply_instruction calls the converter without a test, so its absence has to end the call
  // here.
  if (lisk && !state->LiskToQorOp) {
    Skiv_Fatal(state,
               "SKIV: a debugger call needs the %s execute loop, which this simulator build does not "
               "have.\n",
               Skiv_RunLoopName(state));
    return RDIError_UnableToInitialise;
  }

  // Larger mode numbers are cut to 31, so the value cannot spill out of the mode field into other
  // CPSR bits.
  const uint32_t mode = request->mode > uint32_t(HighestMode) ? uint32_t(HighestMode) : request->mode;
  Skiv_WriteCPSR(state, (Skiv_ReadCPSR(state) & ~uint32_t(SkivMode_Mask)) | mode);
  memcpy(state->SavedR, state->R, sizeof state->R);
  state->SavedCPSR = Skiv_ReadCPSR(state);
  const uint64_t saved_instructions = state->InstructionCount;
  const uint64_t saved_cycles = Skiv_CoreCycles(state);

  raise_through_own_module(state, CoreEvent_DebuggerCallStart, lisk ? 1u : 0u);
  state->InterruptMask = 0;
  state->LiskState = lisk ? 1 : 0;
  for (uint32_t i = 0; i < request->input_count && i < 16 && request->inputs; ++i) state->R[i] = request->inputs[i];

  // The structure is copied, but its instruction pointer still refers to the caller's array, which
  // must last until the loop returns.
  state->DebuggerCall = *request;
  state->DebuggerCallNext = 0;
  CoreHookRecord supplier = {nullptr, reinterpret_cast<void *>(supply_instruction), state};
  if (Skiv_PushHookCopy(&state->DebuggerCallHook, &supplier) != RDIError_NoError) return RDIError_OutOfStore;
  state->UpdateCheckLevelOp(state);

  state->DebuggerAccessDepth++;
  Skiv_RunLoop(state);
  // The results must be taken before the next step overwrites R with the saved registers.
  for (uint32_t i = 0; i < request->output_count && i < 16 && request->outputs; ++i)
    request->outputs[i] = state->R[i];
  memcpy(state->R, state->SavedR, sizeof state->R);
  Skiv_WriteCPSR(state, state->SavedCPSR);
  Skiv_RemoveHookCopy(&state->DebuggerCallHook, supplier.next);
  state->UpdateCheckLevelOp(state);
  raise_through_own_module(state, CoreEvent_DebuggerCallEnd, 0);
  state->DebuggerAccessDepth--;
  // The counters return to their values from before the call, so the debugger's instructions do
  // not show in the program's counts.
  state->InstructionCount = saved_instructions;
  Skiv_SetCoreCycles(state, saved_cycles);
  return RDIError_NoError;
}
