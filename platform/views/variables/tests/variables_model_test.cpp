// The Variables view's plain logic: what each site event asks of the view,
// the thread an event is about, the reading of the current context's
// variables through the router, and which shown values changed since the
// last stop in the same procedure.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "list_requests.h"
#include "site_events.h"
#include "status_words.h"
#include "variables_model.h"
#include "view_requests.h"

namespace variables_model_test {

TEST(VariablesEvents, EachSiteEventAsksForItsAction) {
  struct Case {
    int code;
    VariablesAction action;
  };
  const Case cases[] = {
      {SITE_ExecutionState, VariablesAction::Rebuild},  // a stop, or another stack entry selected
      {SITE_RefreshAll, VariablesAction::Rebuild},     {SITE_ImageReloaded, VariablesAction::Rebuild},
      {SITE_Update, VariablesAction::Update},  // a register or memory write
      {SITE_ImageRemoved, VariablesAction::Clear},     {SITE_ImagesUnloaded, VariablesAction::Clear},
      {SITE_ImageLoaded, VariablesAction::None},       {SITE_Add, VariablesAction::None},
      {SITE_BreakPointSet, VariablesAction::None},     {SITE_RestoreViews, VariablesAction::None},
  };
  for (const Case &c : cases) EXPECT_EQ(VariablesActionFor(c.code), c.action) << c.code;
}

TEST(VariablesEvents, TheEventsThreadIsItsDataWhenThatIsALiveThread) {
  CDBE_Thread own("own");
  CDBE_Thread other("other");
  CDBE_Value value("x");
  CDBE_Thread *gone = new CDBE_Thread("gone");
  LONG_PTR gone_word = reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(gone));
  delete gone;
  struct Case {
    LONG_PTR data;
    CDBE_Thread *thread;
  };
  const Case cases[] = {
      {reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&other)), &other},
      {0, &own},
      {reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&value)), &own},  // not a thread
      {gone_word, &own},                                                    // destroyed
      {0x1234, &own},                                                       // no object at all
  };
  for (const Case &c : cases) EXPECT_EQ(ThreadOfEvent(c.data, &own), c.thread);
}

// A thread with its variable scope, and a router that answers the children
// request from a script.
class ScopeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.SetVariableScope(&scope_);
    scope_.SetThread(&thread_);
  }
  void TearDown() override { thread_.SetVariableScope(nullptr); }

  RouterSender Router(std::vector<CDBE_Value *> answer, long status) {
    return [this, answer, status](long code, LONG_PTR address) {
      ++requests_;
      code_ = code;
      tagROUTER_BLOCK *block = reinterpret_cast<tagROUTER_BLOCK *>(address);
      first_ = block->first;
      preset_ = block->status;
      CDBEC_List *list = dynamic_cast<CDBEC_List *>(reinterpret_cast<CQuillet *>(block->second));
      ASSERT_NE(list, nullptr);
      for (CDBE_Value *v : answer) list->AddValue(v);
      block->status = status;
    };
  }

  CDBE_VariableScope scope_;
  CDBE_Thread thread_{"Qor_1"};
  CDBE_Value pt_{"pt"};
  CDBE_Value i_{"i"};
  int requests_ = 0;
  long code_ = 0;
  LONG_PTR first_ = 0;
  long preset_ = 0;
};

TEST_F(ScopeFixture, OneChildrenRequestForTheScopeGivesTheValuesInTheRoutersOrder) {
  std::vector<CDBE_Value *> values;
  EXPECT_EQ(ReadContextVariables(Router({&pt_, &i_}, ROUTER_Ok), &thread_, values), ROUTER_Ok);
  EXPECT_EQ(requests_, 1);
  EXPECT_EQ(code_, REQ_GetChildren);
  EXPECT_EQ(first_, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&scope_)));
  EXPECT_EQ(preset_, static_cast<long>(LIST_NotDone));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], &pt_);
  EXPECT_EQ(values[1], &i_);
}

TEST_F(ScopeFixture, AFailedOrUnansweredRequestGivesNoValues) {
  struct Case {
    long status;
    bool answer;
  };
  // 266: the router does not know the request; 1566: nobody wrote the block.
  const Case cases[] = {{ROUTER_UnknownRequest, true}, {LIST_NotDone, false}};
  for (const Case &c : cases) {
    std::vector<CDBE_Value *> values{&i_};
    std::vector<CDBE_Value *> answer;
    if (c.answer) answer = {&pt_};
    EXPECT_EQ(ReadContextVariables(Router(answer, c.status), &thread_, values), c.status);
    EXPECT_TRUE(values.empty());
  }
}

TEST_F(ScopeFixture, NoThreadNoScopeOrNoRouterSendsNothing) {
  std::vector<CDBE_Value *> values{&i_};
  EXPECT_EQ(ReadContextVariables(Router({&pt_}, ROUTER_Ok), nullptr, values), static_cast<long>(LIST_NotDone));
  EXPECT_TRUE(values.empty());
  CDBE_Thread bare("bare");
  EXPECT_EQ(ReadContextVariables(Router({&pt_}, ROUTER_Ok), &bare, values), static_cast<long>(LIST_NotDone));
  EXPECT_EQ(ReadContextVariables(RouterSender(), &thread_, values), static_cast<long>(LIST_NotDone));
  EXPECT_EQ(requests_, 0);
}

TEST(HandedValues, AValueIsAliveWhileItsHandleStillNamesIt) {
  HandedValues handed;
  CDBE_Value kept("kept");
  CDBE_Value never_noted("never noted");
  CDBE_Value *gone = new CDBE_Value("gone");
  CDBEC_List list;
  list.AddValue(&kept);
  list.AddValue(gone);
  handed.NoteAll(&list);
  list.Clear();
  const void *gone_address = gone;
  delete gone;
  struct Case {
    const void *address;
    bool alive;
  };
  const Case cases[] = {
      {&kept, true},
      {gone_address, false},
      {&never_noted, true},  // not handed over: any live object counts
      {nullptr, false},
  };
  for (const Case &c : cases) EXPECT_EQ(handed.IsAlive(c.address), c.alive);
  handed.Forget(&kept);
  EXPECT_TRUE(handed.IsAlive(&kept));
  handed.Clear();
  EXPECT_FALSE(handed.IsAlive(gone_address));
}

// Two readings of fill's variables, then one of main's: a variable and the
// members of an opened structure (at two levels) are changed exactly where
// their data or text differs from what the last reading of the same
// procedure showed at the same path; a value read for the first time, a
// member not opened before and every value of another procedure are not.
TEST(ShownValues, AValueIsChangedWhereItDiffersFromTheLastStopInTheSameProcedure) {
  struct Shown {
    const char *parent;  // null: a variable
    const char *name;
    unsigned long long data;
    const char *text;
    bool changed;  // after the reading it belongs to
  };
  struct Reading {
    const char *context;
    std::vector<Shown> values;
  };
  const Reading kReadings[] = {
      {"fill",
       {{nullptr, "count", 3, "", false},
        {nullptr, "pt", 0x8000, "", false},
        {"pt", "x", 1, "", false},
        {"pt", "inner", 0x8004, "", false},
        {"inner", "y", 2, "", false},
        {nullptr, "name", 0x9000, "abc", false}}},
      {"fill",
       {{nullptr, "count", 4, "", true},         // 3, now 4
        {nullptr, "pt", 0x8000, "", false},      // its address, as before
        {"pt", "x", 1, "", false},               // as before
        {"pt", "inner", 0x8004, "", false},      //
        {"inner", "y", 9, "", true},             // a member two levels down: 2, now 9
        {nullptr, "name", 0x9000, "abd", true},  // the same address, another text
        {nullptr, "total", 0, "", false}}},      // not shown before
      {"main",
       {{nullptr, "count", 7, "", false},  // another procedure's count
        {nullptr, "pt", 0x8000, "", false}}},
  };
  ShownValues shown;
  std::vector<std::unique_ptr<CDBE_Value>> held;
  for (const Reading &reading : kReadings) {
    SCOPED_TRACE(reading.context);
    shown.BeginReading(reading.context);
    std::map<std::string, CDBE_Value *> by_name;
    std::vector<CDBE_Value *> read;
    for (const Shown &value : reading.values) {
      held.emplace_back(new CDBE_Value(value.name));
      CDBE_Value *made = held.back().get();
      made->SetData(value.data);
      made->SetString(value.text);
      shown.Note(value.parent ? by_name.at(value.parent) : nullptr, made);
      by_name[value.name] = made;
      read.push_back(made);
    }
    for (size_t i = 0; i < read.size(); i++)
      EXPECT_EQ(shown.Changed(read[i]), reading.values[i].changed) << reading.values[i].name;
  }
  CDBE_Value never_noted("count");
  EXPECT_FALSE(shown.Changed(&never_noted));
  EXPECT_EQ(shown.PathOf(&never_noted), "");
}

// A value written between stops (a register or memory write) is renewed:
// the next stop compares with what it showed after the write.
TEST(ShownValues, AValueRenewedAfterAWriteIsComparedWithItsNewValue) {
  ShownValues shown;
  CDBE_Value before("count"), after("count");
  before.SetData(3);
  shown.BeginReading("fill");
  shown.Note(nullptr, &before);
  before.SetData(5);
  shown.Renew(&before);
  shown.BeginReading("fill");
  after.SetData(5);
  shown.Note(nullptr, &after);
  EXPECT_FALSE(shown.Changed(&after));
}

}  // namespace variables_model_test
