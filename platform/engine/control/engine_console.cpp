// The engine's console.
#include "engine_console.h"

namespace engine_control {

void EngineConsole::connect(std::function<void(const std::string &)> output,
                            std::function<bool(std::string &)> input) {
  output_ = std::move(output);
  input_ = std::move(input);
}

void EngineConsole::write(const char *text, size_t length) {
  if (!text || !length) return;
  pending_.append(text, length);
  // Several lines go out in one call: "a\nb\nc" hands on "a\nb\n" and keeps "c" pending.
  size_t end = pending_.rfind('\n');
  if (end == std::string::npos) return;
  std::string lines = pending_.substr(0, end + 1);
  pending_.erase(0, end + 1);
  if (output_) output_(lines);
}

void EngineConsole::flush() {
  if (pending_.empty()) return;
  std::string rest;
  rest.swap(pending_);
  if (output_) output_(rest);
}

int EngineConsole::read_char() {
  if (position_ >= line_.size()) {
    line_.clear();
    position_ = 0;
    std::string typed;
    if (!input_ || !input_(typed)) return -1;
    // The added line end gives even an empty line one character, so the index below stays in
    // range.
    line_ = typed + "\n";
  }
  // The cast makes byte 0xFF read as 255, distinct from the -1 for no input.
  return static_cast<unsigned char>(line_[position_++]);
}

}  // namespace engine_control
