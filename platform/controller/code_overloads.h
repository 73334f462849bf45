// The procedures of an overloaded name: a C++ name that several procedures
// share (mix(int, int), mix(Vec, Vec)) names each of them.
#ifndef DBGCTL_CODE_OVERLOADS_H
#define DBGCTL_CODE_OVERLOADS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "command_table.h"

namespace dbgctl {

// The entry addresses of every procedure the name names, in the toolbox's
// order, when it names two or more; empty for one or none, and when this
// build lacks the export the search needs.
std::vector<uint32_t> overload_entries(CommandContext &context, const std::string &name);

// The parameter list of the procedure of a frame, "(int, int)", when its
// name is overloaded (what tells its frames from the others'); empty when
// the name names one procedure.
std::string overload_parameter_list(CommandContext &context, const Dbg_Environment &frame,
                                    const std::string &procedure);

}  // namespace dbgctl

#endif
