// Compiling a symbol-name pattern of '*' and '?' into a matcher program and
// testing whole names against it.
#include "llsym_pattern.h"

#include <string.h>

namespace {

void pattern_calls(pat_builder *builder, const char *pattern) {
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(pattern); *c; ++c) {
    if (*c == '*') {
      pat_atom(builder, pat_atom_class + pat_class_any);
      pat_repeat(builder, '*');
    } else if (*c == '?') {
      pat_atom(builder, pat_atom_class + pat_class_any);
    } else {
      pat_atom(builder, *c);
    }
  }
}

}  // namespace

pat_program *llsym_compile_pattern(const char *pattern) {
  const char *text = (pattern && *pattern) ? pattern : "*";
  pat_builder builder;
  pat_begin(&builder);
  pattern_calls(&builder, text);
  pat_start_emit(&builder);
  pattern_calls(&builder, text);
  return pat_finish(&builder);
}

bool llsym_pattern_matches(const pat_program *program, const char *name) {
  int length = int(strlen(name));
  return pat_match(name, length, program, pat_mode_from_start) == length + 1;
}
