// The Breakpoints and Watchpoints view controls through the test host: the
// list filled from the debugger's answers to the list requests, kept
// current by the action point site events, the keys that enable, disable,
// delete and go to the source with the requests they send, a view that was
// hidden reading the list again, and the fault cases (no record, a point
// the view does not list, requests after the end).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actionpoints_control.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace actionpoints_control_test {
namespace {

views_testing::ViewTestProgram the_program("ViewsActionPointsTests", [] { InitialiseQuilletDLL(); });

using views_testing::ViewEvent;

// The debugger's side: its points of one kind (engine point, unit name,
// action word 1 log or 2 stop), the site requests it was sent, answered as
// the site manager answers them; a removal is told back to the view as the
// debugger's site event.
struct FakeDebugger {
  struct Point {
    CDBE_ActionPoint *engine;
    const char *unit;
    long action;
  };
  struct Sent {
    long code;
    CQuillet *point = nullptr;
    long operation = -1, enabled = -1;
    LONG_PTR word0 = 0, word1 = 0;
  };
  bool breakpoints = true;
  std::vector<Point> points;
  std::vector<Sent> sent;
  views_testing::ViewTestHost *host = nullptr;

  BOOL Answer(const ViewEvent &event) {
    if (event.event != VIEWEVENT_SiteRequest) return TRUE;
    Sent s{event.code};
    void *block = reinterpret_cast<void *>(event.block);
    switch (event.code) {
      case REQ_CountBreakPoints:
      case REQ_CountWatchPoints: *static_cast<long *>(block) = static_cast<long>(points.size()); break;
      case REQ_ListBreakPoints:
      case REQ_ListWatchPoints: {
        auto &list = *static_cast<tagSITE_LIST_REQUEST *>(block);
        long filled = 0;
        for (const Point &p : points) {
          if (!list.entries[filled]) break;
          Fill(list.entries[filled], p);
          filled++;
        }
        list.count = filled;
        break;
      }
      case REQ_ModifyBreakPoint:
      case REQ_ModifyWatchPoint: {
        auto &m = *static_cast<tagSITE_MODIFY_REQUEST *>(block);
        s.point = m.point;
        s.operation = m.operation;
        s.enabled = m.enabled;
        for (Point &p : points)
          if (p.engine == m.point && m.operation == 2) p.engine->SetState(m.enabled ? 0 : 1);
        break;
      }
      case REQ_RemoveBreakPoint:
      case REQ_RemoveWatchPoint: {
        auto &m = *static_cast<tagSITE_MODIFY_REQUEST *>(block);
        s.point = m.point;
        for (size_t i = 0; i < points.size(); ++i) {
          if (points[i].engine != m.point) continue;
          Point gone = points[i];
          points.erase(points.begin() + static_cast<long>(i));
          Tell(breakpoints ? SITE_BreakPointRemoved : SITE_WatchPointRemoved, gone);
          break;
        }
        break;
      }
      case REQ_ShowActionPoint: {
        auto &w = *static_cast<tagSITE_WORDS_BLOCK *>(block);
        s.word0 = w.word0;
        s.word1 = w.word1;
        break;
      }
      default: break;
    }
    sent.push_back(s);
    return TRUE;
  }

  void Fill(void *slot, const Point &p) const {
    if (breakpoints) {
      auto &e = *static_cast<tagSITE_BREAK_ENTRY *>(slot);
      e.point = p.engine;
      e.unit_name = p.unit;
      e.action = p.action;
    } else {
      auto &e = *static_cast<tagSITE_WATCH_ENTRY *>(slot);
      e.point = p.engine;
      e.unit_name = p.unit;
      e.action = p.action;
    }
  }
  // A site event about a point, as the debugger sends it: the answer.
  long Tell(long code, const Point &p) {
    tagSITE_BREAK_ENTRY b{};
    tagSITE_WATCH_ENTRY w{};
    void *entry = breakpoints ? static_cast<void *>(&b) : static_cast<void *>(&w);
    Fill(entry, p);
    return host->Send(code, entry);
  }
  std::vector<long> Codes() const {
    std::vector<long> out;
    for (const Sent &s : sent) out.push_back(s.code);
    return out;
  }
};

// The list window's texts, row by row (columns joined with "|").
std::vector<std::string> ListRows(HWND control) {
  HWND panel = ::GetDlgItem(control, 0x100);
  HWND list = panel ? ::GetDlgItem(panel, CActionPointsControl::kListId) : nullptr;
  std::vector<std::string> rows;
  if (!list) return rows;
  HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
  int columns = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      char text[256] = {};
      LVITEMA item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      row += (c ? "|" : "") + std::string(text);
    }
    rows.push_back(row);
  }
  return rows;
}

void SelectRow(HWND control, int index) {
  HWND list = ::GetDlgItem(::GetDlgItem(control, 0x100), CActionPointsControl::kListId);
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Engine points: two breakpoints (a source line, an address) and a
// watchpoint, on one processor's thread.
struct EnginePoints {
  CDBE_Processor processor{"core"};
  CDBE_Thread thread{"core"};
  CDBE_File file{"sample.c"};
  CDBE_SourceLine line{29};  // counted from 0 by the engine: line 30
  CDBE_AsmLine code{0x8004};
  CDBE_AsmLine code2{0x8010};
  CDBE_Position source_position;
  CDBE_Position address_position;
  int objects[3] = {};  // stand-ins of the debugger's own action point objects
  std::unique_ptr<CDBE_BreakPoint> source{new CDBE_BreakPoint};
  std::unique_ptr<CDBE_BreakPoint> address{new CDBE_BreakPoint};
  std::unique_ptr<CDBE_WatchPoint> watch{new CDBE_WatchPoint};

  EnginePoints() {
    thread.SetParent(&processor);
    source_position.SetFile(&file);
    source_position.SetSourceLine(&line);
    source_position.SetAsmLine(&code);
    address_position.SetAsmLine(&code2);
    source->SetPosition(&source_position, 1);
    address->SetPosition(&address_position, 0);
    watch->SetExpr1("counter");
    int i = 0;
    for (CDBE_ActionPoint *p :
         {static_cast<CDBE_ActionPoint *>(source.get()), static_cast<CDBE_ActionPoint *>(address.get()),
          static_cast<CDBE_ActionPoint *>(watch.get())}) {
      p->SetThread(&thread);
      p->SetState(0);
      p->SetTargetCount(1);
      p->SetGUIHandle(&objects[i++]);
    }
  }
};

class ActionPointsView : public ::testing::Test {
 protected:
  // Makes the view of a kind with the debugger's points and initialises it
  // with a record whose array holds one object per point.
  void Open(bool breakpoints, std::vector<FakeDebugger::Point> points) {
    debugger_.breakpoints = breakpoints;
    debugger_.points = std::move(points);
    debugger_.host = &host_;
    ASSERT_TRUE(host_.Make(breakpoints ? view_clsid::kBreakpoints : view_clsid::kWatchpoints));
    host_.OnEvent([this](const ViewEvent &event) { return debugger_.Answer(event); });
    tagVIEW_INIT_RECORD record{};
    record.size = sizeof record;
    record.view_number = breakpoints ? 7 : 8;
    record.scope = 3;
    for (const FakeDebugger::Point &p : debugger_.points) {
      if (breakpoints)
        record.breakpoints.Add(p.engine->GetGUIHandle());
      else
        record.watchpoints.Add(p.engine);
    }
    ASSERT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Init, &record));
    record.breakpoints.RemoveAll();
    record.watchpoints.RemoveAll();
  }
  void TearDown() override { host_.Destroy(); }

  EnginePoints engine_;
  FakeDebugger debugger_;
  views_testing::ViewTestHost host_;
};

TEST_F(ActionPointsView, TheInitialisedViewListsThePointsTheDebuggerDescribes) {
  Open(true, {{engine_.source.get(), "core", 2}, {engine_.address.get(), "core", 1}});
  // The record held two breakpoints: one list request with two entries.
  EXPECT_EQ(std::vector<long>{REQ_ListBreakPoints}, debugger_.Codes());
  EXPECT_EQ((std::vector<std::string>{"sample.c:30|core|Enabled|Stop|0/1|", "0x00008010|core|Enabled|Log|0/1|"}),
            ListRows(host_.ControlWindow()));
}

TEST_F(ActionPointsView, SiteEventsKeepTheListCurrent) {
  Open(true, {{engine_.address.get(), "core", 2}});
  FakeDebugger::Point source{engine_.source.get(), "core", 2};
  FakeDebugger::Point address{engine_.address.get(), "core", 1};
  struct {
    const char *name;
    long code;
    const FakeDebugger::Point *point;
    long answer;
    std::vector<std::string> rows;
  } steps[] = {
      {"set", SITE_BreakPointSet, &source, VIEWCTL_Ok, {"sample.c:30", "0x00008010"}},
      {"a watchpoint event", SITE_WatchPointSet, &source, VIEWCTL_Ok, {"sample.c:30", "0x00008010"}},
      {"removed", SITE_BreakPointRemoved, &source, VIEWCTL_Ok, {"0x00008010"}},
      {"changed, a point no longer listed", SITE_BreakPointChanged, &source, VIEWCTL_Ok, {"0x00008010"}},
      {"removed, a point no longer listed", SITE_BreakPointRemoved, &source, VIEWCTL_Ok, {"0x00008010"}},
      {"changed", SITE_BreakPointChanged, &address, VIEWCTL_Ok, {"0x00008010"}},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.answer, debugger_.Tell(s.code, *s.point));
    std::vector<std::string> locations;
    for (const std::string &row : ListRows(host_.ControlWindow())) locations.push_back(row.substr(0, row.find('|')));
    EXPECT_EQ(s.rows, locations);
  }
  // The change reached the row: the point now logs.
  EXPECT_EQ(std::vector<std::string>{"0x00008010|core|Enabled|Log|0/1|"}, ListRows(host_.ControlWindow()));
  // An action point event without its record is refused.
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_BreakPointSet, static_cast<const void *>(nullptr)));
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_BreakPointRemoved, static_cast<const void *>(nullptr)));
}

TEST_F(ActionPointsView, KeysRunTheCommandsOnTheSelectedPoint) {
  Open(true, {{engine_.source.get(), "core", 2}, {engine_.address.get(), "core", 2}});
  HWND control = host_.ControlWindow();
  LONG_PTR processor = reinterpret_cast<LONG_PTR>(&engine_.processor);
  LONG_PTR object0 = reinterpret_cast<LONG_PTR>(&engine_.objects[0]);
  // No row selected: no key is used.
  debugger_.sent.clear();
  EXPECT_EQ(0, host_.SendKey(VK_DELETE));
  EXPECT_TRUE(debugger_.sent.empty());

  SelectRow(control, 0);
  // Space disables the enabled point (modify, operation 2 with enabled 0),
  // and the list is read again.
  EXPECT_EQ(1, host_.SendKey(VK_SPACE));
  ASSERT_FALSE(debugger_.sent.empty());
  EXPECT_EQ(REQ_ModifyBreakPoint, debugger_.sent[0].code);
  EXPECT_EQ(engine_.source.get(), debugger_.sent[0].point);
  EXPECT_EQ(2, debugger_.sent[0].operation);
  EXPECT_EQ(0, debugger_.sent[0].enabled);
  EXPECT_EQ("sample.c:30|core|Disabled|Stop|0/1|", ListRows(control).at(0));
  // Space again enables it.
  debugger_.sent.clear();
  EXPECT_EQ(1, host_.SendKey(VK_SPACE));
  ASSERT_FALSE(debugger_.sent.empty());
  EXPECT_EQ(1, debugger_.sent[0].enabled);
  EXPECT_EQ("sample.c:30|core|Enabled|Stop|0/1|", ListRows(control).at(0));
  // Enter goes to the source: request 70 with the processor of the point's
  // thread and the debugger's object of the point.
  debugger_.sent.clear();
  EXPECT_EQ(1, host_.SendKey(VK_RETURN));
  ASSERT_EQ(1u, debugger_.sent.size());
  EXPECT_EQ(REQ_ShowActionPoint, debugger_.sent[0].code);
  EXPECT_EQ(processor, debugger_.sent[0].word0);
  EXPECT_EQ(object0, debugger_.sent[0].word1);
  // Delete removes it (request 62); the debugger's removal event and the
  // list read again leave the other point, selected in its place.
  debugger_.sent.clear();
  EXPECT_EQ(1, host_.SendKey(VK_DELETE));
  ASSERT_FALSE(debugger_.sent.empty());
  EXPECT_EQ(REQ_RemoveBreakPoint, debugger_.sent[0].code);
  EXPECT_EQ(engine_.source.get(), debugger_.sent[0].point);
  EXPECT_EQ(std::vector<std::string>{"0x00008010|core|Enabled|Stop|0/1|"}, ListRows(control));
  // Keys the view has no use for are left to the window.
  EXPECT_EQ(0, host_.SendKey('A'));
  EXPECT_EQ(0, host_.SendKey(VK_DELETE, WM_KEYUP));
}

TEST_F(ActionPointsView, APointTheEngineDidNotSetIsNotEnabledFromTheView) {
  engine_.address->SetState(3);  // neither 0 enabled nor 1 disabled: not set
  Open(true, {{engine_.address.get(), "core", 2}});
  HWND control = host_.ControlWindow();
  EXPECT_EQ(std::vector<std::string>{"0x00008010|core|Not set|Stop|0/1|"}, ListRows(control));
  SelectRow(control, 0);
  debugger_.sent.clear();
  EXPECT_EQ(0, host_.SendKey(VK_SPACE));
  EXPECT_TRUE(debugger_.sent.empty());
}

TEST_F(ActionPointsView, TheWatchpointsViewHasNoSourceToGoTo) {
  Open(false, {{engine_.watch.get(), "core", 2}});
  HWND control = host_.ControlWindow();
  EXPECT_EQ(std::vector<long>{REQ_ListWatchPoints}, debugger_.Codes());
  EXPECT_EQ(std::vector<std::string>{"counter|||core|Enabled|Stop|0/1|"}, ListRows(control));
  SelectRow(control, 0);
  debugger_.sent.clear();
  EXPECT_EQ(0, host_.SendKey(VK_RETURN));
  EXPECT_TRUE(debugger_.sent.empty());
  EXPECT_EQ(1, host_.SendKey(VK_DELETE));
  ASSERT_FALSE(debugger_.sent.empty());
  EXPECT_EQ(REQ_RemoveWatchPoint, debugger_.sent[0].code);
  EXPECT_TRUE(ListRows(control).empty());
}

TEST_F(ActionPointsView, AViewShownAgainReadsTheListItMayHaveMissed) {
  Open(true, {{engine_.source.get(), "core", 2}});
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Hidden));
  // While hidden the debugger sends it nothing; a point comes and goes.
  debugger_.points = {{engine_.address.get(), "core", 2}};
  debugger_.sent.clear();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Shown));
  EXPECT_EQ((std::vector<long>{REQ_CountBreakPoints, REQ_ListBreakPoints}), debugger_.Codes());
  EXPECT_EQ(std::vector<std::string>{"0x00008010|core|Enabled|Stop|0/1|"}, ListRows(host_.ControlWindow()));
}

TEST_F(ActionPointsView, NothingReachesTheViewAfterItsEnd) {
  Open(true, {{engine_.source.get(), "core", 2}});
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  FakeDebugger::Point address{engine_.address.get(), "core", 2};
  EXPECT_EQ(VIEWCTL_BadRequest, debugger_.Tell(SITE_BreakPointSet, address));
  EXPECT_EQ(std::vector<std::string>{"sample.c:30|core|Enabled|Stop|0/1|"}, ListRows(host_.ControlWindow()));
}

}  // namespace
}  // namespace actionpoints_control_test
