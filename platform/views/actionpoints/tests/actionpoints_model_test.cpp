// The Breakpoints and Watchpoints views without windows: the rows read from
// the entries the debugger lists and sends with its action point events,
// the events applied to the rows (points already gone included), and the
// request blocks the view's commands send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actionpoints_model.h"
#include "site_events.h"
#include "view_requests.h"

namespace actionpoints_model_test {
namespace {

using views_actionpoints::CEntryList;
using views_actionpoints::CPointTable;
using views_actionpoints::EventEffect;
using views_actionpoints::ISiteRequests;
using views_actionpoints::PointKind;
using views_actionpoints::PointRow;
using views_actionpoints::ReadEntry;

// The words of the entries and of the modify request: action 1 logs the
// hit, 2 stops; operation 2 sets the enabled state.
constexpr long kLog = 1, kStop = 2, kSetEnabled = 2;

// Copies the characters into a std::string, so that comparisons with literals compare text and a
// failed check prints it.
std::string Text(const CString &text) { return static_cast<const char *>(text); }

// Engine points as the engine hands them out: a processor with its thread,
// a source breakpoint, an address breakpoint and a watchpoint.  The fixture
// owns the objects the points refer to.
struct EnginePoints {
  CDBE_Processor processor{"core"};
  CDBE_Thread thread{"core"};
  CDBE_File file{"sample.c"};
  // The source breakpoint's location is expected as "sample.c:30": the engine's 29 plus 1. A row
  // that showed the engine's number unchanged would read "sample.c:29".
  CDBE_SourceLine line{29};  // the engine counts lines from 0: line 30
  CDBE_AsmLine code{0x8004};
  CDBE_AsmLine code2{0x8010};
  CDBE_Position source_position;
  CDBE_Position address_position;
  // Only the addresses of these matter. The address of user_words[0] is what the source
  // breakpoint's row must hold as action_point and what the show request must carry in word1.
  int user_words[3] = {};  // stand-ins of the debugger's action point objects
  // The three points are declared after the thread, positions and lines they refer to. Members are
  // destroyed in reverse order, so the points go first and never outlive what they point at; keep
  // them last when adding members.
  std::unique_ptr<CDBE_BreakPoint> source_break{new CDBE_BreakPoint};
  std::unique_ptr<CDBE_BreakPoint> address_break{new CDBE_BreakPoint};
  std::unique_ptr<CDBE_WatchPoint> watch{new CDBE_WatchPoint};

  EnginePoints() {
    // The row's processor is reached through the point's thread, so the thread needs its parent.
    // Without this the show request could not carry the processor in word0.
    thread.SetParent(&processor);
    source_position.SetFile(&file);
    source_position.SetSourceLine(&line);
    // The source position has an assembly line besides its file and line. The row still shows
    // "sample.c:30" and not 0x8004, while the address breakpoint, which has only code2, shows
    // "0x00008010".
    source_position.SetAsmLine(&code);
    address_position.SetAsmLine(&code2);
    source_break->SetPosition(&source_position, 1);
    source_break->SetThread(&thread);
    source_break->SetState(0);
    source_break->SetTargetCount(1);
    source_break->SetGUIHandle(&user_words[0]);
    address_break->SetPosition(&address_position, 0);
    address_break->SetThread(&thread);
    // State 1 reads as "Disabled", while the other two points have state 0 and read as "Enabled".
    // With a target of 3 and a current count of 1 the count column becomes "1/3".
    address_break->SetState(1);
    address_break->SetTargetCount(3);
    address_break->SetCurrentCount(1);
    address_break->SetCondition("i > 2");
    address_break->SetGUIHandle(&user_words[1]);
    watch->SetExpr1("counter");
    watch->SetThread(&thread);
    watch->SetState(0);
    watch->SetTargetCount(1);
    watch->SetGUIHandle(&user_words[2]);
  }
};

// Takes the base type CQuillet and not a breakpoint, so that tests can also build entries around a
// null, a deleted point, a watchpoint or an address that is no engine object. Members not named
// here are zeroed by the braces.
tagSITE_BREAK_ENTRY BreakEntry(CQuillet *point, const char *unit = "core", long action = kStop,
                               const char *text = "") {
  tagSITE_BREAK_ENTRY entry{};
  entry.point = point;
  entry.unit_name = unit;
  entry.action = action;
  entry.action_text = text;
  return entry;
}

// The watchpoint form of BreakEntry. The two entry structures are separate types and ReadEntry
// receives a plain const void pointer, so the compiler cannot notice a wrong pairing: the kind
// passed along must match the structure built.
tagSITE_WATCH_ENTRY WatchEntry(CQuillet *point, const char *unit = "core", long action = kStop,
                               const char *text = "") {
  tagSITE_WATCH_ENTRY entry{};
  entry.point = point;
  entry.unit_name = unit;
  entry.action = action;
  entry.action_text = text;
  return entry;
}

// A row as the tests compare it.
struct Shown {
  // The order of these strings is the order of the braced lists in ShownOf and in the expected
  // rows. They all have the same type, so a member moved here without moving the others still
  // compiles and compares the wrong texts.
  std::string location, value, address, unit, state, action, action_text, count, condition;
  bool operator==(const Shown &o) const {
    return location == o.location && value == o.value && address == o.address && unit == o.unit &&
           state == o.state && action == o.action && action_text == o.action_text && count == o.count &&
           condition == o.condition;
  }
};
// Lets the test library print the nine texts when a comparison fails; without it the failure
// message would show the object's raw bytes. A new member has to be added here and in the
// comparison above as well.
std::ostream &operator<<(std::ostream &out, const Shown &s) {
  return out << "{" << s.location << "|" << s.value << "|" << s.address << "|" << s.unit << "|" << s.state << "|"
             << s.action << "|" << s.action_text << "|" << s.count << "|" << s.condition << "}";
}
// The values are matched to the members of Shown by position, not by name. The keys of the row
// (point, action_point, processor) and its flags are left out; the test checks them separately.
Shown ShownOf(const PointRow &row) {
  return {Text(row.location), Text(row.value),       Text(row.address), Text(row.unit),     Text(row.state),
          Text(row.action),   Text(row.action_text), Text(row.count),   Text(row.condition)};
}

TEST(ActionPointRows, AnEntryIsReadFromItsEnginePoint) {
  EnginePoints engine;
  // This watchpoint gets no thread and no debugger object, unlike those of the fixture. Its entry
  // must still be read, so a missing thread may not make ReadEntry refuse a live point.
  CDBE_WatchPoint located;
  located.SetExpr1("buffer[2]");
  located.SetExpr2("7");
  // The flag, the address and the initialised mark together give the row its address text
  // "0x00020000". The fixture's watchpoint sets none of them, and its address stays empty.
  located.SetLocationFlags(CDBE_WatchPoint::kMemoryLocation);
  located.SetMemoryAddress(0x20000);
  located.SetLocationInitialised(true);
  // Any state other than 0 and 1 reads as "Not set"; 5 stands for such a state here.
  located.SetState(5);  // the engine did not set it
  located.SetTargetCount(2);
  tagSITE_BREAK_ENTRY source = BreakEntry(engine.source_break.get());
  tagSITE_BREAK_ENTRY address = BreakEntry(engine.address_break.get(), "core", kLog, "hit");
  tagSITE_WATCH_ENTRY watch = WatchEntry(engine.watch.get());
  tagSITE_WATCH_ENTRY memory = WatchEntry(&located, "dsp", kLog, "seen");
  struct {
    const char *name;
    PointKind kind;
    const void *entry;
    Shown shown;
  } cases[] = {
      {"source breakpoint",
       PointKind::kBreakPoint,
       &source,
       {"sample.c:30", "", "", "core", "Enabled", "Stop", "", "0/1", ""}},
      {"address breakpoint that logs",
       PointKind::kBreakPoint,
       &address,
       {"0x00008010", "", "", "core", "Disabled", "Log", "hit", "1/3", "i > 2"}},
      {"watchpoint without a location yet",
       PointKind::kWatchPoint,
       &watch,
       {"counter", "", "", "core", "Enabled", "Stop", "", "0/1", ""}},
      {"watchpoint on memory with a value",
       PointKind::kWatchPoint,
       &memory,
       {"buffer[2]", "7", "0x00020000", "dsp", "Not set", "Log", "seen", "0/2", ""}},
  };
  // A refused entry ends the whole test through ASSERT_TRUE, because the row would then hold
  // nothing worth comparing. A row with a wrong text is only recorded, and the remaining cases
  // still run.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new row for each case, so no text left by the case before can hide one that ReadEntry
    // failed to fill.
    PointRow row;
    ASSERT_TRUE(ReadEntry(c.kind, c.entry, row));
    EXPECT_EQ(c.shown, ShownOf(row));
  }
  // The keys a row keeps for its requests.
  PointRow row;
  ASSERT_TRUE(ReadEntry(PointKind::kBreakPoint, &source, row));
  EXPECT_EQ(engine.source_break.get(), row.point);
  // The row holds the pointer given to SetGUIHandle as a number; it is compared as an address and
  // never followed.
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&engine.user_words[0]), row.action_point);
  EXPECT_EQ(&engine.processor, row.processor);
  EXPECT_TRUE(row.has_position);
  EXPECT_TRUE(row.enabled);
  // The columns: a logging point shows its text with its action.
  ASSERT_TRUE(ReadEntry(PointKind::kBreakPoint, &address, row));
  std::vector<std::string> texts;
  for (const CString &text : views_actionpoints::ColumnTexts(PointKind::kBreakPoint, row))
    texts.push_back(Text(text));
  // Six columns for a breakpoint: the row's value and address texts have none, and the action and
  // its log text share one. The row was filled from the source breakpoint before, so this also
  // shows that a second read replaces the old texts.
  EXPECT_EQ((std::vector<std::string>{"0x00008010", "core", "Disabled", "Log: hit", "1/3", "i > 2"}), texts);
  // Every column has its heading.
  for (PointKind kind : {PointKind::kBreakPoint, PointKind::kWatchPoint})
    EXPECT_EQ(views_actionpoints::ColumnHeadings(kind).size(), views_actionpoints::ColumnTexts(kind, row).size());
}

TEST(ActionPointRows, AnEntryWithoutALivePointOfTheKindIsRefused) {
  EnginePoints engine;
  CDBE_BreakPoint *gone = new CDBE_BreakPoint;
  // The entry is built while the point is still alive and keeps its address after the delete
  // below. ReadEntry has to find out that the address no longer names a live point before it reads
  // anything through it.
  tagSITE_BREAK_ENTRY gone_entry = BreakEntry(gone);
  delete gone;
  int not_an_object = 0;
  tagSITE_BREAK_ENTRY stranger = BreakEntry(reinterpret_cast<CQuillet *>(&not_an_object));
  tagSITE_BREAK_ENTRY no_point = BreakEntry(nullptr);
  // Both mixed entries name live engine points, so being alive is not enough: the point must also
  // be of the kind asked for.
  tagSITE_WATCH_ENTRY break_as_watch = WatchEntry(engine.source_break.get());
  tagSITE_BREAK_ENTRY watch_as_break = BreakEntry(engine.watch.get());
  struct {
    const char *name;
    PointKind kind;
    const void *entry;
  } cases[] = {
      {"null entry", PointKind::kBreakPoint, nullptr},
      {"no engine point", PointKind::kBreakPoint, &no_point},
      {"deleted engine point", PointKind::kBreakPoint, &gone_entry},
      {"address of no engine object", PointKind::kBreakPoint, &stranger},
      {"a breakpoint in a watchpoint entry", PointKind::kWatchPoint, &break_as_watch},
      {"a watchpoint in a breakpoint entry", PointKind::kBreakPoint, &watch_as_break},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Only the answer is checked. What a refused read leaves in the row is not fixed by this test,
    // so callers should not use it.
    PointRow row;
    EXPECT_FALSE(ReadEntry(c.kind, c.entry, row));
  }
}

// The debugger's side of the requests: a list of points of each kind that
// it describes, counts, changes and removes, telling the table of a removal
// the way the debugger tells its views; every block it was sent is kept.
class FakeSite : public ISiteRequests {
 public:
  struct Listed {
    CQuillet *point;
    std::string unit;
    long action;
  };
  // The -1 defaults mark words that a request did not carry. They keep a real 0 apart from an
  // absent word: a disable request records enabled 0, a delete request leaves it at -1.
  struct Request {
    long code;
    CQuillet *point = nullptr;  // modify and remove
    long operation = -1, enabled = -1, action_changed = -1;
    LONG_PTR word0 = 0, word1 = 0;  // show
    long entries = -1, check = -1;  // list: entries before the null
  };
  // Must agree with the kind of the table under test: it chooses which entry structure List writes
  // into the untyped slots and which removal event is sent.
  PointKind kind = PointKind::kBreakPoint;
  std::vector<Listed> points;
  std::vector<Request> requests;
  // Set after the table is constructed, since the table itself needs the site first. While it is
  // null, removals are made without telling anyone.
  CPointTable *table = nullptr;  // told of removals

  // The code alone says what the block is: a long for the counts, a list request, a modify request
  // for both modify and remove, or a pair of words for show. A removal calls back into the table
  // before this call returns, so the table's rows can change while its own Delete is still
  // running.
  void SendSiteRequest(long code, void *block) override {
    Request r{code};
    switch (code) {
      case REQ_CountBreakPoints:
      case REQ_CountWatchPoints: *static_cast<long *>(block) = static_cast<long>(points.size()); break;
      case REQ_ListBreakPoints:
      case REQ_ListWatchPoints: List(*static_cast<tagSITE_LIST_REQUEST *>(block), r); break;
      case REQ_ModifyBreakPoint:
      case REQ_ModifyWatchPoint: {
        auto &m = *static_cast<tagSITE_MODIFY_REQUEST *>(block);
        r.point = m.point;
        r.operation = m.operation;
        r.enabled = m.enabled;
        r.action_changed = m.action_changed;
        // The request's word and the engine's state run opposite ways: enabled 1 becomes state 0,
        // enabled 0 becomes state 1. The state is changed on the engine point itself, so the next
        // list request describes the new state.
        for (auto &p : points)
          if (p.point == m.point && m.operation == kSetEnabled)
            static_cast<CDBE_ActionPoint *>(p.point)->SetState(m.enabled ? 0 : 1);
        break;
      }
      case REQ_RemoveBreakPoint:
      case REQ_RemoveWatchPoint: {
        auto &m = *static_cast<tagSITE_MODIFY_REQUEST *>(block);
        r.point = m.point;
        for (size_t i = 0; i < points.size(); ++i) {
          if (points[i].point != m.point) continue;
          // An entry of each kind is prepared and the one matching the site's kind is sent. Unit
          // and action keep their defaults, since a removal is matched by its point.
          tagSITE_BREAK_ENTRY b = BreakEntry(m.point);
          tagSITE_WATCH_ENTRY w = WatchEntry(m.point);
          // The point leaves the list before the event goes out, so a list read during or after
          // the event cannot bring it back. The loop must end after this, as the erase shifts the
          // later points down by one.
          points.erase(points.begin() + static_cast<long>(i));
          if (table)
            table->OnSiteEvent(kind == PointKind::kBreakPoint ? SITE_BreakPointRemoved : SITE_WatchPointRemoved,
                               kind == PointKind::kBreakPoint ? static_cast<void *>(&b) : static_cast<void *>(&w));
          break;
        }
        break;
      }
      case REQ_ShowActionPoint: {
        auto &w = *static_cast<tagSITE_WORDS_BLOCK *>(block);
        // The show request names the point by processor and debugger object, not by engine point,
        // so the recorded point stays null.
        r.word0 = w.word0;
        r.word1 = w.word1;
        break;
      }
      default: break;
    }
    // Recorded after the answer, and for codes the switch does not know as well, so a test that
    // expects no requests also catches an unexpected one.
    requests.push_back(r);
    return;
  }

 private:
  void List(tagSITE_LIST_REQUEST &list, Request &r) {
    r.check = list.check;
    // Counts up to the null that ends the array, which gives the number of entries the table
    // prepared: 2 after Reload(2). Without that null the loop would run past the array.
    r.entries = 0;
    while (list.entries[r.entries]) r.entries++;
    long filled = 0;
    // Goes by reference, so c_str() points into the string held in points and not into a copy that
    // ends with the loop step.
    for (const Listed &p : points) {
      void *slot = list.entries[filled];
      // The null after the last entry stops the filling when there are more points than entries.
      // With three points and two entries, two are written and the count is 2; with fewer points
      // than entries the count is smaller than the array.
      if (!slot) break;
      if (kind == PointKind::kBreakPoint)
        *static_cast<tagSITE_BREAK_ENTRY *>(slot) = BreakEntry(p.point, p.unit.c_str(), p.action);
      else
        *static_cast<tagSITE_WATCH_ENTRY *>(slot) = WatchEntry(p.point, p.unit.c_str(), p.action);
      filled++;
    }
    list.count = filled;
  }
};

// Keeps the order of the rows, so the tests that compare with it check the order as well as the
// content.
std::vector<std::string> Locations(const CPointTable &table) {
  std::vector<std::string> out;
  for (const PointRow &row : table.Rows()) out.push_back(Text(row.location));
  return out;
}

TEST(ActionPointTable, ReloadListsThePointsTheDebuggerDescribes) {
  EnginePoints engine;
  FakeSite site;
  site.points = {{engine.source_break.get(), "core", kStop}, {engine.address_break.get(), "core", kLog}};
  CPointTable table(PointKind::kBreakPoint, site);
  // The record's array said two: one list request with two entries, no
  // validity check (a view removes nothing).
  table.Reload(2);
  ASSERT_EQ(1u, site.requests.size());
  EXPECT_EQ(REQ_ListBreakPoints, site.requests[0].code);
  EXPECT_EQ(2, site.requests[0].entries);
  EXPECT_EQ(0, site.requests[0].check);
  EXPECT_EQ((std::vector<std::string>{"sample.c:30", "0x00008010"}), Locations(table));
  // Without a count the view asks for it first.
  site.requests.clear();
  // The default count of -1 makes the table ask for the number first, so the count request must
  // come before the list request whose array it sizes.
  table.Reload();
  ASSERT_EQ(2u, site.requests.size());
  EXPECT_EQ(REQ_CountBreakPoints, site.requests[0].code);
  EXPECT_EQ(REQ_ListBreakPoints, site.requests[1].code);
  EXPECT_EQ(2, site.requests[1].entries);
  // No points: no list request, no rows.
  site.points.clear();
  site.requests.clear();
  table.Reload();
  EXPECT_EQ(1u, site.requests.size());
  EXPECT_TRUE(table.Rows().empty());
}

TEST(ActionPointTable, ReloadKeepsToTheEntriesItPrepared) {
  // The debugger says it filled more entries than the view prepared (its
  // list grew): only the prepared ones are read.
  EnginePoints engine;
  class Overfilling : public ISiteRequests {
   public:
    CQuillet *point = nullptr;
    void SendSiteRequest(long code, void *block) override {
      // Reload(1) below already gives the count, so the list request is the one that needs an
      // answer here.
      if (code != REQ_ListWatchPoints) return;
      auto &list = *static_cast<tagSITE_LIST_REQUEST *>(block);
      *static_cast<tagSITE_WATCH_ENTRY *>(list.entries[0]) = WatchEntry(point);
      // The array holds one entry and the null. A table that trusted this 5 would read four
      // entries beyond what it prepared.
      list.count = 5;
      return;
    }
  } site;
  site.point = engine.watch.get();
  CPointTable table(PointKind::kWatchPoint, site);
  table.Reload(1);
  EXPECT_EQ((std::vector<std::string>{"counter"}), Locations(table));
}

// The steps build on each other: the rows expected after one step are the starting point of the
// next, so they cannot be reordered or removed singly.
TEST(ActionPointTable, SiteEventsKeepTheRowsCurrent) {
  EnginePoints engine;
  // This site lists no points, so a table that read the list again would lose its rows. The rows
  // expected below therefore come from the events alone.
  FakeSite site;
  CPointTable breaks(PointKind::kBreakPoint, site);
  CPointTable watches(PointKind::kWatchPoint, site);
  CDBE_BreakPoint *gone = new CDBE_BreakPoint;
  // One deleted point, two answers: a change has to read the point and gives kBadRecord, while a
  // removal only compares its address and gives kUnknownPoint, because no row holds it.
  tagSITE_BREAK_ENTRY gone_entry = BreakEntry(gone);
  delete gone;
  tagSITE_BREAK_ENTRY source = BreakEntry(engine.source_break.get());
  // Set after the source breakpoint and expected before it: an added point goes to the front,
  // whereas a reload keeps the debugger's order.
  tagSITE_BREAK_ENTRY address = BreakEntry(engine.address_break.get());
  // Names the same engine point as the entry above but with another action and text, so the change
  // must update the existing row and not add one.
  tagSITE_BREAK_ENTRY address_logs = BreakEntry(engine.address_break.get(), "core", kLog, "here");
  tagSITE_WATCH_ENTRY watch = WatchEntry(engine.watch.get());
  struct {
    const char *name;
    CPointTable *table;
    long code;
    const void *data;
    EventEffect effect;
    // Both tables are compared after each step, although an event goes to one of them, so a change
    // in the wrong table would show.
    std::vector<std::string> breaks, watches;  // the rows after the event
  } steps[] = {
      {"a breakpoint set", &breaks, SITE_BreakPointSet, &source, EventEffect::kAdded, {"sample.c:30"}, {}},
      {"a second one goes first",
       &breaks,
       SITE_BreakPointSet,
       &address,
       EventEffect::kAdded,
       {"0x00008010", "sample.c:30"},
       {}},
      {"a watchpoint event is not the Breakpoints view's",
       &breaks,
       SITE_WatchPointSet,
       &watch,
       EventEffect::kNotMine,
       {"0x00008010", "sample.c:30"},
       {}},
      {"the watchpoint set",
       &watches,
       SITE_WatchPointSet,
       &watch,
       EventEffect::kAdded,
       {"0x00008010", "sample.c:30"},
       {"counter"}},
      {"changed",
       &breaks,
       SITE_BreakPointChanged,
       &address_logs,
       EventEffect::kChanged,
       {"0x00008010", "sample.c:30"},
       {"counter"}},
      {"changed, a point already deleted",
       &breaks,
       SITE_BreakPointChanged,
       &gone_entry,
       EventEffect::kBadRecord,
       {"0x00008010", "sample.c:30"},
       {"counter"}},
      {"removed", &breaks, SITE_BreakPointRemoved, &source, EventEffect::kRemoved, {"0x00008010"}, {"counter"}},
      {"changed, a point the view no longer lists",
       &breaks,
       SITE_BreakPointChanged,
       &source,
       EventEffect::kUnknownPoint,
       {"0x00008010"},
       {"counter"}},
      {"removed again",
       &breaks,
       SITE_BreakPointRemoved,
       &source,
       EventEffect::kUnknownPoint,
       {"0x00008010"},
       {"counter"}},
      {"removed, a point already deleted",
       &breaks,
       SITE_BreakPointRemoved,
       &gone_entry,
       EventEffect::kUnknownPoint,
       {"0x00008010"},
       {"counter"}},
      {"no record", &breaks, SITE_BreakPointSet, nullptr, EventEffect::kBadRecord, {"0x00008010"}, {"counter"}},
      {"another event", &watches, SITE_ExecutionState, &watch, EventEffect::kNotMine, {"0x00008010"}, {"counter"}},
      {"the watchpoint removed",
       &watches,
       SITE_WatchPointRemoved,
       &watch,
       EventEffect::kRemoved,
       {"0x00008010"},
       {}},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.effect, s.table->OnSiteEvent(s.code, s.data));
    EXPECT_EQ(s.breaks, Locations(breaks));
    EXPECT_EQ(s.watches, Locations(watches));
  }
  // The change event's data reached the row.
  ASSERT_EQ(1u, breaks.Rows().size());
  // The point was set with the default stop action and no text, so both values can only come from
  // the change event.
  EXPECT_EQ("Log", Text(breaks.Rows()[0].action));
  EXPECT_EQ("here", Text(breaks.Rows()[0].action_text));
}

TEST(ActionPointTable, AnEventForAPointDeletedSinceItWasListedTouchesNothingOfIt) {
  // The debugger may delete a point without telling the views (a purge
  // after a stop); a later removal names it by its old address only.
  FakeSite site;
  CPointTable table(PointKind::kBreakPoint, site);
  CDBE_Thread thread("core");
  // A plain pointer, because the test itself deletes the point halfway. It has no position and its
  // thread has no processor, and it is still accepted as a row.
  CDBE_BreakPoint *point = new CDBE_BreakPoint;
  point->SetThread(&thread);
  tagSITE_BREAK_ENTRY entry = BreakEntry(point);
  ASSERT_EQ(EventEffect::kAdded, table.OnSiteEvent(SITE_BreakPointSet, &entry));
  delete point;
  EXPECT_EQ(EventEffect::kBadRecord, table.OnSiteEvent(SITE_BreakPointChanged, &entry));
  // The refused change leaves the old row in place; it goes only with the removal event that
  // follows, which finds it by the address the row kept.
  EXPECT_EQ(1u, table.Rows().size());
  EXPECT_EQ(EventEffect::kRemoved, table.OnSiteEvent(SITE_BreakPointRemoved, &entry));
  EXPECT_TRUE(table.Rows().empty());
}

TEST(ActionPointTable, CommandsSendTheirRequestBlocks) {
  // Shared by all cases, so engine states carry over: the disable case leaves the source
  // breakpoint in state 1, and the enable case starts from there. Deleting takes a point off the
  // fake site's list but leaves the engine object alive for the later cases.
  EnginePoints engine;
  struct Expected {
    long code;
    CQuillet *point;
    long operation, enabled;
    LONG_PTR word0, word1;
  };
  CQuillet *source = engine.source_break.get();
  CQuillet *watch = engine.watch.get();
  LONG_PTR processor = reinterpret_cast<LONG_PTR>(&engine.processor);
  LONG_PTR user0 = reinterpret_cast<LONG_PTR>(&engine.user_words[0]);
  struct {
    const char *name;
    PointKind kind;
    CQuillet *point;
    int command;  // 0 disable, 1 enable, 2 delete, 3 show
    bool done;
    std::vector<Expected> sent;  // the requests before the list is read again
  } cases[] = {
      {"disable a breakpoint",
       PointKind::kBreakPoint,
       source,
       0,
       true,
       {{REQ_ModifyBreakPoint, source, kSetEnabled, 0, 0, 0}}},
      {"enable a breakpoint",
       PointKind::kBreakPoint,
       source,
       1,
       true,
       {{REQ_ModifyBreakPoint, source, kSetEnabled, 1, 0, 0}}},
      {"delete a breakpoint",
       PointKind::kBreakPoint,
       source,
       2,
       true,
       {{REQ_RemoveBreakPoint, source, -1, -1, 0, 0}}},
      {"show a breakpoint",
       PointKind::kBreakPoint,
       source,
       3,
       true,
       {{REQ_ShowActionPoint, nullptr, -1, -1, processor, user0}}},
      {"disable a watchpoint",
       PointKind::kWatchPoint,
       watch,
       0,
       true,
       {{REQ_ModifyWatchPoint, watch, kSetEnabled, 0, 0, 0}}},
      {"delete a watchpoint", PointKind::kWatchPoint, watch, 2, true, {{REQ_RemoveWatchPoint, watch, -1, -1, 0, 0}}},
      {"a watchpoint has no position to show", PointKind::kWatchPoint, watch, 3, false, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    FakeSite site;
    site.kind = c.kind;
    site.points = {{c.point, "core", kStop}};
    CPointTable table(c.kind, site);
    site.table = &table;
    table.Reload(1);
    // Drops the list request made by Reload, so that index 0 below is the command's own request.
    site.requests.clear();
    bool done = c.command == 0   ? table.SetEnabled(0, false)
                : c.command == 1 ? table.SetEnabled(0, true)
                : c.command == 2 ? table.Delete(0)
                                 : table.Show(0);
    EXPECT_EQ(c.done, done);
    // At least, not exactly: enable, disable and delete read the list again, which adds requests
    // after the expected ones. It must stop the test when there are too few, because the loop
    // below indexes by the expected number.
    ASSERT_LE(c.sent.size(), site.requests.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      const FakeSite::Request &r = site.requests[i];
      EXPECT_EQ(c.sent[i].code, r.code);
      EXPECT_EQ(c.sent[i].point, r.point);
      EXPECT_EQ(c.sent[i].operation, r.operation);
      EXPECT_EQ(c.sent[i].enabled, r.enabled);
      // A modify request changes no action (-1: not a modify request).
      EXPECT_EQ(c.sent[i].operation >= 0 ? 0 : -1, r.action_changed);
      EXPECT_EQ(c.sent[i].word0, r.word0);
      EXPECT_EQ(c.sent[i].word1, r.word1);
    }
    // A refused command has no expected requests, so the loop above checked nothing for it; this
    // makes sure that it sent none.
    if (!done) {
      EXPECT_TRUE(site.requests.empty());
    }
  }
}

TEST(ActionPointTable, TheViewShowsTheOutcomeOfItsOwnCommands) {
  // A change the view makes itself does not come back as an event: the view
  // reads the list again.
  EnginePoints engine;
  FakeSite site;
  site.points = {{engine.source_break.get(), "core", kStop}, {engine.address_break.get(), "core", kStop}};
  CPointTable table(PointKind::kBreakPoint, site);
  site.table = &table;
  table.Reload(2);
  ASSERT_EQ("Enabled", Text(table.Rows()[0].state));
  // The fake site sends no event for a modify request, so the row can turn to "Disabled" only
  // because the table reads the list again.
  ASSERT_TRUE(table.SetEnabled(0, false));
  EXPECT_EQ("Disabled", Text(table.Rows()[0].state));
  // Here the row goes by two ways: the removal event arrives during the call, and the list is read
  // again afterwards. The result must be one remaining row, neither a second removal nor the old
  // row back.
  ASSERT_TRUE(table.Delete(0));
  EXPECT_EQ((std::vector<std::string>{"0x00008010"}), Locations(table));
  // No row at the index: nothing is sent.
  site.requests.clear();
  // One row is left, at index 0, so 1 is the first index past the end; -1 and 7 cover a negative
  // index and one far outside.
  EXPECT_FALSE(table.SetEnabled(1, true));
  EXPECT_FALSE(table.Delete(-1));
  EXPECT_FALSE(table.Show(7));
  EXPECT_TRUE(site.requests.empty());
}

}  // namespace
}  // namespace actionpoints_model_test
