// Breakpoint positions: the procedure position a position holds, the
// addresses it resolves to, and the search for the breakpoint of a processor
// whose position matches.
#include <string.h>

#include "break_internal.h"
#include "break_services.h"
#include "dbg_errors.h"

static_assert(sizeof(Dbg_ProcPos) <= sizeof(DbgBreakPosition::words), "a procedure position fits a break position");

namespace {

bool same_text(const char *a, const char *b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

// Exit positions match on their names: the source files when both give one,
// and the procedure names exactly.
bool exit_positions_match(const DbgBreakPosition &a, const DbgBreakPosition &b) {
  Dbg_ProcPos first = dbg_break_proc_pos(&a);
  Dbg_ProcPos second = dbg_break_proc_pos(&b);
  if (first.file_name && second.file_name && strcmp(first.file_name, second.file_name) != 0) return false;
  return same_text(first.procedure_name, second.procedure_name);
}

}  // namespace

Dbg_ProcPos dbg_break_proc_pos(const DbgBreakPosition *position) {
  Dbg_ProcPos procedure;
  memcpy(&procedure, position->words, sizeof procedure);
  return procedure;
}

void dbg_break_set_proc_pos(DbgBreakPosition *position, const Dbg_ProcPos &procedure) {
  memcpy(position->words, &procedure, sizeof procedure);
}

int dbg_break_address(DbgProcessorState *state, const DbgBreakPosition *position, uint32_t *address) {
  switch (position->kind) {
    case DbgBreak_Address:
      *address = uint32_t(position->words[0]);  // an address position holds a 32-bit target address
      return 0;
    case DbgBreak_ProcPos: {
      Dbg_ProcPos procedure = dbg_break_proc_pos(position);
      return dbg_point_services()->proc_pos_to_address(state, &procedure, address);
    }
    default: return ErrMess_BPBadAlignment;
  }
}

int dbg_break_exit_addresses(DbgProcessorState *state, const DbgBreakPosition *position, int32_t *count,
                             const uint32_t **addresses) {
  Dbg_ProcPos procedure = dbg_break_proc_pos(position);
  int result = dbg_point_services()->procedure_returns(state, &procedure, count, addresses);
  if (result != 0) return result;
  return *count < 0 ? ErrMess_NoReturn : 0;
}

DbgProcessorState *dbg_breakpoint_processor(const DbgBreakpoint *breakpoint) {
  return breakpoint->first_instance ? breakpoint->first_instance->state : nullptr;
}

namespace {

// How a position is matched: by any place where a breakpoint is carried
// (a breakpoint set at several addresses is named by each address it
// carries itself), or by the breakpoints' positions alone as a new
// breakpoint replaces them: one of one address by its position, one set at
// several addresses only by another set at several addresses from the same
// first one.
enum class Matching { any_place, replaced_by_one, replaced_by_spread };

bool carries(DbgBreakpoint *breakpoint, uint32_t address) {
  return dbg_each_break_instance(breakpoint, [&](DbgPointInstance *instance) {
           return instance->owner == breakpoint && instance->address == (address & ~1u) ? 1 : 0;
         }) != 0;
}

DbgBreakpoint *find_breakpoint_matching(DbgProcessorState *state, const DbgBreakPosition *position,
                                        Matching matching, DbgBreakpoint **predecessor) {
  if (predecessor) *predecessor = nullptr;
  if (!state || !state->controller || !position) return nullptr;
  // The argument's address is resolved once, when a breakpoint of another
  // kind than a procedure exit is met.
  bool address_known = false;
  bool address_failed = position->kind == DbgBreak_ProcExit;
  uint32_t address = 0;
  DbgBreakpoint *previous = nullptr;
  for (DbgBreakpoint *breakpoint = state->controller->points.breakpoints; breakpoint;
       previous = breakpoint, breakpoint = breakpoint->next) {
    const bool spread = dbg_is_spread_breakpoint(breakpoint);
    DbgProcessorState *owner = dbg_breakpoint_processor(breakpoint);
    // One set at several addresses that all went over to others still
    // stands at its position to be replaced.
    if (owner != state && !(owner == nullptr && spread && matching == Matching::replaced_by_spread)) continue;
    bool match = false;
    if (breakpoint->position.kind == DbgBreak_ProcExit) {
      match = position->kind == DbgBreak_ProcExit && exit_positions_match(breakpoint->position, *position);
    } else {
      if (!address_known && !address_failed) {
        address_failed = dbg_break_address(state, position, &address) != 0;
        address_known = !address_failed;
      }
      if (!address_known) {
        match = false;
      } else if (!spread) {
        uint32_t own = 0;
        match = matching != Matching::replaced_by_spread &&
                dbg_break_address(state, &breakpoint->position, &own) == 0 && own == address;
      } else if (matching == Matching::any_place) {
        match = carries(breakpoint, address);
      } else {
        match = matching == Matching::replaced_by_spread && breakpoint->places[0] == (address & ~1u);
      }
    }
    if (match) {
      if (predecessor) *predecessor = previous;
      return breakpoint;
    }
  }
  return nullptr;
}

}  // namespace

DbgBreakpoint *dbg_find_breakpoint(DbgProcessorState *state, const DbgBreakPosition *position,
                                   DbgBreakpoint **predecessor) {
  return find_breakpoint_matching(state, position, Matching::any_place, predecessor);
}

DbgBreakpoint *dbg_find_breakpoint_at_position(DbgProcessorState *state, const DbgBreakPosition *position,
                                               bool spread, DbgBreakpoint **predecessor) {
  // A breakpoint set at several addresses from the same first address is
  // the one a new such breakpoint replaces; else the one at its position.
  DbgBreakpoint *found =
      spread ? find_breakpoint_matching(state, position, Matching::replaced_by_spread, predecessor) : nullptr;
  return found ? found : find_breakpoint_matching(state, position, Matching::replaced_by_one, predecessor);
}
