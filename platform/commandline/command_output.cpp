// The plain-text output forms: register values laid out in columns, rows of
// memory words, and an "ADDRESS [COUNT]" argument taken apart.
#include "command_output.h"

#include <stdio.h>

#include "command_parser.h"

namespace command_line {
namespace {

// Registers gather in a pending line that is handed over when it is full, when a wide value cuts
// it short or when the caller finishes; register_lines runs that whole loop, while memory_lines
// formats its rows directly. Argument splitting uses the parser's own trimming and word rules, so
// both agree on what a blank is.
constexpr size_t kWordsPerLine = 4;

void pad_to(std::string &text, size_t start, size_t width) {
  // A text as wide as its column or wider gets no blank after it: spsr_fiq in width 5 runs
  // straight into its value.
  if (text.size() - start < width) text.append(width - (text.size() - start), ' ');
}

}  // namespace

const ColumnLayout kRegisterColumns = {5, 12, 4, 12};
const ColumnLayout kFPRegisterColumns = {7, 26, 2, 0};

bool split_address_and_count(const std::string &arguments, std::string &address, std::string &count) {
  const std::string text = trimmed(arguments);
  const std::vector<std::string> words = split_words(text);
  if (words.size() < 2) {
    address = text;
    count.clear();
    return false;
  }
  // The text is trimmed, so its last word ends it.
  count = words.back();
  // Cutting by the count's length, not rejoining words, keeps inner blanks: "buffer + 4 8" gives
  // "buffer + 4".
  address = trimmed(text.substr(0, text.size() - count.size()));
  return true;
}

void RegisterColumns::take_line(std::string &line) {
  while (!pending_.empty() && pending_.back() == ' ') pending_.pop_back();
  // The swap leaves the caller's old text in pending_, so the clear has to follow it.
  line.swap(pending_);
  pending_.clear();
  on_line_ = 0;
}

bool RegisterColumns::add(const std::string &name, const std::string &value, std::string &line) {
  const size_t start = pending_.size();
  pending_ += name;
  pad_to(pending_, start, layout_.name_width);
  const size_t value_start = pending_.size();
  pending_ += value;
  pad_to(pending_, value_start, layout_.value_width);
  // Counting comes first, so the fourth register itself ends a line of four. In kRegisterColumns a
  // 12-character value also does, as it fills its column and leaves no gap.
  if (++on_line_ < layout_.per_line && (layout_.full_value == 0 || value.size() < layout_.full_value)) return false;
  take_line(line);
  return !line.empty();
}

bool RegisterColumns::finish(std::string &line) {
  take_line(line);
  return !line.empty();
}

std::vector<std::string> register_lines(const std::vector<RegisterText> &registers, const ColumnLayout &layout) {
  std::vector<std::string> lines;
  RegisterColumns columns(layout);
  std::string line;
  for (const RegisterText &reg : registers)
    if (columns.add(reg.name, reg.value, line)) lines.push_back(line);
  if (columns.finish(line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> memory_lines(uint32_t address, const std::vector<uint32_t> &words) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < words.size(); i += kWordsPerLine) {
    char text[16];
    // The cast wraps the sum to 32 bits: 0xfffffff8 + 16 prints as 0x00000008.
    snprintf(text, sizeof text, "0x%08lx:", static_cast<unsigned long>(uint32_t(address + 4 * i)));
    std::string line = text;
    for (size_t j = i; j < words.size() && j < i + kWordsPerLine; ++j) {
      snprintf(text, sizeof text, " %08lx", static_cast<unsigned long>(words[j]));
      line += text;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace command_line
