// The DWARF 2 description of the sample program: types, globals, procedures with
// their frame bases and variables, and call-frame data, placed by the addresses
// of the assembled program's labels.
#pragma once

#include <string>

#include "assembler.h"
#include "dwarf_description.h"

namespace testkit::sample {

// Fills `out` for the assembled sample; false with a message when a label the
// description needs is missing.
bool describe_sample(const asm_::Result &assembled, const image::LineProgram &lines, image::DebugInfo &out,
                     std::string &error);

}  // namespace testkit::sample
