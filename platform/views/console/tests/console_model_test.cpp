// The Console view's lines without a window: output lines (an open line
// continued by the next output) and typed lines queued first in, first out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_model.h"

namespace views_console_model_test {
namespace {

TEST(ConsoleModel, OutputBecomesLinesAndAnOpenLineContinues) {
  struct Case {
    std::vector<std::string> outputs;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {{"hello\n"}, {"hello"}}, {{"par", "tial\n"}, {"partial"}},
      {{"a\r\nb"}, {"a", "b"}}, {{"one\ntwo\n", "three"}, {"one", "two", "three"}},
      {{"\n\n"}, {"", ""}},     {{""}, {}},
  };
  for (const Case &c : kCases) {
    ConsoleModel model;
    for (const std::string &text : c.outputs) model.Output(text);
    EXPECT_EQ(c.rows, model.Rows()) << c.outputs[0];
  }
}

TEST(ConsoleModel, TypedLinesEndTheOpenLineAndQueueInOrder) {
  ConsoleModel model;
  model.Output("Name? ");
  model.Type("Ada");
  model.Type("Lovelace");
  EXPECT_EQ((std::vector<std::string>{"Name? Ada", "Lovelace"}), model.Rows());
  EXPECT_EQ(2u, model.QueuedLines());
  std::string line;
  ASSERT_TRUE(model.TakeLine(line));
  EXPECT_EQ("Ada", line);
  ASSERT_TRUE(model.TakeLine(line));
  EXPECT_EQ("Lovelace", line);
  EXPECT_FALSE(model.TakeLine(line));
}

}  // namespace
}  // namespace views_console_model_test
