// Text read back into register words by format lists: every item kind, the
// special IEEE forms, refusals, and round trips of rendered text.
#include "regfmt.h"

#include <string.h>

#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "regfmt_test_lists.h"
#include "target_records.h"

namespace {

using namespace regfmt_test;

// The words are given before and after the read, so a row can show which bits a list leaves alone
// and what a refusal does to them.
struct ReadRow {
  const char *what;
  const Dbg_RegFormatItem *list;
  const char *text;
  uint32_t before[2];
  uint32_t after[2];
  int result;
};

// The reader moves the cursor and the list pointer it is given, so it gets local copies and the
// rows stay intact. Both words are compared after a refusal as well. Without a state, the rows
// expect a double's low word in word 0.
void check_rows(const ReadRow *rows, size_t count, DbgProcessorState *state = nullptr) {
  for (size_t i = 0; i < count; ++i) {
    const ReadRow &row = rows[i];
    uint32_t words[2] = {row.before[0], row.before[1]};
    const char *cursor = row.text;
    const Dbg_RegFormatItem *list = row.list;
    EXPECT_EQ(regfmt_from_text(state, &cursor, words, 2, &list), row.result) << row.what;
    EXPECT_EQ(words[0], row.after[0]) << row.what << std::hex << " word 0 is 0x" << words[0];
    EXPECT_EQ(words[1], row.after[1]) << row.what << std::hex << " word 1 is 0x" << words[1];
  }
}

const int kSyntax = ErrMess_Syntax;

// An upper-case letter sets its bit, a lower-case one clears it, and bits the text does not reach
// keep their value. "%NzCvqiFT_USR" sets N and C (0xA0000000), F and T (0x60) and mode 0x10,
// giving 0xA0000070. Fields are stored as they are read: in the row with text left over, mode 0x10
// is already in the word when the extra x is refused. A conditional can be written but not read
// back.
TEST(RegfmtRead, FlagsNamesAndFields) {
  // Four printf forms for a whole word. Literal characters in the form, such as the 0x prefix,
  // must stand in the text as well.
  const Dbg_RegFormatItem hex_dot[] = {I(RegFmt_Word, "%.8lx"), End()};
  const Dbg_RegFormatItem hex_width[] = {I(RegFmt_Word, "%8lx"), End()};
  const Dbg_RegFormatItem hex_prefixed[] = {I(RegFmt_Word, "0x%08lx"), End()};
  const Dbg_RegFormatItem decimal[] = {I(RegFmt_Word, "%d"), End()};
  // what, list, text, before, after, result
  // clang-format off
  const ReadRow rows[] = {
      {"status flags and mode", kStatusList, "%NzCvqiFT_USR", {0, 0}, {0xA0000070, 0}, 0},
      {"status: other bits kept", kStatusList, "%nZCvqIFt_SVC", {0xFFFFFFFF, 0}, {0x67FFFFD3, 0}, 0},
      {"mode name in lower case", kStatusList, "%nzcvqift_svc", {0, 0}, {0x13, 0}, 0},
      {"unknown mode name", kStatusList, "%nzcvqift_XYZ", {0, 0}, {0, 0}, kSyntax},
      {"only N given", kStatusList, "%N", {0x10, 0}, {0x80000010, 0}, 0},
      {"empty text", kStatusList, "", {0x1234, 0}, {0x1234, 0}, 0},
      {"text left over", kStatusList, "%nzcvqift_USRx", {0, 0}, {0x10, 0}, kSyntax},
      {"vector catch with only R set", kVectorCatchList, "%Ruspdaife", {0x1FF, 0}, {0x001, 0}, 0},
      {"vector catch with R alone", kVectorCatchList, "%R", {0x1F0, 0}, {0x1F1, 0}, 0},
      {"fpscr, upper-case name chosen exactly", kFpscrList, "%Nzcv_FZ_RM_<4:2>_IzoUx_izouX", {0, 0}, {0x81B30910, 0}, 0},
      {"fpscr, lower-case name", kFpscrList, "%nzcv_fz_RN_<1:1>_izoux_izoux", {0xFFFFFFFF, 0}, {0x0E08E0E0, 0}, 0},
      {"fpsid fields", kFpsidList, "0x41 01 20a 3", {0, 0}, {0x410120A3, 0}, 0},
      {"%.8lx", hex_dot, "1234abcd", {0, 0}, {0x1234ABCD, 0}, 0},
      {"%8lx", hex_width, "1234abcd", {0, 0}, {0x1234ABCD, 0}, 0},
      {"0x%08lx", hex_prefixed, "0x0000ffff", {0, 0}, {0xFFFF, 0}, 0},
      {"0x%08lx without the prefix", hex_prefixed, "ffff", {7, 0}, {7, 0}, kSyntax},
      {"%d negative", decimal, "-2", {0, 0}, {0xFFFFFFFE, 0}, 0},
      {"group", kGroupList, "<aB>", {1, 0}, {2, 0}, 0},
      {"conditional refused", kConditionalList, "one!", {1, 0}, {1, 0}, kSyntax},
      {"empty list, empty text", kEmptyList, "", {5, 0}, {5, 0}, 0},
      {"empty list, some text", kEmptyList, "x", {5, 0}, {5, 0}, kSyntax},
  };
  // clang-format on
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The field is bit 3, so SN turns 0 into 0x8 and sn turns 0xF into 0x7. The name must be in one
// case throughout; a mixed one is refused and the word stays as it was.
TEST(RegfmtRead, FlagName) {
  const ReadRow rows[] = {
      {"upper case sets the field", kFlagNameList, "SN", {0, 0}, {0x8, 0}, 0},
      {"lower case clears it", kFlagNameList, "sn", {0xF, 0}, {0x7, 0}, 0},
      {"mixed case leaves it", kFlagNameList, "Sn", {0, 0}, {0, 0}, kSyntax},
      {"mixed case leaves it set", kFlagNameList, "sN", {0x8, 0}, {0x8, 0}, kSyntax},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Little-endian target: word 0 is the low word of a double.
TEST(RegfmtRead, Doubles) {
  // A payload has up to five digits before the point for the high word and eight after it for the
  // low word. qnan sets bit 19 of the high word, so 0x12345 becomes 0x92345; snan clears it, so
  // 0xfffff becomes 0x7ffff; plain nan takes the payload as given. A zero payload is refused
  // because those bits would mean infinity. Raw digits fill from the top, which makes 0x1 the word
  // 0x10000000. The refused rows leave both words untouched.
  const ReadRow rows[] = {
      {"quiet NaN with fraction 1", kDoubleList, "%+QNaN:0x00000.00000001", {0, 0}, {1, 0x7FF80000}, 0},
      {"-inf", kDoubleList, "%-inf", {5, 5}, {0, 0xFFF00000}, 0},
      {"snan without payload", kDoubleList, "%snan", {0, 0}, {1, 0x7FF00000}, 0},
      {"qnan without payload", kDoubleList, "%qnan", {0, 0}, {1, 0x7FF80000}, 0},
      {"nan without payload is quiet", kDoubleList, "  %+NaN", {0, 0}, {1, 0x7FF80000}, 0},
      {"Infinity", kDoubleList, "%Infinity", {0, 0}, {0, 0x7FF00000}, 0},
      {"a word that names neither is infinity", kDoubleList, "%Silly", {0, 0}, {0, 0x7FF00000}, 0},
      {"payload", kDoubleList, "%nan:0x12345.6789abcd", {0, 0}, {0x6789ABCD, 0x7FF12345}, 0},
      {"payload made quiet", kDoubleList, "%qnan:12345.6789abcd", {0, 0}, {0x6789ABCD, 0x7FF92345}, 0},
      {"payload made signalling", kDoubleList, "%snan:0xfffff.00000000", {0, 0}, {0, 0x7FF7FFFF}, 0},
      {"nan with a zero payload", kDoubleList, "%nan:0", {3, 3}, {3, 3}, kSyntax},
      {"a digit below bit 0", kDoubleList, "%nan:0x12345.6789abcd0", {3, 3}, {3, 3}, kSyntax},
      {"a non-digit in the payload", kDoubleList, "%nan:0x1g", {3, 3}, {3, 3}, kSyntax},
      {"first letter not I, N, Q or S", kDoubleList, "%xyz", {3, 3}, {3, 3}, kSyntax},
      {"text after infinity", kDoubleList, "%inf junk", {3, 3}, {3, 3}, kSyntax},
      {"2.5", kDoubleList, "2.5", {3, 3}, {0, 0x40040000}, 0},
      {"-2.5 after blanks", kDoubleList, " -2.5", {3, 3}, {0, 0xC0040000}, 0},
      {"not a number", kDoubleList, "abc", {3, 3}, {3, 3}, kSyntax},
      {"text after the number", kDoubleList, "1.0 ", {3, 3}, {3, 3}, kSyntax},
      {"out of range", kDoubleList, "1e999", {3, 3}, {3, 3}, kSyntax},
      {"raw 0x1", kRawDoubleList, "0x1", {3, 3}, {0, 0x10000000}, 0},
      {"raw with a point", kRawDoubleList, "0x12345678.9abcdef0", {3, 3}, {0x9ABCDEF0, 0x12345678}, 0},
      {"raw seventeenth digit", kRawDoubleList, "12345678.9abcdef01", {3, 3}, {3, 3}, kSyntax},
      {"raw non-digit", kRawDoubleList, "0xg", {3, 3}, {3, 3}, kSyntax},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// A number is accepted only if a single holds it exactly, so 0.1 is refused rather than rounded.
// The fraction has 23 bits: payload 0x3fffff with the quiet bit 0x400000 fills it, while 0x800000
// is one bit too high.
TEST(RegfmtRead, Singles) {
  const ReadRow rows[] = {
      {"1.5 is held exactly", kSingleList, "1.5", {0, 0}, {0x3FC00000, 0}, 0},
      {"0.1 is not", kSingleList, "0.1", {7, 0}, {7, 0}, kSyntax},
      {"1e40 overflows a single", kSingleList, "1e40", {7, 0}, {7, 0}, kSyntax},
      {"snan", kSingleList, "%snan", {0, 0}, {0x7F800001, 0}, 0},
      {"full quiet payload", kSingleList, "%qnan:0x3fffff", {0, 0}, {0x7FFFFFFF, 0}, 0},
      {"payload holding the quiet bit", kSingleList, "%nan:0x400000", {0, 0}, {0x7FC00000, 0}, 0},
      {"payload above the fraction", kSingleList, "%nan:0x800000", {7, 0}, {7, 0}, kSyntax},
      {"seventh digit", kSingleList, "%nan:0x1234567", {7, 0}, {7, 0}, kSyntax},
      {"-Infinity", kSingleList, "%-Infinity", {0, 0}, {0xFF800000, 0}, 0},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The texts are valid numbers, so the refusal comes from the position alone. The words are
// numbered 0 and 1; a double starting at word 1 would also need word 2.
TEST(RegfmtRead, ItemsOutsideTheValueAreRefused) {
  const Dbg_RegFormatItem beyond[] = {I(RegFmt_Word, "%d", 2), End()};
  const Dbg_RegFormatItem double_at_end[] = {I(RegFmt_IeeeDouble, "%g", 1), End()};
  const ReadRow rows[] = {
      {"word 2 of two", beyond, "3", {1, 1}, {1, 1}, kSyntax},
      {"double at the last word", double_at_end, "1.0", {1, 1}, {1, 1}, kSyntax},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Text written by a list reads back into the same words.
TEST(RegfmtRead, RoundTrips) {
  // The words hold no bits that their list does not show, since such bits would be lost in the
  // text. The NaNs 0xFFF12345 and 0xFFA00003 have a clear quiet bit, so they also prove that a
  // signalling NaN comes back with its payload and sign.
  struct Row {
    const Dbg_RegFormatItem *list;
    uint32_t words[2];
  } rows[] = {
      {kStatusList, {0x600000D3, 0}},
      {kVectorCatchList, {0x155, 0}},
      {kFpscrList, {0x81B30910, 0}},
      {kFpsidList, {0x410120A3, 0}},
      {kDoubleList, {1, 0x7FF80000}},
      {kDoubleList, {0x9999999A, 0x3FB99999}},
      {kDoubleList, {0x6789ABCD, 0xFFF12345}},
      {kRawDoubleList, {0x89ABCDEF, 0x01234567}},
      {kSingleList, {0x3E800000, 0}},
      {kSingleList, {0xFFA00003, 0}},
      {kFlagNameList, {0x8, 0}},
  };
  // The same function writes with 1 and reads with 0 as its second argument; reading passes 0 for
  // the buffer size. The words read into start at zero, so a matching bit must have come from the
  // text.
  for (const auto &row : rows) {
    uint32_t words[2] = {row.words[0], row.words[1]};
    char text[128];
    ASSERT_EQ(regfmt_default_format(nullptr, 1, text, sizeof text, words, 2, row.list), 0);
    uint32_t back[2] = {0, 0};
    EXPECT_EQ(regfmt_default_format(nullptr, 0, text, 0, back, 2, row.list), 0) << text;
    EXPECT_EQ(back[0], row.words[0]) << text;
    EXPECT_EQ(back[1], row.words[1]) << text;
  }
}

// Gives the reader a state with a controller but no converter; a test sets the byte order or the
// converter it needs. The fixture is built anew for each test, so these settings do not carry
// over.
class RegfmtReadProcessor : public ::testing::Test {
 protected:
  void SetUp() override { state_.controller = &controller_; }

  // Stands in for a target's own float format. It stores a marker, the high word, the low word and
  // a second marker, so a test can see that four words arrived in order.
  static int double_to_image(DbgProcessorState *, void *image, double value) {
    uint64_t bits;
    // Copies the bit pattern; a cast to an integer would convert the number instead.
    memcpy(&bits, &value, sizeof bits);
    uint32_t *words = static_cast<uint32_t *>(image);
    words[0] = 2;
    words[1] = uint32_t(bits >> 32);
    words[2] = uint32_t(bits);
    words[3] = 0x77;
    return 0;
  }

  DbgProcessorState state_ = {};
  DbgController controller_ = {};
};

// The texts are taken from the Doubles test; with a big-endian controller the same values must
// land with their two words exchanged.
TEST_F(RegfmtReadProcessor, BigEndianTargetTakesTheHighWordFirst) {
  controller_.byte_order = DbgOrder_Big;
  const ReadRow rows[] = {
      {"quiet NaN", kDoubleList, "%+QNaN:0x00000.00000001", {0, 0}, {0x7FF80000, 1}, 0},
      {"2.5", kDoubleList, "2.5", {3, 3}, {0x40040000, 0}, 0},
      {"raw", kRawDoubleList, "0x12345678.9abcdef0", {3, 3}, {0x12345678, 0x9ABCDEF0}, 0},
  };
  check_rows(rows, sizeof rows / sizeof rows[0], &state_);
}

// The text is parsed to a double and handed to the state's converter. -2.5 has the high word
// 0xC0040000 and the low word 0, which stand between the two markers.
TEST_F(RegfmtReadProcessor, ProcessorFloatThroughTheConverter) {
  state_.ops.double_to_fp = double_to_image;
  uint32_t words[4] = {9, 9, 9, 9};
  const char *cursor = "-2.5";
  const Dbg_RegFormatItem *list = kProcessorFloatList;
  EXPECT_EQ(regfmt_from_text(&state_, &cursor, words, 4, &list), 0);
  EXPECT_EQ(words[0], 2u);
  EXPECT_EQ(words[1], 0xC0040000u);
  EXPECT_EQ(words[2], 0u);
  EXPECT_EQ(words[3], 0x77u);
  // The first read moved both the cursor and the list pointer, so both are set again before the
  // next one.
  cursor = "1.5x";
  list = kProcessorFloatList;
  EXPECT_EQ(regfmt_from_text(&state_, &cursor, words, 4, &list), ErrMess_Syntax);
}

// A missing converter is not an error: the read returns 0 and the words keep their old contents,
// so a caller cannot tell from the result that nothing was stored.
TEST_F(RegfmtReadProcessor, ProcessorFloatWithoutConverterStoresNothing) {
  uint32_t words[4] = {9, 9, 9, 9};
  const char *cursor = "1.5";
  const Dbg_RegFormatItem *list = kProcessorFloatList;
  EXPECT_EQ(regfmt_from_text(&state_, &cursor, words, 4, &list), 0);
  for (uint32_t word : words) EXPECT_EQ(word, 9u);
}

}  // namespace
