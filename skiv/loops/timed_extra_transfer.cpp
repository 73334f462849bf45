// Halfword, signed, double-word and swap transfers of the timed loop: the
// decode of their space, the halfword loads and stores with their unaligned
// rules, the double-word address with its early write-back, LDRD, STRD and
// the swap.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "memory/bus_access.h"
#include "timed_timing.h"

namespace {

enum : uint32_t {
  PreIndexBit = 1u << 24,
  UpBit = 1u << 23,
  ImmediateBit = 1u << 22,
  WriteBackBit = 1u << 21,
  LoadBit = 1u << 20,
  SwapPattern = 0x01000000u,         // P = 1, U = W = L = 0, S = H = 0
  SwapMask = 0x01B00060u,            // bits 24, 23, 21, 20, 6, 5
  ByteSwapBit = 1u << 22
};

enum : uint32_t {
  KindByteRead = 259,
  KindHalfwordRead = 260,
  KindWordRead = 261,
  KindByteWrite = 275,
  KindHalfwordWrite = 276,
  KindWordWrite = 277
};

enum SignedHalf : uint32_t { NoHalf = 0, Halfword = 1, SignedByte = 2, SignedHalfword = 3 };

uint32_t rd_of(uint32_t instruction) { return (instruction >> 12) & 15u; }
uint32_t rn_of(uint32_t instruction) { return (instruction >> 16) & 15u; }
uint32_t split_immediate(uint32_t instruction) { return ((instruction >> 4) & 0xF0u) | (instruction & 0xFu); }

uint32_t swap_bytes(uint32_t halfword) { return ((halfword & 0xFFu) << 8) | ((halfword >> 8) & 0xFFu); }

// The halfword at the address; an odd address reads the aligned halfword with
// its two bytes exchanged.  Answers the completion.
uint64_t read_halfword(SkivState *state, uint32_t address, uint32_t *value) {
  uint64_t time;
  const uint64_t completion = Skiv_LSURead(state, address & ~1u, value, KindHalfwordRead, 1, &time);
  *value &= 0xFFFFu;
  if (address & 1u) *value = swap_bytes(*value);
  return completion;
}

// The end of a halfword or signed load: write-back, interlocks, the value or the PC.
void finish_load(SkivState *state, uint32_t instruction, uint32_t value, uint64_t completion, uint32_t new_base,
                 uint32_t write_back) {
  if (write_back) state->R[rn_of(instruction)] = new_base;
  const uint32_t rd = rd_of(instruction);
  SkivTimed_StoreRead(state, rd);
  if (rd == 15)
    SkivTimed_WritePC(state, value);
  else
    state->R[rd] = value;
  SkivTimed_MarkLoaded(state, rd, completion);
}

void load(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base, uint32_t write_back,
          SignedHalf form) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_Synchronise(state);
  uint32_t value = 0;
  uint64_t completion;
  if (form == SignedByte) {
    completion = Skiv_ReadAtCoreTime(state, address, &value, KindByteRead);
    value = uint32_t(int32_t(int8_t(value & 0xFFu)));
  } else {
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

} // namespace

void SkivTimed_ExtraLoadStore(SkivState *state, uint32_t instruction) {
  if ((instruction & SwapMask) == SwapPattern) {
    SkivTimed_Swap(state, instruction);
    return;
  }
  const uint32_t rn = rn_of(instruction);
  SkivTimed_LoadUse(state, rn);
  uint32_t offset;
  if (instruction & ImmediateBit) {
    offset = split_immediate(instruction);
  } else {
    SkivTimed_LoadUse(state, instruction & 15u);
    offset = state->R[instruction & 15u];
  }

  const uint32_t form = (instruction >> 5) & 3u;
  const bool pre = (instruction & PreIndexBit) != 0, writes_back = (instruction & WriteBackBit) != 0;
  if (form == NoHalf || (!pre && writes_back)) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  if (!(instruction & LoadBit) && form != Halfword) {
    // LDRD and STRD: not on Corvel-A, and only with an even first register.
    if (state->Variant == SkivVariant_CorvelA || (rd_of(instruction) & 1u)) {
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
  const uint32_t moved = (instruction & UpBit) ? base + offset : base - offset;
  const uint32_t address = pre ? moved : base;
  const uint32_t new_base = (!pre || writes_back) ? moved : base;
  const uint32_t write_back = (!pre || writes_back) ? 1u : 0u;
  if (instruction & LoadBit)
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
  const uint32_t rd = rd_of(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_Synchronise(state);
  // An odd address writes the halfword unchanged at the address below.
  uint32_t value = state->R[rd] & 0xFFFFu;
  uint64_t time;
  const uint64_t completion = Skiv_LSUWrite(state, address & ~1u, &value, KindHalfwordWrite, 1, &time);
  SkivTimed_RaiseCycles(state, completion - 1);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
  if (write_back) state->R[rn_of(instruction)] = new_base;
}

uint32_t SkivTimed_DoubleAddress(SkivState *state, uint32_t instruction, uint32_t immediate) {
  SkivTimed_Synchronise(state);
  const uint32_t rn = rn_of(instruction);
  SkivTimed_LoadUse(state, rn);
  state->SavedBase = state->R[rn];
  uint32_t offset;
  if (immediate) {
    offset = ((instruction >> 4) & 0xF0u) + state->BrisaImmediate + (instruction & 0xFu);
  } else {
    SkivTimed_LoadUse(state, instruction & 15u);
    offset = state->R[instruction & 15u];
  }
  if (!(instruction & UpBit)) offset = 0u - offset;
  const uint32_t base = state->R[rn];
  if (!(instruction & PreIndexBit)) {
    state->R[rn] = base + offset;
    return base;
  }
  if (!(instruction & WriteBackBit)) return base + offset;
  state->R[rn] = base + offset;
  return base + offset;
}

void SkivTimed_LDRD(SkivState *state, uint32_t instruction) {
  const uint32_t rd = rd_of(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_AddCycles(state, 1);
  const uint32_t address = SkivTimed_DoubleAddress(state, instruction, instruction & ImmediateBit);
  uint64_t completion = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t word = 0;
    uint64_t time;
    completion = Skiv_LSURead(state, address + 4 * i, &word, KindWordRead, 1, &time);
    if (!state->AbortFlag) {
      state->R[rd + i] = word;
      SkivTimed_MarkLoaded(state, rd + i, completion);
    }
  }
  SkivTimed_SetLsuCycles(state, completion);
  if (state->AbortFlag) {
    state->R[rn_of(instruction)] = state->SavedBase;
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
}

void SkivTimed_STRD(SkivState *state, uint32_t instruction) {
  const uint32_t rd = rd_of(instruction);
  SkivTimed_LoadUse(state, rd);
  SkivTimed_AddCycles(state, 1);
  const uint32_t address = SkivTimed_DoubleAddress(state, instruction, instruction & ImmediateBit);
  uint64_t completion = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    uint32_t word = state->R[rd + i];
    uint64_t time;
    completion = Skiv_LSUWrite(state, address + 4 * i, &word, KindWordWrite, 1, &time);
    if (!state->AbortFlag) SkivTimed_MarkStored(state, rd + i, completion);
  }
  SkivTimed_SetLsuCycles(state, completion);
  if (state->AbortFlag) {
    state->R[rn_of(instruction)] = state->SavedBase;
    Skiv_DataAbort(state, instruction);
    return;
  }
  SkivTimed_ClearStatusBit9(state);
}

void SkivTimed_Swap(SkivState *state, uint32_t instruction) {
  SkivTimed_Synchronise(state);
  const uint32_t rn = rn_of(instruction), rm = instruction & 15u, rd = rd_of(instruction);
  SkivTimed_LoadUse(state, rn);
  const uint32_t address = state->R[rn];
  SkivTimed_LoadUse(state, rm);
  uint32_t stored = state->R[rm];
  SkivTimed_AddCycles(state, 2);
  SkivTimed_LoadUse(state, rd);

  const bool byte = (instruction & ByteSwapBit) != 0;
  if (!byte) SkivTimed_AddCycles(state, 2);
  // Both accesses start at the load/store unit's time; the address is not aligned.
  uint32_t loaded = 0;
  uint64_t time = Skiv_LsuCycles(state);
  Skiv_CachedDataRead(state, address, &loaded, byte ? KindByteRead : KindWordRead, &time);
  time = Skiv_LsuCycles(state);
  if (byte) stored &= 0xFFu;
  Skiv_CachedDataWrite(state, address, &stored, byte ? KindByteWrite : KindWordWrite, &time);
  const uint64_t completion = time;
  SkivTimed_RaiseCycles(state, completion - 1);
  if (!byte && (address & 3u)) {
    const uint32_t bits = 8 * (address & 3u);
    loaded = (loaded >> bits) | (loaded << (32 - bits));
  }
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
  } else {
    state->R[rd] = loaded;
    SkivTimed_MarkLoaded(state, rd, completion);
    SkivTimed_ClearStatusBit9(state);
  }
  SkivTimed_StoreRead(state, rd);
}
