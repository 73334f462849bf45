// Naming code addresses for the user: the procedure and source line that
// hold an address, or the nearest symbol, and the text of a source line.
#ifndef DBGCTL_CODE_POSITIONS_H
#define DBGCTL_CODE_POSITIONS_H

#include <stdint.h>

#include <string>

#include "command_table.h"

namespace dbgctl {

// Where an address lies, as the toolbox knows it.
struct CodePosition {
  uint32_t address = 0;
  std::string procedure;  // the procedure holding it, or empty
  std::string file;       // its source file, or empty
  int32_t line = 0;       // its source line, 0 when none
  Dbg_SymTable *table = nullptr;
  std::string symbol;   // else the nearest named symbol at or below it
  uint32_t offset = 0;  // and the distance from that symbol
};

CodePosition find_code_position(CommandContext &context, uint32_t address);

// "0x00008074 in fill at sample.c:30", "0x00008008 in _start+0x8" or
// "0x00000008".
std::string describe_position(const CodePosition &position);

// The text of a source line of the table's file (without its line end):
// 0, or the toolbox's failure.  Needs the toolbox's source-file exports.
int source_line_text(CommandContext &context, Dbg_SymTable *table, const std::string &file, int32_t line,
                     std::string &text, int32_t *line_count);

// Whether this build can show source text.
bool source_text_available(const ToolboxEntries &toolbox);

}  // namespace dbgctl

#endif
