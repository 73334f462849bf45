// Register words written as text by format lists: every item kind, the
// target's word order, the processor's converter, and the bounds of the text
// area and of the register words.
#include "regfmt.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "dbg_errors.h"
#include "regfmt_test_lists.h"
#include "target_records.h"

namespace {

using namespace regfmt_test;

// Renders format lists through regfmt_to_text and compares the text with strings derived by hand
// from the register bits. render() is the path for lists that must succeed: it copies the values
// into a zeroed word array of eight, the most a caller may pass, and fills the text area with '#'
// so that the terminator must come from the code under test. It also requires the list pointer to
// end past the whole list and the cursor to rest on the terminator. The bounds and
// default-procedure tests call the library directly, because they expect error codes and small
// areas.
std::string render(const Dbg_RegFormatItem *list, std::initializer_list<uint32_t> values,
                   DbgProcessorState *state = nullptr, int *result = nullptr) {
  uint32_t words[8] = {};
  size_t count = 0;
  for (uint32_t value : values) words[count++] = value;
  char text[256];
  memset(text, '#', sizeof text);
  char *cursor = text;
  const Dbg_RegFormatItem *after = list;
  int code = regfmt_to_text(state, &cursor, text + sizeof text, words, count, &after);
  EXPECT_EQ(after, list + regfmt_list_length(list));
  EXPECT_EQ(cursor, text + strlen(text));
  if (result != nullptr)
    *result = code;
  else
    EXPECT_EQ(code, 0);
  return text;
}

// One register value and its expected text; what names the row in a failure message, since all
// rows share one assertion.
struct RenderRow {
  const char *what;
  const Dbg_RegFormatItem *list;
  std::initializer_list<uint32_t> words;
  const char *text;
};

TEST(RegfmtRender, EveryKind) {
  const Dbg_RegFormatItem word_decimal[] = {I(RegFmt_Word, "%d"), End()};
  const Dbg_RegFormatItem word_hex[] = {I(RegFmt_Word, "0x%08lx"), End()};
  // In the second fpscr row, 0x81B30910 has bit 31 set (N), bit 24 set (FZ), bits 23-22 equal to 2
  // (RM), bits 18-16 equal to 3 (length name "4") and bits 21-20 equal to 3 (stride name "2").
  // Bits 8 and 11 give "IzoUx", and bit 4 gives "izouX". In the quiet NaN rows the quiet bit is
  // left out of the printed fraction: 0x7FC00001 shows 0x000001, while the signalling 0xFFA00003
  // shows 0x200003.
  const RenderRow rows[] = {
      // Z, C, I and F set; N, V, Q and T clear; mode 0x13.
      {"status word", kStatusList, {0x600000D3}, "%nZCvqIFt_SVC"},
      {"status word, all clear, user mode", kStatusList, {0x00000010}, "%nzcvqift_USR"},
      {"status word with an unnamed mode", kStatusList, {0x00000005}, "%nzcvqift_"},
      {"vector catch bits 0 and 4", kVectorCatchList, {0x011}, "%RuspDaife"},
      {"fpscr cleared", kFpscrList, {0}, "%nzcv_fz_RN_<1:1>_izoux_izoux"},
      {"fpscr", kFpscrList, {0x81B30910}, "%Nzcv_FZ_RM_<4:2>_IzoUx_izouX"},
      {"fpsid fields", kFpsidList, {0x410120A3}, "0x41 01 20a 3"},
      {"word as decimal", word_decimal, {0xFFFFFFFF}, "-1"},
      {"word as hexadecimal", word_hex, {0x1234}, "0x00001234"},
      {"conditional, bit set", kConditionalList, {1}, "one!"},
      {"conditional, bit clear", kConditionalList, {2}, "zero!"},
      {"group", kGroupList, {2}, "<aB>"},
      {"flag name set", kFlagNameList, {0x8}, "SN"},
      {"flag name clear", kFlagNameList, {0x7}, "sn"},
      {"empty list", kEmptyList, {0x1234}, ""},
      // Little-endian target: the first word is the low word.
      {"double 1.0", kDoubleList, {0, 0x3FF00000}, "+1"},
      {"double 0.1", kDoubleList, {0x9999999A, 0x3FB99999}, "+0.10000000000000001"},
      {"double quiet NaN", kDoubleList, {1, 0x7FF80000}, "%+QNaN:0x00000.00000001"},
      {"double signalling NaN", kDoubleList, {0x89ABCDEF, 0xFFF12345}, "%-SNaN:0x12345.89abcdef"},
      {"double -infinity", kDoubleList, {0, 0xFFF00000}, "%-Infinity"},
      {"raw double", kRawDoubleList, {0x9ABCDEF0, 0x12345678}, "0x12345678.9abcdef0"},
      {"single 1.5", kSingleList, {0x3FC00000}, "+1.5"},
      {"single 0.1", kSingleList, {0x3DCCCCCD}, "+0.100000001"},
      {"single quiet NaN", kSingleList, {0x7FC00001}, "%+QNaN:0x000001"},
      {"single signalling NaN", kSingleList, {0xFFA00003}, "%-SNaN:0x200003"},
      {"single -infinity", kSingleList, {0xFF800000}, "%-Infinity"},
  };
  for (const RenderRow &row : rows) EXPECT_EQ(render(row.list, row.words), row.text) << row.what;
}

// Field values: kept up to the high bit, shifted down, rotated left.
TEST(RegfmtRender, FieldsAndRotation) {
  const Dbg_RegFormatItem rotated[] = {I(RegFmt_Field, "0x%.8lx", 0, 0, 22, 9), End()};
  // A field ending at bit 31 is the edge case of the masking, as there are no higher bits to
  // clear.
  const Dbg_RegFormatItem top_field[] = {I(RegFmt_Field, "%lx", 0, 28, 31), End()};
  // 0xC0 in word 1 holds 12 in bits 7-4; word 0 is zero, so reading the wrong word would print 0.
  const Dbg_RegFormatItem second_word[] = {I(RegFmt_Field, "%lu", 1, 4, 7), End()};
  const RenderRow rows[] = {
      // Bits 22-0 rotated left by 9: 0x007FFFFF becomes 0xFFFFFE00.
      {"rotated field", rotated, {0xFFFFFFFF}, "0xfffffe00"},
      {"rotated field, top bit", rotated, {0x00400001}, "0x80000200"},
      {"top four bits", top_field, {0xA0000000}, "a"},
      {"field of the second word", second_word, {0, 0x000000C0}, "12"},
  };
  for (const RenderRow &row : rows) EXPECT_EQ(render(row.list, row.words), row.text) << row.what;
}

// A processor state with a big-endian target and a floating-point converter.
class RegfmtProcessor : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.controller = &controller_;
    // Little-endian is the starting order; a test that needs the other one overrides it before
    // rendering.
    controller_.byte_order = DbgOrder_Little;
  }

  // The converter reads a register image whose second word is a selector.
  static int image_to_double(DbgProcessorState *, double *value, const void *image) {
    const uint32_t *words = static_cast<const uint32_t *>(image);
    // The error path returns before value is written, so the caller has to go by the code alone.
    if (words[1] == 0xBAD) return ErrMess_Overflow;
    uint64_t bits = 0x3FF8000000000000ull;  // 1.5
    memcpy(value, &bits, sizeof bits);
    return 0;
  }

  static int double_to_image(DbgProcessorState *, void *image, double value) {
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    uint32_t *words = static_cast<uint32_t *>(image);
    words[0] = 2;
    words[1] = uint32_t(bits >> 32);
    words[2] = uint32_t(bits);
    words[3] = 0x77;
    return 0;
  }

  // Zero initialisation leaves the converter pointers null, which the test without a converter
  // depends on.
  DbgProcessorState state_ = {};
  DbgController controller_ = {};
};

// The NaN, 1.0 and raw values also appear in EveryKind with their words swapped; the expected
// texts are the same, so only the word order differs.
TEST_F(RegfmtProcessor, BigEndianTargetPutsTheHighWordFirst) {
  controller_.byte_order = DbgOrder_Big;
  EXPECT_EQ(render(kDoubleList, {0x7FF80000, 1}, &state_), "%+QNaN:0x00000.00000001");
  EXPECT_EQ(render(kDoubleList, {0x3FF00000, 0}, &state_), "+1");
  EXPECT_EQ(render(kRawDoubleList, {0x12345678, 0x9ABCDEF0}, &state_), "0x12345678.9abcdef0");
}

TEST_F(RegfmtProcessor, ProcessorFloatThroughTheConverter) {
  state_.ops.fp_to_double = image_to_double;
  EXPECT_EQ(render(kProcessorFloatList, {2, 0, 0, 0}, &state_), "1.5         ");
  // A converter failure is shown as text and does not fail the rendering: render() still expects
  // code 0. The message is not padded to the 12 columns that "%-12g" gives a number.
  EXPECT_EQ(render(kProcessorFloatList, {2, 0xBAD, 0, 0}, &state_), "overflows");
}

// Covers both ways of having no converter: a state whose pointer is null, and no state at all.
// Each must give an empty, terminated string with code 0.
TEST_F(RegfmtProcessor, ProcessorFloatWithoutConverterShowsNothing) {
  EXPECT_EQ(render(kProcessorFloatList, {2, 0, 0, 0}, &state_), "");
  EXPECT_EQ(render(kProcessorFloatList, {2, 0, 0, 0}, nullptr), "");
}

// Nothing is read outside the register's words or a name table.
TEST(RegfmtRender, ItemsOutsideTheValueShowNothing) {
  const char *const two_names[] = {"off", "on"};
  // With one word supplied, index 5 is past the end, -1 is before the start, and the double lacks
  // its second word. The zeros that render() keeps after the supplied words would make an
  // unchecked read of word 5 print "0" between the brackets.
  const Dbg_RegFormatItem beyond_words[] = {
      Lit("["), I(RegFmt_Word, "%d", 5), I(RegFmt_Word, "%d", -1), I(RegFmt_IeeeDouble, "%g", 0), Lit("]"), End()};
  const Dbg_RegFormatItem rotated_index[] = {Lit("["), I(RegFmt_Names, two_names, 0, 0, 0, 4), Lit("]"), End()};
  EXPECT_EQ(render(beyond_words, {7}), "[]");
  // Bit 0 rotated left by 4 is 16, beyond the two names.
  EXPECT_EQ(render(rotated_index, {1}), "[]");
  // An index inside the table must still print, so the bound cannot be met by dropping rotated
  // fields altogether.
  EXPECT_EQ(render(rotated_index, {0}), "[off]");
}

// The text never passes the end of its area.
TEST(RegfmtRender, TextAreaBounds) {
  uint32_t word = 0x600000D3;
  struct Row {
    const char *what;
    const Dbg_RegFormatItem *list;
    size_t size;
    const char *text;
  };
  // The format asks for at least 500 characters, far more than the 64-byte area. The number is
  // dropped whole, whereas the status row shows that letters are cut one by one.
  const Dbg_RegFormatItem wide_double[] = {Lit("x="), I(RegFmt_IeeeDouble, "%500.3f"), End()};
  // A '*' width would make the formatter take an extra int argument, so the item is refused and
  // reported with the same code as a full area.
  const Dbg_RegFormatItem starred[] = {Lit("x="), I(RegFmt_Word, "%*d"), End()};
  // Sizes include the terminator: 6 bytes hold the five characters "%nZCv", and 1 byte holds just
  // the empty string.
  const Row rows[] = {
      {"status cut short", kStatusList, 6, "%nZCv"},
      {"double wider than the area", wide_double, 64, "x="},
      {"refused width", starred, 64, "x="},
      {"one byte", kStatusList, 1, ""},
  };
  for (const Row &row : rows) {
    uint32_t words[2] = {word, 0x3FF00000};
    // Larger than the biggest row size, 64, so that bytes past the stated end belong to the array
    // and can be checked for stray writes.
    char area[80];
    memset(area, '#', sizeof area);
    char *cursor = area;
    const Dbg_RegFormatItem *list = row.list;
    EXPECT_EQ(regfmt_to_text(nullptr, &cursor, area + row.size, words, 2, &list), ErrMess_BufferFull) << row.what;
    EXPECT_STREQ(area, row.text) << row.what;
    // Even when the text is cut short, the list pointer must move past the whole list.
    EXPECT_EQ(list, row.list + regfmt_list_length(row.list)) << row.what;
    for (size_t i = row.size; i < sizeof area; ++i) ASSERT_EQ(area[i], '#') << row.what << " wrote at " << i;
  }
}

TEST(RegfmtRender, DefaultFormatProcedure) {
  uint32_t word = 0x600000D3;
  char text[32];
  EXPECT_EQ(regfmt_default_format(nullptr, 1, text, sizeof text, &word, 1, kStatusList), 0);
  EXPECT_STREQ(text, "%nZCvqIFt_SVC");
  // With size 0 there is no room even for the terminator, so the call must report a full buffer.
  EXPECT_EQ(regfmt_default_format(nullptr, 1, text, 0, &word, 1, kStatusList), ErrMess_BufferFull);
}

}  // namespace
