// The lines of the Output view.
#include "output_model.h"

// Turns raw text into stored lines and back into clipboard text. Add splits at line ends and
// passes each line through ExpandTabs, so tab stops count from the line's own start: with size 8,
// "a\tb" gets seven spaces after the a. The copy methods join stored lines, so tabs come out as
// spaces.
std::string ExpandTabs(const std::string &line, int tab_size) {
  if (tab_size < 1 || line.find('\t') == std::string::npos) return line;
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    size_t next = (out.size() / static_cast<size_t>(tab_size) + 1) * static_cast<size_t>(tab_size);
    out.append(next - out.size(), ' ');
  }
  return out;
}

size_t OutputModel::Add(long kind, const std::string &text, int tab_size) {
  size_t added = 0;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only one carriage return before the line end is dropped; others stay in the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The end of the last line of a text ended by a line end adds nothing.
    if (end == std::string::npos && start > 0 && start == text.size()) break;
    m_lines.push_back({kind, ExpandTabs(line, tab_size)});
    ++added;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return added;
}

std::string OutputModel::CopyText(const std::vector<size_t> &indices) const {
  std::string text;
  for (size_t index : indices) {
    // Skips an index with no line, so a stale selection cannot read past the end.
    if (index >= m_lines.size()) continue;
    text += m_lines[index].text;
    text += "\r\n";
  }
  return text;
}

std::string OutputModel::CopyAll() const {
  std::string text;
  for (const OutputLine &line : m_lines) {
    text += line.text;
    text += "\r\n";
  }
  return text;
}
