// Breakpoints by address, procedure or source line, and watchpoints on what
// an expression names.
#include <stdio.h>

#include <string>
#include <vector>

#include "code_locations.h"
#include "code_functions.h"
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

// The functions a procedure location names (each overload of a C++ name),
// when the argument is one and names any; found says whether it did.  A
// parameter list that picks no overload is the toolbox's "not found".
CommandStatus argument_functions(CommandContext &context, const char *command, const std::string &arguments,
                                 std::vector<NamedFunction> &functions, bool &found) {
  found = false;
  command_line::CodeLocation location;
  std::string problem;
  if (!command_line::parse_location(arguments, location, problem) ||
      location.kind != command_line::CodeLocation::Procedure)
    return CommandStatus::done;
  functions = named_functions(context, location.procedure);
  found = !functions.empty();
  if (!found && location.procedure.back() == ')') return report_failure(context, command, ErrMess_NotFound);
  return CommandStatus::done;
}

// "0x00008400 in fib at fib.c:4, also at 0x00008410, 0x00008438": the
// function where the user named it (whatever code is inlined at its entry)
// and the other places its code starts.
std::string describe_function(CommandContext &context, const NamedFunction &function) {
  CodePosition position = find_code_position(context, function.entries[0]);
  Dbg_Pos named = {};
  Dbg_Environment env = function.env;
  const ToolboxEntries &toolbox = context.session.toolbox();
  if (toolbox.has(Export::Dbg_EnvironmentToPos) &&
      toolbox.get<Export::Dbg_EnvironmentToPos>()(context.session.state(), &env, &named) == 0 &&
      named.kind == DbgPos_Source && named.u.source.procedure_name) {
    position.procedure = named.u.source.procedure_name;
    position.file = named.u.source.file_name ? named.u.source.file_name : "";
    position.line = named.u.source.line > 0 ? named.u.source.line : 0;
  }
  std::string text = describe_position(position);
  for (size_t i = 1; i < function.entries.size(); ++i) {
    char address[16];
    snprintf(address, sizeof address, "0x%08lx", static_cast<unsigned long>(function.entries[i]));
    text += std::string(i == 1 ? ", also at " : ", ") + address;
  }
  return text;
}

int set_address_breakpoint(CommandContext &context, uint32_t address) {
  return context.session.toolbox().get<Export::Dbgcpp_SetBreakPoint>()(context.session.state(), address, 1, nullptr,
                                                                       kEitherInstructionSet);
}

int clear_address_breakpoint(CommandContext &context, uint32_t address) {
  return context.session.toolbox().get<Export::Dbgcpp_RemoveBreakPoint>()(context.session.state(), address);
}

// One breakpoint at every place the function's code starts.
int set_function_breakpoint(CommandContext &context, const NamedFunction &function) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  if (toolbox.has(Export::Dbgcpp_SetBreakPointAtAddresses))
    return toolbox.get<Export::Dbgcpp_SetBreakPointAtAddresses>()(context.session.state(), function.entries.data(),
                                                                  int(function.entries.size()), 1, nullptr,
                                                                  kEitherInstructionSet);
  for (uint32_t address : function.entries)
    if (int result = set_address_breakpoint(context, address)) return result;
  return 0;
}

int clear_function_breakpoint(CommandContext &context, const NamedFunction &function) {
  // The breakpoint set at all of its addresses, though a breakpoint set
  // later at one of them holds that one now.
  const ToolboxEntries &toolbox = context.session.toolbox();
  if (toolbox.has(Export::Dbgcpp_RemoveBreakPointAtAddresses))
    return toolbox.get<Export::Dbgcpp_RemoveBreakPointAtAddresses>()(context.session.state(),
                                                                     function.entries.data(),
                                                                     int(function.entries.size()));
  if (toolbox.has(Export::Dbgcpp_SetBreakPointAtAddresses))
    return clear_address_breakpoint(context, function.entries[0]);
  for (uint32_t address : function.entries)
    if (int result = clear_address_breakpoint(context, address)) return result;
  return 0;
}

// What break and clear do at a location.
struct PointAction {
  const char *command;
  const char *done;  // "set", "cleared"
  int (*at_function)(CommandContext &context, const NamedFunction &function);
  int (*at_address)(CommandContext &context, uint32_t address);
};

// A procedure: the action for each function it names (each overload of a
// C++ name) at every place the function's code starts; otherwise at every
// address of the location (a line with code in several places has one in
// each).
CommandStatus act_at_location(CommandContext &context, const std::string &arguments, const PointAction &action) {
  std::vector<NamedFunction> functions;
  bool found = false;
  CommandStatus status = argument_functions(context, action.command, arguments, functions, found);
  if (status != CommandStatus::done) return status;
  for (const NamedFunction &function : functions) {
    int result = action.at_function(context, function);
    if (result != 0) return report_failure(context, action.command, result);
    context.console.print("Breakpoint %s at %s\n", action.done, describe_function(context, function).c_str());
  }
  if (found) return CommandStatus::done;
  std::vector<uint32_t> addresses;
  status = argument_addresses(context, action.command, arguments, addresses);
  if (status != CommandStatus::done) return status;
  for (uint32_t address : addresses) {
    int result = action.at_address(context, address);
    if (result != 0) return report_failure(context, action.command, result);
    context.console.print("Breakpoint %s at %s\n", action.done,
                          describe_position(find_code_position(context, address)).c_str());
  }
  return CommandStatus::done;
}

}  // namespace

CommandStatus command_break(CommandContext &context, const std::string &arguments) {
  return act_at_location(context, arguments,
                         PointAction{"break", "set", set_function_breakpoint, set_address_breakpoint});
}

CommandStatus command_clear(CommandContext &context, const std::string &arguments) {
  return act_at_location(context, arguments,
                         PointAction{"clear", "cleared", clear_function_breakpoint, clear_address_breakpoint});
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
