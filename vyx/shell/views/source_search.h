// The text search of the Search Source dialog without its window: a line's
// match (case, whole word, direction), the chunked search of a file, of its
// interleaved listing or of disassembly through a line window of its own,
// and the 64 KB limit of a disassembly search.
#ifndef VYX_SHELL_VIEWS_SOURCE_SEARCH_H
#define VYX_SHELL_VIEWS_SOURCE_SEARCH_H

#include <functional>

#include "framework.h"
#include "line_window.h"

class CImage;
class CProcessor;
class CTEV3File;
class CUnit;
class IEngineRequests;

// The column of the first match of the pattern in text[nFrom, nTo) (the
// last one before nTo searching up), or -1.  Case is ignored unless it must
// match; whole word skips a match with a letter or digit just before or
// after it and goes on in the same text.
int FindInLine(const CString &text, const CString &pattern, int nFrom, int nTo, bool bForwards, bool bMatchCase,
               bool bWholeWord);

// Whether a disassembly search stops before a chunk that starts at n:
// beyond the limit the question (asked with n; true: go on) moves the limit
// 64 KB further; a limit at either end of memory stops at once.
bool ConfirmSearchLimit(unsigned long n, unsigned long &nLimit, bool bForwards,
                        const std::function<bool(unsigned long n)> &askContinue);
// The first limit of a disassembly search from a start.
unsigned long FirstSearchLimit(unsigned long nStart, bool bForwards);

struct CSearchRequest {
  CTEV3File *file = nullptr;
  CImage *image = nullptr;
  CProcessor *processor = nullptr;
  CUnit *unit = nullptr;
  int mode = 0;
  // Rows in source and interleaved mode, addresses in disassembly mode; an
  // end column below 0 means the end of the line.
  int start_column = 0;
  unsigned long start = 0;
  int end_column = 0;
  unsigned long end = 0;
  CString pattern;
  bool forwards = true;
  bool match_case = false;
  bool whole_word = false;
  int tab_size = 4;
  // The engine calls that refresh the file (null: the target objects' host's).
  IEngineRequests *router = nullptr;
};

struct CSearchMatch {
  int column = -1;
  unsigned long row = 0;  // the line's address in disassembly mode
};

enum { SEARCH_NotFound = 0, SEARCH_Found = 1, SEARCH_Stopped = 2 };

// Searches the range chunk by chunk (512 rows or 256 bytes) through the
// window; SEARCH_Stopped when the limit question stopped it.
int SearchRange(CTEV3LineWindow &window, const CSearchRequest &request, CSearchMatch &match,
                const std::function<bool(unsigned long n)> &askContinue);

// Find Next from the caret of a view: the range to the end (or start) of
// the file or of memory, the start moved one column on unless this is the
// first search, and with Wrap a second search from the other end up to the
// first one's start.
struct CFindNextRequest {
  CTEV3File *file = nullptr;
  CImage *image = nullptr;
  CProcessor *processor = nullptr;
  CUnit *unit = nullptr;
  int mode = 0;
  int caret_column = 0;
  unsigned long caret = 0;  // the caret row, or its line's address in disassembly mode
  long last_row = 0;        // the last row of the file or listing
  CString text;
  bool forwards = true;
  bool match_case = false;
  bool whole_word = false;
  bool wrap = false;
  bool first_search = false;
  int tab_size = 4;
  IEngineRequests *router = nullptr;
};

enum {
  FINDNEXT_Found = 0,
  FINDNEXT_Stopped,     // the limit question stopped it: no message
  FINDNEXT_NotFound,    // "Text not found."
  FINDNEXT_EndOfFile,   // "Reached the end of the file."
  FINDNEXT_StartOfFile  // "Reached the start of the file."
};

int FindNext(CTEV3LineWindow &window, const CFindNextRequest &request, CSearchMatch &match,
             const std::function<bool(unsigned long n)> &askContinue);
// The message of an outcome, or null for none.
const char *FindNextMessage(int nOutcome);

#endif
