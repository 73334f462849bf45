// The plain logic of the Backtrace view: the unit's call stack as the lines
// the view shows (procedure, file, line, address), the line of the selected
// entry, and the site-manager request that makes an entry the selected one.
// No window calls: the control (backtrace_control.h) shows the lines and
// sends the request.
#ifndef PLATFORM_VIEWS_BACKTRACE_BACKTRACE_MODEL_H
#define PLATFORM_VIEWS_BACKTRACE_BACKTRACE_MODEL_H

#include <string>
#include <vector>

#include "engine_threads.h"
#include "quillet.h"
#include "site_request_blocks.h"

// One line of the view: a call stack entry, innermost first.
struct BacktraceRow {
  std::string procedure;  // the entry's name
  std::string file;       // the source file's name; empty without source
  unsigned long line;     // the source line (from 1); 0 without source
  bool hasAddress;        // the entry has a code address
  unsigned long long address;
  CDBE_CallStackEntry *entry;  // the engine's entry (it goes with the next stop)
  unsigned long handle;        // the entry's handle number
};

// The entry of a line while it is still there: the engine makes new entries
// at every stop, and a newer object may take an old entry's address.
CDBE_CallStackEntry *LiveEntry(const BacktraceRow &row);

// The column texts of a line, in column order.
enum { kBacktraceColumns = 4 };
extern const char *const kBacktraceColumnTitles[kBacktraceColumns];  // "Procedure", "File", "Line", "Address"
std::string BacktraceCell(const BacktraceRow &row, int column);

// The lines of a thread's call stack, in the stack's order; none without a
// thread or a call stack.
std::vector<BacktraceRow> BacktraceRows(const CDBE_Thread *thread);

// The index of the line of the thread's selected stack entry (the variable
// scope's entry); 0, the innermost, when none is selected or the selected one
// is not among the lines; -1 when there are no lines.
int SelectedBacktraceRow(const std::vector<BacktraceRow> &rows, const CDBE_Thread *thread);
// The index of the line of an entry; -1 when absent.
int BacktraceRowOf(const std::vector<BacktraceRow> &rows, const void *entry);

// The block of the site manager's stack-frame selection for an entry of the
// unit: the word handed on to the source views is 3 for an entry known only
// by its code address, so that the disassembly view comes to the front.
tagSITE_FRAME_BLOCK FrameSelection(CQuillet *unit, CDBE_CallStackEntry *entry);

// Makes an entry the thread's selected stack entry (its variable scope's
// entry), which the site manager, the Variables view and the engine read
// when the frame selection is announced.  False when the thread has no
// scope or the entry is not one of its call stack's.
bool SelectStackEntry(CDBE_Thread *thread, CDBE_CallStackEntry *entry);

#endif
