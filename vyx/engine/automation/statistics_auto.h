// The automation root's three statistics members: the table handed out as
// a collection of CStatisticInc objects (the live counters first, then each
// named snapshot as the increase since it was taken), and a named snapshot
// added or deleted, the Debugger Internals view told of it.
#ifndef VYX_ENGINE_AUTOMATION_STATISTICS_AUTO_H
#define VYX_ENGINE_AUTOMATION_STATISTICS_AUTO_H

#include "framework.h"

class CRouter;
class CSiteMan;

// A new owning collection with its creation reference: snapshot 0 as it
// is, each further snapshot as the increase of snapshot 0's counters over
// its own.  Without a Debugger Internals view the counters are read from
// the engine first.  Null without a site manager.
LPDISPATCH AutoGetStatistics(CSiteMan *site_man, CRouter *router);
// Adds a named copy of the live counters (read from the engine first when
// no Debugger Internals view exists); the view is sent SITE_Add.  FALSE
// when the table refuses the name.
BOOL AutoAddStatEntry(CSiteMan *site_man, CRouter *router, LPCSTR name);
// Deletes the named snapshot; the Debugger Internals view is sent
// SITE_ObjectRemoved.  FALSE when no named snapshot has the name.
BOOL AutoDeleteStatEntry(CSiteMan *site_man, CRouter *router, LPCSTR name);

#endif
