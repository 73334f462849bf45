// The macro expander over macros and a text from the input: each line up to
// the first empty one defines a macro ("NAME=body", "NAME(a,b)=body",
// "NAME()=body") or undefines one ("-NAME"); the rest is the text expanded.
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "macro_expand.h"
#include "macro_records.h"

namespace {

// Records and nodes point into these containers. A deque's push_back leaves the elements already
// in it where they are, so the pointers hold as macros are added; a vector of strings could move
// short texts when it grows.
struct Macros {
  std::deque<std::string> texts;
  std::deque<std::vector<const char *>> parameters;
  std::deque<DbgMacroRecord> records;
  std::deque<DbgMacroNode> nodes;
  DbgMacroNode *head = nullptr;

  const char *keep(const std::string &text) {
    texts.push_back(text);
    return texts.back().c_str();
  }

  void add(const std::string &line) {
    DbgMacroRecord record = {};
    if (!line.empty() && line[0] == '-') {
      // An undefinition is a record too, with defined left 0, and joins the list like a
      // definition.
      record.name = keep(line.substr(1));
    } else {
      size_t equals = line.find('=');
      std::string head_text = line.substr(0, equals);
      // The first '=' splits the line, so a body may hold more of them; without one the body is
      // empty.
      record.body = keep(equals == std::string::npos ? "" : line.substr(equals + 1));
      record.defined = 1;
      record.enabled = 1;
      // -1 marks a macro without a parameter list; "NAME()=body" gets 0 instead.
      record.parameter_count = -1;
      size_t open = head_text.find('(');
      if (open != std::string::npos) {
        std::vector<const char *> names;
        std::string list = head_text.substr(open + 1);
        size_t close = list.find(')');
        if (close != std::string::npos) list.resize(close);
        size_t start = 0;
        // "a,b" gives two names. "a," also gives two, the second empty, as start == size still
        // takes a turn.
        while (!list.empty() && start <= list.size()) {
          size_t comma = list.find(',', start);
          names.push_back(keep(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        parameters.push_back(names);
        record.parameter_count = int32_t(names.size());
        // Points into the stored copy, since names ends with this block.
        record.parameters = parameters.back().empty() ? nullptr : parameters.back().data();
        head_text.resize(open);
      }
      record.name = keep(head_text);
    }
    records.push_back(record);
    // The new node goes in front, so the list runs from the last line back to the first.
    nodes.push_back(DbgMacroNode{head, &records.back()});
    head = &nodes.back();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::string input = qorfuzz::text_of(data, size);
  Macros macros;
  size_t at = 0;
  while (at < input.size()) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(at, end - at);
    at = end + 1;
    if (line.empty()) break;
    macros.add(line);
  }
  // at can be one past the end when the last line has no newline, where substr would throw.
  std::string text = at < input.size() ? input.substr(at) : std::string();
  symtest::Toolbox toolbox;
  char *out = nullptr;
  if (macro_expand_list(toolbox.state(), &text[0], &out, macros.head, nullptr) == 0 && out) {
    // The expansion is a terminated text in the expander's buffer.
    volatile size_t length = strlen(out);
    (void)length;
  }
  return 0;
}
