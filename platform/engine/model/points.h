// Breakpoints and watchpoints as the engine keeps them on the toolbox:
// breakpoints by code address with a count and a condition, enabled or
// not; watchpoints on an expression (or an address and size) with the value
// they held before, told when their hit stops the program.
#ifndef ENGINE_POINTS_H
#define ENGINE_POINTS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

struct BreakpointRecord {
  uint32_t address = 0;
  int32_t count = 1;  // stops at the count-th hit
  std::string condition;
  bool enabled = true;
  bool set = false;  // on the toolbox now
};

// Sets the breakpoint on the toolbox (suspended there when not enabled).
int set_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point);
// Takes it off the toolbox.
int remove_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point);
// Suspends or reinstates it.
int enable_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point, bool enabled);
// The hits so far towards its count: the count less the hits still to come
// before it stops (the toolbox's current count); 0 before the first hit, the
// count at the hit that stops.
int breakpoint_count(const Session &session, DbgProcessorState *state, const BreakpointRecord &point,
                     int32_t &current);

// The code address of a source line of a table's file: its first statement.
int line_address(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                 int32_t line, uint32_t &address);

struct WatchpointRecord {
  std::string expression;  // what is watched: an expression, or "*(type *)address" of an address and size
  Dbg_Environment env = {};
  int32_t count = 1;
  std::string condition;
  bool enabled = true;
  int number = 0;                   // the toolbox's number while it is set there
  bool hit = false;                 // told by the toolbox at the last run
  std::vector<uint8_t> last_bytes;  // the watched bytes as last read
  std::string last_text;
};

// The expression of a watch on an address and size (1, 2, 4 or 8 bytes):
// false for another size.
bool address_watch_expression(uint32_t address, uint32_t size, std::string &expression);

int set_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point);
int remove_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point);
int enable_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point, bool enabled);
// Reads what the watchpoint watches now into its last bytes and text.
int read_watched(const Session &session, DbgProcessorState *state, WatchpointRecord &point);

}  // namespace engine

#endif
