// Running command lines.
#include "command_runner.h"

#include <fstream>

#include "command_parser.h"
#include "command_support.h"

namespace dbgctl {

// Carries a command line from its text to a handler and tallies the outcome. run_file feeds
// run_stream, which passes each line to run_line; the latter refuses an unknown word, an absent
// session or a missing export, in that order, before the handler is called. A quit status sets the
// flag that ends the loop.
CommandRunner::CommandRunner(Session &session, Console &console) : session_(session), console_(console) {}

CommandStatus CommandRunner::run_line(const std::string &line) {
  command_line::CommandLine parts;
  if (!command_line::split_command(line, parts)) return CommandStatus::done;
  if (echo_) console_.print("dbgctl> %s\n", line.c_str());
  CommandStatus status;
  const CommandSpec *command = find_command(parts.word);
  if (!command) {
    console_.print("%s: no such command (try 'help')\n", parts.word.c_str());
    status = CommandStatus::failed;
  } else if (command->needs_session && !session_.started()) {
    console_.print("%s: no target session\n", command->name);
    status = CommandStatus::failed;
  } else {
    Export missing = missing_export(*command, session_.toolbox());
    if (missing != Export::Count) {
      console_.print("%s\n", not_available_text(command->name, missing).c_str());
      status = CommandStatus::not_available;
    } else {
      CommandContext context{session_, console_};
      status = command->handler(context, parts.arguments);
    }
  }
  if (status == CommandStatus::failed) ++failures_;
  if (status == CommandStatus::not_available) ++unavailable_;
  if (status == CommandStatus::quit) quit_ = true;
  return status;
}

void CommandRunner::run_stream(std::istream &input, const char *prompt) {
  std::string line;
  // quit_ is never reset, so after a quit a further stream is left unread.
  while (!quit_) {
    if (prompt) console_.print("%s", prompt);
    if (!std::getline(input, line)) break;
    run_line(line);
  }
}

bool CommandRunner::run_file(const std::string &path) {
  std::ifstream input(path);
  if (!input) {
    console_.print("cannot open the script '%s'\n", path.c_str());
    // No line ran, so run_line could not count this failure.
    ++failures_;
    return false;
  }
  // The setting is saved because the caller may have echo on already; forcing it off afterwards
  // would lose that.
  bool echo = echo_;
  echo_ = true;
  run_stream(input, nullptr);
  echo_ = echo;
  return true;
}

}  // namespace dbgctl
