// The command table and its lookup.
#include "command_table.h"

#include "commands.h"

namespace dbgctl {

// Holds the fixed list of commands and the two lookups made on it before a handler runs.
// find_command turns a typed word into a row, and missing_export walks that row's needs up to the
// Export::Count that ends them. The two macros write that end mark, so a row using them cannot
// forget it.
#define DBGCTL_NEEDS(...) \
  { __VA_ARGS__, Export::Count }
// A row with no exports has its own macro, since an empty DBGCTL_NEEDS() would leave a comma with
// nothing before it.
#define DBGCTL_NEEDS_NOTHING \
  { Export::Count }

// The needs of a row include exports its handler calls without asking first: go names
// Dbg_ReadRegisters beside Dbg_Go because its stop report reads the pc. Exports a handler tests
// for itself can stay out, as break does with Dbgcpp_SetBreakPointAtAddresses. Beside the end mark
// there is room for five: set and list fill all six places, and a longer list does not compile
// until MaxCommandExports grows.
const CommandSpec kCommands[] = {
    {"help", "?", "[COMMAND]", "list the commands, or describe one", command_help, false, DBGCTL_NEEDS_NOTHING},
    {"load", nullptr, "IMAGE", "load an image onto the target and set the pc to its entry", command_load, true,
     DBGCTL_NEEDS(Export::Dbg_LoadFile, Export::Dbg_ReadRegisters)},
    {"break", "b", "ADDRESS | PROCEDURE | FILE:LINE", "set a breakpoint", command_break, true,
     DBGCTL_NEEDS(Export::Dbgcpp_SetBreakPoint)},
    {"clear", nullptr, "ADDRESS | PROCEDURE | FILE:LINE", "clear the breakpoint at a location", command_clear, true,
     DBGCTL_NEEDS(Export::Dbgcpp_RemoveBreakPoint)},
    {"watch", nullptr, "EXPRESSION", "set a watchpoint on what the expression names", command_watch, true,
     DBGCTL_NEEDS(Export::Dbg_SetWatchPoint, Export::Dbg_CurrentEnvironment)},
    {"go", "g", "", "run until the target stops (Ctrl-C stops it)", command_go, true,
     DBGCTL_NEEDS(Export::Dbg_Go, Export::Dbg_ReadRegisters)},
    {"step", "s", "[COUNT]", "step source statements, over procedure calls", command_step, true,
     DBGCTL_NEEDS(Export::Dbg_Step, Export::Dbg_ReadRegisters)},
    {"stepi", "si", "[COUNT]", "step machine instructions, into procedure calls", command_stepi, true,
     DBGCTL_NEEDS(Export::Dbg_Step, Export::Dbg_ReadRegisters)},
    {"finish", "out", "", "run until the current procedure returns", command_finish, true,
     DBGCTL_NEEDS(Export::Dbg_StepOut, Export::Dbg_ReadRegisters)},
    {"registers", "regs", "", "show the registers of the current mode", command_registers, true,
     DBGCTL_NEEDS(Export::Dbg_ReadRegisters, Export::Dbg_RegistersOfMode)},
    {"fpregisters", "fregs", "", "show the floating-point registers", command_fpregisters, true,
     DBGCTL_NEEDS(Export::Dbg_ReadFPRegisters, Export::Dbg_FPRegisters)},
    {"memory", "x", "ADDRESS [COUNT]", "show COUNT words of memory (default 16)", command_memory, true,
     DBGCTL_NEEDS(Export::Dbg_ReadWords)},
    {"disassemble", "dis", "[ADDRESS [COUNT]]", "disassemble around the pc, or COUNT items from ADDRESS",
     command_disassemble, true,
     DBGCTL_NEEDS(Export::Dbg_InstructionAt, Export::Dbg_ReadBytes, Export::Dbg_ReadRegisters,
                  Export::Dbg_CurrentInstructionSize)},
    {"where", "bt", "", "show the call stack", command_where, true,
     DBGCTL_NEEDS(Export::Dbg_CurrentEnvironment, Export::Dbg_PrevFrame, Export::Dbg_EnvironmentToPos)},
    {"print", "p", "EXPRESSION", "evaluate an expression and show its value", command_print, true,
     DBGCTL_NEEDS(Export::Dbg_CurrentEnvironment, Export::Dbg_EvalExpr, Export::Dbg_ValToChars)},
    {"set", nullptr, "LVALUE = EXPRESSION", "assign the value of an expression", command_set, true,
     DBGCTL_NEEDS(Export::Dbg_CurrentEnvironment, Export::Dbg_EvalExpr_ep, Export::Dbg_EvalExpr, Export::Dbg_Assign,
                  Export::Dbg_ValToChars)},
    {"list", "l", "[FILE:LINE | PROCEDURE]", "show source lines around the pc or a location", command_list, true,
     DBGCTL_NEEDS(Export::Dbg_GetFileDetails, Export::Dbg_GetFileLine_fr, Export::Dbg_FinishedWithFile,
                  Export::Dbg_AddressToProcPos, Export::Dbg_ReadRegisters)},
    {"profile", nullptr, "start [INTERVAL] | stop | clear | write FILE [HEADING] | load IMAGE",
     "sample the pc into a profile, load an image counting its calls, and write the profile file", command_profile,
     true, DBGCTL_NEEDS_NOTHING},
    {"quit", "q", "", "end the session", command_quit, false, DBGCTL_NEEDS_NOTHING},
};

#undef DBGCTL_NEEDS
#undef DBGCTL_NEEDS_NOTHING

// Counted here because the header declares the array without a size, so sizeof works just where
// the initializer is seen.
const size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

const CommandSpec *find_command(const std::string &word) {
  for (size_t i = 0; i < kCommandCount; ++i) {
    const CommandSpec &command = kCommands[i];
    // Name and alias are tried row by row, so a word used twice would find the earlier row. The
    // null test matters: load has no alias, and a string must not be compared with a null pointer.
    if (word == command.name || (command.alias && word == command.alias)) return &command;
  }
  return nullptr;
}

Export missing_export(const CommandSpec &command, const ToolboxEntries &toolbox) {
  for (Export needed : command.needs) {
    // Places after the end mark are zero-initialized and do not hold Export::Count, so reading on
    // would test values the row never named.
    if (needed == Export::Count) break;
    if (!toolbox.has(needed)) return needed;
  }
  return Export::Count;
}

}  // namespace dbgctl
