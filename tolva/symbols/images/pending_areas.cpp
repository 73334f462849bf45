// The debug-table readers whose areas are not part of the toolbox yet: each
// does nothing and reports success; the area that arrives replaces its entry
// here with its own reader.
#include "debug_sections.h"

// The older-table and DWARF 1 readers arrive with their own changes; until
// then an image's debug sections are found and listed but not read.
int oldsym_read(DbgProcessorState *, FILE *, Dbg_SymTable *, DbgDebugSection *, DbgProducerRecord *) { return 0; }
int dwarf1_read(DbgProcessorState *, FILE *, Dbg_SymTable *, DbgDebugSection *, DbgProducerRecord *) { return 0; }
