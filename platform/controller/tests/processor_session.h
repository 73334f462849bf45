// A controller session on one shipped processor, as dbgctl makes it from a
// configuration file naming the processor: the file is written beside the
// test program for the length of the session, and each command's output is
// kept apart from the one before.  End-to-end tests of the simulator's cores
// and models run their programs through it.
#ifndef DBGCTL_TESTS_PROCESSOR_SESSION_H
#define DBGCTL_TESTS_PROCESSOR_SESSION_H

#include <string>

#include "command_runner.h"
#include "console.h"
#include "scratch_file.h"
#include "session.h"

namespace dbgctl {

class ProcessorSession {
 public:
  // The configuration file is named after the stem ("stem.cnf").
  ProcessorSession(const std::string &processor, const std::string &stem)
      : config_(stem + ".cnf", "PROCESSOR=" + processor + "\n") {}
  ProcessorSession(const ProcessorSession &) = delete;
  ProcessorSession &operator=(const ProcessorSession &) = delete;

  // Starts the session; false with the reason (and what was printed) in error.
  bool start(std::string &error) {
    SessionOptions options;
    options.config_file = config_.name();
    if (session_.start(options, error)) return true;
    error += console_.text();
    return false;
  }

  // Runs one command line; text() is then what it printed.
  CommandStatus run(const std::string &line) {
    console_.clear();
    return runner_.run_line(line);
  }
  std::string text() const { return console_.text(); }

  Session &session() { return session_; }

 private:
  testkit::ScratchFile config_;
  StringConsole console_;
  Session session_{console_};
  CommandRunner runner_{session_, console_};
};

}  // namespace dbgctl

#endif
