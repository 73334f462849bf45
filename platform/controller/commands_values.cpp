// Expressions: evaluating one and showing its value, and assigning a value
// to what an expression names.
#include <string>
#include <vector>

#include "command_parser.h"
#include "command_support.h"
#include "commands.h"
#include "value_text.h"

namespace dbgctl {
namespace {

// Parse flag: the expression ends at '=' (or ':').
constexpr int kEndsAtEquals = 0x2;

std::vector<char> writable(const std::string &text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

// Evaluates the text in the environment and shows "text = value".
CommandStatus show_value(CommandContext &context, const char *command, Dbg_Environment &env,
                         const std::string &expression) {
  std::vector<char> text = writable(expression);
  Dbg_Value value = {};
  int result =
      context.session.toolbox().get<Export::Dbg_EvalExpr>()(context.session.state(), &env, text.data(), 0, &value);
  if (!succeeded(context, command, result)) return report_failure(context, command, result);
  std::string shown;
  result = value_text(context.session, value, shown);
  if (result != 0) return report_failure(context, command, result);
  context.console.print("%s = %s\n", expression.c_str(), shown.c_str());
  return CommandStatus::done;
}

// Where the '=' that ended the destination lies in the text: the toolbox
// leaves the end at the sign or just behind it (and any blanks after it).
// npos when the destination was ended otherwise (by ':'), or the end lies
// outside the text.
size_t assignment_sign(const std::vector<char> &text, const char *end) {
  const char *first = text.data();
  const char *last = first + text.size() - 1;  // the terminator
  if (!end || end < first || end > last) return std::string::npos;
  if (*end == '=') return size_t(end - first);
  const char *p = end;
  while (p > first && (p[-1] == ' ' || p[-1] == '\t')) --p;
  if (p > first && p[-1] == '=') return size_t(p - 1 - first);
  return std::string::npos;
}

}  // namespace

CommandStatus command_print(CommandContext &context, const std::string &arguments) {
  if (arguments.empty()) return report_problem(context, "print", "name the expression to show");
  Dbg_Environment env;
  int result = current_environment(context, env);
  if (result != 0) return report_failure(context, "print", result);
  return show_value(context, "print", env, arguments);
}

CommandStatus command_set(CommandContext &context, const std::string &arguments) {
  if (arguments.empty()) return report_problem(context, "set", "give LVALUE = EXPRESSION");
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  Dbg_Environment env;
  int result = current_environment(context, env);
  if (result != 0) return report_failure(context, "set", result);

  // The toolbox reads the destination up to the '=' and tells where it ended.
  std::vector<char> text = writable(arguments);
  char *end = nullptr;
  Dbg_Value destination = {};
  result = toolbox.get<Export::Dbg_EvalExpr_ep>()(state, &env, text.data(), &end, kEndsAtEquals, &destination);
  if (!succeeded(context, "set", result)) return report_failure(context, "set", result);
  size_t equals = assignment_sign(text, end);
  if (equals == std::string::npos) return report_problem(context, "set", "give LVALUE = EXPRESSION");
  std::string target = command_line::trimmed(arguments.substr(0, equals));
  std::string source_text = command_line::trimmed(arguments.substr(equals + 1));
  if (source_text.empty()) return report_problem(context, "set", "no value after '='");

  std::vector<char> source_copy = writable(source_text);
  Dbg_Value source = {};
  result = toolbox.get<Export::Dbg_EvalExpr>()(state, &env, source_copy.data(), 0, &source);
  if (!succeeded(context, "set", result)) return report_failure(context, "set", result);
  result = toolbox.get<Export::Dbg_Assign>()(state, &destination, &source);
  if (!succeeded(context, "set", result)) return report_failure(context, "set", result);
  return show_value(context, "set", env, target);
}

}  // namespace dbgctl
