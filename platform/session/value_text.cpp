// Printing values through the toolbox, aggregates element by element.
#include "value_text.h"

#include <vector>

#include "toolbox_text.h"

namespace debug_session {
namespace {

enum {
  MaxElements = 64,  // elements shown of one aggregate; "..." stands for the rest
  MaxDepth = 8       // nesting shown; deeper aggregates are "{...}"
};

// The toolbox's "out of store", for a text buffer that cannot be had.
constexpr int kOutOfStore = 0x1005;

struct AggregateText {
  const Session &session;
  int depth;
  std::vector<std::string> pieces;
  bool cut;
};

int render(const Session &session, Dbg_Value &value, int depth, std::string &text);

int element_text(DbgProcessorState *, Dbg_Value *element, const char *member_name, Dbg_Buf *, void *arg) {
  AggregateText &aggregate = *static_cast<AggregateText *>(arg);
  if (aggregate.pieces.size() >= MaxElements) {
    aggregate.cut = true;
    return 0;
  }
  std::string text;
  if (aggregate.depth >= MaxDepth) {
    text = "{...}";
  } else {
    int result = render(aggregate.session, *element, aggregate.depth + 1, text);
    if (result != 0) text = "<" + aggregate.session.error_text(result) + ">";
  }
  aggregate.pieces.push_back(member_name ? std::string(member_name) + " = " + text : text);
  return 1;
}

int render(const Session &session, Dbg_Value &value, int depth, std::string &text) {
  const ToolboxEntries &toolbox = session.toolbox();
  ToolboxText buffer(toolbox);
  Dbg_Buf *out = buffer.empty();
  if (!out) return kOutOfStore;
  AggregateText aggregate{session, depth, {}, false};
  int result =
      toolbox.get<Export::Dbg_ValToChars>()(session.state(), &value, 0, element_text, &aggregate, nullptr, out);
  if (result != 0) return result;
  if (aggregate.pieces.empty()) {
    text = buffer.text();
    return 0;
  }
  text = "{";
  for (size_t i = 0; i < aggregate.pieces.size(); ++i) text += (i ? ", " : "") + aggregate.pieces[i];
  if (aggregate.cut) text += ", ...";
  text += "}";
  return 0;
}

}  // namespace

int value_text(const Session &session, Dbg_Value &value, std::string &text) {
  return render(session, value, 0, text);
}

}  // namespace debug_session
