// The demangler on a small stack: names nested as deeply as it accepts, and
// far deeper ones, are demangled or refused within a 64 KB stack.
#include <gtest/gtest.h>

#include <string>

#include "small_stack.h"
#include "unmangle.h"

namespace unmangle_stack_test {
namespace {

// A function whose parameter is a pointer to a function whose parameter is
// ... `levels` deep, each returning void: f(void (*)(void (*)(... int))).
std::string function_pointers(int levels) {
  std::string name = "f__F";
  for (int i = 0; i < levels; ++i) name += "PF";
  name += "i";
  for (int i = 0; i < levels; ++i) name += "_v";
  return name;
}

// Class templates nested `levels` deep, each length counted from the inner one.
std::string class_templates(int levels) {
  std::string inner = "i";
  for (int i = 0; i < levels; ++i) {
    std::string cls = "A__t" + inner;
    inner = std::to_string(cls.size()) + cls;
  }
  return "f__F" + inner;
}

struct DepthRow {
  std::string name;
  bool demangles;
};

TEST(UnmangleStack, DeepNamesFitASmallStack) {
  // The name and its parameter list take two levels of the 32 and each
  // pointer to a function one more: 30 of them are the most accepted.
  const DepthRow rows[] = {
      {function_pointers(30), true},
      {function_pointers(31), false},
      {function_pointers(5000), false},
      {class_templates(200), false},
  };
  for (const DepthRow &row : rows) {
    SCOPED_TRACE(row.name.substr(0, 40));
    int answer = -1;
    static char buffer[Unmangle_MaxText + 1];
    testkit::SmallStackUse use = testkit::run_on_small_stack(64 * 1024, [&] {
      answer = unmangle3(row.name.c_str(), buffer, int(sizeof buffer), 0);
    });
    EXPECT_TRUE(use.fitted()) << "used " << use.used << " of " << use.room << " bytes of stack";
    EXPECT_EQ(row.demangles, answer > 0) << answer;
  }
}

}  // namespace
}  // namespace unmangle_stack_test
