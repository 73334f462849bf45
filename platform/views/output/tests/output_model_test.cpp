// The Output view's lines without a window: the lines a record adds, the
// copied text and the tab size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_model.h"

namespace views_output_model_test {
namespace {

// Checks how OutputModel splits added text into rows, keeps a kind with them and joins them again
// for copying, and how ExpandTabs pads. Each test builds its own model, so no rows carry over.
// This helper reduces the rows to their text, so one comparison covers both content and order.
std::vector<std::string> TextsOf(const OutputModel &model) {
  std::vector<std::string> texts;
  for (const OutputLine &line : model.Lines()) texts.push_back(line.text);
  return texts;
}

TEST(OutputModel, EachLineOfATextIsARow) {
  struct Case {
    const char *text;
    std::vector<std::string> rows;
  };
  // A trailing line end closes a row without opening another, so "\n" gives one empty row, as
  // empty text does. Tabs pad to the next multiple of 8: one space after seven characters, eight
  // after eight.
  const Case kCases[] = {
      {"Stopped at fill line 30", {"Stopped at fill line 30"}},
      {"first\nsecond", {"first", "second"}},
      {"first\r\nsecond\r\n", {"first", "second"}},
      {"", {""}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"x\ty", {"x       y"}},
      {"1234567\tz", {"1234567 z"}},
      {"12345678\tz", {"12345678        z"}},
  };
  for (const Case &c : kCases) {
    OutputModel model;
    EXPECT_EQ(c.rows.size(), model.Add(2, c.text)) << c.text;
    EXPECT_EQ(c.rows, TextsOf(model)) << c.text;
  }
}

TEST(OutputModel, NewestLinesGoAtTheBottomWithTheirKind) {
  OutputModel model;
  model.Add(1, "engine message");
  model.Add(2, "console output\nsecond line");
  ASSERT_EQ(3u, model.Lines().size());
  EXPECT_EQ(1, model.Lines()[0].kind);
  EXPECT_EQ(2, model.Lines()[2].kind);
  EXPECT_EQ("second line", model.Lines()[2].text);
  model.Clear();
  EXPECT_TRUE(model.Lines().empty());
}

TEST(OutputModel, CopiedTextHasOneLineEndPerLine) {
  OutputModel model;
  model.Add(1, "zero\none\ntwo");
  EXPECT_EQ("zero\r\none\r\ntwo\r\n", model.CopyAll());
  // Rows follow the order of the indexes given; 9 is skipped, since only 0 to 2 exist.
  EXPECT_EQ("two\r\nzero\r\n", model.CopyText({2, 0, 9}));
  EXPECT_EQ("", model.CopyText({}));
  EXPECT_EQ("", OutputModel().CopyAll());
}

TEST(OutputModel, TabSizeOfTheTextViews) {
  EXPECT_EQ("a   b", ExpandTabs("a\tb", 4));
  // Size 0 leaves the tab unexpanded.
  EXPECT_EQ("a\tb", ExpandTabs("a\tb", 0));
}

}  // namespace
}  // namespace views_output_model_test
