// The functions a procedure name names, and every place each one's code
// starts: a C++ name that several functions share (mix(int, int),
// mix(Vec, Vec)) names each of them, and a function compiled into several
// copies (out of line, and inlined into other procedures) is one function
// at each of its copies.
#ifndef DBGCTL_CODE_FUNCTIONS_H
#define DBGCTL_CODE_FUNCTIONS_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "command_table.h"

namespace dbgctl {

struct NamedFunction {
  Dbg_Environment env;            // at its entry
  std::vector<uint32_t> entries;  // its own entry first, then its other copies'
};

// The functions the text names, in the toolbox's order: one, or each
// overload of an overloaded name.  A parameter list after the name
// ("mix(int,int)", compared without regard to blanks, to the keyword of a
// class's type and to const and volatile) keeps the overloads whose
// parameters it lists.  Empty when the text names no function, or when
// this build lacks the exports the search needs.
std::vector<NamedFunction> named_functions(CommandContext &context, const std::string &text);

// Whether each procedure name met so far names several functions: a walk
// over many frames looks each name up once.
using OverloadedNames = std::map<std::string, bool>;

// The parameter list of the procedure of a frame, "(int, int)", when its
// name is overloaded (what tells its frames from the others'); empty when
// the name names one function.
std::string overload_parameter_list(CommandContext &context, const Dbg_Environment &frame,
                                    const std::string &procedure, OverloadedNames &names);

}  // namespace dbgctl

#endif
