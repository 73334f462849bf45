// The tables of data-processing handlers with their operation fixed: each is
// the register or immediate form (timed_data_forms.h) made for one loop's
// timing rules, opcode and S bit.
#include "decode_handlers.h"

#include <stddef.h>

#include <utility>

#include "timed_data_forms.h"

namespace {

template <uint32_t Loop, uint32_t Form>
void register_handler(SkivState *state, uint32_t instruction) {
  skivdata::register_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0, SkivFixedTiming<Loop>>>(
      state, instruction);
}

template <uint32_t Loop, uint32_t Form>
void immediate_handler(SkivState *state, uint32_t instruction) {
  skivdata::immediate_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0, SkivFixedTiming<Loop>>>(
      state, instruction);
}

template <uint32_t Loop, size_t... Forms>
constexpr std::array<SkivInstructionHandler *, 32> register_forms(std::index_sequence<Forms...>) {
  return {{register_handler<Loop, uint32_t(Forms)>...}};
}

template <uint32_t Loop, size_t... Forms>
constexpr std::array<SkivInstructionHandler *, 32> immediate_forms(std::index_sequence<Forms...>) {
  return {{immediate_handler<Loop, uint32_t(Forms)>...}};
}

}  // namespace

const SkivDecodeForms SkivDecode_RegisterForms = {
    {register_forms<0>(std::make_index_sequence<32>()), register_forms<1>(std::make_index_sequence<32>())}};
const SkivDecodeForms SkivDecode_ImmediateForms = {
    {immediate_forms<0>(std::make_index_sequence<32>()), immediate_forms<1>(std::make_index_sequence<32>())}};
