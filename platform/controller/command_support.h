// Helpers the command handlers share: the message for a missing export,
// failures reported with the toolbox's own texts, the program counter, the
// current environment, and addresses given as numbers or expressions.
#ifndef DBGCTL_COMMAND_SUPPORT_H
#define DBGCTL_COMMAND_SUPPORT_H

#include <stdint.h>

#include <string>

#include "command_table.h"
#include "console.h"
#include "session.h"

namespace dbgctl {

// The text shown for a command the toolbox cannot serve.
std::string not_available_text(const char *command, Export missing);

// True when the toolbox has the export; otherwise says the command is not
// available and answers false.
bool require(CommandContext &context, const char *command, Export needed);

// "command: <the toolbox's text for code>" on the console; answers Failed.
CommandStatus report_failure(CommandContext &context, const char *command, int code);
// "command: <text>" on the console; answers Failed.
CommandStatus report_problem(CommandContext &context, const char *command, const std::string &text);

// True for 0 and for the toolbox's warnings, which are shown as
// "command: warning: <text>": the operation has done its work.
bool succeeded(CommandContext &context, const char *command, int code);

// The program counter of the current mode: 0 or the toolbox's failure.
int read_pc(CommandContext &context, uint32_t &pc);

// A copy of the processor's current environment: 0 or the failure.
int current_environment(CommandContext &context, Dbg_Environment &env);

// An address: a number, or else an expression evaluated in the current
// environment and read as a scalar.  0, the toolbox's failure, or -1 when
// the text is no number and expressions cannot be evaluated in this build
// (the message has then been shown).
int evaluate_address(CommandContext &context, const char *command, const std::string &text, uint32_t &address);

}  // namespace dbgctl

#endif
