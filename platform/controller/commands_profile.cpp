// The profile command: sampling started and stopped at the agent, the counts
// cleared, an image loaded with its calls counted, and the profile file
// written.
#include <string>

#include "command_parser.h"
#include "command_support.h"
#include "commands.h"

namespace dbgctl {
namespace {

// Runs one profile command per call: the first word picks the action, and the text after it is
// read as an interval, an image name, or a file with a heading. Each action checks its arguments,
// then asks require for the toolbox entry, and only then calls it with the session's processor
// state. Start, stop, clear and write pass the call's result to finish; load reports its own,
// because it also shows the position afterwards. Text that fits no action ends in the usage
// message.
constexpr uint32_t kDefaultInterval = 100;     // the agent's sampling interval when none is given
constexpr uint32_t kMaxInterval = 0x7FFFFFFF;  // an interval is a signed word

// The first word of the text and the rest after its blanks.
void split_word(const std::string &text, std::string &word, std::string &rest) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    word.clear();
    rest.clear();
    return;
  }
  size_t end = text.find_first_of(" \t", start);
  word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Only the blanks between the two parts are dropped, so the rest keeps its own: "write out.txt
  // Run one" gives "write" and "out.txt Run one", and splitting that again gives the file
  // "out.txt" and the heading "Run one".
  size_t next = end == std::string::npos ? std::string::npos : text.find_first_not_of(" \t", end);
  rest = next == std::string::npos ? std::string() : text.substr(next);
}

CommandStatus finish(CommandContext &context, int result, const char *done) {
  if (!succeeded(context, "profile", result)) return report_failure(context, "profile", result);
  context.console.print("%s\n", done);
  return CommandStatus::done;
}

}  // namespace

CommandStatus command_profile(CommandContext &context, const std::string &arguments) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  std::string action, rest;
  split_word(arguments, action, rest);
  if (action == "start") {
    uint32_t interval = kDefaultInterval;
    std::string problem;
    if (!rest.empty() && !command_line::parse_count(rest, kMaxInterval, interval, problem))
      return report_problem(context, "profile", problem);
    if (!require(context, "profile", Export::Dbg_ProfileStart)) return CommandStatus::failed;
    int result = toolbox.get<Export::Dbg_ProfileStart>()(state, int(interval));
    // The temporary string lives until this whole statement ends, so the pointer stays valid while
    // finish prints it.
    return finish(context, result, ("Profiling every " + std::to_string(interval)).c_str());
  }
  // Extra words are not ignored: "stop now" matches no branch and gets the usage message.
  if (action == "stop" && rest.empty()) {
    if (!require(context, "profile", Export::Dbg_ProfileStop)) return CommandStatus::failed;
    return finish(context, toolbox.get<Export::Dbg_ProfileStop>()(state), "Profiling stopped");
  }
  if (action == "clear" && rest.empty()) {
    if (!require(context, "profile", Export::Dbg_ProfileClear)) return CommandStatus::failed;
    return finish(context, toolbox.get<Export::Dbg_ProfileClear>()(state), "Profile cleared");
  }
  if (action == "load") {
    if (rest.empty()) return report_problem(context, "profile", "name the image to load");
    if (!require(context, "profile", Export::Dbg_CallGLoadFile)) return CommandStatus::failed;
    Dbg_SymTable *table = nullptr;
    int result;
    {
      // The block ends busy as soon as the call returns, before the result is reported and the
      // position shown.
      Session::Busy busy(context.session);
      result = toolbox.get<Export::Dbg_CallGLoadFile>()(state, rest.c_str(), &table);
    }
    if (!succeeded(context, "profile", result)) return report_failure(context, "profile", result);
    context.console.print("Loaded %s counting its calls\n", rest.c_str());
    report_position(context);
    return CommandStatus::done;
  }
  if (action == "write") {
    std::string file, heading;
    split_word(rest, file, heading);
    if (file.empty()) return report_problem(context, "profile", "name the file to write");
    if (!require(context, "profile", Export::Dbg_WriteProfile)) return CommandStatus::failed;
    // The file name ends at the first blank, unlike load's, which takes all of rest; a missing
    // heading is passed as null, not as empty text.
    int result = toolbox.get<Export::Dbg_WriteProfile>()(state, file.c_str(), nullptr,
                                                         heading.empty() ? nullptr : heading.c_str());
    return finish(context, result, ("Profile written to " + file).c_str());
  }
  return report_problem(context, "profile", "use start [INTERVAL], stop, clear, write FILE [HEADING] or load IMAGE");
}

}  // namespace dbgctl
