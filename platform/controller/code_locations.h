// The code address of a location a user names: an address stands for itself,
// a source line of the last loaded image is converted by the toolbox, a
// procedure goes through the toolbox's breakpoint-position text.
#ifndef DBGCTL_CODE_LOCATIONS_H
#define DBGCTL_CODE_LOCATIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "command_parser.h"
#include "command_table.h"

namespace dbgctl {

// done with the address; otherwise the failure has been shown (failed, or
// not_available when this build lacks an export the location needs).
CommandStatus location_address(CommandContext &context, const char *command,
                               const command_line::CodeLocation &location, uint32_t &address);

// Every code address of the location, in the toolbox's order: a source line
// may have code in several places, each of which is given.
CommandStatus location_addresses(CommandContext &context, const char *command,
                                 const command_line::CodeLocation &location, std::vector<uint32_t> &addresses);

}  // namespace dbgctl

#endif
