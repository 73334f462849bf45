// Format lists as data: their lengths, heap copies that own their texts and
// render the same, and the refusal of a copy that cannot be held.
#include "regfmt.h"

#include <string.h>

#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "regfmt_test_lists.h"

namespace {

using namespace regfmt_test;

// The length counts the closing end items too, both the list's own and those of its sub-lists,
// which is why the empty list has length 1.
TEST(RegfmtList, Lengths) {
  struct Row {
    const char *what;
    const Dbg_RegFormatItem *list;
    int length;
  } rows[] = {
      {"empty", kEmptyList, 1}, {"status", kStatusList, 6}, {"conditional with two sub-lists", kConditionalList, 7},
      {"group", kGroupList, 6}, {"fpscr", kFpscrList, 15},
  };
  for (const Row &row : rows) EXPECT_EQ(regfmt_list_length(row.list), row.length) << row.what;
  // A conditional is followed by two sub-lists, each with its own end. Here the second one holds a
  // group, so three ends come in a row before "z": the inner group's, the second sub-list's and
  // the outer group's.
  const Dbg_RegFormatItem nested[] = {
      I(RegFmt_Group), I(RegFmt_Conditional, "c", 0, 1, 1),
      Lit("a"),        End(),
      I(RegFmt_Group), Lit("b"),
      End(),           End(),
      End(),           Lit("z"),
      End(),
  };
  EXPECT_EQ(regfmt_list_length(nested), 11);
}

// Renders one word without a processor state; the second argument 1 selects writing, and 0 would
// read the text back.
std::string render(const Dbg_RegFormatItem *list, uint32_t word) {
  char text[128];
  EXPECT_EQ(regfmt_default_format(nullptr, 1, text, sizeof text, &word, 1, list), 0);
  return text;
}

// A copy must stay usable after its source is gone, so texts are compared by address as well as by
// content. The mixed list adds kinds that need separate handling, among them a name table and a
// conditional with a nested group.
TEST(RegfmtList, CloneOwnsItsTexts) {
  const Dbg_RegFormatItem mixed[] = {
      I(RegFmt_Field, "%lx", 0, 28, 31),
      I(RegFmt_Conditional, "bit0", 0, 0, 0),
      Lit("one"),
      End(),
      I(RegFmt_Group),
      Lit("zero"),
      End(),
      End(),
      I(RegFmt_FlagName, "sn", 0, 3, 3),
      I(RegFmt_Names, kRoundingNames, 0, 22, 23),
      I(RegFmt_LettersLowFirst, "izoux", 0, 8, 12),
      End(),
  };
  const Dbg_RegFormatItem *sources[] = {kStatusList, kFpscrList, mixed};
  for (const Dbg_RegFormatItem *source : sources) {
    Dbg_RegFormatItem *copy = nullptr;
    ASSERT_EQ(regfmt_clone_list(nullptr, &copy, source), 0);
    ASSERT_NE(copy, nullptr);
    int length = regfmt_list_length(source);
    ASSERT_EQ(regfmt_list_length(copy), length);
    for (int i = 0; i < length; ++i) {
      const Dbg_RegFormatItem &from = source[i], &to = copy[i];
      EXPECT_EQ(to.kind, from.kind);
      EXPECT_EQ(to.word, from.word);
      EXPECT_EQ(to.low_bit, from.low_bit);
      EXPECT_EQ(to.high_bit, from.high_bit);
      // These first kinds keep the source's pointer, so whatever it points at has to outlive the
      // copy. The other kinds get storage of their own.
      switch (from.kind) {
        case RegFmt_Word:
        case RegFmt_Field:
        case RegFmt_Conditional:
        case RegFmt_Group:
        case RegFmt_End: EXPECT_EQ(to.text, from.text) << "item " << i << " shares its text"; break;
        case RegFmt_Names: {
          EXPECT_NE(to.text, from.text) << "item " << i;
          const char *const *names = static_cast<const char *const *>(from.text);
          const char *const *copies = static_cast<const char *const *>(to.text);
          // The table has one entry for each value of the field: bits 22 to 23 give 1 << 2, or
          // four names. The table and its names are copied separately, and a null entry stays
          // null.
          size_t count = size_t(1) << (from.high_bit - from.low_bit + 1);
          for (size_t n = 0; n < count; ++n) {
            if (names[n] == nullptr) {
              EXPECT_EQ(copies[n], nullptr);
            } else {
              EXPECT_NE(copies[n], names[n]);
              EXPECT_STREQ(copies[n], names[n]);
            }
          }
          break;
        }
        default:
          EXPECT_NE(to.text, from.text) << "item " << i << " owns a copy";
          EXPECT_STREQ(static_cast<const char *>(to.text), static_cast<const char *>(from.text));
      }
    }
    // Bit 0 is clear in two of these words and set in the other two, so the conditional in the
    // mixed list is rendered both ways.
    for (uint32_t word : {0x00000000u, 0x600000D3u, 0x81B30910u, 0xFFFFFFFFu})
      EXPECT_EQ(render(copy, word), render(source, word));
    regfmt_free_list(nullptr, copy);
  }
}

// The table here has just two names, so the refusal must come from the field's width, before the
// names are read; going through 2^21 entries would run far past the array.
TEST(RegfmtList, CloneRefusesATableItCannotHold) {
  const char *const names[] = {"a", "b"};
  // A 21-bit name field would need a table of 2^21 names.
  const Dbg_RegFormatItem too_wide[] = {Lit("x"), I(RegFmt_Names, names, 0, 0, 20), End()};
  // Starts as a non-null pointer so that the null found afterwards proves the refused clone stored
  // it.
  Dbg_RegFormatItem *copy = reinterpret_cast<Dbg_RegFormatItem *>(1);
  EXPECT_EQ(regfmt_clone_list(nullptr, &copy, too_wide), ErrMess_OutOfStore);
  EXPECT_EQ(copy, nullptr);
}

}  // namespace
