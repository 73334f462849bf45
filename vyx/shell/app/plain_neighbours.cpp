// The plain neighbours: a request to add watches is refused as not made.
#include "plain_neighbours.h"

#include "status_words.h"

int CNoSiteDialogs::AddWatches(LPCSTR, LONG_PTR, CUnit *, int, LONG_PTR *, LONG_PTR *) { return SITEMAN_NotMade; }
