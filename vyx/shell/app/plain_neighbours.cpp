// The plain neighbours: every request that would make or change a point,
// or add watches, is refused as not made.
#include "plain_neighbours.h"

#include "status_words.h"

int CEmptyActionPtList::ToggleWatchPoint(CUnit *, unsigned long, long) { return SITEMAN_NotMade; }
int CEmptyActionPtList::AddBreakPointFromRequest(void *) { return SITEMAN_NotMade; }
int CEmptyActionPtList::AddWatchPointFromRequest(void *) { return SITEMAN_NotMade; }

int CNoSiteDialogs::AddWatches(LPCSTR, LONG_PTR, CUnit *, int, LONG_PTR *, LONG_PTR *) { return SITEMAN_NotMade; }
