// Breakpoint records: the controller's list in number order, freeing a
// record, its parsed condition, its status as the agent reports it, and the
// notices to the break-altered procedures.
#include <stdlib.h>
#include <string.h>

#include "break_internal.h"
#include "break_services.h"
#include "dbg_errors.h"
#include "invariant.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"

// Clients hold the status record: seventeen words in the 32-bit configuration
// (68 bytes); 112 bytes in the 64-bit one, where the position and the three
// pointers grow.
static_assert(sizeof(Dbg_BreakStatus) == (sizeof(void *) == 4 ? 68 : 112), "the status record is seventeen words");

// Takes the record out of the list without freeing it. A null predecessor means either the head or
// a place the caller does not know, so the head is tried first and then the list is searched. On
// an error the list is unchanged.
int dbg_unlink_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint, DbgBreakpoint *predecessor) {
  if (!predecessor) {
    if (controller->points.breakpoints == breakpoint) {
      controller->points.breakpoints = breakpoint->next;
      breakpoint->next = nullptr;
      return 0;
    }
    // The search ends with a null predecessor when the list is empty or does not hold the
    // breakpoint; the check below turns that into ErrMess_Internal.
    for (predecessor = controller->points.breakpoints; predecessor && predecessor->next != breakpoint;
         predecessor = predecessor->next) {
    }
    if (!QOR_INVARIANT(predecessor)) return ErrMess_Internal;
  }
  if (!QOR_INVARIANT(predecessor->next == breakpoint)) return ErrMess_Internal;
  predecessor->next = breakpoint->next;
  breakpoint->next = nullptr;
  return 0;
}

// Keeps the list in ascending number order, which dbg_free_breakpoint_number depends on: linking 2
// into 1, 3 gives 1, 2, 3. Walking the links rather than the records lets an insertion at the head
// need no case of its own.
void dbg_link_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint) {
  DbgBreakpoint **link = &controller->points.breakpoints;
  while (*link && (*link)->number <= breakpoint->number) link = &(*link)->next;
  breakpoint->next = *link;
  *link = breakpoint;
}

// Finds the lowest unused number in one pass, stopping at the first gap: with 1, 2, 4 the
// candidate rises to 3, and 4 ends the loop. An empty list gives 1.
int32_t dbg_free_breakpoint_number(const DbgController *controller) {
  int32_t candidate = 1;
  for (const DbgBreakpoint *each = controller->points.breakpoints; each && each->number <= candidate;
       each = each->next)
    if (each->number == candidate) ++candidate;
  return candidate;
}

// The record must already be out of the list, and the instances it owns released or handed over,
// because only second_owner references are cleared here. A null controller serves a record that
// was never linked.
void dbg_free_breakpoint(DbgController *controller, DbgBreakpoint *breakpoint) {
  free(breakpoint->condition);
  free(breakpoint->places);
  if (breakpoint->parsed_condition) dbg_point_services()->free_expr(breakpoint->parsed_condition);
  // Only these kinds hold name pointers, the record's own copies; an address position keeps a
  // number in the same words.
  if (breakpoint->position.kind == DbgBreak_ProcPos || breakpoint->position.kind == DbgBreak_ProcExit) {
    Dbg_ProcPos procedure = dbg_break_proc_pos(&breakpoint->position);
    free(const_cast<char *>(procedure.file_name));
    free(const_cast<char *>(procedure.procedure_name));
  }
  if (controller)
    for (DbgPointInstance *instance = controller->points.instances; instance; instance = instance->next)
      if (instance->second_owner == breakpoint) instance->second_owner = nullptr;
  free(breakpoint);
}

// Replaces the parsed tree from the kept text, so it can run again after an image load. A failed
// parse drops the text as well, leaving the breakpoint unconditional. Text without an expression
// counts as no condition and returns 0.
int dbg_parse_bp_condition(DbgProcessorState *state, DbgBreakpoint *breakpoint) {
  const DbgPointServices *services = dbg_point_services();
  if (breakpoint->parsed_condition) services->free_expr(breakpoint->parsed_condition);
  breakpoint->parsed_condition = nullptr;
  if (!breakpoint->condition) return 0;
  int result =
      services->parse_condition(state, &breakpoint->position, breakpoint->condition, &breakpoint->parsed_condition);
  if (result == 0) return 0;
  // A failed parse may still have stored a tree.
  if (breakpoint->parsed_condition) services->free_expr(breakpoint->parsed_condition);
  breakpoint->parsed_condition = nullptr;
  free(breakpoint->condition);
  breakpoint->condition = nullptr;
  return result == ErrMess_MissingExpr ? 0 : result;
}

// The caller must check that a parsed condition exists; a breakpoint without one gets
// ErrMess_Internal, not a true value.
int dbg_eval_bp_condition(DbgProcessorState *state, DbgBreakpoint *breakpoint, Dbg_Value *value) {
  if (!QOR_INVARIANT(state && breakpoint && value && breakpoint->parsed_condition)) return ErrMess_Internal;
  return dbg_point_services()->eval_parsed(state, breakpoint->parsed_condition, value);
}

// The agent's point status: the instance's handle in, the resource word out
// through it, and a second word telling whether the point is in hardware.
// The handle word is pointer-sized, as point handles are.
enum { PointStatusFeature = 0x1000 };

// The status stays unknown when there is no instance, the agent lacks the feature or the query
// fails. Only the first instance is asked, even for a breakpoint set at several addresses.
void dbg_refresh_bp_status(DbgBreakpoint *breakpoint) {
  breakpoint->status = DbgBreakStatus_Unknown;
  DbgPointInstance *instance = breakpoint->first_instance;
  if (!instance || !(instance->state->capabilities.points & PointStatusFeature)) return;
  // The query overwrites this word, so it works on a copy and the instance keeps its handle.
  RDI_PointHandle handle_word = instance->handle;
  uint32_t hardware = 0;
  if (dbg_rdi_info(instance->state, RDIInfo_PointStatus, &handle_word, &hardware) != 0) return;
  if (hardware == 0) {
    breakpoint->status = DbgBreakStatus_Set;
  } else {
    breakpoint->status = DbgBreakStatus_Hardware;
    // The word came back holding the resource number, a 32-bit value.
    breakpoint->hardware_resource = uint32_t(handle_word);
  }
}

// Reports the stored status without asking the target. The condition and the position's names are
// shared with the record, so they last no longer than it does.
void dbg_break_status_of(const DbgBreakpoint *breakpoint, Dbg_BreakStatus *status) {
  status->number = breakpoint->number;
  status->initial_count = breakpoint->initial_count;
  status->current_count = breakpoint->current_count;
  status->position = breakpoint->position;
  status->condition = breakpoint->condition;
  status->hit_proc = breakpoint->hit_proc;
  status->hit_arg = breakpoint->hit_arg;
  status->reserved = breakpoint->reserved;
  status->status = breakpoint->status;
  status->hardware_resource = breakpoint->hardware_resource;
  status->instruction_set = breakpoint->instruction_set;
}

// Takes plain values because on removal the record may already be freed; set is 1 for a new
// breakpoint and 0 for one that has gone.
void dbg_tell_break_altered(DbgProcessorState *state, uint32_t address, int set, int kind) {
  struct Notice {
    DbgProcessorState *state;
    uint32_t address;
    int set;
    int kind;
  } notice{state, address, set, kind};
  dbg_callback_call_each(
      &state->controller->on_break_altered,
      [](const DbgCallbackEntry *entry, void *context) {
        const Notice *n = static_cast<const Notice *>(context);
        reinterpret_cast<Dbg_BreakAlteredProc *>(entry->proc)(n->state, entry->arg, n->address, n->set, n->kind);
        return 0;
      },
      &notice);
}
