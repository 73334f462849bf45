// The helpers the command handlers share.
#include "command_support.h"

#include <vector>

#include "command_parser.h"

namespace dbgctl {
namespace {

// Gives the command handlers common ways to report trouble and to read the target's pc,
// environment and addresses. Toolbox calls answer with an int, 0 for success, that a handler
// passes to succeeded or report_failure; these put the session's text for it on the console. The
// calls made here without a test, such as the register read in read_pc, rely on the command's
// needs list having been checked before.
enum { CurrentMode = 255, RegisterBlockWords = 18, PcRegister = 15 };

}  // namespace

std::string not_available_text(const char *command, Export missing) {
  return std::string(command) + ": not available in this build (tolva.dll has no " + export_name(missing) + ")";
}

bool require(CommandContext &context, const char *command, Export needed) {
  if (context.session.toolbox().has(needed)) return true;
  context.console.print("%s\n", not_available_text(command, needed).c_str());
  return false;
}

CommandStatus report_failure(CommandContext &context, const char *command, int code) {
  return report_problem(context, command, context.session.error_text(code));
}

CommandStatus report_problem(CommandContext &context, const char *command, const std::string &text) {
  context.console.print("%s: %s\n", command, text.c_str());
  return CommandStatus::failed;
}

bool succeeded(CommandContext &context, const char *command, int code) {
  if (code == 0) return true;
  if (!is_warning(code)) return false;
  context.console.print("%s: warning: %s\n", command, context.session.error_text(code).c_str());
  return true;
}

int read_pc(CommandContext &context, uint32_t &pc) {
  uint32_t block[RegisterBlockWords] = {};
  int result = context.session.toolbox().get<Export::Dbg_ReadRegisters>()(context.session.state(), block,
                                                                          CurrentMode, CurrentMode);
  // pc is written just on success, so a caller's value survives a failure.
  if (result == 0) pc = block[PcRegister];
  return result;
}

int current_environment(CommandContext &context, Dbg_Environment &env) {
  env = Dbg_Environment();
  return context.session.toolbox().get<Export::Dbg_CurrentEnvironment>()(context.session.state(), &env);
}

int evaluate_address(CommandContext &context, const char *command, const std::string &text, uint32_t &address) {
  // A text that parses as a number is never evaluated as an expression, and it needs none of the
  // exports below.
  if (command_line::parse_number(text, address)) return 0;
  const Export needed[] = {Export::Dbg_CurrentEnvironment, Export::Dbg_EvalExpr, Export::Dbg_DereferenceValue};
  for (Export e : needed)
    if (!require(context, command, e)) return -1;
  const ToolboxEntries &toolbox = context.session.toolbox();
  Dbg_Environment env;
  int result = current_environment(context, env);
  if (result != 0) return result;
  // The evaluator is handed a writable, terminated copy rather than the caller's const text.
  std::vector<char> expression(text.begin(), text.end());
  expression.push_back('\0');
  Dbg_Value value = {};
  result = toolbox.get<Export::Dbg_EvalExpr>()(context.session.state(), &env, expression.data(), 0, &value);
  // A warning is shown and evaluation goes on; the dereference then overwrites result, so the
  // caller sees 0 if that works.
  if (!succeeded(context, command, result)) return result;
  Dbg_ImmediateValue immediate = {};
  result = toolbox.get<Export::Dbg_DereferenceValue>()(context.session.state(), &value, &immediate);
  if (result == 0) address = immediate.contents[0];
  return result;
}

}  // namespace dbgctl
