// The fetch entry of the execute loops: one instruction in 32-bit form from
// the address R15 points at, a word in the 32-bit state, a translated
// halfword in the Lisk state and the Brisa stage's instruction in the bytecode
// state; and the execute path's state at creation and reset.
#include "fetch.h"

#include <string.h>

#include "branch_target_buffer.h"
#include "brisa/brisa_core.h"
#include "core_memory_entries.h"
#include "memory/bus_access.h"

void Skiv_Fetch(SkivState *state, FetchRecord *record) {
  uint64_t time = Skiv_CoreCycles(state);
  uint32_t raw;
  // The bytecode state is entered only on a core with the Brisa stage: there
  // the stage supplies the instruction.
  if (state->BytecodeState && state->BrisaStage) {
    Skiv_FetchBytecode(state, record, &time);
    Skiv_SetCoreCycles(state, time);
    record->cycles_low = uint32_t(time);
    record->cycles_high = uint32_t(time >> 32);
    return;
  }
  if (state->LiskState) {
    const uint32_t address = state->R[15] - 4;
    SkivLoop_Fetch(state, address, &raw, MemAccess_Halfword, &time);
    record->instruction = Skiv_LiskToQor(state, raw);
    record->address = address;
    record->instruction_set = FetchSet_Lisk;
    record->size = 2;
  } else {
    const uint32_t address = state->R[15] - 8;
    SkivLoop_Fetch(state, address, &raw, MemAccess_Word, &time);
    record->instruction = raw;
    record->address = address;
    record->instruction_set = FetchSet_Qor;
    record->size = 4;
  }
  Skiv_SetCoreCycles(state, time);
  record->raw = raw;
  record->next_address = record->address;
  record->cycles_low = uint32_t(time);
  record->cycles_high = uint32_t(time >> 32);
}

void Skiv_InitExecutePath(SkivState *state) {
  state->LiskToQorOp = Skiv_LiskToQor;
  state->DebugEnable = 1;
  // The core's memory path calls the data-access hooks, so watchpoints can be offered.
  state->WatchSupport = 1;
  Skiv_ResetExecutePath(state);
}

void Skiv_ResetExecutePath(SkivState *state) {
  Skiv_InvalidateFetchPath(state);
  memset(state->Btb, 0, sizeof state->Btb);
  // The buffer starts in use; on XSTRAL a write of the CP15 control register
  // then sets it to the register's bit 11.
  state->BtbEnabled = 1;
}
