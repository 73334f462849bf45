// The text form of a session file: the value codec and the INI document.
#include "session_text.h"

#include <cstdio>

namespace vyx_session {

namespace {

// The range is spelled out instead of using tolower, so the locale plays no part and bytes above
// 0x7F pass unchanged.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(const std::string &name) {
  std::string out(name);
  for (char &c : out) c = fold(c);
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Works on the half-open range [begin, end) of the text. Both loops stop where the bounds meet, so
// a range of blanks gives an empty string.
std::string trimmed(const std::string &text, size_t begin, size_t end) {
  while (begin < end && is_blank(text[begin])) begin++;
  while (end > begin && is_blank(text[end - 1])) end--;
  return text.substr(begin, end - begin);
}

// The writers put the prefixes in small letters; other names keep their case.
bool has_prefix(const std::string &name, const char *prefix) {
  // More than two characters are required so that a name remains once the prefix is cut off; a
  // line named just "dw" stays a string.
  return name.size() > 2 && name[0] == prefix[0] && name[1] == prefix[1];
}

}  // namespace

bool same_name(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// ------------------------------------------------------------------ values

std::string encode_binary_letters(const uint8_t *data, size_t length) {
  std::string text;
  text.reserve(2 * length);
  for (size_t i = 0; i < length; i++) {
    // Four bits are 0 to 15 and so give 'A' to 'P'. The byte 0x3C becomes "MD": 12 is 'M', 3 is
    // 'D'.
    text += static_cast<char>('A' + (data[i] & 0xF));
    text += static_cast<char>('A' + (data[i] >> 4));
  }
  return text;
}

std::vector<uint8_t> decode_binary_letters(const std::string &text) {
  // The division rounds down, which keeps index 2 * i + 1 inside the text for every byte.
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); i++) {
    // Letters below 'A' wrap around as unsigned numbers, and the cast to a byte keeps the low
    // eight bits. Nothing is rejected here, so a caller gets a byte for every pair.
    unsigned low = static_cast<unsigned char>(text[2 * i]) - 'A';
    unsigned high = static_cast<unsigned char>(text[2 * i + 1]) - 'A';
    bytes[i] = static_cast<uint8_t>(low + 16 * high);
  }
  return bytes;
}

uint32_t decode_signed_decimal(const std::string &text) {
  size_t i = 0;
  while (i < text.size() &&
         (is_blank(text[i]) || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
    i++;
  bool negative = false;
  // At most one sign is taken. In "- 5" the blank after it ends the number, and the result is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude is held just past the limit, so long runs of digits end
  // there.
  const int64_t limit = negative ? INT64_C(2147483648) : INT64_C(2147483647);
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Holding the magnitude at the limit after each digit keeps the next step at 21474836489 at
    // most, far inside 64 bits, however many digits follow.
    if (magnitude > limit) magnitude = limit;
  }
  int64_t value = negative ? -magnitude : magnitude;
  // The conversion is modulo 2^32, so -1 is stored as 0xFFFFFFFF.
  return static_cast<uint32_t>(value);
}

bool encode_session_value(const std::string &name, uint32_t type, const uint8_t *data, size_t length,
                          SessionLine &line) {
  switch (type) {
    case kValueString: {
      size_t end = 0;
      while (end < length && data[end] != 0) end++;
      // A false return leaves the caller's line untouched, here and in the other refused cases.
      if (end == 0) return false;
      line.name = name;
      line.text.assign(reinterpret_cast<const char *>(data), end);
      return true;
    }
    case kValueBinary:
      // An empty binary value is still written, as a name with no text, unlike an empty string.
      line.name = "bi" + name;
      line.text = encode_binary_letters(data, length);
      return true;
    case kValueDword: {
      if (length != 4) return false;
      // The bytes are joined lowest first, independent of the machine's own order: 2C 01 00 00 is
      // 0x12C, or 300.
      uint32_t value = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                       static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
      char text[16];
      // The cast to int32_t has to come before long. Where long has 64 bits, 0xFFFFFFFF would
      // otherwise print as 4294967295 instead of -1.
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
      line.name = "dw" + name;
      line.text = text;
      return true;
    }
    default: return false;
  }
}

// The name alone decides the type. Only the member belonging to that type is filled; the others
// keep their defaults.
SessionValue decode_session_line(const std::string &name, const std::string &text) {
  SessionValue value;
  if (has_prefix(name, "dw")) {
    value.type = kValueDword;
    value.name = name.substr(2);
    value.number = decode_signed_decimal(text);
  } else if (has_prefix(name, "bi")) {
    value.type = kValueBinary;
    value.name = name.substr(2);
    value.bytes = decode_binary_letters(text);
  } else {
    value.type = kValueString;
    value.name = name;
    value.text = text;
  }
  return value;
}

// ------------------------------------------------------------------ the document

IniDocument::IniDocument(const std::string &text) {
  // This points into sections_, which may move its elements when it grows. It is therefore set
  // anew after each push_back.
  Section *current = nullptr;  // lines before the first section are not read
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // The next line's start is fixed before a CR is cut from this one. Without a final LF it
    // becomes size + 1, which ends the loop.
    size_t next = end + 1;
    if (end > pos && text[end - 1] == '\r') end--;
    size_t begin = pos;
    pos = next;
    while (begin < end && is_blank(text[begin])) begin++;
    if (begin == end || text[begin] == ';') continue;
    if (text[begin] == '[') {
      // The last "]" of the line closes the name.
      size_t close = end - 1;
      while (close > begin && text[close] != ']') close--;
      // Reached when the line has no "]" after its "[", as in "[Broken".
      if (close <= begin) {
        current = nullptr;  // a broken header: its lines belong to no section
        continue;
      }
      std::string name = trimmed(text, begin + 1, close);
      // A header seen before leads back to its first section, so later lines are added there.
      current = find(name);
      if (current == nullptr) {
        // The size before push_back is the position the new section will take, so the index entry
        // must be made first.
        index_[folded(name)] = sections_.size();
        sections_.push_back(Section{name, {}, {}});
        current = &sections_.back();
      }
      continue;
    }
    if (current == nullptr) continue;
    // The first "=" divides the line; later ones belong to the text, as in "Expr=a[i] == 'x'". A
    // line without one is a name with empty text.
    size_t equals = begin;
    while (equals < end && text[equals] != '=') equals++;
    std::string name, value;
    if (equals == end) {
      name = trimmed(text, begin, end);
    } else {
      name = trimmed(text, begin, equals);
      value = trimmed(text, equals + 1, end);
      // Trimming came first, so blanks inside the quotes survive. The size test stops a lone quote
      // from matching itself as both ends.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    }
    std::string key = folded(name);
    if (current->index.count(key)) continue;  // the first line of a name counts
    current->index[key] = current->lines.size();
    current->lines.push_back(SessionLine{name, value});
  }
}

IniDocument::Section *IniDocument::find(const std::string &section) {
  auto it = index_.find(folded(section));
  // The pointer holds only until a section is added or removed.
  return it == index_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Section *IniDocument::find(const std::string &section) const {
  auto it = index_.find(folded(section));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

// The index stores positions, and erasing a section moves the later ones down by one. Without a
// rebuild their names would lead to the wrong section or past the end.
void IniDocument::reindex() {
  index_.clear();
  for (size_t i = 0; i < sections_.size(); i++) index_[folded(sections_[i].name)] = i;
}

std::vector<std::string> IniDocument::section_names() const {
  std::vector<std::string> names;
  for (const Section &section : sections_) names.push_back(section.name);
  return names;
}

std::vector<SessionLine> IniDocument::section_lines(const std::string &section) const {
  const Section *found = find(section);
  return found ? found->lines : std::vector<SessionLine>();
}

bool IniDocument::has_section(const std::string &section) const { return find(section) != nullptr; }

void IniDocument::remove_section(const std::string &section) {
  auto it = index_.find(folded(section));
  if (it == index_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex();
}

void IniDocument::set_line(const std::string &section, const std::string &name, const std::string &text) {
  Section *found = find(section);
  if (found == nullptr) {
    // As in the constructor, the position is recorded before the section is appended.
    index_[folded(section)] = sections_.size();
    sections_.push_back(Section{section, {}, {}});
    found = &sections_.back();
  }
  std::string key = folded(name);
  auto it = found->index.find(key);
  if (it != found->index.end()) {
    // Only the text changes: the line keeps its place and the spelling of its name, so setting "X"
    // on a line "x" leaves "x".
    found->lines[it->second].text = text;
    return;
  }
  found->index[key] = found->lines.size();
  found->lines.push_back(SessionLine{name, text});
}

// Sections and lines come out in stored order, the order in which each was first read or set.
std::string IniDocument::text() const {
  std::string out;
  for (const Section &section : sections_) {
    out += "[" + section.name + "]\r\n";
    for (const SessionLine &line : section.lines) out += line.name + "=" + line.text + "\r\n";
  }
  return out;
}

}  // namespace vyx_session
