// Resolving the locations of break, clear and list to code addresses.
#include "code_locations.h"

#include <string.h>

#include <vector>

#include "command_support.h"

namespace dbgctl {
namespace {

// The toolbox's "no image" result.
constexpr int kNoImage = 0x103B;

// FILE:LINE: the first statement of the line in the last loaded image (no
// column given, statement 1).
CommandStatus file_line_address(CommandContext &context, const char *command,
                                const command_line::CodeLocation &location, uint32_t &address) {
  // Both exports are checked before anything is looked up, because the calls below fetch them
  // without asking again.
  const Export needed[] = {Export::Dbg_LastImage, Export::Dbg_ProcPosToAddress};
  for (Export e : needed)
    if (!require(context, command, e)) return CommandStatus::not_available;
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  Dbg_ProcPos position = {};
  position.table = toolbox.get<Export::Dbg_LastImage>()(state);
  // A null table comes with no result code of its own, so the fixed one is reported.
  if (!position.table) return report_failure(context, command, kNoImage);
  // The position borrows the text; location outlives the call below, so the pointer stays valid
  // for it.
  position.file_name = location.file.c_str();
  position.line = int32_t(location.line);
  position.statement = 1;
  position.column = 0;
  int result = toolbox.get<Export::Dbg_ProcPosToAddress>()(state, &position, &address);
  if (!succeeded(context, command, result)) return report_failure(context, command, result);
  return CommandStatus::done;
}

// A procedure: the toolbox reads the name (with its scope qualifiers) as a
// breakpoint position, in the current environment.
CommandStatus procedure_address(CommandContext &context, const char *command,
                                const command_line::CodeLocation &location, uint32_t &address) {
  // Dbg_ProcPosToAddress is needed by only one of the cases below, but asking for it here refuses
  // the command before any name is read.
  const Export needed[] = {Export::Dbg_CurrentEnvironment, Export::Dbg_StringToBreakPos,
                           Export::Dbg_ProcPosToAddress};
  for (Export e : needed)
    if (!require(context, command, e)) return CommandStatus::not_available;
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  Dbg_Environment scope;
  int result = current_environment(context, scope);
  if (result != 0) return report_failure(context, command, result);
  const std::string &text = location.procedure;
  // Room for the whole name and a terminator: "add_point" gets 10 bytes. The buffer lives until
  // the function returns, so a position that points into it is still good when it is converted to
  // an address.
  std::vector<char> names(text.size() + 1);
  DbgBreakPosition position = {};
  result = toolbox.get<Export::Dbg_StringToBreakPos>()(state, &scope, text.c_str(), int(text.size()), &position,
                                                       names.data());
  if (!succeeded(context, command, result)) return report_failure(context, command, result);
  // The text may turn out to be an address already or a procedure position that still needs
  // converting; a position of another kind leaves the switch and is reported as a problem.
  switch (position.kind) {
    case DbgBreak_Address:
      address = uint32_t(position.words[0]);  // an address position holds a 32-bit target address
      return CommandStatus::done;
    case DbgBreak_ProcPos: {
      Dbg_ProcPos procedure_position;
      // The words are raw storage for the position, so it is copied out rather than read through a
      // cast pointer, which could break alignment and aliasing rules.
      memcpy(&procedure_position, position.words, sizeof procedure_position);
      result = toolbox.get<Export::Dbg_ProcPosToAddress>()(state, &procedure_position, &address);
      if (!succeeded(context, command, result)) return report_failure(context, command, result);
      return CommandStatus::done;
    }
    default: break;
  }
  return report_problem(context, command, "'" + text + "' names no single code address");
}

// Told each address of a source line by the toolbox.
struct LineAddresses {
  std::vector<uint32_t> addresses;
  // Zero means that no error has been told; later errors do not replace the first.
  int first_error = 0;
};

// An error for one place does not stop the collecting, so the addresses of the other places are
// still kept.
void note_line_address(void *arg, int error, uint32_t address) {
  LineAddresses *found = static_cast<LineAddresses *>(arg);
  if (error != 0) {
    if (found->first_error == 0) found->first_error = error;
  } else {
    found->addresses.push_back(address);
  }
}

// FILE:LINE where the line may have code in several places (the instances of
// a template, a copy of a procedure in each unit that includes it): the
// first statement of the line in each of them.
CommandStatus file_line_addresses(CommandContext &context, const char *command,
                                  const command_line::CodeLocation &location, std::vector<uint32_t> &addresses) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  // Without this export the line is looked up as a single position, which gives at most one
  // address and makes its own checks of the exports it needs.
  if (!toolbox.has(Export::Dbgcpp_FilePosToAddress)) {
    uint32_t address = 0;
    CommandStatus status = file_line_address(context, command, location, address);
    if (status == CommandStatus::done) addresses.push_back(address);
    return status;
  }
  if (!require(context, command, Export::Dbg_LastImage)) return CommandStatus::not_available;
  DbgProcessorState *state = context.session.state();
  Dbgcpp_FilePos position = {};
  position.table = toolbox.get<Export::Dbg_LastImage>()(state);
  if (!position.table) return report_failure(context, command, kNoImage);
  position.file_name = location.file.c_str();
  position.line = int32_t(location.line);
  position.statement = 1;
  LineAddresses found;
  int result = toolbox.get<Export::Dbgcpp_FilePosToAddress>()(state, &position, note_line_address, &found);
  // With no address at all, the error told for a place is preferred to the result of the whole
  // call. If some places gave addresses and others errors, the addresses are used and the errors
  // dropped, provided the call itself succeeded: two addresses and one error give a list of two.
  if (found.addresses.empty())
    return report_failure(context, command, found.first_error ? found.first_error : result);
  if (!succeeded(context, command, result)) return report_failure(context, command, result);
  // The caller's list is replaced only here, after the last check, so a failure passes on no
  // partial list.
  addresses = std::move(found.addresses);
  return CommandStatus::done;
}

}  // namespace

CommandStatus location_addresses(CommandContext &context, const char *command,
                                 const command_line::CodeLocation &location, std::vector<uint32_t> &addresses) {
  // Cleared before any lookup, so old entries are gone and a status other than done leaves the
  // list empty.
  addresses.clear();
  // Only a source line can give several addresses here; the other kinds go through
  // location_address and add one entry when it succeeds.
  if (location.kind == command_line::CodeLocation::FileLine)
    return file_line_addresses(context, command, location, addresses);
  uint32_t address = 0;
  CommandStatus status = location_address(context, command, location, address);
  if (status == CommandStatus::done) addresses.push_back(address);
  return status;
}

CommandStatus location_address(CommandContext &context, const char *command,
                               const command_line::CodeLocation &location, uint32_t &address) {
  switch (location.kind) {
    // The address is taken as given, with no toolbox call, so this case needs no image and no
    // exports.
    case command_line::CodeLocation::Address: address = location.address; return CommandStatus::done;
    // Gives one address even if the line has code in several places; location_addresses is the
    // call that collects them all.
    case command_line::CodeLocation::FileLine: return file_line_address(context, command, location, address);
    case command_line::CodeLocation::Procedure: return procedure_address(context, command, location, address);
  }
  // Reached only by a kind that matches none of the cases above; address is then left unset.
  return CommandStatus::failed;
}

}  // namespace dbgctl
