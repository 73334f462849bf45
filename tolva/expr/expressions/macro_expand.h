// The expansion of the program's preprocessor macros in an expression's text
// before it is parsed.  The macros come from the macro list of the
// environment's compile unit (made by the older-table reader); the rules are
// the C preprocessor's for object-like and function-like macros within one
// line of text.
#ifndef TOLVA_MACRO_EXPAND_H
#define TOLVA_MACRO_EXPAND_H

struct DbgProcessorState;
struct Dbg_Environment;
struct DbgMacroNode;
struct Dbg_SourcePos;

// 0 and the text to parse in *out (the text itself when no macro applies),
// or a code 0x1070 to 0x1075 with the macro's name as the controller's error
// detail.  A null environment stands for the current one.
int macro_expand(DbgProcessorState *state, char *text, char **out, Dbg_Environment *env);

// The same over a given macro list (the newest record first); a null list
// leaves the text as it is.  With a position (file and line above 0), the
// records of that file made after its line are not yet in force and are
// passed over.  The expanded text lies in the expander's output buffer and
// stays valid until the next expansion.
int macro_expand_list(DbgProcessorState *state, char *text, char **out, DbgMacroNode *list,
                      const Dbg_SourcePos *position);

// The macro list of an environment's compile unit: the list of the unit
// procedure that the procedure's source file names.  Null when there is none.
DbgMacroNode *macro_list_of(const Dbg_Environment *env);

// Makes the shared work buffers when absent and enters the controller of the
// state among their users, with the release on its finalisation list: 0, or
// 0x1005 when either cannot be had.
int macro_init(DbgProcessorState *state);
// The finalisation of one controller (the argument): the buffers are freed
// when the last controller that uses them finalises.
void macro_release(void *controller);

#endif
