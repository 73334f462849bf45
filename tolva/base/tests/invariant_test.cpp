// Invariants (include/invariant.h): with a handler installed a broken one is
// reported with its file, line and condition; with none it is silent; either
// way the operation that checks it returns its internal error.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>

#include "dbg_errors.h"
#include "invariant.h"

namespace invariant_test {

// An operation whose argument is positive by construction.
Dbg_Error halve(int count, int *half) {
  if (!QOR_INVARIANT(count > 0)) return ErrMess_Internal;
  *half = count / 2;
  return 0;
}

const int kCheckLine = __LINE__ - 5;

// Installs a handler for one test and puts the previous one back.
class HandlerScope {
 public:
  explicit HandlerScope(QorInvariantHandler *handler) : previous_(QorInvariant_SetHandler(handler)) {}
  ~HandlerScope() { QorInvariant_SetHandler(previous_); }

 private:
  QorInvariantHandler *previous_;
};

struct Report {
  int calls = 0;
  std::string file;
  int line = 0;
  std::string condition;
};
Report report;

void record(const char *file, int line, const char *condition) {
  ++report.calls;
  report.file = file;
  report.line = line;
  report.condition = condition;
}

TEST(Invariant, HoldingCallsNoHandlerAndTheOperationGoesOn) {
  report = Report();
  HandlerScope scope(&record);
  int half = 0;
  EXPECT_EQ(0, halve(6, &half));
  EXPECT_EQ(3, half);
  EXPECT_EQ(0, report.calls);
}

TEST(Invariant, BrokenReportsFileLineAndConditionThenReturnsTheInternalError) {
  report = Report();
  HandlerScope scope(&record);
  int half = -1;
  EXPECT_EQ(ErrMess_Internal, halve(0, &half));
  EXPECT_EQ(-1, half);
  EXPECT_EQ(1, report.calls);
  EXPECT_NE(std::string::npos, report.file.find("invariant_test.cpp")) << report.file;
  EXPECT_EQ(kCheckLine, report.line);
  EXPECT_EQ("count > 0", report.condition);
}

// The test programs' own handler: a broken invariant fails the running test.
TEST(Invariant, BrokenFailsTheRunningTestUnderTheTestMain) {
  int result = 0;
  int half = -1;
  EXPECT_NONFATAL_FAILURE(result = halve(-4, &half), "invariant does not hold: count > 0");
  EXPECT_EQ(ErrMess_Internal, result);
  EXPECT_EQ(-1, half);
}

// The product's state: no handler, nothing reported, the internal error returned.
TEST(Invariant, BrokenWithNoHandlerOnlyReturnsTheInternalError) {
  HandlerScope scope(nullptr);
  int half = -1;
  EXPECT_EQ(ErrMess_Internal, halve(0, &half));
  EXPECT_EQ(-1, half);
  EXPECT_EQ(nullptr, QorInvariant_SetHandler(nullptr));
}

TEST(InvariantDeathTest, LoudHandlerPrintsTheReportAndAborts) {
  HandlerScope scope(&QorInvariant_Abort);
  int half = 0;
  const std::string expected =
      "invariant_test\\.cpp\\(" + std::to_string(kCheckLine) + "\\): invariant does not hold: count > 0";
  EXPECT_DEATH(halve(0, &half), expected);
}

}  // namespace invariant_test
