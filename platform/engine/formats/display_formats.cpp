// The Generic control's formats: the table, the text of a value in a format
// and a typed text read back.
#include "display_formats.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "fpconv.h"
#include "softfp.h"
#include "value_types.h"

namespace display_formats {

// Turns a value's bits into text and typed text back into bits. The table drives the lists of
// formats and the lookup of a format by name; a row of size 0 applies to every size, and rows that
// differ in size share one id. chosen_format settles which format applies, format_value writes the
// text and read_typed_value reverses it, both masking integers to the value's size. Floating point
// goes through the softfp and fpconv routines, with a double carried as two 32-bit halves.
const FormatEntry kFormatEntries[] = {
    {Format_Character, "char", "Character", "Text", 1},
    {Format_Hexadecimal, "hex", "Hexadecimal", "Integer", 1},
    {Format_Signed, "signed", "Signed decimal", "Integer", 1},
    {Format_Unsigned, "unsigned", "Unsigned decimal", "Integer", 1},
    {Format_Octal, "octal", "Octal", "Integer", 1},
    {Format_Binary, "binary", "Binary", "Integer", 1},
    {Format_Hexadecimal, "hex", "Hexadecimal", "Integer", 2},
    {Format_Signed, "signed", "Signed decimal", "Integer", 2},
    {Format_Unsigned, "unsigned", "Unsigned decimal", "Integer", 2},
    {Format_Octal, "octal", "Octal", "Integer", 2},
    {Format_Binary, "binary", "Binary", "Integer", 2},
    {Format_Q15, "Q15", "Q15 fraction", "Fixed point", 2},
    {Format_Hexadecimal, "hex", "Hexadecimal", "Integer", 4},
    {Format_Signed, "signed", "Signed decimal", "Integer", 4},
    {Format_Unsigned, "unsigned", "Unsigned decimal", "Integer", 4},
    {Format_Octal, "octal", "Octal", "Integer", 4},
    {Format_Binary, "binary", "Binary", "Integer", 4},
    {Format_Q31, "Q31", "Q31 fraction", "Fixed point", 4},
    {Format_Float, "float", "Float", "Floating point", 4},
    {Format_Hexadecimal, "hex", "Hexadecimal", "Integer", 8},
    {Format_Signed, "signed", "Signed decimal", "Integer", 8},
    {Format_Unsigned, "unsigned", "Unsigned decimal", "Integer", 8},
    {Format_Octal, "octal", "Octal", "Integer", 8},
    {Format_Binary, "binary", "Binary", "Integer", 8},
    {Format_Double, "double", "Double", "Floating point", 8},
    {Format_Boolean, "bool", "Boolean", "", 0},
    {Format_Enumeration, "enum", "Enumeration name", "", 0},
    {Format_String, "string", "String", "Text", 0},
};
const size_t kFormatEntryCount = sizeof kFormatEntries / sizeof kFormatEntries[0];

namespace {

// The default styles by their ids.
enum { StyleDouble = 0, StyleFloat = 1, StyleQ15 = 2, StyleQ31 = 3, StyleHex = 4, StyleDecimal = 5 };

// Sizes from 1 to 8 stand and others become 4, which keeps the shift counts in mask_of and
// signed_of within 64 bits.
uint32_t usable_size(uint32_t size) { return size >= 1 && size <= 8 ? size : 4; }

// Eight bytes need their own case, since shifting a 64-bit number by 64 is undefined. Two bytes
// give 0xFFFF.
uint64_t mask_of(uint32_t size) { return size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * size)) - 1; }

// Extends the sign bit of the given size: 0xFF in one byte has 0x80 set, so the upper bits are
// filled and the result is -1. The size must be at least 1.
int64_t signed_of(uint64_t data, uint32_t size) {
  uint64_t value = data & mask_of(size);
  uint64_t sign = uint64_t(1) << (8 * size - 1);
  if (size < 8 && (value & sign)) value |= ~mask_of(size);
  return int64_t(value);
}

// Splits the bits without converting them, so it serves integers and doubles alike: the double
// 1.5, 0x3FF8000000000000, gives a low half of 0 and a high half of 0x3FF80000.
Dbg_Int64 int64_of(uint64_t value) { return Dbg_Int64{uint32_t(value), int32_t(uint32_t(value >> 32))}; }

uint64_t value_of(const Dbg_Int64 &value) { return uint64_t(value.lo) | (uint64_t(uint32_t(value.hi)) << 32); }

// The format may be a user's style. One that fpconv cannot apply, or whose result it reports as
// failed, shows "?".
std::string format_double(const Dbg_Int64 &value, const char *format) {
  char text[128];
  if (fpconv_format_double(text, sizeof text, format, &value) < 0) return "?";
  return text;
}

std::string format_integer(uint64_t value, const char *format) {
  Dbg_Int64 number = int64_of(value);
  char text[128];
  if (fpconv_format_int64(text, sizeof text, format, &number) < 0) return "?";
  return text;
}

// Pads to two digits a byte, so 10 in four bytes is 0x0000000A; the longest result, for eight
// bytes, takes 18 characters.
std::string hexadecimal(uint64_t data, uint32_t size) {
  char text[24];
  snprintf(text, sizeof text, "0x%0*llX", int(2 * size), static_cast<unsigned long long>(data & mask_of(size)));
  return text;
}

// Looks at the low byte alone. Printable ASCII appears as itself, 0x41 as 'A', and other bytes as
// an escape, 0x0A as '\x0A'.
std::string character(uint64_t data) {
  unsigned c = unsigned(data & 0xFF);
  char text[16];
  if (c >= 0x20 && c < 0x7F)
    snprintf(text, sizeof text, "'%c'", char(c));
  else
    snprintf(text, sizeof text, "'\\x%02X'", c);
  return text;
}

// Writes the highest bit first and keeps leading zeros: 5 in one byte is 0b00000101.
std::string binary(uint64_t data, uint32_t size) {
  std::string text = "0b";
  for (int bit = int(8 * size) - 1; bit >= 0; --bit) text += (data >> bit) & 1 ? '1' : '0';
  return text;
}

// A fraction of fixed point: the signed number over 2 to the fraction bits.
Dbg_Int64 fraction(uint64_t data, uint32_t size, int fraction_bits) {
  // The size must be at most 4 for the number to fit. As an example, 0x4000 with 15 fraction bits
  // is 16384 / 32768, or 0.5.
  int32_t numerator = int32_t(signed_of(data, size));
  Dbg_Int64 top, bottom, result;
  softfp_int32_to_double(&top, &numerator);
  // 2^31 does not fit a 32-bit number: it is divided by 2^30 and by 2.
  uint32_t power = uint32_t(1) << (fraction_bits > 30 ? 30 : fraction_bits);
  softfp_uint32_to_double(&bottom, &power);
  softfp_double_div(&result, &top, &bottom);
  if (fraction_bits > 30) {
    uint32_t two = 2;
    Dbg_Int64 two_double;
    softfp_uint32_to_double(&two_double, &two);
    softfp_double_div(&result, &result, &two_double);
  }
  return result;
}

// Compares without regard to case. The casts to unsigned char matter, as tolower is undefined for
// negative characters.
bool same_text(const char *a, const std::string &b) {
  size_t length = strlen(a);
  if (length != b.size()) return false;
  for (size_t i = 0; i < length; ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Text made of nothing but blanks gives an empty string, which the caller reports as no value.
std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string bytes_text(uint32_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

// Reads an integer literal: a sign, then "0x" hexadecimal, "0b" binary or
// decimal digits, or a character in quotes.  False when the text is none;
// overflow says it does not fit in 64 bits.
bool read_integer(const std::string &text, uint64_t &magnitude, bool &negative, bool &overflow) {
  magnitude = 0;
  negative = false;
  overflow = false;
  // The quoted form holds exactly one character, so 'A' gives 65; an escape such as '\x0A' is not
  // read.
  if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
    magnitude = static_cast<unsigned char>(text[1]);
    return true;
  }
  size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  unsigned base = 10;
  // The prefix counts only when something follows it, so "0x" alone is read as decimal and fails
  // at the x.
  if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  } else if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'b' || text[at + 1] == 'B')) {
    base = 2;
    at += 2;
  }
  if (at >= text.size()) return false;
  for (; at < text.size(); ++at) {
    int c = static_cast<unsigned char>(text[at]);
    unsigned digit;
    if (isdigit(c))
      digit = unsigned(c - '0');
    else if (isxdigit(c))
      digit = unsigned(tolower(c) - 'a' + 10);
    else
      return false;
    if (digit >= base) return false;
    // Tests before multiplying, as the product would wrap. The loop goes on after an overflow, so
    // a bad character later in the text still makes it no number at all.
    if (magnitude > (~uint64_t(0) - digit) / base) overflow = true;
    magnitude = magnitude * base + digit;
  }
  return true;
}

// Selects the formats read_typed_value reads as integers; the ones left out are handled as text,
// floating point or fractions.
bool is_integer_format(FormatId format) {
  switch (format) {
    case Format_Hexadecimal:
    case Format_Signed:
    case Format_Unsigned:
    case Format_Binary:
    case Format_Octal:
    case Format_Character:
    case Format_Boolean:
    case Format_Enumeration: return true;
    default: return false;
  }
}

}  // namespace

// The natural format of a type. An integer of one byte is taken as a character and a wider one as
// hexadecimal; a type not listed here is hexadecimal too.
FormatId default_format(int32_t type, uint32_t size) {
  switch (type) {
    case engine::ValueType_Character: return Format_Character;
    case engine::ValueType_Single: return Format_Float;
    case engine::ValueType_Double: return Format_Double;
    case engine::ValueType_Text:
    case engine::ValueType_Text | engine::ValueType_StringPointer: return Format_String;
    case engine::ValueType_Enumeration: return Format_Enumeration;
    case engine::ValueType_Signed:
    case engine::ValueType_Unsigned: return size == 1 ? Format_Character : Format_Hexadecimal;
    default: return Format_Hexadecimal;
  }
}

// An external name takes precedence over the menu option, even when it matches no row, in which
// case the type decides. The first matching row is enough, because rows with the same key share an
// id.
FormatId chosen_format(uint32_t menu_option, const std::string &external_name, int32_t type, uint32_t size) {
  if (!external_name.empty()) {
    for (size_t i = 0; i < kFormatEntryCount; ++i) {
      const FormatEntry &entry = kFormatEntries[i];
      if (same_text(entry.key, external_name) || same_text(entry.caption, external_name)) return entry.id;
    }
    return default_format(type, size);
  }
  // Just the range is checked, not whether the table offers the format for this size. An option
  // outside it, such as 0xFFFFFFFF, means no choice.
  if (menu_option >= Format_Hexadecimal && menu_option <= Format_Q31) return FormatId(menu_option);
  return default_format(type, size);
}

// A default format is resolved first, so the switch works with a concrete one. A style the user
// has set replaces the built-in format in the cases that look for one.
std::string format_value(const ValueToShow &value, FormatId format, const DefaultStyles &styles) {
  if (format == Format_Default) format = default_format(value.type, value.size);
  uint32_t size = usable_size(value.size);
  uint64_t data = value.data;
  switch (format) {
    case Format_Hexadecimal:
      if (styles.set[StyleHex]) return format_integer(data & mask_of(size), styles.text[StyleHex].c_str());
      return hexadecimal(data, size);
    case Format_Signed:
      if (styles.set[StyleDecimal])
        return format_integer(uint64_t(signed_of(data, size)), styles.text[StyleDecimal].c_str());
      return std::to_string(signed_of(data, size));
    case Format_Unsigned: return std::to_string(static_cast<unsigned long long>(data & mask_of(size)));
    case Format_Octal: {
      char text[32];
      snprintf(text, sizeof text, "0%llo", static_cast<unsigned long long>(data & mask_of(size)));
      return text;
    }
    case Format_Binary: return binary(data, size);
    case Format_Character: return character(data);
    case Format_String: return "\"" + value.text + "\"";
    case Format_Float: {
      // The low 32 bits are a single's bit pattern, not a number to convert. Nine significant
      // digits are enough to tell any two singles apart, and seventeen do the same for doubles.
      uint32_t single = uint32_t(data);
      Dbg_Int64 wide;
      softfp_single_to_double_raw(&single, &wide);
      return format_double(wide, styles.set[StyleFloat] ? styles.text[StyleFloat].c_str() : "%.9g");
    }
    case Format_Double:
      return format_double(int64_of(data), styles.set[StyleDouble] ? styles.text[StyleDouble].c_str() : "%.17g");
    case Format_Boolean: return (data & mask_of(size)) ? "true" : "false";
    // Without a name from the engine the signed number is shown.
    case Format_Enumeration: return value.text.empty() ? std::to_string(signed_of(data, size)) : value.text;
    case Format_Q15:
      return format_double(fraction(data, 2, 15), styles.set[StyleQ15] ? styles.text[StyleQ15].c_str() : "%.6g");
    case Format_Q31:
      return format_double(fraction(data, 4, 31), styles.set[StyleQ31] ? styles.text[StyleQ31].c_str() : "%.9g");
    case Format_Default: break;
  }
  return hexadecimal(data, size);
}

// Reverses format_value. On refusal accepted stays unset and message says why; the caller must
// check it before using data or text.
TypedValue read_typed_value(const std::string &typed, FormatId format, int32_t type, uint32_t size) {
  TypedValue out;
  std::string text = trimmed(typed);
  if (format == Format_Default) format = default_format(type, size);
  size = usable_size(size);
  // Comes before the test for empty text, because an empty string is a valid one, and keeps the
  // typed text with its outer blanks.
  if (format == Format_String) {
    out.accepted = true;
    out.text = typed;
    return out;
  }
  if (text.empty()) {
    out.message = "No value was typed";
    return out;
  }
  // Other texts for a Boolean fall through to the integer reading, so 1 and 0 work as well.
  if (format == Format_Boolean && (text == "true" || text == "false")) {
    out.accepted = true;
    out.data = text == "true" ? 1 : 0;
    return out;
  }
  if (is_integer_format(format)) {
    uint64_t magnitude = 0;
    bool negative = false, overflow = false;
    // The base comes from the text's prefix, not from the format: "10" typed into a hexadecimal
    // field is ten. An enumeration takes its number, as names are not looked up.
    if (!read_integer(text, magnitude, negative, overflow)) {
      out.message = "'" + text + "' is not a number";
      return out;
    }
    // A value fits when it is at most the size's largest unsigned number,
    // or, negative, at least its smallest signed one.
    bool fits = !overflow && (negative ? magnitude <= (uint64_t(1) << (8 * size - 1)) : magnitude <= mask_of(size));
    // One byte therefore takes -128 to 255: 300 is above 0xFF and is refused.
    if (!fits) {
      out.message = "The value " + text + " does not fit in " + bytes_text(size);
      return out;
    }
    out.accepted = true;
    // Negation is done in unsigned arithmetic, where wrapping is defined: -128 in one byte becomes
    // 0x80.
    out.data = (negative ? uint64_t(0) - magnitude : magnitude) & mask_of(size);
    return out;
  }
  // Floating point and fractions: the toolbox's reading of decimal text.
  Dbg_Int64 number;
  const char *end = nullptr;
  int read = fpconv_parse_double(text.c_str(), &number, &end);
  // The whole text must be used up, so a number followed by other characters is refused, not cut
  // short.
  if (read == FpConv_NoNumber || !end || *end != '\0') {
    out.message = "'" + text + "' is not a number";
    return out;
  }
  if (read == FpConv_Overflow) {
    out.message = "The value " + text + " is too large";
    return out;
  }
  if (format == Format_Float) {
    uint32_t single = 0;
    // The typed number is narrowed to a single and its bit pattern stored, matching how
    // format_value reads it.
    softfp_double_to_single(&number, &single);
    out.data = single;
  } else if (format == Format_Double) {
    out.data = value_of(number);
  } else {
    // A fraction of Q15 or Q31: from -1 up to just below 1.
    int bits = format == Format_Q15 ? 15 : 31;
    Dbg_Int64 scale, scaled;
    uint32_t power = uint32_t(1) << (bits > 30 ? 30 : bits);
    softfp_uint32_to_double(&scale, &power);
    softfp_double_mul(&scaled, &number, &scale);
    if (bits > 30) {
      uint32_t two = 2;
      Dbg_Int64 two_double;
      softfp_uint32_to_double(&two_double, &two);
      softfp_double_mul(&scaled, &scaled, &two_double);
    }
    Dbg_Int64 whole;
    int64_t limit = int64_t(1) << bits;
    // For Q15 the limit is 32768: 1 scales to exactly that and is refused, while -1 gives -32768
    // and is accepted. A failed conversion is tested first, so the result is not used then.
    if (softfp_double_to_int64(&whole, &scaled) != 0 || int64_t(value_of(whole)) >= limit ||
        int64_t(value_of(whole)) < -limit) {
      out.message = "The value " + text + " is not a fraction from -1 to 1";
      return out;
    }
    // The mask keeps the two's complement bits of the format's own width: 0.5 in Q15 is 0x4000 and
    // -1 is 0x8000.
    out.data = value_of(whole) & mask_of(format == Format_Q15 ? 2 : 4);
  }
  out.accepted = true;
  return out;
}

}  // namespace display_formats
