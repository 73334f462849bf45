// The Command Line Interface's plain logic: the command table, and the
// interpreter that runs commands through the
// debugger's automation objects and runs scripts line by line, each request
// that ends with a stop (a load, go and the steps) waiting for the debugger
// to say the request is done before the next line runs.
#ifndef QOR_VIEWS_CLI_MODEL_H
#define QOR_VIEWS_CLI_MODEL_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "cli_automation_model.h"

namespace qor_views {

// ------------------------------------------------------------------ commands

enum class CliStatus {
  done,
  failed,
  started  // a request is under way; it ends when the debugger says so
};

class CliContext;
typedef CliStatus CliHandler(CliContext &context, const std::string &arguments);

struct CliCommand {
  const char *name;
  const char *alias;      // a short form, or null
  const char *arguments;  // the synopsis of the arguments ("" for none)
  const char *summary;
  CliHandler *handler;
  bool needs_debugger;  // false for the commands that work without the automation root
};

extern const CliCommand kCliCommands[];
extern const size_t kCliCommandCount;

// The command of that name or alias (compared exactly); null when none.
const CliCommand *FindCliCommand(const std::string &word);

// ------------------------------------------------------------------ the input line's history

// The lines entered, walked back and forth from the input line (Up and
// Down).  Walking back from the line being typed keeps it, and walking
// forward past the newest entry gives it back.
class CliHistory {
 public:
  // An entered line: kept unless it is blank or repeats the newest entry;
  // the walk starts again from the newest.
  void Add(const std::string &line);
  // One entry back (stays at the oldest); `typed` is what the input line
  // holds, kept when the walk starts.  False when there is no entry.
  bool Back(const std::string &typed, std::string &out);
  // One entry forward, or the kept typed text after the newest.  False when
  // the walk is not under way.
  bool Forward(std::string &out);
  size_t size() const { return entries_.size(); }

 private:
  std::vector<std::string> entries_;
  size_t position_ = 0;  // entries_.size(): at the typed line
  std::string typed_;
};

// ------------------------------------------------------------------ the interpreter

// What a command handler works with: the automation root, the unit the
// commands act on, and the output.
class CliContext {
 public:
  virtual ~CliContext() = default;
  virtual void Print(const std::string &line) = 0;
  // The root; null when the view was given none.
  virtual AutoRef Root() = 0;
  // The unit the commands act on (the one the debugger named last, else the
  // current unit); null with the reason printed as "command: reason".
  virtual AutoRef Unit(const char *command) = 0;
  // What the next "request done" reports: a stop (go, steps), or a load.
  enum class Pending { stop, load };
  virtual void ExpectDone(Pending what, const std::string &subject) = 0;
  // Whether the unit's program runs now (a stop then ends in a stop report).
  virtual bool ProgramRunning() = 0;
};

class CliInterpreter : private CliContext {
 public:
  typedef std::function<void(const std::string &line)> Printer;
  // The prompt shown before each line the interpreter echoes.
  static const char kPrompt[];

  explicit CliInterpreter(Printer print);

  // The automation root the commands run through (null: none).
  void SetRoot(AutoRef root);
  // The unit the commands act on; its id is kept and the unit is looked up
  // again through the root for each command, so that a unit the debugger
  // has since deleted is never used.  False (nothing kept) when its id
  // cannot be read.
  bool SetUnit(const AutoRef &unit);

  // A line the user entered: echoed after the prompt, then run.
  void Enter(const std::string &line);
  // The debugger has ended a request: the waiting command reports its end
  // and a waiting script goes on.
  void RequestDone();
  // Runs a script file; false (with the reason printed) when it cannot be
  // read.
  bool RunScriptFile(const std::string &path);
  // Runs the lines of a script (named for the messages).
  void RunScript(const std::string &name, const std::vector<std::string> &lines);
  // The session an automation client asked for was not loaded.
  void SessionLoadFailed();
  // Asked when an execution request ends: whether the unit's program has
  // ended, which is then reported in place of the stop's position.
  void SetProgramEnded(std::function<bool()> ended) { program_ended_ = std::move(ended); }
  // Asked by stop: whether the unit's program runs now.
  void SetProgramRunning(std::function<bool()> running) { program_running_ = std::move(running); }

  // A request is under way (its end not yet reported).
  bool Waiting() const { return waiting_; }
  // A script has lines still to run.
  bool ScriptActive() const { return script_active_; }

 private:
  // CliContext
  void Print(const std::string &line) override;
  AutoRef Root() override { return root_; }
  AutoRef Unit(const char *command) override;
  void ExpectDone(Pending what, const std::string &subject) override;
  bool ProgramRunning() override { return program_running_ && program_running_(); }

  // The unit the commands act on; null with the problem in words.
  AutoRef FindUnit(std::string &problem);
  CliStatus RunLine(const std::string &line);
  void ContinueScript();
  void ReportDone();

  Printer print_;
  std::function<bool()> program_ended_;
  std::function<bool()> program_running_;
  AutoRef root_;
  bool have_unit_id_ = false;
  long long unit_id_ = 0;

  bool waiting_ = false;
  Pending pending_ = Pending::stop;
  std::string pending_subject_;

  bool script_active_ = false;
  std::string script_name_;
  std::vector<std::string> script_lines_;
  size_t script_next_ = 0;
  bool in_script_loop_ = false;
  // A command is being run, and the debugger said "done" meanwhile.
  bool in_call_ = false;
  bool done_during_call_ = false;
};

// A line as the view shows it: each tab filled with blanks out to the next
// multiple of 8 columns, where a terminal puts the debug controller's.
std::string ExpandCliTabs(const std::string &line);

// The report of where the unit stands (after a stop or a load), in the
// controller's form: "  at ADDRESS in PROCEDURE at FILE:LINE" and the
// source line.
void ReportCliPosition(CliContext &context, const AutoRef &unit);

}  // namespace qor_views

#endif
