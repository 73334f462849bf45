// Taking command lines apart.
#include "command_parser.h"

namespace command_line {
namespace {

// Lines and arguments are cut at the blanks defined here, and numbers go through one reader that
// tells a number from one too large and from other text. Counts and locations build on that reader
// and either fill their result or put the problem in words. The return value tells which happened.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit_value(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  // A digit outside the base is refused too: 'a' is 10 in base 16 but -1 in base 10.
  return value >= 0 && unsigned(value) < base ? value : -1;
}

}  // namespace

std::string trimmed(const std::string &text) {
  size_t first = 0, last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool all_digits(const std::string &text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!is_digit(c)) return false;
  return true;
}

bool split_command(const std::string &line, CommandLine &out) {
  std::string text = trimmed(line);
  if (text.empty() || text[0] == '#') return false;
  size_t end = 0;
  while (end < text.size() && !is_blank(text[end])) ++end;
  out.word = text.substr(0, end);
  // For a line of one word, end equals the size, where substr still yields an empty text, so old
  // arguments are cleared.
  out.arguments = trimmed(text.substr(end));
  return true;
}

std::vector<std::string> split_words(const std::string &text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

NumberText read_number(const std::string &text, uint32_t &value) {
  unsigned base = 10;
  size_t i = 0;
  // A bare "0x" is too short for the prefix, so it is read as decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= text.size()) return NumberText::not_a_number;
  uint64_t result = 0;
  bool too_large = false;
  for (; i < text.size(); ++i) {
    int digit = digit_value(text[i], base);
    if (digit < 0) return NumberText::not_a_number;
    // Once past 32 bits the rest is still read, so that a long run of digits
    // is told from a text that is no number at all.
    if (!too_large) {
      // The result is at most 0xFFFFFFFF before this step, so times 16 plus 15 still fits in 64
      // bits.
      result = result * base + unsigned(digit);
      too_large = result > 0xFFFFFFFFull;
    }
  }
  if (too_large) return NumberText::too_large;
  // Only this path writes value; on the other two results the caller's variable keeps what it
  // held.
  value = uint32_t(result);
  return NumberText::number;
}

bool parse_number(const std::string &text, uint32_t &value) {
  return read_number(text, value) == NumberText::number;
}

bool parse_count(const std::string &text, uint32_t largest, uint32_t &count, std::string &problem) {
  uint32_t value = 0;
  NumberText read = read_number(text, value);
  // With a largest of 100, both 101 and 99999999999 are reported here, while 0 and "many" fall to
  // the next check.
  if (read == NumberText::too_large || (read == NumberText::number && value > largest)) {
    problem = "the count '" + text + "' is too large: the largest is " + std::to_string(largest);
    return false;
  }
  if (read != NumberText::number || value == 0) {
    problem = "the count must be a number from 1 to " + std::to_string(largest) + ": '" + text + "'";
    return false;
  }
  count = value;
  return true;
}

bool parse_location(const std::string &text, CodeLocation &out, std::string &problem) {
  std::string location = trimmed(text);
  if (location.empty()) {
    problem = "no location given";
    return false;
  }
  // The blanks of a C++ template's arguments (Ring<int, 8>::push) and of a
  // parameter list (mix(int, int)) are part of the name.
  int depth = 0;
  for (char c : location) {
    if (c == '<' || c == '(') ++depth;
    // An unmatched closer leaves the depth at 0, so the blank in "a> b" is still refused.
    if ((c == '>' || c == ')') && depth > 0) --depth;
    if (is_blank(c) && depth == 0) {
      problem = "a location is one word: '" + location + "'";
      return false;
    }
  }
  out = CodeLocation();
  // Numbers are tried first, so "8000" is an address, not a procedure. 4294967296 does not fit and
  // falls through to become a procedure name.
  if (parse_number(location, out.address)) {
    out.kind = CodeLocation::Address;
    return true;
  }
  size_t colon = location.rfind(':');
  if (colon != std::string::npos && colon + 1 == location.size()) {
    problem = "no line number after ':' in '" + location + "'";
    return false;
  }
  if (colon != std::string::npos && colon > 0 && all_digits(location.substr(colon + 1))) {
    // The text is all digits by now, so parsing fails only when the number exceeds 32 bits.
    if (!parse_number(location.substr(colon + 1), out.line) || out.line == 0) {
      problem = "no such line number in '" + location + "'";
      return false;
    }
    out.kind = CodeLocation::FileLine;
    out.file = location.substr(0, colon);
    return true;
  }
  out.kind = CodeLocation::Procedure;
  out.procedure = location;
  return true;
}

}  // namespace command_line
