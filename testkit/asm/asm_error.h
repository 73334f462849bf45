// The error an assembler parser or encoder throws for the line it works on; the
// driver catches it and records it with the line number.
#pragma once

#include <cstdint>
#include <string>

namespace testkit::asm_ {

struct AsmError {
  std::string message;
};

[[noreturn]] inline void fail(const std::string &message) { throw AsmError{message}; }

// A number as error messages show it: decimal, with a sign.
inline std::string number_text(int64_t value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace testkit::asm_
