// Halfword, signed, double-word and swap transfers of the timed loop: the
// decode of their space, the halfword loads and stores with their unaligned
// rules, the double-word address with its early write-back, LDRD, STRD and
// the swap.
#include "timed_loop.h"

#include "brisa_handover.h"
#include "bus_access.h"
#include "core_memory_entries.h"
#include "isa/bits.h"
#include "isa/qor_fields.h"
#include "lsu_access.h"
#include "mmu.h"
#include "processor_state.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  SwapPattern = 0x01000000u,  // P = 1, U = W = L = 0, S = H = 0
  SwapMask = 0x01B00060u      // bits 24, 23, 21, 20, 6, 5
};

enum : uint32_t {
  KindByteRead = 259,
  KindHalfwordRead = 260,
  ExtraKindWordRead = 261,
  KindByteWrite = 275,
  KindHalfwordWrite = 276,
  ExtraKindWordWrite = 277
};

// The cycles after the swap's operand interlocks, and again before the read of SWP.
enum : uint32_t { SwapCycles = 2, XStralSwapCycles = 5 };

enum SignedHalf : uint32_t { NoHalf = 0, Halfword = 1, SignedByte = 2, SignedHalfword = 3 };

uint32_t swap_bytes(uint32_t halfword) { return ((halfword & 0xFFu) << 8) | ((halfword >> 8) & 0xFFu); }

// The halfword at the address; an odd address reads the aligned halfword with
// its two bytes exchanged.  Answers the completion.
uint64_t read_halfword(SkivState *state, uint32_t address, uint32_t *value) {
  const uint64_t completion = SkivLsu_Read(state, address & ~1u, value, KindHalfwordRead);
  *value &= 0xFFFFu;
  if (address & 1u) *value = swap_bytes(*value);
  return completion;
}

// The end of a halfword or signed load: write-back, interlocks, the value or the PC.
void finish_load(SkivState *state, uint32_t instruction, uint32_t value, uint64_t completion, uint32_t new_base,
                 uint32_t write_back) {
  if (write_back) state->R[qor::rn(instruction)] = new_base;
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_StoreRead(state, rd);
  if (rd == 15)
    SkivTimed_WritePC(state, value);
  else
    state->R[rd] = value;
  SkivTimed_MarkLoadedData(state, rd, completion);
}

void load(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back,
          SignedHalf form) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_Synchronise(state);
  uint32_t value = 0;
  uint64_t completion;
  if (form == SignedByte) {
    completion = SkivLsu_ReadAtCore(state, address, &value, KindByteRead);
    value = uint32_t(int32_t(int8_t(value & 0xFFu)));
  } else {
    // With alignment checking on, an odd halfword faults and loads nothing.
    if ((address & 1u) && MMU_CheckAlignment(state, address)) {
      Skiv_DataAbort(state, instruction);
      return;
    }
    completion = read_halfword(state, address, &value);
    if (form == SignedHalfword) value = uint32_t(int32_t(int16_t(value)));
  }
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (form != SignedByte) SkivTimed_ClearStatusBit9(state);
  finish_load(state, instruction, value, completion, new_base, write_back);
}

}  // namespace

void SkivTimed_ExtraLoadStore(SkivState *state, uint32_t instruction) {
  if ((instruction & SwapMask) == SwapPattern) {
    SkivTimed_Swap(state, instruction);
    return;
  }
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  uint32_t offset;
  if (instruction & qor::ImmediateOffsetBit) {
    offset = qor::split_offset(instruction);
  } else {
    SkivTimed_LoadUse(state, qor::rm(instruction));
    offset = state->R[qor::rm(instruction)];
  }
  // A generated load or store of the bytecode state checks its reference first.
  if (state->BrisaChecks && SkivTimed_BrisaAccessCheck(state, state->R[rn])) return;

  const uint32_t form = qor::halfword_form(instruction);
  const bool pre = qor::pre_indexed(instruction), writes_back = qor::writes_back(instruction);
  if (form == NoHalf || (!pre && writes_back)) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  if (!qor::loads(instruction) && form != Halfword) {
    // LDRD and STRD: not on Corvel-A, and only with an even first register.
    if (state->Variant == SkivVariant_CorvelA || (qor::rd(instruction) & 1u)) {
      Skiv_UndefinedInstruction(state, instruction);
      return;
    }
    if (form == SignedByte)
      SkivTimed_LDRD(state, instruction);
    else
      SkivTimed_STRD(state, instruction);
    return;
  }

  const uint32_t base = state->R[rn];
  const uint32_t moved = qor::up(instruction) ? base + offset : base - offset;
  const uint32_t address = pre ? moved : base;
  const uint32_t new_base = (!pre || writes_back) ? moved : base;
  const uint32_t write_back = (!pre || writes_back) ? 1u : 0u;
  if (qor::loads(instruction))
    load(state, instruction, address, new_base, write_back, SignedHalf(form));
  else
    SkivTimed_STRH(state, instruction, address, new_base, write_back);
}

void SkivTimed_LDRH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back) {
  load(state, instruction, address, new_base, write_back, Halfword);
}

void SkivTimed_LDRSH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                     uint32_t write_back) {
  load(state, instruction, address, new_base, write_back, SignedHalfword);
}

void SkivTimed_STRH(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                    uint32_t write_back) {
  SkivTimed_AddCycles(state, 1);
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_Synchronise(state);
  if ((address & 1u) && MMU_CheckAlignment(state, address)) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  // An odd address writes the halfword unchanged at the address below.
  uint32_t value = state->R[rd] & 0xFFFFu;
  const uint64_t completion = SkivLsu_Write(state, address & ~1u, &value, KindHalfwordWrite);
  SkivTimed_RaiseCycles(state, completion - 1);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
  if (write_back) state->R[qor::rn(instruction)] = new_base;
}

uint32_t SkivTimed_DoubleAddress(SkivState *state, uint32_t instruction, uint32_t immediate) {
  SkivTimed_Synchronise(state);
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  state->SavedBase = state->R[rn];
  uint32_t offset;
  if (immediate) {
    offset = qor::split_offset(instruction) + state->BrisaImmediate;
  } else {
    SkivTimed_LoadUse(state, qor::rm(instruction));
    offset = state->R[qor::rm(instruction)];
  }
  if (!qor::up(instruction)) offset = 0u - offset;
  const uint32_t base = state->R[rn];
  if (!qor::pre_indexed(instruction)) {
    state->R[rn] = base + offset;
    return base;
  }
  if (!qor::writes_back(instruction)) return base + offset;
  state->R[rn] = base + offset;
  return base + offset;
}

void SkivTimed_LDRD(SkivState *state, uint32_t instruction) {
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_AddCycles(state, 1);
  const uint32_t address = SkivTimed_DoubleAddress(state, instruction, instruction & qor::ImmediateOffsetBit);
  uint64_t completion = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t word = 0;
    completion = SkivLsu_Read(state, address + 4 * i, &word, ExtraKindWordRead);
    if (!state->AbortFlag) {
      state->R[rd + i] = word;
      SkivTimed_MarkLoadedData(state, rd + i, completion);
    }
  }
  SkivTimed_SetLsuCycles(state, completion);
  if (state->AbortFlag) {
    state->R[qor::rn(instruction)] = state->SavedBase;
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
}

void SkivTimed_STRD(SkivState *state, uint32_t instruction) {
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_AddCycles(state, 1);
  const uint32_t address = SkivTimed_DoubleAddress(state, instruction, instruction & qor::ImmediateOffsetBit);
  uint64_t completion = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t word = state->R[rd + i];
    completion = SkivLsu_Write(state, address + 4 * i, &word, ExtraKindWordWrite);
    if (!state->AbortFlag) SkivTimed_MarkStored(state, rd + i, completion);
  }
  SkivTimed_SetLsuCycles(state, completion);
  if (state->AbortFlag) {
    state->R[qor::rn(instruction)] = state->SavedBase;
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
}

void SkivTimed_Swap(SkivState *state, uint32_t instruction) {
  SkivTimed_Synchronise(state);
  const uint32_t rn = qor::rn(instruction), rm = qor::rm(instruction), rd = qor::rd(instruction);
  SkivTimed_LoadUse(state, rn);
  const uint32_t address = state->R[rn];
  SkivTimed_LoadUse(state, rm);
  uint32_t stored = state->R[rm];
  // The XSTRAL core takes longer over both steps of the swap.
  const uint32_t step_cycles = state->XStralTiming ? XStralSwapCycles : SwapCycles;
  SkivTimed_AddCycles(state, step_cycles);
  SkivTimed_LoadUse(state, rd);

  const bool byte = qor::byte_transfer(instruction);
  if (!byte) SkivTimed_AddCycles(state, step_cycles);
  // The fast loop counts the swap's cycles first and its accesses follow
  // them, as every access of that loop starts no earlier than the core.
  if (state->FastTiming) SkivTimed_Synchronise(state);
  // Both accesses start at the load/store unit's time; the address is not aligned.
  uint32_t loaded = 0;
  uint64_t time = Skiv_LsuCycles(state);
  SkivLoop_DataRead(state, address, &loaded, byte ? KindByteRead : ExtraKindWordRead, &time);
  time = Skiv_LsuCycles(state);
  if (byte) stored &= 0xFFu;
  SkivLoop_DataWrite(state, address, &stored, byte ? KindByteWrite : ExtraKindWordWrite, &time);
  const uint64_t completion = time;
  SkivTimed_RaiseCycles(state, completion - 1);
  if (!byte) loaded = isa::rotate_right(loaded, 8 * (address & 3u));
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
  } else {
    state->R[rd] = loaded;
    SkivTimed_MarkLoaded(state, rd, completion);
    SkivTimed_ClearStatusBit9(state);
  }
  SkivTimed_StoreRead(state, rd);
}
