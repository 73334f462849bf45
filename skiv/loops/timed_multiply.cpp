// Multiplies in the timed loop: MUL and MLA, the long forms, the flags they
// set and the multiplier's early termination by the size of Rs; the same
// handler made once per loop with its timing rules fixed for the predecoded
// instruction cache.
#include "timed_loop.h"

#include "decode_handlers.h"
#include "isa/qor_fields.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum MultiplyForm : uint32_t {
  MUL = 0,
  MLA = 1,
  Undefined2 = 2,
  Undefined3 = 3,
  UMULL = 4,
  UMLAL = 5,
  SMULL = 6,
  SMLAL = 7
};

// A result the multiplier has ready at the time (no pending mark in the fast loop).
template <class Timing>
inline void mark_loaded(SkivState *state, unsigned reg, uint64_t ready) {
  if (Timing::fast(state)) return;
  state->LoadPending |= 1u << reg;
  state->RegReady[reg] = ready;
}

// The multiply with the timing rules of Timing: read at run time by the shared
// decoder, fixed for one loop in the predecoded handlers.
template <class Timing>
void multiply(SkivState *state, uint32_t instruction) {
  const uint32_t form = (instruction >> 21) & 7u;
  const bool set_flags = qor::sets_flags(instruction);
  const uint32_t rd = qor::multiply_rd(instruction), rn = qor::multiply_rn(instruction);
  const uint32_t rs = qor::rs(instruction), rm = qor::rm(instruction);
  if (form == Undefined2 || form == Undefined3) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }

  SkivTimed_LoadUse<Timing>(state, rm);
  SkivTimed_LoadUse<Timing>(state, rs);
  const uint32_t k = Skiv_MultiplierCycles(state->R[rs]);
  SkivTimed_AddCycles(state, 1);

  if (form == MUL || form == MLA) {
    if (form == MLA) {
      SkivTimed_LoadUse<Timing>(state, rn);
      SkivTimed_AddCycles(state, 1);
      if (k) mark_loaded<Timing>(state, rd, Skiv_CoreCycles(state) + 1);
    } else {
      SkivTimed_AddCycles(state, k);
      mark_loaded<Timing>(state, rd, Skiv_CoreCycles(state) + 1);
    }
    SkivTimed_StoreRead<Timing>(state, rd);
    uint32_t result = 0;
    if (rd != rm) {
      result = state->R[rm] * state->R[rs];
      if (form == MLA) result += state->R[rn];
    }
    state->R[rd] = result;
    SkivTimed_ResultReady<Timing>(state, rd);
    if (set_flags) Skiv_SetNZ(state, result);
    return;
  }

  // Long forms: RdHi in bits 19-16, RdLo in bits 15-12.
  const uint32_t high = qor::rd_hi(instruction), low = qor::rd_lo(instruction);
  SkivTimed_AddCycles(state, k + 1);
  const bool accumulate = form == UMLAL || form == SMLAL;
  if (accumulate) {
    SkivTimed_LoadUse<Timing>(state, low);
    SkivTimed_LoadUse<Timing>(state, high);
  }
  mark_loaded<Timing>(state, high, Skiv_CoreCycles(state) + 1);
  SkivTimed_StoreRead<Timing>(state, low);
  SkivTimed_StoreRead<Timing>(state, high);

  uint64_t product;
  if (form == SMULL || form == SMLAL)
    product = uint64_t(int64_t(int32_t(state->R[rm])) * int64_t(int32_t(state->R[rs])));
  else
    product = uint64_t(state->R[rm]) * state->R[rs];
  if (accumulate) product += uint64_t(state->R[high]) << 32 | state->R[low];
  state->R[high] = uint32_t(product >> 32);
  state->R[low] = uint32_t(product);
  if (set_flags) {
    state->N = uint32_t(product >> 63);
    state->Z = product == 0;
  }
}

}  // namespace

void SkivTimed_Multiply(SkivState *state, uint32_t instruction) { multiply<SkivRuntimeTiming>(state, instruction); }

SkivInstructionHandler *const SkivDecode_Multiplies[2] = {multiply<SkivFixedTiming<0>>,
                                                          multiply<SkivFixedTiming<1>>};
