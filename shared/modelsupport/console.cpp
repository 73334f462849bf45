// Console and log output through the host interface, with the word-wrapping
// writer that continues the line other libraries sharing the configuration left.
#include "console.h"

#include <stdio.h>
#include <string.h>

#include "toolconf_internal.h"

namespace {

// The shared message buffer of Skiv_ConsolePrint (controller's thread only).
char console_buffer[Skiv_ConsoleBufferSize];

// Prefers the host's character entry, then its formatted print, then standard output. The cast to
// unsigned char keeps bytes from 0x80 up from reaching the host as negative numbers.
void write_character(const HostIF *host, char character) {
  if (host && host->write_char)
    host->write_char(host->console_handle, static_cast<unsigned char>(character));
  else if (host && host->print)
    Skiv_HostPrintf(host, "%c", character);
  else
    fputc(character, stdout);
}

// Accepts 0x20 to 0x7F, so 127 counts as printable.
bool is_printable(char c) { return static_cast<unsigned char>(c) >= ' ' && static_cast<unsigned char>(c) <= 127; }

bool is_punctuation(char c) { return c == ',' || c == ';' || c == ':'; }

// A character that ends a segment: below the blank (every byte from 0x80 up
// counts as below it) or a tab.
bool ends_segment(char c) { return static_cast<signed char>(c) < ' ' || c == '\t'; }

}  // namespace

void Skiv_HostPrintv(const HostIF *host, const char *format, va_list args) {
  if (host && host->print) {
    host->print(host->print_handle, format, args);
  } else {
    vfprintf(stdout, format, args);
    fflush(stdout);
  }
}

void Skiv_HostPrintf(const HostIF *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_HostPrintv(host, format, args);
  va_end(args);
}

// Without a host the text goes out in one piece and is flushed. With one, even a host lacking
// write_char gets it character by character.
void Skiv_ConsoleWrite(const HostIF *host, const char *text) {
  if (!host) {
    fputs(text, stdout);
    fflush(stdout);
    return;
  }
  for (const char *p = text; *p; ++p) write_character(host, *p);
}

void Skiv_ConsolePrintv(const HostIF *host, const char *format, va_list args) {
  // Longer messages are cut to fit, and the next call overwrites the buffer. The result is then
  // written as plain text, so a '%' in it is not taken for a format again.
  vsnprintf(console_buffer, sizeof console_buffer, format, args);
  Skiv_ConsoleWrite(host, console_buffer);
}

void Skiv_ConsolePrint(const HostIF *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_ConsolePrintv(host, format, args);
  va_end(args);
}

void Skiv_HostPause(const HostIF *host) {
  if (host && host->pause) host->pause(host->print_handle);
}

void Skiv_ConsoleReport(const HostIF *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_ConsolePrintv(host, format, args);
  va_end(args);
  Skiv_HostPause(host);
}

void Skiv_ConsoleWrapPrintf(const HostIF *host, ToolConf *config, const char *format, ...) {
  char buffer[Skiv_WrapBufferSize];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Skiv_ConsoleWrapWrite(host, config, buffer);
}

// With width 10 and column 0, "hello world" is scanned up to the 'd'; the last blank is at index
// 5, so the break falls at index 6, before "world". The column comes back as 10, the characters
// scanned, not the characters before the break.
const char *Skiv_WrapBreak(const char *text, unsigned long *column, unsigned long width) {
  const char *p = text;
  const char *last_blank = nullptr;
  const char *last_mark = nullptr;
  const bool began_mid_line = *column > 0;
  unsigned long c = *column;
  while (c < width && (is_printable(*p) || *p == '\t' || *p == '\f')) {
    if (*p == ' ') last_blank = p;
    if (is_punctuation(*p)) last_mark = p;
    if (*p != '\f') ++c;
    ++p;
  }
  *column = c;
  if (c < width) return p;  // the scan stopped before the line filled up
  // A break after punctuation wins unless the last blank lies more than 20 characters beyond it.
  // With width 12, "one, two three" has its mark at 3 and its last blank at 8, so the line ends
  // after "one, ".
  if (last_mark && (!last_blank || last_blank <= last_mark + 20)) {
    const char *after = last_mark + 1;
    if (last_blank)
      while (*after == ' ') ++after;
    return after;
  }
  if (last_blank) return last_blank + 1;
  // A word with no break point moves whole to a fresh line if this one was already begun;
  // returning text consumes nothing. On a fresh line it is split at the width instead, which
  // guarantees progress.
  return began_mid_line ? text : p;
}

void Skiv_ConsoleWrapWrite(const HostIF *host, ToolConf *config, const char *text) {
  ToolConf *root = config ? toolconf_root(config) : nullptr;
  unsigned long start_column = root ? ToolConf_DLookupUInt(root, "TARGET_CONSOLE_POS", 0) : 0;
  unsigned long width = Skiv_DefaultConsoleWidth;
  if (root) width = ToolConf_DLookupUInt(root, "TARGET_CONSOLE_MAXPOS", Skiv_DefaultConsoleWidth);
  if (width == 0) width = 1;  // a zero width would never make progress
  unsigned long column = start_column;
  const char *p = text;
  // The cursor already stands at the start of a line, so a leading newline would only add an empty
  // one.
  if (column == 0 && *p == '\n') ++p;
  while (*p) {
    // Only a form feed is dropped silently here; other characters that end a segment, a leading
    // tab included, become a newline. A tab inside a segment is written as a blank below.
    if (ends_segment(*p)) {
      if (*p != '\f') {
        write_character(host, '\n');
        column = 0;
      }
      ++p;
      continue;
    }
    const char *stop = Skiv_WrapBreak(p, &column, width);
    for (; p < stop; ++p) {
      if (*p == '\t')
        write_character(host, ' ');
      else if (*p != '\f')
        write_character(host, *p);
    }
    // Text remains, so the line is ended. A '\n' that stopped the scan is consumed with it, or the
    // next pass would write a second newline.
    if (*p) {
      if (column > 0) write_character(host, '\n');
      column = 0;
      if (*p == '\n') ++p;
    }
  }
  // The next writer sharing this configuration continues from this column, so it is stored
  // whenever it changed.
  if (root && column != start_column)
    ToolConf_UpdateTyped(root, "TARGET_CONSOLE_POS", ToolConf_TypeUnsigned, column);
}
