// The plain neighbours: every request that would make or change a point,
// or add watches, is refused as not made.
#include "plain_neighbours.h"

#include "status_words.h"

int CEmptyActionPtList::Remove(IActionPoint *) { return SITEMAN_NotMade; }
int CEmptyActionPtList::ToggleBreakPointAtPosition(CDBE_Position *, CUnit *) { return SITEMAN_NotMade; }
int CEmptyActionPtList::ToggleWatchPoint(CUnit *, unsigned long, long) { return SITEMAN_NotMade; }
int CEmptyActionPtList::AddBreakPointFromRequest(void *) { return SITEMAN_NotMade; }
int CEmptyActionPtList::AddWatchPointFromRequest(void *) { return SITEMAN_NotMade; }
int CEmptyActionPtList::ModifyFromRequest(void *, const CString &) { return SITEMAN_NotMade; }
int CEmptyActionPtList::ListBreakPoints(void *) { return SITEMAN_Ok; }
int CEmptyActionPtList::ListWatchPoints(void *) { return SITEMAN_Ok; }
int CEmptyActionPtList::RemoveFromRequest(CDBE_Param) { return SITEMAN_NotMade; }
int CEmptyActionPtList::RemoveAllBreakPoints() { return SITEMAN_Ok; }
int CEmptyActionPtList::RemoveAllWatchPoints() { return SITEMAN_Ok; }

int CNoSiteDialogs::AddWatches(LONG_PTR, CProcessor *, int, LONG_PTR *, LONG_PTR *) { return SITEMAN_NotMade; }
