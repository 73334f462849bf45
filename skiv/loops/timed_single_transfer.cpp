// Single word and byte transfers of the timed loop: the decode of the offset,
// the unaligned hint and the addressing mode, the loads and stores with their
// unaligned rules and timing, and the preload.
#include "timed_loop.h"

#include "brisa_handover.h"
#include "isa/bits.h"
#include "isa/qor_fields.h"
#include "lsu_access.h"
#include "mmu.h"
#include "processor_state.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  ShiftBits = 0xFF0u,  // the register offset's shift: none when all clear
  LineMask = ~31u
};

enum : uint32_t { KindByteRead = 259, KindWordRead = 261, KindByteWrite = 275, KindWordWrite = 277 };

typedef void SingleHandler(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                           uint32_t write_back);

// The offset of an immediate or register-form transfer, with Rm's interlock.
// Answers false for the undefined register form with bit 4 set.
bool transfer_offset(SkivState *state, uint32_t instruction, uint32_t *offset) {
  // Bit 25 set selects the register offset here.
  if (!qor::immediate_form(instruction)) {
    *offset = qor::offset12(instruction) + state->BrisaImmediate;
    return true;
  }
  if (qor::shifts_by_register(instruction)) return false;
  const uint32_t rm = qor::rm(instruction);
  *offset = (instruction & ShiftBits) ? Skiv_ScaledRegisterOffset(state, instruction) : state->R[rm];
  SkivTimed_LoadUse(state, rm);
  return true;
}

// The end of a load: write-back, the destination's interlocks and the write
// of the value (the PC takes it as a branch).
void finish_load(SkivState *state, uint32_t instruction, uint32_t value, uint64_t completion, uint32_t new_base,
                 uint32_t write_back, bool word) {
  if (write_back) state->R[qor::rn(instruction)] = new_base;
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_StoreRead(state, rd);
  if (rd != 15) {
    state->R[rd] = value;
    SkivTimed_MarkLoadedData(state, rd, completion);
    return;
  }
  if (word) {
    // A word loaded into the PC selects the Lisk state by its bit 0.
    if (!state->BytecodeState) state->LiskState = value & 1u;
    SkivTimed_WritePC(state, value);
    SkivTimed_AddCycles(state, 1);
    return;
  }
  SkivTimed_WritePC(state, value);
  SkivTimed_MarkLoadedData(state, rd, completion);
}

// Steps 1-2 of every load and store: one cycle, then the two counters together.
void start_load(SkivState *state) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_Synchronise(state);
}

// The store's data register: interlock, synchronisation, value (R15 in its +8 form).
uint32_t start_store(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_LoadUse(state, qor::rd(instruction));
  SkivTimed_Synchronise(state);
  return state->R[qor::rd(instruction)];
}

void finish_store(SkivState *state, uint32_t instruction, uint64_t completion, uint32_t new_base,
                  uint32_t write_back) {
  SkivTimed_RaiseCycles(state, completion - 1);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (write_back) state->R[qor::rn(instruction)] = new_base;
}

// The handlers by the unaligned hint and bits 22 and 20 (byte, load).
SingleHandler *const kHandlers[2][2][2] = {
    {{SkivTimed_STR, SkivTimed_LDR}, {SkivTimed_STRB, SkivTimed_LDRB}},
    {{SkivTimed_STRUnaligned, SkivTimed_LDRUnaligned}, {SkivTimed_STRB, SkivTimed_LDRB}},
};

}  // namespace

void SkivTimed_SingleTransfer(SkivState *state, uint32_t instruction) {
  // A generated load or store of the bytecode state checks its reference first.
  if (state->BrisaChecks && SkivTimed_BrisaAccessCheck(state, state->R[qor::rn(instruction)])) return;
  uint32_t offset;
  if (!transfer_offset(state, instruction, &offset)) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  const uint32_t base = state->R[rn];
  const uint32_t unaligned = ((base | offset) & 3u) ? 1u : 0u;
  const uint32_t moved = qor::up(instruction) ? base + offset : base - offset;

  uint32_t address, new_base, write_back;
  const bool pre = qor::pre_indexed(instruction), writes_back = qor::writes_back(instruction);
  if (!pre) {
    address = base;
    new_base = moved;
    write_back = 1;
  } else {
    address = moved;
    new_base = writes_back ? moved : base;
    write_back = writes_back ? 1 : 0;
  }
  // The Lisk PC-relative load reads from the word-aligned PC.
  const uint32_t word_load_up = qor::UpBit | qor::LoadBit;
  if (state->LiskState && rn == 15 && pre && !writes_back &&
      (instruction & (word_load_up | qor::ByteBit)) == word_load_up)
    address = (base & ~3u) + offset;

  SingleHandler *handler =
      kHandlers[unaligned][qor::byte_transfer(instruction) ? 1 : 0][qor::loads(instruction) ? 1 : 0];
  if (!pre && writes_back) {
    // The T forms make their access unprivileged.
    state->PrivilegedAccess = 0;
    handler(state, instruction, address, new_base, write_back);
    state->PrivilegedAccess = (state->Mode & 3u) != 0;
    return;
  }
  handler(state, instruction, address, new_base, write_back);
}

void SkivTimed_LDR(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                   uint32_t write_back) {
  start_load(state);
  uint32_t value = 0;
  const uint64_t completion = SkivLsu_ReadAtCore(state, address, &value, KindWordRead);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  state->BrisaLastLoad = value;
  finish_load(state, instruction, value, completion, new_base, write_back, true);
}

void SkivTimed_LDRUnaligned(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                            uint32_t write_back) {
  start_load(state);
  // With alignment checking on, an unaligned word faults and loads nothing.
  if ((address & 3u) && MMU_CheckAlignment(state, address)) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  uint32_t value = 0;
  const uint64_t completion = SkivLsu_Read(state, address & ~3u, &value, KindWordRead);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  value = isa::rotate_right(value, 8 * (address & 3u));
  SkivTimed_ClearStatusBit9(state);
  finish_load(state, instruction, value, completion, new_base, write_back, true);
}

void SkivTimed_LDRB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back) {
  start_load(state);
  uint32_t value = 0;
  const uint64_t completion = SkivLsu_ReadAtCore(state, address, &value, KindByteRead);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  finish_load(state, instruction, value & 0xFFu, completion, new_base, write_back, false);
}

void SkivTimed_LDRSB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                     uint32_t write_back) {
  start_load(state);
  uint32_t value = 0;
  const uint64_t completion = SkivLsu_ReadAtCore(state, address, &value, KindByteRead);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  finish_load(state, instruction, uint32_t(int32_t(int8_t(value & 0xFFu))), completion, new_base, write_back, false);
}

void SkivTimed_STR(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                   uint32_t write_back) {
  uint32_t value = start_store(state, instruction);
  const uint64_t completion = SkivLsu_Write(state, address, &value, KindWordWrite);
  finish_store(state, instruction, completion, new_base, write_back);
}

void SkivTimed_STRUnaligned(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                            uint32_t write_back) {
  uint32_t value = start_store(state, instruction);
  if ((address & 3u) && MMU_CheckAlignment(state, address)) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  const uint64_t completion = SkivLsu_Write(state, address & ~3u, &value, KindWordWrite);
  if (!state->AbortFlag) SkivTimed_ClearStatusBit9(state);
  finish_store(state, instruction, completion, new_base, write_back);
}

void SkivTimed_STRB(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back) {
  uint32_t value = start_store(state, instruction) & 0xFFu;
  const uint64_t completion = SkivLsu_Write(state, address, &value, KindByteWrite);
  finish_store(state, instruction, completion, new_base, write_back);
}

void SkivTimed_PLD(SkivState *state, uint32_t instruction) {
  uint32_t offset;
  if (!transfer_offset(state, instruction, &offset)) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  SkivTimed_Synchronise(state);
  const uint32_t address = qor::up(instruction) ? state->R[rn] + offset : state->R[rn] - offset;
  SkivTimed_AddCycles(state, 1);
  // A preload never delays the core: its completion is not looked at.
  uint32_t word = 0;
  state->PreloadDepth++;
  SkivLsu_ReadAtCore(state, address & LineMask, &word, KindWordRead);
  state->PreloadDepth--;
  if (state->AbortFlag) Skiv_DataAbort(state, instruction);
}
