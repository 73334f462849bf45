// The console and the host interface the toolbox and the target print through.
#include <gtest/gtest.h>

#include <stdarg.h>

#include "console.h"

namespace debug_session {
namespace {

// A console with a fixed input text.
class ScriptedInputConsole : public StringConsole {
 public:
  explicit ScriptedInputConsole(const std::string &input) : input_(input) {}
  int read_char() override {
    // The cast keeps bytes from 0x80 up positive: 0xFF is returned as 255 and cannot be mistaken
    // for the -1 that marks the end of input.
    return position_ < input_.size() ? static_cast<unsigned char>(input_[position_++]) : -1;
  }

 private:
  std::string input_;
  size_t position_ = 0;
};

// The print entry takes a va_list, so this wrapper turns ordinary variadic arguments into one.
void print_through(const HostIF *hostif, const char *format, ...) {
  va_list args;
  va_start(args, format);
  hostif->print(hostif->print_handle, format, args);
  va_end(args);
}

TEST(ConsoleHostIF, EveryOutputEntryWritesToTheConsole) {
  StringConsole console;
  ConsoleHostIF host(console);
  const HostIF *hostif = host.hostif();
  print_through(hostif, "%s endian %d\n", "Little", 7);
  hostif->write_char(hostif->console_handle, 'Q');
  // The length of 3 covers "or" and the line end, so the '!' behind them must not reach the
  // console.
  EXPECT_EQ(hostif->write_text(hostif->console_handle, "or\n!", 3), 3);
  hostif->pause(hostif->print_handle);
  EXPECT_EQ(console.text(), "Little endian 7\nQor\n");
}

TEST(ConsoleHostIF, ALongFormattedTextIsWrittenWhole) {
  StringConsole console;
  ConsoleHostIF host(console);
  // The expected output is 3002 characters, the 3000 plus two brackets, so a formatting buffer of
  // a small fixed size would show up as a cut text.
  std::string long_text(3000, 'x');
  print_through(host.hostif(), "<%s>", long_text.c_str());
  EXPECT_EQ(console.text(), "<" + long_text + ">");
}

TEST(ConsoleHostIF, InputEntriesReadTheConsoleInput) {
  ScriptedInputConsole console("ab\r\nsecond line\nlast");
  ConsoleHostIF host(console);
  const HostIF *hostif = host.hostif();
  EXPECT_EQ(hostif->read_char(hostif->console_handle), 'a');
  char line[8];
  EXPECT_EQ(hostif->read_line(hostif->console_handle, line, sizeof line), line);
  EXPECT_STREQ(line, "b") << "the line end is dropped";
  EXPECT_EQ(hostif->read_line(hostif->console_handle, line, sizeof line), line);
  // Eight bytes hold seven characters and the terminator, hence "second " with its space. The next
  // read gives "last", which shows that the rest of the cut line is dropped and not kept for the
  // next call.
  EXPECT_STREQ(line, "second ") << "a line longer than the buffer is cut to fit";
  EXPECT_EQ(hostif->read_line(hostif->console_handle, line, sizeof line), line);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(hostif->read_line(hostif->console_handle, line, sizeof line), nullptr) << "end of input";
  EXPECT_EQ(hostif->read_char(hostif->console_handle), -1);
}

TEST(ConsoleHostIF, NothingIsWrittenForEmptyOrMissingText) {
  StringConsole console;
  ConsoleHostIF host(console);
  const HostIF *hostif = host.hostif();
  EXPECT_EQ(hostif->write_text(hostif->console_handle, nullptr, 5), 0);
  EXPECT_EQ(hostif->write_text(hostif->console_handle, "abc", 0), 0);
  char line[4];
  // A capacity of 0 has no room even for the terminator, so the answer is null although the buffer
  // exists.
  EXPECT_EQ(hostif->read_line(hostif->console_handle, line, 0), nullptr);
  EXPECT_EQ(console.text(), "");
}

struct TerminalCase {
  const char *what;
  std::string text;
  std::string shown;
};

TEST(TerminalText, OnlyPrintableCharactersLineEndsAndTabsPassAsTheyAre) {
  // Texts with a zero byte are built with an explicit length, since a std::string made from the
  // bare literal would end at that byte. Each escaped byte becomes four characters, a backslash,
  // an x and two lower-case hex digits: the backspace in "ab\bc" turns into \x08.
  const TerminalCase cases[] = {
      {"plain text", "Loaded a.elf\n  at 0x8000\tmain\r\n", "Loaded a.elf\n  at 0x8000\tmain\r\n"},
      {"an escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
      {"bytes from 0x7F up", std::string("\x7f\x80\xff", 3), "\\x7f\\x80\\xff"},
      {"a zero byte and a bell", std::string("x\0\a", 3), "x\\x00\\x07"},
      {"a backspace", "ab\bc", "ab\\x08c"},
  };
  for (const TerminalCase &c : cases) EXPECT_EQ(terminal_text(c.text.data(), c.text.size()), c.shown) << c.what;
}

}  // namespace
}  // namespace debug_session
