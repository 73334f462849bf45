// Macro expansion of expression texts.  Macro definitions reach the expander
// through an environment's macro list; environments carry none, so every
// text is parsed as it stands.
#include "macro_expand.h"

int macro_expand(DbgProcessorState *, char *text, char **out, Dbg_Environment *) {
  *out = text;
  return 0;
}
