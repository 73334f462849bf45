// The text form of session files: how stored values become lines and lines
// become values again, and how the INI document reads, edits and writes
// text.  Expected lines are worked out by hand from the format: "dw" + name
// with the signed decimal, "bi" + name with 'A' + low nibble, 'A' + high
// nibble per byte, strings as they are unless empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_text.h"

namespace session_text_test {

using vyx_session::decode_binary_letters;
using vyx_session::decode_session_line;
using vyx_session::decode_signed_decimal;
using vyx_session::encode_binary_letters;
using vyx_session::encode_session_value;
using vyx_session::IniDocument;
using vyx_session::SessionLine;
using vyx_session::SessionValue;

std::vector<uint8_t> bytes_of(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

struct EncodeCase {
  const char *name;
  uint32_t type;
  std::vector<uint8_t> data;
  bool written;
  const char *line_name;
  const char *line_text;
};

const EncodeCase kEncodeCases[] = {
    {"Count", vyx_session::kValueDword, {0xFF, 0xFF, 0xFF, 0xFF}, true, "dwCount", "-1"},
    {"Width", vyx_session::kValueDword, {0x2C, 0x01, 0x00, 0x00}, true, "dwWidth", "300"},
    {"Low", vyx_session::kValueDword, {0x00, 0x00, 0x00, 0x80}, true, "dwLow", "-2147483648"},
    {"Short", vyx_session::kValueDword, {0x01, 0x00}, false, "", ""},
    {"Data", vyx_session::kValueBinary, {0x00, 0xFF, 0x10}, true, "biData", "AAPPAB"},
    {"One", vyx_session::kValueBinary, {0x3C}, true, "biOne", "MD"},
    {"None", vyx_session::kValueBinary, {}, true, "biNone", ""},
    {"Path", vyx_session::kValueString, bytes_of(std::string("C:\\src\\main.c\0", 14)), true, "Path",
     "C:\\src\\main.c"},
    {"Empty", vyx_session::kValueString, {0x00}, false, "", ""},
    {"Nothing", vyx_session::kValueString, {}, false, "", ""},
    {"Multi", 7, bytes_of(std::string("a\0b\0\0", 5)), false, "", ""},
    {"Expand", 2, bytes_of(std::string("%TEMP%\0", 7)), false, "", ""},
};

TEST(SessionValueTest, StoredValuesBecomeTheirLines) {
  for (const EncodeCase &c : kEncodeCases) {
    SCOPED_TRACE(c.name);
    SessionLine line;
    ASSERT_EQ(encode_session_value(c.name, c.type, c.data.data(), c.data.size(), line), c.written);
    if (!c.written) continue;
    EXPECT_EQ(line.name, c.line_name);
    EXPECT_EQ(line.text, c.line_text);
  }
}

struct DecodeCase {
  const char *name;
  const char *text;
  uint32_t type;
  const char *value_name;
  uint32_t number;
  std::vector<uint8_t> bytes;
  const char *string;
};

const DecodeCase kDecodeCases[] = {
    {"dwCount", "-1", vyx_session::kValueDword, "Count", 0xFFFFFFFFu, {}, ""},
    {"dwWidth", "300", vyx_session::kValueDword, "Width", 300, {}, ""},
    {"biData", "AAPPAB", vyx_session::kValueBinary, "Data", 0, {0x00, 0xFF, 0x10}, ""},
    // An odd last letter is ignored: five letters are two bytes.
    {"biOdd", "AAPPA", vyx_session::kValueBinary, "Odd", 0, {0x00, 0xFF}, ""},
    // Strings whose names begin with the prefixes come back as numbers and bytes.
    {"dwarf", "12", vyx_session::kValueDword, "arf", 12, {}, ""},
    {"binder", "MD", vyx_session::kValueBinary, "nder", 0, {0x3C}, ""},
    // Names of two characters or fewer stay strings.
    {"dw", "5", vyx_session::kValueString, "dw", 0, {}, "5"},
    {"bi", "AB", vyx_session::kValueString, "bi", 0, {}, "AB"},
    {"x", "y", vyx_session::kValueString, "x", 0, {}, "y"},
    // The writers' prefixes are small letters; other spellings are names.
    {"DWCount", "3", vyx_session::kValueString, "DWCount", 0, {}, "3"},
    {"Title", "Main\twindow \xC4\xE9", vyx_session::kValueString, "Title", 0, {}, "Main\twindow \xC4\xE9"},
};

TEST(SessionValueTest, LinesBecomeTheirValues) {
  for (const DecodeCase &c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    SessionValue value = decode_session_line(c.name, c.text);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.name, c.value_name);
    if (c.type == vyx_session::kValueDword) {
      EXPECT_EQ(value.number, c.number);
    } else if (c.type == vyx_session::kValueBinary) {
      EXPECT_EQ(value.bytes, c.bytes);
    } else {
      EXPECT_EQ(value.text, c.string);
    }
  }
}

TEST(SessionValueTest, BinaryLettersAreLowNibbleFirst) {
  const uint8_t all[] = {0x01, 0x10, 0xAB, 0x7F};
  // 0x01: 'B' 'A'; 0x10: 'A' 'B'; 0xAB: 'L' 'K'; 0x7F: 'P' 'H'.
  EXPECT_EQ(encode_binary_letters(all, 4), "BAABLKPH");
  EXPECT_EQ(decode_binary_letters("BAABLKPH"), std::vector<uint8_t>(all, all + 4));
  // Letters outside A..P still give a byte: ('Z' - 'A') + 16 * ('Z' - 'A')
  // = 425 = 0x1A9, and '0' - 'A' = -17 = 0xEF modulo 256.
  EXPECT_EQ(decode_binary_letters("ZZ"), std::vector<uint8_t>{0xA9});
  EXPECT_EQ(decode_binary_letters("0A"), std::vector<uint8_t>{0xEF});
  EXPECT_TRUE(decode_binary_letters("A").empty());
}

struct NumberCase {
  const char *text;
  uint32_t value;
};

const NumberCase kNumberCases[] = {
    {"-1", 0xFFFFFFFFu},
    {"0", 0},
    {"  42abc", 42},
    {"+7", 7},
    {"", 0},
    {"x12", 0},
    {"2147483647", 0x7FFFFFFFu},
    {"99999999999999999999", 0x7FFFFFFFu},
    {"-2147483648", 0x80000000u},
    {"-99999999999999999999", 0x80000000u},
    {"- 5", 0},
};

TEST(SessionValueTest, NumbersReadAsSignedDecimal) {
  for (const NumberCase &c : kNumberCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode_signed_decimal(c.text), c.value);
  }
}

TEST(IniDocumentTest, ReadsSectionsAndLinesAsTheProfileFunctionsDo) {
  const std::string text =
      "Stray=before any section\r\n"
      "[Root]\r\n"
      "dwCount=-1\r\n"
      "; a comment\r\n"
      "  [ Interface\\General ]  \r\n"
      "Name =  padded text  \r\n"
      "Quoted=\"kept inside\"\r\n"
      "Single='one'\r\n"
      "Half=\"open\r\n"
      "Bare\r\n"
      "Tabbed=a\tb\r\n"
      "\r\n"
      "[root]\r\n"
      "dwCount=7\r\n"
      "Extra=merged\n"
      "[Broken\r\n"
      "Lost=1\r\n"
      "[Last]\r\n"
      "End=no newline";
  IniDocument doc(text);
  EXPECT_EQ(doc.section_names(), (std::vector<std::string>{"Root", "Interface\\General", "Last"}));

  std::vector<SessionLine> root = doc.section_lines("ROOT");
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0].name, "dwCount");
  EXPECT_EQ(root[0].text, "-1");  // the first line of a name counts
  EXPECT_EQ(root[1].name, "Extra");
  EXPECT_EQ(root[1].text, "merged");

  std::vector<SessionLine> general = doc.section_lines("interface\\general");
  ASSERT_EQ(general.size(), 6u);
  EXPECT_EQ(general[0].name, "Name");
  EXPECT_EQ(general[0].text, "padded text");
  EXPECT_EQ(general[1].text, "kept inside");
  EXPECT_EQ(general[2].text, "one");
  EXPECT_EQ(general[3].text, "\"open");
  EXPECT_EQ(general[4].name, "Bare");
  EXPECT_EQ(general[4].text, "");
  EXPECT_EQ(general[5].text, "a\tb");

  std::vector<SessionLine> last = doc.section_lines("Last");
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].text, "no newline");
  EXPECT_FALSE(doc.has_section("Broken"));
  EXPECT_TRUE(doc.section_lines("Missing").empty());
}

TEST(IniDocumentTest, EditsAndWritesText) {
  IniDocument doc("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
  doc.set_line("a", "X", "changed");  // the line of that name, in any case
  doc.set_line("A", "z", "3");
  doc.set_line("C", "w", "");
  doc.remove_section("b");
  doc.remove_section("not there");
  EXPECT_EQ(doc.text(), "[A]\r\nx=changed\r\nz=3\r\n[C]\r\nw=\r\n");
  // After a removal the remaining sections are still found.
  doc.set_line("c", "v", "4");
  EXPECT_EQ(doc.section_lines("C").size(), 2u);
  EXPECT_EQ(IniDocument().text(), "");
}

TEST(IniDocumentTest, WrittenTextReadsBackTheSame) {
  IniDocument doc;
  doc.set_line("Root", "dwCount", "-1");
  doc.set_line("Breakpoints\\3", "biData", "AAPPAB");
  doc.set_line("Breakpoints\\3", "Expr", "a[i] == 'x'");
  IniDocument again(doc.text());
  EXPECT_EQ(again.section_names(), doc.section_names());
  std::vector<SessionLine> lines = again.section_lines("Breakpoints\\3");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "a[i] == 'x'");
}

}  // namespace session_text_test
