// The diagnostic dump log: a text file into which the target objects write
// descriptions of themselves and their links.  One file per process, opened
// for appending at the first write and kept open until Close; its name comes
// from the environment variable VYX_DUMP_LOG, else it is "c:\tev3.dmp".
#ifndef VYX_ENGINE_STORAGE_DUMP_LOG_H
#define VYX_ENGINE_STORAGE_DUMP_LOG_H

#include <cstdio>

class CDumpLog {
 public:
  // The longest formatted text Printf writes, without its terminator.
  static constexpr int kMaxFormatted = 1023;

  CDumpLog();
  ~CDumpLog();
  CDumpLog(const CDumpLog &) = delete;
  CDumpLog &operator=(const CDumpLog &) = delete;

  // The open file; otherwise opens the file for appending and keeps it open.
  // Null when it cannot be opened (reported once per run to the debugger
  // output).
  FILE *Open();
  // Writes the text as it is: 1, or 0 when the file cannot be opened.
  int WriteText(const char *lpszText);
  // Formats like sprintf, cut at kMaxFormatted characters, then WriteText.
  int Printf(const char *lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  // Closes the file when it is open; the next write opens it again.
  void Close();
};

#endif
