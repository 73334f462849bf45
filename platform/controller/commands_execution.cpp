// Running the target: go, statement and instruction steps, step out, and the
// report of where and why it stopped.
#include <string>
#include <vector>

#include "code_positions.h"
#include "command_parser.h"
#include "command_support.h"
#include "commands.h"
#include "stop_reasons.h"

namespace dbgctl {
namespace {

// The toolbox counts steps in a signed word.
constexpr uint32_t kMaxStepCount = 0x7FFFFFFFu;

// The step count argument: none is one step.
bool step_count(CommandContext &context, const char *command, const std::string &arguments, int &count) {
  count = 1;
  if (arguments.empty()) return true;
  uint32_t value = 0;
  std::string problem;
  if (!command_line::parse_count(arguments, kMaxStepCount, value, problem)) {
    report_problem(context, command, problem);
    return false;
  }
  count = int(value);
  return true;
}

// What the stop-reason word holds until the toolbox writes one.
constexpr int kNoStopReported = -1;

// The toolbox's own results begin here; below lie the target's, with which
// a run that did take place may end.
constexpr int kFirstToolboxResult = 0x1000;

// After a request: the failure, when there is one, then the stop when the
// target ran: the request succeeded or the target ended it with a code of its
// own.  A toolbox failure means the request did not get as far as a run.  A
// stop reason that says the target did not run is told in one line, with the
// failure that kept it from running.
CommandStatus finish_request(CommandContext &context, const char *command, int result, int program_state) {
  if (program_state == kNoStopReported || result >= kFirstToolboxResult)
    return result != 0 ? report_failure(context, command, result) : CommandStatus::done;
  const StopReason *reason = find_stop_reason(program_state);
  if (reason && reason->outcome != StopOutcome::stopped) {
    std::string why = reason->words;
    if (result != 0) why += ": " + context.session.error_text(result);
    return report_problem(context, command, why);
  }
  CommandStatus status = CommandStatus::done;
  if (result != 0) status = report_failure(context, command, result);
  report_stop(context, program_state);
  return status;
}

CommandStatus step_request(CommandContext &context, const char *command, const std::string &arguments, int flags) {
  int count;
  if (!step_count(context, command, arguments, count)) return CommandStatus::failed;
  int program_state = kNoStopReported;
  int result;
  {
    Session::Busy busy(context.session);
    result =
        context.session.toolbox().get<Export::Dbg_Step>()(context.session.state(), count, flags, &program_state);
  }
  return finish_request(context, command, result, program_state);
}

}  // namespace

void report_position(CommandContext &context) {
  uint32_t pc = 0;
  int result = read_pc(context, pc);
  if (result != 0) {
    report_failure(context, "pc", result);
    return;
  }
  CodePosition position = find_code_position(context, pc);
  context.console.print("  at %s\n", describe_position(position).c_str());
  if (position.line <= 0 || position.file.empty() || !source_text_available(context.session.toolbox())) return;
  std::string text;
  if (source_line_text(context, position.table, position.file, position.line, text, nullptr) == 0)
    context.console.print("  %d\t%s\n", int(position.line), text.c_str());
}

void report_stop(CommandContext &context, int program_state) {
  context.console.print("Stopped: %s\n", context.session.stop_text(program_state).c_str());
  report_position(context);
}

CommandStatus command_go(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) return report_problem(context, "go", "takes no arguments");
  int program_state = kNoStopReported;
  int result;
  {
    Session::Busy busy(context.session);
    result = context.session.toolbox().get<Export::Dbg_Go>()(context.session.state(), &program_state);
  }
  return finish_request(context, "go", result, program_state);
}

CommandStatus command_step(CommandContext &context, const std::string &arguments) {
  return step_request(context, "step", arguments, 0);
}

CommandStatus command_stepi(CommandContext &context, const std::string &arguments) {
  return step_request(context, "stepi", arguments, DbgRequest_Instruction | DbgRequest_StepInto);
}

CommandStatus command_finish(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) return report_problem(context, "finish", "takes no arguments");
  int program_state = kNoStopReported;
  int result;
  {
    Session::Busy busy(context.session);
    result = context.session.toolbox().get<Export::Dbg_StepOut>()(context.session.state(), &program_state);
  }
  return finish_request(context, "finish", result, program_state);
}

}  // namespace dbgctl
