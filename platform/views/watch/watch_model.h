// The Watch view's logic without a window: reading the watches a request
// adds (the Add Watch dialog's selection or a view's add-watch request), the
// new rows made for them in this view's list, and the refresh of the shown
// values after a stop or a write.
//
// Both senders of an add-watch event hand over the same shape, the items
// block of the site manager's add-watch requests: its second word addresses
// an array of item pointers and its third word is the count (the Add Watch
// dialog's pointer array has its data and size at those places).  Each item
// names the row to add (a row of the sender's list, whose unit the watch is
// for), its tab in the word the site manager's register items use for the
// object, a name (the unit's name for the system view) and, in the first
// item, the context to evaluate in.
#ifndef VIEWS_WATCH_WATCH_MODEL_H
#define VIEWS_WATCH_WATCH_MODEL_H

#include <vector>

#include "list_rows.h"
#include "site_request_blocks.h"
#include "view_records.h"

// The Watch view's tabs.
enum { kWatchTabs = 4 };
// The most items one add-watch event may carry; a larger count is taken for
// a damaged block.
enum { kMaxWatchItems = 32767 };

// One watch to add, as read from an item.
struct WatchEntry {
  CListOrgWatchData *row = nullptr;  // the sender's row (its value gives the expression)
  int tab = 0;                       // 0 to kWatchTabs - 1
  CString unitName;                  // the unit's name, when the sender gave it
  CUnit *unit = nullptr;             // the sender's row's unit
  CDBE_Context *context = nullptr;   // where to evaluate, when the sender said
};

// The outcome of reading an add-watch block.
enum class AddWatchRead {
  kOk,         // entries were read
  kNoBlock,    // no block
  kBadCount,   // no items, or a count out of range
  kNoWatches,  // no item names a row bound to a live value
};

// Reads the entries of an add-watch block.  Items without a row, rows that
// are not watch rows and rows whose engine value is gone are skipped; a tab
// out of range becomes the first tab.  An entry without a context takes the
// first entry's context when both are for the same unit.
AddWatchRead ReadAddWatchBlock(const void *block, std::vector<WatchEntry> &entries);

// A new row of this view's list for an entry: the sender's expression again
// in the entry's context (REQ_CopyExpression through the list), for the
// entry's unit.  Without a context the unit's engine thread is asked for
// (REQ_GetThread).  Null when the host made no value.
CListOrgWatchData *MakeWatchRow(IRowHost &list, const WatchEntry &entry);

// Brings every shown value of a list up to date: after a stop the values of
// the stopped thread's unit (all units when thread is null) are read again
// with this update's values as the reference, so exactly the values that
// changed since the last stop are marked changed; after a write or a
// refresh (takeReference false) each value is compared with its value at
// the last stop.  context, when given, is the selected stack entry to
// evaluate the top-level watches in.
void RefreshWatches(IRowHost &list, CDBE_Thread *thread, CDBE_Context *context, bool takeReference);

// The watches a list shows, in row order: every watch row of its own (a
// top-level row, or in the system view a row right under its unit's group
// row; not the members of an opened structure), with its unit and its
// expression.
struct ShownWatch {
  CUnit *unit = nullptr;
  CString expression;
};
std::vector<ShownWatch> ShownWatches(const IRowHost &list);

// Writes watches of a tab into a watch list record (VIEW_ListWatches) after
// the `count` entries it holds, as many as fit, and counts them all.
void WriteWatchEntries(const std::vector<ShownWatch> &watches, int tab, tagVIEW_WATCH_LIST_RECORD &record);

// The engine context an event word names: a live engine context (a thread
// or a stack entry), else null.  (The thread an event word names:
// LiveThread, engine_threads.h.)
CDBE_Context *LiveContext(const void *word);

#endif
