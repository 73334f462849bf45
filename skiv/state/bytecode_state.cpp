// The Brisa stage made with the instance, and the bytecode state entered and
// left with R5 as the stage's control word (see bytecode_state.h).
#include "bytecode_state.h"

#include "brisa_stage.h"
#include "processor_state.h"
#include "toolconf.h"

namespace {

BrisaStage *stage_of(const SkivState *state) { return static_cast<BrisaStage *>(state->BrisaStage); }

}  // namespace

void Skiv_CreateBrisaStage(SkivState *state) {
  if (!ToolConf_DLookupBool(state->ProcessorConfig, "QORJAVAV1EXTENSIONS", 0)) return;
  // Without memory for the stage the processor simply has none.
  BrisaStage *stage = Brisa_Create(&state->Mode, &state->DataBigEndian, &state->Host);
  if (!stage) return;
  state->BrisaStage = stage;
  state->BrisaExtensionEnabled = 1;
  state->Features |= SkivFeature_Brisa;
  state->CPSRWriteMask |= SkivCPSR_J;
}

void Skiv_FreeBrisaStage(SkivState *state) {
  Brisa_Free(stage_of(state));
  state->BrisaStage = nullptr;
}

void Skiv_SetBytecodeState(SkivState *state, uint32_t on, uint32_t ip) {
  BrisaStage *stage = stage_of(state);
  if (on && !state->BytecodeState) {
    if (stage) Brisa_Enter(stage, ip, &state->R[5]);
    state->BytecodeState = 1;
  } else if (!on && state->BytecodeState) {
    if (stage) Brisa_Leave(stage, &state->R[5]);
    state->BytecodeState = 0;
    state->BrisaImmediate = 0;
    state->BrisaChecks = 0;
  } else {
    return;
  }
  if (state->UpdateCheckLevelOp) state->UpdateCheckLevelOp(state);
}
