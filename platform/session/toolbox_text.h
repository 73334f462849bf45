// A text buffer made by the toolbox (Dbg_NewBuf) for the calls that write
// their answers into one, freed by it again.
#ifndef DEBUG_SESSION_TOOLBOX_TEXT_H
#define DEBUG_SESSION_TOOLBOX_TEXT_H

#include <string>

#include "toolbox_entries.h"

namespace debug_session {

class ToolboxText {
 public:
  explicit ToolboxText(const ToolboxEntries &toolbox, int size = 1024);
  ~ToolboxText();
  ToolboxText(const ToolboxText &) = delete;
  ToolboxText &operator=(const ToolboxText &) = delete;

  // The buffer, emptied; null when the toolbox could not make one.
  Dbg_Buf *empty();
  // What the buffer holds, without trailing line ends.
  std::string text() const;

 private:
  const ToolboxEntries &toolbox_;
  Dbg_Buf *buffer_ = nullptr;
};

}  // namespace debug_session

#endif
