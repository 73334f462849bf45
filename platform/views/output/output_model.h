// The lines of the Output view, without windows: each record of the site
// manager (kind 1 the engine's messages, 2 the target's console output)
// adds its text's lines at the bottom; the lines are copied as one text
// and cleared.
#ifndef QOR_VIEWS_OUTPUT_OUTPUT_MODEL_H
#define QOR_VIEWS_OUTPUT_OUTPUT_MODEL_H

#include <cstddef>
#include <string>
#include <vector>

struct OutputLine {
  long kind;
  std::string text;
};

class OutputModel {
 public:
  // Adds one line for every line of the text (ended by "\n" or "\r\n"; a
  // last line without an end counts, an empty text is one empty line); a
  // tab becomes spaces to the next multiple of tab_size (a tab size below 1
  // keeps the tab).  Answers how many lines were added.
  size_t Add(long kind, const std::string &text, int tab_size = 8);
  void Clear() { m_lines.clear(); }
  const std::vector<OutputLine> &Lines() const { return m_lines; }
  // The texts of the lines at the indices (in the order given; indices out
  // of range are skipped), each ended by "\r\n", as the clipboard takes them.
  std::string CopyText(const std::vector<size_t> &indices) const;
  // Every line, as CopyText.
  std::string CopyAll() const;

 private:
  std::vector<OutputLine> m_lines;
};

// A line's tabs expanded to the next multiple of tab_size.
std::string ExpandTabs(const std::string &line, int tab_size);

#endif
