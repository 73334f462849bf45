// dbgctl, the command-line debug controller: starts the toolbox on an RDI target
// and runs commands from its command line, a script or standard input; exit
// status 0 when every command that ran succeeded, 1 when one failed, 2 without a session.
#include <atomic>
#include <iostream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "console.h"
#include "host_services.h"
#include "program_options.h"
#include "session.h"

namespace {

// Interrupts that found nothing running: at the prompt the key only ends the
// line being read, not the session.
std::atomic<unsigned> idle_interrupts{0};

void interrupt_session(void *session) {
  if (!static_cast<dbgctl::Session *>(session)->interrupt()) ++idle_interrupts;
}

}  // namespace

int main(int argc, char **argv) {
  using namespace dbgctl;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ProgramOptions options;
  std::string error;
  TerminalConsole console;
  if (!parse_program_options(arguments, options, error)) {
    console.print("dbgctl: %s\n%s", error.c_str(), program_usage());
    return 2;
  }
  if (options.help) {
    console.print("%s", program_usage());
    return 0;
  }

  Session session(console);
  SessionOptions session_options;
  session_options.target_library = options.target_library;
  session_options.config_file = options.config_file;
  session_options.async = options.async;
  if (!session.start(session_options, error)) {
    console.print("dbgctl: %s\n", error.c_str());
    return 2;
  }
  host::install_interrupt_handler(interrupt_session, &session);

  CommandRunner runner(session, console);
  runner.set_echo(true);
  // Commands from the command line and a script have no one to ask.
  Questions unasked = options.force ? Questions::accept : Questions::refuse;
  session.set_questions(unasked);
  if (!options.image.empty()) runner.run_line("load " + options.image);
  for (const std::string &command : options.commands) {
    if (runner.quit_requested()) break;
    runner.run_line(command);
  }
  if (!options.script.empty() && !runner.quit_requested()) runner.run_file(options.script);
  if (options.reads_standard_input() && !runner.quit_requested()) {
    bool interactive = host::input_is_terminal();
    runner.set_echo(!interactive);
    session.set_questions(interactive ? Questions::ask : unasked);
    while (!runner.quit_requested()) {
      unsigned interrupts = idle_interrupts.load();
      runner.run_stream(std::cin, interactive ? "dbgctl> " : nullptr);
      if (runner.quit_requested() || idle_interrupts.load() == interrupts) break;  // the input ended
      std::cin.clear();
      console.print("\n");
    }
  }

  host::remove_interrupt_handler();
  session.finish();
  return runner.failures() > 0 ? 1 : 0;
}
