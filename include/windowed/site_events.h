// The site events of the debugger: the codes its site manager hands to the
// view controls through their bars (CViewBar::SendRequest) and to the text
// views attached to a unit, with the data each carries.  A code's meaning
// depends on the view it reaches where the comment says so.  One name for
// every code, shared by the senders (site manager, router, target objects),
// the view bars and the tests; the codes of a bar's own requests
// (view_control_requests.h) are not repeated here.
#ifndef QOR_WINDOWED_SITE_EVENTS_H
#define QOR_WINDOWED_SITE_EVENTS_H

enum tagSITE_EVENT : int {
  SITE_ImageLoaded = 5,       // to the current unit; data the unit (text views in disassembly mode re-read)
  SITE_ImageRemoved = 6,      // to each unit of an unloaded image; data the engine image
  SITE_ImagesUnloaded = 7,    // to every unit after an unload
  SITE_ImageReloaded = 9,     // to each unit of a reloaded image
  SITE_SessionSaving = 10,    // before an image's session data is saved; data the main frame's record
  SITE_SessionRestored = 11,  // after an image's session data is restored; data the main frame's record
  SITE_FixedFont = 14,        // data the font description
  SITE_GeneralFont = 15,      // data the font description
  SITE_TabSize = 16,          // data the tab size
  // Something added to the view: an object (Control view, the object record),
  // a line (Output view, {kind, text, value}), a register (Registers view),
  // console output (Console and Comms Channel Viewer, the IO event record).
  SITE_Add = 17,
  SITE_AddWatch = 18,       // Watch views: the request block of the watch to add
  SITE_ObjectRemoved = 19,  // Control view: the object record of the removed object
  SITE_ObjectLinked = 21,   // Control view: the object record of the link
  // The view reads its item again: an object's state (Control view, the
  // object record), a register or memory write (data the engine thread or the
  // address), a stack entry (Backtrace), console input done (Console).
  SITE_Update = 22,
  SITE_MemoryRange = 26,     // Memory view: the {24, 0, start, 0, end} record
  SITE_ConsoleInput = 31,    // Console and Comms Channel Viewer: the IO event record of an input request
  SITE_ExecutionState = 32,  // data the unit's engine thread (and a stack entry)
  SITE_RefreshAll = 33,
  SITE_SystemColours = 35,
  SITE_RequestDone = 37,    // Command Line Interface: a long request has completed
  SITE_SessionLoaded = 38,  // a session was loaded or a command-line target opened
  SITE_BreakPointSet = 41,  // data the action point record (also the five below)
  SITE_BreakPointChanged = 42,
  SITE_BreakPointRemoved = 43,
  SITE_WatchPointSet = 44,
  SITE_WatchPointChanged = 45,
  SITE_WatchPointRemoved = 46,
  SITE_RestoreViews = 47,       // data the view-settings record, argument the bar's ordinal
  SITE_SaveViewState = 48,      // argument the bar's ordinal
  SITE_SessionLoadFailed = 50,  // Command Line Interface: a session automation asked for was not loaded
  SITE_ThreadModes = 52,        // a thread's modes changed; Comms Channel Viewer: data the comms state
  SITE_TraceState = 54,         // Control view: data the trace state of the connected target
  SITE_TraceBuffer = 55,        // data the trace value
  SITE_TracePackets = 56,       // data the packets read
  SITE_Tracing = 57,            // the unit's Trace view: data the tracing flag (1 on, 0 off)
  SITE_MemoryLocate = 58,       // Memory Locate view: the request block or the located-position record
  SITE_ConsoleStopped = 59      // Console view: the engine stopped the program
};

#endif
