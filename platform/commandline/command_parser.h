// Reading command lines: the command word and its argument text, words,
// numbers, counts, and code locations (an address, a procedure, or
// file:line).  Shared by the command-line debug controller and the Command
// Line Interface view, so that both read a line the same way.
#ifndef QOR_COMMAND_LINE_PARSER_H
#define QOR_COMMAND_LINE_PARSER_H

#include <stdint.h>

#include <string>
#include <vector>

namespace command_line {

// A command line taken apart: the first word, and the rest with the blanks
// around it removed.
struct CommandLine {
  std::string word;
  std::string arguments;
};

// False for a line that holds no command: blank, or a comment (its first
// non-blank character '#').
bool split_command(const std::string &line, CommandLine &out);

// The blank-separated words of a text.
std::vector<std::string> split_words(const std::string &text);

// The text without the blanks (space, tab, carriage return, line feed, form
// feed, vertical tab) around it.
std::string trimmed(const std::string &text);
// True for a text of one or more decimal digits and nothing else.
bool all_digits(const std::string &text);

// How a text reads as an unsigned 32-bit number.
enum class NumberText {
  number,        // the value is set
  not_a_number,  // empty, or anything but digits of the one base
  too_large      // well-formed digits whose value does not fit in 32 bits
};

// A whole text as an unsigned 32-bit number: decimal, or hexadecimal after
// "0x" or "0X".
NumberText read_number(const std::string &text, uint32_t &value);
// The same, true only for a number that fits.
bool parse_number(const std::string &text, uint32_t &value);

// A count argument: a whole number from 1 to `largest`.  False with the
// problem in words: a text that is no number above 0 says what a count must
// be, a number above `largest` (however many digits it has) says it is too
// large and names the largest.
bool parse_count(const std::string &text, uint32_t largest, uint32_t &count, std::string &problem);

// Where a breakpoint goes, or which lines to list.
struct CodeLocation {
  enum Kind { Address, FileLine, Procedure } kind = Address;
  uint32_t address = 0;   // Address
  std::string file;       // FileLine
  uint32_t line = 0;      // FileLine, from 1
  std::string procedure;  // Procedure
};

// A number is an address; FILE:LINE (the text after the last ':' a decimal
// line number above 0) a source line; any other single word a procedure
// (a number too large for an address among them).  False with the problem in
// words for an empty location, blanks inside it, a ':' with nothing after it,
// or line 0.
bool parse_location(const std::string &text, CodeLocation &out, std::string &problem);

}  // namespace command_line

#endif
