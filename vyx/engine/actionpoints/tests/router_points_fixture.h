// The action points' windows over a real router: the router of the router's
// own tests (the fake engine control with its point table, the fake
// display-format control, the fake main frame), the program's site manager
// and action point list, and the unit of an engine processor "core" of the
// test's, made current.  Expressions are evaluated by the engine's CreateItem (method 3),
// scripted per call; every expression asked for is recorded with its
// context.  Runs under an X display.
#ifndef VYX_ACTIONPOINTS_TESTS_ROUTER_POINTS_FIXTURE_H
#define VYX_ACTIONPOINTS_TESTS_ROUTER_POINTS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "router_fixture.h"
#include "test_doubles.h"

namespace actionpoints_test {

// An expression the engine was asked to evaluate.
struct AskedExpression {
  std::string text;
  CDBE_Context *context;
};

class RouterPointsFixture : public router_test::RouterFixture {
 protected:
  // The engine's method numbers the fixture scripts and reads.
  enum { kCreateItem = 3, kDeleteItem = 5 };

  void SetUp() override {
    RouterFixture::SetUp();
    MakeSiteMan();
    ASSERT_EQ(Make(), ROUTER_Ok);
    asked_ = std::make_shared<std::vector<AskedExpression>>();
    unit_ = NewUnit("core");
    ASSERT_NE(nullptr, unit_);
    thread_ = unit_->GetEngineThread();
  }
  void TearDown() override {
    RouterFixture::TearDown();
    testkit::FakeEngineControl::Reset();
  }

  // The next evaluation puts the value (none: no value) into the result
  // and answers success, or fails with the code (the value put all the
  // same).
  void ScriptExpression(CDBE_Value *value, unsigned long failure = 0) {
    testkit::EngineScript script;
    auto asked = asked_;
    script.fill = [asked, value](CQuillet *first, CQuillet *second) {
      if (CDBE_Expression *expression = dynamic_cast<CDBE_Expression *>(first))
        asked->push_back({static_cast<const char *>(expression->GetName()), expression->GetContext()});
      if (CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(second))
        if (value) single->SetValue(value);
    };
    if (failure) {
      script.action = testkit::EngineScript::fail;
      script.error_codes = {failure};
      script.reason = 1;
    }
    testkit::FakeEngineControl::Script(kCreateItem, script);
  }
  // A valid 32-bit integer value named by its expression, owned by the test.
  CDBE_Value *Value(const char *expression) {
    values_.push_back(std::make_unique<CDBE_Value>(expression));
    CDBE_Value *value = values_.back().get();
    value->SetType(VT_Integer);
    value->SetValid(true);
    value->SetSize(4);
    value->SetData(5);
    return value;
  }
  // The unit of a new engine processor of that name and its thread, made
  // current (a unit is named by its processor).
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
  // The expressions the engine was asked to evaluate, in order.
  const std::vector<AskedExpression> &Asked() const { return *asked_; }

  // The first unit and its engine thread.
  CUnit *unit_ = nullptr;
  CDBE_Thread *thread_ = nullptr;

 private:
  std::vector<std::unique_ptr<CDBE_Processor>> processors_;
  std::vector<std::unique_ptr<CDBE_Thread>> threads_;
  std::shared_ptr<std::vector<AskedExpression>> asked_;
  std::vector<std::unique_ptr<CDBE_Value>> values_;
};

}  // namespace actionpoints_test

#endif
