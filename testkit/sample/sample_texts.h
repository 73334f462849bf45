// The texts of the sample program: its assembly (sample.s) and the C-like source
// (sample.c) whose lines its line marks name; both are built into the library.
#pragma once

#include <string>

namespace testkit::sample {

const std::string &sample_assembly();
const std::string &sample_source();

}  // namespace testkit::sample
