// Breakpoints by address, procedure or source line, and watchpoints on what
// an expression names.
#include <string>
#include <vector>

#include "code_locations.h"
#include "code_overloads.h"
#include "code_positions.h"
#include "command_parser.h"
#include "command_support.h"
#include "commands.h"

namespace dbgctl {
namespace {

// The instruction set of a breakpoint: either, as the code at the address is.
constexpr int kEitherInstructionSet = 0;
// The toolbox's answer when a moving variable is the key of a replacement.
constexpr int kMovingVariable = 0x1093;

// The addresses of the location argument: one, or one for each place where
// a source line has code.
CommandStatus argument_addresses(CommandContext &context, const char *command, const std::string &arguments,
                                 std::vector<uint32_t> &addresses) {
  command_line::CodeLocation location;
  std::string problem;
  if (!command_line::parse_location(arguments, location, problem)) return report_problem(context, command, problem);
  return location_addresses(context, command, location, addresses);
}

}  // namespace

CommandStatus command_break(CommandContext &context, const std::string &arguments) {
  // An overloaded C++ name: a breakpoint on every procedure of the name;
  // otherwise on every address of the location (a line with code in several
  // places has one in each).
  std::vector<uint32_t> addresses;
  command_line::CodeLocation location;
  std::string problem;
  if (command_line::parse_location(arguments, location, problem) &&
      location.kind == command_line::CodeLocation::Procedure)
    addresses = overload_entries(context, location.procedure);
  if (addresses.empty()) {
    CommandStatus status = argument_addresses(context, "break", arguments, addresses);
    if (status != CommandStatus::done) return status;
  }
  for (uint32_t address : addresses) {
    int result = context.session.toolbox().get<Export::Dbgcpp_SetBreakPoint>()(context.session.state(), address, 1,
                                                                               nullptr, kEitherInstructionSet);
    if (result != 0) return report_failure(context, "break", result);
    context.console.print("Breakpoint set at %s\n", describe_position(find_code_position(context, address)).c_str());
  }
  return CommandStatus::done;
}

CommandStatus command_clear(CommandContext &context, const std::string &arguments) {
  std::vector<uint32_t> addresses;
  CommandStatus status = argument_addresses(context, "clear", arguments, addresses);
  if (status != CommandStatus::done) return status;
  for (uint32_t address : addresses) {
    int result = context.session.toolbox().get<Export::Dbgcpp_RemoveBreakPoint>()(context.session.state(), address);
    if (result != 0) return report_failure(context, "clear", result);
    context.console.print("Breakpoint cleared at %s\n",
                          describe_position(find_code_position(context, address)).c_str());
  }
  return CommandStatus::done;
}

CommandStatus command_watch(CommandContext &context, const std::string &arguments) {
  if (arguments.empty()) return report_problem(context, "watch", "name what to watch");
  Dbg_Environment env;
  int result = current_environment(context, env);
  if (result != 0) return report_failure(context, "watch", result);
  const ToolboxEntries &toolbox = context.session.toolbox();
  result = toolbox.get<Export::Dbg_SetWatchPoint>()(context.session.state(), &env, arguments.c_str(), nullptr, 1,
                                                    nullptr, nullptr, nullptr);
  // A variable whose place moves with the pc (a local the compiler keeps in
  // several places) cannot be the key of a replacement; it is set as a new
  // watchpoint of its own, which waits while the variable has no place.
  if (result == kMovingVariable && toolbox.has(Export::Dbgcpp_SetWatchPoint_H)) {
    int number = 0;
    result = toolbox.get<Export::Dbgcpp_SetWatchPoint_H>()(context.session.state(), &env, arguments.c_str(), nullptr,
                                                           1, nullptr, nullptr, nullptr, &number);
  }
  if (!succeeded(context, "watch", result)) return report_failure(context, "watch", result);
  context.console.print("Watchpoint set on %s\n", arguments.c_str());
  return CommandStatus::done;
}

}  // namespace dbgctl
