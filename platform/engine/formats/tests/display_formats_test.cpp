// The Generic control's formats as tables: (data, size, type, format) to
// text, and typed texts read back into values of a size or refused with
// their message.  Every expected text is worked out by hand.
#include <gtest/gtest.h>

#include "display_formats.h"
#include "value_types.h"

namespace display_formats_test {
namespace {

using namespace display_formats;

// Each row of kShown fills one ValueToShow from data, size, type and text, and shown must match
// the result exactly, quotes and prefixes included. The user's styles stay unset for these rows.
struct ShownCase {
  uint64_t data;
  uint32_t size;
  int32_t type;
  FormatId format;
  const char *text;  // the engine's text of the value
  const char *shown;
};

// The size bounds what counts of data: 0xFFFF in 2 bytes is -1 signed and 65535 unsigned, and
// 0x100 in 1 byte shows as false because its low byte is 0. Q15 divides the signed number by
// 32768, so 0x4000 (16384) gives 0.5; Q31 divides by 2^31, so 0xC0000000 (-2^30) gives -0.5. An
// enumeration value without an engine text falls back to its number.
const ShownCase kShown[] = {
    {0x0000000A, 4, engine::ValueType_Signed, Format_Hexadecimal, "", "0x0000000A"},
    {0xFFFF, 2, engine::ValueType_Signed, Format_Signed, "", "-1"},
    {0xFFFF, 2, engine::ValueType_Unsigned, Format_Unsigned, "", "65535"},
    {0x41, 1, engine::ValueType_Character, Format_Character, "", "'A'"},
    {0x07, 1, engine::ValueType_Character, Format_Character, "", "'\\x07'"},
    {0x3FF8000000000000ull, 8, engine::ValueType_Double, Format_Double, "", "1.5"},
    {0x3FC00000, 4, engine::ValueType_Single, Format_Float, "", "1.5"},
    {2, 4, engine::ValueType_Enumeration, Format_Enumeration, "BLUE", "BLUE"},
    {2, 4, engine::ValueType_Enumeration, Format_Enumeration, "", "2"},
    {5, 1, engine::ValueType_Unsigned, Format_Binary, "", "0b00000101"},
    {8, 4, engine::ValueType_Unsigned, Format_Octal, "", "010"},
    {1, 4, engine::ValueType_Unsigned, Format_Boolean, "", "true"},
    {0x100, 1, engine::ValueType_Unsigned, Format_Boolean, "", "false"},
    {0x4000, 2, engine::ValueType_Signed, Format_Q15, "", "0.5"},
    {0xC0000000, 4, engine::ValueType_Signed, Format_Q31, "", "-0.5"},
    {0, 0, engine::ValueType_Text, Format_String, "abc", "\"abc\""},
    // The default of each type: integers hexadecimal, a byte a character.
    {0x0000000A, 4, engine::ValueType_Signed, Format_Default, "", "0x0000000A"},
    {0x41, 1, engine::ValueType_Unsigned, Format_Default, "", "'A'"},
    {0x3FF8000000000000ull, 8, engine::ValueType_Double, Format_Default, "", "1.5"},
    {0x8000A004, 4, engine::ValueType_Pointer, Format_Default, "", "0x8000A004"},
};

// The rows share one DefaultStyles with no style set, so they pin the built-in texts. EXPECT_EQ
// lets the loop go on after a mismatch, and the expected text names the failing row.
TEST(DisplayFormatsTest, ValuesShowInTheirFormats) {
  DefaultStyles styles;
  for (const ShownCase &c : kShown) {
    ValueToShow value;
    value.data = c.data;
    value.size = c.size;
    value.type = c.type;
    value.text = c.text;
    EXPECT_EQ(format_value(value, c.format, styles), c.shown) << c.shown;
  }
}

// A style is given as a text together with its set flag, under the index listed at DefaultStyles:
// 4 for hexadecimal, 0 for double. The value's type stays 0 throughout, since the format is asked
// for by name and not taken as the type's default.
TEST(DisplayFormatsTest, TheUsersStylesReplaceTheDefaults) {
  DefaultStyles styles;
  styles.text[4] = "%08x";
  styles.set[4] = true;
  styles.text[0] = "%.3f";
  styles.set[0] = true;
  ValueToShow value;
  value.data = 10;
  value.size = 4;
  // The user's %08x replaces the whole built-in text, so the 0x prefix and the capital digits go
  // too: 10 shows as 0000000a and not 0x0000000A.
  EXPECT_EQ(format_value(value, Format_Hexadecimal, styles), "0000000a");
  value.data = 0x3FF8000000000000ull;
  value.size = 8;
  EXPECT_EQ(format_value(value, Format_Double, styles), "1.500");
}

// 0xFFFFFFFF matches no FormatId, so the choice passes to the external name. With that name empty
// or unknown, the type and size decide: hexadecimal for a 4-byte signed number, float for a 4-byte
// single.
TEST(DisplayFormatsTest, AFormatIsChosenByOptionOrExternalName) {
  EXPECT_EQ(chosen_format(Format_Binary, "", engine::ValueType_Signed, 4), Format_Binary);
  EXPECT_EQ(chosen_format(0xFFFFFFFF, "", engine::ValueType_Signed, 4), Format_Hexadecimal) << "the list's -1";
  // The default for this type is hexadecimal, so getting Format_Signed shows that the name was
  // really used.
  EXPECT_EQ(chosen_format(0xFFFFFFFF, "Signed decimal", engine::ValueType_Signed, 4), Format_Signed);
  EXPECT_EQ(chosen_format(0xFFFFFFFF, "DOUBLE", engine::ValueType_Double, 8), Format_Double) << "names without case";
  EXPECT_EQ(chosen_format(0xFFFFFFFF, "no such format", engine::ValueType_Single, 4), Format_Float);
}

// An accepted row has an empty message; a refused row has data 0 and the full message, which
// repeats the typed text.
struct TypedCase {
  const char *typed;
  FormatId format;
  uint32_t size;
  bool accepted;
  uint64_t data;
  const char *message;
};

// A size takes both its signed and its unsigned range: one byte accepts -128 (0x80) up to 255
// (0xFF) even in the signed format, and refuses -129 and 300. 18446744073709551616 is 2^64, one
// more than 64 bits hold, so overflow has to be noticed while the digits are read. For the
// fractions, 0.5 times 32768 is 0x4000, and -0.5 times 2^31 is stored as 0xC0000000.
const TypedCase kTyped[] = {
    {"0x10", Format_Hexadecimal, 4, true, 0x10, ""},
    {"300", Format_Unsigned, 1, false, 0, "The value 300 does not fit in 1 byte"},
    {"300", Format_Hexadecimal, 1, false, 0, "The value 300 does not fit in 1 byte"},
    {"255", Format_Signed, 1, true, 0xFF, ""},
    {"-1", Format_Signed, 2, true, 0xFFFF, ""},
    {"-128", Format_Signed, 1, true, 0x80, ""},
    {"-129", Format_Signed, 1, false, 0, "The value -129 does not fit in 1 byte"},
    {"0x100000000", Format_Hexadecimal, 4, false, 0, "The value 0x100000000 does not fit in 4 bytes"},
    {"18446744073709551616", Format_Unsigned, 8, false, 0, "The value 18446744073709551616 does not fit in 8 bytes"},
    {"0b101", Format_Binary, 1, true, 5, ""},
    {"'A'", Format_Character, 1, true, 0x41, ""},
    {" 12 ", Format_Signed, 4, true, 12, ""},
    {"abc", Format_Signed, 4, false, 0, "'abc' is not a number"},
    {"", Format_Signed, 4, false, 0, "No value was typed"},
    {"true", Format_Boolean, 4, true, 1, ""},
    {"1.5", Format_Double, 8, true, 0x3FF8000000000000ull, ""},
    {"1.5", Format_Float, 4, true, 0x3FC00000, ""},
    {"1.5x", Format_Double, 8, false, 0, "'1.5x' is not a number"},
    {"0.5", Format_Q15, 2, true, 0x4000, ""},
    {"-0.5", Format_Q31, 4, true, 0xC0000000, ""},
    {"1.5", Format_Q15, 2, false, 0, "The value 1.5 is not a fraction from -1 to 1"},
};

TEST(DisplayFormatsTest, TypedTextsAreReadBackOrRefused) {
  for (const TypedCase &c : kTyped) {
    // The type is signed for all the rows, floating point and characters included, so the format
    // has to decide how the text is read.
    TypedValue value = read_typed_value(c.typed, c.format, engine::ValueType_Signed, c.size);
    EXPECT_EQ(value.accepted, c.accepted) << c.typed;
    EXPECT_EQ(value.data, c.data) << c.typed;
    EXPECT_EQ(value.message, c.message) << c.typed;
  }
  // A string comes back in text rather than data, and its size of 0 must not lead to a refusal.
  TypedValue text = read_typed_value("new text", Format_String, engine::ValueType_Text, 0);
  EXPECT_TRUE(text.accepted);
  EXPECT_EQ(text.text, "new text");
}

}  // namespace
}  // namespace display_formats_test
