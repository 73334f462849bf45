// The text form of a session file: INI text with one section per key of the
// instance subtree ("Root" for the top key) and one line per value.  The
// document reads and writes the text the way the platform's private-profile
// functions do, so that files written by other copies of the debugger read
// the same; the value codec turns registry values into lines and back
// ("dw" + name for 32-bit values, "bi" + name for binary ones).
// Plain C++: the registry and the file system are the caller's.
#ifndef VYX_ENGINE_STORAGE_FORMAT_SESSION_TEXT_H
#define VYX_ENGINE_STORAGE_FORMAT_SESSION_TEXT_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vyx_session {

// The stored value types the text form carries (the registry's type codes).
enum : uint32_t {
  kValueString = 1,  // REG_SZ
  kValueBinary = 3,  // REG_BINARY
  kValueDword = 4,   // REG_DWORD
};

// The section that holds the values of the top key.
constexpr const char kRootSection[] = "Root";

// One name=text line of a section.
struct SessionLine {
  std::string name;
  std::string text;
};

// A value as loading stores it.
struct SessionValue {
  uint32_t type = kValueString;
  std::string name;
  std::string text;            // kValueString
  uint32_t number = 0;         // kValueDword
  std::vector<uint8_t> bytes;  // kValueBinary
};

// The line a stored value becomes; false when the value is not written (an
// empty string, a 32-bit value of another size, any other type).  A
// string's text ends at its first NUL.
bool encode_session_value(const std::string &name, uint32_t type, const uint8_t *data, size_t length,
                          SessionLine &line);
// The value a line is loaded as: a name longer than two characters that
// begins "dw" is a 32-bit value, "bi" a binary one (both under the name
// without the prefix); any other line is a string under its own name.
SessionValue decode_session_line(const std::string &name, const std::string &text);

// Two capital letters per byte: 'A' + low four bits, then 'A' + high four
// bits.
std::string encode_binary_letters(const uint8_t *data, size_t length);
// floor(n / 2) bytes of n letters, byte i = (letter[2i] - 'A') +
// 16 * (letter[2i+1] - 'A') modulo 256; an odd last letter is ignored.
std::vector<uint8_t> decode_binary_letters(const std::string &text);
// A signed decimal number as the C library's strtol reads it (leading blanks,
// a sign, the digits up to the first other character; out-of-range numbers
// held at the 32-bit limits), as the 32 bits stored.
uint32_t decode_signed_decimal(const std::string &text);

// An INI text.  Section and value names compare without regard to case
// (ASCII letters); a section that appears twice is one section, and of a name
// that appears twice in a section the first line counts.  Reading trims
// blanks around names and texts, drops one pair of matching quotes around a
// text, and skips comment lines (";") and lines before the first section.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(const std::string &text);

  // The section names in the order of their first appearance.
  std::vector<std::string> section_names() const;
  // The lines of a section (none for a section that is not there).
  std::vector<SessionLine> section_lines(const std::string &section) const;
  // Whether the section exists.
  bool has_section(const std::string &section) const;

  // Removes a section with its lines.
  void remove_section(const std::string &section);
  // Sets a line: replaces the text of a line of that name, else appends the
  // line to the section, else appends the section to the document.
  void set_line(const std::string &section, const std::string &name, const std::string &text);

  // The document as text: "[section]", then "name=text" lines, each line
  // ended by CR LF.
  std::string text() const;

 private:
  struct Section {
    std::string name;
    std::vector<SessionLine> lines;
    std::map<std::string, size_t> index;  // folded name -> line
  };
  Section *find(const std::string &section);
  const Section *find(const std::string &section) const;
  void reindex();

  std::vector<Section> sections_;
  std::map<std::string, size_t> index_;  // folded name -> section
};

// Whether two names are equal without regard to the case of ASCII letters.
bool same_name(const std::string &a, const std::string &b);

}  // namespace vyx_session

#endif
