// The command handlers the command table names.
#ifndef DBGCTL_COMMANDS_H
#define DBGCTL_COMMANDS_H

#include "command_table.h"

namespace dbgctl {

CommandHandler command_help;
CommandHandler command_quit;
CommandHandler command_load;
CommandHandler command_break;
CommandHandler command_clear;
CommandHandler command_watch;
CommandHandler command_go;
CommandHandler command_step;
CommandHandler command_stepi;
CommandHandler command_finish;
CommandHandler command_registers;
CommandHandler command_fpregisters;
CommandHandler command_memory;
CommandHandler command_disassemble;
CommandHandler command_where;
CommandHandler command_print;
CommandHandler command_set;
CommandHandler command_list;
CommandHandler command_profile;

// Shows where the target stopped and why (after a run, a step or a load).
void report_stop(CommandContext &context, int program_state);
// Shows the current position and, where the toolbox can give it, its source line.
void report_position(CommandContext &context);

}  // namespace dbgctl

#endif
