// The Variables control through the views' test host, its requests answered
// by a scripted router and site manager: the variables of the current
// context after the initialisation, a structure opened into its members, the
// values read anew on a stop (what was open opened again, what changed
// marked) and on another stack entry selected, the shown
// values re-evaluated after a write, and the faults: values the engine let
// go before the view heard of the stop, threads that went, missing records,
// requests after the view's end.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_words.h"
#include "list_requests.h"
#include "list_rows.h"
#include "site_events.h"
#include "status_words.h"
#include "variables_control.h"
#include "view_clsids.h"
#include "view_control_requests.h"
#include "view_records.h"
#include "view_requests.h"
#include "view_test_host.h"
#include "view_test_program.h"
#include "window_harness.h"

namespace variables_control_test {
namespace {

using views_testing::Word;

views_testing::ViewTestProgram the_program("ViewsVariablesTests");

using Names = std::vector<std::string>;

// The unit's thread stopped in fill of the sample: pt (a structure of x 0
// and y 10) and i; in main, the caller: n.  The router answers the children
// of the scope for the selected stack entry, and of a value its members; the
// site manager allows every command and gives the thread of the unit.
class VariablesView : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.SetVariableScope(&scope_);
    scope_.SetThread(&thread_);
    MakeValues();
    ASSERT_TRUE(host_.Make(view_clsid::kVariables));
    view_ = host_.ControlAs<CVariablesControl>();
    ASSERT_NE(nullptr, view_);
    host_.OnEvent([this](const views_testing::ViewEvent &event) { return Answer(event); });
  }
  void TearDown() override {
    host_.Destroy();
    thread_.SetVariableScope(nullptr);
  }

  CDBE_Value *Value(const char *name, tagVAR_TYPE type, unsigned long long data, const char *text) {
    values_.push_back(std::make_unique<CDBE_Value>(name));
    CDBE_Value *v = values_.back().get();
    v->SetType(type);
    v->SetData(data);
    v->SetString(text);
    v->SetSize(4);
    v->SetValid(true);
    return v;
  }
  // The values of one stop (the engine makes them anew at every stop).
  void MakeValues() {
    pt_ = Value("pt", VT_Struct, 0, "");
    pt_->SetDereferenciable(true);
    x_ = Value("x", VT_Integer, 0, "0");
    y_ = Value("y", VT_Integer, 10, "10");
    i_ = Value("i", VT_Integer, 2, "2");
    n_ = Value("n", VT_Integer, 5, "5");
  }
  // The next stop: the engine makes new values; the old ones are handed to
  // the caller to keep, or go at once (made before the old ones go, so that
  // no new value takes an old one's address).
  std::vector<std::unique_ptr<CDBE_Value>> NextStop() {
    std::vector<std::unique_ptr<CDBE_Value>> old;
    old.swap(values_);
    MakeValues();
    return old;
  }

  BOOL Answer(const views_testing::ViewEvent &event) {
    ++codes_[event.code];
    if (event.event == VIEWEVENT_SiteRequest && event.code == REQ_CommandAllowed) {
      reinterpret_cast<tagREQ_COMMANDALLOWED *>(event.block)->allowed = TRUE;
    } else if (event.event == VIEWEVENT_SiteRequest && event.code == REQ_GetThread) {
      reinterpret_cast<tagREQ_GETTHREAD *>(event.block)->thread = &thread_;
    } else if (event.event == VIEWEVENT_RouterRequest) {
      tagROUTER_BLOCK *block = reinterpret_cast<tagROUTER_BLOCK *>(event.block);
      if (event.code == REQ_GetChildren) {
        CDBEC_List *list = reinterpret_cast<CDBEC_List *>(block->second);
        CQuillet *of = reinterpret_cast<CQuillet *>(block->first);
        if (of == &scope_) {
          children_of_scope_.push_back(scope_.GetCallStackEntry());
          if (scope_.GetCallStackEntry() == &main_)
            list->AddValue(n_);
          else
            for (CDBE_Value *v : {pt_, i_}) list->AddValue(v);
        } else if (of == pt_) {
          for (CDBE_Value *v : {x_, y_}) list->AddValue(v);
        }
        block->status = ROUTER_Ok;
      } else if (event.code == REQ_EvaluateValues) {
        CDBEC_InList *list = reinterpret_cast<CDBEC_InList *>(block->first);
        CDBE_Index index(0);
        while (CDBE_Param value = list->GetNextValue(index)) evaluated_.push_back(value.GetObject());
        block->status = ROUTER_Ok;
      } else if (event.code == REQ_ReleaseValue) {
        released_.push_back(reinterpret_cast<CQuillet *>(block->first));
        block->status = ROUTER_Ok;
      } else {
        block->status = ROUTER_Ok;
      }
    }
    return TRUE;
  }

  long Init(CDBE_External *engine) { return host_.SendInit(4, 1, &unit_, engine); }

  CListOrgWatchData *Row(int index) { return dynamic_cast<CListOrgWatchData *>(view_->List().GetRow(index)); }
  // The names of the rows shown, top to bottom, members indented by their level.
  Names Shown() {
    Names names;
    for (int i = 0; i < view_->List().GetItemCount(); ++i) {
      CListOrgWatchData *row = Row(i);
      CDBE_Value *value = row ? row->GetValue() : nullptr;
      names.push_back(std::string(2 * (row ? row->GetLevel() : 0), ' ') +
                      (value ? static_cast<const char *>(value->GetName()) : "?"));
    }
    return names;
  }
  // The values the rows are bound to, top to bottom.
  std::vector<CDBE_Value *> Bound() {
    std::vector<CDBE_Value *> bound;
    for (int i = 0; i < view_->List().GetItemCount(); ++i) bound.push_back(Row(i) ? Row(i)->GetValue() : nullptr);
    return bound;
  }

  int unit_ = 0;  // stands for the debugger's unit object: the view only hands it on
  CDBE_VariableScope scope_;
  CDBE_Thread thread_{"Qor_1"};
  CDBE_CallStackEntry main_{"main"};
  std::vector<std::unique_ptr<CDBE_Value>> values_;
  CDBE_Value *pt_ = nullptr, *x_ = nullptr, *y_ = nullptr, *i_ = nullptr, *n_ = nullptr;
  std::map<long, int> codes_;
  std::vector<CDBE_CallStackEntry *> children_of_scope_;
  std::vector<CQuillet *> evaluated_;
  std::vector<CQuillet *> released_;
  views_testing::ViewTestHost host_;
  CVariablesControl *view_ = nullptr;
};

TEST_F(VariablesView, AfterTheInitialisationTheRowsAreTheVariablesOfTheCurrentContext) {
  EXPECT_EQ(VIEWCTL_Ok, Init(&thread_));
  EXPECT_EQ((Names{"pt", "i"}), Shown());
  EXPECT_EQ((std::vector<CDBE_Value *>{pt_, i_}), Bound());
  EXPECT_EQ(1, codes_[REQ_GetChildren]);
  EXPECT_EQ((std::vector<CDBE_CallStackEntry *>{nullptr}), children_of_scope_);
  // The top-level rows are variable rows: the user cannot delete them, and
  // the structure can be opened.
  EXPECT_FALSE(Row(0)->CanDelete());
  EXPECT_TRUE(Row(0)->IsExpandable());
  EXPECT_FALSE(Row(1)->IsExpandable());
  // Every request went to the debugger through the events, none unanswered.
  for (const views_testing::ViewEvent &event : host_.Events()) {
    EXPECT_EQ(event.event == VIEWEVENT_SiteRequest ? 1 : 2, event.target) << event.code;
    EXPECT_TRUE(event.event == VIEWEVENT_SiteRequest || event.event == VIEWEVENT_RouterRequest) << event.code;
  }
}

TEST_F(VariablesView, AStructureOpensIntoItsMembersThroughTheRouter) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  EXPECT_EQ(static_cast<unsigned long>(LIST_Success), Row(0)->Expand(0, true));
  EXPECT_EQ((Names{"pt", "  x", "  y", "i"}), Shown());
  EXPECT_EQ((std::vector<CDBE_Value *>{pt_, x_, y_, i_}), Bound());
  EXPECT_EQ("0", std::string(static_cast<const char *>(Row(1)->GetValue()->GetString())));
  EXPECT_EQ("10", std::string(static_cast<const char *>(Row(2)->GetValue()->GetString())));
  EXPECT_EQ(1, codes_[REQ_CommandAllowed]);
  EXPECT_EQ(2, codes_[REQ_GetChildren]);
}

TEST_F(VariablesView, AStopReadsTheValuesOfTheNewStopAndOpensAgainWhatWasOpen) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  Row(0)->Expand(0, true);
  // The engine makes the next stop's values (the old ones stay alive here:
  // the members' rows hand theirs back).
  std::vector<CDBE_Value *> before = {pt_, x_, y_, i_};
  std::vector<std::unique_ptr<CDBE_Value>> old_values = NextStop();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
  EXPECT_EQ((Names{"pt", "  x", "  y", "i"}), Shown());
  EXPECT_EQ((std::vector<CDBE_Value *>{pt_, x_, y_, i_}), Bound());
  EXPECT_EQ(4, codes_[REQ_GetChildren]);
  // The members' values go back to the engine, the last member first; the
  // variables' own values are the engine's and are not handed back.
  EXPECT_EQ((std::vector<CQuillet *>{before[2], before[1]}), released_);
}

// A stop in the same procedure: the values that differ from what the last
// stop showed are marked changed, the open structure's member too; another
// stack entry's variables are not compared with fill's.
TEST_F(VariablesView, AStopMarksTheValuesThatChangedAtEveryLevel) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  Row(0)->Expand(0, true);
  auto states = [this] {
    std::vector<tagMODIFIED> modified;
    for (int i = 0; i < view_->List().GetItemCount(); ++i)
      modified.push_back(Row(i)->GetDTBInfo()->GetModifiedState());
    return modified;
  };
  const tagMODIFIED kSame = MOD_Unchanged, kChanged = MOD_Changed;
  EXPECT_EQ((std::vector<tagMODIFIED>{kSame, kSame, kSame, kSame}), states());

  // Two stops in fill: the first makes y 11 and i 3, the next changes
  // nothing.  The engine makes new values at each (the old ones kept here).
  const struct {
    unsigned long long y, i;
    std::vector<tagMODIFIED> states;  // pt, x, y, i
  } kStops[] = {
      {11, 3, {kSame, kSame, kChanged, kChanged}},
      {11, 3, {kSame, kSame, kSame, kSame}},
  };
  std::vector<std::vector<std::unique_ptr<CDBE_Value>>> kept;
  for (const auto &stop : kStops) {
    kept.push_back(NextStop());
    y_->SetData(stop.y);
    y_->SetString(std::to_string(stop.y).c_str());
    i_->SetData(stop.i);
    i_->SetString(std::to_string(stop.i).c_str());
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
    ASSERT_EQ((Names{"pt", "  x", "  y", "i"}), Shown());
    EXPECT_EQ(stop.states, states());
  }

  // main selected, then fill again: neither is compared with the other.
  scope_.SetCallStackEntry(&main_);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_), 0));
  EXPECT_EQ((std::vector<tagMODIFIED>{kSame}), states());
  scope_.SetCallStackEntry(nullptr);
  kept.push_back(NextStop());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
  EXPECT_EQ((std::vector<tagMODIFIED>{kSame, kSame}), states());
}

TEST_F(VariablesView, AnotherStackEntrySelectedShowsItsVariables) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  // The Backtrace view made main the selected entry; the site manager tells
  // the Variables view with the thread and no entry.
  scope_.SetCallStackEntry(&main_);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_), 0));
  EXPECT_EQ((Names{"n"}), Shown());
  EXPECT_EQ((std::vector<CDBE_CallStackEntry *>{nullptr, &main_}), children_of_scope_);
  scope_.SetCallStackEntry(nullptr);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_RefreshAll, LONG_PTR(0)));
  EXPECT_EQ((Names{"pt", "i"}), Shown());
}

TEST_F(VariablesView, AWriteReEvaluatesTheShownValuesInPlace) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, Word(&thread_)));
  EXPECT_EQ(1, codes_[REQ_EvaluateValues]);
  EXPECT_EQ((std::vector<CQuillet *>{pt_, i_}), evaluated_);
  EXPECT_EQ(1, codes_[REQ_GetChildren]);  // not read anew
  EXPECT_EQ((std::vector<CDBE_Value *>{pt_, i_}), Bound());
}

TEST_F(VariablesView, ValuesTheEngineLetGoBeforeTheStopWasHeardAreNeitherDrawnNorHandedBack) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  Row(0)->Expand(0, true);
  NextStop();  // the old values go at once
  // The list may paint before the stop reaches the view.
  view_->List().Invalidate();
  view_->List().UpdateWindow();
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, Word(&thread_)));
  EXPECT_EQ((Names{"pt", "  x", "  y", "i"}), Shown());
  EXPECT_TRUE(released_.empty());
  EXPECT_EQ(0, codes_[REQ_ReleaseValue]);
}

TEST_F(VariablesView, TheImageGoingEmptiesTheView) {
  for (long code : {static_cast<long>(SITE_ImageRemoved), static_cast<long>(SITE_ImagesUnloaded)}) {
    ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
    ASSERT_EQ(2, view_->List().GetItemCount());
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(code, LONG_PTR(0)));
    EXPECT_EQ(0, view_->List().GetItemCount()) << code;
  }
}

TEST_F(VariablesView, EventsNamingNoLiveThreadReadTheViewsOwnThread) {
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  const LONG_PTR words[] = {0, views_testing::GoneThreadWord(), Word(i_)};
  for (LONG_PTR word : words) {
    EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_ExecutionState, word));
    EXPECT_EQ((Names{"pt", "i"}), Shown());
  }
  EXPECT_EQ(4u, children_of_scope_.size());
}

TEST_F(VariablesView, FaultsAreAnsweredWithoutHarm) {
  // No engine object: nothing to read, nothing asked.
  EXPECT_EQ(VIEWCTL_Ok, Init(nullptr));
  EXPECT_EQ(0, view_->List().GetItemCount());
  EXPECT_EQ(0, codes_[REQ_GetChildren]);
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_Update, LONG_PTR(0)));
  EXPECT_EQ(0, codes_[REQ_EvaluateValues]);
  // A record that is missing or short.
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(VIEW_Init, LONG_PTR(0)));
  tagVIEW_INIT_RECORD shortRecord{};
  shortRecord.size = 8;
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(VIEW_Init, &shortRecord));
  // A site event the view does not use.
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(SITE_BreakPointSet, LONG_PTR(0)));
  // After the view's end nothing reaches it.
  ASSERT_EQ(VIEWCTL_Ok, Init(&thread_));
  ASSERT_EQ(2, view_->List().GetItemCount());
  EXPECT_EQ(VIEWCTL_Ok, host_.Send(VIEW_Closing));
  EXPECT_EQ(0, view_->List().GetItemCount());
  int reads = codes_[REQ_GetChildren];
  EXPECT_EQ(VIEWCTL_BadRequest, host_.Send(SITE_ExecutionState, Word(&thread_)));
  EXPECT_EQ(reads, codes_[REQ_GetChildren]);
}

}  // namespace
}  // namespace variables_control_test
