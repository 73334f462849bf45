// Every row of the Qor instruction table, with every condition and suffix it
// takes, must be read back as that row and nothing else: no spelling may be ambiguous.
#include "mnemonic_match.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

using namespace testkit::asm_;

TEST(MnemonicTable, EverySpellingNamesExactlyItsRow) {
  for (const QorRow &row : qor_rows()) {
    std::vector<ConditionName> conditions;
    // These rows take no condition letters, yet the matcher must still report condition 14 for
    // them.
    if (row.cond == CondRule::none)
      conditions.push_back(ConditionName{"", 14});
    else
      conditions = condition_names();
    // With the extra entry, MCR is also tried as MCR2, which must give code 15.
    if (row.cond == CondRule::coprocessor) conditions.push_back(ConditionName{"2", 15});
    for (const ConditionName &cond : conditions) {
      // A row is spelled only through its suffix items, so one that takes no letters needs an item
      // with empty text to be tested at all.
      for (size_t i = 0; i < row.suffixes->count; ++i) {
        const Suffix &suffix = row.suffixes->items[i];
        std::string text = row.name + cond.text + suffix.text;
        SCOPED_TRACE(text);
        std::vector<MnemonicMatch> matches = match_qor_mnemonic(text);
        ASSERT_EQ(matches.size(), 1u);
        // Comparing addresses works because qor_rows returns a reference to one table that is
        // built once.
        EXPECT_EQ(matches[0].row, &row);
        EXPECT_EQ(matches[0].cond, cond.code);
        EXPECT_EQ(matches[0].suffix_bits, suffix.bits);
        std::string lower = text;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(match_qor_mnemonic(lower).size(), 1u);
      }
    }
  }
}

TEST(MnemonicTable, ConditionComesBeforeTheSuffix) {
  struct Case {
    const char *text;
    const char *name;
    uint32_t cond;
  };
  // Letters that belong to the row name stay in front of the condition: SMLABBEQ is SMLABB with
  // EQ, while LDREQB is LDR, EQ and suffix B. BLS must be B with LS, not BL followed by a stray S.
  const Case cases[] = {
      {"LDREQB", "LDR", 0},      {"MOVNES", "MOV", 1}, {"LDMEQIA", "LDM", 0},
      {"SMLABBEQ", "SMLABB", 0}, {"BLS", "B", 9},      {"BLLS", "BL", 9},
      {"FADDSEQ", "FADDS", 0},   {"LDFEQS", "LDF", 0}, {"MCR2", "MCR", 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<MnemonicMatch> matches = match_qor_mnemonic(c.text);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].row->name, c.name);
    EXPECT_EQ(matches[0].cond, c.cond);
  }
}

}  // namespace
