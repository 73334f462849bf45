// Running command lines against a session: finding the command, refusing it
// plainly when the toolbox lacks what it needs, calling its handler and
// counting failures; lines come one at a time, from a script file or a stream.
#ifndef DBGCTL_COMMAND_RUNNER_H
#define DBGCTL_COMMAND_RUNNER_H

#include <istream>
#include <string>

#include "command_table.h"
#include "console.h"
#include "session.h"

namespace dbgctl {

class CommandRunner {
 public:
  CommandRunner(Session &session, Console &console);

  // Shows each line before it runs, after the prompt (for scripts).
  void set_echo(bool echo) { echo_ = echo; }

  // Runs one line; blank lines and comments do nothing.
  CommandStatus run_line(const std::string &line);
  // Runs the lines of a stream until it ends or a quit, showing the prompt
  // (when not null) before each.
  void run_stream(std::istream &input, const char *prompt);
  // Runs the lines of a file; false (with the reason shown) when it cannot
  // be opened.
  bool run_file(const std::string &path);

  bool quit_requested() const { return quit_; }
  // Commands that ran and failed; commands that are not available in this
  // build are counted apart.
  int failures() const { return failures_; }
  int unavailable() const { return unavailable_; }

 private:
  Session &session_;
  Console &console_;
  bool echo_ = false;
  bool quit_ = false;
  int failures_ = 0;
  int unavailable_ = 0;
};

}  // namespace dbgctl

#endif
