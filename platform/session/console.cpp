// The console and the host interface entries that lead to it.
#include "console.h"

#include <string.h>

#include <vector>

namespace debug_session {
namespace {

// Connects the callbacks of a host interface record to a Console. ConsoleHostIF stores the
// console's address as both handles, and the host functions turn a handle back into the console
// and forward to it. Formatted output is expanded by vprint and input lines are gathered by
// read_line, both resting on the virtual write and read_char.
Console &console_of(void *handle) { return *static_cast<Console *>(handle); }

void host_print(void *handle, const char *format, va_list args) {
  if (format) console_of(handle).vprint(format, args);
}

// A session shows every message as it comes: there is nothing to wait for.
void host_pause(void *) {}

void host_write_char(void *handle, int character) {
  char c = char(character);
  console_of(handle).write(&c, 1);
}

int host_read_char(void *handle) { return console_of(handle).read_char(); }

int host_write_text(void *handle, const char *text, int length) {
  // A negative length must stop here: converted to size_t it would become a huge count.
  if (!text || length <= 0) return 0;
  console_of(handle).write(text, size_t(length));
  return length;
}

char *host_read_line(void *handle, char *buffer, int length) {
  if (!buffer || length <= 0) return nullptr;
  return console_of(handle).read_line(buffer, size_t(length)) ? buffer : nullptr;
}

}  // namespace

void Console::print(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vprint(format, args);
  va_end(args);
}

void Console::vprint(const char *format, va_list args) {
  char small[512];
  va_list copy;
  // Formatting uses up an argument list, so the first try works on a copy and leaves args intact
  // for the second.
  va_copy(copy, args);
  int needed = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return;
  // The count excludes the terminator: 511 characters still fit, 512 need the larger buffer of 513
  // bytes.
  if (size_t(needed) < sizeof small) {
    write(small, size_t(needed));
    return;
  }
  std::vector<char> large(size_t(needed) + 1);
  vsnprintf(large.data(), large.size(), format, args);
  write(large.data(), size_t(needed));
}

bool Console::read_line(char *buffer, size_t size) {
  if (size == 0) return false;
  size_t length = 0;
  int c = read_char();
  // Only input that ends before the first character fails; a last line without a line end is still
  // returned.
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    // Characters that do not fit are read and dropped, so they cannot appear as the next line:
    // with size 4, "abcdef" gives "abc".
    if (c != '\r' && length + 1 < size) buffer[length++] = char(c);
    c = read_char();
  }
  buffer[length] = '\0';
  return true;
}

std::string terminal_text(const char *text, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // Unsigned keeps the digit indexes within 0 to 15: 0x9B gives 9 and 11, shown as "\x9b".
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t') {
      shown += char(c);
    } else {
      shown += "\\x";
      shown += kDigits[c >> 4];
      shown += kDigits[c & 0xF];
    }
  }
  return shown;
}

void TerminalConsole::write(const char *text, size_t length) {
  const std::string shown = terminal_text(text, length);
  fwrite(shown.data(), 1, shown.size(), stdout);
  fflush(stdout);
}

int TerminalConsole::read_char() {
  int c = getchar();
  return c == EOF ? -1 : c;
}

ConsoleHostIF::ConsoleHostIF(Console &console) : record_() {
  record_.print = host_print;
  record_.pause = host_pause;
  // Only the address is kept, so the console must outlive this object.
  record_.print_handle = &console;
  record_.write_char = host_write_char;
  record_.read_char = host_read_char;
  record_.write_text = host_write_text;
  record_.read_line = host_read_line;
  record_.console_handle = &console;
}

}  // namespace debug_session
