// Splits a Qor mnemonic as written (name, condition letters, suffix letters)
// into the table row it names.
#pragma once

#include "qor_table.h"
#include "text_case.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

struct MnemonicMatch {
  const QorRow *row = nullptr;
  uint32_t cond = 14;        // condition field; 14 when no letters were written
  uint32_t suffix_bits = 0;  // bits of the suffix letters
};

// Every reading of the mnemonic (any letter case); empty when it names nothing.
std::vector<MnemonicMatch> match_qor_mnemonic(const std::string &mnemonic);

}  // namespace testkit::asm_
