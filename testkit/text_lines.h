// Splits a text that a program printed into its lines, for tests that check
// output line by line; a last line without a newline is kept.
#pragma once

#include <string>
#include <vector>

namespace testkit {

inline std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace testkit
