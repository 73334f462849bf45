// The batch update of shown values: one host request re-evaluates every
// shown value of a row host, then each row is compared with what it showed,
// marked changed, closed or rebuilt, and redrawn.  The list's
// CWatchOnlyList::UpdateEntries runs it between its window's redraw lock and
// repaint.
#ifndef TEV3LIST_UPDATE_ENTRIES_H
#define TEV3LIST_UPDATE_ENTRIES_H

#include "list_rows.h"

// Walks the rows of the host from the item first to the end (rows inside a
// closed group of a global list included), sends REQ_EvaluateValues with the
// values that take part (of the thread's unit only, when a thread is given;
// the top-level ones get the context, else their unit's thread), and marks,
// closes and rebuilds the rows by what came back.  rebuildNeeded is set when
// a type changed and rebuildOnTypeChange asks for the whole list to be made
// again.
TEV3LIST_API void UpdateShownRows(IRowHost &host, int first, int takeReference, CDBE_Context *context,
                                  CDBE_Thread *thread, bool rebuildOnTypeChange, bool &rebuildNeeded);

#endif
