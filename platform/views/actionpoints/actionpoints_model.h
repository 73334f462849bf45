// The Breakpoints and Watchpoints views without their windows: the rows of
// one kind of action point, made from the entries the debugger lists
// (REQ_ListBreakPoints, REQ_ListWatchPoints) and kept current by the action
// point site events, and the requests the view's commands send (enable,
// disable, delete, show in the source view).
//
// What a row shows is read from the engine point of the entry (the engine
// object model) at the moment the debugger hands it over, when it is known
// to be alive; afterwards the row keeps the engine point only as the key
// that names the point in requests and events, and never follows it: the
// debugger may delete a point without telling the views (a purge after a
// stop), and a stale key only makes a request that finds no point.
//
// The initialisation record's breakpoint array holds the debugger's own
// action point objects, which only the debugger can read; the view takes
// from the two arrays how many points there are and has the debugger
// describe them with the list requests.
#ifndef QOR_VIEWS_ACTIONPOINTS_MODEL_H
#define QOR_VIEWS_ACTIONPOINTS_MODEL_H

#include <vector>

#include "site_request_blocks.h"
#include "framework.h"
#include "quillet.h"

namespace views_actionpoints {

// The action word of the entries: 1 a hit is logged, 2 it stops.
enum { kEntryLog = 1, kEntryStop = 2 };
// The operation of the modify request that sets the enabled state (its
// enabled word: nonzero enabled).
enum { kModifySetEnabled = 2 };

// The two kinds of action point, one per view.
enum class PointKind { kBreakPoint, kWatchPoint };

// One row of a view.
struct PointRow {
  CQuillet *point = nullptr;      // the engine point: the key, never followed after the row was made
  LONG_PTR action_point = 0;      // the debugger's point as the engine point's user word names it
  CQuillet *processor = nullptr;  // the engine processor of the point's thread, or null
  bool enabled = false;           // the engine point's state is 0
  bool created = false;           // the engine point's state is 0 or 1
  bool has_position = false;      // a breakpoint with an assembly line: it can be shown in the source view
  CString location;               // breakpoints: "file:line" or the address; watchpoints: the item
  CString value;                  // watchpoints: the value the item is compared with, or empty
  CString address;                // watchpoints: the watched address once the engine knows it
  CString unit;                   // the unit's name
  CString state;                  // "Enabled", "Disabled" or "Not set"
  CString action;                 // "Stop" or "Log"
  CString action_text;            // the log text
  CString count;                  // hits so far "/" the target count
  CString condition;
};

// The row of an entry of the kind (tagSITE_BREAK_ENTRY or
// tagSITE_WATCH_ENTRY); false when the entry is null or its engine point is
// not a live engine point of the kind.
bool ReadEntry(PointKind kind, const void *entry, PointRow &row);

// The engine point an entry names (compared only, never followed); null
// for a null entry.
CQuillet *EntryPoint(PointKind kind, const void *entry);

// The column headings of a view of the kind, and the texts of a row in
// those columns.
std::vector<CString> ColumnHeadings(PointKind kind);
std::vector<CString> ColumnTexts(PointKind kind, const PointRow &row);

// Entries for a list request: count entries of the kind and the null-ended
// array of their addresses the request points at.
class CEntryList {
 public:
  CEntryList(PointKind kind, int count);
  ~CEntryList();
  CEntryList(const CEntryList &) = delete;
  CEntryList &operator=(const CEntryList &) = delete;
  tagSITE_LIST_REQUEST &Request() { return m_request; }
  // The rows of the filled entries (at most the number the entries hold).
  std::vector<PointRow> Rows() const;

 private:
  PointKind m_kind;
  std::vector<void *> m_entries;  // count entries and a null
  tagSITE_LIST_REQUEST m_request;
};

// The way to the debugger: a site-manager request (target 1) with its
// block; the debugger's answer.
class ISiteRequests {
 public:
  virtual ~ISiteRequests() = default;
  virtual void SendSiteRequest(long code, void *block) = 0;
};

// What a site event did to the rows.
enum class EventEffect { kNotMine, kAdded, kChanged, kRemoved, kUnknownPoint, kBadRecord };

// The rows of one view and its commands.
class CPointTable {
 public:
  CPointTable(PointKind kind, ISiteRequests &site) : m_kind(kind), m_site(site) {}

  PointKind Kind() const { return m_kind; }
  const std::vector<PointRow> &Rows() const { return m_rows; }
  // The row of an engine point, -1 when none.
  int Find(const CQuillet *point) const;

  // All rows again from the debugger's list of the kind; count is the
  // number of points the debugger said it has (the array of the
  // initialisation record); a negative count asks for it first
  // (REQ_CountBreakPoints, REQ_CountWatchPoints).
  void Reload(long count = -1);
  // A site event: the set, changed and removed events of the view's kind
  // update the rows; any other code is not the table's.
  EventEffect OnSiteEvent(long code, const void *data);

  // The commands on the row at an index: false when there is no such row
  // (or, for Show, when the point has no position).  Enable and Delete read
  // the list again afterwards, because a change the view makes itself does
  // not come back as an event.
  bool SetEnabled(int index, bool enabled);
  bool Delete(int index);
  bool Show(int index);

 private:
  long ListCode() const;
  long CountCode() const;
  long ModifyCode() const;
  long RemoveCode() const;

  PointKind m_kind;
  ISiteRequests &m_site;
  std::vector<PointRow> m_rows;
};

}  // namespace views_actionpoints

#endif
