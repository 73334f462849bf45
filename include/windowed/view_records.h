// The records that cross between the debugger's view bars and site manager
// and the view controls they host: the initialisation, command line,
// tooltip and docking operation records of a bar, and the records of the
// site events the site manager sends (the object record of the Control view,
// the Output line, the Memory view's range).  One declaration of each,
// shared by the senders, the controls and the tests.
#ifndef QOR_WINDOWED_VIEW_RECORDS_H
#define QOR_WINDOWED_VIEW_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "framework.h"

class CDBE_External;
class CTargetObj;
class CUnit;

// 32-bit words in the 32-bit configuration; the words that carry addresses
// are pointer-sized in the 64-bit one.

// The initialisation record of a view (VIEW_Init).
struct tagVIEW_INIT_RECORD {
  long size;                     // 0x00 the record's size
  CTargetObj *target;            // 0x04 the unit of a processor view; the current unit for Debugger Internals
  long view_number;              // 0x08 processor view kind 1-11, or system view index 0-8
  long scope;                    // 0x0C 1 processor view, 3 system view
  long instance;                 // 0x10 the bar's instance number
  long naming_flag;              // 0x14 always 0
  long capability_flag;          // 0x18 the main frame's
  CDBE_External *engine;         // 0x1C the target object's engine object
  CCmdTarget *automation;        // 0x20 the Command Line Interface's automation root
  CWnd *default_format_host;     // 0x24 the host of the default display-format control
  const LOGFONTA *general_font;  // 0x28
  const LOGFONTA *fixed_font;    // 0x2C
  const char *start_directory;   // 0x30
  const char *registry_key;      // 0x34
  const char *profile_name;      // 0x38
  const char *instance_name;     // 0x3C
  CPtrArray breakpoints;         // 0x40 every breakpoint object (CActionPt)
  CPtrArray watchpoints;         // 0x54 the engine object of every watchpoint
  long tab_size;                 // 0x68
};

// The command line record (VIEW_CommandLine).
struct tagVIEW_COMMAND_LINE_RECORD {
  long size;              // 0x00 20
  CUnit *unit;            // 0x04
  CDBE_External *engine;  // 0x08 the unit's engine object
  long unset;             // 0x0C not set by the sender
  const char *title;      // 0x10 "Command Line Interface"
};

// The tooltip record (VIEW_ToolHit).
struct tagVIEW_TOOLTIP_RECORD {
  long x, y;        // 0x00, 0x04 the point
  TOOLINFOA *info;  // 0x08 the tool information to fill
  long answer;      // 0x0C -1 on entry
};

// The docking operation record of control event 3.
struct tagVIEW_DOCKING_RECORD {
  long unused;  // 0x00
  HMENU menu;   // 0x04 the five words of the context menu items
  DWORD_PTR position, flags, reserved1, reserved2;
  RECT rect;         // 0x18 the size (and place) to dock at
  long dock_bar;     // 0x28 the dock bar id
  long answer;       // 0x2C
  const char *text;  // 0x30 the status text
};

// The record of VIEW_ListWatches: a Watch view writes its watches, in tab
// and row order, into the entries the sender gives (at most `capacity`) and
// the number it holds in all into `count`.  An entry names the tab, the unit
// of the watch (the debugger's object, opaque to the view) and its
// expression, cut to the field.
enum { kViewWatchTextLength = 260 };
struct tagVIEW_WATCH_ENTRY {
  long tab;                               // 0 to 3
  CUnit *unit;                            // the watch's unit, null when it has none
  char expression[kViewWatchTextLength];  // NUL-terminated
};
struct tagVIEW_WATCH_LIST_RECORD {
  long size;                     // sizeof the record
  tagVIEW_WATCH_ENTRY *entries;  // the sender's entries
  long capacity;                 // how many entries there are
  long count;                    // out: the watches of the view
};

#if !defined(_WIN64)
static_assert(sizeof(CPtrArray) == 20, "a pointer array has 20 bytes");
static_assert(sizeof(tagVIEW_INIT_RECORD) == 108, "the initialisation record has 108 bytes");
// The initialisation record holds two pointer arrays, objects with virtual
// members, so it is not of standard layout; the compiler still lays it out
// in declaration order, which is what these checks hold it to.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(tagVIEW_INIT_RECORD, engine) == 0x1C, "engine object at 0x1C");
static_assert(offsetof(tagVIEW_INIT_RECORD, general_font) == 0x28, "general font at 0x28");
static_assert(offsetof(tagVIEW_INIT_RECORD, instance_name) == 0x3C, "instance name at 0x3C");
static_assert(offsetof(tagVIEW_INIT_RECORD, breakpoints) == 0x40, "breakpoints at 0x40");
static_assert(offsetof(tagVIEW_INIT_RECORD, watchpoints) == 0x54, "watchpoints at 0x54");
static_assert(offsetof(tagVIEW_INIT_RECORD, tab_size) == 0x68, "tab size at 0x68");
#pragma GCC diagnostic pop
static_assert(sizeof(tagVIEW_COMMAND_LINE_RECORD) == 20, "the command line record has 20 bytes");
static_assert(offsetof(tagVIEW_COMMAND_LINE_RECORD, title) == 0x10, "title at 0x10");
static_assert(sizeof(tagVIEW_TOOLTIP_RECORD) == 16, "the tooltip record has 16 bytes");
static_assert(offsetof(tagVIEW_TOOLTIP_RECORD, answer) == 0x0C, "answer at 0x0C");
static_assert(offsetof(tagVIEW_DOCKING_RECORD, menu) == 0x04, "menu at 0x04");
static_assert(offsetof(tagVIEW_DOCKING_RECORD, rect) == 0x18, "rectangle at 0x18");
static_assert(offsetof(tagVIEW_DOCKING_RECORD, dock_bar) == 0x28, "dock bar at 0x28");
static_assert(offsetof(tagVIEW_DOCKING_RECORD, answer) == 0x2C, "answer at 0x2C");
static_assert(offsetof(tagVIEW_DOCKING_RECORD, text) == 0x30, "text at 0x30");
#endif

// The object record sent with SITE_Add, SITE_ObjectRemoved, SITE_ObjectLinked
// and SITE_Update to the Control view: 304 bytes of 32-bit words in the
// 32-bit configuration; the engine objects are pointer-sized in the 64-bit
// one.
struct tagVIEW_OBJECT_RECORD {
  uint32_t size;           // 0: always sizeof the record (304 in 32 bits)
  CDBE_External *object;   // 4: engine object of the object concerned
  CDBE_External *related;  // 8: engine object of the related object, 0 when none
  int32_t kind;            // 12: kind of the object, 0 when none
  int32_t related_kind;    // 16: kind of the related object, 0 when none
  int32_t value;           // 20: caller's value (added, linked); extra word with a related object (state)
  uint32_t flags;          // 24: 0x10 has children, 0x08 contains objects (added, linked)
  uint32_t reserved;       // 28: 0
  uint32_t state;          // 32: new state bits (state)
  uint32_t state_mask;     // 36: state mask (state)
  char name[260];          // 40: name, NUL-terminated (not filled for a removal)
  uint32_t unused;         // 300: to the record's 304 bytes
};

// The record of SITE_Add to the Output view: the kind (1 the engine's
// messages, 2 the target's console output), the text and a value.
struct tagVIEW_OUTPUT_RECORD {
  long kind;
  const char *text;
  long value;
};

// The record of SITE_MemoryRange to a unit's Memory view: {24, 0, start, 0,
// end, 0}, the end inclusive.
struct tagVIEW_MEMORY_RANGE_RECORD {
  long size;
  long word1;
  unsigned long start;
  long word3;
  unsigned long end;
  long word5;
};

static_assert(sizeof(tagVIEW_MEMORY_RANGE_RECORD) == 24, "the Memory view's range record has 24 bytes");
#if !defined(_WIN64)
static_assert(sizeof(tagVIEW_OBJECT_RECORD) == 304, "the object record has 304 bytes");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, related) == 8, "related object at 8");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, value) == 20, "value at 20");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, flags) == 24, "flags at 24");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, state) == 32, "state at 32");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, state_mask) == 36, "state mask at 36");
static_assert(offsetof(tagVIEW_OBJECT_RECORD, name) == 40, "name at 40");
static_assert(sizeof(tagVIEW_OUTPUT_RECORD) == 12, "the Output record has three words");
#endif

#endif
