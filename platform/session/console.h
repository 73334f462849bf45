// A session's console: where everything the debug controller, the toolbox and
// the target print ends up, where the target's console input comes from, and the host
// interface record (HostIF) that hands both to the toolbox and the target.
#ifndef DEBUG_SESSION_CONSOLE_H
#define DEBUG_SESSION_CONSOLE_H

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#include <string>

#include "hostif.h"

namespace debug_session {

class Console {
 public:
  virtual ~Console() = default;
  virtual void write(const char *text, size_t length) = 0;
  // The next character of console input, or -1 at its end.
  virtual int read_char() = 0;

  void write(const std::string &text) { write(text.data(), text.size()); }
  void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char *format, va_list args);
  // Reads a line (without its line end) into the buffer of `size` bytes;
  // false at the end of the input.
  bool read_line(char *buffer, size_t size);
};

// The text as the terminal gets it: printable characters, line ends and tabs
// as they are, every other byte (control characters, and the bytes from
// 0x7F up that target memory may hold) as an escape "\xHH", so that what a
// target or its memory holds can never drive the user's terminal.
std::string terminal_text(const char *text, size_t length);

// The terminal: standard output and standard input.  What is written goes
// through terminal_text.
class TerminalConsole : public Console {
 public:
  void write(const char *text, size_t length) override;
  int read_char() override;
};

// A console that keeps what is written and has no input; for tests and for
// collecting a text before it is shown.
class StringConsole : public Console {
 public:
  void write(const char *text, size_t length) override { text_.append(text, length); }
  int read_char() override { return -1; }
  const std::string &text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// A HostIF whose entries print to and read from a console.
class ConsoleHostIF {
 public:
  explicit ConsoleHostIF(Console &console);
  ConsoleHostIF(const ConsoleHostIF &) = delete;
  ConsoleHostIF &operator=(const ConsoleHostIF &) = delete;
  const HostIF *hostif() const { return &record_; }

 private:
  HostIF record_;
};

}  // namespace debug_session

#endif
