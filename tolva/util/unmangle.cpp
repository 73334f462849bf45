// The demangler's entry points: unmangle3 (exported) writes the demangled text
// into the caller's buffer, cut to fit, and answers its full size;
// unmangle3_or_name falls back to the name itself when it was cut.
#include "unmangle.h"
#include "unmangle_parser.h"

#include <string.h>

#include <exception>
#include <string>

namespace {

// The full demangled text of the name; false when it is not mangled, is
// malformed, or memory ran out.
bool demangle(const char *name, int flags, std::string &text) {
  try {
    unmangle_detail::Limits limits;
    unmangle_detail::Parser parser(name, name + strlen(name), flags, limits);
    return parser.name(text) && parser.at_end();
  } catch (const std::exception &) {
    return false;
  }
}

}  // namespace

extern "C" {

int unmangle3(const char *name, char *buffer, int size, int flags) {
  if (!name || !*name) return 0;
  std::string text;
  if (!demangle(name, flags, text)) return 0;
  int needed = int(text.size()) + 1;
  if (buffer && size > 0) {
    // A text that does not fit is cut, with the terminator in the last byte;
    // the answer, larger than the size, tells the caller so.
    size_t stored = needed <= size ? size_t(needed) - 1 : size_t(size) - 1;
    memcpy(buffer, text.data(), stored);
    buffer[stored] = '\0';
  }
  return needed;
}

const char *unmangle3_or_name(const char *name, char *buffer, int size, int flags) {
  int needed = unmangle3(name, buffer, size, flags);
  if (needed > 0 && needed <= size) return buffer;
  if (needed == 0 && (flags & Unmangle_ClassOnly)) {
    if (buffer && size > 0) {
      buffer[0] = '\0';
      return buffer;
    }
    return "";
  }
  return name;
}

}  // extern "C"
