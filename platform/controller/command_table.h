// The commands of the controller: a static table of names, argument
// synopses, summaries, the toolbox exports each needs and its handler.
#ifndef DBGCTL_COMMAND_TABLE_H
#define DBGCTL_COMMAND_TABLE_H

#include <stddef.h>

#include <string>

#include "session_names.h"

namespace dbgctl {

enum class CommandStatus { done, failed, not_available, quit };

// What a handler works with.
struct CommandContext {
  Session &session;
  Console &console;
};

typedef CommandStatus CommandHandler(CommandContext &context, const std::string &arguments);

enum { MaxCommandExports = 6 };

struct CommandSpec {
  const char *name;
  const char *alias;      // a short form, or null
  const char *arguments;  // the synopsis of the arguments ("" for none)
  const char *summary;
  CommandHandler *handler;
  bool needs_session;  // false for the commands that work without a target
  // The exports the command cannot run without; unused places hold Export::Count.
  Export needs[MaxCommandExports];
};

extern const CommandSpec kCommands[];
extern const size_t kCommandCount;

// The command of that name or alias (compared exactly); null when none.
const CommandSpec *find_command(const std::string &word);

// The first export the command needs that the toolbox lacks, or Export::Count.
Export missing_export(const CommandSpec &command, const ToolboxEntries &toolbox);

}  // namespace dbgctl

#endif
