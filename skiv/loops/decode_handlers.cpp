// The tables of data-processing handlers with their operation fixed: each is
// the timed loop's register or immediate form (timed_data_forms.h) made for
// one opcode and S bit.
#include "decode_handlers.h"

#include <stddef.h>

#include <utility>

#include "timed_data_forms.h"

namespace {

template <uint32_t Form>
void register_handler(SkivState *state, uint32_t instruction) {
  skivdata::register_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0>>(state, instruction);
}

template <uint32_t Form>
void immediate_handler(SkivState *state, uint32_t instruction) {
  skivdata::immediate_form<skivdata::FixedOperation<(Form >> 1), (Form & 1u) != 0>>(state, instruction);
}

}  // namespace

namespace {

template <size_t... Forms>
constexpr std::array<SkivInstructionHandler *, 32> register_forms(std::index_sequence<Forms...>) {
  return {{register_handler<uint32_t(Forms)>...}};
}

template <size_t... Forms>
constexpr std::array<SkivInstructionHandler *, 32> immediate_forms(std::index_sequence<Forms...>) {
  return {{immediate_handler<uint32_t(Forms)>...}};
}

}  // namespace

const std::array<SkivInstructionHandler *, 32> SkivDecode_RegisterForms =
    register_forms(std::make_index_sequence<32>());
const std::array<SkivInstructionHandler *, 32> SkivDecode_ImmediateForms =
    immediate_forms(std::make_index_sequence<32>());
