// The automation objects over the program's site manager, target objects
// and statistics table and a real router on the fake engine and the fake
// display-format control (the router's own test fixture); the unit of an
// engine processor "core" is made current.  Members are called through
// IDispatch by their ids.  Runs under an X display.
#ifndef VYX_AUTOMATION_TESTS_AUTOMATION_FIXTURE_H
#define VYX_AUTOMATION_TESTS_AUTOMATION_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "auto_objects.h"
#include "automation_calls.h"
#include "router_fixture.h"
#include "statistics.h"
#include "test_doubles.h"

namespace automation_test {

class AutomationFixture : public router_test::RouterFixture {
 protected:
  // The engine's method numbers the fixture scripts and reads.
  enum { kGetData = 1, kSetData = 2, kCreateItem = 3, kDeleteItem = 5, kExpandList = 21, kInternalList = 22 };

  void SetUp() override {
    RouterFixture::SetUp();
    InstallAutomationObjects();
    site_host_.make_statistic_table = [this] { return new CStatisticStore(&router_host_); };
    MakeSiteMan();
    ASSERT_EQ(Make(), ROUTER_Ok);
    unit_ = NewUnit("core");
    ASSERT_NE(nullptr, unit_);
    thread_ = unit_->GetEngineThread();
  }
  void TearDown() override {
    RouterFixture::TearDown();
    testkit::FakeEngineControl::Reset();
  }

  // The program's statistics table of the site manager.
  CStatisticTable &Table() { return static_cast<CStatisticStore *>(site_man_->GetStatisticTable())->Table(); }

  // A counter of "$statistics" named by its expression text, owned by the
  // test.
  CDBE_Value *Counter(const char *expression, long long value) {
    values_.push_back(std::make_unique<CDBE_Value>(expression));
    CDBE_Value *counter = values_.back().get();
    counter->SetExprString(expression);
    counter->SetData(static_cast<unsigned long long>(value));
    counter->SetValid(true);
    return counter;
  }
  // The "$statistics" value itself.
  CDBE_Value *StatisticsValue() {
    CDBE_Value *value = Counter("$statistics", 0);
    value->SetType(static_cast<tagVAR_TYPE>(64));
    return value;
  }
  // The next expansion answers the counters (fails with the code when given).
  static void ScriptExpansion(std::vector<CQuillet *> counters, unsigned long failure = 0) {
    testkit::EngineScript script;
    script.fill = testkit::FakeEngineControl::PutList(2, std::move(counters));
    if (failure) {
      script.action = testkit::EngineScript::fail;
      script.error_codes = {failure};
      script.reason = 1;
    }
    testkit::FakeEngineControl::Script(kExpandList, script);
  }
  // The next listing of the internal variables answers "$statistics",
  // whose expansion answers the counters (the router asks for the list
  // twice: the caller's, then its own to refresh the table).
  void ScriptInternalVariables(std::vector<CQuillet *> counters) {
    frame_.connected_target = &target_;
    testkit::FakeEngineControl::Script(kInternalList, testkit::EngineScript());
    testkit::EngineScript fresh;
    fresh.fill = testkit::FakeEngineControl::PutList(2, {StatisticsValue()});
    testkit::FakeEngineControl::Script(kInternalList, fresh);
    ScriptExpansion(std::move(counters));
  }
  // Snapshot 0 refreshed from the counters, as the router does it.
  void RefreshWith(std::vector<CQuillet *> counters) {
    ScriptExpansion(std::move(counters));
    site_man_->GetStatisticTable()->Refresh(StatisticsValue());
  }
  // The unit of a new engine processor of that name and its thread, made
  // current.
  CUnit *NewUnit(const char *processor_name) {
    processors_.push_back(std::make_unique<CDBE_Processor>(processor_name));
    threads_.push_back(std::make_unique<CDBE_Thread>("main thread"));
    CDBE_Thread *thread = threads_.back().get();
    thread->SetParent(processors_.back().get());
    thread->SetProcessor(processors_.back().get());
    processors_.back()->SetDefaultThread(thread);
    CUnit *unit = MakeUnit(thread);
    if (unit) site_man_->SelectUnit(unit);
    return unit;
  }
  // The engine calls of a method so far.
  static std::vector<testkit::EngineCall> EngineCalls(long dispid) {
    std::vector<testkit::EngineCall> calls;
    for (const testkit::EngineCall &call : testkit::FakeEngineControl::Log())
      if (call.dispid == dispid) calls.push_back(call);
    return calls;
  }
  // How often the engine was asked to delete the object.
  static int Deletions(const CQuillet *object) {
    int count = 0;
    for (const testkit::EngineCall &call : EngineCalls(kDeleteItem))
      if (call.first == object->Handle()) ++count;
    return count;
  }

  CUnit *unit_ = nullptr;
  CDBE_Thread *thread_ = nullptr;
  CDBE_Target target_;

 private:
  std::vector<std::unique_ptr<CDBE_Processor>> processors_;
  std::vector<std::unique_ptr<CDBE_Thread>> threads_;
  std::vector<std::unique_ptr<CDBE_Value>> values_;
};

}  // namespace automation_test

#endif
