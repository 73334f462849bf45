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
  uint32_t address = 0;  // where it is shown: the lowest of its addresses
  // Every address it is set at, when there are several (a source line with
  // code in several places: the instances of a template, a copy of an
  // inline procedure in each unit; a procedure's entry and those of its
  // inlined copies); empty: the address alone.
  std::vector<uint32_t> addresses;
  int32_t count = 1;  // stops at the count-th hit
  std::string condition;
  bool enabled = true;
  bool set = false;  // on the toolbox now
};

// The addresses the breakpoint is set at.
std::vector<uint32_t> breakpoint_addresses(const BreakpointRecord &point);
// Whether the breakpoint is set at the address.
bool breakpoint_at(const BreakpointRecord &point, uint32_t address);

// Sets the breakpoint on the toolbox (suspended there when not enabled):
// one toolbox breakpoint at all its addresses, counting its hits at any of
// them.  Set again with a new count or condition it replaces the one set
// before; a set that fails leaves that one as it was.
int set_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point);
// Takes it off the toolbox.
int remove_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point);
// Suspends or reinstates it.
int enable_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point, bool enabled);
// The hits so far towards its count: the count less the hits still to come
// before it stops (the toolbox's current count); 0 before the first hit, the
// count at the hit that stops.  Set at several addresses, the hits at all of
// them.
int breakpoint_count(const Session &session, DbgProcessorState *state, const BreakpointRecord &point,
                     int32_t &current);

// The code address of a source line of a table's file: its first statement.
int line_address(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                 int32_t line, uint32_t &address);
// Every code address of a source line of a table's file, ascending: the
// first statement of the line in each place it has code.
int line_addresses(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                   int32_t line, std::vector<uint32_t> &addresses);
// Spreads a breakpoint at a source line's address over every address of
// the line, when the line has code in several places and one of them is
// its address; otherwise it stays at its address alone.
void spread_over_line(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                      int32_t line, BreakpointRecord &point);

// Spreads a breakpoint at the entry of the procedure of a name over every
// place the procedure's code starts, when it has copies (inlined into other
// procedures, or into itself): one point for the user.  Otherwise it stays
// at its address alone.
void spread_over_function(const Session &session, DbgProcessorState *state, const std::string &name,
                          BreakpointRecord &point);

struct WatchpointRecord {
  std::string expression;  // what is watched: an expression, or "*(type *)address" of an address and size
  Dbg_Environment env = {};
  std::string value;  // the value a change must reach to be a hit; empty: any change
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
