// Matching of written Qor mnemonics against the instruction table.
#include "mnemonic_match.h"

#include <cstring>

namespace testkit::asm_ {

// Collects the readings of a mnemonic in table order; encode_qor uses the first one.
std::vector<MnemonicMatch> match_qor_mnemonic(const std::string &mnemonic) {
  std::string text = upper_case(mnemonic);
  std::vector<MnemonicMatch> matches;
  for (const QorRow &row : qor_rows()) {
    // Only a prefix test, so several rows whose names begin alike may each go on to the condition
    // and suffix tests below.
    if (text.compare(0, row.name.size(), row.name) != 0) continue;
    std::string rest = text.substr(row.name.size());
    std::vector<ConditionName> conditions;
    if (row.cond == CondRule::none) {
      // The empty text matches at once in the loop below, so such a row goes straight to its
      // suffix test.
      conditions.push_back(ConditionName{"", 14});
    } else {
      conditions = condition_names();
      if (row.cond == CondRule::coprocessor) conditions.push_back(ConditionName{"2", 15});
    }
    for (const ConditionName &cond : conditions) {
      size_t length = std::strlen(cond.text);
      if (rest.compare(0, length, cond.text) != 0) continue;
      std::string letters = rest.substr(length);
      for (size_t i = 0; i < row.suffixes->count; ++i) {
        const Suffix &suffix = row.suffixes->items[i];
        // The letters left must equal a suffix in full; a stray letter at the end rejects this
        // reading.
        if (letters == suffix.text) matches.push_back(MnemonicMatch{&row, cond.code, suffix.bits});
      }
    }
  }
  return matches;
}

}  // namespace testkit::asm_
