// The entries of pending_areas.h while their areas are not part of the
// toolbox yet: each does nothing and reports success; the area that arrives
// replaces its entry here with its own operation.
#include "pending_areas.h"

// The older-table and DWARF 1 readers arrive with their own changes; until
// then an image's debug sections are found and listed but not read.
int oldsym_read(DbgProcessorState *, FILE *, Dbg_SymTable *, Dbg_DebugSection *, Dbg_ProducerRecord *) { return 0; }
int dwarf1_read(DbgProcessorState *, FILE *, Dbg_SymTable *, Dbg_DebugSection *, Dbg_ProducerRecord *) { return 0; }
