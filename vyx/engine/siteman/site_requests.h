// The parameter blocks of the view requests the site manager serves (target
// 1), as the view controls, the lists and the Add Watch dialog build them.
// Every block belongs to its sender and lives only during the call.  In the
// 32-bit configuration the offsets are those the senders write word by word
// (static asserts below); in the 64-bit one every field that carries an
// address is pointer-sized and the blocks grow to fit.  The blocks of
// requests 19 and 54 are the list library's (tagREQ_GETTHREAD and
// tagREQ_COMMANDALLOWED).
#ifndef VYX_ENGINE_SITEMAN_SITE_REQUESTS_H
#define VYX_ENGINE_SITEMAN_SITE_REQUESTS_H

#include <cstddef>

#include "framework.h"
#include "quillet.h"

class CTEV3View;

// Status words written into the blocks.
enum : long {
  kSiteRequestOk = 4,
  kSiteNotCurrentable = 1542,  // an object of a kind that cannot be made current
  kSiteNoRegister = 1798,      // no register of that bank and name
  kSiteNoUnit = 2566,          // no unit or no position
  kSiteIncompletePosition = 3334,
  kSiteNoTemplate = 7942,  // no document template, or no breakpoint made
  kSiteNoFurtherUnit = 8966,
  kSiteNoImageObject = 14086,
};

// The length of the name fields (with their terminating NUL).
enum { kSiteNameLength = 260 };

// Requests 10 to 15: an object of the tree.  Requests 10 and 11 walk the
// units of an object (word 8 in, word 4 out); 12 to 15 take the object in
// word 4.
struct tagSITE_OBJECT_BLOCK {
  long word0;                  // 0: not read
  CQuillet *object;            // 4: the engine object (10, 11: out, the unit's engine thread)
  CQuillet *source;            // 8: 10, 11: the engine object whose units are walked
  long word3;                  // 12
  long word4;                  // 16
  long word5;                  // 20
  long flags;                  // 24: out (10, 11): 0x10 children, 0x08 contained objects
  long position;               // 28: in/out (10, 11): the walk's position, 0 starts
  long word8;                  // 32
  long word9;                  // 36
  char name[kSiteNameLength];  // 40: out (10, 11) the unit's name; in (13) the new name
  long status;                 // 300: out
};

// Requests 20 to 30 and 44: a unit's view, source files, a position in the
// main view, a breakpoint toggled at a position.  Word 4 names the unit (or
// the position), word 8 an engine image (29) or position (44), word 12
// receives the status.
struct tagSITE_UNIT_BLOCK {
  long word0;        // 0: not read
  CQuillet *object;  // 4: engine object of the unit (29: or of a source file; 30: the engine position)
  CQuillet *second;  // 8: 29: the engine image, or null; 44: the engine position
  long status;       // 12: out
};

// An item of requests 32, 34 and 35.
struct tagSITE_WATCH_ITEM {
  long word0;         // 0
  CObject *row;       // 4: 34, 35: the list row whose unit the watch is for
  CQuillet *object;   // 8: 32: the engine object whose name the item takes
  CString name;       // 12: out: the object's or the unit's name
  long word4;         // 16
  CQuillet *context;  // 20: out (34, 35): the selected stack entry, or the engine thread
};

// Requests 32, 34 and 35: items to add to the Registers or a Watch view.
struct tagSITE_ITEMS_BLOCK {
  long word0;                  // 0: not read
  tagSITE_WATCH_ITEM **items;  // 4: the items (null entries are skipped)
  long count;                  // 8
};

// Requests 36 and 37: watches added by processor name.
struct tagSITE_WATCH_BY_NAME_BLOCK {
  const char *expression;  // 0
  const char *processor;   // 4: the processor's name
  LONG_PTR word2;          // 8: passed on by address
  LONG_PTR word3;          // 12: passed on by address
  LONG_PTR value;          // 16: handed to the dialog object
};

// Request 38: a stack frame selected.
struct tagSITE_FRAME_BLOCK {
  long word0;       // 0: not read
  CQuillet *unit;   // 4: the unit's engine thread
  CQuillet *entry;  // 8: the stack entry (out: the call stack's selected entry)
  LONG_PTR extra;   // 12: passed on
};

// Requests 39, 40, 41, 119, 120 and 121: a position or an address to show.
struct tagSITE_LOCATE_BLOCK {
  long word0;          // 0: not read
  CQuillet *unit;      // 4: the unit's engine thread, null for the current unit
  CQuillet *position;  // 8: the engine position (120, 121: the address, low word)
  long type;           // 12: the position type (39, 40, 119)
  long fallback;       // 16: show in the main view when the engine has no such source
  long status;         // 20: out
};

// The record request 58 carries to the Memory Locate view (and request 41's
// path of a located position): {24, unit, 0, 0, position}.
struct tagSITE_MEMORY_LOCATE_RECORD {
  long size;           // 0: 24 in the 32-bit layout
  CQuillet *unit;      // 4: the unit's engine thread
  long word2;          // 8
  long word3;          // 12
  CQuillet *position;  // 16: the engine position, or null
  long word5;          // 20
};

// Request 45: a breakpoint or watchpoint toggled at an address.
struct tagSITE_TOGGLE_BLOCK {
  long word0;             // 0: not read
  CQuillet *unit;         // 4: the unit's engine thread
  long kind;              // 8: 1 breakpoint, else watchpoint
  unsigned long address;  // 12
  long word4;             // 16
  long extra;             // 20: the size of the point
  long word6;             // 24
  long word7;             // 28
  long status;            // 32: out
};

// Requests 46 to 51, 55, 57, 62, 68, 70: one or two leading words.
struct tagSITE_WORDS_BLOCK {
  LONG_PTR word0;  // 0
  LONG_PTR word1;  // 4
};

// Request 52: the Search Memory dialog.
struct tagSITE_SEARCH_BLOCK {
  long word0;       // 0: not read
  CQuillet *unit;   // 4: the unit's engine thread
  LONG_PTR start;   // 8
  LONG_PTR length;  // 12
  long word4;       // 16
  long status;      // 20: out
};

// Request 58: a breakpoint made from a view (the action point list's
// record; the site manager writes only the status).
struct tagSITE_BREAK_REQUEST {
  long enabled;         // 0
  long size;            // 4
  CQuillet *processor;  // 8: the engine processor
  long by_source;       // 12
  CQuillet *image;      // 16
  CQuillet *file;       // 20
  long line;            // 24
  long word7;           // 28
  long column;          // 32
  long word9;           // 36
  CString address;      // 40
  long target_count;    // 44
  CString condition;    // 48
  long action;          // 52
  CString action_text;  // 56
  long status;          // 60: out
};

// Request 64: a watchpoint made from a view.
struct tagSITE_WATCH_REQUEST {
  CString item;         // 0
  CString value;        // 4
  long enabled;         // 8
  long size_forced;     // 12
  long forced_size;     // 16
  CQuillet *processor;  // 20
  long target_count;    // 24
  CString condition;    // 28
  long action;          // 32
  CString action_text;  // 36
  long status;          // 40: out
};

// Requests 59 and 65: a point changed; 62 and 68: a point removed (word 4).
struct tagSITE_MODIFY_REQUEST {
  long word0;           // 0
  CQuillet *point;      // 4: the engine point
  long operation;       // 8: 0 none, 1 toggle enabled, 2 set enabled
  long enabled;         // 12
  long action_changed;  // 16
  long action;          // 20
  CString action_text;  // 24
};

// Request 56: the processors that have a thread.
struct tagSITE_PROCESSORS_BLOCK {
  CPtrArray *processors;  // 0: out: the engine processors
  CStringList *names;     // 4: out: their objects' names
};

// Request 57: the engine files of an object's source files.
struct tagSITE_FILES_BLOCK {
  CQuillet *object;  // 0: the engine object
  CPtrArray *files;  // 4: out
};

// Requests 71 and 72: an image's load options.
struct tagSITE_LOAD_OPTIONS_BLOCK {
  long word0;       // 0: not read
  CQuillet *image;  // 4: the engine image
  long profiling;   // 8: 71: out 2 on, 0 off; 72: 1 on, else off
  long mode;        // 12: 71: out 1 flat, 0 call graph; 72: 0 call graph, else flat
  long interval;    // 16: microseconds
  long status;      // 20: out
};

// Request 73: whether a unit runs.
struct tagSITE_RUNNING_BLOCK {
  long word0;      // 0: not read
  CQuillet *unit;  // 4: the unit's engine thread
  long running;    // 8: out
};

// Requests 74 and 75: a register read or written by bank and name.
struct tagSITE_REGISTER_BLOCK {
  long word0;          // 0: not read
  CQuillet *unit;      // 4: the unit's engine thread
  const char *bank;    // 8: the register bank's name
  const char *name;    // 12: the register's name
  unsigned long low;   // 16: in/out
  unsigned long high;  // 20: in/out
  long status;         // 24: out
};

#if !defined(_WIN64)
static_assert(offsetof(tagSITE_OBJECT_BLOCK, object) == 4, "request 10 layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, source) == 8, "request 10 layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, flags) == 24, "request 10 layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, position) == 28, "request 10 layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, name) == 40, "request 10 layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, status) == 300, "request 10 layout");
static_assert(sizeof(tagSITE_OBJECT_BLOCK) == 304, "request 10 layout");
static_assert(offsetof(tagSITE_UNIT_BLOCK, second) == 8, "request 20 layout");
static_assert(offsetof(tagSITE_UNIT_BLOCK, status) == 12, "request 20 layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, object) == 8, "request 32 item layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, name) == 12, "request 32 item layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, context) == 20, "request 34 item layout");
static_assert(offsetof(tagSITE_ITEMS_BLOCK, items) == 4 && offsetof(tagSITE_ITEMS_BLOCK, count) == 8,
              "request 32 layout");
static_assert(offsetof(tagSITE_WATCH_BY_NAME_BLOCK, word2) == 8 &&
                  offsetof(tagSITE_WATCH_BY_NAME_BLOCK, value) == 16,
              "request 36 layout");
static_assert(offsetof(tagSITE_FRAME_BLOCK, entry) == 8 && offsetof(tagSITE_FRAME_BLOCK, extra) == 12,
              "request 38 layout");
static_assert(offsetof(tagSITE_LOCATE_BLOCK, position) == 8 && offsetof(tagSITE_LOCATE_BLOCK, type) == 12 &&
                  offsetof(tagSITE_LOCATE_BLOCK, fallback) == 16 && offsetof(tagSITE_LOCATE_BLOCK, status) == 20,
              "request 39 layout");
static_assert(sizeof(tagSITE_MEMORY_LOCATE_RECORD) == 24 && offsetof(tagSITE_MEMORY_LOCATE_RECORD, position) == 16,
              "Memory Locate record layout");
static_assert(offsetof(tagSITE_TOGGLE_BLOCK, kind) == 8 && offsetof(tagSITE_TOGGLE_BLOCK, address) == 12 &&
                  offsetof(tagSITE_TOGGLE_BLOCK, extra) == 20 && offsetof(tagSITE_TOGGLE_BLOCK, status) == 32,
              "request 45 layout");
static_assert(offsetof(tagSITE_SEARCH_BLOCK, length) == 12 && offsetof(tagSITE_SEARCH_BLOCK, status) == 20,
              "request 52 layout");
static_assert(offsetof(tagSITE_BREAK_REQUEST, address) == 40 && offsetof(tagSITE_BREAK_REQUEST, action_text) == 56 &&
                  offsetof(tagSITE_BREAK_REQUEST, status) == 60,
              "request 58 layout");
static_assert(offsetof(tagSITE_WATCH_REQUEST, processor) == 20 && offsetof(tagSITE_WATCH_REQUEST, status) == 40,
              "request 64 layout");
static_assert(offsetof(tagSITE_MODIFY_REQUEST, point) == 4 && offsetof(tagSITE_MODIFY_REQUEST, action_text) == 24,
              "request 59 layout");
static_assert(offsetof(tagSITE_PROCESSORS_BLOCK, names) == 4, "request 56 layout");
static_assert(offsetof(tagSITE_FILES_BLOCK, files) == 4, "request 57 layout");
static_assert(offsetof(tagSITE_LOAD_OPTIONS_BLOCK, profiling) == 8 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, mode) == 12 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, interval) == 16 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, status) == 20,
              "request 71 layout");
static_assert(offsetof(tagSITE_RUNNING_BLOCK, running) == 8, "request 73 layout");
static_assert(offsetof(tagSITE_REGISTER_BLOCK, bank) == 8 && offsetof(tagSITE_REGISTER_BLOCK, name) == 12 &&
                  offsetof(tagSITE_REGISTER_BLOCK, low) == 16 && offsetof(tagSITE_REGISTER_BLOCK, high) == 20 &&
                  offsetof(tagSITE_REGISTER_BLOCK, status) == 24,
              "request 74 layout");
#endif

// Copies a text into a fixed field, cut to fit, always terminated.
void SiteCopyName(char *field, size_t size, const char *text);
// Brings the text view's frame to the front (nothing for a null view).
void SiteActivateViewFrame(CTEV3View *view);

#endif
