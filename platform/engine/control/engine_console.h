// The console of the engine's session: what the toolbox and the target
// print goes to the engine's host as console output, a line at a time (the
// rest of a line when the engine flushes it), and what they read comes from
// the lines the host has typed ahead.
#ifndef ENGINE_CONTROL_ENGINE_CONSOLE_H
#define ENGINE_CONTROL_ENGINE_CONSOLE_H

#include <functional>
#include <string>

#include "console.h"

namespace engine_control {

class EngineConsole : public debug_session::Console {
 public:
  // Where the output goes, and where a line of input comes from (false when
  // none is there).
  void connect(std::function<void(const std::string &)> output, std::function<bool(std::string &)> input);

  void write(const char *text, size_t length) override;
  int read_char() override;
  // Hands on what is printed of a line not yet ended.
  void flush();

 private:
  std::function<void(const std::string &)> output_;
  std::function<bool(std::string &)> input_;
  std::string pending_;  // output of a line not yet ended
  std::string line_;     // the rest of the input line being read
  size_t position_ = 0;
};

}  // namespace engine_control

#endif
