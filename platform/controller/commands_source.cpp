// Source lines: around the pc, or around a source line or procedure.
#include <string>
#include <vector>

#include "code_locations.h"
#include "code_positions.h"
#include "command_parser.h"
#include "command_support.h"
#include "commands.h"

namespace dbgctl {
namespace {

// Lists source lines around a place and marks the one that holds the pc. The place comes from the
// pc when no argument is given, from the address of a parsed location, or directly from a file and
// line. All three fill a SourcePlace, from which one loop then fetches and prints the text line by
// line.
enum { LinesBefore = 4, LinesAfter = 5 };

struct SourcePlace {
  Dbg_SymTable *table = nullptr;
  std::string file;
  int32_t line = 0;
};

// Fills place only when the address has both a file and a positive line; otherwise it reports the
// problem and leaves place as it was.
CommandStatus address_place(CommandContext &context, uint32_t address, SourcePlace &place) {
  CodePosition found = find_code_position(context, address);
  if (found.file.empty() || found.line <= 0)
    return report_problem(context, "list", "no source line is known for " + describe_position(found));
  place.table = found.table;
  place.file = found.file;
  place.line = found.line;
  return CommandStatus::done;
}

}  // namespace

CommandStatus command_list(CommandContext &context, const std::string &arguments) {
  SourcePlace place;
  uint32_t pc = 0;
  bool at_pc = arguments.empty();
  // The pc is read even when a location is given, since the marker below needs it; a failed read
  // therefore ends the command in either case.
  int result = read_pc(context, pc);
  if (result != 0) return report_failure(context, "list", result);
  CommandStatus status = CommandStatus::done;
  if (at_pc) {
    status = address_place(context, pc, place);
  } else {
    command_line::CodeLocation location;
    std::string problem;
    if (!command_line::parse_location(arguments, location, problem)) return report_problem(context, "list", problem);
    if (location.kind != command_line::CodeLocation::FileLine) {
      uint32_t address = 0;
      status = location_address(context, "list", location, address);
      if (status == CommandStatus::done) status = address_place(context, address, place);
    } else {
      if (!require(context, "list", Export::Dbg_LastImage)) return CommandStatus::not_available;
      place.table = context.session.toolbox().get<Export::Dbg_LastImage>()(context.session.state());
      place.file = location.file;
      place.line = int32_t(location.line);
    }
  }
  if (status != CommandStatus::done) return status;

  CodePosition current = find_code_position(context, pc);
  int32_t first = place.line > LinesBefore ? place.line - LinesBefore : 1;
  int32_t last = place.line + LinesAfter;
  int32_t line_count = last;
  for (int32_t line = first; line <= last && line <= line_count; ++line) {
    std::string text;
    result = source_line_text(context, place.table, place.file, line, text, &line_count);
    if (result != 0) return report_failure(context, "list", result);
    bool marked = current.file == place.file && current.line == line;
    context.console.print("%s%4d  %s\n", marked ? "=>" : "  ", int(line), text.c_str());
  }
  return CommandStatus::done;
}

}  // namespace dbgctl
