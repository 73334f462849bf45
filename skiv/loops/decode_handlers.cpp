// The tables of data-processing handlers with their operation fixed: each is
// the register or immediate form (timed_data_forms.h) made for one loop's
// timing rules, opcode and S bit.
#include "decode_handlers.h"

#include <stddef.h>

#include <utility>

#include "timed_data_forms.h"

namespace {

using skivdata::ShiftSource;

// Form is the index Skiv_DecodeHandler computes, (opcode << 1) | S, taken apart again at compile
// time: form 9 gives opcode 9 >> 1 = 4 with the S bit set.
template <uint32_t Loop, bool Pc, ShiftSource Shift, uint32_t Form>
void register_handler(SkivState *state, uint32_t instruction) {
  skivdata::register_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0, SkivFixedTiming<Loop>, Pc, Shift>>(
      state, instruction);
}

template <uint32_t Loop, bool Pc, uint32_t Form>
void immediate_handler(SkivState *state, uint32_t instruction) {
  skivdata::immediate_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0, SkivFixedTiming<Loop>, Pc>>(
      state, instruction);
}

// The pack expands in ascending order, so element n holds the handler made for form n, and the
// table can be indexed by the form directly.
template <uint32_t Loop, bool Pc, ShiftSource Shift, size_t... Forms>
constexpr SkivDecodeForms register_forms(std::index_sequence<Forms...>) {
  return {{register_handler<Loop, Pc, Shift, uint32_t(Forms)>...}};
}

template <uint32_t Loop, bool Pc, size_t... Forms>
constexpr SkivDecodeForms immediate_forms(std::index_sequence<Forms...>) {
  return {{immediate_handler<Loop, Pc, uint32_t(Forms)>...}};
}

template <uint32_t Loop, bool Pc>
constexpr std::array<SkivDecodeForms, 2> register_shift_forms() {
  // The immediate shift must stay first, since the lookup uses 1 for a shift by register; both
  // elements have the same type, so a swap would still compile.
  return {{register_forms<Loop, Pc, skivdata::ShiftByImmediate>(std::make_index_sequence<32>()),
           register_forms<Loop, Pc, skivdata::ShiftByRegister>(std::make_index_sequence<32>())}};
}

template <uint32_t Loop>
constexpr std::array<std::array<SkivDecodeForms, 2>, 2> register_loop_forms() {
  // Index 1 is for Rd equal to 15; the handlers at index 0 leave out the PC write.
  return {{register_shift_forms<Loop, false>(), register_shift_forms<Loop, true>()}};
}

template <uint32_t Loop>
constexpr std::array<SkivDecodeForms, 2> immediate_loop_forms() {
  // Same order as the register form: Pc false, then true.
  return {{immediate_forms<Loop, false>(std::make_index_sequence<32>()),
           immediate_forms<Loop, true>(std::make_index_sequence<32>())}};
}

}  // namespace

// Built from constant expressions, so the 2 * 2 * 2 * 32 = 256 pointers are in place before any
// dynamic initialisation runs.
const SkivDecodeRegisterForms SkivDecode_RegisterForms = {{register_loop_forms<0>(), register_loop_forms<1>()}};
const SkivDecodeImmediateForms SkivDecode_ImmediateForms = {{immediate_loop_forms<0>(), immediate_loop_forms<1>()}};
