// The engine error filter: the classes of error codes, the warnings that are
// written, "Report All Warnings" on and off, errors handed back to the
// engine in every case, and fatal errors: one choice per session, posted to
// the main frame once; over a router without its window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "router_fixture.h"

namespace router_test {
namespace {

using testkit::FakeEngineControl;

TEST(EngineErrorClassTest, ClassesOfErrorCodes) {
  const struct {
    unsigned long code;
    int kind;
  } cases[] = {
      {2626, 3},       {5442, 3},       {6722, 3},       {7746, 3},       {8514, 3},       {11586, 3},
      {11842, 3},      {15170, 3},      {17218, 3},      {0x20001642, 3}, {0x20003442, 3}, {0x40000042, 3},
      {0x80002842, 3}, {0x80006D46, 3}, {7234, 1},       {13634, 1},      {16706, 1},      {2114, 2},
      {5186, 2},       {2630, 2},       {0x80002846, 2}, {0, 2},
  };
  for (const auto &c : cases) EXPECT_EQ(CRouter::ClassifyEngineError(c.code), c.kind) << c.code;
  for (unsigned long code : {2113ul, 2369ul}) EXPECT_TRUE(CRouter::IsReportedWarning(code)) << code;
  for (unsigned long code : {2117ul, 2365ul, 2114ul, 0ul}) EXPECT_FALSE(CRouter::IsReportedWarning(code)) << code;
}

class EngineErrorTest : public RouterFixture {
 protected:
  void SetUp() override {
    RouterFixture::SetUp();
    MakeSiteMan();
    MakeWithoutWindow();
  }
  // An engine error holding these codes, kept by the test.
  CDBE_Error *Error(std::initializer_list<unsigned long> codes) {
    errors_.push_back(std::make_unique<CDBE_Error>());
    for (unsigned long code : codes) errors_.back()->AddError(code);
    return errors_.back().get();
  }
  // How many times the error was handed back to the engine (DeleteItem).
  int HandedBack(CDBE_Error *error) const {
    int n = 0;
    for (const testkit::EngineCall &call : FakeEngineControl::Log()) {
      n += call.dispid == DBE_METHOD_DeleteItem && call.first == error->Handle();
    }
    return n;
  }
  std::vector<std::unique_ptr<CDBE_Error>> errors_;
};

struct FilterCase {
  const char *name;
  unsigned long code;
  int report_all;
  bool written;  // a kind-1 Output line with the error's text
  bool box;      // the error box
};

TEST_F(EngineErrorTest, WhatEachErrorShowsWithReportAllWarningsOnAndOff) {
  const FilterCase cases[] = {
      {"listed warning", 2113, 0, true, false},
      {"other listed warning", 2369, 0, true, false},
      {"unlisted warning", 2117, 0, false, false},
      {"unlisted warning, all", 2117, 1, true, false},
      {"error of the Output class", 2114, 0, true, false},
      {"ignored error", 13634, 0, false, false},
      {"ignored error, all", 13634, 1, true, false},
      {"error 5186", 5186, 0, false, false},
      {"error 5186, all", 5186, 1, true, false},
      {"error of the box class", 2626, 0, false, true},
      {"error of the box class, all", 0x80002842, 1, true, true},
      {"no severity", 0x840, 0, false, false},
      {"no severity, all", 0x840, 1, true, false},
  };
  for (const FilterCase &c : cases) {
    SCOPED_TRACE(c.name);
    ResetObjects();
    frame_.report_all_warnings = c.report_all;
    FakeEngineControl::Reset();
    testkit::MessageBoxSink sink(c.box ? std::deque<int>{IDOK} : std::deque<int>{});
    CDBE_Error *error = Error({0x10, c.code});  // the code of the highest index counts
    EXPECT_EQ(router_->ProcessEngineError(error), c.code);
    auto lines = views().output_lines(1);
    if (c.written) {
      ASSERT_EQ(lines.size(), 1u);
      char code_text[16];
      std::snprintf(code_text, sizeof code_text, "(0x%08lX)", c.code);
      EXPECT_NE(lines[0].find(code_text), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(sink.boxes().size(), c.box ? 1u : 0u);
    EXPECT_EQ(HandedBack(error), 1);
  }
}

TEST_F(EngineErrorTest, WithoutASiteManagerNothingIsShownAndTheErrorIsKept) {
  router_host_.site_man = nullptr;
  testkit::MessageBoxSink sink;
  CDBE_Error *error = Error({2626});
  EXPECT_EQ(router_->ProcessEngineError(error), 4u);
  EXPECT_EQ(HandedBack(error), 0);
  EXPECT_TRUE(sink.boxes().empty());
}

TEST_F(EngineErrorTest, OnlyTheFirstFatalErrorOfASessionGivesAChoice) {
  const unsigned long fatal = 0x843, other_fatal = 0x1847;
  testkit::MessageBoxSink sink({IDNO});  // reconfigure the target
  CDBE_Error *first = Error({fatal});
  EXPECT_EQ(router_->ProcessEngineError(first), 1u);  // the action
  EXPECT_EQ(router_->GetFatalAction(), CTEVError::DBE_Reconfigure);
  EXPECT_TRUE(router_->IsFatalReported());
  EXPECT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(dialogs().splash_hidden, 1);
  EXPECT_EQ(HandedBack(first), 1);

  CDBE_Error *second = Error({other_fatal});
  EXPECT_EQ(router_->ProcessEngineError(second), other_fatal);  // no choice: the code
  EXPECT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(HandedBack(second), 1);
  EXPECT_EQ(Posted(WM_MAINFRAME_FATAL_ERROR), 1);
  EXPECT_EQ(views().output_lines(1).size(), 2u);  // both are written
}

TEST_F(EngineErrorTest, AFatalErrorAfterShutDownIsNeitherShownNorHandedBack) {
  router_host_.router = nullptr;
  testkit::MessageBoxSink sink;
  CDBE_Error *error = Error({0x843});
  EXPECT_EQ(router_->ProcessEngineFatal(error, true), 0x843u);
  EXPECT_EQ(HandedBack(error), 0);
  EXPECT_TRUE(views().output_lines(1).empty());
  EXPECT_FALSE(router_->IsFatalReported());
  EXPECT_EQ(Posted(WM_MAINFRAME_FATAL_ERROR), 0);
}

TEST_F(EngineErrorTest, AFatalErrorNotRememberedLeavesTheNextOneItsChoice) {
  testkit::MessageBoxSink sink({IDCANCEL, IDYES});
  EXPECT_EQ(router_->ProcessEngineFatal(Error({0x843}), false), 2u);  // close the debugger
  EXPECT_FALSE(router_->IsFatalReported());
  EXPECT_EQ(router_->ProcessEngineFatal(Error({0x843}), true), 0u);  // hold and reconfigure
  EXPECT_TRUE(router_->IsFatalReported());
  EXPECT_EQ(sink.boxes().size(), 2u);
  EXPECT_EQ(Posted(WM_MAINFRAME_FATAL_ERROR), 2);
}

}  // namespace
}  // namespace router_test
