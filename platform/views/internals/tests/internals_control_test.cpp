// The Debugger Internals view control through the test host: it has the
// router list the internal variables (handing every value back) and copy
// the statistics table into a table record of its own, and shows each
// counter with its live value and its increase since every snapshot; its
// buttons add and delete snapshots, stops and writes refresh the counters,
// an automation client's snapshots (SITE_Add, SITE_ObjectRemoved) are
// copied in; refused requests and bad records leave the table as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internals_control.h"
#include "list_requests.h"
#include "quillet.h"
#include "site_events.h"
#include "statistic_records.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace internals_control_test {
namespace {

// Runs the view control in a test host against a scripted debugger and checks both the requests it
// sends and the rows it then shows. The fixture routes the host's events to Answer, which logs
// each router request and acts on the Debugger record. A changed counter therefore reaches the
// view in two steps: a list request copies it into the debugger's table, and a copy request
// carries that table to the view. Each test calls Init first, because that fills the table the
// later steps rely on.
views_testing::ViewTestProgram the_program("ViewsInternalsTests", [] { InitialiseQuilletDLL(); });

// The debugger's side in the tests: its table (snapshot 0 the live counters)
// and what it was asked.
struct Debugger {
  // Empty until the first RefreshLive, which the list request triggers.
  std::vector<StatisticSnapshot> table;
  std::vector<long long> counters = {1000, 25};  // Cycles, Instructions
  std::vector<long> codes;
  std::vector<std::string> names;  // of requests 107 and 108
  int listed_values = 0, released = 0;
  // What the copy request answers; with anything but ROUTER_Ok the view's record is left
  // untouched.
  long copy_status = ROUTER_Ok;

  void RefreshLive() {
    StatisticSnapshot live;
    live.name = "$statistics";
    const char *names_of[] = {"Cycles", "Instructions"};
    for (size_t i = 0; i < counters.size(); ++i) {
      live.entries[i].name = names_of[i];
      live.entries[i].value = counters[i];
    }
    live.count = static_cast<int>(counters.size());
    // Only entry 0 is replaced, so the named snapshots keep the values they were taken with.
    if (table.empty())
      table.push_back(live);
    else
      table[0] = live;
  }
  // Copies the live entry as the table holds it, not the counters member, so a RefreshLive must
  // have run before.
  void AddNamed(const char *name) {
    StatisticSnapshot copy = table[0];
    copy.name = name;
    table.push_back(copy);
  }
};

class InternalsControl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Make(view_clsid::kInternals, 480, 320));
    view_ = host_.ControlAs<CInternalsView>();
    ASSERT_NE(view_, nullptr);
    // The handler has to be in place before Init, which already sends router requests.
    host_.OnEvent([this](const views_testing::ViewEvent &event) { return Answer(event); });
  }
  void TearDown() override { host_.Destroy(); }

  long Init() {
    tagVIEW_INIT_RECORD record{};
    record.size = static_cast<long>(sizeof record);
    record.view_number = 6;
    record.scope = 3;
    record.engine = &thread_;
    return host_.Send(VIEW_Init, &record);
  }

  // Plays the router: logs the code of each request, then answers through the block's status and
  // the objects its first word points to. Events of other kinds are accepted and not logged.
  BOOL Answer(const views_testing::ViewEvent &event) {
    if (event.event != VIEWEVENT_RouterRequest) return TRUE;
    tagROUTER_BLOCK &block = *reinterpret_cast<tagROUTER_BLOCK *>(event.block);
    debugger_.codes.push_back(event.code);
    block.status = ROUTER_Ok;
    switch (event.code) {
      case REQ_GetInternalList: {
        CDBEC_List *list = dynamic_cast<CDBEC_List *>(reinterpret_cast<CQuillet *>(block.first));
        list->AddValue(new CDBE_Value("$statistics"));
        list->AddValue(new CDBE_Value("$target_name"));
        // Counted here and again in REQ_ReleaseValue, where the values are deleted, so a test can
        // compare the two totals.
        debugger_.listed_values += 2;
        // Listing the variables is what brings the live counters up to date; a copy request alone
        // would hand out the old ones.
        debugger_.RefreshLive();
        break;
      }
      case REQ_ReleaseValue:
        debugger_.released++;
        delete reinterpret_cast<CQuillet *>(block.first);
        break;
      case REQ_CopyStatistics: {
        if (debugger_.copy_status != ROUTER_Ok) {
          block.status = debugger_.copy_status;
          break;
        }
        tagSTATISTIC_TABLE *record = reinterpret_cast<tagSTATISTIC_TABLE *>(block.first);
        // The record owns its array: the old one is deleted and the new one, sized to the present
        // table, takes its place.
        StatisticSnapshot *copy = new StatisticSnapshot[debugger_.table.size()];
        for (size_t i = 0; i < debugger_.table.size(); ++i) copy[i] = debugger_.table[i];
        delete[] record->records;
        record->records = copy;
        record->count = record->capacity = static_cast<unsigned>(debugger_.table.size());
        break;
      }
      case REQ_AddStatistic:
        debugger_.names.push_back(reinterpret_cast<const char *>(block.first));
        debugger_.AddNamed(reinterpret_cast<const char *>(block.first));
        break;
      case REQ_DeleteStatistic:
        debugger_.names.push_back(reinterpret_cast<const char *>(block.first));
        // Drops the last entry whatever name was sent; the logged name is what shows that the view
        // asked for the newest one.
        debugger_.table.pop_back();
        break;
      default: block.status = ROUTER_UnknownRequest;
    }
    return TRUE;
  }

  std::vector<std::string> Row(size_t r) const {
    const internals_view::StatisticsRow &row = view_->Rows()[r];
    std::vector<std::string> texts = {row.counter, row.live};
    texts.insert(texts.end(), row.increments.begin(), row.increments.end());
    return texts;
  }

  // Members are destroyed in reverse order, so the thread and the debugger record outlive the host
  // whose handler uses them.
  CDBE_Thread thread_{"core thread"};
  Debugger debugger_;
  views_testing::ViewTestHost host_;
  CInternalsView *view_ = nullptr;
};

// Pins the order of a refresh: list the variables, give back both listed values, and only then
// copy the table.
TEST_F(InternalsControl, TheLiveCountersAreListedRefreshedAndCopied) {
  ASSERT_EQ(Init(), VIEWCTL_Ok);
  EXPECT_EQ(debugger_.codes,
            (std::vector<long>{REQ_GetInternalList, REQ_ReleaseValue, REQ_ReleaseValue, REQ_CopyStatistics}));
  EXPECT_EQ(debugger_.released, debugger_.listed_values) << "every listed value is handed back";
  ASSERT_EQ(view_->Rows().size(), 2u);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1000"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Instructions", "25"}));
}

TEST_F(InternalsControl, SnapshotsShowTheIncreaseSinceTheyWereTaken) {
  ASSERT_EQ(Init(), VIEWCTL_Ok);
  EXPECT_TRUE(view_->AddSnapshot());
  EXPECT_EQ(debugger_.names, std::vector<std::string>{"Snapshot 1"});
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1000", "0"}));
  // The view learns of these values only when an event makes it list and copy again; the rows then
  // show 1600 - 1000 = 600 and 40 - 25 = 15.
  debugger_.counters = {1600, 40};
  for (long code : {SITE_ExecutionState, SITE_Update}) {
    // Cleared for each event, so the first code seen belongs to the refresh that this event
    // caused.
    debugger_.codes.clear();
    EXPECT_EQ(host_.Send(code, &thread_), VIEWCTL_Ok);
    EXPECT_EQ(debugger_.codes.front(), REQ_GetInternalList) << code;
  }
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1600", "600"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Instructions", "40", "15"}));

  // The Add Snapshot button, then Delete Snapshot removes the newest.
  HWND panel = ::GetDlgItem(host_.ControlWindow(), CQorViewPanel::kPanelId);
  testkit::click(panel, CInternalsView::kAddId);
  ASSERT_EQ(debugger_.names.size(), 2u);
  EXPECT_EQ(debugger_.names[1], "Snapshot 2");
  // The second snapshot is taken at 1600, so its increase is 0 while the first one still shows
  // 600.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1600", "600", "0"}));
  testkit::click(panel, CInternalsView::kDeleteId);
  EXPECT_EQ(debugger_.names.back(), "Snapshot 2");
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1600", "600"}));
}

TEST_F(InternalsControl, AnAutomationClientsSnapshotsAreCopiedIn) {
  ASSERT_EQ(Init(), VIEWCTL_Ok);
  // Changes the debugger's table directly, as another client would, so the view can know of it
  // only through the site event.
  debugger_.AddNamed("A");
  StatisticSnapshot named;
  named.name = "A";
  debugger_.codes.clear();
  EXPECT_EQ(host_.Send(SITE_Add, &named), VIEWCTL_Ok);
  EXPECT_EQ(debugger_.codes, std::vector<long>{REQ_CopyStatistics}) << "the live counters are already kept";
  ASSERT_EQ(view_->Table().snapshots.size(), 2u);
  EXPECT_EQ(view_->Table().snapshots[1].name, "A");
  debugger_.table.pop_back();
  EXPECT_EQ(host_.Send(SITE_ObjectRemoved, &named), VIEWCTL_Ok);
  EXPECT_EQ(view_->Table().snapshots.size(), 1u);
  // Both snapshot events need an object; a null one is answered with VIEWCTL_BadRequest.
  EXPECT_EQ(host_.Send(SITE_Add, nullptr), VIEWCTL_BadRequest);
  EXPECT_EQ(host_.Send(SITE_ObjectRemoved, nullptr), VIEWCTL_BadRequest);
}

TEST_F(InternalsControl, ARefusedCopyOrDeleteLeavesTheTableAsItWas) {
  ASSERT_EQ(Init(), VIEWCTL_Ok);
  debugger_.counters = {5, 6};
  debugger_.copy_status = ROUTER_StatisticsFailed;
  EXPECT_EQ(host_.Send(SITE_ExecutionState, &thread_), VIEWCTL_Ok);
  // The list request did put 5 into the debugger's table, but the copy was refused, so the view
  // still shows the 1000 it copied at Init.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Cycles", "1000"}));
  debugger_.codes.clear();
  EXPECT_FALSE(view_->DeleteSnapshot()) << "no snapshot to delete";
  // With only the live counters in the table, the view gives up before it sends any request.
  EXPECT_TRUE(debugger_.codes.empty());
}

}  // namespace
}  // namespace internals_control_test
