// Compiling a symbol-name pattern of '*' and '?' into a matcher program and
// testing whole names against it.
#include "llsym_pattern.h"

#include <string.h>

namespace {

// The bytes are read as unsigned char so that a character above 127 reaches pat_atom as a positive
// value.
void pattern_calls(PatBuilder *builder, const char *pattern) {
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(pattern); *c; ++c) {
    if (*c == '*') {
      pat_atom(builder, Pat_AtomClass + Pat_ClassAny);
      pat_repeat(builder, '*');
    } else if (*c == '?') {
      pat_atom(builder, Pat_AtomClass + Pat_ClassAny);
    } else {
      pat_atom(builder, *c);
    }
  }
}

}  // namespace

PatProgram *llsym_compile_pattern(const char *pattern) {
  const char *text = (pattern && *pattern) ? pattern : "*";
  PatBuilder builder;
  pat_begin(&builder);
  pattern_calls(&builder, text);
  // Both walks must feed the builder the same atoms in the same order, so each reads text, where
  // null or empty has already become "*".
  pat_start_emit(&builder);
  pattern_calls(&builder, text);
  return pat_finish(&builder);
}

bool llsym_pattern_matches(const PatProgram *program, const char *name) {
  int length = int(strlen(name));
  // Only length + 1 counts as a match, 5 for "main"; any other result is refused.
  return pat_match(name, length, program, Pat_ModeFromStart) == length + 1;
}
