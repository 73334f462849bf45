// The encoders of the Qor instruction forms, one group per file, and what they share.
#pragma once

#include "operand_checks.h"
#include "qor_table.h"

#include <cstdint>

namespace testkit::asm_ {

struct QorInstruction {
  const QorRow &row;
  uint32_t bits;  // the row's bits with the condition field and the suffix bits
  uint32_t cond;  // condition field (14 when none was written)
  const OperandReader &ops;
  uint32_t address;
};

// qor_transfer_encoder.cpp: single, halfword, exclusive, preload and block transfers.
uint32_t encode_transfer_form(const QorInstruction &in);
// coprocessor_encoder.cpp: generic coprocessor, accumulator, Kyn and Ostra forms.
uint32_t encode_coprocessor_form(const QorInstruction &in);
// media_encoder.cpp: extend, unpack, pack and saturate forms.
uint32_t encode_media_form(const QorInstruction &in);

// Core registers into the row's fields, in operand order, from operand `first`.
uint32_t place_registers(const QorInstruction &in, size_t first = 0);

}  // namespace testkit::asm_
