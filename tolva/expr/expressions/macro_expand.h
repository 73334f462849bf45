// The expansion of the program's preprocessor macros in an expression's text
// before it is parsed.
#ifndef TOLVA_MACRO_EXPAND_H
#define TOLVA_MACRO_EXPAND_H

struct DbgProcessorState;
struct Dbg_Environment;

// 0 and the text to parse in *out (the text itself when no macro applies),
// or a code 0x1070 to 0x1075.
int macro_expand(DbgProcessorState *state, char *text, char **out, Dbg_Environment *env);

#endif
