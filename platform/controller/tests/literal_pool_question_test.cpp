// The toolbox's question whether a breakpoint may go into a literal pool:
// asked on the console (y/n) when commands are typed, answered no in a script
// and yes when forced.
#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "console.h"
#include "session.h"
#include "text_lines.h"

namespace dbgctl {
namespace literal_pool_question_test {

using testkit::contains;

// The sample's literal pool (sample.s): add_point starts at 0x802c and ends
// at 0x805c with the word counter_address, the address of counter; the
// instruction before it (LDMIA, 0x8058) is code.
constexpr int kBreakInLiteralPool = 0x1087;

// A console whose input is a fixed text.
class AnsweringConsole : public StringConsole {
 public:
  void set_input(const std::string &input) {
    input_ = input;
    position_ = 0;
  }
  int read_char() override {
    return position_ < input_.size() ? static_cast<unsigned char>(input_[position_++]) : -1;
  }

 private:
  std::string input_;
  size_t position_ = 0;
};

size_t count_of(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const char *const kQuestion =
    "0x0000805c holds data (a literal pool); a breakpoint there changes the data. Set it? (y/n) ";

class LiteralPoolQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session.start(SessionOptions(), error)) << error;
    if (!session.toolbox().has(Export::Dbgcpp_SetBreakPoint) ||
        !session.toolbox().has(Export::Dbgcpp_Register_Ask_SetBPinLitPool))
      GTEST_SKIP() << "this toolbox cannot set breakpoints or ask about literal pools";
    ASSERT_EQ(runner.run_line("load sample.elf"), CommandStatus::done) << console.text();
  }
  void TearDown() override { session.finish(); }

  std::string run(const std::string &line) {
    console.clear();
    last = runner.run_line(line);
    return console.text();
  }

  AnsweringConsole console;
  Session session{console};
  CommandRunner runner{session, console};
  CommandStatus last = CommandStatus::done;
};

struct QuestionCase {
  const char *what;
  Questions questions;
  const char *input;
  bool set;
  size_t times_asked;
};

TEST_F(LiteralPoolQuestion, TheAnswerDecidesWhetherTheBreakpointIsSet) {
  const QuestionCase kCases[] = {
      {"a script", Questions::refuse, "y\n", false, 0},
      {"a forced script", Questions::accept, "n\n", true, 0},
      {"typed yes", Questions::ask, "y\n", true, 1},
      {"typed Yes", Questions::ask, "Yes\n", true, 1},
      {"typed no", Questions::ask, "n\n", false, 1},
      {"asked again until y or n", Questions::ask, "perhaps\n\ny\n", true, 3},
      {"the input ends", Questions::ask, "", false, 1},
  };
  for (const QuestionCase &c : kCases) {
    SCOPED_TRACE(c.what);
    session.set_questions(c.questions);
    console.set_input(c.input);
    std::string shown = run("break 0x805c");
    EXPECT_EQ(count_of(shown, kQuestion), c.times_asked) << shown;
    if (c.set) {
      EXPECT_EQ(last, CommandStatus::done) << shown;
      EXPECT_TRUE(contains(shown, "Breakpoint set at 0x0000805c")) << shown;
      // Accepted once, the address is not asked about again, whatever the answer would be.
      const std::string set_at = "Breakpoint set at ";
      std::string position = shown.substr(shown.find(set_at) + set_at.size());
      ASSERT_EQ(run("clear 0x805c"), "Breakpoint cleared at " + position);
      session.set_questions(Questions::ask);
      console.set_input("n\n");
      shown = run("break 0x805c");
      EXPECT_FALSE(contains(shown, kQuestion)) << shown;
      EXPECT_EQ(last, CommandStatus::done) << shown;
      // The next case starts with a fresh image, whose addresses nobody accepted.
      ASSERT_EQ(run("clear 0x805c").rfind("Breakpoint cleared", 0), 0u);
      ASSERT_EQ(runner.run_line("load sample.elf"), CommandStatus::done) << console.text();
    } else {
      EXPECT_EQ(last, CommandStatus::failed) << shown;
      EXPECT_TRUE(contains(shown, "break: " + session.error_text(kBreakInLiteralPool))) << shown;
      EXPECT_FALSE(contains(shown, "Breakpoint set")) << shown;
    }
  }
}

TEST_F(LiteralPoolQuestion, CodeIsNeverAskedAbout) {
  session.set_questions(Questions::ask);
  console.set_input("n\n");
  std::string shown = run("break 0x8058");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_FALSE(contains(shown, "literal pool")) << shown;
}

}  // namespace literal_pool_question_test
}  // namespace dbgctl
