// The fetch entry of the execute loops: one instruction in 32-bit form from
// the address R15 points at, a word in the 32-bit state, a translated
// halfword in the Lisk state and the Brisa stage's instruction in the bytecode
// state; and the execute path's state at creation and reset.
#include "fetch.h"

#include <string.h>

#include "block_form.h"
#include "branch_target_buffer.h"
#include "brisa_handover.h"
#include "bus_access.h"
#include "core_memory_entries.h"
#include "decode_cache.h"

void Skiv_Fetch(SkivState *state, FetchRecord *record) {
  // The bytecode state is entered only on a core with the Brisa stage: there
  // the stage supplies the instruction.
  if (state->BytecodeState && state->BrisaStage) {
    uint64_t time = Skiv_CoreCycles(state);
    Skiv_FetchBytecode(state, record, &time);
    Skiv_SetCoreCycles(state, time);
    record->cycles_low = uint32_t(time);
    record->cycles_high = uint32_t(time >> 32);
    return;
  }
  Skiv_FetchInstruction(state, record);
}

void Skiv_FetchFromMemory(SkivState *state, uint32_t address, uint32_t *raw, uint32_t kind, uint64_t *time) {
  SkivLoop_Fetch(state, address, raw, kind, time);
}

void Skiv_InitExecutePath(SkivState *state) {
  state->LiskToQorOp = Skiv_LiskToQor;
  state->DebugEnable = 1;
  // The core's memory path calls the data-access hooks, so watchpoints can be offered.
  state->WatchSupport = 1;
  state->DecodeCache = Skiv_NewDecodeCache();
  Skiv_ResetExecutePath(state);
}

void Skiv_FreeExecutePath(SkivState *state) {
  Skiv_FreeDecodeCache(state->DecodeCache);
  Skiv_FreeBlockCache(state);
  state->DecodeCache = nullptr;
}

void Skiv_ResetExecutePath(SkivState *state) {
  Skiv_InvalidateFetchPath(state);
  memset(state->Btb, 0, sizeof state->Btb);
  // The buffer starts in use; on XSTRAL a write of the CP15 control register
  // then sets it to the register's bit 11.
  state->BtbEnabled = 1;
}
