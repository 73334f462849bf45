// The output forms that the command-line debug controller and the Command
// Line Interface view share, as plain text: register values in columns, rows
// of memory words, and the "ADDRESS [COUNT]" arguments taken apart.  Values
// in, lines out; printing them is the caller's.
#ifndef QOR_COMMAND_LINE_OUTPUT_H
#define QOR_COMMAND_LINE_OUTPUT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace command_line {

// "ADDRESS [COUNT]": the count is the last word when there are two or more,
// the address the text before it (blanks inside kept).  False, with the whole
// text as the address and no count, when the arguments hold one word.
bool split_address_and_count(const std::string &arguments, std::string &address, std::string &count);

// How register columns are laid out: each register is its name left-aligned
// in `name_width` characters and its value in `value_width`; a line holds
// `per_line` registers, and a value of `full_value` characters or more ends
// its line early (0: none does).  Blanks at the end of a line are dropped.
struct ColumnLayout {
  size_t name_width;
  size_t value_width;
  size_t per_line;
  size_t full_value;
};

// The registers of the current mode: "r0   0x00000000  r1   ...", four a line.
extern const ColumnLayout kRegisterColumns;
// The floating-point registers: wider columns, two a line.
extern const ColumnLayout kFPRegisterColumns;

// Fills lines of register columns one register at a time, so that a caller
// can print each line as soon as it is complete.
class RegisterColumns {
 public:
  explicit RegisterColumns(const ColumnLayout &layout) : layout_(layout) {}

  // Adds one register; true when it completes a line (one that is not
  // empty), which goes to `line`.
  bool add(const std::string &name, const std::string &value, std::string &line);
  // The line left incomplete at the end; false when there is none.
  bool finish(std::string &line);

 private:
  void take_line(std::string &line);

  ColumnLayout layout_;
  std::string pending_;
  size_t on_line_ = 0;
};

// All lines of registers given as names and values, in order.
struct RegisterText {
  std::string name;
  std::string value;
};
std::vector<std::string> register_lines(const std::vector<RegisterText> &registers, const ColumnLayout &layout);

// Words of memory from `address` on, four a line, each line
// "0xAAAAAAAA: wwwwwwww wwwwwwww ..." in lowercase hexadecimal; the address
// of a line is that of its first word (and wraps past 0xFFFFFFFF).
std::vector<std::string> memory_lines(uint32_t address, const std::vector<uint32_t> &words);

}  // namespace command_line

#endif
