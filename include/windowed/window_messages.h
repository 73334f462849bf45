// The private window messages of the windowed side: the engine's events
// posted to the router's window, the router's own, and those the main frame
// receives from the router, the site manager and the lists.  One name for
// every message, shared by senders, receivers and tests.
#ifndef QOR_WINDOWED_WINDOW_MESSAGES_H
#define QOR_WINDOWED_WINDOW_MESSAGES_H

enum : unsigned {
  // ---- the router's window: engine events (posted by the engine thread)
  WM_ENGINE_IMAGE_LOADED = 0x2B11,
  WM_ENGINE_MEMORY_LOADED = 0x2B12,
  WM_ENGINE_MEMORY_DUMPED = 0x2B13,
  WM_ENGINE_EXECUTION_STOPPED = 0x2B14,
  WM_ENGINE_TRACE_PACKETS_READ = 0x2B15,
  WM_ENGINE_EXECUTION_STARTED = 0x2B16,
  WM_ENGINE_THREAD_CREATED = 0x2B17,
  WM_ENGINE_THREAD_TERMINATED = 0x2B18,
  WM_ENGINE_WATCHPOINTS_LEFT_SCOPE = 0x2B19,
  WM_ENGINE_TARGET_RESET = 0x2B1A,
  WM_ENGINE_PROCESSOR_PANICKED = 0x2B1B,
  WM_ENGINE_REMOTE_BREAKPOINT_SET = 0x2B1C,
  WM_ENGINE_REMOTE_BREAKPOINT_DELETED = 0x2B1D,
  WM_ENGINE_IO_REQUEST = 0x2B1E,
  WM_ENGINE_LOG_REQUEST = 0x2B1F,
  WM_ENGINE_PANIC = 0x2B20,
  WM_ENGINE_INTERRUPTED = 0x2B23,
  WM_ENGINE_TRACE_BUFFER_CHANGED = 0x2B27,
  // ---- the router's window: its own
  WM_ROUTER_RESUME = 0x2B21,  // resume after a stop of log-and-continue points only
  WM_ROUTER_HIDE_SPLASH = 0x2B26,
  WM_ROUTER_STATUS_TEXT = 0x2B28,  // lParam: a heap copy (new[]) of a status text from an engine thread
  // ---- a list control: its own
  WM_LIST_HEADER_CHANGE = 0x2B4C,  // a column width is read again
  // ---- the main frame
  WM_MAINFRAME_FATAL_ERROR = 0x2B24,   // a fatal engine error was handled: read the router's fatal action
  WM_MAINFRAME_STATUS_TEXT = 0x2B25,   // show the stored status message (posted by any thread)
  WM_MAINFRAME_CLOSE_RETRY = 0x2B6A,   // closing is retried while a target connects
  WM_MAINFRAME_REQUEST_DONE = 0x2B6B,  // a long request has completed
  WM_MAINFRAME_LOAD_SESSION = 0x2B44,  // load the session file stored by SetPendingSessionFile (posted)
  // Other programs' messages: get the Target Connection setting (answered),
  // and set it to lParam (1, 2 or 3; any other value sets 1).
  WM_MAINFRAME_GET_TARGET_CONNECTION = 0x2B6C,
  WM_MAINFRAME_SET_TARGET_CONNECTION = 0x2B6D,
  WM_MAINFRAME_BROADCAST_BEGIN = 0x2B6E,  // a running broadcast begins (sent): a stop's notices, a value edit
  WM_MAINFRAME_BROADCAST_END = 0x2B6F,    // and ends
  WM_MAINFRAME_QUIT = 0x2B70,  // close asking nothing, running processors stopped (an automation client's quit)
  // The trace view's requests (sent by the GUI thread): wParam and lParam as
  // each names, the answer 1 done and 0 otherwise.
  WM_TRACE_EVALUATE = 0x2B74,        // expression text, address of the word that receives the value
  WM_TRACE_OBTAIN_OBJECTS = 0x2B75,  // the current processor's two trace objects
  WM_TRACE_READ_RUN = 0x2B76,        // address of {selector, destination}: the words the engine answers
  WM_TRACE_SET_RUN = 0x2B77,         // address of the run control's three words
  WM_TRACE_READ_WORD48 = 0x2B78,     // -, address of the word that receives the buffer control's word 0x48
  WM_TRACE_SET_WORD1C = 0x2B79,      // -, the value of the buffer control's word 0x1C
  WM_TRACE_ENABLE = 0x2B7A,          // the tracing flag to set: the library's answer
  WM_TRACE_SET_WORD20 = 0x2B7B,      // the value of the buffer control's word 0x20, -
  WM_TRACE_SET_WORDS30 = 0x2B7C,     // addresses of two words: set at 0x30 and 0x34, read back from 0x5C and 0x60
  WM_TRACE_SET_WORD2C = 0x2B7D,      // -, the value of the buffer control's word 0x2C
  WM_TRACE_CONTROL_FIRST = 0x2B7E,   // the buffer control's control 0x10000
  WM_TRACE_CONTROL_SECOND = 0x2B7F   // and 0x20000
};

#endif
