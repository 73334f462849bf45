// The call stack: the current frame and each caller outward, as the toolbox
// unwinds them, down to the stack base; where the toolbox's walk ends at its
// fixed depth, a last line says that the stack goes on.
#include <stdio.h>

#include <string>

#include "code_functions.h"
#include "command_support.h"
#include "commands.h"

namespace dbgctl {
namespace {

// The parameter list follows the procedure's name when the name is overloaded.
std::string describe_frame(const Dbg_Pos &position, const std::string &parameters) {
  char address[16];
  snprintf(address, sizeof address, "0x%08lx", static_cast<unsigned long>(position.address));
  std::string text = address;
  if (position.kind == DbgPos_Source && position.u.source.procedure_name) {
    text += std::string(" in ") + position.u.source.procedure_name + parameters;
    if (position.u.source.file_name && position.u.source.line > 0)
      text += std::string(" at ") + position.u.source.file_name + ":" + std::to_string(position.u.source.line);
  } else if (position.kind == DbgPos_LowLevel && position.u.low_level.name) {
    text += std::string(" in ") + position.u.low_level.name;
    if (position.u.low_level.offset != 0) {
      char offset[16];
      snprintf(offset, sizeof offset, "+0x%lx", static_cast<unsigned long>(uint32_t(position.u.low_level.offset)));
      text += offset;
    }
  }
  return text;
}

}  // namespace

CommandStatus command_where(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) return report_problem(context, "where", "takes no arguments");
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  Dbg_Environment env;
  int result = current_environment(context, env);
  if (result != 0) return report_failure(context, "where", result);
  OverloadedNames names;
  for (int level = 0;; ++level) {
    Dbg_Pos position = {};
    result = toolbox.get<Export::Dbg_EnvironmentToPos>()(state, &env, &position);
    if (result != 0) return report_failure(context, "where", result);
    std::string parameters;
    if (position.kind == DbgPos_Source && position.u.source.procedure_name)
      parameters = overload_parameter_list(context, env, position.u.source.procedure_name, names);
    context.console.print("#%-3d %s\n", level, describe_frame(position, parameters).c_str());
    result = toolbox.get<Export::Dbg_PrevFrame>()(state, &env);
    if (result == ErrMess_AtStackBase) return CommandStatus::done;
    if (result == ErrMess_NotAvailable) {
      context.console.print("...  the stack goes on beyond frame #%d\n", level);
      return CommandStatus::done;
    }
    if (result != 0) return report_failure(context, "where", result);
  }
}

}  // namespace dbgctl
