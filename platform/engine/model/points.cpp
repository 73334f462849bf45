// Breakpoints and watchpoints on the toolbox.
#include "points.h"

#include <stdio.h>

#include "toolbox_results.h"
#include "values.h"

namespace engine {
namespace {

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

int set_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point) {
  if (int missing = need(session, {Export::Dbgcpp_SetBreakPoint, Export::Dbg_SuspendBreakPoint})) return missing;
  int result =
      session.toolbox().get<Export::Dbgcpp_SetBreakPoint>()(state, point.address, point.count > 0 ? point.count : 1,
                                                            point.condition.empty() ? nullptr
                                                                                    : point.condition.c_str(),
                                                            DbgInstructionSet_Either);
  if (result != 0) return result;
  point.set = true;
  if (!point.enabled) {
    DbgBreakPosition position = address_position(point.address);
    result = session.toolbox().get<Export::Dbg_SuspendBreakPoint>()(state, &position);
  }
  return result;
}

int remove_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point) {
  if (!point.set) return 0;
  if (int missing = need(session, {Export::Dbgcpp_RemoveBreakPoint})) return missing;
  int result = session.toolbox().get<Export::Dbgcpp_RemoveBreakPoint>()(state, point.address);
  point.set = false;
  return result;
}

int enable_breakpoint(const Session &session, DbgProcessorState *state, BreakpointRecord &point, bool enabled) {
  if (int missing = need(session, {Export::Dbg_SuspendBreakPoint, Export::Dbg_ReinstateBreakPoint})) return missing;
  if (point.enabled == enabled) return 0;
  DbgBreakPosition position = address_position(point.address);
  int result = enabled ? session.toolbox().get<Export::Dbg_ReinstateBreakPoint>()(state, &position)
                       : session.toolbox().get<Export::Dbg_SuspendBreakPoint>()(state, &position);
  if (result == 0) point.enabled = enabled;
  return result;
}

int breakpoint_count(const Session &session, DbgProcessorState *state, const BreakpointRecord &point,
                     int32_t &current) {
  if (int missing = need(session, {Export::Dbgcpp_GetBreakPointStatus})) return missing;
  int count = 0;
  int result =
      session.toolbox().get<Export::Dbgcpp_GetBreakPointStatus>()(state, point.address, nullptr, nullptr, &count);
  const int32_t target = point.count > 0 ? point.count : 1;
  current = count >= 0 && count <= target ? target - count : 0;
  return result;
}

int line_address(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                 int32_t line, uint32_t &address) {
  if (int missing = need(session, {Export::Dbg_ProcPosToAddress})) return missing;
  Dbg_ProcPos position = {};
  position.table = table;
  position.file_name = file.c_str();
  position.line = line;
  position.statement = 1;
  return session.toolbox().get<Export::Dbg_ProcPosToAddress>()(state, &position, &address);
}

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
  if (!point.enabled) return read_watched(session, state, point);
  int number = 0;
  int result = session.toolbox().get<Export::Dbgcpp_SetWatchPoint_H>()(
      state, &point.env, point.expression.c_str(), nullptr, point.count > 0 ? point.count : 1,
      point.condition.empty() ? nullptr : point.condition.c_str(), watch_hit, &point, &number);
  if (result != 0 && !debug_session::is_warning(result)) return result;
  point.number = number;
  read_watched(session, state, point);
  return result;
}

int remove_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point) {
  if (point.number == 0) return 0;
  if (int missing = need(session, {Export::Dbgcpp_DeleteWatchPoint_VH})) return missing;
  int result = session.toolbox().get<Export::Dbgcpp_DeleteWatchPoint_VH>()(state, point.number);
  point.number = 0;
  return result;
}

int enable_watchpoint(const Session &session, DbgProcessorState *state, WatchpointRecord &point, bool enabled) {
  if (point.enabled == enabled) return 0;
  point.enabled = enabled;
  // The toolbox has no suspended watchpoints: a disabled one is taken off
  // and set again when it is enabled.
  return enabled ? set_watchpoint(session, state, point) : remove_watchpoint(session, state, point);
}

int read_watched(const Session &session, DbgProcessorState *state, WatchpointRecord &point) {
  ValueFacts facts;
  int result = evaluate(session, state, point.env, point.expression, facts);
  if (result != 0 && !debug_session::is_warning(result)) return result;
  point.last_bytes = facts.bytes;
  point.last_text = facts.text;
  return 0;
}

}  // namespace engine
