// Name patterns of the low-level symbol walks: '*' any run of characters,
// '?' any one character, every other byte itself; whole names match.
#ifndef TOLVA_LLSYM_PATTERN_H
#define TOLVA_LLSYM_PATTERN_H

#include "name_pattern.h"

// The compiled pattern (free with free()); null when it is too large or
// memory runs out.  An empty or null pattern gives a program that matches
// every name.
PatProgram *llsym_compile_pattern(const char *pattern);

bool llsym_pattern_matches(const PatProgram *program, const char *name);

#endif
