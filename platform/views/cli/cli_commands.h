// The handlers of the Command Line Interface's commands (cli_command_table.cpp
// lists them).
#ifndef QOR_VIEWS_CLI_COMMANDS_H
#define QOR_VIEWS_CLI_COMMANDS_H

#include "cli_model.h"

namespace qor_views {

CliHandler CliHelp;
CliHandler CliLoad;
CliHandler CliBreak;
CliHandler CliClear;
CliHandler CliGo;
CliHandler CliStep;
CliHandler CliStepIn;
CliHandler CliStepOut;
CliHandler CliStop;
CliHandler CliPrint;
CliHandler CliSet;
CliHandler CliWhere;
CliHandler CliRegisters;
CliHandler CliMemory;
CliHandler CliList;

}  // namespace qor_views

#endif
