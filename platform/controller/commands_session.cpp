// The commands about the session itself: help, quit and loading an image.
#include <string>

#include "command_support.h"
#include "commands.h"

namespace dbgctl {
namespace {

// Prints help from the command table, signals the end of the session, and loads images. Help for
// one name looks it up and prints a single line; without a name it goes through the table twice,
// first for the widest title and then to print. Both ways build the title here, so the measured
// width and the printed text agree. Loading goes through the session's toolbox and then reports
// the position.
std::string command_title(const CommandSpec &command) {
  std::string title = command.name;
  if (command.arguments[0]) title += std::string(" ") + command.arguments;
  return title;
}

void describe_command(CommandContext &context, const CommandSpec &command, size_t width) {
  std::string title = command_title(command);
  std::string summary = command.summary;
  if (command.alias) summary += std::string(" (also ") + command.alias + ")";
  // Export::Count stands for nothing missing; any other value is the entry named in the note.
  Export missing = missing_export(command, context.session.toolbox());
  if (missing != Export::Count)
    summary += std::string(" [not available in this build: no ") + export_name(missing) + "]";
  context.console.print("  %-*s  %s\n", int(width), title.c_str(), summary.c_str());
}

}  // namespace

CommandStatus command_help(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) {
    const CommandSpec *command = find_command(arguments);
    if (!command) return report_problem(context, "help", "no command '" + arguments + "'");
    // The title's own length as width means no padding for a single line.
    describe_command(context, *command, command_title(*command).size());
    return CommandStatus::done;
  }
  size_t width = 0;
  for (size_t i = 0; i < kCommandCount; ++i) {
    size_t length = command_title(kCommands[i]).size();
    if (length > width) width = length;
  }
  context.console.print("Commands:\n");
  for (size_t i = 0; i < kCommandCount; ++i) describe_command(context, kCommands[i], width);
  return CommandStatus::done;
}

// Closes nothing itself; the returned status is the only signal to the caller.
CommandStatus command_quit(CommandContext &, const std::string &) { return CommandStatus::quit; }

CommandStatus command_load(CommandContext &context, const std::string &arguments) {
  if (arguments.empty()) return report_problem(context, "load", "name the image to load");
  Dbg_SymTable *table = nullptr;
  int result;
  {
    // The block limits busy to the load call, so it is gone before success or failure is reported.
    Session::Busy busy(context.session);
    result =
        context.session.toolbox().get<Export::Dbg_LoadFile>()(context.session.state(), arguments.c_str(), &table);
  }
  if (!succeeded(context, "load", result)) return report_failure(context, "load", result);
  context.console.print("Loaded %s\n", arguments.c_str());
  report_position(context);
  return CommandStatus::done;
}

}  // namespace dbgctl
