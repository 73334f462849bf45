// The automation values, the command table's lookup, the input line's
// history, and the interpreter: running lines, waiting for the end of a
// request, and scripts.
#include "cli_model.h"

#include <fstream>

#include "command_parser.h"

namespace qor_views {
using command_line::all_digits;
using command_line::trimmed;

// ------------------------------------------------------------------ automation values

AutoValue AutoValue::Of(long long value) {
  AutoValue v;
  v.kind = Number;
  v.number = value;
  return v;
}

AutoValue AutoValue::Of(const std::string &value) {
  AutoValue v;
  v.kind = Text;
  v.text = value;
  return v;
}

AutoValue AutoValue::Of(const AutoRef &value) {
  AutoValue v;
  v.kind = Object;
  v.object = value;
  return v;
}

// Text is read as a decimal number with an optional minus: " -42 " gives -42, while "12a" and
// "0x10" give 0. An object also gives 0, so a caller cannot tell these cases from a real zero.
long long AutoValue::AsNumber() const {
  if (kind == Number) return number;
  if (kind != Text) return 0;
  std::string digits = trimmed(text);
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  if (!all_digits(digits)) return 0;
  unsigned long long value = 0;
  for (char c : digits) value = value * 10 + unsigned(c - '0');
  return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

std::string AutoValue::AsText() const {
  if (kind == Text) return text;
  if (kind == Number) return std::to_string(number);
  return std::string();
}

// Reads Count, then Item from 0 to Count - 1. A null collection counts as empty. On failure, items
// may hold the objects read so far.
bool CollectionItems(const AutoRef &collection, std::vector<AutoRef> &items, std::string &error) {
  items.clear();
  if (!collection) return true;
  AutoValue count;
  if (!collection->Call("Count", {}, count, error)) return false;
  for (long long i = 0; i < count.AsNumber(); ++i) {
    AutoValue item;
    if (!collection->Call("Item", {AutoValue::Of(i)}, item, error)) return false;
    // Items without an object are left out, so a position in the list need not match the
    // collection's index.
    if (AutoRef object = item.AsObject()) items.push_back(object);
  }
  return true;
}

// ------------------------------------------------------------------ the command table

const CliCommand *FindCliCommand(const std::string &word) {
  for (size_t i = 0; i < kCliCommandCount; ++i) {
    const CliCommand &command = kCliCommands[i];
    // An alias may be null, and a std::string must not be compared with a null pointer.
    if (word == command.name || (command.alias && word == command.alias)) return &command;
  }
  return nullptr;
}

// ------------------------------------------------------------------ the history

void CliHistory::Add(const std::string &line) {
  if (!trimmed(line).empty() && (entries_.empty() || entries_.back() != line)) entries_.push_back(line);
  position_ = entries_.size();
  typed_.clear();
}

bool CliHistory::Back(const std::string &typed, std::string &out) {
  if (entries_.empty()) return false;
  // Only a walk that starts at the typed line saves it. Changes made to a recalled entry are not
  // kept.
  if (position_ == entries_.size()) typed_ = typed;
  // With entries A and B and "x" typed, Back gives B, then A, then A again. Forward then gives B,
  // and after it "x".
  if (position_ > 0) --position_;
  out = entries_[position_];
  return true;
}

bool CliHistory::Forward(std::string &out) {
  if (position_ >= entries_.size()) return false;
  ++position_;
  out = position_ == entries_.size() ? typed_ : entries_[position_];
  return true;
}

// ------------------------------------------------------------------ the view's lines

std::string ExpandCliTabs(const std::string &line) {
  // The blanks depend on the columns filled so far: after "ab" a tab adds 6, and at column 8 it
  // adds a full 8.
  const size_t kTabWidth = 8;
  std::string shown;
  for (char c : line) {
    if (c == '\t')
      shown.append(kTabWidth - shown.size() % kTabWidth, ' ');
    else
      shown += c;
  }
  return shown;
}

// ------------------------------------------------------------------ the interpreter

const char CliInterpreter::kPrompt[] = "> ";

CliInterpreter::CliInterpreter(Printer print) : print_(std::move(print)) {}

void CliInterpreter::SetRoot(AutoRef root) { root_ = std::move(root); }

bool CliInterpreter::SetUnit(const AutoRef &unit) {
  AutoValue id;
  std::string error;
  // On failure the id kept from an earlier unit stays in force.
  if (!unit || !unit->Call("ID", {}, id, error)) return false;
  unit_id_ = id.AsNumber();
  have_unit_id_ = true;
  return true;
}

void CliInterpreter::Print(const std::string &line) {
  if (print_) print_(line);
}

// Uses root_ unchecked, so a root is needed: RunLine refuses commands marked needs_debugger
// without one, and ReportDone tests for it. A failed lookup by id goes into a separate string, so
// the problem tells only of the current unit.
AutoRef CliInterpreter::FindUnit(std::string &problem) {
  std::string error;
  AutoValue unit;
  if (have_unit_id_ && root_->Call("GetObjectFromID", {AutoValue::Of(unit_id_)}, unit, error) && unit.AsObject())
    return unit.AsObject();
  // The unit named last is gone (or none was named): the current one.
  if (!root_->Call("GetCurrentThread", {}, unit, problem)) return nullptr;
  // The call can succeed and still bring no object, which leaves the problem without a text.
  if (!unit.AsObject()) problem = "no current unit";
  return unit.AsObject();
}

AutoRef CliInterpreter::Unit(const char *command) {
  std::string problem;
  AutoRef unit = FindUnit(problem);
  if (!unit) Print(std::string(command) + ": " + problem);
  return unit;
}

// Only notes what to report. Waiting begins in RunLine, once the handler has returned started.
void CliInterpreter::ExpectDone(Pending what, const std::string &subject) {
  pending_ = what;
  pending_subject_ = subject;
}

// A line that split_command turns down counts as done and prints nothing.
CliStatus CliInterpreter::RunLine(const std::string &line) {
  command_line::CommandLine parts;
  if (!command_line::split_command(line, parts)) return CliStatus::done;
  const CliCommand *command = FindCliCommand(parts.word);
  if (!command) {
    Print(parts.word + ": no such command (try 'help')");
    return CliStatus::failed;
  }
  if (!root_ && command->needs_debugger) {
    Print(std::string(command->name) + ": the debugger gave this view no automation object");
    return CliStatus::failed;
  }
  // These two flags let RequestDone notice that it was called from inside the handler, before it
  // is known whether a request was started.
  done_during_call_ = false;
  in_call_ = true;
  CliStatus status = command->handler(*this, parts.arguments);
  in_call_ = false;
  if (status == CliStatus::started) {
    waiting_ = true;
    // The debugger said "done" while the request was still being made.
    if (done_during_call_) RequestDone();
  }
  return status;
}

void CliInterpreter::Enter(const std::string &line) {
  Print(kPrompt + line);
  RunLine(line);
}

void CliInterpreter::ReportDone() {
  // Only a stop asks whether the program has ended; a load goes on to report its subject and the
  // position.
  if (pending_ == Pending::stop && program_ended_ && program_ended_()) {
    Print("Program terminated normally.");
    return;
  }
  Print(pending_ == Pending::load ? "Loaded " + pending_subject_ : std::string("Stopped"));
  std::string problem;
  AutoRef unit = root_ ? FindUnit(problem) : nullptr;
  if (unit) ReportCliPosition(*this, unit);
}

void CliInterpreter::RequestDone() {
  if (in_call_ && !waiting_) {
    done_during_call_ = true;
    return;
  }
  // A "done" that no command waits for is ignored.
  if (!waiting_) return;
  // Cleared first, because ContinueScript runs nothing while a request is waited for. The report
  // comes before the script goes on, since the next line may overwrite pending_ and its subject.
  waiting_ = false;
  ReportDone();
  ContinueScript();
}

void CliInterpreter::ContinueScript() {
  // A line run from here may end its request at once, which comes back
  // here: the outer loop goes on with the next line.
  if (in_script_loop_) return;
  in_script_loop_ = true;
  // Leaves the loop when a line starts a request, with the script still active. In a script of
  // "go" and "where", "go" ends the loop with script_next_ at 1, and RequestDone later comes back
  // here to run "where".
  while (script_active_ && !waiting_) {
    if (script_next_ >= script_lines_.size()) {
      script_active_ = false;
      script_lines_.clear();
      break;
    }
    // The index moves on before the line runs, so the script resumes with the line after it.
    const std::string line = script_lines_[script_next_++];
    command_line::CommandLine parts;
    if (!command_line::split_command(line, parts)) continue;
    Print(kPrompt + line);
    RunLine(line);  // a failed line is reported by its command; the script goes on
  }
  in_script_loop_ = false;
}

void CliInterpreter::RunScript(const std::string &name, const std::vector<std::string> &lines) {
  // A second script is refused, not queued, as the lines and the index hold one script only.
  if (script_active_) {
    Print("cannot run the script '" + name + "': the script '" + script_name_ + "' is still running");
    return;
  }
  script_name_ = name;
  script_lines_ = lines;
  script_next_ = 0;
  script_active_ = true;
  ContinueScript();
}

bool CliInterpreter::RunScriptFile(const std::string &path) {
  std::ifstream input(path);
  if (!input) {
    Print("cannot open the script '" + path + "'");
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(input, line)) {
    // A carriage return left from a CRLF ending would otherwise become part of the command line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  RunScript(path, lines);
  // True means that the file was opened. The script may still be waiting for a request, or have
  // been refused by RunScript.
  return true;
}

void CliInterpreter::SessionLoadFailed() { Print("The session that was asked for was not loaded."); }

}  // namespace qor_views
