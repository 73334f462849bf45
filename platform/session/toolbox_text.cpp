// The toolbox-made text buffer.
#include "toolbox_text.h"

namespace debug_session {

// Owns one toolbox buffer from construction to destruction. The entries are kept by reference, so
// they must outlive this object, with the library still loaded. If the buffer cannot be made,
// empty answers null and text an empty string.
ToolboxText::ToolboxText(const ToolboxEntries &toolbox, int size) : toolbox_(toolbox) {
  if (toolbox_.has(Export::Dbg_NewBuf) && toolbox_.get<Export::Dbg_NewBuf>()(&buffer_, size) != 0) buffer_ = nullptr;
}

ToolboxText::~ToolboxText() {
  if (buffer_ && toolbox_.has(Export::Dbg_FreeBuf)) toolbox_.get<Export::Dbg_FreeBuf>()(buffer_);
}

Dbg_Buf *ToolboxText::empty() {
  if (!buffer_ || !buffer_->data || buffer_->size <= 0) return nullptr;
  buffer_->length = 0;
  buffer_->data[0] = '\0';
  return buffer_;
}

std::string ToolboxText::text() const {
  if (!buffer_ || !buffer_->data || buffer_->length <= 0) return std::string();
  // A length at or past the size is cut: size 1024 and length 1024 give 1023.
  int32_t length = buffer_->length < buffer_->size ? buffer_->length : buffer_->size - 1;
  std::string text(buffer_->data, size_t(length));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace debug_session
