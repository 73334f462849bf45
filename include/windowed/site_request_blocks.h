// The parameter blocks of the view requests the site manager serves (target
// 1), as the view controls, the lists and the Add Watch dialog build them.
// Every block belongs to its sender and lives only during the call.  In the
// 32-bit configuration the offsets are those the senders write word by word
// (static asserts below); in the 64-bit one every field that carries an
// address is pointer-sized and the blocks grow to fit.  The blocks of
// REQ_GetThread and REQ_CommandAllowed are the list library's
// (tagREQ_GETTHREAD and tagREQ_COMMANDALLOWED); the status words written
// into the blocks are in status_words.h.  The pointers to the debugger's own
// classes (a unit, a watch list) are opaque to the senders outside it.
#ifndef QOR_WINDOWED_SITE_REQUEST_BLOCKS_H
#define QOR_WINDOWED_SITE_REQUEST_BLOCKS_H

#include <cstddef>

#include "framework.h"
#include "quillet.h"
#include "status_words.h"
#include "view_requests.h"

class CUnit;
class CWatchList;

// The length of the name fields (with their terminating NUL).
enum { kSiteNameLength = 260 };

// REQ_NextContainedUnit to REQ_MakeCurrent: an object of the tree.  The two
// walks (REQ_NextContainedUnit, REQ_NextChildUnit) take the object in word 8
// and answer a unit in word 4; the others take the object in word 4.
struct tagSITE_OBJECT_BLOCK {
  long word0;                  // 0: not read
  CQuillet *object;            // 4: the engine object (walks: out, the unit's engine thread)
  CQuillet *source;            // 8: walks: the engine object whose units are walked
  long word3;                  // 12
  long word4;                  // 16
  long word5;                  // 20
  long flags;                  // 24: out (walks): 0x10 children, 0x08 contained objects
  long position;               // 28: in/out (walks): the walk's position, 0 starts
  long word8;                  // 32
  long word9;                  // 36
  char name[kSiteNameLength];  // 40: out (walks) the unit's name; in (REQ_RenameObject) the new name
  long status;                 // 300: out
};

// REQ_OpenRegistersView to REQ_ShowPositionInMainView and
// REQ_ToggleBreakPointAtPosition: a unit's view, source files, a position in
// the main view, a breakpoint toggled at a position.  Word 4 names the unit
// (or the position), word 8 an engine image (REQ_SelectSourceFiles) or
// position (REQ_ToggleBreakPointAtPosition), word 12 receives the status.
struct tagSITE_UNIT_BLOCK {
  long word0;        // 0: not read
  CQuillet *object;  // 4: engine object of the unit (or of a source file, or the engine position)
  CQuillet *second;  // 8: the engine image, or null; or the engine position
  long status;       // 12: out
};

// An item of REQ_AddRegistersToView, REQ_AddWatchToSystemView and
// REQ_AddWatchToUnitView.
struct tagSITE_WATCH_ITEM {
  long word0;         // 0
  CObject *row;       // 4: watches: the list row whose unit the watch is for
  CQuillet *object;   // 8: registers: the engine object whose name the item takes
  CString name;       // 12: out: the object's or the unit's name
  long word4;         // 16
  CQuillet *context;  // 20: out (watches): the selected stack entry, or the engine thread
};

// REQ_AddRegisterDialog: the block of the Add Register dialog, a layout of
// our own: the unit whose registers are offered (null: every unit) and the
// register list the rows go to.
struct tagSITE_ADD_REGISTER_BLOCK {
  long word0;        // 0: not read
  CUnit *unit;       // 4
  CWatchList *list;  // 8
};

// Items to add to the Registers or a Watch view.
struct tagSITE_ITEMS_BLOCK {
  long word0;                  // 0: not read
  tagSITE_WATCH_ITEM **items;  // 4: the items (null entries are skipped)
  long count;                  // 8
};

// REQ_AddWatchesToSystemView and REQ_AddWatchesToUnitView: watches added by
// processor name.
struct tagSITE_WATCH_BY_NAME_BLOCK {
  const char *expression;  // 0: the expression to add
  const char *processor;   // 4: the processor's name
  LONG_PTR word2;          // 8: passed on by address
  LONG_PTR word3;          // 12: passed on by address
  LONG_PTR value;          // 16: handed to the dialog object (the Watch view's tab)
};

// REQ_SelectStackFrame: a stack frame selected.
struct tagSITE_FRAME_BLOCK {
  long word0;       // 0: not read
  CQuillet *unit;   // 4: the unit's engine thread
  CQuillet *entry;  // 8: the stack entry (out: the call stack's selected entry)
  LONG_PTR extra;   // 12: passed on
};

// The locate and show requests (REQ_LocatePosition, REQ_LocatePosition2,
// REQ_MemoryLocate, REQ_LocateAndSelectPosition, REQ_ShowAddress,
// REQ_ShowAddressInMemoryLocate): a position or an address to show.
struct tagSITE_LOCATE_BLOCK {
  long word0;          // 0: not read
  CQuillet *unit;      // 4: the unit's engine thread, null for the current unit
  CQuillet *position;  // 8: the engine position (the show requests: the address, low word)
  long type;           // 12: the position type (the locate requests)
  long fallback;       // 16: show in the main view when the engine has no such source
  long status;         // 20: out
};

// The record SITE_MemoryLocate carries to the Memory Locate view for a
// located position: {24, unit, 0, 0, position}.
struct tagSITE_MEMORY_LOCATE_RECORD {
  long size;           // 0: 24 in the 32-bit layout
  CQuillet *unit;      // 4: the unit's engine thread
  long word2;          // 8
  long word3;          // 12
  CQuillet *position;  // 16: the engine position, or null
  long word5;          // 20
};

// REQ_TogglePointAtAddress: a breakpoint or watchpoint toggled at an
// address.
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

// The dialog, image, Output and action point requests that carry one or two
// leading words.
struct tagSITE_WORDS_BLOCK {
  LONG_PTR word0;  // 0
  LONG_PTR word1;  // 4
};

// REQ_SearchMemoryDialog: the Search Memory dialog.
struct tagSITE_SEARCH_BLOCK {
  long word0;       // 0: not read
  CQuillet *unit;   // 4: the unit's engine thread
  LONG_PTR start;   // 8
  LONG_PTR length;  // 12
  long word4;       // 16
  long status;      // 20: out
};

// REQ_AddBreakPoint: a breakpoint made from a view (the action point list's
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

// REQ_AddWatchPoint: a watchpoint made from a view.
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

// REQ_ModifyBreakPoint and REQ_ModifyWatchPoint: a point changed;
// REQ_RemoveBreakPoint and REQ_RemoveWatchPoint: a point removed (word 4).
struct tagSITE_MODIFY_REQUEST {
  long word0;           // 0
  CQuillet *point;      // 4: the engine point
  long operation;       // 8: 0 none, 1 toggle enabled, 2 set enabled
  long enabled;         // 12
  long action_changed;  // 16
  long action;          // 20
  CString action_text;  // 24
};

// REQ_ListBreakPoints and REQ_ListWatchPoints: the points of one kind
// listed into entries the caller prepared (one per point of the kind, as
// REQ_CountBreakPoints and REQ_CountWatchPoints counted them; a null entry
// ends the array early).
struct tagSITE_LIST_REQUEST {
  void **entries;  // 0: the entries (tagSITE_BREAK_ENTRY or tagSITE_WATCH_ENTRY)
  long count;      // 4: out: the number filled
  long check;      // 8: nonzero: a point whose engine point is gone is removed, not listed
};

// A breakpoint entry: filled by REQ_ListBreakPoints and sent with
// SITE_BreakPointSet, SITE_BreakPointChanged and SITE_BreakPointRemoved.
struct tagSITE_BREAK_ENTRY {
  CObject *unit;        // 0: the unit (a target object)
  CQuillet *point;      // 4: the engine point
  CString unit_name;    // 8
  long action;          // 12: 1 log the hit, 2 stop
  CString action_text;  // 16
};

// A watchpoint entry: filled by REQ_ListWatchPoints and sent with
// SITE_WatchPointSet, SITE_WatchPointChanged and SITE_WatchPointRemoved.
struct tagSITE_WATCH_ENTRY {
  CObject *unit;        // 0: the unit (a target object)
  CQuillet *point;      // 4: the engine point
  long word2;           // 8: not set
  CString unit_name;    // 12
  long action;          // 16: 1 log the hit, 2 stop
  CString action_text;  // 20
};

// REQ_ListProcessors: the processors that have a thread.
struct tagSITE_PROCESSORS_BLOCK {
  CPtrArray *processors;  // 0: out: the engine processors
  CStringList *names;     // 4: out: their objects' names
};

// REQ_ListSourceFiles: the engine files of an object's source files.
struct tagSITE_FILES_BLOCK {
  CQuillet *object;  // 0: the engine object
  CPtrArray *files;  // 4: out
};

// REQ_ReadLoadOptions and REQ_WriteLoadOptions: an image's load options.
struct tagSITE_LOAD_OPTIONS_BLOCK {
  long word0;       // 0: not read
  CQuillet *image;  // 4: the engine image
  long profiling;   // 8: read: out 2 on, 0 off; write: 1 on, else off
  long mode;        // 12: read: out 1 flat, 0 call graph; write: 0 call graph, else flat
  long interval;    // 16: microseconds
  long status;      // 20: out
};

// REQ_IsUnitRunning: whether a unit runs.
struct tagSITE_RUNNING_BLOCK {
  long word0;      // 0: not read
  CQuillet *unit;  // 4: the unit's engine thread
  long running;    // 8: out
};

// REQ_ReadRegisterByName and REQ_WriteRegisterByName: a register read or
// written by bank and name.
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
static_assert(offsetof(tagSITE_OBJECT_BLOCK, object) == 4, "object block layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, source) == 8, "object block layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, flags) == 24, "object block layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, position) == 28, "object block layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, name) == 40, "object block layout");
static_assert(offsetof(tagSITE_OBJECT_BLOCK, status) == 300, "object block layout");
static_assert(sizeof(tagSITE_OBJECT_BLOCK) == 304, "object block layout");
static_assert(offsetof(tagSITE_UNIT_BLOCK, second) == 8, "unit block layout");
static_assert(offsetof(tagSITE_UNIT_BLOCK, status) == 12, "unit block layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, object) == 8, "watch item layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, name) == 12, "watch item layout");
static_assert(offsetof(tagSITE_WATCH_ITEM, context) == 20, "watch item layout");
static_assert(offsetof(tagSITE_ADD_REGISTER_BLOCK, unit) == 4 && offsetof(tagSITE_ADD_REGISTER_BLOCK, list) == 8,
              "add-register block layout");
static_assert(offsetof(tagSITE_ITEMS_BLOCK, items) == 4 && offsetof(tagSITE_ITEMS_BLOCK, count) == 8,
              "items block layout");
static_assert(offsetof(tagSITE_WATCH_BY_NAME_BLOCK, word2) == 8 &&
                  offsetof(tagSITE_WATCH_BY_NAME_BLOCK, value) == 16,
              "watch-by-name block layout");
static_assert(offsetof(tagSITE_FRAME_BLOCK, entry) == 8 && offsetof(tagSITE_FRAME_BLOCK, extra) == 12,
              "frame block layout");
static_assert(offsetof(tagSITE_LOCATE_BLOCK, position) == 8 && offsetof(tagSITE_LOCATE_BLOCK, type) == 12 &&
                  offsetof(tagSITE_LOCATE_BLOCK, fallback) == 16 && offsetof(tagSITE_LOCATE_BLOCK, status) == 20,
              "locate block layout");
static_assert(sizeof(tagSITE_MEMORY_LOCATE_RECORD) == 24 && offsetof(tagSITE_MEMORY_LOCATE_RECORD, position) == 16,
              "Memory Locate record layout");
static_assert(offsetof(tagSITE_TOGGLE_BLOCK, kind) == 8 && offsetof(tagSITE_TOGGLE_BLOCK, address) == 12 &&
                  offsetof(tagSITE_TOGGLE_BLOCK, extra) == 20 && offsetof(tagSITE_TOGGLE_BLOCK, status) == 32,
              "toggle block layout");
static_assert(offsetof(tagSITE_SEARCH_BLOCK, length) == 12 && offsetof(tagSITE_SEARCH_BLOCK, status) == 20,
              "search block layout");
static_assert(offsetof(tagSITE_BREAK_REQUEST, address) == 40 && offsetof(tagSITE_BREAK_REQUEST, action_text) == 56 &&
                  offsetof(tagSITE_BREAK_REQUEST, status) == 60,
              "breakpoint block layout");
static_assert(offsetof(tagSITE_WATCH_REQUEST, processor) == 20 && offsetof(tagSITE_WATCH_REQUEST, status) == 40,
              "watchpoint block layout");
static_assert(offsetof(tagSITE_MODIFY_REQUEST, point) == 4 && offsetof(tagSITE_MODIFY_REQUEST, action_text) == 24,
              "modify block layout");
static_assert(offsetof(tagSITE_LIST_REQUEST, count) == 4 && offsetof(tagSITE_LIST_REQUEST, check) == 8,
              "list block layout");
static_assert(offsetof(tagSITE_BREAK_ENTRY, unit_name) == 8 && offsetof(tagSITE_BREAK_ENTRY, action) == 12 &&
                  offsetof(tagSITE_BREAK_ENTRY, action_text) == 16,
              "breakpoint entry layout");
static_assert(offsetof(tagSITE_WATCH_ENTRY, unit_name) == 12 && offsetof(tagSITE_WATCH_ENTRY, action) == 16 &&
                  offsetof(tagSITE_WATCH_ENTRY, action_text) == 20,
              "watchpoint entry layout");
static_assert(offsetof(tagSITE_PROCESSORS_BLOCK, names) == 4, "processors block layout");
static_assert(offsetof(tagSITE_FILES_BLOCK, files) == 4, "files block layout");
static_assert(offsetof(tagSITE_LOAD_OPTIONS_BLOCK, profiling) == 8 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, mode) == 12 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, interval) == 16 &&
                  offsetof(tagSITE_LOAD_OPTIONS_BLOCK, status) == 20,
              "load options block layout");
static_assert(offsetof(tagSITE_RUNNING_BLOCK, running) == 8, "running block layout");
static_assert(offsetof(tagSITE_REGISTER_BLOCK, bank) == 8 && offsetof(tagSITE_REGISTER_BLOCK, name) == 12 &&
                  offsetof(tagSITE_REGISTER_BLOCK, low) == 16 && offsetof(tagSITE_REGISTER_BLOCK, high) == 20 &&
                  offsetof(tagSITE_REGISTER_BLOCK, status) == 24,
              "register block layout");
#endif

#endif
