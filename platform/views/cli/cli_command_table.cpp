// The commands of the Command Line Interface, spelled as the command-line
// debug controller spells them where it has the same command.
#include "cli_commands.h"

namespace qor_views {

// Ties each command word to its optional alias, argument form, summary and handler. CliHelp walks
// the rows in this order to print the list. A null alias means there is no short form, while the
// argument form must be an empty string rather than null, because CommandTitle reads its first
// character. The last flag is false for help alone, whose handler makes no automation call.
const CliCommand kCliCommands[] = {
    {"help", "?", "[COMMAND]", "list the commands, or describe one", CliHelp, false},
    {"load", nullptr, "IMAGE", "load an image onto the current processor", CliLoad, true},
    {"break", "b", "ADDRESS | PROCEDURE | FILE:LINE", "set a breakpoint", CliBreak, true},
    {"clear", nullptr, "ADDRESS | PROCEDURE | FILE:LINE", "clear the breakpoints at a location", CliClear, true},
    {"go", "g", "", "run until the target stops", CliGo, true},
    {"step", "s", "", "step a source statement, over procedure calls", CliStep, true},
    {"stepin", "si", "", "step a source statement, into procedure calls", CliStepIn, true},
    {"stepout", "out", "", "run until the current procedure returns", CliStepOut, true},
    {"stop", nullptr, "", "stop the running target", CliStop, true},
    {"print", "p", "EXPRESSION", "evaluate an expression and show its value", CliPrint, true},
    {"set", nullptr, "LVALUE = EXPRESSION", "assign the value of an expression", CliSet, true},
    {"where", "bt", "", "show the call stack", CliWhere, true},
    {"registers", "regs", "", "show the registers of the current bank", CliRegisters, true},
    {"memory", "x", "ADDRESS [COUNT]", "show COUNT words of memory (default 16)", CliMemory, true},
    {"list", "l", "[FILE:LINE | PROCEDURE]", "show source lines around the pc or a location", CliList, true},
};

// Taken from the array itself, so a new row reaches both loops of CliHelp without a second edit.
const size_t kCliCommandCount = sizeof kCliCommands / sizeof kCliCommands[0];

}  // namespace qor_views
