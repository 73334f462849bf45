// The Watch view control through the views' test host, its events answered
// as the debugger would (the router copies expressions, evaluates values,
// gives children and releases values; the site manager names units'
// threads and allows expansion): watches added on their tab, a changed
// value marked after a stop, delete and expand through the keys, and the
// faults (damaged add-watch blocks, events for objects that are gone).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "list_requests.h"
#include "site_events.h"
#include "site_request_blocks.h"
#include "status_words.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "watch_control.h"
#include "window_harness.h"

namespace views_watch_test {
namespace {

views_testing::ViewTestProgram the_program("ViewsWatchTests");

using views_testing::ViewEvent;
using views_testing::ViewTestHost;

class WatchControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.SetGUIHandle(unit_);
    host_.OnEvent([this](const ViewEvent &e) { return Answer(e); });
    ASSERT_TRUE(host_.Make(view_clsid::kWatch));
    view_ = host_.ControlAs<CWatchControl>();
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    host_.Send(VIEW_Closing);
    host_.Destroy();
    for (tagSITE_WATCH_ITEM *item : items_) delete item;
  }

  CDBE_Value *Value(const char *name, tagVAR_TYPE type, unsigned long long data) {
    values_.push_back(std::make_unique<CDBE_Value>(name));
    CDBE_Value *v = values_.back().get();
    v->SetType(type);
    v->SetData(data);
    v->SetValid(true);
    v->SetSize(4);
    return v;
  }

  BOOL Answer(const ViewEvent &e) {
    if (e.event == VIEWEVENT_SiteRequest && e.code == REQ_CommandAllowed)
      reinterpret_cast<tagREQ_COMMANDALLOWED *>(e.block)->allowed = TRUE;
    if (e.event == VIEWEVENT_SiteRequest && e.code == REQ_GetThread) {
      tagREQ_GETTHREAD &b = *reinterpret_cast<tagREQ_GETTHREAD *>(e.block);
      if (b.unit == unit_) b.thread = &thread_;
    }
    if (e.event != VIEWEVENT_RouterRequest) return TRUE;
    tagROUTER_BLOCK &b = *reinterpret_cast<tagROUTER_BLOCK *>(e.block);
    switch (e.code) {
      case REQ_CopyExpression: {
        // The router evaluates the expression into a new value.
        CDBE_Expression *expression = reinterpret_cast<CDBE_Expression *>(b.first);
        copied_contexts_.push_back(expression->GetContext());
        auto made = evaluate_.find(static_cast<const char *>(expression->GetName()));
        if (made == evaluate_.end()) {
          b.status = 0x2B2;  // a failure
          break;
        }
        reinterpret_cast<CDBEC_Single *>(b.second)->SetValue(made->second);
        b.status = ROUTER_Ok;
        break;
      }
      case REQ_EvaluateValues: {
        CDBEC_InList *list = reinterpret_cast<CDBEC_InList *>(b.first);
        CDBE_Index at(0);
        while (CDBE_Value *v = list->GetNextValue(at))
          if (target_.count(v)) v->SetData(target_[v]);
        b.status = ROUTER_Ok;
        break;
      }
      case REQ_GetChildren: {
        CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
        for (CDBE_Value *child : children_) list->AddValue(child);
        b.status = ROUTER_Ok;
        break;
      }
      case REQ_ReleaseValue: released_.push_back(reinterpret_cast<CDBE_Value *>(b.first)); break;
      case REQ_EditValue:
        // The display-format control's editor: the typed value into the copy's data.
        *static_cast<unsigned long long *>(reinterpret_cast<CDTBBaseData *>(b.first)->GetDataPtr()) = typed_;
        reinterpret_cast<CDisplayData *>(b.second)->status = LIST_EditEntered1;  // a new value was entered
        b.status = ROUTER_Ok;
        break;
      case REQ_WriteValue:
        written_.push_back(reinterpret_cast<CDBE_Value *>(b.first)->GetData());
        b.status = ROUTER_Ok;
        break;
      default: break;
    }
    return TRUE;
  }

  long Init(bool processorView) {
    return processorView ? host_.SendInit(1, 1, unit_, &thread_) : host_.SendInit(2, 3);
  }

  // A row of the sender's list (the Add Watch dialog's) for the unit.
  CListOrgWatchData *SenderRow(const char *expression, tagVAR_TYPE type) {
    senders_.push_back(std::make_unique<CListOrgWatchData>(0, 0));
    CListOrgWatchData *row = senders_.back().get();
    row->SetExpression(Value(expression, type, 0), 0);
    row->SetUnit(unit_);
    return row;
  }
  // Sends the add-watch event for one expression on a tab.
  long AddWatch(const char *expression, long tab, tagVAR_TYPE type = VT_Integer) {
    items_.push_back(new tagSITE_WATCH_ITEM{0, SenderRow(expression, type),
                                            reinterpret_cast<CQuillet *>(LONG_PTR(tab)), "core", 0, &thread_});
    tagSITE_WATCH_ITEM *items[] = {items_.back()};
    tagSITE_ITEMS_BLOCK block{0, items, 1};
    return host_.Send(SITE_AddWatch, &block);
  }

  std::string Names(int tab) {
    CWatchViewList &list = view_->List(tab);
    std::string names;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      CListItemData *row = list.GetRow(i);
      CString text;
      if (row) row->ReturnIDExpression(text);
      names += (names.empty() ? "" : ",") + std::string(text);
    }
    return names;
  }
  tagMODIFIED MarkOf(int tab, int index) {
    CListItemData *row = view_->List(tab).GetRow(index);
    return row && row->GetDTBInfo() ? row->GetDTBInfo()->GetModifiedState() : MOD_NeverRead;
  }
  void Select(CWatchViewList &list, int index) {
    list.UpdateWindow();
    list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
  }

  // Values outlive every row (declared first).
  std::vector<std::unique_ptr<CDBE_Value>> values_;
  std::vector<std::unique_ptr<CListOrgWatchData>> senders_;
  std::vector<tagSITE_WATCH_ITEM *> items_;
  CDBE_Thread thread_{"core"};
  CUnit *const unit_ = reinterpret_cast<CUnit *>(0x5000);
  std::map<std::string, CDBE_Value *> evaluate_;  // what the router makes of an expression
  std::map<CDBE_Value *, unsigned long long> target_;
  std::vector<CDBE_Value *> children_;
  std::vector<CDBE_Context *> copied_contexts_;
  std::vector<CDBE_Value *> released_;
  unsigned long long typed_ = 0;
  std::vector<unsigned long long> written_;  // the values the router was asked to write
  ViewTestHost host_;
  CWatchControl *view_ = nullptr;
};

// The system view files a watch under its unit's group row, on the tab the
// sender chose, evaluated in the context the sender gave.
TEST_F(WatchControlTest, AWatchIsAddedOnItsTabUnderItsUnit) {
  ASSERT_EQ(Init(false), VIEWCTL_Ok);
  evaluate_["counter"] = Value("counter", VT_Integer, 4);
  EXPECT_EQ(AddWatch("counter", 2), VIEWCTL_Ok);
  EXPECT_EQ(Names(2), "core,counter");
  EXPECT_EQ(Names(0), "");
  EXPECT_EQ(view_->CurrentTab(), 2);
  ASSERT_EQ(copied_contexts_.size(), 1u);
  EXPECT_EQ(copied_contexts_[0], &thread_);
  EXPECT_EQ(view_->List(2).GetRow(1)->GetUnit(), unit_);
  // A tab out of range goes to the first.
  evaluate_["limit"] = Value("limit", VT_Integer, 9);
  EXPECT_EQ(AddWatch("limit", 9), VIEWCTL_Ok);
  EXPECT_EQ(Names(0), "core,limit");
}

// A processor view lists its unit's watches without group rows; after a
// stop a changed value is marked, an unchanged one is not.
TEST_F(WatchControlTest, AStopMarksAChangedValue) {
  ASSERT_EQ(Init(true), VIEWCTL_Ok);
  CDBE_Value *counter = Value("counter", VT_Integer, 0), *limit = Value("limit", VT_Integer, 5);
  evaluate_ = {{"counter", counter}, {"limit", limit}};
  target_ = {{counter, 0}, {limit, 5}};
  ASSERT_EQ(AddWatch("counter", 0), VIEWCTL_Ok);
  ASSERT_EQ(AddWatch("limit", 0), VIEWCTL_Ok);
  ASSERT_EQ(Names(0), "counter,limit");
  target_[counter] = 1;
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(&thread_)), VIEWCTL_Ok);
  EXPECT_EQ(counter->GetData(), 1u);
  EXPECT_EQ(MarkOf(0, 0), MOD_Changed);
  EXPECT_EQ(MarkOf(0, 1), MOD_Unchanged);
  EXPECT_EQ(host_.Send(SITE_ExecutionState, reinterpret_cast<LONG_PTR>(&thread_)), VIEWCTL_Ok);
  EXPECT_EQ(MarkOf(0, 0), MOD_Unchanged);
}

// Delete removes the selected watch and releases its value; keypad plus
// opens a structure into its members.
TEST_F(WatchControlTest, DeleteAndExpandThroughTheKeys) {
  ASSERT_EQ(Init(true), VIEWCTL_Ok);
  CDBE_Value *counter = Value("counter", VT_Integer, 0);
  CDBE_Value *pt = Value("pt", VT_Struct, 0);
  pt->SetDereferenciable(true);
  children_ = {Value("x", VT_Integer, 0), Value("y", VT_Integer, 10)};
  evaluate_ = {{"counter", counter}, {"pt", pt}};
  ASSERT_EQ(AddWatch("counter", 0), VIEWCTL_Ok);
  ASSERT_EQ(AddWatch("pt", 0, VT_Struct), VIEWCTL_Ok);
  CWatchViewList &list = view_->List(0);
  Select(list, 1);
  testkit::post_key(list.m_hWnd, VK_ADD);
  ASSERT_TRUE(testkit::pump_until([&] { return list.GetItemCount() == 4; }));
  EXPECT_EQ(Names(0), "counter,pt,x,y");
  list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  Select(list, 0);
  testkit::post_key(list.m_hWnd, VK_DELETE);
  ASSERT_TRUE(testkit::pump_until([&] { return list.GetItemCount() == 3; }));
  EXPECT_EQ(Names(0), "pt,x,y");
  ASSERT_EQ(released_.size(), 1u);
  EXPECT_EQ(released_[0], counter);
}

// Return on a watch runs the editor over its value; the typed value is
// written to the target.
TEST_F(WatchControlTest, AnEditedValueIsWritten) {
  ASSERT_EQ(Init(true), VIEWCTL_Ok);
  CDBE_Value *counter = Value("counter", VT_Unsigned, 3);
  evaluate_ = {{"counter", counter}};
  ASSERT_EQ(AddWatch("counter", 0, VT_Unsigned), VIEWCTL_Ok);
  CWatchViewList &list = view_->List(0);
  Select(list, 0);
  typed_ = 42;
  testkit::post_key(list.m_hWnd, VK_RETURN);
  ASSERT_TRUE(testkit::pump_until([&] { return !written_.empty(); }));
  EXPECT_EQ(written_[0], 42u);
  EXPECT_EQ(counter->GetData(), 42u);
}

TEST_F(WatchControlTest, DamagedBlocksAndGoneObjectsAreRefused) {
  ASSERT_EQ(Init(false), VIEWCTL_Ok);
  CDBE_Value *gone = new CDBE_Value("gone");
  senders_.push_back(std::make_unique<CListOrgWatchData>(0, 0));
  senders_.back()->SetExpression(gone, 0);
  delete gone;  // the sender's value was released before the event came
  tagSITE_WATCH_ITEM stale{0, senders_.back().get(), nullptr, "core", 0, nullptr};
  tagSITE_WATCH_ITEM *staleItems[] = {&stale};
  tagSITE_WATCH_ITEM *noItems[] = {nullptr};
  tagSITE_ITEMS_BLOCK staleBlock{0, staleItems, 1}, nullItems{0, noItems, 1}, noCount{0, staleItems, 0},
      noArray{0, nullptr, 1};
  CDBE_Thread *dead = new CDBE_Thread("dead");
  delete dead;
  struct Case {
    const char *name;
    long code;
    const void *data;
  } cases[] = {
      {"no block", SITE_AddWatch, nullptr},
      {"a released value", SITE_AddWatch, &staleBlock},
      {"only null items", SITE_AddWatch, &nullItems},
      {"count 0", SITE_AddWatch, &noCount},
      {"no item array", SITE_AddWatch, &noArray},
      {"stop of a deleted thread", SITE_ExecutionState, dead},
      {"stop without a thread", SITE_ExecutionState, nullptr},
      {"write through a deleted thread", SITE_Update, dead},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host_.Send(c.code, reinterpret_cast<LONG_PTR>(c.data)), VIEWCTL_BadRequest) << c.name;
  // The router refusing the expression adds nothing.
  EXPECT_EQ(AddWatch("unknown", 0), VIEWCTL_BadRequest);
  for (int tab = 0; tab < kWatchTabs; ++tab) EXPECT_EQ(Names(tab), "") << tab;
  // Null and short initialisation records are refused; the view still works.
  EXPECT_EQ(host_.Send(VIEW_Init, LONG_PTR(0)), VIEWCTL_BadRequest);
  long shortRecord[2] = {8, 0};
  EXPECT_EQ(host_.Send(VIEW_Init, shortRecord), VIEWCTL_BadRequest);
  evaluate_["counter"] = Value("counter", VT_Integer, 4);
  EXPECT_EQ(AddWatch("counter", 1), VIEWCTL_Ok);
  EXPECT_EQ(Names(1), "core,counter");
}

}  // namespace
}  // namespace views_watch_test
