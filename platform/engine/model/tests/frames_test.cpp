// Frames and variables of the sample stopped in fill at line 30: the call
// stack out to the start-up, the variables fill sees, and the debugger's own
// variables.
#include <gtest/gtest.h>

#include <algorithm>

#include "frames.h"
#include "model_session.h"

namespace engine_model_test {
namespace {

class SampleFrames : public ModelSession {
 protected:
  void SetUp() override {
    ModelSession::SetUp();
    if (HasFatalFailure()) return;
    run_to(kFillLine30);
  }
};

TEST_F(SampleFrames, TheCallStackRunsOutToTheStartUp) {
  std::vector<FrameFacts> frames;
  ASSERT_EQ(call_stack(session, state(), frames), 0);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].procedure, "fill");
  EXPECT_EQ(frames[0].address, kFillLine30);
  EXPECT_EQ(frames[0].line, 30);
  EXPECT_EQ(frames[1].procedure, "main");
  EXPECT_EQ(frames[1].address, kMainAfterFill);
  EXPECT_EQ(frames[1].line, 38);
  // _start has no debug procedure: its symbol and the return address's offset.
  EXPECT_EQ(frames[2].procedure, "");
  EXPECT_EQ(frames[2].symbol, "_start");
  EXPECT_EQ(frames[2].offset, 0x10u);
  EXPECT_EQ(frames[2].level, 2);
}

TEST_F(SampleFrames, VariablesComeAsLocalsThenParametersThenStatics) {
  std::vector<VariableFacts> variables;
  ASSERT_EQ(scope_variables(session, state(), environment(), variables), 0);
  std::vector<std::string> names;
  for (const VariableFacts &variable : variables) names.push_back(variable.name);
  EXPECT_EQ(names, (std::vector<std::string>{"pt", "i", "total", "count"}));
  ASSERT_EQ(variables.size(), 4u);
  EXPECT_EQ(variables[0].kind, VariableKind::local);
  EXPECT_EQ(variables[3].kind, VariableKind::parameter);
}

TEST_F(SampleFrames, TheDebuggersVariablesAreListed) {
  std::vector<std::string> names;
  ASSERT_EQ(debugger_variables(session, state(), names), 0);
  EXPECT_NE(std::find(names.begin(), names.end(), "$vector_catch"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "$statistics"), names.end());
}

}  // namespace
}  // namespace engine_model_test
