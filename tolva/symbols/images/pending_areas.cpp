// The debug-table readers whose areas are not part of the toolbox yet: each
// does nothing and reports success; the area that arrives replaces its entry
// here with its own reader.
#include "debug_sections.h"

// The older-table reader arrives with its own change; until then an image's
// areas of those tables are found and listed but not read.
int oldsym_read(DbgProcessorState *, FILE *, Dbg_SymTable *, DbgDebugSection *, DbgProducerRecord *) { return 0; }
