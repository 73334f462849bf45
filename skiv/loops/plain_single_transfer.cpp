// Single loads and stores over plain RAM for the plain pass (see
// SkivPlainHandler): LDR, STR, LDRB, STRB, LDRH, STRH, LDRSB and LDRSH with an
// immediate or register offset, pre- or post-indexed, with or without
// write-back.  Each does what SkivTimed_SingleTransfer or
// SkivTimed_ExtraLoadStore and the load or store handler they choose do when
// the access is served by plain RAM, in the same order: the offset, the
// interlocks, the cycles, the access timed as a plain run of one word, the
// write-back and the destination.  Everything that could leave the plain path
// is tested before anything changes: an access the plain path refuses (the
// peripheral window, the read line, a page without its own chunk, the write
// line), an unaligned word (the unaligned handlers read at the load/store
// unit's time and rotate) and an odd halfword (alignment checking may fault
// it) are left to the loop's handler.  SkivDecode_PlainSingleTransferTakes
// keeps out what decodes to something else or may change the flow: the PC
// as the transfer register or as a base that is written back, the T forms
// and the undefined register form.
#include <array>

#include "decode_handlers.h"
#include "hot_path.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "plain_access.h"
#include "timed_data_forms.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t { ShiftBits = 0xFF0u };  // the register offset's shift: none when all clear

// How the base moves: post-indexed (always written back), pre-indexed, pre-indexed with write-back.
enum PlainMode : uint32_t { PostIndexed, PreIndexed, PreIndexedWriteBack };

struct KindTraits {
  bool load, extra, sign;
  uint32_t width;
};

constexpr KindTraits kKinds[SkivPlainSingle_Kinds] = {
    {true, false, false, MemAccess_Word},    {false, false, false, MemAccess_Word},
    {true, false, false, MemAccess_Byte},    {false, false, false, MemAccess_Byte},
    {true, true, false, MemAccess_Halfword}, {false, true, false, MemAccess_Halfword},
    {true, true, true, MemAccess_Byte},      {true, true, true, MemAccess_Halfword},
};

template <class Timing, uint32_t Kind, uint32_t Mode, bool Register>
bool plain_single_transfer(SkivState *state, uint32_t instruction) {
  constexpr KindTraits kind = kKinds[Kind];
  if (state->AbortFlag || state->BrisaChecks) return false;
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction), rm = qor::rm(instruction);
  uint32_t offset;
  bool scaled = false;
  if (kind.extra) {
    offset = Register ? state->R[rm] : qor::split_offset(instruction);
  } else if (Register) {
    scaled = (instruction & ShiftBits) != 0;
    offset = scaled ? isa::shift_by_immediate(qor::shift_type(instruction), state->R[rm],
                                              qor::shift_amount(instruction), state->C)
                          .value
                    : state->R[rm];
  } else {
    offset = qor::offset12(instruction) + state->BrisaImmediate;
  }
  const uint32_t base = state->R[rn];
  if (kind.width == MemAccess_Word && ((base | offset) & 3u)) return false;
  const uint32_t moved = qor::up(instruction) ? base + offset : base - offset;
  const uint32_t address = Mode == PostIndexed ? base : moved;
  if (kind.width == MemAccess_Halfword && (address & 1u)) return false;
  uint32_t *const place = Skiv_PlainDataRunPlaceAt<!kind.load>(state, address, 1);
  if (!place) return false;

  // The interlocks of the base and the offset register in the order of the
  // loop's handlers (a scaled offset takes its cycle before them).
  if (kind.extra) {
    SkivTimed_LoadUse<Timing>(state, rn);
    if (Register) SkivTimed_LoadUse<Timing>(state, rm);
  } else {
    if (scaled) SkivTimed_AddCycles(state, 1);
    if (Register) SkivTimed_LoadUse<Timing>(state, rm);
    SkivTimed_LoadUse<Timing>(state, rn);
  }
  const bool big_endian = state->Memory.MemBigEndian != 0;
  SkivTimed_AddCycles(state, 1);
  if (!kind.load) {
    SkivTimed_LoadUse<Timing>(state, rd);
    SkivTimed_SynchroniseBy<Timing>(state);
    const uint32_t value = state->R[rd];
    const uint64_t completion = Skiv_PlainDataRunTime<true>(state, address, 1, nullptr);
    *place = FlatMemory_MergeLane(*place, value, address, kind.width, big_endian);
    SkivTimed_RaiseCycles(state, completion - 1);
    if (kind.extra) SkivTimed_ClearStatusBit9(state);
    if (Mode != PreIndexed) state->R[rn] = moved;
    return true;
  }
  SkivTimed_SynchroniseBy<Timing>(state);
  const uint64_t completion = Skiv_PlainDataRunTime<false>(state, address, 1, nullptr);
  uint32_t value = FlatMemory_ReadLane(*place, address, kind.width, big_endian);
  if (kind.sign)
    value = kind.width == MemAccess_Byte ? uint32_t(int32_t(int8_t(value))) : uint32_t(int32_t(int16_t(value)));
  if (kind.width == MemAccess_Word) state->BrisaLastLoad = value;
  if (kind.width == MemAccess_Halfword) SkivTimed_ClearStatusBit9(state);
  if (Mode != PreIndexed) state->R[rn] = moved;
  SkivTimed_StoreRead<Timing>(state, rd);
  state->R[rd] = value;
  if (!Timing::fast(state)) SkivTimed_MarkLoadedData(state, rd, completion);
  return true;
}

template <uint32_t Loop, uint32_t Kind, uint32_t Mode>
constexpr std::array<SkivPlainHandler *, 2> plain_single_offsets() {
  return {{plain_single_transfer<SkivFixedTiming<Loop>, Kind, Mode, false>,
           plain_single_transfer<SkivFixedTiming<Loop>, Kind, Mode, true>}};
}

template <uint32_t Loop, uint32_t Kind>
constexpr std::array<std::array<SkivPlainHandler *, 2>, 3> plain_single_modes() {
  return {{plain_single_offsets<Loop, Kind, PostIndexed>(), plain_single_offsets<Loop, Kind, PreIndexed>(),
           plain_single_offsets<Loop, Kind, PreIndexedWriteBack>()}};
}

template <uint32_t Loop, size_t... Kinds>
constexpr SkivPlainSingleForms::value_type plain_single_kinds(std::index_sequence<Kinds...>) {
  return {{plain_single_modes<Loop, uint32_t(Kinds)>()...}};
}

}  // namespace

SkivPlainHandler *SkivDecode_PlainSingleTransfer(uint32_t instruction, uint32_t loop) {
  const uint32_t group = qor::group(instruction);
  const bool pre = qor::pre_indexed(instruction), writes_back = qor::writes_back(instruction);
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction);
  // The T forms (post-indexed with W), a PC transfer register and a PC base
  // written back are left to the loop's handler.
  if ((!pre && writes_back) || rd == 15 || (rn == 15 && (!pre || writes_back))) return nullptr;
  const uint32_t mode = !pre ? PostIndexed : writes_back ? PreIndexedWriteBack : PreIndexed;
  uint32_t kind;
  bool register_offset;
  if (group >= 4 && group <= 7) {
    // Bit 25 set selects the register offset; with bit 4 set it is undefined.
    register_offset = qor::immediate_form(instruction);
    if (register_offset && qor::shifts_by_register(instruction)) return nullptr;
    kind = (qor::byte_transfer(instruction) ? SkivPlainSingle_LoadByte : SkivPlainSingle_LoadWord) +
           (qor::loads(instruction) ? 0u : 1u);
  } else if (group <= 1 && skivdata::is_multiply_or_extra(instruction) &&
             (instruction & 0x0F0000F0u) != 0x00000090u) {
    // The halfword and signed transfers (a multiply, a swap and the
    // double-word forms decode elsewhere).
    const uint32_t form = qor::halfword_form(instruction);
    register_offset = (instruction & qor::ImmediateOffsetBit) == 0;
    if (qor::loads(instruction)) {
      if (form == 0) return nullptr;
      kind = form == 1   ? SkivPlainSingle_LoadHalf
             : form == 2 ? SkivPlainSingle_LoadSignedByte
                         : SkivPlainSingle_LoadSignedHalf;
    } else {
      if (form != 1) return nullptr;
      kind = SkivPlainSingle_StoreHalf;
    }
  } else {
    return nullptr;
  }
  return SkivDecode_PlainSingleTransfers[loop][kind][mode][register_offset ? 1 : 0];
}

const SkivPlainSingleForms SkivDecode_PlainSingleTransfers = {
    {plain_single_kinds<0>(std::make_index_sequence<SkivPlainSingle_Kinds>()),
     plain_single_kinds<1>(std::make_index_sequence<SkivPlainSingle_Kinds>())}};
