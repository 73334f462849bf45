// Breakpoints and watchpoints on the toolbox.
#include "points.h"

#include <stdio.h>

#include <algorithm>

#include "images.h"
#include "toolbox_results.h"
#include "values.h"

namespace engine {
namespace {

// Keeps breakpoint and watchpoint records in step with the toolbox. A breakpoint starts at one
// address and may be spread over the other addresses of its line or function; this comes before
// set_breakpoint, since setting, suspending, counting and removing all work from the record's
// address list. Several addresses still make one toolbox breakpoint, named by the first of them. A
// watchpoint goes by the number the toolbox gave it, and its hit comes back through a callback
// that writes into the record. Warnings from setting a point are returned, but the point counts as
// set.
DbgBreakPosition address_position(uint32_t address) {
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = address;
  return position;
}

// The toolbox tells of a watchpoint's hit here: the program stops.
int watch_hit(DbgProcessorState *, void *arg, Dbg_Value *) {
  static_cast<WatchpointRecord *>(arg)->hit = true;
  return 1;
}

}  // namespace

std::vector<uint32_t> breakpoint_addresses(const BreakpointRecord &point) {
  // The result has at least one element, which is what lets the callers take front() without a
  // check.
  return point.addresses.empty() ? std::vector<uint32_t>{point.address} : point.addresses;
}

bool breakpoint_at(const BreakpointRecord &point, uint32_t address) {
  if (point.addresses.empty()) return point.address == address;
  return std::find(point.addresses.begin(), point.addresses.end(), address) != point.addresses.end();
}

namespace {

// The toolbox's breakpoint of the point is named by its first address: the
// engine sets no two points at one address.
DbgBreakPosition point_position(const BreakpointRecord &point) {
  // The first address need not be point.address: a point shown at 0x8040 and spread over 0x8000
  // and 0x8040 is named by 0x8000.
  return address_position(breakpoint_addresses(point).front());
}

// Takes the point's one toolbox breakpoint off: set at several addresses,
// by all of them.
int remove_from_toolbox(const Session &session, DbgProcessorState *state, const BreakpointRecord &point) {
  const std::vector<uint32_t> addresses = breakpoint_addresses(point);
  // The choice follows the same rule as in set_breakpoint, more than one address, so a point is
  // removed by the call that matches the one that set it.
  if (addresses.size() > 1)
    return session.toolbox().get<Export::Dbgcpp_RemoveBreakPointAtAddresses>()(state, addresses.data(),
                                                                               int(addresses.size()));
  return session.toolbox().get<Export::Dbgcpp_RemoveBreakPoint>()(state, addresses.front());
}

}  // namespace

int set_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point) {
  // The exports for suspending and removing are asked for before anything is set, because a
  // disabled point needs both below.
  if (int missing = need(session, {Export::Dbgcpp_SetBreakPoint, Export::Dbgcpp_SetBreakPointAtAddresses,
                                   Export::Dbgcpp_RemoveBreakPoint, Export::Dbgcpp_RemoveBreakPointAtAddresses,
                                   Export::Dbg_SuspendBreakPoint}))
    return missing;
  // One toolbox breakpoint at all its addresses, with one count: hits at any
  // of them count towards it.  It replaces the point's earlier one (a new
  // count or condition); a set that fails leaves that one as it was.
  const std::vector<uint32_t> addresses = breakpoint_addresses(point);
  // A count of 0 or less means the first hit. breakpoint_count applies the same rule and has to
  // stay in step with this one.
  const int32_t count = point.count > 0 ? point.count : 1;
  const char *condition = point.condition.empty() ? nullptr : point.condition.c_str();
  int result =
      addresses.size() > 1
          ? session.toolbox().get<Export::Dbgcpp_SetBreakPointAtAddresses>()(state, addresses.data(),
                                                                             int(addresses.size()), count, condition,
                                                                             DbgInstructionSet_Either)
          : session.toolbox().get<Export::Dbgcpp_SetBreakPoint>()(state, addresses.front(), count, condition,
                                                                  DbgInstructionSet_Either);
  // A warning does not end the call here: the breakpoint exists, and the code is handed on at the
  // end. A caller that takes every nonzero result for a failure would lose track of a set point.
  if (result != 0 && !debug_session::is_warning(result)) return result;
  // The toolbox is given the point first and told to suspend it afterwards.
  if (!point.enabled) {
    DbgBreakPosition position = point_position(point);
    int suspended = session.toolbox().get<Export::Dbg_SuspendBreakPoint>()(state, &position);
    if (suspended != 0) {
      // A point that cannot be suspended would stop the program although it is disabled, so it is
      // taken off again. The caller gets the suspend failure, not the result of the removal.
      remove_from_toolbox(session, state, point);
      point.set = false;
      return suspended;
    }
  }
  point.set = true;
  return result;
}

int remove_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point) {
  if (!point.set) return 0;
  if (int missing = need(session, {Export::Dbgcpp_RemoveBreakPoint, Export::Dbgcpp_RemoveBreakPointAtAddresses}))
    return missing;
  // Cleared before the toolbox is called, so the record counts as off whatever the removal
  // answers.
  point.set = false;
  return remove_from_toolbox(session, state, point);
}

int enable_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point, bool enabled) {
  if (int missing = need(session, {Export::Dbg_SuspendBreakPoint, Export::Dbg_ReinstateBreakPoint})) return missing;
  if (point.enabled == enabled) return 0;
  DbgBreakPosition position = point_position(point);
  int result = enabled ? session.toolbox().get<Export::Dbg_ReinstateBreakPoint>()(state, &position)
                       : session.toolbox().get<Export::Dbg_SuspendBreakPoint>()(state, &position);
  if (result != 0) return result;
  // Changed only after the toolbox agreed, so a failed call leaves the flag as it was.
  point.enabled = enabled;
  return 0;
}

int breakpoint_count(const Session &session, DbgProcessorState *state, const BreakpointRecord &point,
                     int32_t &current) {
  if (int missing = need(session, {Export::Dbgcpp_GetBreakPointStatus})) return missing;
  const int32_t target = point.count > 0 ? point.count : 1;
  current = 0;
  int count = 0;
  int result =
      session.toolbox().get<Export::Dbgcpp_GetBreakPointStatus>()(state, breakpoint_addresses(point).front(),
                                                                  nullptr, nullptr, &count);
  if (result != 0) return result;
  // The toolbox counts down and this turns it round: with a target of 5, a status of 5 gives 0
  // hits, 3 gives 2 and 0 gives 5. A status below 0 or above the target gives 0.
  current = count >= 0 && count <= target ? target - count : 0;
  return 0;
}

int line_address(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                 int32_t line, uint32_t &address) {
  if (int missing = need(session, {Export::Dbg_ProcPosToAddress})) return missing;
  Dbg_ProcPos position = {};
  position.table = table;
  // Points into the caller's string, which outlives the call.
  position.file_name = file.c_str();
  position.line = line;
  position.statement = 1;
  return session.toolbox().get<Export::Dbg_ProcPosToAddress>()(state, &position, &address);
}

namespace {

void note_code_address(void *arg, int error, uint32_t address) {
  // Called once for each address found; those that come with an error are left out.
  if (error == 0) static_cast<std::vector<uint32_t> *>(arg)->push_back(address);
}

}  // namespace

int line_addresses(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                   int32_t line, std::vector<uint32_t> &addresses) {
  addresses.clear();
  if (session.toolbox().has(Export::Dbgcpp_FilePosToAddress)) {
    Dbgcpp_FilePos position = {};
    position.table = table;
    position.file_name = file.c_str();
    position.line = line;
    position.statement = 1;
    int result =
        session.toolbox().get<Export::Dbgcpp_FilePosToAddress>()(state, &position, note_code_address, &addresses);
    // unique drops only neighbours that are equal, so the sort has to come first. It also gives
    // the ascending order the callers are promised.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    // Addresses that were found count for more than the code of the call: with at least one, a
    // nonzero result is ignored.
    if (!addresses.empty()) return 0;
    if (result != 0) return result;
  }
  // Reached when the export is absent, or when it succeeded without giving an address: the
  // single-address lookup then decides.
  uint32_t address = 0;
  int result = line_address(session, state, table, file, line, address);
  if (result == 0) addresses.push_back(address);
  return result;
}

void spread_over_line(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                      int32_t line, BreakpointRecord &point) {
  // Cleared first, so each way out that does not spread leaves the point at its address alone.
  point.addresses.clear();
  std::vector<uint32_t> addresses;
  // The point's own address must be in the list. Otherwise the spread would move the breakpoint
  // away from where it is shown.
  if (line_addresses(session, state, table, file, line, addresses) == 0 && addresses.size() > 1 &&
      std::find(addresses.begin(), addresses.end(), point.address) != addresses.end())
    point.addresses = std::move(addresses);
}

void spread_over_function(const Session &session, DbgProcessorState *state, const std::string &name,
                          BreakpointRecord &point) {
  point.addresses.clear();
  Dbg_Environment env = {};
  // The environment found for the name and address supplies the procedure whose entries are asked
  // for below.
  if (!session.toolbox().has(Export::Dbgcpp_EntriesOfDeclSpec) ||
      !procedure_environment(session, state, name, point.address, env))
    return;
  std::vector<uint32_t> addresses;
  Dbg_DeclSpec decl = {env.procedure, {0, 0}};
  if (session.toolbox().get<Export::Dbgcpp_EntriesOfDeclSpec>()(&decl, note_code_address, &addresses) != 0) return;
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  // Same conditions as in spread_over_line: a single entry, or a list without the point's address,
  // changes nothing.
  if (addresses.size() > 1 && std::find(addresses.begin(), addresses.end(), point.address) != addresses.end())
    point.addresses = std::move(addresses);
}

// Address 0x8000 with size 4 gives "*(unsigned int *)0x00008000". For a size that is not listed
// the expression is left untouched.
bool address_watch_expression(uint32_t address, uint32_t size, std::string &expression) {
  const char *type = nullptr;
  switch (size) {
    case 1: type = "unsigned char"; break;
    case 2: type = "unsigned short"; break;
    case 4: type = "unsigned int"; break;
    case 8: type = "unsigned long long"; break;
    default: return false;
  }
  char text[64];
  snprintf(text, sizeof text, "*(%s *)0x%08lx", type, static_cast<unsigned long>(address));
  expression = text;
  return true;
}

int set_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point) {
  if (int missing = need(session, {Export::Dbgcpp_SetWatchPoint_H})) return missing;
  point.hit = false;
  // A disabled watchpoint is not given to the toolbox; only its present value is read, and number
  // is left as it is.
  if (!point.enabled) return read_watched(session, state, point);
  int number = 0;
  // The toolbox keeps the record's own address for watch_hit, so the record must stay at the same
  // place in memory while the watchpoint is set. A vector that grows would move it.
  int result = session.toolbox().get<Export::Dbgcpp_SetWatchPoint_H>()(
      state, &point.env, point.expression.c_str(), point.value.empty() ? nullptr : point.value.c_str(),
      point.count > 0 ? point.count : 1, point.condition.empty() ? nullptr : point.condition.c_str(), watch_hit,
      &point, &number);
  if (result != 0 && !debug_session::is_warning(result)) return result;
  point.number = number;
  // Takes the value held before the program runs on. A failure to read it is not reported, since
  // the watchpoint itself is set by now.
  read_watched(session, state, point);
  return result;
}

int remove_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point) {
  // Number 0 stands for not set, so a disabled or already removed watchpoint needs no toolbox
  // call.
  if (point.number == 0) return 0;
  if (int missing = need(session, {Export::Dbgcpp_DeleteWatchPoint_VH})) return missing;
  int result = session.toolbox().get<Export::Dbgcpp_DeleteWatchPoint_VH>()(state, point.number);
  point.number = 0;
  return result;
}

int enable_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point, bool enabled) {
  if (point.enabled == enabled) return 0;
  // Has to come before the call below: set_watchpoint looks at this flag and would only read the
  // value if it were still false.
  point.enabled = enabled;
  // The toolbox has no suspended watchpoints: a disabled one is taken off
  // and set again when it is enabled.
  return enabled ? set_watchpoint(session, state, point) : remove_watchpoint(session, state, point);
}

int read_watched(const Session &session, DbgProcessorState *state, WatchpointRecord &point) {
  ValueFacts facts;
  int result = evaluate(session, state, point.env, point.expression, facts);
  // A value that comes with a warning is still taken, and the warning is not passed on. On a
  // failure the last bytes and text stay as they were.
  if (result != 0 && !debug_session::is_warning(result)) return result;
  point.last_bytes = facts.bytes;
  point.last_text = facts.text;
  return 0;
}

}  // namespace engine
